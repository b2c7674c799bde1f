#pragma once
#include "platform/core/WavemillExport.h"
#include "records/KxCoordinates.h"

#include <vector>

class KxMinMaxPyramid;

// Which pixel column a domain value falls in: trunc((x - xMin) * sx + 0.5),
// clamped before it becomes an int (see KxCoordinates).
struct WAVEMILL_EXPORT KxColumnMapping
{
    double xMin = 0.0;
    double sx = 1.0; // pixels per domain unit

    // Inline: the reduction and the drawing call it for every point.
    int column(double x) const { return KxCoordinates::round((x - xMin) * sx); }
};

// One point of a reduced trace: a domain value and a raw sample value. A point
// whose y is NaN separates two runs that must not be joined.
struct WAVEMILL_EXPORT KxDecimatedPoint
{
    double x;
    double y;
};

// Reduces a trace to what a drawing of its lines can show: per pixel column and
// per run of finite samples at most four points (the first sample, the
// minimum, the maximum, the last sample), in drawing order, so that drawing the
// result as lines covers the same pixels as drawing every segment of the
// trace (each run's end point included). Runs break at non-finite samples.
//
// Reads O(columns * 16 * pyramid levels) samples instead of the whole span.
class WAVEMILL_EXPORT KxColumnDecimator
{
public:
    // x: the ascending domain, y: the raw samples, both of at least `end`
    // values; [first, end) the span to reduce. The pyramid must cover y up to
    // end (KxRecord::Trace::getPyramid); without one a temporary one is built.
    // The result replaces the contents of out.
    static void decimate(const double* x, const double* y, int first, int end, const KxColumnMapping& mapping,
                         const KxMinMaxPyramid* pyramid, std::vector<KxDecimatedPoint>& out);
};
