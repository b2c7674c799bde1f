#include "records/KxColumnDecimator.h"

#include "records/KxCoordinates.h"
#include "records/KxMinMaxPyramid.h"

#include <algorithm>
#include <cmath>
#include <limits>

int KxColumnMapping::column(double x) const { return KxCoordinates::round((x - xMin) * sx); }

namespace {

constexpr double breakMark = std::numeric_limits<double>::quiet_NaN();

// The first index in (from, end] whose column lies beyond `column` (end when
// none does). Gallops from the expected width of a column, so a regular domain
// costs a few reads per column.
int columnEnd(const double* x, int from, int end, int column, const KxColumnMapping& mapping, int expected)
{
    int inside = from; // known to be in the column
    int step = std::max(expected, 1);
    int probe = from + step;
    while (probe < end && mapping.column(x[probe]) <= column) {
        inside = probe;
        step *= 2;
        probe = step < end - from ? from + step : end;
    }
    int beyond = std::min(probe, end);
    while (beyond - inside > 1) {
        const int mid = inside + (beyond - inside) / 2;
        if (mapping.column(x[mid]) <= column)
            inside = mid;
        else
            beyond = mid;
    }
    return beyond;
}

} // namespace

void KxColumnDecimator::decimate(const double* x, const double* y, int first, int end, const KxColumnMapping& mapping,
                                 const KxMinMaxPyramid* pyramid, std::vector<KxDecimatedPoint>& out)
{
    out.clear();
    first = std::max(first, 0);
    if (x == nullptr || y == nullptr || first >= end)
        return;
    KxMinMaxPyramid local;
    if (pyramid == nullptr || pyramid->getCoveredCount() < end) {
        local.update(y, end);
        pyramid = &local;
    }
    int expected = 1;
    int i = first;
    while (i < end) {
        const int start = pyramid->findFinite(i, end);
        if (start < 0)
            break;
        if (start > i && !out.empty() && !std::isnan(out.back().y))
            out.push_back({x[start], breakMark});
        i = start;
        const int column = mapping.column(x[i]);
        int j = columnEnd(x, i, end, column, mapping, expected);
        expected = j - i;
        const int gap = pyramid->findNonFinite(i, j);
        if (gap >= 0)
            j = gap;
        // [i, j): finite samples of one column.
        const double xFirst = x[i];
        out.push_back({xFirst, y[i]});
        if (j - i > 2) {
            double lo = 0.0, hi = 0.0;
            pyramid->findRange(y, i, j, lo, hi);
            // Towards the nearer extreme first: the shorter way over the column.
            if (std::fabs(y[i] - lo) <= std::fabs(y[i] - hi)) {
                out.push_back({xFirst, lo});
                out.push_back({xFirst, hi});
            } else {
                out.push_back({xFirst, hi});
                out.push_back({xFirst, lo});
            }
        }
        if (j - i > 1)
            out.push_back({x[j - 1], y[j - 1]});
        i = j;
    }
}
