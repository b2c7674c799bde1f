/*
 * Moves, grows, compares and combines rectangles. Size, pointer and two-value overloads funnel
 * into the four-sided InflateRect or DeflateRect, and offsets end in OffsetRect(int, int), so the
 * side arithmetic sits in few places. Operators that return a rectangle work on a new object and
 * leave their operands alone. Intersection and union treat reversed sides as empty, so
 * NormalizeRect has to come first if such a rectangle should count.
 */
#include "platform/core/CRect.h"
#include <algorithm>
#include <utility>

using wavemill_detail::addWrap;
using wavemill_detail::subWrap;

CPoint CRect::CenterPoint() const
{
    // The 64-bit sum cannot overflow: 2000000000 and 2100000000 add up to 4100000000, which halves
    // to 2050000000 and fits an int again.
    return CPoint(int((LONGLONG(left) + right) / 2), int((LONGLONG(top) + bottom) / 2));
}

void CRect::CopyRect(LPCRECT source)
{
    // A null source leaves the rectangle as it was.
    if (source)
        RECT::operator=(*source);
}

BOOL CRect::EqualRect(LPCRECT other) const
{
    // Null is unequal to everything, even to an all-zero rectangle.
    return other && *this == *other;
}

bool CRect::operator==(const RECT& other) const
{
    return left == other.left && top == other.top && right == other.right && bottom == other.bottom;
}

void CRect::InflateRect(int dx, int dy)
{
    // Each amount applies to two opposite sides, so 10..20 inflated by 3 becomes 7..23, six wider.
    InflateRect(dx, dy, dx, dy);
}

void CRect::InflateRect(const SIZE& size)
{
    InflateRect(size.cx, size.cy, size.cx, size.cy);
}

void CRect::InflateRect(LPCRECT sides)
{
    if (sides)
        InflateRect(sides->left, sides->top, sides->right, sides->bottom);
}

void CRect::InflateRect(int l, int t, int r, int b)
{
    left = subWrap(left, l);
    top = subWrap(top, t);
    right = addWrap(right, r);
    bottom = addWrap(bottom, b);
}

void CRect::DeflateRect(int dx, int dy)
{
    DeflateRect(dx, dy, dx, dy);
}

void CRect::DeflateRect(const SIZE& size)
{
    DeflateRect(size.cx, size.cy, size.cx, size.cy);
}

void CRect::DeflateRect(LPCRECT sides)
{
    if (sides)
        DeflateRect(sides->left, sides->top, sides->right, sides->bottom);
}

void CRect::DeflateRect(int l, int t, int r, int b)
{
    // Nothing stops the sides from crossing: 0..10 deflated by 6 becomes 6..4, which IsRectEmpty
    // reports as empty.
    left = addWrap(left, l);
    top = addWrap(top, t);
    right = subWrap(right, r);
    bottom = subWrap(bottom, b);
}

void CRect::OffsetRect(int dx, int dy)
{
    left = addWrap(left, dx);
    right = addWrap(right, dx);
    top = addWrap(top, dy);
    bottom = addWrap(bottom, dy);
}

void CRect::OffsetRect(const POINT& delta)
{
    OffsetRect(delta.x, delta.y);
}

void CRect::OffsetRect(const SIZE& delta)
{
    OffsetRect(delta.cx, delta.cy);
}

void CRect::MoveToX(int x)
{
    // Width() reads left, so right must be set first: 10..30 moved to 5 needs the old width of 20
    // to reach 25.
    right = addWrap(x, Width());
    left = x;
}

void CRect::MoveToY(int y)
{
    bottom = addWrap(y, Height());
    top = y;
}

void CRect::MoveToXY(int x, int y)
{
    MoveToX(x);
    MoveToY(y);
}

void CRect::MoveToXY(const POINT& point)
{
    MoveToXY(point.x, point.y);
}

void CRect::NormalizeRect()
{
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
}

BOOL CRect::IntersectRect(LPCRECT a, LPCRECT b)
{
    // The copies let a or b point at this rectangle, as operator&= does, and turn a null pointer
    // into an empty rectangle.
    CRect first(a), second(b);
    if (first.IsRectEmpty() || second.IsRectEmpty()) {
        SetRectEmpty();
        return FALSE;
    }
    CRect common(std::max(first.left, second.left), std::max(first.top, second.top),
                 std::min(first.right, second.right), std::min(first.bottom, second.bottom));
    // Rectangles that merely touch end here too: 0..10 and 10..20 share 10..10, which has no area.
    if (common.IsRectEmpty()) {
        SetRectEmpty();
        return FALSE;
    }
    *this = common;
    return TRUE;
}

BOOL CRect::UnionRect(LPCRECT a, LPCRECT b)
{
    CRect first(a), second(b);
    if (first.IsRectEmpty() && second.IsRectEmpty()) {
        SetRectEmpty();
        return FALSE;
    }
    // Taking minima and maxima with an empty rectangle would drag its coordinates in: 0..0 joined
    // with 50..60 would span 0..60.
    if (first.IsRectEmpty()) {
        *this = second;
    } else if (second.IsRectEmpty()) {
        *this = first;
    } else {
        *this = CRect(std::min(first.left, second.left), std::min(first.top, second.top),
                      std::max(first.right, second.right), std::max(first.bottom, second.bottom));
    }
    return TRUE;
}

void CRect::operator&=(const RECT& other)
{
    IntersectRect(this, &other);
}

void CRect::operator|=(const RECT& other)
{
    UnionRect(this, &other);
}

CRect CRect::operator+(const POINT& delta) const
{
    CRect moved(*this);
    moved.OffsetRect(delta);
    return moved;
}

CRect CRect::operator+(const SIZE& delta) const
{
    CRect moved(*this);
    moved.OffsetRect(delta);
    return moved;
}

// The argument holds four margins, not a position; null gives an unchanged copy.
CRect CRect::operator+(LPCRECT sides) const
{
    CRect grown(*this);
    grown.InflateRect(sides);
    return grown;
}

CRect CRect::operator-(const POINT& delta) const
{
    CRect moved(*this);
    moved -= delta;
    return moved;
}

CRect CRect::operator-(const SIZE& delta) const
{
    CRect moved(*this);
    moved -= delta;
    return moved;
}

CRect CRect::operator-(LPCRECT sides) const
{
    CRect shrunk(*this);
    shrunk.DeflateRect(sides);
    return shrunk;
}

CRect CRect::operator&(const RECT& other) const
{
    CRect common;
    common.IntersectRect(this, &other);
    return common;
}

CRect CRect::operator|(const RECT& other) const
{
    CRect both;
    both.UnionRect(this, &other);
    return both;
}
