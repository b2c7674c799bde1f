#pragma once
#include "platform/core/WavemillExport.h"

// Work that a KxThread runs in short steps on its own thread.
class WAVEMILL_EXPORT KxRunnable
{
public:
    virtual ~KxRunnable() = default;
    // Before the first run, on the new thread.
    virtual void initialize() {}
    // When the thread ends, on that thread.
    virtual void finalize() {}
    // One step of the work; true when the work is complete.
    virtual bool run() = 0;
};
