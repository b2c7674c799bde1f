/*
 * Owns an ofstream and lends its raw pointer to the base class, which does the writing. After
 * close() that pointer is null, so later writes are dropped.
 */
#include "io/KxFileOutputStream.h"
#include "io/KxFile.h"

#include <fstream>

KxFileOutputStream::KxFileOutputStream(const KxFile& target)
    : file(std::make_unique<std::ofstream>(target.getSystemPath().c_str(),
                                           std::ios::binary | std::ios::trunc))
{
    stream = file.get();
    if (!ready()) {
        stream = nullptr;
        file.reset();
        throwError("Unable to open file '%s'", target.getPath().c_str());
    }
}

KxFileOutputStream::~KxFileOutputStream() { close(); }

void KxFileOutputStream::close()
{
    if (file)
        file->close();
    stream = nullptr;
}
