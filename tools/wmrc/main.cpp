// wmrc: the resource compiler. Checks a resource script and the images it
// names, and writes a C++ source that carries them into the library. Any
// problem is reported as "file:line:column: error: ..." and fails the build.
#include "XpmReader.h"

#include "platform/res/ResourceModule.h"
#include "platform/res/ResourceScript.h"

#include <cstdio>
#include <filesystem>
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

struct LoadedImage {
    ImageReference ref;
    ImageData data;
};

// Reads the images a script names, relative to the script's own folder.
bool loadImages(const fs::path& input, const ResourceScript& script, std::vector<LoadedImage>& images)
{
    for (const ImageReference& ref : script.images) {
        const fs::path file = input.parent_path() / ref.file;
        const std::string where = input.string() + ":" + std::to_string(ref.line) + ": error: ";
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
    if (argc < 3) {
        std::cerr << "usage: wmrc <script.rc> [<script.rc>...] <output.cpp>\n";
        return 2;
    }
    const fs::path output = argv[argc - 1];
    std::vector<fs::path> inputs(argv + 1, argv + argc - 1);
    std::string shownName;
    for (const fs::path& input : inputs)
        shownName += (shownName.empty() ? "" : ", ") + input.filename().string();

    // Each script is checked on its own so that errors name its own lines; the
    // library then carries them as one script, in the order given.
    std::string text;
    std::vector<LoadedImage> images;
    for (const fs::path& input : inputs) {
        std::string scriptText;
        if (!readFile(input, scriptText)) {
            std::cerr << input.string() << ": error: cannot read the resource script\n";
            return 1;
        }
        ScriptError error;
        std::optional<ResourceScript> script = parseResourceScript(scriptText, input.string(), &error);
        if (!script) {
            std::cerr << error.toString() << '\n';
            return 1;
        }
        if (!loadImages(input, *script, images))
            return 1;
        text += scriptText;
        if (!text.empty() && text.back() != '\n')
            text += '\n';
    }
    if (inputs.size() > 1) {
        ScriptError error;
        if (!parseResourceScript(text, shownName, &error)) {
            std::cerr << error.toString() << " (in the scripts taken together)\n";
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
        << "const wavemill::res::EmbeddedResources& wavemillEmbeddedResources()\n{\n"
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
