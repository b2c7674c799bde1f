// The drawing context: lines, shapes, arcs, pixels, fills and regions.
#include "platform/gdi/CDC.h"

#include "platform/gdi/CBrush.h"
#include "platform/gdi/CDCInternal.h"
#include "platform/gdi/EmfRecorder.h"
#include "platform/gdi/CRgn.h"
#include "platform/gdi/GdiInternal.h"

#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <cstdlib>

using wavemill::detail::addWrap;
using wavemill::detail::clampDevice;
using wavemill::detail::fillSolid;

// The colour of a solid brush, or -1 for any other brush.
static std::int64_t solidColor(const GdiData* data)
{
    // Null data and other GDI kinds also give -1, so callers need only test for a result of 0 or
    // more. The masked colour fits in 24 bits and can't be mistaken for -1.
    const auto* brush = data && data->kind == GdiKind::Brush ? static_cast<const BrushData*>(data) : nullptr;
    return brush && brush->style == BS_SOLID ? std::int64_t(brush->color & 0xFFFFFF) : -1;
}

// Pixels a pen reaches beyond the path it strokes.
static int penMargin(const CDCPrivate* d)
{
    // Half the pen width, rounded up: a width of 4 gives 2 and a width of 5 gives 3. Cosmetic pens
    // give 0, and the callers use the margin to widen the box handed to the recorder and to paint.
    return d->cosmeticPen() ? 0 : (d->penDeviceWidth() + 1) / 2;
}

// Bounding box of a cosmetic line without its end point.
static QRect lineBox(QPoint a, QPoint b)
{
    // The end is pulled back one pixel along the longer axis, since a cosmetic line doesn't paint
    // its last point. From (0,0) to (5,2), dx is the larger, so last becomes (4,2). With equal
    // points both sign terms are 0 and the box is that single pixel.
    const int dx = b.x() - a.x(), dy = b.y() - a.y();
    QPoint last = b;
    if (std::abs(dx) >= std::abs(dy))
        last.rx() -= (dx > 0) - (dx < 0);
    else
        last.ry() -= (dy > 0) - (dy < 0);
    // A QRect built from two points includes both corners, so no extra pixel is added here.
    return QRect(QPoint(std::min(a.x(), last.x()), std::min(a.y(), last.y())),
                 QPoint(std::max(a.x(), last.x()), std::max(a.y(), last.y())));
}

// ---------------------------------------------------------------------------
// Lines and shapes

CPoint CDC::MoveTo(int x, int y)
{
    // The position is kept in logical units and is mapped only when something is drawn, so a
    // change of mapping between MoveTo and LineTo applies to the start point as well.
    CPoint previous(d->s.currentPos.x(), d->s.currentPos.y());
    d->s.currentPos = QPoint(x, y);
    return previous;
}

CPoint CDC::GetCurrentPosition() const
{
    return CPoint(d->s.currentPos.x(), d->s.currentPos.y());
}

// The current position moves to the new point on every path, even with a null pen, because callers
// chain LineTo calls and rely on it.
BOOL CDC::LineTo(int x, int y)
{
    const QPoint from = d->s.currentPos;
    const QPoint a = d->toDevice(from.x(), from.y());
    const QPoint b = d->toDevice(x, y);
    d->s.currentPos = QPoint(x, y);
    const int m = penMargin(d.get());
    // A geometric pen covers both ends and spreads sideways, so its box takes both points plus the
    // margin.
    const QRect bounds = d->cosmeticPen() ? lineBox(a, b)
                                          : QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                                                  QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())))
                                                .adjusted(-m, -m, m, m);
    // Recording comes before the null pen test, so the recorder receives the line even when
    // nothing reaches the surface.
    if (d->recorder)
        d->recorder->lineTo(from, QPoint(x, y), bounds);
    if (d->penIsNull())
        return TRUE;
    const QPoint ends[2] = {a, b};
    // A true result means the line is already drawn. Otherwise the QPainter route below does the
    // work.
    if (wavemill::detail::strokeCosmeticSolid(d.get(), ends, 2, bounds))
        return TRUE;
    const QPen pen = d->devicePen();
    // The last argument names the end point a cosmetic pen must leave out; geometric pens pass
    // null and keep it.
    d->paint(bounds, -1, [&](QPainter& p) {
        p.setPen(pen);
        p.drawLine(a, b);
    }, d->cosmeticPen() ? &b : nullptr);
    return TRUE;
}

BOOL CDC::Polyline(const POINT* points, int count)
{
    // The code below indexes count - 2, so at least two points are needed.
    if (!points || count < 2)
        return FALSE;
    // The buffer keeps its capacity between calls on the same thread, which saves an allocation
    // for each polyline. The reference to the last point further down points into it, so it must
    // not be resized again before the drawing ends.
    thread_local std::vector<QPoint> device;
    device.resize(std::size_t(count));
    // One pass gives the box of every point but the last; the last is added
    // apart, since a cosmetic pen leaves it out.
    int left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;
    const DCState& s = d->s;
    // In MM_TEXT the mapping is a plain shift, so the offset is worked out once: viewport origin
    // 10 and window origin 3 give dx = 7, and x = 5 lands on 12. The sums are done in 64 bits and
    // clamped afterwards, so extreme coordinates can't overflow on the way.
    const bool plain = s.mapMode == MM_TEXT;
    const std::int64_t dx = std::int64_t(s.viewportOrg.x()) - s.windowOrg.x(),
                       dy = std::int64_t(s.viewportOrg.y()) - s.windowOrg.y();
    for (int i = 0; i < count; ++i) {
        QPoint p = plain ? QPoint(clampDevice(std::int64_t(points[i].x) + dx), clampDevice(std::int64_t(points[i].y) + dy))
                         : d->toDevice(points[i].x, points[i].y);
        device[std::size_t(i)] = p;
        // The last point is stored but kept out of the box. As count is at least 2, one point or
        // more has been folded in and the INT32 start values never survive.
        if (i + 1 == count)
            break;
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }
    const QPoint& last = device[std::size_t(count - 1)];
    const QRect allButLast(QPoint(left, top), QPoint(right, bottom));
    QRect bounds;
    if (d->cosmeticPen()) {
        // For (0,0), (10,0), (10,5) the earlier points span x 0 to 10 at y 0, and the final
        // segment adds rows 0 to 4. Row 5 stays out because the cosmetic pen doesn't paint the end
        // point.
        bounds = allButLast | lineBox(device[std::size_t(count - 2)], last);
    } else {
        const int m = penMargin(d.get());
        bounds = QRect(QPoint(std::min(left, last.x()) - m, std::min(top, last.y()) - m),
                       QPoint(std::max(right, last.x()) + m, std::max(bottom, last.y()) + m));
    }
    if (d->recorder)
        d->recorder->poly(false, points, count, bounds);
    if (d->penIsNull())
        return TRUE;
    if (wavemill::detail::strokeCosmeticSolid(d.get(), device.data(), count, bounds))
        return TRUE;
    // The last point is left out unless an earlier segment starts there (a
    // closed outline keeps its first corner).
    bool revisited = false;
    // Only points before the final segment are compared, so a two-point line is never counted as
    // revisited. A square that ends on its first corner matches at i = 0, and that corner must
    // then stay painted.
    for (int i = 0; i + 2 < count && !revisited; ++i)
        revisited = device[std::size_t(i)] == last;
    const QPen pen = d->devicePen();
    d->paint(bounds, -1, [&](QPainter& p) {
        p.setPen(pen);
        p.drawPolyline(device.data(), count);
    }, d->cosmeticPen() && !revisited ? &last : nullptr);
    return TRUE;
}

// Unlike Polyline, the outline is closed and filled, so there is no end point to leave out and the
// box takes in all points. The recorder is told apart by its first argument, true here and false
// there.
BOOL CDC::Polygon(const POINT* points, int count)
{
    if (!points || count < 2)
        return FALSE;
    QPolygon polygon;
    polygon.reserve(count);
    for (int i = 0; i < count; ++i)
        polygon << d->toDevice(points[i].x, points[i].y);
    const int m = penMargin(d.get());
    const QRect bounds = polygon.boundingRect().adjusted(-m, -m, m, m);
    if (d->recorder)
        d->recorder->poly(true, points, count, bounds);
    const QPen pen = d->devicePen();
    const QBrush brush = d->deviceBrush(d->s.brushData.get());
    // The rule matters where the outline crosses itself: a five-pointed star drawn in one stroke
    // has its centre filled under WINDING and left open otherwise.
    const Qt::FillRule rule = d->s.polyFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill;
    d->paint(bounds, -1, [&](QPainter& p) {
        p.setPen(pen);
        p.setBrush(brush);
        p.drawPolygon(polygon, rule);
    });
    return TRUE;
}

BOOL CDC::Rectangle(int left, int top, int right, int bottom)
{
    const QRect r = d->toDeviceRect(left, top, right, bottom);
    const int m = penMargin(d.get());
    const QRect bounds = r.adjusted(-m, -m, m, m);
    // The record is made from the logical corners before the size test, so a rectangle too small
    // to draw is still recorded.
    if (d->recorder)
        d->recorder->rectangle(RECT{left, top, right, bottom}, bounds);
    if (r.width() < 1 || r.height() < 1)
        return TRUE;
    const bool nullPen = d->penIsNull();
    // QPainter's drawRect with a one-pixel pen covers one pixel more than the given size, so the
    // size is cut by one. For r of width 10 at x = 0, the outline has width 9 and its lines fall
    // on columns 0 and 9.
    const QRect outline(r.x(), r.y(), r.width() - 1, r.height() - 1);
    {
        // A solid or hollow brush and no pen or a one-pixel solid pen: spans.
        const std::int64_t fill = solidColor(d->s.brushData.get());
        const bool hollow = d->brushIsNull(d->s.brushData.get());
        const PenData* pen = gdiCast<PenData>(d->s.penData, GdiKind::Pen);
        const bool thinSolid = pen && !pen->geometric && pen->width <= 1 &&
                               (pen->style == PS_SOLID || pen->style == PS_INSIDEFRAME);
        // The four strips below need at least two rows and two columns. With a height of 1, the
        // top and bottom strips would be the same row and the side strips would get a height of
        // -1.
        if ((fill >= 0 || hollow) && (nullPen || thinSolid) && r.width() >= 2 && r.height() >= 2 &&
            wavemill::detail::drawsDirect(d.get(), -1)) {
            if (nullPen) {
                // With a hollow brush and no pen there is nothing to draw, yet the call still
                // succeeds.
                if (fill >= 0)
                    fillSolid(d.get(), outline, std::uint32_t(fill), -1);
                return TRUE;
            }
            // The interior is inset by one pixel so that it doesn't touch the frame. A 10 by 6
            // rectangle fills 8 by 4 pixels here.
            if (fill >= 0)
                fillSolid(d.get(), r.adjusted(1, 1, -1, -1), std::uint32_t(fill), -1);
            const std::uint32_t line = pen->color;
            // The top and bottom strips take the corners, and the sides start one row lower and
            // are two rows shorter. At a height of 6 they cover rows 0, 5, and 1 to 4, so no pixel
            // is written twice.
            fillSolid(d.get(), QRect(r.left(), r.top(), r.width(), 1), line, -1);
            fillSolid(d.get(), QRect(r.left(), r.bottom(), r.width(), 1), line, -1);
            fillSolid(d.get(), QRect(r.left(), r.top() + 1, 1, r.height() - 2), line, -1);
            fillSolid(d.get(), QRect(r.right(), r.top() + 1, 1, r.height() - 2), line, -1);
            return TRUE;
        }
    }
    const QPen pen = d->devicePen();
    const QBrush brush = d->deviceBrush(d->s.brushData.get());
    d->paint(bounds, -1, [&](QPainter& p) {
        if (nullPen) {
            // Without a pen the filled area is one pixel smaller on the right and bottom.
            if (brush.style() != Qt::NoBrush)
                p.fillRect(outline, brush);
            return;
        }
        // Interior and frame are drawn apart: the brush fills inside the one-pixel border, then
        // drawRect runs with no brush so that it can't fill again.
        if (brush.style() != Qt::NoBrush)
            p.fillRect(r.adjusted(1, 1, -1, -1), brush);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRect(outline);
    });
    return TRUE;
}

BOOL CDC::Rectangle(LPCRECT rect)
{
    return rect ? Rectangle(rect->left, rect->top, rect->right, rect->bottom) : FALSE;
}

BOOL CDC::RoundRect(int left, int top, int right, int bottom, int width, int height)
{
    const QRect r = d->toDeviceRect(left, top, right, bottom);
    const int m = penMargin(d.get());
    const QRect bounds = r.adjusted(-m, -m, m, m);
    if (d->recorder)
        d->recorder->roundRect(RECT{left, top, right, bottom}, width, height, bounds);
    if (r.width() < 1 || r.height() < 1)
        return TRUE;
    const QPen pen = d->devicePen();
    const QBrush brush = d->deviceBrush(d->s.brushData.get());
    // The arguments are the full axes of the corner ellipse, while Qt wants radii, hence the
    // halving: a width of 20 at scale 1.5 gives 15. The absolute value keeps the radii positive
    // when the mapping flips an axis.
    const double rx = std::fabs(width * d->xScale()) / 2, ry = std::fabs(height * d->yScale()) / 2;
    d->paint(bounds, -1, [&](QPainter& p) {
        p.setPen(pen);
        p.setBrush(brush);
        p.drawRoundedRect(QRect(r.x(), r.y(), r.width() - 1, r.height() - 1), rx, ry);
    });
    return TRUE;
}

BOOL CDC::Ellipse(int left, int top, int right, int bottom)
{
    // As in Rectangle, the ellipse is recorded before the size test and drawn one pixel smaller
    // each way, so that its right and bottom edges stay inside r.
    const QRect r = d->toDeviceRect(left, top, right, bottom);
    const int m = penMargin(d.get());
    const QRect bounds = r.adjusted(-m, -m, m, m);
    if (d->recorder)
        d->recorder->ellipse(RECT{left, top, right, bottom}, bounds);
    if (r.width() < 1 || r.height() < 1)
        return TRUE;
    const QPen pen = d->devicePen();
    const QBrush brush = d->deviceBrush(d->s.brushData.get());
    d->paint(bounds, -1, [&](QPainter& p) {
        p.setPen(pen);
        p.setBrush(brush);
        p.drawEllipse(QRect(r.x(), r.y(), r.width() - 1, r.height() - 1));
    });
    return TRUE;
}

BOOL CDC::Ellipse(LPCRECT rect)
{
    return rect ? Ellipse(rect->left, rect->top, rect->right, rect->bottom) : FALSE;
}

namespace {

// The kind selects the record type, whether the brush is used, and which QPainter call closes the
// curve.
enum class ArcKind { Arc, Pie, Chord };

// Parametric angle (degrees) of the point where the ray from the centre
// through p meets the ellipse inscribed in box.
double rayAngle(const QRectF& box, QPointF p)
{
    const QPointF c = box.center();
    const double a = box.width() / 2, b = box.height() / 2;
    // The y difference is turned round because device y grows downwards while Qt's arc angles run
    // counter-clockwise.
    const double dx = p.x() - c.x(), dyUp = c.y() - p.y();
    if (dx == 0 && dyUp == 0)
        return 0;
    // Scaling by the opposite half axis turns the true angle into the ellipse's parametric one. In
    // a box of 40 by 20, a point 20 right of and 20 above the centre lies at 45 degrees, but
    // atan2(20 * 20, 10 * 20) gives about 63.4.
    return std::atan2(a * dyUp, b * dx) * 180.0 / M_PI;
}

} // namespace

// Shared body of Arc, Pie and Chord. The first two points span the ellipse's box; the last two
// only give directions from its centre, so they needn't lie on the curve.
static BOOL drawArcShape(CDCPrivate* d, ArcKind kind, int x1, int y1, int x2, int y2, int x3,
                         int y3, int x4, int y4)
{
    const QRect r = d->toDeviceRect(x1, y1, x2, y2);
    const int m = penMargin(d);
    const QRect bounds = r.adjusted(-m, -m, m, m);
    if (d->recorder) {
        std::uint32_t type = kind == ArcKind::Arc ? emr::ARC : kind == ArcKind::Pie ? emr::PIE : emr::CHORD;
        d->recorder->arc(type, RECT{x1, y1, x2, y2}, POINT{x3, y3}, POINT{x4, y4}, bounds);
    }
    if (r.width() < 1 || r.height() < 1)
        return TRUE;
    const QRectF box(r.x(), r.y(), r.width() - 1, r.height() - 1);
    const double start = rayAngle(box, d->toDevice(x3, y3));
    const double end = rayAngle(box, d->toDevice(x4, y4));
    double span = end - start;
    // The curve runs counter-clockwise from start to end, so the span must be above 0 and at most
    // 360. Start 90 and end 0 give -90, which becomes 270. Two equal directions give 0, which
    // becomes 360, the whole ellipse.
    while (span <= 0)
        span += 360;
    while (span > 360)
        span -= 360;
    // Qt takes arc angles in sixteenths of a degree, so 90 degrees becomes 1440.
    const int a16 = roundToInt(start * 16), span16 = roundToInt(span * 16);
    const QPen pen = d->devicePen();
    // An arc is an open curve and has no interior, so the selected brush is used only for pies and
    // chords.
    const QBrush brush = kind == ArcKind::Arc ? QBrush(Qt::NoBrush) : d->deviceBrush(d->s.brushData.get());
    d->paint(bounds, -1, [&](QPainter& p) {
        p.setPen(pen);
        p.setBrush(brush);
        if (kind == ArcKind::Arc)
            p.drawArc(box, a16, span16);
        else if (kind == ArcKind::Pie)
            p.drawPie(box, a16, span16);
        else
            p.drawChord(box, a16, span16);
    });
    return TRUE;
}

BOOL CDC::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    return drawArcShape(d.get(), ArcKind::Arc, x1, y1, x2, y2, x3, y3, x4, y4);
}
BOOL CDC::Arc(LPCRECT rect, POINT start, POINT end)
{
    return rect ? Arc(rect->left, rect->top, rect->right, rect->bottom, start.x, start.y, end.x, end.y) : FALSE;
}
BOOL CDC::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    return drawArcShape(d.get(), ArcKind::Pie, x1, y1, x2, y2, x3, y3, x4, y4);
}
BOOL CDC::Pie(LPCRECT rect, POINT start, POINT end)
{
    return rect ? Pie(rect->left, rect->top, rect->right, rect->bottom, start.x, start.y, end.x, end.y) : FALSE;
}
BOOL CDC::Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    return drawArcShape(d.get(), ArcKind::Chord, x1, y1, x2, y2, x3, y3, x4, y4);
}
BOOL CDC::Chord(LPCRECT rect, POINT start, POINT end)
{
    return rect ? Chord(rect->left, rect->top, rect->right, rect->bottom, start.x, start.y, end.x, end.y) : FALSE;
}

COLORREF CDC::SetPixel(int x, int y, COLORREF color)
{
    const QPoint p = d->toDevice(x, y);
    // The high byte is dropped, so only the 24 colour bits are recorded and drawn.
    color &= 0xFFFFFF;
    if (d->recorder)
        d->recorder->setPixel(x, y, color, QRect(p, QSize(1, 1)));
    // The visible region is tested in device pixels, after recording. A clipped pixel is therefore
    // still recorded but reported as CLR_INVALID.
    if (!d->visibleRegion().contains(p))
        return CLR_INVALID;
    if (d->kind == SurfaceKind::Painter && d->painter) {
        d->painter->fillRect(QRect(p, QSize(1, 1)), toQColor(color));
        return color;
    }
    if (d->kind != SurfaceKind::Image || !d->image)
        return CLR_INVALID;
    QRgb value = toQRgb(color);
    // A monochrome surface holds only black or white, split at a grey of 128. Pure red has a qGray
    // of 87, so it is stored as black, and the return value tells the caller so.
    if (d->monochrome())
        value = qGray(value) >= 128 ? 0xFFFFFFFFu : 0xFF000000u;
    d->image->setPixel(p, value);
    // This write doesn't go through d->paint, so touch is called here with just the one pixel.
    d->touch(QRect(p, QSize(1, 1)));
    return fromQRgb(value);
}

BOOL CDC::SetPixelV(int x, int y, COLORREF color)
{
    // CLR_INVALID covers both a pixel outside the visible region and a surface that can't be
    // written, so either one yields FALSE.
    return SetPixel(x, y, color) != CLR_INVALID;
}

COLORREF CDC::GetPixel(int x, int y) const
{
    const QPoint p = d->toDevice(x, y);
    // Reading needs an image. A painter surface gives CLR_INVALID here although SetPixel can draw
    // on it.
    if (d->kind != SurfaceKind::Image || !d->image || !d->visibleRegion().contains(p))
        return CLR_INVALID;
    return fromQRgb(d->image->pixel(p));
}

// ---------------------------------------------------------------------------
// Fills

static void fillDevice(CDCPrivate* d, const QRect& r, const std::shared_ptr<const GdiData>& brush)
{
    // Common end of the rectangle fills; r is in device pixels. An empty rectangle is neither
    // recorded nor drawn.
    if (r.isEmpty())
        return;
    if (d->recorder)
        d->recorder->fillDeviceRect(r, brush);
    const std::int64_t color = solidColor(brush.get());
    // Solid colours try the direct fill first and go on to QPainter only if it returns false.
    // R2_COPYPEN is passed outright, where the pen-drawn shapes pass -1.
    if (color >= 0 && fillSolid(d, r, std::uint32_t(color), R2_COPYPEN))
        return;
    const QBrush qbrush = d->deviceBrush(brush.get());
    // A hollow brush has been recorded by now but leaves the surface as it is.
    if (qbrush.style() == Qt::NoBrush)
        return;
    d->paint(r, R2_COPYPEN, [&](QPainter& p) { p.fillRect(r, qbrush); });
}

static std::shared_ptr<const GdiData> solidBrush(COLORREF color)
{
    // A temporary brush lets colour fills take the same route as brush fills. Shared ownership
    // allows the data to outlive the call if something keeps the pointer.
    auto data = std::make_shared<BrushData>();
    data->style = BS_SOLID;
    data->color = color & 0xFFFFFF;
    return data;
}

void CDC::FillRect(LPCRECT rect, CBrush* brush)
{
    if (!rect || !brush)
        return;
    fillDevice(d.get(), d->toDeviceRect(rect->left, rect->top, rect->right, rect->bottom), brush->data());
}

void CDC::FillSolidRect(LPCRECT rect, COLORREF color)
{
    if (!rect)
        return;
    fillDevice(d.get(), d->toDeviceRect(rect->left, rect->top, rect->right, rect->bottom), solidBrush(color));
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color)
{
    // The far edges are exclusive: x = 10 and cx = 5 give right = 15. addWrap replaces a plain
    // sum, whose signed overflow would be undefined.
    RECT r{x, y, addWrap(x, cx), addWrap(y, cy)};
    FillSolidRect(&r, color);
}

void CDC::FrameRect(LPCRECT rect, CBrush* brush)
{
    if (!rect || !brush)
        return;
    const QRect r = d->toDeviceRect(rect->left, rect->top, rect->right, rect->bottom);
    if (r.isEmpty())
        return;
    // The border is one logical unit thick but at least one device pixel: scale 2.4 gives 2
    // pixels, and scale 0.3 rounds to 0 and is raised to 1.
    const int wx = std::max(1, roundToInt(std::fabs(d->xScale())));
    const int wy = std::max(1, roundToInt(std::fabs(d->yScale())));
    const auto data = brush->data();
    fillDevice(d.get(), QRect(r.left(), r.top(), r.width(), std::min(wy, r.height())), data);
    // QRect::bottom() is the last row inside, hence the + 1. With top 0, height 6 and wy 2,
    // bottom() is 5 and the strip starts at 4, covering rows 4 and 5.
    if (r.height() > wy)
        fillDevice(d.get(), QRect(r.left(), r.bottom() + 1 - wy, r.width(), wy), data);
    // The sides fill only the rows between the two horizontal strips, so a rectangle of up to two
    // thicknesses in height has none.
    if (r.height() > 2 * wy) {
        const QRect middle(r.left(), r.top() + wy, r.width(), r.height() - 2 * wy);
        fillDevice(d.get(), QRect(middle.left(), middle.top(), std::min(wx, r.width()), middle.height()), data);
        if (r.width() > wx)
            fillDevice(d.get(), QRect(r.right() + 1 - wx, middle.top(), wx, middle.height()), data);
    }
}

void CDC::InvertRect(LPCRECT rect)
{
    if (!rect)
        return;
    const QRect r = d->toDeviceRect(rect->left, rect->top, rect->right, rect->bottom);
    if (r.isEmpty())
        return;
    if (d->recorder)
        d->recorder->patBlt(r, DSTINVERT);
    // R2_NOT flips the destination and ignores the source colour. White only marks which pixels
    // are covered.
    d->paint(r, R2_NOT, [&](QPainter& p) { p.fillRect(r, Qt::white); });
}

void CDC::Draw3dRect(LPCRECT rect, COLORREF topLeft, COLORREF bottomRight)
{
    if (!rect)
        return;
    Draw3dRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, topLeft, bottomRight);
}

void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight)
{
    // The top and left lines stop one unit short, and the right and bottom lines are drawn at full
    // length. With cx = 10 the top spans columns 0 to 8 and column 9 belongs to the right edge, so
    // the top-right and bottom-left corners take the bottomRight colour.
    FillSolidRect(x, y, addWrap(cx, -1), 1, topLeft);
    FillSolidRect(x, y, 1, addWrap(cy, -1), topLeft);
    FillSolidRect(addWrap(addWrap(x, cx), -1), y, 1, cy, bottomRight);
    FillSolidRect(x, addWrap(addWrap(y, cy), -1), cx, 1, bottomRight);
}

static QRegion regionOfRgn(CRgn* region)
{
    // A null region or one without region data yields an empty QRegion, so fillRegion can call
    // this before its own null check.
    const RegionData* data = region ? gdiCast<RegionData>(region->data(), GdiKind::Region) : nullptr;
    return data ? data->region : QRegion();
}

static BOOL fillRegion(CDCPrivate* d, CRgn* region, const std::shared_ptr<const GdiData>& brush, int rop2)
{
    const QRegion area = regionOfRgn(region);
    if (!region || !region->data())
        return FALSE;
    if (d->recorder) {
        // The recorder calls used here take rectangles, so a region is recorded piece by piece: an
        // L shape made of two rectangles gives two records.
        for (const QRect& part : area) {
            if (rop2 == R2_NOT)
                d->recorder->patBlt(part, DSTINVERT);
            else
                d->recorder->fillDeviceRect(part, brush);
        }
    }
    const QBrush qbrush = rop2 == R2_NOT ? QBrush(Qt::white) : d->deviceBrush(brush.get());
    if (qbrush.style() == Qt::NoBrush)
        return TRUE;
    d->paint(area.boundingRect(), rop2, [&](QPainter& p) {
        // The whole bounding box is filled once and the clip cuts it to the region's shape.
        // IntersectClip keeps any clip already set on the painter, which a replacing clip would
        // discard.
        p.setClipRegion(area, Qt::IntersectClip);
        p.fillRect(area.boundingRect(), qbrush);
    });
    return TRUE;
}

BOOL CDC::FillRgn(CRgn* region, CBrush* brush)
{
    return brush ? fillRegion(d.get(), region, brush->data(), R2_COPYPEN) : FALSE;
}

BOOL CDC::PaintRgn(CRgn* region)
{
    return fillRegion(d.get(), region, d->s.brushData, R2_COPYPEN);
}

BOOL CDC::InvertRgn(CRgn* region)
{
    // The brush is passed only to fill the parameter; with R2_NOT, fillRegion doesn't use it.
    return fillRegion(d.get(), region, d->s.brushData, R2_NOT);
}

BOOL CDC::PatBlt(int x, int y, int width, int height, DWORD rop)
{
    // Position and size become two corners before mapping. An empty result counts as success and
    // isn't recorded.
    const QRect r = d->toDeviceRect(x, y, addWrap(x, width), addWrap(y, height));
    if (r.isEmpty())
        return TRUE;
    if (d->recorder)
        d->recorder->patBlt(r, rop);
    const QBrush brush = d->deviceBrush(d->s.brushData.get());
    // Only PATCOPY and PATINVERT paint with the selected brush in these cases; the others use a
    // fixed colour or flip the destination. Any other code goes to rop3 with a null source.
    switch (rop) {
    case PATCOPY: d->paint(r, R2_COPYPEN, [&](QPainter& p) { p.fillRect(r, brush); }); return TRUE;
    case PATINVERT: d->paint(r, R2_XORPEN, [&](QPainter& p) { p.fillRect(r, brush); }); return TRUE;
    case DSTINVERT: d->paint(r, R2_NOT, [&](QPainter& p) { p.fillRect(r, Qt::white); }); return TRUE;
    case BLACKNESS: d->paint(r, R2_COPYPEN, [&](QPainter& p) { p.fillRect(r, Qt::black); }); return TRUE;
    case WHITENESS: d->paint(r, R2_COPYPEN, [&](QPainter& p) { p.fillRect(r, Qt::white); }); return TRUE;
    default: d->rop3(r, nullptr, rop); return TRUE;
    }
}
