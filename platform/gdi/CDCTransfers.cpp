// The drawing context: bit-block transfers between devices and from bitmaps.
#include "platform/gdi/CDC.h"

#include "platform/gdi/CBitmap.h"
#include "platform/gdi/CDCInternal.h"
#include "platform/gdi/EmfRecorder.h"
#include "platform/gdi/GdiInternal.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

using wavemill::detail::addWrap;
using wavemill::detail::normalisedRect;

// ---------------------------------------------------------------------------
// Transfers

namespace {

// Tells whether a raster operation depends on the source. Bits 16 to 23 of the code are a truth
// table indexed by pattern (4), source (2) and destination (1). The source matters when some pair
// of entries that differ only in the source bit have different results.
bool usesSource(DWORD rop)
{
    // Shifting by 2 lines up the entries with source 1 against those with source 0. SRCCOPY has
    // 0xCC, giving 0x33 against 0, so it needs the source; PATCOPY has 0xF0, giving 0x30 on both
    // sides, so it does not.
    const unsigned code = (rop >> 16) & 0xFF;
    return ((code >> 2) & 0x33) != (code & 0x33);
}

// Converts pixels between monochrome and colour following the device rules.
void convertColours(QImage& part, bool sourceMono, COLORREF sourceBk, const CDCPrivate& dest)
{
    // When both sides are monochrome, or both colour, the pixels stay as they are. The scan lines
    // are read as QRgb, so part must have 32 bits per pixel.
    const bool destMono = dest.monochrome();
    // Black source pixels take the destination's text colour, and pixels of other values its
    // background colour.
    if (sourceMono && !destMono) {
        const QRgb zero = toQRgb(dest.s.textColor), one = toQRgb(dest.s.bkColor);
        for (int y = 0; y < part.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(part.scanLine(y));
            for (int x = 0; x < part.width(); ++x)
                line[x] = (line[x] & 0xFFFFFF) ? one : zero;
        }
    } else if (!sourceMono && destMono) {
        // Alpha is masked off on both sides, so only an exact match with the source's background
        // colour turns white; the rest turns black.
        const QRgb bk = toQRgb(sourceBk) & 0xFFFFFF;
        for (int y = 0; y < part.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(part.scanLine(y));
            for (int x = 0; x < part.width(); ++x)
                line[x] = (line[x] & 0xFFFFFF) == bk ? 0xFFFFFFFFu : 0xFF000000u;
        }
    }
}

} // namespace

// Transfers srcRect of source (device units of the source; mirrored when the
// flags say so) to the logical destination rectangle. Only the visible part
// of the destination is sampled, so huge destinations cost nothing extra.
static BOOL transfer(CDCPrivate* d, int x, int y, int width, int height, const QImage* source,
                     bool sourceMono, COLORREF sourceBk, QRect srcRect, bool srcMirrorX,
                     bool srcMirrorY, DWORD rop)
{
    // Both corners are converted rather than a size, so a negative extent or a reversed axis shows
    // up as b lying left of or above a.
    const QPoint a = d->toDevice(x, y), b = d->toDevice(addWrap(x, width), addWrap(y, height));
    const QRect dest = normalisedRect(a, b);
    // An empty rectangle counts as success because there is nothing to draw.
    if (dest.isEmpty() || !source || srcRect.isEmpty())
        return TRUE;
    // A flip on both sides cancels out, hence the comparison of the two flags instead of an "or".
    const bool mirrorX = (b.x() < a.x()) != srcMirrorX;
    const bool mirrorY = (b.y() < a.y()) != srcMirrorY;
    // Recording does not end the call; the visible part is still sampled and drawn below.
    if (d->recorder) {
        // Only pixels the source has are recorded.
        const QRect recorded = srcRect & source->rect();
        if (recorded.isEmpty())
            return TRUE;
        QImage part = source->copy(recorded).convertToFormat(QImage::Format_RGB32);
        if (srcMirrorX || srcMirrorY)
            part = part.mirrored(srcMirrorX, srcMirrorY);
        convertColours(part, sourceMono, sourceBk, *d);
        d->recorder->stretchImage(RECT{x, y, addWrap(x, width), addWrap(y, height)}, part, rop, dest);
    }
    const QRect visible = d->visibleRegion().boundingRect() & dest;
    if (visible.isEmpty())
        return TRUE;
    // Nearest-neighbour sampling of the visible part.
    QImage prepared(visible.size(), QImage::Format_RGB32);
    // 64-bit values keep the products below from overflowing when a large source meets a large
    // destination.
    const std::int64_t sw = srcRect.width(), sh = srcRect.height(), dw = dest.width(), dh = dest.height();
    std::vector<int> columns(std::size_t(visible.width()));
    for (int i = 0; i < visible.width(); ++i) {
        std::int64_t dxp = visible.left() + i - dest.left();
        if (mirrorX)
            dxp = dw - 1 - dxp;
        // Maps the centre of a destination pixel to a source column. With 2 source and 4
        // destination columns, offsets 0 to 3 give 2/8, 6/8, 10/8 and 14/8, so columns 0, 0, 1, 1;
        // mirrored, they give 1, 1, 0, 0.
        columns[std::size_t(i)] = srcRect.left() + int((2 * dxp + 1) * sw / (2 * dw));
    }
    const QRect sourceBounds = source->rect();
    for (int j = 0; j < visible.height(); ++j) {
        std::int64_t dyp = visible.top() + j - dest.top();
        if (mirrorY)
            dyp = dh - 1 - dyp;
        const int sy = srcRect.top() + int((2 * dyp + 1) * sh / (2 * dh));
        auto* out = reinterpret_cast<QRgb*>(prepared.scanLine(j));
        // srcRect may reach beyond the image. Such pixels become opaque black and then go through
        // the colour conversion like real ones.
        const bool rowInside = sy >= 0 && sy < sourceBounds.height();
        const auto* in = rowInside ? reinterpret_cast<const QRgb*>(source->constScanLine(sy)) : nullptr;
        for (int i = 0; i < visible.width(); ++i) {
            const int sx = columns[std::size_t(i)];
            out[i] = (in && sx >= 0 && sx < sourceBounds.width()) ? (in[sx] | 0xFF000000u) : 0xFF000000u;
        }
    }
    // The samples now sit in their own image, so drawing can overwrite the source surface without
    // disturbing them.
    convertColours(prepared, sourceMono, sourceBk, *d);
    // A plain copy needs neither the old destination pixels nor the brush, so it is painted
    // directly. Other codes and other surface kinds go through rop3.
    if (rop == SRCCOPY && d->kind == SurfaceKind::Image) {
        d->paint(visible, R2_COPYPEN, [&](QPainter& p) {
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.drawImage(visible.topLeft(), prepared);
        });
        return TRUE;
    }
    d->rop3(visible, &prepared, rop);
    return TRUE;
}

// Passes the same logical size for both sides. The result can still be scaled, because each device
// converts that size with its own mapping.
BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* source, int xSrc, int ySrc, DWORD rop)
{
    if (!usesSource(rop))
        return PatBlt(x, y, width, height, rop);
    return StretchBlt(x, y, width, height, source, xSrc, ySrc, width, height, rop);
}

BOOL CDC::StretchBlt(int x, int y, int width, int height, CDC* source, int xSrc, int ySrc,
                     int srcWidth, int srcHeight, DWORD rop)
{
    // This test comes before the source check, so operations that ignore the source work with a
    // null source.
    if (!usesSource(rop))
        return PatBlt(x, y, width, height, rop);
    if (!source || source->d->kind != SurfaceKind::Image || !source->d->image)
        return FALSE;
    const CDCPrivate* s = source->d.get();
    const QPoint a = s->toDevice(xSrc, ySrc), b = s->toDevice(addWrap(xSrc, srcWidth), addWrap(ySrc, srcHeight));
    // Copy the source first: it may be this device's own surface.
    const QRect srcRect = normalisedRect(a, b);
    return transfer(d.get(), x, y, width, height, s->image, s->monochrome(), s->s.bkColor, srcRect,
                    b.x() < a.x(), b.y() < a.y(), rop);
}

// Source coordinates are bitmap pixels here, with no mapping applied, so only the sign of srcWidth
// and srcHeight decides the source mirroring.
BOOL CDC::StretchBitmap(int x, int y, int width, int height, const CBitmap* bitmap, int xSrc,
                        int ySrc, int srcWidth, int srcHeight, DWORD rop)
{
    const BitmapData* pixels = bitmap ? bitmap->pixels() : nullptr;
    if (!pixels)
        return usesSource(rop) ? FALSE : PatBlt(x, y, width, height, rop);
    const QRect srcRect = normalisedRect(QPoint(xSrc, ySrc), QPoint(addWrap(xSrc, srcWidth), addWrap(ySrc, srcHeight)));
    // A bitmap has no background colour of its own, so white is passed; on a monochrome
    // destination its white pixels become white and the others black.
    return transfer(d.get(), x, y, width, height, &pixels->image, pixels->monochrome, 0xFFFFFF, srcRect,
                    srcWidth < 0, srcHeight < 0, rop);
}
