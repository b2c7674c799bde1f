/*
 * Decides whether two limits are finite, bounded and far enough apart for their size to become a
 * view.
 */
#include "graphs/KxGraphPanelZoom.h"

#include <algorithm>
#include <cmath>

bool KxGraphPanelZoom::canZoom(double a, double b)
{
    if (!std::isfinite(a) || !std::isfinite(b))
        return false;
    if (a <= -1e15 || !(b < 1e15))
        return false;
    if (a >= -1e-15 && b <= 1e-15)
        return false;
    const double width = std::fabs(b - a);
    const double magnitude = std::max(std::fabs(a), std::fabs(b));
    // For 1000 to 1000.005 the width 0.005 is below about 0.01, so the window is refused.
    return width > 0 && width >= kRelativeWidth * magnitude;
}
