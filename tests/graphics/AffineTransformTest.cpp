#include "graphics/AffineTransform.h"

#include <gtest/gtest.h>

#include <limits>

TEST(AffineTransform, RotateMirrorAndMap)
{
    AffineTransform t;
    EXPECT_EQ(t.WPtoLP(2, 3), CPoint(2, 3));
    t.rotate(90);
    EXPECT_NEAR(t.m0, 0, 1e-12);
    EXPECT_NEAR(t.m2, -1, 1e-12);
    EXPECT_NEAR(t.m1, 1, 1e-12);
    EXPECT_NEAR(t.m3, 0, 1e-12);
    EXPECT_EQ(t.getRotation(), 90);
    t.rotate(100);
    EXPECT_EQ(t.getRotation(), -170);
    t.rotate(-10);
    EXPECT_EQ(t.getRotation(), 180);  // -180 is brought to 180
    // More than a full turn still ends inside (-180, 180]; a turn that is not
    // a number is ignored instead of spoiling the map.
    AffineTransform spun;
    spun.rotate(900);
    EXPECT_EQ(spun.getRotation(), 180);
    spun.rotate(-1e6);
    EXPECT_GT(spun.getRotation(), -180);
    EXPECT_LE(spun.getRotation(), 180);
    AffineTransform kept;
    kept.rotate(std::numeric_limits<double>::quiet_NaN());
    kept.rotate(std::numeric_limits<double>::infinity());
    EXPECT_EQ(kept.getRotation(), 0);
    EXPECT_EQ(kept.WPtoLP(2, 3), CPoint(2, 3));

    AffineTransform mirrored;
    mirrored.Mirror();
    EXPECT_EQ(mirrored.getRotation(), 180);
    EXPECT_TRUE(mirrored.isMirrored());
    EXPECT_EQ(mirrored.m0, -1);
    mirrored.rotate(30);  // turns the other way while mirrored
    EXPECT_EQ(mirrored.getRotation(), 150);
    mirrored.Mirror();
    EXPECT_FALSE(mirrored.isMirrored());
    EXPECT_EQ(mirrored.getRotation(), 30);

    AffineTransform shifted;
    shifted.translate(10, 20);
    EXPECT_EQ(shifted.WPtoLP(2, 3), CPoint(12, 23));
    int x = 0, y = 0;
    shifted.WPtoLP(2.4, 2.5, x, y);
    EXPECT_EQ(x, 12);
    EXPECT_EQ(y, 23);
    // The shift is expressed in the transformed axes.
    AffineTransform turned;
    turned.rotate(90);
    turned.translate(10, 0);
    EXPECT_EQ(turned.WPtoLP(0, 0), CPoint(0, 10));
    // Rounding adds a half and truncates toward zero.
    AffineTransform plain;
    EXPECT_EQ(plain.toLogicalX(-0.7, 0), 0);
    EXPECT_EQ(plain.toLogicalX(-1.7, 0), -1);
    EXPECT_EQ(plain.toLogicalX(1e300, 0), INT32_MAX);
    AffineTransform copy = turned;
    EXPECT_EQ(copy.WPtoLP(CPoint(0, 0)), CPoint(0, 10));
    EXPECT_EQ(copy.getRotation(), 90);
}
