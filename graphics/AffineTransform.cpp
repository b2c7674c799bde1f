#include "graphics/AffineTransform.h"

#include <cmath>
#include <cstdint>

void AffineTransform::translate(double dx, double dy)
{
    tx += m0 * dx + m2 * dy;
    ty += m1 * dx + m3 * dy;
}

void AffineTransform::rotate(double d)
{
    // A turn that is not a number would leave every coefficient NaN.
    if (!std::isfinite(d))
        return;
    rotation = mirrored ? rotation - d : rotation + d;
    if (rotation > 180)
        rotation -= 360;
    else if (rotation <= -180)
        rotation += 360;
    // Turns of more than a full circle need more than one step; the remainder
    // is exact, so ordinary angles come out as the single step gives them.
    if (rotation > 180 || rotation <= -180) {
        rotation = std::remainder(rotation, 360.0);
        if (rotation <= -180)
            rotation += 360;
    }
    const double s = std::sin(d * 0.017453292519944444), c = std::cos(d * 0.017453292519944444);
    const double n0 = s * m2 + c * m0, n2 = c * m2 - s * m0;
    const double n1 = s * m3 + c * m1, n3 = c * m3 - s * m1;
    m0 = n0, m2 = n2, m1 = n1, m3 = n3;
}

void AffineTransform::Mirror()
{
    rotation = 180 - rotation;
    if (rotation > 180)
        rotation -= 360;
    mirrored = !mirrored;
    m0 = -m0;
    m1 = -m1;
}

namespace {

int roundCoordinate(double v)
{
    const double shifted = v + 0.5;  // then truncated toward zero
    if (!(shifted > -2147483648.0))
        return shifted != shifted ? 0 : INT32_MIN;
    if (shifted >= 2147483647.0)
        return INT32_MAX;
    return int(shifted);
}

} // namespace

int AffineTransform::toLogicalX(double x, double y) const
{
    return roundCoordinate(m0 * x + m2 * y + tx);
}

int AffineTransform::toLogicalY(double x, double y) const
{
    return roundCoordinate(m1 * x + m3 * y + ty);
}

void AffineTransform::WPtoLP(double x, double y, int& outX, int& outY) const
{
    outX = toLogicalX(x, y);
    outY = toLogicalY(x, y);
}

void AffineTransform::WPtoLP(double x, double y, CPoint& point) const
{
    point.x = toLogicalX(x, y);
    point.y = toLogicalY(x, y);
}

CPoint AffineTransform::WPtoLP(double x, double y) const
{
    return CPoint(toLogicalX(x, y), toLogicalY(x, y));
}

CPoint AffineTransform::WPtoLP(const CPoint& point) const
{
    return WPtoLP(double(point.x), double(point.y));
}
