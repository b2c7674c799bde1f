#include "records/KxColumnDecimator.h"

#include "records/KxMinMaxPyramid.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

constexpr double breakMark = std::numeric_limits<double>::quiet_NaN();

// The first index in (from, end] whose column lies beyond `column` (end when
// none does). Starts from the width of the previous column and widens the
// search both ways from there, so a regular domain costs a few reads.
int columnEnd(const double* x, int from, int end, int column, const KxColumnMapping& mapping, int expected)
{
    auto beyond = [&](int k) { return k >= end || mapping.column(x[k]) > column; };
    int guess = std::min(from + std::max(expected, 1), end);
    int inside, outside; // inside is in the column, outside is not (or end)
    if (beyond(guess)) {
        outside = guess;
        int step = 1;
        inside = guess - step;
        while (inside > from && beyond(inside)) {
            outside = inside;
            step *= 2;
            inside = std::max(guess - step, from);
        }
        inside = std::max(inside, from);
    } else {
        inside = guess;
        int step = 1;
        outside = guess + step;
        while (!beyond(outside)) {
            inside = outside;
            step *= 2;
            outside = std::min(guess + step, end);
        }
    }
    while (outside - inside > 1) {
        const int mid = inside + (outside - inside) / 2;
        if (beyond(mid))
            outside = mid;
        else
            inside = mid;
    }
    return outside;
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
        // Columns lie far apart in memory: start loading a boundary a few
        // columns ahead while this column is reduced.
        const std::int64_t ahead = std::int64_t(j) + 8 * std::int64_t(expected);
        if (expected > 32 && ahead + 16 < end) {
            const int k = int(ahead);
            __builtin_prefetch(x + k);
            __builtin_prefetch(y + k - 8);
            __builtin_prefetch(y + k + 8);
            pyramid->prefetch(k);
        }
        const int gap = pyramid->findNonFinite(i, j);
        if (gap >= 0)
            j = gap;
        // [i, j): finite samples of one column.
        const double xFirst = x[i];
        out.push_back({xFirst, y[i]});
        if (j - i > 2) {
            double lo = 0.0, hi = 0.0;
            pyramid->findRange(y, i, j, lo, hi);
            // The shorter way over the column: fewer pixels drawn twice.
            const double viaLowFirst = std::fabs(y[i] - lo) + std::fabs(y[j - 1] - hi);
            const double viaHighFirst = std::fabs(y[i] - hi) + std::fabs(y[j - 1] - lo);
            if (viaLowFirst <= viaHighFirst) {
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
