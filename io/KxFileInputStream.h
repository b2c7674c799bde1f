#pragma once
#include "platform/core/WavemillExport.h"
#include "io/KxInputStream.h"

class KxFile;

// A file read byte for byte, without line-end translation.
class WAVEMILL_EXPORT KxFileInputStream : public KxInputStream
{
public:
    // Throws "Input Stream Error" when the file does not exist or cannot be opened.
    explicit KxFileInputStream(const KxFile& file);
};
