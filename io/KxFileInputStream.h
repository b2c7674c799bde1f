#pragma once
#include "io/KxInputStream.h"

class KxFile;

// A file read byte for byte, without line-end translation.
class KxFileInputStream : public KxInputStream
{
public:
    // Throws "Input Stream Error" when the file does not exist or cannot be opened.
    explicit KxFileInputStream(const KxFile& file);
};
