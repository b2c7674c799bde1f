#pragma once
#include "platform/core/WavemillExport.h"

class KxFileReader;
class KxFileWriter;

// An object with a text form in token files.
class WAVEMILL_EXPORT KxStreamable
{
public:
    // Reads the object from the token stream; false when the text does not hold one.
    virtual bool read(KxFileReader& reader) = 0;
    virtual void write(KxFileWriter& writer) = 0;

    virtual ~KxStreamable() = default;
};
