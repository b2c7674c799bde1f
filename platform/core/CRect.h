#pragma once
#include "platform/core/WavemillExport.h"
#include "platform/core/CPoint.h"

// Rectangle with right and bottom exclusive. Empty means no area (width or
// height at most 0); null means all four coordinates are 0.
class WAVEMILL_EXPORT CRect : public RECT
{
public:
    constexpr CRect() : RECT{0, 0, 0, 0} {}
    constexpr CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
    constexpr CRect(const RECT& rect) : RECT(rect) {}
    constexpr explicit CRect(LPCRECT rect) : RECT(rect ? *rect : RECT{0, 0, 0, 0}) {}
    constexpr CRect(const POINT& topLeft, const SIZE& size)
        : RECT{topLeft.x, topLeft.y, wavemill_detail::addWrap(topLeft.x, size.cx),
               wavemill_detail::addWrap(topLeft.y, size.cy)}
    {
    }
    constexpr CRect(const POINT& topLeft, const POINT& bottomRight)
        : RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y}
    {
    }

    constexpr int Width() const { return wavemill_detail::subWrap(right, left); }
    constexpr int Height() const { return wavemill_detail::subWrap(bottom, top); }
    constexpr CSize Size() const { return CSize(Width(), Height()); }
    constexpr CPoint TopLeft() const { return CPoint(left, top); }
    constexpr CPoint BottomRight() const { return CPoint(right, bottom); }
    // Midpoint, halves rounded towards zero.
    CPoint CenterPoint() const;

    constexpr BOOL IsRectEmpty() const { return right <= left || bottom <= top; }
    constexpr BOOL IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    constexpr BOOL PtInRect(const POINT& point) const
    {
        return point.x >= left && point.x < right && point.y >= top && point.y < bottom;
    }

    constexpr void SetRect(int l, int t, int r, int b)
    {
        left = l;
        top = t;
        right = r;
        bottom = b;
    }
    constexpr void SetRect(const POINT& topLeft, const POINT& bottomRight)
    {
        SetRect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
    }
    constexpr void SetRectEmpty() { SetRect(0, 0, 0, 0); }
    void CopyRect(LPCRECT source);
    BOOL EqualRect(LPCRECT other) const;

    // Moves every side outwards by the amounts given (inwards for Deflate).
    void InflateRect(int dx, int dy);
    void InflateRect(const SIZE& size);
    void InflateRect(LPCRECT sides);
    void InflateRect(int l, int t, int r, int b);
    void DeflateRect(int dx, int dy);
    void DeflateRect(const SIZE& size);
    void DeflateRect(LPCRECT sides);
    void DeflateRect(int l, int t, int r, int b);

    void OffsetRect(int dx, int dy);
    void OffsetRect(const POINT& delta);
    void OffsetRect(const SIZE& delta);
    void MoveToX(int x);
    void MoveToY(int y);
    void MoveToXY(int x, int y);
    void MoveToXY(const POINT& point);
    // Swaps sides so that left <= right and top <= bottom.
    void NormalizeRect();

    // The common part; empty (all 0) and FALSE when the two do not overlap or
    // either is empty.
    BOOL IntersectRect(LPCRECT a, LPCRECT b);
    // The smallest rectangle holding both; empty rectangles are ignored. FALSE
    // and all 0 when both are empty.
    BOOL UnionRect(LPCRECT a, LPCRECT b);

    operator LPRECT() { return this; }
    operator LPCRECT() const { return this; }

    CRect& operator=(const RECT& other)
    {
        RECT::operator=(other);
        return *this;
    }
    bool operator==(const RECT& other) const;
    bool operator==(const CRect& other) const { return *this == static_cast<const RECT&>(other); }
    bool operator!=(const RECT& other) const { return !(*this == other); }
    bool operator!=(const CRect& other) const { return !(*this == other); }
    void operator+=(const POINT& delta) { OffsetRect(delta); }
    void operator+=(const SIZE& delta) { OffsetRect(delta); }
    void operator+=(LPCRECT sides) { InflateRect(sides); }
    void operator-=(const POINT& delta) { OffsetRect(-CPoint(delta)); }
    void operator-=(const SIZE& delta) { OffsetRect(-CSize(delta)); }
    void operator-=(LPCRECT sides) { DeflateRect(sides); }
    void operator&=(const RECT& other);
    void operator|=(const RECT& other);

    CRect operator+(const POINT& delta) const;
    CRect operator+(const SIZE& delta) const;
    CRect operator+(LPCRECT sides) const;
    CRect operator-(const POINT& delta) const;
    CRect operator-(const SIZE& delta) const;
    CRect operator-(LPCRECT sides) const;
    CRect operator&(const RECT& other) const;
    CRect operator|(const RECT& other) const;
};
