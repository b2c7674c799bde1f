#pragma once
#include "platform/core/WavemillExport.h"
#include "io/KxOutputStream.h"

#include <memory>

class KxFile;

// A file written byte for byte, without line-end translation.
class WAVEMILL_EXPORT KxFileOutputStream : public KxOutputStream
{
public:
    // Throws "Output Stream Error" when the file cannot be opened.
    explicit KxFileOutputStream(const KxFile& file);
    ~KxFileOutputStream() override;

    void close();

private:
    std::unique_ptr<std::ofstream> file;
};
