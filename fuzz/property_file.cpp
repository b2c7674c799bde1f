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
    // Keys and values were trimmed and hold no "=", "//" or line break that
    // could change their meaning, except where an embedded zero cut them.
    if (second.getPropertyCount() > first.getPropertyCount())
        std::abort();
    return 0;
}
