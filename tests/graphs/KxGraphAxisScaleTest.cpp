/*
 * Checks the axis arithmetic without a window: planning ticks for a pixel width, turning values
 * into labels, mapping values to pixels and back, and the zoom helpers that judge a window and
 * remember earlier views. A scale is a plain aggregate of minimum, maximum, grid, precision, a
 * time flag and a time unit. planTicks derives the ticks from it, and labelsOf sends the labelled
 * ones through toLabel. The cases with clock or calendar texts open a UtcScope first, because
 * those texts are in UTC.
 */
#include "graphs/KxGraphAxisScale.h"
#include "graphs/KxGraphPanelZoom.h"
#include "tests/graphs/GraphTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using graphs_test::UtcScope;

// An unlabelled tick becomes "-", so comparing one list checks both the texts and which ticks
// carry one.
std::vector<std::string> labelsOf(const KxGraphAxisScale& scale, const KxGraphAxisScale::TickPlan& plan)
{
    std::vector<std::string> labels;
    for (const auto& tick : plan.major)
        labels.push_back(tick.labelled ? scale.toLabel(tick.value, scale.precision, scale.minimum,
                                                       scale.maximum).c_str()
                                       : "-");
    return labels;
}

TEST(KxGraphAxisScale, UnitRangeOver500PixelsLabelsAllElevenTicks)
{
    KxGraphAxisScale scale; // 0 ... 1, grid 0.1, two decimals
    const auto plan = scale.planTicks(500, 16, true, false, 1000);
    ASSERT_EQ(plan.major.size(), 11u);
    EXPECT_FALSE(plan.endLabels);
    // The span of 1 holds ten steps of 0.1, so 500 pixels give 50 per step.
    for (int k = 0; k <= 10; ++k)
        EXPECT_EQ(plan.major[size_t(k)].offset, 50 * k);
    // The last character is the place of the engineering prefix, blank for these values.
    const std::vector<std::string> expected{"0.00 ", "0.10 ", "0.20 ", "0.30 ", "0.40 ", "0.50 ",
                                            "0.60 ", "0.70 ", "0.80 ", "0.90 ", "1.00 "};
    EXPECT_EQ(labelsOf(scale, plan), expected);
}

TEST(KxGraphAxisScale, NarrowerAxesLabelEverySecondTickThenOnlyTheEnds)
{
    KxGraphAxisScale scale;
    // 30 pixels per step: below the spacing of 32, at least g.
    auto plan = scale.planTicks(300, 16, true, true, 1000);
    // Labels two steps apart have 60 pixels between them, which clears the spacing of 32.
    EXPECT_EQ(labelsOf(scale, plan),
              (std::vector<std::string>{"0.00 ", "-", "0.20 ", "-", "0.40 ", "-", "0.60 ", "-", "0.80 ",
                                        "-", "1.00 "}));
    // Ten steps cut in half give 20 intervals, hence 21 positions.
    EXPECT_EQ(plan.minor.size(), 21u) << "half steps from the first tick to the end";
    EXPECT_FALSE(plan.endLabels);

    plan = scale.planTicks(100, 16, true, false, 1000);
    EXPECT_TRUE(plan.endLabels) << "10 pixels per step is below g";
    for (const auto& tick : plan.major)
        EXPECT_FALSE(tick.labelled);
}

TEST(KxGraphAxisScale, RoundingResidueStillGivesTheFirstTickAndAZero)
{
    // The minimum is the double just above 0.3. Rounding it up strictly to a multiple of 0.1 would
    // start the ticks at 0.4 and lose the one on the left edge.
    KxGraphAxisScale scale{0.30000000000000004, 1.0, 0.1, 2, false, 0};
    auto plan = scale.planTicks(700, 16, true, false, 1000);
    ASSERT_FALSE(plan.major.empty());
    EXPECT_DOUBLE_EQ(plan.major.front().value, 0.3);
    EXPECT_EQ(plan.major.front().offset, 0);

    // Five steps of 0.1 from -0.5 can leave a tiny remainder instead of zero. The check on tick 5
    // compares exactly, so such a remainder would fail it.
    scale = KxGraphAxisScale{-0.5, 0.5, 0.1, 2, false, 0};
    plan = scale.planTicks(500, 16, true, false, 1000);
    ASSERT_EQ(plan.major.size(), 11u);
    EXPECT_EQ(plan.major[5].value, 0.0) << "residue next to zero is shown as 0";
}

TEST(KxGraphAxisScale, ThreeDaySpanLabelsWholeDaysAsMonthAndDay)
{
    UtcScope utc;
    const double start = 1e9; // 2001-09-09 01:46:40 UTC
    KxGraphAxisScale scale{start, start + 3 * 86400, 86400, 0, true, 3};
    const auto plan = scale.planTicks(600, 16, true, false, 1000);
    // Days begin 21600 s past midnight: the first tick is 09/09 06:00.
    ASSERT_EQ(plan.major.size(), 3u);
    EXPECT_EQ(plan.major[0].value, 1000015200.0);
    // The first tick lies 15200 s after the start: 15200 * 600 / 259200 = 35.2, so pixel 35. A day
    // is 200 pixels wide, which puts a fourth tick at 635, beyond the axis.
    EXPECT_EQ(plan.major[0].offset, 35);
    EXPECT_EQ(plan.major[1].offset, 235);
    EXPECT_EQ(labelsOf(scale, plan), (std::vector<std::string>{"09/09", "09/10", "09/11"}));
}

TEST(KxGraphAxisScale, TimeLabelsByUnitAndEmptyForNegativeOrMissingValues)
{
    UtcScope utc;
    // 3723 s is 1 h 2 min 3 s. Unit 0 prints minutes:seconds rounded to the nearest second, unit 1
    // hours:minutes, unit 2 day/hour, unit 3 month/day and unit 4 year/month. 90000 s is 01:00 on
    // 2 January, hence "02/01" and "01/02".
    struct Case
    {
        double seconds;
        int unit;
        const char* label;
    } cases[] = {
        {3723.4, 0, "02:03"},  {3723.6, 0, "02:04"}, {3723.0, 1, "01:02"}, {90000.0, 2, "02/01"},
        {90000.0, 3, "01/02"}, {1e9, 4, "01/09"},    {1e9, 5, ""},         {-1.0, 0, ""},
        {std::nan(""), 1, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::string(KxGraphAxisScale::timeLabel(c.seconds, c.unit).c_str()), c.label)
            << c.seconds << " in unit " << c.unit;
    KxGraphAxisScale numeric;
    EXPECT_EQ(std::string(numeric.toLabel(std::nan(""), 2, 0, 1).c_str()), "");
}

TEST(KxGraphAxisScale, MappingClampsAndSurvivesAZeroSpan)
{
    KxGraphAxisScale scale{0, 10, 1, 0, false, 0};
    EXPECT_EQ(scale.toPixel(2.5, 500), 125);
    EXPECT_DOUBLE_EQ(scale.toValue(125, 500), 2.5);
    EXPECT_EQ(scale.toPixel(std::nan(""), 500), 0) << "NaN counts as the minimum";
    // An int cannot hold 1e300, so results stop at 2^28 = 268435456 in either direction, which
    // leaves room to add offsets without overflow.
    EXPECT_EQ(scale.toPixel(1e300, 500), 1 << 28);
    EXPECT_EQ(scale.toPixel(-1e300, 500), -(1 << 28));
    EXPECT_EQ(scale.toPixel(std::numeric_limits<double>::infinity(), 500), 1 << 28);

    // With equal limits the results match a span of 1: (6 - 5) * 500 = 500. A width of 0 pixels
    // gives back the minimum.
    KxGraphAxisScale flat{5, 5, 1, 0, false, 0};
    EXPECT_EQ(flat.toPixel(5, 500), 0);
    EXPECT_EQ(flat.toPixel(6, 500), 500);
    EXPECT_DOUBLE_EQ(flat.toValue(100, 0), 5.0);
}

TEST(KxGraphAxisScale, NumbersInTextIgnoreTheLocale)
{
    EXPECT_STREQ(KxGraphAxisScale::formatFixed(1.5, 6).c_str(), "1.500000");
    EXPECT_STREQ(KxGraphAxisScale::formatFixed(-0.25, 2).c_str(), "-0.25");
    EXPECT_STREQ(KxGraphAxisScale::formatGeneral(0.001).c_str(), "0.001");
    EXPECT_STREQ(KxGraphAxisScale::formatGeneral(1234567.0).c_str(), "1.23457e+06");
}

TEST(KxGraphPanelZoom, CanZoomRefusesOnlyWindowsTooNarrowForTheirValues)
{
    // Refused are a window of 1e-6 relative to its values, one of 1e-16 or no width, a span of
    // 1e15, and NaN or infinite ends. The narrowest one allowed is 5e-5 relative.
    struct Case
    {
        double a, b;
        bool allowed;
    } cases[] = {
        {200, 200.01, true}, // the same relative window as 1000 ... 1000.05
        {200, 201, true},          {1000, 1000.05, true},    {-1, 0, true},
        {0, 1e-16, false},         {-1e15, 0, false},        {0, 1e15, false},
        {1e-3, 1e-3 + 1e-9, false}, {5, 5, false},           {std::nan(""), 1, false},
        {0, std::numeric_limits<double>::infinity(), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KxGraphPanelZoom::canZoom(c.a, c.b), c.allowed) << c.a << " ... " << c.b;
}

TEST(KxGraphPanelZoom, StackKeepsTheTenNewestViews)
{
    KxGraphPanelZoom::Stack<int> stack;
    EXPECT_TRUE(stack.isEmpty());
    EXPECT_EQ(stack.getTop(), 10);
    // Twelve pushes into ten places drop the oldest views, 1 and 2, so popping runs from 12 down
    // to 3.
    for (int i = 1; i <= 12; ++i)
        stack.push(i);
    EXPECT_EQ(stack.size(), 10);
    for (int i = 12; i >= 3; --i)
        EXPECT_EQ(stack.pop(), i);
    EXPECT_TRUE(stack.isEmpty());
    try {
        stack.pop();
        ADD_FAILURE() << "an empty pop throws";
    } catch (KxException* e) {
        EXPECT_STREQ(e->getMessage().c_str(), "Stack underflow error.");
        // The exception arrives as a pointer, so whoever catches it has to release it.
        e->Delete();
    }
}

} // namespace
