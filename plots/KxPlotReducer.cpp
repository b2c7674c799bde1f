#include "plots/KxPlotReducer.h"

#include "records/KxCoordinates.h"

#include <algorithm>
#include <cmath>

namespace {

std::uint64_t pixelKey(int x, int y)
{
    return (std::uint64_t(std::uint32_t(x)) << 32) | std::uint32_t(y);
}

// Clipped segments lie within a pixel of the plot, so 16 bits per coordinate
// (offset to stay positive) name them exactly.
std::uint64_t segmentKey(const KxPlotSegment& s)
{
    auto part = [](int v) { return std::uint64_t(std::uint16_t(v + 2)); };
    return part(s.x0) << 48 | part(s.y0) << 32 | part(s.x1) << 16 | part(s.y1);
}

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
    p.row = m.height - KxCoordinates::round(p.y);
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
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double r = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, r);
        else
            t1 = std::min(t1, r);
        if (t0 > t1)
            return false;
    }
    const double ax = x0 + t0 * dx, ay = y0 + t0 * dy;
    x1 = x0 + t1 * dx;
    y1 = y0 + t1 * dy;
    x0 = ax;
    y0 = ay;
    return true;
}

void KxPlotReducer::reduceLines(const KxPlotTrace& xs, const KxPlotTrace& ys, double from, double to,
                                const KxPlotMapping& m, std::vector<KxPlotSegment>& out)
{
    out.clear();
    seen.clear();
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
        if (p.col == previous.col && p.row == previous.row)
            return;
        KxPlotSegment s;
        if (inside(previous) && inside(p)) {
            s = {previous.col, previous.row, p.col, p.row};
        } else {
            double x0 = previous.x, y0 = previous.y, x1 = p.x, y1 = p.y;
            if (!clip(x0, y0, x1, y1, left, top, right, bottom)) {
                previous = p;
                return;
            }
            s = {KxCoordinates::round(x0), KxCoordinates::round(y0), KxCoordinates::round(x1),
                 KxCoordinates::round(y1)};
        }
        previous = p;
        if (s.x0 == s.x1 && s.y0 == s.y1 && !out.empty())
            return;
        if (seen.insert(segmentKey(s)).second)
            out.push_back(s);
    });
}

void KxPlotReducer::reduceDots(const KxPlotTrace& xs, const KxPlotTrace& ys, double from, double to,
                               const KxPlotMapping& m, std::vector<KxPlotSegment>& out)
{
    out.clear();
    seen.clear();
    samplesRead = 0;
    forEachPair(xs, ys, from, to, [&](double, double x, double y) {
        ++samplesRead;
        if (!std::isfinite(x) || !std::isfinite(y))
            return;
        const Pixel p = toPixel(m, x, y);
        if (p.col < 0 || p.col > m.width || p.row < 0 || p.row > m.height)
            return;
        if (seen.insert(pixelKey(p.col, p.row)).second)
            out.push_back({p.col, p.row, p.col, p.row});
    });
}
