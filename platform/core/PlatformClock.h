#pragma once
#include "platform/core/WavemillExport.h"
#include "platform/core/WinTypes.h"

// Milliseconds since an arbitrary start, as a 32-bit count that wraps after
// about 49.7 days. Every event time, click interval, tooltip delay and timer
// of the library reads it.
WAVEMILL_EXPORT DWORD GetTickCount();

// Test controls of the one clock behind GetTickCount.
class WAVEMILL_EXPORT PlatformClock
{
public:
    // GetTickCount returns ms until changed again.
    static void setFixed(DWORD ms);
    // Moves the clock on by ms (wrapping); a real clock becomes fixed at now + ms.
    static void advance(DWORD ms);
    // Back to the monotonic system clock.
    static void useRealClock();
    static bool isFixed();
};
