/*
 * Checks axis ranges by way of tables that give the limits and the expected outcome. Choosing a
 * grid may first put the limits in order or widen them, and then, if asked, moves them outward to
 * multiples of the step. Zooming, shifting, the number of decimals and the stored form of a range
 * are checked on the same type. Short tests of an integer interval and of the conversion from
 * floating-point to integer coordinates follow at the end.
 */
#include "records/KxCoordinates.h"
#include "records/KxLimits.h"
#include "records/KxRange.h"

#include "platform/core/CArchive.h"
#include "tests/support/ArchiveRoundTrip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

TEST(KxRange, GridStepsForATableOfExtents)
{
    const struct { double min, max; double grid; double snappedMin, snappedMax; } cases[] = {
        {0.0, 7.3, 1.0, 0.0, 8.0},
        {0.0, 1.0, 0.1, 0.0, 1.0},
        {-0.2, 0.2, 0.05, -0.2, 0.2},
        {0.0, 2000.0, 250.0, 0.0, 2000.0},
        {0.0, 3e-6, 5e-7, 0.0, 3e-6},
        {-3.0, 1.0, 0.5, -3.0, 1.0},
        {2.0, 3.0, 0.1, 2.0, 3.0},
        {3.0, 2.0, 0.1, 2.0, 3.0},       // inverted: put in order
        {5.0, 5.0, 0.2, 4.4, 5.6},       // constant: widened to 4.475 ... 5.5 first
        {-1.0, -1.0, 0.025, -1.1, -0.875},  // constant negative: widened, not inverted
        {0.0, 0.0, 0.25, -1.0, 1.0},     // constant zero
    };
    for (const auto& c : cases) {
        KxRange range;
        // The limits are written to the fields directly, because setLimits() would refuse the
        // inverted pair in the table.
        range.minimum = c.min;
        range.maximum = c.max;
        range.computeGrid(false);
        EXPECT_DOUBLE_EQ(range.getGrid(), c.grid) << c.min << " ... " << c.max;
        EXPECT_LT(range.getMinimum(), range.getMaximum()) << c.min << " ... " << c.max;
        // Works on the limits left by the first call. For the constant 5 these are 4.475 and 5.5
        // with a step of 0.2, so they snap outward to 22 * 0.2 = 4.4 and 28 * 0.2 = 5.6.
        range.computeGrid(true);
        EXPECT_NEAR(range.getMinimum(), c.snappedMin, 1e-12) << c.min << " ... " << c.max;
        EXPECT_NEAR(range.getMaximum(), c.snappedMax, 1e-12) << c.min << " ... " << c.max;
    }
    KxRange five(5.0, 5.0);
    five.computeGrid(false);
    EXPECT_DOUBLE_EQ(five.getMinimum(), 4.475);
    EXPECT_DOUBLE_EQ(five.getMaximum(), 5.5);

    // A unitized range gets the step 1 and keeps its limits even when snapping is asked for: 7.3
    // does not become 8.
    KxRange unitized(0.0, 7.3);
    unitized.setUnitized(true);
    unitized.computeGrid(true);
    EXPECT_EQ(unitized.getGrid(), 1.0);
    EXPECT_EQ(unitized.getMaximum(), 7.3);
    KxRange infinite(0.0, 1.0);
    // Again set on the field, since setLimits() refuses an infinite limit.
    infinite.maximum = std::numeric_limits<double>::infinity();
    infinite.computeGrid(true);
    EXPECT_EQ(infinite.getGrid(), 0.1);
}

TEST(KxRange, TimeRangesChooseCalendarUnits)
{
    // Spans and steps are in seconds. A month counts as 30 days, 30 * 86400 = 2592000, and a year
    // as twelve such months, 31104000. The shortest span stays below a minute and takes a numeric
    // step instead of a calendar unit.
    const struct { double span; int unit; double grid; } cases[] = {
        {30.0, KxRange::SECONDS, 5.0},   // below a minute: numeric steps of seconds
        {60.0, KxRange::SECONDS, 1.0},
        {3000.0, KxRange::MINUTES, 60.0},
        {7200.0, KxRange::HOURS, 3600.0},
        {3.0 * 86400.0, KxRange::DAYS, 86400.0},
        {200.0 * 86400.0, KxRange::MONTHS, 2592000.0},
        {400.0 * 31104000.0, KxRange::YEARS, 31104000.0},
    };
    for (const auto& c : cases) {
        // A start of 100 is a multiple of neither a minute nor an hour, so snapping the limits
        // would visibly move it.
        KxRange range(100.0, 100.0 + c.span);
        range.setMode(KxRange::TIME);
        range.computeGrid(true);
        EXPECT_EQ(range.getTimeUnit(), c.unit) << c.span;
        EXPECT_DOUBLE_EQ(range.getGrid(), c.grid) << c.span;
        if (c.span >= 60.0)
            EXPECT_EQ(range.getMinimum(), 100.0) << "time limits are not snapped";
    }
}

TEST(KxRange, SnappingZoomAndShifting)
{
    KxRange range(0.3, 9.7);
    range.setGrid(1.0);
    // Snapping goes outward, so the limits never cut off part of the range: 0.3 goes down to 0 and
    // 9.7 up to 10.
    range.snapToGrid();
    EXPECT_EQ(range.getMinimum(), 0.0);
    EXPECT_EQ(range.getMaximum(), 10.0);
    range.setGrid(20.0); // a grid wider than the range leaves it alone
    range.snapToGrid();
    EXPECT_EQ(range.getMaximum(), 10.0);

    KxRange zoom(0.0, 8.0);
    zoom.setMinAperture(3.0);
    // Compressing takes a quarter of the width off each end, so 0 to 8 becomes 2 to 6.
    zoom.compressLimits();
    EXPECT_EQ(zoom.getMinimum(), 2.0);
    EXPECT_EQ(zoom.getMaximum(), 6.0);
    zoom.compressLimits(); // would be 2 wide, below the aperture
    EXPECT_EQ(zoom.getRangeSize(), 4.0);
    // Expanding adds a quarter of the present width at each end. From 4 wide it gives 6 and not 8,
    // so it does not undo a compression.
    zoom.expandLimits();
    EXPECT_EQ(zoom.getMinimum(), 1.0);
    EXPECT_EQ(zoom.getMaximum(), 7.0);

    EXPECT_FALSE(KxRange().setLimits(3.0, 2.0));
    EXPECT_FALSE(KxRange().setLimits(NaN, 2.0));
    EXPECT_FALSE(KxRange().setLimits(0.0, std::numeric_limits<double>::infinity()));
    // Equal limits are accepted here. It is computeGrid() that widens them later.
    EXPECT_TRUE(KxRange().setLimits(2.0, 2.0));
    KxRange bounds;
    EXPECT_FALSE(bounds.setBounds(1.0, 0.0));
    EXPECT_TRUE(bounds.setBounds(-2.0, 6.0));
    EXPECT_EQ(bounds.boundsSpan, 8.0);
    EXPECT_FALSE(bounds.setGrid(0.0));
    bounds.setMinAperture(-1.0);
    EXPECT_EQ(bounds.getMinAperture(), 0.0);

    // The window moves by whole grid steps and keeps its width of 10, which brings the value to
    // within one step of the middle: 12.3 gives 8 to 18, with the middle at 13. A value already in
    // the middle, or NaN, moves nothing.
    const struct { double x; double min, max; } shifts[] = {
        {12.3, 8.0, 18.0}, {5.0, 0.0, 10.0}, {-7.5, -12.0, -2.0}, {1e9, 1e9 - 5.0, 1e9 + 5.0}, {NaN, 0.0, 10.0},
    };
    for (const auto& s : shifts) {
        KxRange window(0.0, 10.0);
        window.setGrid(1.0);
        window.containValue(s.x);
        EXPECT_EQ(window.getMinimum(), s.min) << s.x;
        EXPECT_EQ(window.getMaximum(), s.max) << s.x;
    }
    // A grid too small for the magnitude ends the shifting instead of looping.
    KxRange huge(1e300, 1.1e300);
    // Adding 1e-300 to 1e300 gives 1e300 again, so stepping by this grid makes no progress.
    huge.setGrid(1e-300);
    huge.containValue(0.0);
    EXPECT_TRUE(std::isfinite(huge.getMinimum()));

    // The upper limit belongs to the range. NaN is in no range, since every ordered comparison
    // with it is false.
    EXPECT_TRUE(KxRange(0, 1).contains(1.0));
    EXPECT_FALSE(KxRange(0, 1).contains(NaN));
}

TEST(KxRange, PrecisionAndZeroSnapping)
{
    // The decimals follow the step in prefixed units. Up to 5000, a step of 1000 needs none, but a
    // step of 100 is 0.1 of a thousand and needs one.
    const struct { double min, max, grid; int decimals; } cases[] = {
        {0.0, 1.0, 0.1, 2}, {0.0, 5000.0, 1000.0, 0}, {0.0, 5000.0, 100.0, 1},
        {0.0, 0.0005, 0.0001, 1}, {0.0, 3e-6, 5e-7, 3}, {0.0, 2.5e6, 5e5, 0},
        {0.0, 0.0, 0.1, 2}, {0.0, 1.0, -1.0, 3},
        // Steps of many prefixed units need no decimals either.
        {-400000.0, 200000.0, 200000.0, 0}, {0.0, 8e4, 5e4, 0}, {0.0, 3e9, 5e8, 0},
    };
    for (const auto& c : cases) {
        KxRange range(c.min, c.max);
        // Written to the field itself, so that the negative step in the table reaches
        // getPrecision() unaltered.
        range.grid = c.grid;
        EXPECT_EQ(range.getPrecision(), c.decimals) << c.min << " ... " << c.max << " grid " << c.grid;
    }
    KxRange unitized(0.0, 1.0);
    unitized.setUnitized(true);
    EXPECT_EQ(unitized.getPrecision(), 0);

    KxRange range(-1.0, 1.0);
    // Values that are tiny against the range become exactly zero, such as a rounding residue where
    // a grid line should sit on zero. A smaller second argument widens that band: 0.01 survives
    // with 3 but not with 1.
    EXPECT_EQ(range.snapZero(1e-17, 3), 0.0);
    EXPECT_EQ(range.snapZero(0.01, 3), 0.01);
    EXPECT_EQ(range.snapZero(0.01, 1), 0.0);
    EXPECT_EQ(range.snapZero(0.01, 99), 0.01);
}

TEST(KxRange, ArchiveKeepsTheStoredFields)
{
    KxRange range(-2.5, 7.5);
    range.setGrid(2.5);
    range.setBounds(-10.0, 10.0);
    range.setMinAperture(0.001);
    range.setMode(KxRange::TIME);
    range.setUnitized(true);
    KxRange back;
    // Writes one range and reads it into a fresh one, so a field that is not stored shows up with
    // the value a new range has.
    wavemill_test::archiveRoundTrip([&](CArchive& out) { range.writeObject(out); },
                                    [&](CArchive& in) { back.readObject(in); });
    EXPECT_EQ(back.getMinimum(), -2.5);
    EXPECT_EQ(back.getMaximum(), 7.5);
    EXPECT_EQ(back.getGrid(), 2.5);
    // Of the bounds only the span, 10 - (-10) = 20, comes back. The lower bound does not, as the
    // last check shows.
    EXPECT_EQ(back.boundsSpan, 20.0);
    EXPECT_EQ(back.getMinAperture(), 0.001);
    EXPECT_EQ(back.getMode(), KxRange::TIME);
    EXPECT_FALSE(back.isUnitized()); // not stored
    EXPECT_EQ(back.boundsMin, -1.0);
}

TEST(KxLimits, ContainsAndConstrain)
{
    // Both ends belong to the interval, and values outside are moved to the nearer end.
    KxLimits limits(2, 5);
    EXPECT_TRUE(limits.contains(2));
    EXPECT_TRUE(limits.contains(5));
    EXPECT_FALSE(limits.contains(6));
    EXPECT_EQ(limits.constrain(-3), 2);
    EXPECT_EQ(limits.constrain(9), 5);
    EXPECT_EQ(limits.constrain(4), 4);
    // An inverted pair is taken as it is. A value above both ends then yields the high one, 0.
    limits.set(1, 0);
    EXPECT_EQ(limits.constrain(7), 0);
    EXPECT_EQ(KxLimits().high, 0);
}

TEST(KxCoordinates, ClampBeforeConverting)
{
    // Rounding adds a half and then drops the fraction: 2.4 becomes 2.9 and then 2.
    EXPECT_EQ(KxCoordinates::round(2.4), 2);
    EXPECT_EQ(KxCoordinates::round(-2.4), -1); // trunc(-1.9): toward zero
    // Converting a double that does not fit into an int is undefined in C++, so the value is first
    // limited to 2 to the power of 28 either way. NaN has no place in that order and gets 0.
    EXPECT_EQ(KxCoordinates::truncate(1e300), 1 << 28);
    EXPECT_EQ(KxCoordinates::truncate(-1e300), -(1 << 28));
    EXPECT_EQ(KxCoordinates::truncate(NaN), 0);
}

} // namespace
