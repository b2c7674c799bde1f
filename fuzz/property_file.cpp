// Reads arbitrary bytes as a property text file through a real file, writes the
// result back and reads it again: the pairs must survive the round trip.
#include "foundation/KxException.h"
#include "foundation/KxProperties.h"
#include "io/KxFile.h"
#include "io/KxFileReader.h"
#include "io/KxFileWriter.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

std::string scratchPath()
{
    static const std::string path = [] {
        char pattern[] = "/tmp/fuzz-property-XXXXXX";
        const int fd = mkstemp(pattern);
        if (fd >= 0)
            close(fd);
        return std::string(pattern);
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = scratchPath();
    if (FILE* out = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, out);
        std::fclose(out);
    }
    KxProperties first;
    try {
        KxFileReader reader{KxFile(path.c_str())};
        first.read(reader);
    } catch (KxException* e) {
        e->Delete();
        return 0;
    }
    {
        KxFileWriter writer{KxFile(path.c_str())};
        first.write(writer);
    }
    KxFileReader again{KxFile(path.c_str())};
    KxProperties second(again);

    // Keys and values were trimmed and hold no "=", "//" or line break, so each
    // written "key = value" line reads back as the same pair, unless the key
    // begins with a comment marker (the line then becomes the header) or the
    // line is longer than one read.
    std::string expectedHeader;
    if (!first.getHeaderText().isEmpty())
        expectedHeader = std::string("#") + first.getHeaderText().c_str();
    if (expectedHeader.size() >= 4095)
        return 0;
    int at = 0;
    for (int i = 0; i < first.getPropertyCount(); ++i) {
        const std::string key = first.getKey(i);
        const std::string line = key + " = " + first.getProperty(i);
        if (line.size() >= 4095)
            return 0; // split on reading: no exact expectation
        if (!key.empty() && (key[0] == '#' || key[0] == '!')) {
            expectedHeader = line;
            continue;
        }
        if (at >= second.getPropertyCount() || key != second.getKey(at) ||
            std::strcmp(second.getProperty(at), first.getProperty(i)) != 0)
            std::abort();
        ++at;
    }
    // A carriage return ending the header line is taken as part of a line end
    // when read again.
    std::string header = second.getHeaderText().c_str();
    while (!expectedHeader.empty() && expectedHeader.back() == '\r')
        expectedHeader.pop_back();
    while (!header.empty() && header.back() == '\r')
        header.pop_back();
    if (at != second.getPropertyCount() || expectedHeader != header)
        std::abort();
    return 0;
}
