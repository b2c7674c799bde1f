#pragma once
// A 2-D affine map for rotated and mirrored displays:
// x' = m0 x + m2 y + tx, y' = m1 x + m3 y + ty.
#include "platform/core/WavemillExport.h"
#include "platform/core/CPoint.h"

class WAVEMILL_EXPORT AffineTransform
{
public:
    AffineTransform() = default;
    AffineTransform(const AffineTransform&) = default;
    AffineTransform& operator=(const AffineTransform&) = default;
    virtual ~AffineTransform() = default;

    // The shift is expressed in the transformed axes.
    void translate(double dx, double dy);
    void rotate(double degrees);
    // Reverses the x axis.
    void Mirror();
    double getRotation() const { return rotation; }
    bool isMirrored() const { return mirrored; }

    // Coordinates are rounded by adding 0.5 and truncating toward zero.
    int toLogicalX(double x, double y) const;
    int toLogicalY(double x, double y) const;
    void WPtoLP(double x, double y, int& outX, int& outY) const;
    void WPtoLP(double x, double y, CPoint& point) const;
    CPoint WPtoLP(double x, double y) const;
    CPoint WPtoLP(const CPoint& point) const;

    double m0 = 1, m1 = 0, m2 = 0, m3 = 1, tx = 0, ty = 0;

private:
    bool mirrored = false;
    double rotation = 0;  // degrees in (-180, 180]
};
