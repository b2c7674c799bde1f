/*
 * Gives the plain POINT construction, comparison and arithmetic without adding data. Movement
 * funnels into Offset(int, int): the compound operators call it, and the operators that return a
 * moved point copy this one and apply the compound form to the copy. Sums, differences and
 * negations go through the wavemill_detail helpers instead of raw operators. The right-hand type
 * decides what binary minus means: a SIZE yields a moved point, a POINT yields a CSize.
 */
#pragma once
#include "platform/core/WavemillExport.h"
#include "platform/core/CSize.h"

class WAVEMILL_EXPORT CPoint : public POINT
{
public:
    constexpr CPoint() : POINT{0, 0} {}
    constexpr CPoint(int x0, int y0) : POINT{x0, y0} {}
    constexpr CPoint(const POINT& point) : POINT(point) {}
    constexpr explicit CPoint(const SIZE& size) : POINT{size.cx, size.cy} {}

    constexpr void SetPoint(int x0, int y0)
    {
        x = x0;
        y = y0;
    }
    constexpr void Offset(int dx, int dy)
    {
        x = wavemill_detail::addWrap(x, dx);
        y = wavemill_detail::addWrap(y, dy);
    }
    constexpr void Offset(const POINT& delta) { Offset(delta.x, delta.y); }
    constexpr void Offset(const SIZE& delta) { Offset(delta.cx, delta.cy); }

    constexpr bool operator==(const POINT& other) const { return x == other.x && y == other.y; }
    constexpr bool operator==(const CPoint& other) const { return x == other.x && y == other.y; }
    constexpr bool operator!=(const POINT& other) const { return !(*this == other); }
    constexpr bool operator!=(const CPoint& other) const { return !(*this == other); }
    constexpr void operator+=(const SIZE& delta) { Offset(delta); }
    constexpr void operator-=(const SIZE& delta) { Offset(-CSize(delta)); }
    constexpr void operator+=(const POINT& delta) { Offset(delta); }
    // Adds the negated coordinates: (5, 5) -= (2, 7) becomes Offset(-2, -7) and leaves (3, -2).
    constexpr void operator-=(const POINT& delta)
    {
        Offset(wavemill_detail::negWrap(delta.x), wavemill_detail::negWrap(delta.y));
    }
    constexpr CPoint operator+(const SIZE& delta) const
    {
        CPoint moved(*this);
        moved += delta;
        return moved;
    }
    constexpr CPoint operator-(const SIZE& delta) const
    {
        CPoint moved(*this);
        moved -= delta;
        return moved;
    }
    constexpr CPoint operator+(const POINT& delta) const
    {
        CPoint moved(*this);
        moved += delta;
        return moved;
    }
    // The distance between two points.
    constexpr CSize operator-(const POINT& other) const
    {
        // The components keep their sign, so operand order matters: (7, 3) - (2, 5) gives (5, -2).
        return CSize(wavemill_detail::subWrap(x, other.x), wavemill_detail::subWrap(y, other.y));
    }
    constexpr CPoint operator-() const
    {
        return CPoint(wavemill_detail::negWrap(x), wavemill_detail::negWrap(y));
    }
};

// Lets the size stand on the left; the member operator does the addition.
constexpr CPoint operator+(const CSize& size, const POINT& point) { return CPoint(point) + size; }
