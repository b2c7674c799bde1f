#pragma once

class KxRange;

namespace detail {

// Widens [lo, hi] to take in [a, b] when both are finite; a non-finite lo or
// hi is replaced.
void mergeExtents(double& lo, double& hi, double a, double b);

// Makes [lo, hi] the range's bounds and limits and recomputes its grid.
void resetRange(KxRange& range, double lo, double hi);

} // namespace detail
