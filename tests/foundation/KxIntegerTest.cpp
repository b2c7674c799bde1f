/*
 * Rounds integers down, up and to the nearest multiple of a step, then checks the ends of the int
 * range and the conversion to and from text.
 */
#include "foundation/KxInteger.h"

#include <gtest/gtest.h>

namespace {

TEST(KxInteger, RoundingToMultiples)
{
    struct Case
    {
        int a, b, floor, ceil, nearest;
    };
    // Rounding down moves toward negative infinity: -7 by 5 gives -10, not -5. Nearest compares
    // distances, so -8 (2 from -10, 3 from -5) gives -10.
    const Case cases[] = {
        {-7, 5, -10, -5, -5},
        {-8, 5, -10, -5, -10},
        {7, 4, 4, 8, 8},
        {6, 4, 4, 8, 4},   // tie goes toward zero
        {-6, 4, -8, -4, -4},
        {10, 5, 10, 10, 10},
        {0, 3, 0, 0, 0},
        {7, 0, 7, 7, 7},   // a step <= 0 counts as 1
        {7, -3, 7, 7, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " by " << c.b);
        EXPECT_EQ(KxInteger::floor(c.a, c.b), c.floor);
        EXPECT_EQ(KxInteger::ceil(c.a, c.b), c.ceil);
        EXPECT_EQ(KxInteger::nearest(c.a, c.b), c.nearest);
    }
}

TEST(KxInteger, ExtremesDoNotOverflow)
{
    EXPECT_EQ(KxInteger::ceil(KxInteger::MAXIMUM, 10), KxInteger::MAXIMUM);
    EXPECT_EQ(KxInteger::floor(KxInteger::MINIMUM, 10), KxInteger::MINIMUM);
    EXPECT_EQ(KxInteger::nearest(KxInteger::MAXIMUM, 1000), KxInteger::MAXIMUM);
}

TEST(KxInteger, Text)
{
    // Parsing skips leading blanks and stops at the first character that is not part of the
    // number.
    EXPECT_EQ(int(KxInteger("  -42abc")), -42);
    EXPECT_EQ(int(KxInteger("")), 0);
    EXPECT_EQ(int(KxInteger(static_cast<const char*>(nullptr))), 0);
    EXPECT_EQ(KxInteger::parseInt("x1"), 0);
    EXPECT_EQ(KxInteger::parseInt("99999999999"), KxInteger::MAXIMUM);
    EXPECT_STREQ(KxInteger(-17).toString().c_str(), "-17");
}

} // namespace
