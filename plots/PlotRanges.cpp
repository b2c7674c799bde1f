/*
 * Merges finite extents into one interval and applies an interval to a range, with the grid
 * computed last, after the new limits are set.
 */
#include "plots/PlotRanges.h"

#include "records/KxRange.h"

#include <algorithm>
#include <cmath>

namespace detail {

void mergeExtents(double& lo, double& hi, double a, double b)
{
    if (!std::isfinite(a) || !std::isfinite(b))
        return;
    // Each end is checked alone, so a merge can start from NaN.
    lo = std::isfinite(lo) ? std::min(lo, a) : a;
    hi = std::isfinite(hi) ? std::max(hi, b) : b;
}

void resetRange(KxRange& range, double lo, double hi)
{
    range.setBounds(lo, hi);
    range.setLimits(lo, hi);
    range.computeGrid(true);
}

} // namespace detail
