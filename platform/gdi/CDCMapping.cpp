// The drawing context: mapping modes, origins and extents, and the conversion
// between logical and device units.
#include "platform/gdi/CDC.h"

#include "platform/gdi/CDCInternal.h"
#include "platform/gdi/GdiInternal.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

// (a * b) / c rounded half away from zero, without overflow for 32-bit inputs.
int mulDivRound(std::int64_t a, std::int64_t b, std::int64_t c)
{
    // A viewport extent can reach zero when applyIsotropic rounds it down, and DPtoLP then divides
    // by it.
    if (c == 0)
        return 0;
    std::int64_t n = a * b;
    bool negative = (n < 0) != (c < 0);
    std::int64_t an = n < 0 ? -n : n, ac = c < 0 ? -c : c;
    // Adding half the divisor to the magnitudes and restoring the sign afterwards rounds both
    // directions alike: 5/2 gives (5 + 1) / 2 = 3, and -5/2 gives -3.
    std::int64_t q = (an + ac / 2) / ac;
    q = negative ? -q : q;
    return int(std::clamp<std::int64_t>(q, INT32_MIN, INT32_MAX));
}

} // namespace

using wavemill::detail::clampDevice;
using wavemill::detail::normalisedRect;

// Takes off the window origin, scales by viewport over window extent, then adds the viewport
// origin. With 100 units to 96 pixels and zero origins, x = 50 gives 48. Scaling is rounded before
// the viewport origin is added, so moving that origin shifts every unclamped point by the same
// whole number of pixels.
QPoint CDCPrivate::toDevice(int x, int y) const
{
    if (s.mapMode == MM_TEXT)
        return QPoint(clampDevice(std::int64_t(x) - s.windowOrg.x() + s.viewportOrg.x()),
                      clampDevice(std::int64_t(y) - s.windowOrg.y() + s.viewportOrg.y()));
    return QPoint(clampDevice(std::int64_t(mulDivRound(std::int64_t(x) - s.windowOrg.x(), s.viewportExt.width(),
                                                       s.windowExt.width())) + s.viewportOrg.x()),
                  clampDevice(std::int64_t(mulDivRound(std::int64_t(y) - s.windowOrg.y(), s.viewportExt.height(),
                                                       s.windowExt.height())) + s.viewportOrg.y()));
}

// The unrounded counterpart of toDevice, which also does not clamp to the device limit.
QPointF CDCPrivate::toDeviceF(double x, double y) const
{
    return QPointF((x - s.windowOrg.x()) * xScale() + s.viewportOrg.x(),
                   (y - s.windowOrg.y()) * yScale() + s.viewportOrg.y());
}

// Converts the corners separately and sorts them, so the result has no negative size even if an
// axis is flipped. Right and bottom stay exclusive: corners 2 and 5 give a width of 3.
QRect CDCPrivate::toDeviceRect(int l, int t, int r, int b) const
{
    return normalisedRect(toDevice(l, t), toDevice(r, b));
}

// Signed: negative when the axis is flipped, so callers wanting a length take the absolute value.
double CDCPrivate::xScale() const
{
    if (s.mapMode == MM_TEXT || s.windowExt.width() == 0)
        return 1.0;
    return double(s.viewportExt.width()) / double(s.windowExt.width());
}

double CDCPrivate::yScale() const
{
    if (s.mapMode == MM_TEXT || s.windowExt.height() == 0)
        return 1.0;
    return double(s.viewportExt.height()) / double(s.windowExt.height());
}

// Makes both scales equal by shrinking the viewport extent of the axis with the larger one,
// keeping its sign. Window 100 x 100 with viewport 200 x 100 has scales 2 and 1, so the viewport
// becomes 100 x 100. The reduced extent replaces the requested one, and later calls start from it.
void CDCPrivate::applyIsotropic()
{
    if (s.mapMode != MM_ISOTROPIC || s.windowExt.width() == 0 || s.windowExt.height() == 0)
        return;
    double sx = std::fabs(double(s.viewportExt.width()) / s.windowExt.width());
    double sy = std::fabs(double(s.viewportExt.height()) / s.windowExt.height());
    if (sx > sy) {
        int w = int(std::lround(sy * std::abs(s.windowExt.width())));
        s.viewportExt.setWidth(s.viewportExt.width() < 0 ? -w : w);
    } else if (sy > sx) {
        int h = int(std::lround(sx * std::abs(s.windowExt.height())));
        s.viewportExt.setHeight(s.viewportExt.height() < 0 ? -h : h);
    }
}

// ---------------------------------------------------------------------------
// Mapping

int CDC::SetMapMode(int mode)
{
    int previous = d->s.mapMode;
    // An unknown mode changes nothing; the caller just gets the current mode back.
    if (mode < MM_TEXT || mode > MM_ANISOTROPIC)
        return previous;
    d->s.mapMode = mode;
    const int dpiX = d->caps.logPixelsX, dpiY = d->caps.logPixelsY;
    // One inch of logical units spans one inch of device pixels. The negative height makes logical
    // y grow upwards.
    auto fixed = [this, dpiX, dpiY](int unitsPerInch) {
        d->s.windowExt = QSize(unitsPerInch, unitsPerInch);
        d->s.viewportExt = QSize(dpiX, -dpiY);
    };
    switch (mode) {
    case MM_TEXT:
        d->s.windowExt = QSize(1, 1);
        d->s.viewportExt = QSize(1, 1);
        break;
    case MM_LOMETRIC: fixed(254); break;
    case MM_HIMETRIC: fixed(2540); break;
    case MM_LOENGLISH: fixed(100); break;
    case MM_HIENGLISH: fixed(1000); break;
    case MM_TWIPS: fixed(1440); break;
    case MM_ISOTROPIC:
        // Switching between the two scalable modes keeps the extents; coming from another mode
        // starts at one unit per pixel.
        if (previous != MM_ISOTROPIC && previous != MM_ANISOTROPIC)
            d->s.windowExt = QSize(1, 1), d->s.viewportExt = QSize(1, 1);
        // Extents taken over from MM_ANISOTROPIC may have unequal scales.
        d->applyIsotropic();
        break;
    // Only MM_ANISOTROPIC gets here, as the range check has rejected everything else.
    default:
        if (previous != MM_ISOTROPIC && previous != MM_ANISOTROPIC)
            d->s.windowExt = QSize(1, 1), d->s.viewportExt = QSize(1, 1);
        break;
    }
    return previous;
}
int CDC::GetMapMode() const { return d->s.mapMode; }

CPoint CDC::SetWindowOrg(int x, int y)
{
    CPoint previous(d->s.windowOrg.x(), d->s.windowOrg.y());
    d->s.windowOrg = QPoint(x, y);
    return previous;
}
CPoint CDC::GetWindowOrg() const { return CPoint(d->s.windowOrg.x(), d->s.windowOrg.y()); }
CPoint CDC::OffsetWindowOrg(int dx, int dy)
{
    CPoint previous = GetWindowOrg();
    // Adding as unsigned makes an overflowing origin wrap instead of being undefined behaviour.
    d->s.windowOrg = QPoint(int(std::uint32_t(d->s.windowOrg.x()) + std::uint32_t(dx)),
                            int(std::uint32_t(d->s.windowOrg.y()) + std::uint32_t(dy)));
    return previous;
}

CPoint CDC::SetViewportOrg(int x, int y)
{
    CPoint previous(d->s.viewportOrg.x(), d->s.viewportOrg.y());
    d->s.viewportOrg = QPoint(x, y);
    return previous;
}
CPoint CDC::GetViewportOrg() const { return CPoint(d->s.viewportOrg.x(), d->s.viewportOrg.y()); }
CPoint CDC::OffsetViewportOrg(int dx, int dy)
{
    CPoint previous = GetViewportOrg();
    d->s.viewportOrg = QPoint(int(std::uint32_t(d->s.viewportOrg.x()) + std::uint32_t(dx)),
                              int(std::uint32_t(d->s.viewportOrg.y()) + std::uint32_t(dy)));
    return previous;
}

CSize CDC::SetWindowExt(int cx, int cy)
{
    CSize previous(d->s.windowExt.width(), d->s.windowExt.height());
    // The fixed modes own their extents, and a zero would break the scale, so such calls are
    // ignored and still return the present extent.
    if ((d->s.mapMode == MM_ISOTROPIC || d->s.mapMode == MM_ANISOTROPIC) && cx != 0 && cy != 0) {
        d->s.windowExt = QSize(cx, cy);
        d->applyIsotropic();
    }
    return previous;
}
CSize CDC::GetWindowExt() const { return CSize(d->s.windowExt.width(), d->s.windowExt.height()); }

CSize CDC::SetViewportExt(int cx, int cy)
{
    CSize previous(d->s.viewportExt.width(), d->s.viewportExt.height());
    // In MM_ISOTROPIC set the window extent first. From 1 x 1, viewport 200 x 100 is cut to 100 x
    // 100 at once, and a later window of 200 x 100 leaves 100 x 50. In the other order the
    // viewport stays 200 x 100.
    if ((d->s.mapMode == MM_ISOTROPIC || d->s.mapMode == MM_ANISOTROPIC) && cx != 0 && cy != 0) {
        d->s.viewportExt = QSize(cx, cy);
        d->applyIsotropic();
    }
    return previous;
}
CSize CDC::GetViewportExt() const { return CSize(d->s.viewportExt.width(), d->s.viewportExt.height()); }

void CDC::LPtoDP(LPPOINT points, int count) const
{
    for (int i = 0; points && i < count; ++i) {
        QPoint p = d->toDevice(points[i].x, points[i].y);
        points[i].x = p.x();
        points[i].y = p.y();
    }
}

void CDC::LPtoDP(LPRECT rect) const
{
    if (!rect)
        return;
    // Treats the rectangle as its two corner points. They are not sorted afterwards, so top may
    // exceed bottom when y is flipped.
    LPtoDP(reinterpret_cast<LPPOINT>(rect), 2);
}

void CDC::LPtoDP(LPSIZE size) const
{
    if (!size)
        return;
    // Origins play no part in a size, and MM_TEXT needs no scaling. The sign of the scale is kept,
    // so a height turns negative when y is flipped; OffsetClipRgn relies on this for its
    // direction.
    if (d->s.mapMode != MM_TEXT) {
        size->cx = mulDivRound(size->cx, d->s.viewportExt.width(), d->s.windowExt.width());
        size->cy = mulDivRound(size->cy, d->s.viewportExt.height(), d->s.windowExt.height());
    }
}

// Inverts toDevice, but only up to rounding: at 100 units to 96 pixels logical 13 becomes pixel 12
// and returns as 13, while at 2540 to 96 logical 10 becomes pixel 0 and returns as 0.
void CDC::DPtoLP(LPPOINT points, int count) const
{
    for (int i = 0; points && i < count; ++i) {
        const DCState& s = d->s;
        if (s.mapMode == MM_TEXT) {
            // The sum is formed in 64 bits and limited to the range of LONG, not to the narrower
            // device limit.
            points[i].x = LONG(std::clamp<std::int64_t>(std::int64_t(points[i].x) - s.viewportOrg.x() + s.windowOrg.x(),
                                                        INT32_MIN, INT32_MAX));
            points[i].y = LONG(std::clamp<std::int64_t>(std::int64_t(points[i].y) - s.viewportOrg.y() + s.windowOrg.y(),
                                                        INT32_MIN, INT32_MAX));
        } else {
            points[i].x = LONG(std::clamp<std::int64_t>(
                std::int64_t(mulDivRound(std::int64_t(points[i].x) - s.viewportOrg.x(), s.windowExt.width(),
                                         s.viewportExt.width())) + s.windowOrg.x(), INT32_MIN, INT32_MAX));
            points[i].y = LONG(std::clamp<std::int64_t>(
                std::int64_t(mulDivRound(std::int64_t(points[i].y) - s.viewportOrg.y(), s.windowExt.height(),
                                         s.viewportExt.height())) + s.windowOrg.y(), INT32_MIN, INT32_MAX));
        }
    }
}

void CDC::DPtoLP(LPRECT rect) const
{
    if (!rect)
        return;
    DPtoLP(reinterpret_cast<LPPOINT>(rect), 2);
}

void CDC::DPtoLP(LPSIZE size) const
{
    if (!size)
        return;
    if (d->s.mapMode != MM_TEXT) {
        size->cx = mulDivRound(size->cx, d->s.windowExt.width(), d->s.viewportExt.width());
        size->cy = mulDivRound(size->cy, d->s.windowExt.height(), d->s.viewportExt.height());
    }
}
