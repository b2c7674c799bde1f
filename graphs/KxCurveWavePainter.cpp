// Drawing a trace: the sample window, the mapping to pixels, the reduction to a
// few points per pixel column and the strokes of each render style.
#include "framework/KxCanvas.h"
#include "graphics/KxGraphics.h"
#include "graphs/KxCurve.h"
#include "platform/gdi/CDC.h"
#include "records/KxColumnDecimator.h"
#include "records/KxCoordinates.h"
#include "records/KxMinMaxPyramid.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// Positions further than this outside the drawing rectangle are clipped in
// double precision before they become device coordinates, so a zoomed trace
// keeps its slopes and no coordinate overflows.
constexpr double margin = 65536.0;

// The edges count as inside, and a NaN coordinate fails contains. The edges are doubles, so paint
// can widen the drawing rectangle by the margin on each side without integer overflow.
struct Box
{
    double left, top, right, bottom;
    bool contains(double x, double y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

// Clips the segment a-b to the box (Liang-Barsky); false when it misses it.
bool clipSegment(const Box& box, double& ax, double& ay, double& bx, double& by)
{
    // t0 and t1 bound the part of the segment still inside, as fractions of the way from a to b.
    // Each edge can only raise t0 or lower t1. With a.x = 0, b.x = 100 and the left edge at 20, p
    // is -100 and q is -20, so t0 becomes 0.2 and the segment starts at x = 20.
    double t0 = 0.0, t1 = 1.0;
    const double dx = bx - ax, dy = by - ay;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {ax - box.left, box.right - ax, ay - box.top, box.bottom - ay};
    for (int k = 0; k < 4; ++k) {
        // The segment runs parallel to this edge, so dividing by p is impossible. It either lies
        // wholly on the outer side or the edge sets no limit.
        if (p[k] == 0.0) {
            if (q[k] < 0.0)
                return false;
            continue;
        }
        const double t = q[k] / p[k];
        if (p[k] < 0.0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    // Both ends are measured from the old a, so the new start is held in x0 and y0 until b is
    // written.
    const double x0 = ax + t0 * dx, y0 = ay + t0 * dy;
    bx = ax + t1 * dx;
    by = ay + t1 * dy;
    ax = x0;
    ay = y0;
    return true;
}

struct PixelPoint
{
    double x, y; // device positions, already whole numbers unless clipped
};

POINT toPoint(double x, double y) { return POINT{KxCoordinates::truncate(x), KxCoordinates::truncate(y)}; }

// Strokes one run of points as lines, its end point included, clipping what
// lies far outside the box: hands each polyline to emit.
template <typename Emit>
void strokeRun(const Emit& emit, const Box& box, const std::vector<PixelPoint>& run, std::vector<POINT>& poly)
{
    poly.clear();
    // A true endPoint marks the real end of the run. False marks a break where the trace leaves
    // the box, which needs no stub and drops a polyline of one point.
    auto flush = [&](bool endPoint) {
        if (poly.empty())
            return;
        if (endPoint) {
            // A cosmetic line leaves out its end point; a one-pixel stub puts
            // the run's last sample on the device.
            poly.push_back(POINT{poly.back().x + 1, poly.back().y});
        }
        if (poly.size() >= 2)
            emit(poly);
        poly.clear();
    };
    auto add = [&](const POINT& p) {
        // Points that fall on the same pixel as the one before are dropped. A run that collapses
        // to one pixel keeps a single point, and the closing stub makes it a drawable line of two.
        if (poly.empty() || poly.back().x != p.x || poly.back().y != p.y)
            poly.push_back(p);
    };
    for (size_t k = 0; k < run.size(); ++k) {
        const PixelPoint& b = run[k];
        const bool bInside = box.contains(b.x, b.y);
        if (k == 0) {
            if (bInside)
                add(toPoint(b.x, b.y));
            continue;
        }
        const PixelPoint& a = run[k - 1];
        // With both ends inside, the clipping arithmetic is skipped, and this is the usual path
        // for a trace that is not zoomed far in.
        if (bInside && box.contains(a.x, a.y)) {
            if (poly.empty())
                add(toPoint(a.x, a.y));
            add(toPoint(b.x, b.y));
            continue;
        }
        double ax = a.x, ay = a.y, bx = b.x, by = b.y;
        if (!clipSegment(box, ax, ay, bx, by)) {
            flush(false);
            continue;
        }
        const POINT from = toPoint(ax, ay);
        // The clipped start continues the open polyline only when it lands on its last pixel.
        // Otherwise the trace has re-entered the box elsewhere, and joining the two would draw a
        // false line.
        if (poly.empty() || poly.back().x != from.x || poly.back().y != from.y) {
            flush(false);
            poly.push_back(from);
        }
        add(toPoint(bx, by));
        if (!bInside)
            flush(false);
    }
    flush(true);
}

} // namespace

KxCurve::WavePainter::WavePainter(const KxRecordProducer* producer, COLORREF color, int style, int width)
    : producer(producer), color(color), width(width), style(style)
{
}

void KxCurve::WavePainter::mapCoords(double x0, double x1, double y0, double y1)
{
    xMin = x0;
    xMax = x1;
    yMin = y0;
    yMax = y1;
}

// The window is half open: first is included and last is not. A negative last stands for the end
// of the record when paint resolves it.
void KxCurve::WavePainter::setIndexLimits(int first, int last)
{
    firstIndex = first;
    lastIndex = last;
}

void KxCurve::WavePainter::getIndexLimits(int& first, int& last) const
{
    first = firstIndex;
    last = lastIndex;
}

// Works out the sample window, maps samples to whole pixels, splits them into runs at gaps and
// strokes each run in the chosen style. With a reduction attached, the mapped points, and for
// plain lines the finished polylines, are reused while the key stays equal.
void KxCurve::WavePainter::paint(KxGraphics& g, const CRect& rect) const
{
    // 1. Something to draw.
    if (producer == nullptr)
        return;
    const double* x = producer->getXData();
    const double* y = producer->getYData();
    const int n = producer->getSampleCount();
    if (x == nullptr || y == nullptr || n < 2)
        return;

    // 2. The sample window, one sample beyond each edge.
    int first = firstIndex;
    int last = lastIndex < 0 ? n : lastIndex;
    if (std::isfinite(xMin))
        first = std::max(first, producer->findIndex(xMin) - 1);
    if (std::isfinite(xMax))
        last = std::min(last, producer->findIndex(xMax) + 2);
    // From here last lies between 1 and n, which lets the fallback below step back by one without
    // going negative.
    if (last < 0 || last > n)
        last = n;
    else if (last == 0)
        last = 1;
    first = std::max(first, 0);
    // An empty or crossed window shrinks to the one sample before last: first = 10 with last = 8
    // gives first = 7.
    if (last < first + 1)
        first = last - 1;

    // 3.-5. The mapping.
    const double w = rect.Width(), h = rect.Height();
    // An empty, reversed or NaN span counts as 1, which keeps the two scale factors below from
    // dividing by zero.
    const double xSpan = xMax - xMin > 0.0 ? xMax - xMin : 1.0;
    const double ySpan = yMax - yMin > 0.0 ? yMax - yMin : 1.0;
    const KxColumnMapping columns{xMin, w / xSpan};
    const double sy = h / ySpan;
    const double scale = producer->getTraceScale(), offset = producer->getTraceOffset();
    const int grid = KxCanvas::getDotsPerGrid();
    const CRect clip(rect.left - grid, rect.top - grid, rect.right + grid, rect.bottom + grid);
    // Rows grow downwards, so the rounded height is taken from the bottom edge. With top 0, h 100,
    // yMin 0 and a span of 10, a scaled value of 2.5 is 25 pixels up and lands on row 75.
    auto row = [&](double raw) {
        return double(rect.top) + h - double(KxCoordinates::round((offset + scale * raw - yMin) * sy));
    };

    // The points that reach the device: every sample, or a few per column,
    // taken from the cache when the view is the one it holds.
    const KxMinMaxPyramid* pyramid = nullptr;
    // The pyramid is used only if the record's current trace is the very array being drawn and
    // covers the window. Otherwise the decimator gets null.
    if (decimation)
        if (const auto* record = dynamic_cast<const KxRecord*>(producer)) {
            const KxRecord::Trace* trace = record->getTrace(record->getTraceIndex());
            if (trace != nullptr && trace->data() == y && trace->size() >= last)
                pyramid = &trace->getPyramid();
        }
    using Point = Reduction::Point;
    // The key gathers what decides the pixel positions. Color, width and style are left out
    // because they do not move a point. A new input to the mapping must be added here, or an old
    // picture would be reused.
    Reduction::Key key;
    key.producer = producer;
    key.x = x;
    key.y = y;
    key.count = n;
    key.first = first;
    key.last = last;
    key.xMin = columns.xMin;
    key.sx = columns.sx;
    key.yMin = yMin;
    key.sy = sy;
    key.scale = scale;
    key.offset = offset;
    key.left = rect.left;
    key.top = rect.top;
    key.right = rect.right;
    key.bottom = rect.bottom;
    key.decimation = decimation;
    key.pyramid = pyramid != nullptr ? pyramid->getSerial() : 0;
    key.covered = pyramid != nullptr ? pyramid->getCoveredCount() : 0;
    std::vector<Point> local;
    std::vector<Point>& mapped = reduction != nullptr ? reduction->points : local;
    if (reduction == nullptr || !reduction->valid || !(reduction->key == key)) {
        if (reduction != nullptr) {
            // Marked invalid before the rebuild and valid only after the points are complete, so
            // an interrupted rebuild is not taken for a finished one. The strokes derive from the
            // points and go with them.
            reduction->valid = false;
            reduction->strokes.clear();
            reduction->strokeSizes.clear();
            reduction->stroked = false;
            ++reduction->builds;
        }
        std::vector<KxDecimatedPoint> points;
        if (decimation) {
            KxColumnDecimator::decimate(x, y, first, last, columns, pyramid, points);
        } else {
            points.reserve(size_t(last - first));
            // Infinite samples become NaN here, so the loop below has a single gap test.
            for (int i = first; i < last; ++i)
                points.push_back({x[i], std::isfinite(y[i]) ? y[i] : std::numeric_limits<double>::quiet_NaN()});
        }
        mapped.clear();
        mapped.reserve(points.size());
        for (const KxDecimatedPoint& p : points) {
            // A gap is passed on as a point whose x is NaN, and the loops that build runs test for
            // exactly that.
            if (std::isnan(p.y))
                mapped.push_back({std::numeric_limits<double>::quiet_NaN(), 0.0});
            else
                mapped.push_back({double(rect.left) + double(columns.column(p.x)), row(p.y)});
        }
        if (reduction != nullptr) {
            reduction->key = key;
            reduction->valid = true;
        }
    }

    // 6. The pen (and brush) of the trace.
    g.setColor(color, std::max(width, 0), 0);
    CDC* dc = g.getDC();
    const Box box{rect.left - margin, rect.top - margin, rect.right + margin, rect.bottom + margin};
    // The row of trace value 0, the foot of the area style. With yMin = -5, a span of 10 and h =
    // 100 it lies 50 pixels above the bottom edge.
    const double base = double(rect.top) + h - double(KxCoordinates::round(-yMin * sy));

    std::vector<PixelPoint> run;
    // Inside this class plain POINT is a render style, so the Windows structure has to be written
    // ::POINT.
    std::vector<::POINT> poly;
    auto polyline = [dc](const std::vector<::POINT>& line) { dc->Polyline(line.data(), int(line.size())); };
    auto square = [&](const PixelPoint& p) {
        // Squares are cut off at the rectangle widened by one grid cell, a much tighter limit than
        // the box for lines. The test comes before the conversion to int, which keeps distant
        // positions out of it.
        if (p.x >= clip.left && p.x < clip.right && p.y >= clip.top && p.y < clip.bottom) {
            const int px = int(p.x), py = int(p.y);
            dc->FillSolidRect(px - 1, py - 1, 2, 2, color);
        }
    };
    auto drawRun = [&]() {
        if (run.empty())
            return;
        if (style == LINE || style == LINE_POINT) {
            strokeRun(polyline, box, run, poly);
        } else if (style == AREA) {
            // The area between the run and the zero line, then its outline.
            std::vector<::POINT> polygon;
            // Points are clamped to the box, not clipped, so the outline stays one closed shape.
            // The two foot points make four corners from two samples on; a lone sample draws no
            // area.
            polygon.reserve(run.size() + 2);
            polygon.push_back(toPoint(std::clamp(run.front().x, box.left, box.right), std::clamp(base, box.top, box.bottom)));
            for (const PixelPoint& p : run)
                polygon.push_back(toPoint(std::clamp(p.x, box.left, box.right), std::clamp(p.y, box.top, box.bottom)));
            polygon.push_back(toPoint(std::clamp(run.back().x, box.left, box.right), std::clamp(base, box.top, box.bottom)));
            if (polygon.size() >= 4)
                dc->Polygon(polygon.data(), int(polygon.size()));
        } else {
            // Points: a vertical line over the samples of a column, a square per point.
            for (size_t k = 1; k < run.size(); ++k)
                if (run[k].x == run[k - 1].x) {
                    const std::vector<PixelPoint> column = {run[k - 1], run[k]};
                    strokeRun(polyline, box, column, poly);
                }
        }
        // Squares come after the lines, so they lie on top of them.
        if (style == POINT || style == LINE_POINT)
            for (const PixelPoint& p : run)
                square(p);
        run.clear();
    };
    if (style == LINE && reduction != nullptr) {
        // Plain lines: the polylines themselves are kept with the points.
        if (!reduction->stroked) {
            // Polylines are stored end to end in strokes with their lengths beside them. With
            // sizes 5 and 3, the second one starts at strokes[5].
            auto keep = [this](const std::vector<::POINT>& line) {
                reduction->strokes.insert(reduction->strokes.end(), line.begin(), line.end());
                reduction->strokeSizes.push_back(int(line.size()));
            };
            for (const Point& p : mapped) {
                if (std::isnan(p.x)) {
                    if (!run.empty())
                        strokeRun(keep, box, run, poly);
                    run.clear();
                    continue;
                }
                run.push_back({p.x, p.y});
            }
            if (!run.empty())
                strokeRun(keep, box, run, poly);
            reduction->stroked = true;
        }
        const ::POINT* line = reduction->strokes.data();
        for (const int size : reduction->strokeSizes) {
            dc->Polyline(line, size);
            line += size;
        }
        return;
    }
    run.reserve(mapped.size());
    for (const Point& p : mapped) {
        if (std::isnan(p.x)) {
            drawRun();
            continue;
        }
        run.push_back({p.x, p.y});
    }
    // No gap follows the last run, so it is drawn here.
    drawRun();
}
