// The drawing context: device pens and brushes, and painting through the
// binary and ternary raster operations.
#include "platform/gdi/CDC.h"

#include "platform/gdi/CBrush.h"
#include "platform/gdi/CDCInternal.h"
#include "platform/gdi/CPen.h"
#include "platform/gdi/GdiInternal.h"

#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace {

// x and y run from 0 to 7 in a tile that repeats, so a diagonal leaving at (7, 7) goes on at (0,
// 0) of the next tile.
bool hatchPixel(int hatch, int x, int y)
{
    switch (hatch) {
    case HS_HORIZONTAL: return y == 0;
    case HS_VERTICAL: return x == 0;
    case HS_FDIAGONAL: return x == y;
    case HS_BDIAGONAL: return x + y == 7;
    case HS_CROSS: return x == 0 || y == 0;
    case HS_DIAGCROSS: return x == y || x + y == 7;
    default: return false;
    }
}

} // namespace

// paint and rop3 reduce their result to black and white when this holds, and the direct paths
// decline to draw.
bool CDCPrivate::monochrome() const
{
    if (kind != SurfaceKind::Image)
        return false;
    const BitmapData* pixels = gdiCast<BitmapData>(bitmapData, GdiKind::Bitmap);
    return memoryDC && pixels && pixels->monochrome;
}

// A missing pen, or an object of another kind, counts as a null pen.
bool CDCPrivate::penIsNull() const
{
    const PenData* pen = gdiCast<PenData>(s.penData, GdiKind::Pen);
    return !pen || pen->style == PS_NULL;
}

int CDCPrivate::penDeviceWidth() const
{
    const PenData* pen = gdiCast<PenData>(s.penData, GdiKind::Pen);
    if (!pen || pen->style == PS_NULL)
        return 0;
    // A plain pen of width 0 or 1 stays one pixel wide at whatever scale.
    if (!pen->geometric && pen->width <= 1)
        return 1;
    // Only the horizontal scale counts, and the lower limit keeps a shrunken pen visible: width 3
    // at scale 0.1 still gives 1 pixel.
    return std::clamp(roundToInt(pen->width * std::fabs(xScale())), 1, 1 << 20);
}

QPen CDCPrivate::devicePen() const
{
    const PenData* pen = gdiCast<PenData>(s.penData, GdiKind::Pen);
    if (!pen || pen->style == PS_NULL)
        return QPen(Qt::NoPen);
    const QColor color = toQColor(pen->color);
    const bool wide = pen->geometric || pen->width > 1;
    // Width 0 is Qt's cosmetic pen, one pixel wide under every transform.
    QPen result(color, wide ? penDeviceWidth() : 0);
    const bool dashed = pen->style >= PS_DASH && pen->style <= PS_DASHDOTDOT;
    if (!wide) {
        // Both end pixels are drawn; lines then leave out their end point
        // explicitly (see paint), whatever direction they run.
        result.setCapStyle(Qt::SquareCap);
        result.setJoinStyle(Qt::MiterJoin);
        switch (pen->style) {
        // Qt measures dashes in pen widths, which are pixels for this thin pen: 18 drawn, 6 left
        // out.
        case PS_DASH: result.setDashPattern({18, 6}); break;
        case PS_DOT: result.setDashPattern({3, 3}); break;
        case PS_DASHDOT: result.setDashPattern({9, 6, 3, 6}); break;
        case PS_DASHDOTDOT: result.setDashPattern({9, 3, 3, 3, 3, 3}); break;
        default: break;
        }
        return result;
    }
    switch (pen->endCap) {
    case PS_ENDCAP_SQUARE: result.setCapStyle(Qt::SquareCap); break;
    case PS_ENDCAP_FLAT: result.setCapStyle(Qt::FlatCap); break;
    // Round caps would lengthen each dash by half a pen width at both ends and close the gaps of
    // one width, so dashed pens default to flat ones.
    default: result.setCapStyle(dashed ? Qt::FlatCap : Qt::RoundCap); break;
    }
    switch (pen->join) {
    case PS_JOIN_BEVEL: result.setJoinStyle(Qt::BevelJoin); break;
    case PS_JOIN_MITER: result.setJoinStyle(Qt::MiterJoin); break;
    default: result.setJoinStyle(Qt::RoundJoin); break;
    }
    switch (pen->style) {
    // These lengths grow with the pen: at width 4 a dash covers 12 pixels and its gap 4.
    case PS_DASH: result.setDashPattern({3, 1}); break;
    case PS_DOT: result.setDashPattern({1, 1}); break;
    case PS_DASHDOT: result.setDashPattern({3, 1, 1, 1}); break;
    case PS_DASHDOTDOT: result.setDashPattern({3, 1, 1, 1, 1, 1}); break;
    default: break;
    }
    return result;
}

bool CDCPrivate::brushIsNull(const GdiData* data) const
{
    const auto* brush = data && data->kind == GdiKind::Brush ? static_cast<const BrushData*>(data) : nullptr;
    return !brush || brush->style == BS_NULL;
}

// The brush is rebuilt from the current colours, background mode and brush origin at each call, so
// a change to them shows in the next fill without selecting the brush again.
QBrush CDCPrivate::deviceBrush(const GdiData* data) const
{
    const auto* brush = data && data->kind == GdiKind::Brush ? static_cast<const BrushData*>(data) : nullptr;
    if (!brush || brush->style == BS_NULL)
        return QBrush(Qt::NoBrush);
    if (brush->style == BS_SOLID)
        return QBrush(toQColor(brush->color));
    QImage tile(8, 8, QImage::Format_ARGB32_Premultiplied);
    if (brush->style == BS_HATCHED) {
        // In transparent mode the gaps have alpha 0 and leave the target as it is.
        tile.fill(s.bkMode == OPAQUE ? toQRgb(s.bkColor) : 0u);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                if (hatchPixel(brush->hatch, x, y))
                    tile.setPixel(x, y, toQRgb(brush->color));
    } else if (brush->monoPattern) {
        // Set pixels take the background colour and black ones the text colour, read from the
        // pattern's top left 8 x 8 pixels.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                tile.setPixel(x, y, (brush->pattern.pixel(x, y) & 0xFFFFFF) ? toQRgb(s.bkColor)
                                                                            : toQRgb(s.textColor));
    } else {
        tile = brush->pattern.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    QBrush result(tile);
    // The tile starts at the brush origin (device pixels): painters here draw
    // in device coordinates.
    if (!s.brushOrg.isNull())
        result.setTransform(QTransform::fromTranslate(s.brushOrg.x(), s.brushOrg.y()));
    return result;
}

CPoint CDC::SetBrushOrg(int x, int y)
{
    const CPoint previous = GetBrushOrg();
    d->s.brushOrg = QPoint(x, y);
    return previous;
}

CPoint CDC::GetBrushOrg() const { return CPoint(d->s.brushOrg.x(), d->s.brushOrg.y()); }

// Collects the changed area as one bounding rectangle, while the listener is told only of the
// newest part. Call it after the pixels are final.
void CDCPrivate::touch(const QRect& deviceRect)
{
    if (deviceRect.isEmpty())
        return;
    changed = changed.isEmpty() ? deviceRect : changed.united(deviceRect);
    if (changeListener)
        changeListener(fromQRect(deviceRect));
}

// Turns each pixel of the area fully black or white by its grey value: 127 becomes black, 128
// white. The lines are read as 32-bit pixels.
void CDCPrivate::normaliseMono(const QRect& area)
{
    if (!image)
        return;
    QRect r = area & image->rect();
    for (int y = r.top(); y <= r.bottom(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image->scanLine(y));
        for (int x = r.left(); x <= r.right(); ++x)
            line[x] = qGray(line[x]) >= 128 ? 0xFFFFFFFFu : 0xFF000000u;
    }
}

// Tests the width only, so a thin PS_NULL pen also passes; penIsNull tells them apart.
bool CDCPrivate::cosmeticPen() const
{
    const PenData* pen = gdiCast<PenData>(s.penData, GdiKind::Pen);
    return pen && !pen->geometric && pen->width <= 1;
}

// Runs draw, which paints in device coordinates, within the visible part of bounds. A negative
// rop2 means the current mode. The pixel at excluded, if given, keeps its value on an image
// surface, which is how a line leaves out its end point. Returns false when nothing was to be
// drawn.
bool CDCPrivate::paint(const QRect& bounds, int rop2, const std::function<void(QPainter&)>& draw,
                       const QPoint* excluded)
{
    const int mode = rop2 < 0 ? s.rop2 : rop2;
    if (kind == SurfaceKind::None || kind == SurfaceKind::Metafile || bounds.isEmpty())
        return false;
    const QRegion visible = visibleRegion();
    const QRect area = visible.boundingRect() & bounds;
    if (area.isEmpty())
        return false;
    if (kind == SurfaceKind::Painter) {
        // Pixels of a foreign painter are not read back, so modes other than R2_NOP draw plainly
        // here and excluded has no effect.
        if (!painter || mode == R2_NOP)
            return false;
        painter->save();
        painter->setClipRegion(visible);
        painter->setRenderHint(QPainter::Antialiasing, false);
        draw(*painter);
        painter->restore();
        return true;
    }
    if (!image || image->isNull() || mode == R2_NOP)
        return false;
    if (mode == R2_COPYPEN) {
        // The pixel is saved now and put back after drawing; the bounds test keeps the read and
        // the write inside the image. The inner block ends the painter before the image is written
        // directly.
        const bool keep = excluded && image->rect().contains(*excluded);
        const QRgb kept = keep ? image->pixel(*excluded) : 0;
        {
            QPainter p(image);
            if (visible.rectCount() == 1)
                p.setClipRect(area);
            else
                p.setClipRegion(visible & area);
            draw(p);
        }
        if (keep)
            image->setPixel(*excluded, kept);
    } else {
        // Other raster modes: draw the figure into a layer, then combine each
        // covered pixel with the target once.
        QImage layer(area.size(), QImage::Format_ARGB32_Premultiplied);
        // Alpha 0 marks pixels the figure does not cover.
        layer.fill(0u);
        {
            QPainter p(&layer);
            // Moves device coordinates onto the layer, whose (0, 0) is the area's top left. The
            // clip set next goes through the same shift, so it too is given in device coordinates.
            p.translate(-area.topLeft());
            p.setClipRegion(visible & area);
            draw(p);
        }
        // Clearing the pixel makes the loop below skip it, so the target keeps its value.
        if (excluded && area.contains(*excluded))
            layer.setPixel(*excluded - area.topLeft(), 0u);
        for (int y = 0; y < area.height(); ++y) {
            const auto* source = reinterpret_cast<const QRgb*>(layer.constScanLine(y));
            auto* target = reinterpret_cast<QRgb*>(image->scanLine(area.top() + y)) + area.left();
            for (int x = 0; x < area.width(); ++x) {
                // Half covered or more counts as covered. Working from the finished layer matters
                // in a mode such as R2_XORPEN, where a figure crossing itself would otherwise
                // cancel its own pixels.
                if (qAlpha(source[x]) < 128)
                    continue;
                target[x] = applyRop2(mode, qUnpremultiply(source[x]), target[x]);
            }
        }
    }
    // Comes before touch, so the listener finds the final black and white pixels.
    if (monochrome())
        normaliseMono(area);
    touch(area);
    return true;
}

// Combines brush, source and target by a ternary raster operation. The source's top left pixel
// belongs at dest's top left, and its lines are read as 32-bit pixels, so it must cover the
// visible part of dest.
bool CDCPrivate::rop3(const QRect& dest, const QImage* source, DWORD rop)
{
    const unsigned code = (rop >> 16) & 0xFF;
    // The code is a truth table whose high half applies where the pattern bit is 1 and the low
    // half where it is 0. Equal halves mean the pattern does not matter: SRCCOPY has 0xCC and
    // needs no brush, PATCOPY has 0xF0 and does.
    const bool usesPattern = ((code >> 4) & 0xF) != (code & 0xF);
    if (kind == SurfaceKind::Painter) {
        if (!painter)
            return false;
        painter->save();
        painter->setClipRegion(visibleRegion());
        if (source)
            painter->drawImage(dest.topLeft(), *source);
        else if (usesPattern)
            painter->fillRect(dest, deviceBrush(s.brushData.get()));
        painter->restore();
        return true;
    }
    if (kind != SurfaceKind::Image || !image)
        return false;
    const QRegion visible = visibleRegion() & dest;
    const QRect area = visible.boundingRect();
    if (area.isEmpty())
        return false;
    QImage pattern;
    if (usesPattern) {
        // The pattern covers just the area to be painted. It starts in the background colour,
        // which shows where the brush leaves gaps, and the shift keeps the brush aligned to device
        // pixels.
        pattern = QImage(area.size(), QImage::Format_RGB32);
        pattern.fill(toQRgb(s.bkColor));
        QPainter p(&pattern);
        p.translate(-area.topLeft());
        p.fillRect(area, deviceBrush(s.brushData.get()));
    }
    for (const QRect& part : visible) {
        for (int y = part.top(); y <= part.bottom(); ++y) {
            auto* target = reinterpret_cast<QRgb*>(image->scanLine(y));
            const QRgb* sourceLine =
                source ? reinterpret_cast<const QRgb*>(source->constScanLine(y - dest.top())) : nullptr;
            const QRgb* patternLine =
                usesPattern ? reinterpret_cast<const QRgb*>(pattern.constScanLine(y - area.top())) : nullptr;
            for (int x = part.left(); x <= part.right(); ++x) {
                unsigned p = patternLine ? patternLine[x - area.left()] : 0;
                unsigned sv = sourceLine ? sourceLine[x - dest.left()] : 0;
                // The operation also works on the alpha bits, so the pixel is made opaque again.
                target[x] = 0xFF000000u | applyRop3(code, p, sv, target[x]);
            }
        }
    }
    if (monochrome())
        normaliseMono(area);
    touch(area);
    return true;
}

// ---------------------------------------------------------------------------
// Cosmetic solid lines written straight into an image

namespace {

// round(n / d) for d > 0, halves rounded up.
std::int64_t roundDiv(std::int64_t n, std::int64_t d)
{
    // Computes floor((2n + d) / 2d). Integer division cuts towards zero, so negative values need
    // their own branch: 3/2 gives 8 / 4 = 2, and -3/2 gives -(7 / 4) = -1.
    const std::int64_t twice = 2 * n + d, den = 2 * d;
    return twice >= 0 ? twice / den : -((-twice + den - 1) / den);
}

// Writes one colour into raw 32-bit pixels. The area must lie inside the image, because clipping
// to it is the only bounds check before memory is written.
struct LineWriter
{
    uchar* bits;
    // Counted in bytes, hence the arithmetic on uchar pointers.
    qsizetype stride;
    QRect area; // pixels that may change
    QRgb color;

    QRgb* row(int y) const { return reinterpret_cast<QRgb*>(bits + qsizetype(y) * stride); }

    // Pixels (x, lo..hi).
    void column(int x, int lo, int hi) const
    {
        if (x < area.left() || x > area.right())
            return;
        // Both ends are inclusive and are clipped before the address is formed, so no pointer to a
        // line outside the area is used.
        lo = std::max(lo, area.top());
        hi = std::min(hi, area.bottom());
        if (lo > hi)
            return;
        uchar* p = bits + qsizetype(lo) * stride + qsizetype(x) * 4;
        for (int y = lo; y <= hi; ++y, p += stride)
            *reinterpret_cast<QRgb*>(p) = color;
    }

    // Pixels (lo..hi, y).
    void span(int y, int lo, int hi) const
    {
        if (y < area.top() || y > area.bottom())
            return;
        lo = std::max(lo, area.left());
        hi = std::min(hi, area.right());
        if (lo <= hi)
            std::fill(row(y) + lo, row(y) + hi + 1, color);
    }

    // The line a-b without its end point: one pixel per step along the major
    // axis, the minor coordinate rounded to the nearest pixel.
    void line(QPoint a, QPoint b) const
    {
        // Differences are taken in 64 bits, as two int coordinates can lie further apart than an
        // int holds.
        const std::int64_t dx = std::int64_t(b.x()) - a.x(), dy = std::int64_t(b.y()) - a.y();
        const std::int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
        if (dy == 0) {
            // The start is drawn and the end is not, in either direction: 2 to 5 covers 2, 3, 4,
            // and 5 to 2 covers 3, 4, 5.
            if (dx > 0)
                span(a.y(), a.x(), b.x() - 1);
            else if (dx < 0)
                span(a.y(), b.x() + 1, a.x());
            return;
        }
        if (dx == 0) {
            if (dy > 0)
                column(a.x(), a.y(), b.y() - 1);
            else
                column(a.x(), b.y() + 1, a.y());
            return;
        }
        const bool xMajor = adx >= ady;
        const std::int64_t steps = xMajor ? adx : ady;
        const int major0 = xMajor ? a.x() : a.y();
        const int dir = (xMajor ? dx : dy) > 0 ? 1 : -1;
        const std::int64_t minorDelta = xMajor ? dy : dx;
        const int minor0 = xMajor ? a.y() : a.x();
        // Steps whose major coordinate lies inside the area.
        const int lo = xMajor ? area.left() : area.top(), hi = xMajor ? area.right() : area.bottom();
        // Steps outside the area are skipped by calculation, so a long line costs only its part
        // within the area. Running right from x = -1000 into an area starting at 0, k begins at
        // 1000. The limit of steps - 1 leaves out the end point.
        std::int64_t k0 = dir > 0 ? std::int64_t(lo) - major0 : std::int64_t(major0) - hi;
        std::int64_t k1 = dir > 0 ? std::int64_t(hi) - major0 : std::int64_t(major0) - lo;
        k0 = std::max<std::int64_t>(k0, 0);
        k1 = std::min<std::int64_t>(k1, steps - 1);
        for (std::int64_t k = k0; k <= k1; ++k) {
            const int major = int(major0 + dir * k);
            // Computed afresh from k, not accumulated, so a line cut up by several clip rectangles
            // gets the same pixels in each. From (0, 0) to (4, 2) it gives (0, 0), (1, 1), (2, 1),
            // (3, 2).
            const int minor = int(minor0 + roundDiv(k * minorDelta, steps));
            const int x = xMajor ? major : minor, y = xMajor ? minor : major;
            // The range of k bounds only the major axis, so the minor coordinate still needs this
            // test.
            if (area.contains(x, y))
                row(y)[x] = color;
        }
    }
};

// Strokes the polyline into the writer's area.
void strokeInto(const LineWriter& out, const QPoint* points, int count)
{
    // Consecutive vertical segments on one column join end to start, so what
    // they cover together is one span: from the lowest to the highest pixel
    // any of them covers.
    bool inColumn = false;
    // Meaningful only while inColumn is set; both ends are inclusive.
    int columnX = 0, columnLo = 0, columnHi = 0;
    auto flushColumn = [&] {
        if (inColumn)
            out.column(columnX, columnLo, columnHi);
        inColumn = false;
    };
    for (int i = 0; i + 1 < count; ++i) {
        const QPoint a = points[i], b = points[i + 1];
        // An empty segment draws nothing and does not interrupt a column being collected.
        if (a == b)
            continue;
        if (a.x() == b.x()) {
            // The pixels without the end point: down from 2 to 6 gives 2..5, then up from 6 to 4
            // gives 5..6, and together they are written once as 2..6.
            const int lo = b.y() > a.y() ? a.y() : b.y() + 1, hi = b.y() > a.y() ? b.y() - 1 : a.y();
            if (inColumn && columnX == a.x()) {
                columnLo = std::min(columnLo, lo);
                columnHi = std::max(columnHi, hi);
            } else {
                flushColumn();
                inColumn = true;
                columnX = a.x();
                columnLo = lo;
                columnHi = hi;
            }
            continue;
        }
        flushColumn();
        out.line(a, b);
    }
    // A polyline that ends in a vertical run still has its last column waiting.
    flushColumn();
}

} // namespace

namespace {

// An image whose pixels the direct paths may write: 32 bits, not monochrome.
bool directImage(const CDCPrivate* d)
{
    // Monochrome images are refused because the direct paths do not reduce their result to black
    // and white.
    if (d->kind != SurfaceKind::Image || !d->image || d->image->isNull() || d->monochrome())
        return false;
    const QImage::Format format = d->image->format();
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
           format == QImage::Format_ARGB32_Premultiplied;
}

} // namespace

bool wavemill::detail::drawsDirect(const CDCPrivate* d, int rop2)
{
    return (rop2 < 0 ? d->s.rop2 : rop2) == R2_COPYPEN && directImage(d);
}

bool wavemill::detail::fillSolid(CDCPrivate* d, const QRect& r, std::uint32_t colorRef, int rop2)
{
    if (!drawsDirect(d, rop2))
        return false;
    const QRegion visible = d->visibleRegion();
    // Bounding by the image as well keeps the raw writes below inside its memory.
    const QRect area = visible.boundingRect() & r & d->image->rect();
    // Nothing is visible, so the work counts as done and the caller need not try the general path.
    if (area.isEmpty())
        return true;
    const QRgb color = toQRgb(colorRef);
    // bits() makes the image's data unshared, so it is called once, before the row addresses are
    // formed.
    uchar* bits = d->image->bits();
    const qsizetype stride = d->image->bytesPerLine();
    for (const QRect& part : visible) {
        // May be empty where this part misses the rectangle; the loop then does not run.
        const QRect piece = part & area;
        for (int y = piece.top(); y <= piece.bottom(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(bits + qsizetype(y) * stride);
            std::fill(row + piece.left(), row + piece.right() + 1, color);
        }
    }
    d->touch(area);
    return true;
}

bool wavemill::detail::strokeCosmeticSolid(CDCPrivate* d, const QPoint* points, int count, const QRect& bounds)
{
    if (!drawsDirect(d, -1) || count < 2)
        return false;
    const PenData* pen = gdiCast<PenData>(d->s.penData, GdiKind::Pen);
    // At this width PS_INSIDEFRAME draws the same line as PS_SOLID; other styles need the general
    // path.
    if (!pen || pen->geometric || pen->width > 1 || (pen->style != PS_SOLID && pen->style != PS_INSIDEFRAME))
        return false;
    const QRegion visible = d->visibleRegion();
    const QRect area = visible.boundingRect() & bounds & d->image->rect();
    if (area.isEmpty())
        return true;
    // The whole polyline is stroked once for each visible rectangle, with the writer confined to
    // that piece. The rectangles do not overlap, and the pixels chosen do not depend on the piece,
    // so the parts meet without seams.
    for (const QRect& part : visible) {
        const QRect piece = part & area;
        if (!piece.isEmpty())
            strokeInto(LineWriter{d->image->bits(), d->image->bytesPerLine(), piece, toQRgb(pen->color)}, points,
                       count);
    }
    d->touch(area);
    return true;
}
