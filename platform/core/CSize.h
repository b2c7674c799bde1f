/*
 * A width and height pair with arithmetic, built on the plain SIZE record with no fields of its
 * own. The += and -= operators and the unary minus go through the wrapping helpers, and binary +
 * and - copy the left operand and reuse those two, so results wrap the same way whichever form is
 * used.
 */
#pragma once
#include "platform/core/WavemillExport.h"
#include "platform/core/WinTypes.h"

namespace wavemill_detail {
// Coordinates come from files and pasted text too: arithmetic wraps like the
// 32-bit registers it was designed on instead of overflowing.
constexpr LONG addWrap(LONG a, LONG b) { return LONG(DWORD(a) + DWORD(b)); }
// The difference is taken unsigned, so -2147483648 minus 1 gives 2147483647 instead of undefined
// signed overflow.
constexpr LONG subWrap(LONG a, LONG b) { return LONG(DWORD(a) - DWORD(b)); }
// The lowest LONG has no positive counterpart: negating -2147483648 gives -2147483648 again.
constexpr LONG negWrap(LONG a) { return LONG(0u - DWORD(a)); }
} // namespace wavemill_detail

class WAVEMILL_EXPORT CSize : public SIZE
{
public:
    constexpr CSize() : SIZE{0, 0} {}
    constexpr CSize(int width, int height) : SIZE{width, height} {}
    constexpr CSize(const SIZE& size) : SIZE(size) {}
    // Explicit, so a position does not turn into an extent unnoticed.
    constexpr explicit CSize(const POINT& point) : SIZE{point.x, point.y} {}

    constexpr bool operator==(const SIZE& other) const { return cx == other.cx && cy == other.cy; }
    constexpr bool operator==(const CSize& other) const { return cx == other.cx && cy == other.cy; }
    constexpr bool operator!=(const SIZE& other) const { return !(*this == other); }
    constexpr bool operator!=(const CSize& other) const { return !(*this == other); }
    constexpr void operator+=(const SIZE& other)
    {
        cx = wavemill_detail::addWrap(cx, other.cx);
        cy = wavemill_detail::addWrap(cy, other.cy);
    }
    constexpr void operator-=(const SIZE& other)
    {
        cx = wavemill_detail::subWrap(cx, other.cx);
        cy = wavemill_detail::subWrap(cy, other.cy);
    }
    constexpr CSize operator+(const SIZE& other) const
    {
        CSize sum(*this);
        sum += other;
        return sum;
    }
    constexpr CSize operator-(const SIZE& other) const
    {
        CSize difference(*this);
        difference -= other;
        return difference;
    }
    constexpr CSize operator-() const
    {
        return CSize(wavemill_detail::negWrap(cx), wavemill_detail::negWrap(cy));
    }
};
