#pragma once
#include "platform/core/WavemillExport.h"

#include <algorithm>

// A pair of integers with a containment test and clamping.
class WAVEMILL_EXPORT KxLimits
{
public:
    KxLimits() = default;
    KxLimits(int low, int high) : low(low), high(high) {}
    KxLimits(const KxLimits&) = default;
    KxLimits& operator=(const KxLimits&) = default;

    void set(int newLow, int newHigh)
    {
        low = newLow;
        high = newHigh;
    }
    bool contains(int v) const { return low <= v && v <= high; }
    // v clamped: max(low, v), then min(that, high).
    int constrain(int v) const { return std::min(std::max(low, v), high); }

    int low = 0;
    int high = 0;
};
