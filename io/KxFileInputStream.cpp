#include "io/KxFileInputStream.h"
#include "io/KxFile.h"

#include <fstream>

KxFileInputStream::KxFileInputStream(const KxFile& file)
{
    if (!file.isFile())
        throwError("File '%s' does not exist", file.getPath().c_str());
    auto opened = std::make_unique<std::ifstream>(file.getSystemPath().c_str(), std::ios::binary);
    opened->imbue(std::locale::classic());
    stream = std::move(opened);
    if (!ready()) {
        stream.reset();
        throwError("Unable to open file '%s'", file.getPath().c_str());
    }
}
