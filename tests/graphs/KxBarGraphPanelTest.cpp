/*
 * Checks the bar panel's pixel arithmetic, Y ranges, archive format and properties dialog against
 * results worked out by hand. makePanel() and fixView() give a panel known geometry; curves are
 * added between the two calls, so that the fixed view is set last. computeBars() and
 * computeStackedBars() then fill a vector of Bar, which a helper or a filter narrows to one pixel
 * column for comparison. The range, archive and dialog tests build a bare panel instead.
 */
#include "graphs/KxBarGraphPanel.h"

#include "GraphTestSupport.h"
#include "graphs/KxDefaultMeter.h"
#include "graphs/KxGraphMeter.h"
#include "platform/core/CArchive.h"
#include "platform/core/CMemFile.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/ControlMessages.h"
#include "tests/support/FrameworkTestSupport.h"
#include "tests/support/PaintSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

using detail::Bar;
using graphs_test::makeCurve;

namespace detail {
// Sits in detail so that argument-dependent lookup finds it when Google Test compares bars or
// vectors of them. The sixth member takes no part: the 3 and 4 ending the overlay test's expected
// bars do not affect the result.
bool operator==(const Bar& a, const Bar& b)
{
    return a.x == b.x && a.yBase == b.yBase && a.xEnd == b.xEnd && a.yTop == b.yTop && a.curve == b.curve;
}
void PrintTo(const Bar& b, std::ostream* os)
{
    *os << "{" << b.x << ", " << b.yBase << ", " << b.xEnd << ", " << b.yTop << ", curve " << b.curve << "}";
}
} // namespace detail

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Hands the same pointer back so that it can wrap makeCurve() inside addCurve(). canContain()
// refuses a curve that is not analog.
KxCurve* analog(KxCurve* curve)
{
    curve->setAnalogState(true);
    return curve;
}

// A panel with a 500 x 200 plot over X 0 ... 100 (its bounds too) and Y -10 ... 10:
// 5 pixels a sample, 10 pixels a unit.
std::unique_ptr<KxBarGraphPanel> makePanel(int mode, int option)
{
    auto panel = std::make_unique<KxBarGraphPanel>(false);
    panel->create();
    panel->setBounds(CRect(0, 0, 700, 300));
    panel->setDisplayMode(mode);
    panel->setDisplayOption(option);
    panel->setManualRangeY(true);
    return panel;
}

void fixView(KxBarGraphPanel& panel)
{
    // Layout goes first, as it would otherwise be free to replace the plot rectangle assigned
    // next.
    panel.layoutAll();
    panel.plotRect = CRect(0, 0, 500, 200);
    // The bar width is worked out from the bounds' span, not the visible range, so both are pinned
    // to 0 ... 100.
    panel.getXRangeObject().setBounds(0, 100);
    panel.setXRange(0, 100);
    // 200 px over 20 units puts value 0 at y 100, and 3 at 100 - 30 = 70.
    panel.setYRange(-10, 10);
}

// Returns the first bar starting in column x. Without one, the bar of -1 values equals no expected
// bar, so the comparison fails with a readable difference.
Bar at(const std::vector<Bar>& bars, int x)
{
    for (const Bar& b : bars)
        if (b.x == x)
            return b;
    return Bar{-1, -1, -1, -1, -1, -1};
}

TEST(KxBarGraphPanel, OverlayAndOffsetPlacementsByHand)
{
    // 100 samples over the bounds' span into 500 px among 2 curves:
    // w = trunc(100 / 100 * 5 + 0.5) div 2 = 2, bar width 1.
    for (int option : {KxBarGraphPanel::BARS, KxBarGraphPanel::COLUMNS}) {
        for (int mode : {KxBarGraphPanel::OVERLAY, KxBarGraphPanel::OFFSET}) {
            auto panel = makePanel(mode, option);
            KxCurve* a = analog(makeCurve("a", 100, 0, 1, [](int) { return 3.0; }));
            KxCurve* b = analog(makeCurve("b", 100, 0, 1, [](int) { return -2.0; }));
            panel->addCurve(a);
            panel->addCurve(b);
            fixView(*panel);
            EXPECT_EQ(panel->getBarWidth(a), 1);
            std::vector<Bar> bars;
            panel->computeBars(a, 0, -1, bars);
            // BARS are lines, so xEnd equals x; COLUMNS add the bar width of 1.
            const int end = option == KxBarGraphPanel::BARS ? 10 : 11;
            // Sample 2 at column 10: from the zero level (y 100) up to 3 (y 70).
            EXPECT_EQ(at(bars, 10), (Bar{10, 100, end, 70, 0, 3}));
            // The vector still holds a's bars. In OVERLAY both curves have a bar at x 10 and at()
            // takes the first, so the check relies on computeBars() discarding the old content.
            panel->computeBars(b, 0, -1, bars);
            // OFFSET moves the second curve right by one bar width, 10 + 1 = 11. Its value -2 ends
            // 20 px under the zero level, at y 120.
            const int x = mode == KxBarGraphPanel::OFFSET ? 11 : 10;
            EXPECT_EQ(at(bars, x), (Bar{x, 100, x + end - 10, 120, 1, 4})) << "mode " << mode;
        }
    }
}

double three(int) { return 3.0; }
double two(int) { return 2.0; }
double minusFour(int) { return -4.0; }
double nanAtTwo(int i) { return i == 2 ? NaN : 1.0; }

// Positive and negative values pile up separately from the zero level. The formula below gives 199
// - 100 = 99 for 0, 69 for 3, 49 for 5 and 139 for -4.
TEST(KxBarGraphPanel, StackedBarsSumBySignFromTheBaselineAtTheirX)
{
    auto panel = makePanel(KxBarGraphPanel::STACK, KxBarGraphPanel::BARS);
    panel->addCurve(analog(makeCurve("a", 100, 0, 1, three)));
    panel->addCurve(analog(makeCurve("b", 100, 0, 1, two)));
    panel->addCurve(analog(makeCurve("c", 100, 0, 1, minusFour)));
    fixView(*panel);
    KxVector<KxCurve> curves;
    panel->getCurveList(curves);
    std::vector<Bar> bars;
    panel->computeStackedBars(curves, 0, -1, bars);
    // Baseline y of v: 199 - trunc((v + 10) * 10).
    std::vector<Bar> atTen;
    for (const Bar& b : bars)
        if (b.x == 10)
            atTen.push_back(b);
    const std::vector<Bar> expected = {
        {10, 99, 10, 69, 0, 0},  // 3 from the zero level
        {10, 69, 10, 49, 1, 0},  // 2 on top of it ends at 5
        {10, 99, 10, 139, 2, 0}, // -4 from the negative top, the zero level
    };
    EXPECT_EQ(atTen, expected);

    double lo = 0, hi = 0;
    panel->getStackedYRange(lo, hi);
    EXPECT_EQ(lo, -4.0) << "the sum of the curves' own extents";
    EXPECT_EQ(hi, 5.0);
}

// Curves with different steps are stacked at a common time, each giving its last sample at or
// before it. A curve that is NaN there or has ended drops out, and the next one rests on what is
// left.
TEST(KxBarGraphPanel, StackedCurvesLineUpByTimeAndAMissingValueDrawsNoDiagonal)
{
    auto panel = makePanel(KxBarGraphPanel::STACK, KxBarGraphPanel::BARS);
    // a: 100 samples at 1/unit, NaN at sample 2. b: every 2 units, ending at
    // 40. c: shifted by half a unit.
    panel->addCurve(analog(makeCurve("a", 100, 0, 1, nanAtTwo)));
    panel->addCurve(analog(makeCurve("b", 21, 0, 2, two)));
    panel->addCurve(analog(makeCurve("c", 100, 0.5, 1, three)));
    fixView(*panel);
    KxVector<KxCurve> curves;
    panel->getCurveList(curves);
    std::vector<Bar> bars;
    panel->computeStackedBars(curves, 0, -1, bars);
    // Also picks up a bar that ends in column x without starting on the baseline (y 99), so a
    // slanted line coming in from an earlier column would break the comparison.
    auto barsOf = [&](int x) {
        std::vector<Bar> out;
        for (const Bar& b : bars)
            if (b.x == x || (b.yBase != 99 && b.xEnd == x))
                out.push_back(b);
        return out;
    };
    // Time 2 (column 10): a is NaN, b's sample at 2, c has none before 2.5...
    // c at or before 2 is its sample at 1.5.
    EXPECT_EQ(barsOf(10), (std::vector<Bar>{{10, 99, 10, 79, 1, 0}, {10, 79, 10, 49, 2, 0}}))
        << "b starts on the baseline at x = 10, not at the corner";
    // Time 3: b holds its value from time 2.
    EXPECT_EQ(barsOf(15).size(), 3u);
    // Time 60: b has ended; only a and c.
    const std::vector<Bar> late = barsOf(300);
    ASSERT_EQ(late.size(), 2u);
    EXPECT_EQ(late[0].curve, 0);
    EXPECT_EQ(late[1].curve, 2);
    EXPECT_EQ(late[1].yBase, late[0].yTop) << "c stacks on a";
    for (const Bar& b : bars)
        EXPECT_FALSE(b.x == 0 && b.yBase == 0) << "no bar from the corner";
}

double spread(int i) { return i == 0 ? -2.0 : (i == 1 ? 12.0 : 5.0); }
double narrow(int i) { return i == 0 ? 1.0 : (i == 1 ? 9.0 : 5.0); }

// The automatic extents are the preset range widened by the data: -2 ... 12 for spread(), and
// still 0 ... 10 for narrow(), whose values run from 1 to 9.
TEST(KxBarGraphPanel, RangesAutoExtentsAndRescalingOnAdd)
{
    struct Case
    {
        double (*f)(int);
        double lo, hi;
    };
    for (const Case& c : {Case{spread, -2, 12}, Case{narrow, 0, 10}}) {
        KxBarGraphPanel panel(false);
        panel.create();
        panel.addCurve(analog(makeCurve("a", 3, 0, 1, c.f)));
        panel.setXRange(0, 2);
        panel.setAutoRangeExtents(0, 10);
        double lo = 0, hi = 0;
        panel.getAutoRangeExtents(lo, hi);
        EXPECT_EQ(lo, c.lo);
        EXPECT_EQ(hi, c.hi);
    }

    KxBarGraphPanel panel(false);
    panel.create();
    panel.addCurve(analog(makeCurve("a", 10, 0, 1, three)));
    double lo = 0, hi = 0;
    panel.getYRange(lo, hi);
    EXPECT_GE(hi, 3.0) << "the first curve rescales (to the grid)";
    // Staying under 8 gives the next check its force: b reaches 8, so an unchanged hi proves that
    // adding it did not rescale.
    EXPECT_LT(hi, 8.0);
    const double first = hi;
    panel.addCurve(analog(makeCurve("b", 10, 0, 1, [](int) { return 8.0; })));
    panel.getYRange(lo, hi);
    EXPECT_EQ(hi, first) << "a second one does not";
    panel.setDisplayMode(KxBarGraphPanel::STACK);
    panel.addCurve(analog(makeCurve("c", 10, 0, 1, two)));
    panel.getYRange(lo, hi);
    EXPECT_GE(hi, 13.0) << "unless stacked: 3 + 8 + 2";
    const double stacked = hi;
    panel.setManualRangeY(true);
    panel.setYRange(0, 1);
    EXPECT_FALSE(panel.resetZoomY());
    panel.getYRange(lo, hi);
    EXPECT_EQ(hi, 1.0) << "held manually";
    EXPECT_LT(stacked, 3 * 8.0 + 1) << "not the panel's extents times the count";
}

TEST(KxBarGraphPanel, RefusalsAndARemovedCurveNoLongerNotifies)
{
    KxBarGraphPanel panel(false);
    panel.create();
    KxCurve digital;
    digital.setAnalogState(false);
    EXPECT_FALSE(panel.canContain(&digital)) << "analog curves only";
    panel.setDisplayMode(3);
    panel.setDisplayOption(2);
    EXPECT_EQ(panel.getDisplayMode(), KxBarGraphPanel::OVERLAY);
    EXPECT_EQ(panel.getDisplayOption(), KxBarGraphPanel::BARS);

    KxCurve* curve = analog(makeCurve("a", 10, 0, 1, three));
    panel.addCurve(curve);
    EXPECT_TRUE(curve->getListeners().contains(&panel));
    // remove() unregisters the panel and hands the curve back, so the test deletes it. A listener
    // entry left behind could later call a panel that is gone.
    panel.remove(curve);
    EXPECT_FALSE(curve->getListeners().contains(&panel));
    delete curve;
}

TEST(KxBarGraphPanel, ArchiveKeepsSettingsAndVersionFourReadsNoMeterOrExtents)
{
    KxBarGraphPanel panel(false);
    panel.setDisplayMode(KxBarGraphPanel::OFFSET);
    panel.setDisplayOption(KxBarGraphPanel::COLUMNS_FILLED);
    panel.setAutoRangeExtents(-1, 4);
    panel.setXRangeUpdate(false);
    auto bytes = wavemill_test::writeToBytes(&panel);
    {
        std::unique_ptr<KxBarGraphPanel> object(wavemill_test::readFromBytes<KxBarGraphPanel>(bytes));
        auto* read = object.get();
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->getDisplayMode(), KxBarGraphPanel::OFFSET);
        EXPECT_EQ(read->getDisplayOption(), KxBarGraphPanel::COLUMNS_FILLED);
        EXPECT_EQ(read->autoRangeMin, -1.0);
        EXPECT_EQ(read->autoRangeMax, 4.0);
        EXPECT_FALSE(read->isXRangeUpdate());
    }
    KxGraphPanel base;
    CMemFile older;
    {
        CArchive out(&older, CArchive::store);
        // The qualified call writes just the base panel's part, which has to precede the bar
        // panel's own fields.
        base.KxGraphPanel::Serialize(out);
        KxBitSet bits(0x3);
        // The version steers the reader. The stream carries no type tags for these values, so
        // their count, order and width must match what version 4 reads.
        out << int(4);
        bits.writeObject(out);
        out << 1.0 << 0.0 << int(0) << int(2) << int(4);
        out.Close();
    }
    // Taken after the archive has closed and so flushed. The CMemFile below reads from this
    // buffer, which must outlive it.
    auto oldBytes = older.Detach();
    CMemFile in(oldBytes.data(), UINT(oldBytes.size()));
    CArchive archive(&in, CArchive::load);
    KxBarGraphPanel read(false);
    read.Serialize(archive);
    archive.Close();
    EXPECT_EQ(read.getDisplayMode(), KxBarGraphPanel::STACK);
    EXPECT_EQ(read.getDisplayOption(), KxBarGraphPanel::COLUMNS);
    EXPECT_EQ(read.storedMeter, nullptr);
    // NaN stands for extents that were not set.
    EXPECT_TRUE(std::isnan(read.autoRangeMin));
    EXPECT_TRUE(std::isnan(read.autoRangeMax));
}

TEST(KxBarGraphPanel, MeterFollowsTheMarkersAndTheDialogSwitchesToStack)
{
    KxBarGraphPanel panel(true);
    panel.create();
    ASSERT_NE(dynamic_cast<KxDefaultMeter*>(panel.getMeter()), nullptr);
    panel.addCurve(analog(makeCurve("a", 10, 0, 1, three)));
    panel.addCurve(analog(makeCurve("b", 10, 0, 1, two)));
    panel.setMarkersEnabled(true);
    panel.updateMarkerLabels();
    EXPECT_TRUE(panel.getMeter()->isVisible());
    panel.setMarkerOEnabled(false);
    panel.updateMarkerLabels();
    EXPECT_FALSE(panel.getMeter()->isVisible());

    CFunctionModalDriver driver;
    // Runs while properties() waits in its modal loop, in place of a user. CheckRadioButton()
    // takes the group's first and last id, then the one to check: 2007 comes back as STACK, 2010
    // as COLUMNS_FILLED.
    driver.onDialog = [&](CDialog& dialog) {
        EXPECT_STREQ(dialog.GetWindowText(), "Bar Graph Properties");
        EXPECT_FALSE(dialog.GetDlgItem(3006)->IsWindowEnabled()) << "grid belongs to a frame";
        dialog.CheckRadioButton(2005, 2007, 2007);
        dialog.CheckRadioButton(2008, 2010, 2010);
        dialog.PressButton(IDOK);
    };
    CModalDriverScope scope(driver);
    EXPECT_TRUE(panel.properties(nullptr));
    EXPECT_EQ(panel.getDisplayMode(), KxBarGraphPanel::STACK);
    EXPECT_EQ(panel.getDisplayOption(), KxBarGraphPanel::COLUMNS_FILLED);
    double lo = 0, hi = 0;
    panel.getYRange(lo, hi);
    EXPECT_GE(hi, 5.0) << "rescaled to the stack";
}

} // namespace

TEST(KxBarGraphPanel, TickMarksShowWithTheirFlag)
{
    auto panel = makePanel(KxBarGraphPanel::OVERLAY, 0);
    fixView(*panel);
    // Grid and Y intercept are off so that their lines cannot cover the pixels where the ticks are
    // looked for.
    panel->setGridEnabled(false);
    panel->setYInterEnabled(false);
    // 10 units at 5 px each make 50 px, hence the probe at left + 50 below; top + 100 is the row
    // of Y 0.
    panel->getXRangeObject().setGrid(10);
    panel->setTicksEnabled(false);
    const QImage without = controls_test::paintImage(*panel, 700, 300);
    panel->setTicksEnabled(true);
    const QImage with = controls_test::paintImage(*panel, 700, 300);
    // A tick straddles the Y intercept (0, the plot's middle row) at every grid step.
    int changed = 0;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 700; ++x)
            changed += without.pixel(x, y) != with.pixel(x, y);
    EXPECT_GT(changed, 10);
    EXPECT_NE(without.pixel(panel->plotRect.left + 50, panel->plotRect.top + 100),
              with.pixel(panel->plotRect.left + 50, panel->plotRect.top + 100));
}
