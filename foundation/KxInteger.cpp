/*
 * Converts decimal text to an int and rounds ints to multiples of a step. The arithmetic runs in
 * 64 bits and narrows through clampToInt, so a result beyond the int range saturates instead of
 * wrapping.
 */
#include "foundation/KxInteger.h"

#include <cstdint>
#include <cstdlib>
#include <string>

const char* const KxInteger::szClass = "KxInteger";

namespace {

int clampToInt(std::int64_t v)
{
    if (v < KxInteger::MINIMUM)
        return KxInteger::MINIMUM;
    if (v > KxInteger::MAXIMUM)
        return KxInteger::MAXIMUM;
    return int(v);
}

std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    std::int64_t q = a / b;
    // Division truncates toward zero, so an inexact quotient of operands with opposite signs is
    // one too high: -7 / 5 gives -1, lowered to -2.
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

} // namespace

KxInteger::KxInteger(const char* text) : value(text && *text ? parseInt(text) : 0) {}

KxString KxInteger::toString() const { return KxString(std::to_string(value).c_str()); }

int KxInteger::parseInt(const char* text)
{
    if (!text)
        return 0;
    // strtol reads digits the same way in every locale.
    const long long v = std::strtoll(text, nullptr, 10);
    return clampToInt(v);
}

KxInteger KxInteger::valueOf(const char* text) { return KxInteger(text); }

int KxInteger::ceil(int a, int step)
{
    const std::int64_t b = step <= 0 ? 1 : step;
    // The ceiling is the negated floor of -a: 7 with step 5 gives -(-2) * 5 = 10.
    return clampToInt(-floorDiv(-std::int64_t(a), b) * b);
}

int KxInteger::floor(int a, int step)
{
    const std::int64_t b = step <= 0 ? 1 : step;
    return clampToInt(floorDiv(a, b) * b);
}

int KxInteger::nearest(int a, int step)
{
    const std::int64_t b = step <= 0 ? 1 : step;
    const std::int64_t r = std::int64_t(a) % b; // sign of a
    const std::int64_t h = b / 2;
    // With step 4, h is 2: 6 leaves r = 2 and falls to 4, 7 leaves 3 and rises to 8.
    if (r > h)
        return clampToInt(a + b - r);
    if (r < -h)
        return clampToInt(a - r - b);
    return clampToInt(a - r);
}
