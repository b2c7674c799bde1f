#pragma once
#include "platform/core/WavemillExport.h"

#include <cmath>

// Turning computed positions into device coordinates. Values far outside any
// device (a zoomed or off-plot sample) are clamped first, so the conversion
// never overflows, and NaN gives 0. The limit leaves room to add offsets and
// widths without overflow.
struct WAVEMILL_EXPORT KxCoordinates
{
    static constexpr double LIMIT = 1 << 28;

    static double clamp(double v) { return v > LIMIT ? LIMIT : v < -LIMIT ? -LIMIT : v; }
    // trunc(v), cut toward zero, after clamping.
    static int truncate(double v) { return std::isnan(v) ? 0 : int(clamp(v)); }
    // trunc(v + 0.5), the rounding of the drawing code, after clamping.
    static int round(double v) { return truncate(v + 0.5); }
};
