#pragma once
// Helpers the drawing context's parts share (mapping, shapes, text, transfers).
#include "platform/core/CSize.h"

#include <QPoint>
#include <QRect>

#include <algorithm>
#include <cstdint>

struct CDCPrivate;

namespace wavemill::detail {

// Device coordinates are kept within this range, so that sizes and sums of
// coordinates never overflow whatever logical values come in.
inline constexpr std::int64_t kDeviceLimit = 1 << 27;

inline int clampDevice(std::int64_t v)
{
    return int(std::clamp<std::int64_t>(v, -kDeviceLimit, kDeviceLimit));
}

// Sums of caller coordinates wrap like 32-bit registers instead of overflowing.
inline int addWrap(int a, int b)
{
    return wavemill_detail::addWrap(a, b);
}

// The rectangle spanned by two corners, whatever their order.
inline QRect normalisedRect(QPoint a, QPoint b)
{
    int l = std::min(a.x(), b.x()), r = std::max(a.x(), b.x());
    int t = std::min(a.y(), b.y()), bo = std::max(a.y(), b.y());
    return QRect(l, t, r - l, bo - t);
}

// Strokes the polyline through the device points with the selected cosmetic
// solid pen straight into the pixels of an image surface in copy mode, clipped
// to the visible region: every segment leaves out its end point, so the last
// point is drawn only where another segment covers it. bounds: the figure's
// box. Returns false, drawing nothing, when the device or its state needs the
// general path (other surfaces, raster modes, pen styles, pixel formats).
bool strokeCosmeticSolid(CDCPrivate* d, const QPoint* points, int count, const QRect& bounds);

// True when the direct paths below may draw in raster mode rop2 (< 0: the
// current one): an image surface of 32-bit pixels, not monochrome, copy mode.
bool drawsDirect(const CDCPrivate* d, int rop2);

// Fills the device rectangle r (clipped to the visible region) with a solid
// colour straight into the pixels of an image surface; rop2 is the raster
// mode of the operation. False, drawing nothing, when the general path is
// needed (other surfaces, raster modes or pixel formats).
bool fillSolid(CDCPrivate* d, const QRect& r, std::uint32_t colorRef, int rop2);

} // namespace wavemill::detail
