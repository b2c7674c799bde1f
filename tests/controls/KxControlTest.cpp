/*
 * Checks the value model of KxControl on bare controls, without a parent, events or painting.
 * Position and aperture are fractions of a range from 0 to 1, and a multiplier and an offset map
 * the position to a value. The tests cover how bad input is held or ignored, how many decimals a
 * step needs, and what a clone carries over.
 */
#include "controls/KxControl.h"

#include "tests/support/FrameworkTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

TEST(KxControl, PositionApertureAndSteps)
{
    wavemill_test::ComponentLeakCheck leaks;
    KxControl control("c");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Values outside 0 to 1 are held at the nearer end, and NaN gives 0 instead of spreading into
    // later sums.
    const std::pair<double, double> positions[] = {{1.7, 1.0}, {-0.2, 0.0}, {0.25, 0.25}, {nan, 0.0}};
    for (auto [given, expected] : positions) {
        control.setPosition(given);
        EXPECT_EQ(control.getPosition(), expected) << given;
    }
    control.setRange(0.2, 0.5);
    EXPECT_DOUBLE_EQ(control.getPosition(), 0.2);
    EXPECT_DOUBLE_EQ(control.getAperture(), 0.3);
    control.setRange(-1.0, -0.5); // a range below 0 gives no negative aperture
    EXPECT_EQ(control.getPosition(), 0.0);
    EXPECT_EQ(control.getAperture(), 0.0);

    // Five steps have four gaps between them, so the increment is 1 / 4. The request for 17 is
    // refused as a whole: the count stays 5 and is not cut to some limit.
    control.setStepCount(5);
    EXPECT_EQ(control.getIncrement(), 0.25);
    control.setStepCount(17);
    EXPECT_EQ(control.getStepCount(), 5);

    control.setRange(0.6, 0.9);
    control.offsetAperture(2.0); // 0.6 + 0.6, held at 1 - aperture
    EXPECT_DOUBLE_EQ(control.getPosition(), 0.7);
}

TEST(KxControl, ValuesThroughMultiplierAndOffset)
{
    wavemill_test::ComponentLeakCheck leaks;
    KxControl control("c");
    control.setMultiplier(200.0);
    control.setOffset(-100.0);
    control.setMultiplier(std::numeric_limits<double>::infinity()); // ignored
    // The position is (50 + 100) / 200 = 0.75, which also shows that the multiplier of 200
    // survived the infinity.
    control.setValue(50.0);
    EXPECT_DOUBLE_EQ(control.getPosition(), 0.75);
    EXPECT_DOUBLE_EQ(control.getValue(), 50.0);
    EXPECT_TRUE(control.isBounded(100.0));
    EXPECT_FALSE(control.isBounded(100.5));
    // Zero is accepted, unlike infinity, but then no position can be worked out from a value,
    // hence NaN.
    control.setMultiplier(0.0);
    EXPECT_TRUE(std::isnan(control.toPosition(1.0)));

    control.setPosition(0.5);
    // After the reset both marks follow from the position 0.5, so 0.4 is no valid maximum while
    // 0.2 is a valid minimum.
    control.resetMinMax();
    control.setMaxValue(0.4); // below the position: ignored
    control.setMinValue(0.2);
    EXPECT_EQ(control.getMaxValue(), 0.5);
    EXPECT_EQ(control.getMinValue(), 0.2);
}

TEST(KxControl, PrecisionOfAStep)
{
    // A step of 0.05 needs two decimals and 0.001 three; whole steps need none. Zero, negative and
    // non-finite steps fall back to 0.
    const std::pair<double, int> cases[] = {{0.05, 2}, {250.0, 0}, {0.0, 0}, {-1.0, 0}, {1.0, 0},
                                            {0.001, 3}, {std::numeric_limits<double>::quiet_NaN(), 0},
                                            {std::numeric_limits<double>::infinity(), 0}};
    for (auto [step, decimals] : cases)
        EXPECT_EQ(KxControl::getPrecision(step), decimals) << step;
}

TEST(KxControl, CloneCopiesTheValueModel)
{
    wavemill_test::ComponentLeakCheck leaks;
    KxControl control("c");
    control.setMultiplier(10.0);
    control.setOffset(2.0);
    control.setRange(0.1, 0.4);
    control.setSnap(true);
    std::unique_ptr<KxObject> object(control.clone());
    auto* copy = dynamic_cast<KxControl*>(object.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getMultiplier(), 10.0);
    EXPECT_EQ(copy->getOffset(), 2.0);
    EXPECT_DOUBLE_EQ(copy->getPosition(), 0.1);
    // The aperture is computed as 0.4 - 0.1, which is not exactly 0.3 in binary, so the comparison
    // allows rounding.
    EXPECT_DOUBLE_EQ(copy->getAperture(), 0.3);
    EXPECT_TRUE(copy->isSnap());
}
