// wmrc: the resource compiler. Checks a resource script and the images it
// names, and writes a C++ source that carries them into the library. Any
// problem is reported as "file:line:column: error: ..." and fails the build.
//
// A script may #include "header.h": a header of "#define NAME integer" lines
// (and comments) shared with the C++ code. The compiler puts the header's lines
// in place of the #include, each header once, so the library carries a script
// its run-time parser reads without any file; errors name the header's lines.
#include "XpmReader.h"

#include "platform/res/ResourceModule.h"
#include "platform/res/ResourceScript.h"

#include <cstdio>
#include <filesystem>
#include <set>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace wavemill::res;

namespace {

bool readFile(const fs::path& path, std::string& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    out = buffer.str();
    return bool(in) || in.eof();
}

bool endsWithNoCase(const std::string& text, const std::string& suffix)
{
    if (text.size() < suffix.size())
        return false;
    for (std::size_t i = 0; i < suffix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[text.size() - suffix.size() + i]))
            != std::tolower(static_cast<unsigned char>(suffix[i])))
            return false;
    }
    return true;
}

void writeBytes(std::ostream& out, const std::string& bytes)
{
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        out << unsigned(static_cast<unsigned char>(bytes[i])) << ',';
        if (i % 24 == 23)
            out << '\n';
    }
    out << "0";
}

std::string quoted(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        const auto code = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (code < 0x20 || code >= 0x7F) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\%03o", code);
            out += buffer;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// Where a line of an expanded script came from.
struct LineOrigin {
    std::string file;
    int line = 0;
};

struct ExpandedScript {
    std::string text;
    std::vector<LineOrigin> origins; // one per line of text
};

struct IncludeContext {
    std::vector<fs::path> includeDirs;
    std::set<fs::path> included; // each header once
    int depth = 0;
};

std::string trimmed(std::string_view line)
{
    const auto first = line.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    const auto last = line.find_last_not_of(" \t\r");
    return std::string(line.substr(first, last - first + 1));
}

// The quoted name of an #include line, or nullopt when the line is no #include.
// A malformed #include sets error.
std::optional<std::string> includedName(const std::string& line, std::string& error)
{
    std::string text = trimmed(line);
    if (text.empty() || text[0] != '#')
        return std::nullopt;
    std::size_t pos = text.find_first_not_of(" \t", 1);
    if (pos == std::string::npos || text.compare(pos, 7, "include") != 0)
        return std::nullopt;
    pos = text.find_first_not_of(" \t", pos + 7);
    if (pos == std::string::npos || text[pos] != '"') {
        error = "expected a quoted file name after #include";
        return std::string();
    }
    const std::size_t close = text.find('"', pos + 1);
    if (close == std::string::npos || close == pos + 1) {
        error = "expected a quoted file name after #include";
        return std::string();
    }
    const std::string rest = trimmed(std::string_view(text).substr(close + 1));
    if (!rest.empty() && rest.rfind("//", 0) != 0) {
        error = "expected the end of the #include line";
        return std::string();
    }
    return text.substr(pos + 1, close - pos - 1);
}

bool isPragmaOnce(const std::string& line)
{
    std::string text = trimmed(line);
    if (text.empty() || text[0] != '#')
        return false;
    text = trimmed(std::string_view(text).substr(1));
    return text.rfind("pragma", 0) == 0 && trimmed(std::string_view(text).substr(6)) == "once";
}

// The file an #include names: beside the including file, else in the include
// folders in the order given.
std::optional<fs::path> findInclude(const fs::path& from, const std::string& name, const IncludeContext& context)
{
    std::error_code ec;
    const fs::path beside = from.parent_path() / name;
    if (fs::is_regular_file(beside, ec))
        return fs::weakly_canonical(beside, ec);
    for (const fs::path& dir : context.includeDirs) {
        const fs::path candidate = dir / name;
        if (fs::is_regular_file(candidate, ec))
            return fs::weakly_canonical(candidate, ec);
    }
    return std::nullopt;
}

// Appends the file's lines to out with their origins, each #include replaced by
// the lines of the file it names (an empty line when that file is already in),
// and "#pragma once" by an empty line.
bool expandFile(const fs::path& path, const std::string& text, IncludeContext& context, ExpandedScript& out)
{
    if (++context.depth > 32) {
        std::cerr << path.string() << ": error: includes nest too deeply\n";
        return false;
    }
    std::size_t start = 0;
    int lineNumber = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        std::string error;
        const std::optional<std::string> name = includedName(line, error);
        if (!error.empty()) {
            std::cerr << path.string() << ":" << lineNumber << ":1: error: " << error << '\n';
            return false;
        }
        if (name) {
            const std::optional<fs::path> header = findInclude(path, *name, context);
            if (!header) {
                std::cerr << path.string() << ":" << lineNumber << ":1: error: cannot find the included file '"
                          << *name << "'\n";
                return false;
            }
            if (context.included.insert(*header).second) {
                std::string headerText;
                if (!readFile(*header, headerText)) {
                    std::cerr << path.string() << ":" << lineNumber << ":1: error: cannot read '"
                              << header->string() << "'\n";
                    return false;
                }
                if (!expandFile(*header, headerText, context, out))
                    return false;
                continue;
            }
            out.text += '\n';
            out.origins.push_back({path.string(), lineNumber});
            continue;
        }
        out.text += isPragmaOnce(line) ? std::string() : line;
        out.text += '\n';
        out.origins.push_back({path.string(), lineNumber});
    }
    --context.depth;
    return true;
}

// The error placed on the line of the file it came from.
std::string located(const ScriptError& error, const ExpandedScript& script)
{
    ScriptError shown = error;
    if (error.line >= 1 && std::size_t(error.line) <= script.origins.size()) {
        shown.file = script.origins[std::size_t(error.line) - 1].file;
        shown.line = script.origins[std::size_t(error.line) - 1].line;
    }
    return shown.toString();
}

struct LoadedImage {
    ImageReference ref;
    ImageData data;
};

// Reads the images a script names, relative to the script's own folder.
bool loadImages(const fs::path& input, const ResourceScript& script, const ExpandedScript& expanded,
                std::vector<LoadedImage>& images)
{
    for (const ImageReference& ref : script.images) {
        const fs::path file = input.parent_path() / ref.file;
        LineOrigin origin{input.string(), ref.line};
        if (ref.line >= 1 && std::size_t(ref.line) <= expanded.origins.size())
            origin = expanded.origins[std::size_t(ref.line) - 1];
        const std::string where = origin.file + ":" + std::to_string(origin.line) + ": error: ";
        if (!endsWithNoCase(ref.file, ".xpm")) {
            std::cerr << where << "expected an .xpm image file for " << imageKindKeyword(ref.kind) << " '"
                      << ref.name.toString() << "' but found '" << ref.file << "'\n";
            return false;
        }
        std::string imageText;
        if (!readFile(file, imageText)) {
            std::cerr << where << "cannot read '" << file.string() << "'\n";
            return false;
        }
        XpmResult xpm = readXpm(imageText);
        if (!xpm.ok) {
            std::cerr << file.string() << ":" << xpm.errorLine << ": error: " << xpm.error << '\n';
            return false;
        }
        if (ref.kind == ImageKind::Cursor && !xpm.hasHotSpot) {
            std::cerr << file.string() << ":1: error: expected a hot spot in the values line of cursor '"
                      << ref.name.toString() << "'\n";
            return false;
        }
        images.push_back({ref, std::move(xpm.image)});
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    IncludeContext includes;
    std::vector<std::string> arguments;
    // The function that hands out the resources; a program with resources of
    // its own names another one than the library's.
    std::string functionName = "wavemillEmbeddedResources";
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--function" && i + 1 < argc)
            functionName = argv[++i];
        else if (argument == "-I" && i + 1 < argc)
            includes.includeDirs.emplace_back(argv[++i]);
        else if (argument.rfind("-I", 0) == 0 && argument.size() > 2)
            includes.includeDirs.emplace_back(argument.substr(2));
        else
            arguments.push_back(argument);
    }
    if (arguments.size() < 2) {
        std::cerr << "usage: wmrc [--function <name>] [-I <folder>]... <script.rc> [<script.rc>...] <output.cpp>\n";
        return 2;
    }
    const fs::path output = arguments.back();
    std::vector<fs::path> inputs(arguments.begin(), arguments.end() - 1);
    std::string shownName;
    for (const fs::path& input : inputs)
        shownName += (shownName.empty() ? "" : ", ") + input.filename().string();

    // Each script is checked on its own so that errors name its own lines; the
    // library then carries them as one script, in the order given.
    // Taken together, a header that several scripts include comes in once.
    ExpandedScript together;
    IncludeContext togetherIncludes = includes;
    std::vector<LoadedImage> images;
    for (const fs::path& input : inputs) {
        std::string scriptText;
        if (!readFile(input, scriptText)) {
            std::cerr << input.string() << ": error: cannot read the resource script\n";
            return 1;
        }
        ExpandedScript expanded;
        IncludeContext ownIncludes = includes;
        if (!expandFile(input, scriptText, ownIncludes, expanded)
            || !expandFile(input, scriptText, togetherIncludes, together))
            return 1;
        ScriptError error;
        std::optional<ResourceScript> script = parseResourceScript(expanded.text, input.string(), &error);
        if (!script) {
            std::cerr << located(error, expanded) << '\n';
            return 1;
        }
        if (!loadImages(input, *script, expanded, images))
            return 1;
    }
    const std::string& text = together.text;
    if (inputs.size() > 1) {
        ScriptError error;
        if (!parseResourceScript(text, shownName, &error)) {
            std::cerr << located(error, together) << " (in the scripts taken together)\n";
            return 1;
        }
    }

    std::ostringstream out;
    out << "// Generated by wmrc from " << shownName << "; do not edit.\n"
        << "#include \"platform/res/ResourceModule.h\"\n\n"
        << "namespace {\n\n"
        << "const unsigned char kScript[] = {\n";
    writeBytes(out, text);
    out << "};\n\n";
    for (std::size_t i = 0; i < images.size(); ++i) {
        out << "const std::uint32_t kPixels" << i << "[] = {\n";
        const auto& pixels = images[i].data.pixels;
        for (std::size_t k = 0; k < pixels.size(); ++k) {
            out << "0x" << std::hex << pixels[k] << std::dec << "u,";
            if (k % 12 == 11)
                out << '\n';
        }
        out << "};\n\n";
    }
    out << "const wavemill::res::EmbeddedImage kImages[] = {\n";
    for (std::size_t i = 0; i < images.size(); ++i) {
        const LoadedImage& image = images[i];
        const std::string name = image.ref.name.numeric ? "#" + image.ref.name.toString() : image.ref.name.name;
        const char* kind = image.ref.kind == ImageKind::Bitmap   ? "Bitmap"
                           : image.ref.kind == ImageKind::Cursor ? "Cursor"
                                                                 : "Icon";
        out << "    {" << quoted(name) << ", wavemill::res::ImageKind::" << kind << ", " << image.data.width << ", "
            << image.data.height << ", " << image.data.hotX << ", " << image.data.hotY << ", kPixels" << i
            << "},\n";
    }
    if (images.empty())
        out << "    {\"\", wavemill::res::ImageKind::Bitmap, 0, 0, 0, 0, nullptr},\n";
    out << "};\n\n"
        << "} // namespace\n\n"
        << "const wavemill::res::EmbeddedResources& " << functionName << "()\n{\n"
        << "    static const wavemill::res::EmbeddedResources resources{" << quoted(shownName)
        << ", kScript, sizeof kScript - 1, kImages, " << images.size() << "};\n"
        << "    return resources;\n}\n";

    std::error_code ec;
    fs::create_directories(output.parent_path(), ec);
    const fs::path temporary = output.string() + ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file << out.str();
        if (!file) {
            std::cerr << output.string() << ": error: cannot write the generated source\n";
            return 1;
        }
    }
    fs::rename(temporary, output, ec);
    if (ec) {
        std::cerr << output.string() << ": error: " << ec.message() << '\n';
        return 1;
    }
    return 0;
}
