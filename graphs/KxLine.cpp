/*
 * Draws a straight line between two corners of its extents and decides whether a point lies near
 * enough to select it. The normal and the XOR painting share one drawing routine and differ only
 * in colour. Hit testing asks the base class first and then compares the squared distance from
 * getProximity with a limit taken from the grid size.
 */
#include "graphs/KxLine.h"

#include "framework/KxCanvas.h"
#include "graphics/KxGraphics.h"

#include <algorithm>
#include <cstdint>
#include <limits>

IMPLEMENT_SERIAL(KxLine, KxAnnotation, 0)

KxLine::KxLine() { setStretch(1); }

void KxLine::drawLine(KxGraphics& g, COLORREF colour) const
{
    g.setColor(colour, annotationWidth, 0);
    g.drawLine(extents.left, extents.top, extents.right, extents.bottom);
}

void KxLine::paint(KxGraphics& g) { drawLine(g, annotationColor); }

void KxLine::paintXOR(KxGraphics& g) { drawLine(g, 0x000000); }

unsigned KxLine::getProximity(const CPoint& point)
{
    // 64-bit sums and a 128-bit cross product: no corner of a 32-bit
    // rectangle overflows, and the result saturates.
    const CRect bounds = getBounds();
    const std::int64_t dx = std::int64_t(bounds.right) - bounds.left, dy = std::int64_t(bounds.bottom) - bounds.top;
    const std::int64_t px = std::int64_t(point.x) - bounds.left, py = std::int64_t(point.y) - bounds.top;
    using Wide = __int128;
    const Wide length2 = Wide(dx) * dx + Wide(dy) * dy;
    const Wide dot = Wide(px) * dx + Wide(py) * dy;
    Wide result;
    // A dot product of zero or less puts the nearest point at the first corner. The zero-length
    // case belongs here too, since the last branch divides by length2.
    if (length2 == 0 || dot <= 0) {
        result = Wide(px) * px + Wide(py) * py;
    } else if (dot >= length2) {
        const std::int64_t ex = std::int64_t(point.x) - bounds.right, ey = std::int64_t(point.y) - bounds.bottom;
        result = Wide(ex) * ex + Wide(ey) * ey;
    } else {
        // For a line from (0,0) to (10,0) and the point (3,4), cross is -40 and length2 is 100,
        // giving 1600 / 100 = 16, the square of distance 4.
        const Wide cross = Wide(px) * dy - Wide(py) * dx;
        // cross^2 could pass 128 bits; divide once first where it is large.
        const Wide magnitude = cross < 0 ? -cross : cross;
        if (magnitude > (Wide(1) << 62))
            result = (magnitude / length2) * magnitude;
        else
            result = (cross * cross) / length2;
    }
    const Wide most = std::numeric_limits<unsigned>::max();
    return unsigned(result > most ? most : result);
}

bool KxLine::contains(const CPoint& point)
{
    if (!KxAnnotation::contains(point))
        return false;
    // Both sides are squared, so no root is needed: with 16 dots per grid the limit is 64, and a
    // point 8 pixels away is already outside.
    const unsigned half = unsigned(KxCanvas::getDotsPerGrid() / 2);
    return getProximity(point) < half * half;
}
