#pragma once
#include "platform/core/WavemillExport.h"

// Chooses which names a directory listing returns.
class WAVEMILL_EXPORT KxFilenameFilter
{
public:
    virtual ~KxFilenameFilter() = default;
    // The base accepts every name.
    virtual bool accept(const char* name)
    {
        (void)name;
        return true;
    }
};
