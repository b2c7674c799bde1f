/*
 * Finds the module file for a control class in a text file whose lines hold a class identifier,
 * blanks and a path. The file is the one chosen by UseRegistrationFile or a default beside the
 * running library. It is read again on each lookup, so edits take effect without a restart. A
 * mutex guards the chosen path, while the file is read outside the lock.
 */
#include "platform/ui/CControlRegistry.h"

#include <dlfcn.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <mutex>

namespace fs = std::filesystem;

namespace wavemill::ui {

namespace {

std::mutex& registryMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Empty means that no file was chosen. Hold registryMutex while using the reference.
std::string& chosenFile()
{
    static std::string path;
    return path;
}

// The folder of the shared object this code is in (the platform library, or
// the program when it is linked in statically).
fs::path ownFolder()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&CControlRegistry::IsClassId), &info) == 0 || !info.dli_fname)
        return {};
    std::error_code ec;
    // Resolves symbolic links, so the default file is sought beside the real library and not
    // beside a link to it; if that fails, the loader's path is used as it stands.
    fs::path self = fs::canonical(fs::path(info.dli_fname), ec);
    if (ec)
        self = fs::path(info.dli_fname);
    return self.parent_path();
}

bool sameClassId(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string_view trimmed(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

} // namespace

bool CControlRegistry::IsClassId(std::string_view text)
{
    // {8-4-4-4-12} hexadecimal digits.
    static constexpr std::string_view shape = "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}";
    if (text.size() != shape.size())
        return false;
    for (std::size_t i = 0; i < shape.size(); ++i) {
        if (shape[i] == 'x') {
            if (!std::isxdigit(static_cast<unsigned char>(text[i])))
                return false;
        } else if (text[i] != shape[i]) {
            return false;
        }
    }
    return true;
}

std::string CControlRegistry::RegistrationFile()
{
    {
        std::lock_guard lock(registryMutex());
        if (!chosenFile().empty())
            return chosenFile();
    }
    const fs::path folder = ownFolder();
    if (folder.empty())
        return {};
    return (folder / "wavemill" / "control-modules").string();
}

// An empty path brings back the default location.
void CControlRegistry::UseRegistrationFile(std::string_view path)
{
    std::lock_guard lock(registryMutex());
    chosenFile() = std::string(path);
}

// The first line with a matching class wins. A file that cannot be opened yields no lines and so
// an empty result.
std::string CControlRegistry::ModuleForClass(std::string_view classId)
{
    if (!IsClassId(classId))
        return {};
    const fs::path file = RegistrationFile();
    if (file.empty())
        return {};
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        std::string_view rest = trimmed(line);
        if (rest.empty() || rest.front() == '#')
            continue;
        const std::size_t split = rest.find_first_of(" \t");
        if (split == std::string_view::npos)
            continue;
        if (!sameClassId(rest.substr(0, split), classId))
            continue;
        // Everything after the first blank run is the path, so it may contain spaces.
        const fs::path module(std::string(trimmed(rest.substr(split))));
        if (module.empty())
            return {};
        // Relative paths start at the registration file's folder: "../lib/a.so" in
        // /opt/app/wavemill gives /opt/app/lib/a.so.
        return (module.is_absolute() ? module : file.parent_path() / module).lexically_normal().string();
    }
    return {};
}

} // namespace wavemill::ui
