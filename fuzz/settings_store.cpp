// Reads an arbitrary settings file through the store: the file on disk is
// outside input (a user or another program may have edited it).
#include "platform/core/CSettingsStore.h"
#include "platform/ui/PlatformApplication.h"
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::filesystem::path scratchDirectory()
{
    // The static initialiser runs once per process, so later inputs reuse the directory. It
    // creates "Company" too, because an ofstream does not create missing parent directories.
    static const std::filesystem::path dir = [] {
        auto path = std::filesystem::temp_directory_path() / "wavemill-fuzz-settings";
        std::filesystem::create_directories(path / "Company");
        return path;
    }();
    return dir;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    EnsurePlatformApplication("fuzz_settings_store");

    const auto dir = scratchDirectory();
    {
        // Truncation drops the previous input's bytes, and the enclosing block closes the stream,
        // flushing this input to disk before the store is constructed.
        std::ofstream file(dir / "Company" / "Product.ini", std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    CSettingsStore::SetDirectory(CSettingsStore::userScope, dir.string());
    CSettingsStore store(CSettingsStore::userScope);
    // The last two parts of this key match the directory and base name of the file written above.
    const std::string product = "Software\\Company\\Product";
    std::vector<std::pair<std::string, std::string>> values;
    store.ListStringValues(product, values);
    std::vector<std::string> names;
    store.ListValues(product + "\\display", names);
    // Looks up names the listing itself returned, so the input decides which names GetValue
    // receives; an empty listing skips the loop.
    for (const auto& value : values) {
        std::string text;
        store.GetValue(product, value.first, text);
    }
    store.KeyExists(product + "\\display\\colours");
    return 0;
}
