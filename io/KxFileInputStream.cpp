/*
 * Checks that the file exists, then opens it in binary mode through the base class; either failure
 * throws.
 */
#include "io/KxFileInputStream.h"
#include "io/KxFile.h"

KxFileInputStream::KxFileInputStream(const KxFile& file)
{
    if (!file.isFile())
        throwError("File '%s' does not exist", file.getPath().c_str());
    if (!openFile(file.getSystemPath().c_str(), true))
        throwError("Unable to open file '%s'", file.getPath().c_str());
}
