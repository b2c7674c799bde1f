/*
 * Turns two time-paired traces into the few pixel segments or dots a plot needs to draw. A
 * reduction clears the output and the coverage map, takes the pairs in time order, maps them to
 * pixels, drops what lies outside and keeps a shape only when cover() finds a cell not marked
 * before. The map, the table of walked segments and the sample count are members overwritten by
 * the next run, so one reducer must not run two reductions at once.
 */
#include "plots/KxPlotReducer.h"

#include "records/KxCoordinates.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr size_t kWalkedSlots = size_t(1) << 16;
constexpr long long kMaxCoverageCells = 1LL << 22;

struct Pixel
{
    double x, y;   // unrounded
    int col, row;  // the mapping's pixel
};

Pixel toPixel(const KxPlotMapping& m, double x, double y)
{
    Pixel p;
    p.x = (x - m.xMin) * m.xScale;
    p.y = (y - m.yMin) * m.yScale;
    p.col = KxCoordinates::round(p.x);
    // Rounded before the flip, not after: with height 100 and an offset of 2.5 the row is 100 - 3
    // = 97, whereas rounding the flipped 97.5 would give 98.
    p.row = m.height - KxCoordinates::round(p.y);
    // Flipped last because the row needs the upward value; clipping then works on downward
    // coordinates.
    p.y = m.height - p.y;
    return p;
}

} // namespace

int KxPlotTrace::lowerIndex(double t) const
{
    if (!time || count <= 0)
        return 0;
    return int(std::lower_bound(time, time + count, t) - time);
}

// An empty trace gives -1 here against 0 from lowerIndex, so first > last marks an empty window.
// Times 0, 1, 2 with a window of 1.2 to 1.8 do the same: first is 2, last is 1.
int KxPlotTrace::upperIndex(double t) const
{
    if (!time || count <= 0)
        return -1;
    return int(std::upper_bound(time, time + count, t) - time) - 1;
}

bool KxPlotReducer::clip(double& x0, double& y0, double& x1, double& y1, double left, double top, double right,
                         double bottom)
{
    // Liang-Barsky: the parameter interval of the segment inside each edge.
    double t0 = 0.0, t1 = 1.0;
    const double dx = x1 - x0, dy = y1 - y0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x0 - left, right - x0, y0 - top, bottom - y0};
    for (int i = 0; i < 4; ++i) {
        // The segment runs parallel to this edge, so it is either outside along its whole length
        // or not limited by the edge; dividing by p must be avoided.
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double r = q[i] / p[i];
        // A negative p means the segment enters across this edge, a positive one that it leaves.
        // From x = -5 to 15 with left = -1, r is -4 / -20 = 0.2, which moves the start to x = -1.
        if (p[i] < 0)
            t0 = std::max(t0, r);
        else
            t1 = std::min(t1, r);
        if (t0 > t1)
            return false;
    }
    // The new start waits in ax and ay because the new end is still computed from the old start.
    const double ax = x0 + t0 * dx, ay = y0 + t0 * dy;
    x1 = x0 + t1 * dx;
    y1 = y0 + t1 * dy;
    x0 = ax;
    y0 = ay;
    return true;
}

void KxPlotReducer::resetCoverage(const KxPlotMapping& m)
{
    // One pixel of margin on every side, as segments are clipped. A plot too
    // large for a map of its pixels (a print at a high resolution) gets a map
    // of square cells of 2, 4, ... pixels instead, so the memory stays bounded.
    const long long width = std::max(0, m.width) + 3LL, height = std::max(0, m.height) + 3LL;
    coverageShift = 0;
    // A plot of 4000 by 3000 would need 4004 * 3004 cells, above the limit; at shift 1 it takes
    // 2002 * 1502, about 3 million, and the loop stops.
    while (((width >> coverageShift) + 1) * ((height >> coverageShift) + 1) > kMaxCoverageCells)
        ++coverageShift;
    coverageWidth = int((width >> coverageShift) + 1);
    coverageHeight = int((height >> coverageShift) + 1);
    coverage.assign(size_t(coverageWidth) * size_t(coverageHeight), 0);
    // All ones marks an empty slot. A real key could equal it only on a map at least 65536 cells
    // both wide and high, which the cell limit rules out.
    walked.assign(kWalkedSlots, ~std::uint64_t(0));
}

bool KxPlotReducer::cover(const KxPlotSegment& s)
{
    // Bresenham over the segment, both ends included. Clipped segments lie
    // within a pixel of the plot, which the map's margin holds; anything else
    // is clamped onto the margin.
    auto clampX = [this](int v) { return std::clamp((v + 1) >> coverageShift, 0, coverageWidth - 1); };
    auto clampY = [this](int v) { return std::clamp((v + 1) >> coverageShift, 0, coverageHeight - 1); };
    const int x0 = clampX(s.x0), y0 = clampY(s.y0), x1 = clampX(s.x1), y1 = clampY(s.y1);
    const std::uint64_t key = std::uint64_t(std::uint16_t(x0)) << 48 | std::uint64_t(std::uint16_t(y0)) << 32 |
                              std::uint64_t(std::uint16_t(x1)) << 16 | std::uint16_t(y1);
    // The top 16 bits of the product address exactly the 65536 slots. A collision overwrites the
    // older key, which costs a second walk later but does not change the answer.
    std::uint64_t& slot = walked[size_t((key * 0x9E3779B97F4A7C15ull) >> 48)];
    if (slot == key)
        return false;
    slot = key;
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const std::ptrdiff_t stepX = x0 < x1 ? 1 : -1;
    const std::ptrdiff_t stepY = y0 < y1 ? coverageWidth : -std::ptrdiff_t(coverageWidth);
    std::uint8_t* cell = coverage.data() + std::ptrdiff_t(y0) * coverageWidth + x0;
    std::uint8_t missing = 0;
    int error = dx + dy;
    // Each step advances one cell along the longer side, so the walk ends on the far end; a dot
    // visits a single cell.
    for (int steps = std::max(dx, -dy);; --steps) {
        missing |= std::uint8_t(*cell ^ 1);
        *cell = 1;
        if (steps == 0)
            break;
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            cell += stepX;
        }
        if (twice <= dx) {
            error += dx;
            cell += stepY;
        }
    }
    return missing != 0;
}

void KxPlotReducer::reduceLines(const KxPlotTrace& xs, const KxPlotTrace& ys, double from, double to,
                                const KxPlotMapping& m, std::vector<KxPlotSegment>& out)
{
    out.clear();
    resetCoverage(m);
    samplesRead = 0;
    const double left = -1, top = -1, right = m.width + 1, bottom = m.height + 1;
    auto inside = [&](const Pixel& p) { return p.col >= left && p.col <= right && p.row >= top && p.row <= bottom; };
    bool havePrevious = false;
    Pixel previous{};
    forEachPair(xs, ys, from, to, [&](double, double x, double y) {
        ++samplesRead;
        if (!std::isfinite(x) || !std::isfinite(y)) {
            havePrevious = false;
            return;
        }
        const Pixel p = toPixel(m, x, y);
        if (!havePrevious) {
            previous = p;
            havePrevious = true;
            return;
        }
        // previous stays at the first sample of the pixel, so the next segment starts from that
        // sample's unrounded position.
        if (p.col == previous.col && p.row == previous.row)
            return;
        KxPlotSegment s;
        if (inside(previous) && inside(p)) {
            s = {previous.col, previous.row, p.col, p.row};
        } else {
            // Clipping uses the unrounded ends so that the visible part keeps the segment's true
            // slope; rounding follows only afterwards.
            double x0 = previous.x, y0 = previous.y, x1 = p.x, y1 = p.y;
            if (!clip(x0, y0, x1, y1, left, top, right, bottom)) {
                // The point still becomes the next start, since the path may enter the plot from
                // here.
                previous = p;
                return;
            }
            s = {KxCoordinates::round(x0), KxCoordinates::round(y0), KxCoordinates::round(x1),
                 KxCoordinates::round(y1)};
        }
        previous = p;
        if (cover(s))
            out.push_back(s);
    });
}

void KxPlotReducer::reduceDots(const KxPlotTrace& xs, const KxPlotTrace& ys, double from, double to,
                               const KxPlotMapping& m, std::vector<KxPlotSegment>& out)
{
    out.clear();
    resetCoverage(m);
    samplesRead = 0;
    forEachPair(xs, ys, from, to, [&](double, double x, double y) {
        ++samplesRead;
        if (!std::isfinite(x) || !std::isfinite(y))
            return;
        const Pixel p = toPixel(m, x, y);
        // Dots get no margin, unlike lines, but column m.width and row m.height still count as
        // inside.
        if (p.col < 0 || p.col > m.width || p.row < 0 || p.row > m.height)
            return;
        const KxPlotSegment dot{p.col, p.row, p.col, p.row};
        if (cover(dot))
            out.push_back(dot);
    });
}
