/*
 * Checks KxGauge by its pointer geometry, band colours, mark texts, steps and limits. The fixture
 * pins the static DPI, because the expected pixels hold only for 96, and makeGauge lays out a
 * gauge of known size whose track the painting tests read pixel by pixel. The other tests set
 * values on a gauge and read them back, and one sends mouse presses through a container.
 */
#include "controls/KxGauge.h"

#include "tests/support/FrameworkTestSupport.h"
#include "tests/support/PaintSupport.h"
#include "platform/ui/SysColors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

using controls_test::colourAt;
using controls_test::paintImage;

namespace {

// u = 12: the margin is 12 and the pointer's half width c = 3.
class GaugeTest : public ::testing::Test
{
protected:
    // The old DPI is saved before it is overwritten. It is shared by all components, so the
    // destructor must put it back for the tests that follow.
    GaugeTest() : savedDpi(KxComponent::iDPI) { KxComponent::iDPI = 96; }
    ~GaugeTest() override { KxComponent::iDPI = savedDpi; }

    // A 200 x 60 horizontal (or 60 x 200 vertical) gauge, scale on the
    // bottom (right) edge: its track is 12 .. 188 along and 20 .. 40 across.
    std::unique_ptr<KxGauge> makeGauge(int orientation, double position)
    {
        auto gauge = std::make_unique<KxGauge>(orientation);
        if (orientation == KxSlider::HORIZONTAL)
            gauge->setSize(200, 60);
        else
            gauge->setSize(60, 200);
        // The edge of the scale decides where the track lies, so it is set before the layout. The
        // position can follow, as the pointer is worked out from it without another layout.
        gauge->setScaleOrientation(0);
        gauge->doLayout();
        gauge->setPosition(position);
        return gauge;
    }

private:
    int savedDpi;
};

// A span is 2 * 3 + 1 = 7 pixels, with end exclusive. Horizontally it starts at 8 + 176 *
// position, so 0.5 gives 8 + 88 = 96; vertically the position counts from the bottom, so 0 starts
// at 184.
struct PointerCase {
    int orientation;
    double position;
    int first, end; // the pointer's span along the track
};

} // namespace

TEST_F(GaugeTest, PointerStandsAtThePositionAndIsPaintedThere)
{
    const COLORREF face = COLORREF(GetSysColor(COLOR_BTNFACE));
    for (const PointerCase& c : {PointerCase{KxSlider::HORIZONTAL, 0.0, 8, 15},
                                 PointerCase{KxSlider::HORIZONTAL, 0.5, 96, 103},
                                 PointerCase{KxSlider::HORIZONTAL, 1.0, 184, 191},
                                 PointerCase{KxSlider::VERTICAL, 0.0, 184, 191},
                                 PointerCase{KxSlider::VERTICAL, 0.5, 96, 103},
                                 PointerCase{KxSlider::VERTICAL, 1.0, 8, 15}}) {
        SCOPED_TRACE(testing::Message() << "orientation " << c.orientation << " at " << c.position);
        auto gauge = makeGauge(c.orientation, c.position);
        const bool horizontal = c.orientation == KxSlider::HORIZONTAL;
        // Beside the track on the side away from the scale, by half the track.
        const CRect expected = horizontal ? CRect(c.first, 10, c.end, 30) : CRect(10, c.first, 30, c.end);
        // Across, the track's 20 .. 40 is moved by half its width of 20, which gives 10 .. 30.
        EXPECT_EQ(gauge->getThumbRect(), expected);

        const QImage image = paintImage(*gauge, horizontal ? 200 : 60, horizontal ? 60 : 200);
        // A line through the pointer's base outside the track: pointer colour
        // exactly over its span, the face elsewhere.
        for (int along = 0; along < 200; ++along) {
            const COLORREF colour = horizontal ? colourAt(image, along, 12) : colourAt(image, 12, along);
            const bool inside = along >= c.first && along < c.end;
            // An assertion that stops at the first wrong pixel, so one misplaced pointer does not
            // report up to 200 failures.
            ASSERT_EQ(colour, inside ? RGB(0, 0, 0) : face) << "at " << along;
        }
    }
}

TEST_F(GaugeTest, TrackShowsGoCautionAndHazardBands)
{
    auto gauge = makeGauge(KxSlider::HORIZONTAL, 0.0);
    const QImage image = paintImage(*gauge, 200, 60);
    // Caution from 12 + 176 * 10/17 = 115, hazard from 12 + 176 * 5/6 = 158;
    // row 22 lies above the minor ticks, the columns between major ticks.
    EXPECT_EQ(colourAt(image, 40, 22), RGB(0, 255, 0));
    // The pixels on either side of a band's start are read, not the start itself, where rounding
    // decides the colour.
    EXPECT_EQ(colourAt(image, 114, 22), RGB(0, 255, 0));
    EXPECT_EQ(colourAt(image, 116, 22), RGB(255, 255, 0));
    EXPECT_EQ(colourAt(image, 156, 22), RGB(255, 255, 0));
    EXPECT_EQ(colourAt(image, 160, 22), RGB(255, 0, 0));
    // The scale line along the bottom edge of the track and a major tick.
    EXPECT_EQ(colourAt(image, 40, 39), RGB(0, 0, 0));
    // With ten divisions the major ticks are 17.6 apart, so the second stands at 12 + 35.2 = 47.
    EXPECT_EQ(colourAt(image, 47, 22), RGB(0, 0, 0));
    // Numbers below the scale line: text under mark 5, none between marks.
    const COLORREF face = COLORREF(GetSysColor(COLOR_BTNFACE));
    // Counts the pixels that differ from the face in rows 41 to 59, below the scale line, so
    // blended edges of the digits count too.
    const auto inked = [&](int left, int right) {
        int count = 0;
        for (int x = left; x < right; ++x)
            for (int y = 41; y < 60; ++y)
                count += colourAt(image, x, y) != face ? 1 : 0;
        return count;
    };
    // Mark 5 stands at 12 + 88 = 100 and mark 6 at about 118; columns 104 to 111 lie in the gap
    // between their numbers.
    EXPECT_GT(inked(94, 106), 0);
    EXPECT_EQ(inked(104, 112), 0);
}

TEST_F(GaugeTest, MarksReadTheValueThePointerShowsThere)
{
    struct Case {
        double multiplier, offset;
        int k;
        const char* text;
    };
    KxGauge gauge;
    // A mark reads offset + multiplier * k / 10, cut toward zero: 1 * 0.5 reads 0 and -50 + 100 *
    // 0 reads -50. Results beyond the range of an int are held at its ends.
    for (const Case& c : {Case{100, 0, 5, "50"}, Case{100, 0, 10, "100"}, Case{100, -50, 0, "-50"},
                          Case{1, 0, 5, "0"}, Case{-10, 0, 3, "-3"}, Case{1e300, 0, 10, "2147483647"},
                          Case{-1e300, 0, 10, "-2147483648"}}) {
        gauge.setMultiplier(c.multiplier);
        gauge.setOffset(c.offset);
        EXPECT_EQ(gauge.markText(c.k), c.text) << c.multiplier << " " << c.offset << " mark " << c.k;
        // The pointer at the mark shows the same value.
        gauge.setPosition(c.k / 10.0);
        // The huge multipliers are left out, because their held text no longer equals the value.
        if (std::fabs(c.multiplier) < 1e9)
            EXPECT_EQ(std::trunc(gauge.getValue()), std::stod(c.text));
    }
}

TEST_F(GaugeTest, StepsGoInTenths)
{
    struct Case {
        double from, d;
        bool snap;
        double to;
    };
    // A step goes to the next tenth in its direction, so 0.34 becomes 0.4 or 0.3, while 0.3 moves
    // a whole tenth. With snap 0.34 counts as 0.3 first and so goes down to 0.2. 0.3 and 0.7 are
    // not exact in binary and must still count as lying on a tenth.
    for (const Case& c : {Case{0.34, 1, false, 0.4}, Case{0.34, -1, false, 0.3}, Case{0.34, -1, true, 0.2},
                          Case{0.3, -1, false, 0.2}, Case{0.3, 1, false, 0.4}, Case{0.7, -1, false, 0.6},
                          Case{0.95, 1, false, 1.0}, Case{0.05, -1, false, 0.0}, Case{0.0, -1, false, 0.0},
                          Case{0.34, 0, false, 0.34}}) {
        KxGauge gauge;
        gauge.setSnap(c.snap);
        gauge.setPosition(c.from);
        gauge.offsetAperture(c.d);
        EXPECT_NEAR(gauge.getPosition(), c.to, 1e-9) << c.from << " by " << c.d << (c.snap ? " snapped" : "");
    }
}

TEST_F(GaugeTest, PagingBesideThePointerStepsATenth)
{
    wavemill_test::resetInteractionState();
    wavemill_test::ProbeContainer root;
    auto owned = makeGauge(KxSlider::HORIZONTAL, 0.34);
    // The root takes over the gauge with add, so the unique_ptr has to let go of it first.
    KxGauge* gauge = owned.release();
    root.add(gauge);
    // At 0.34 the pointer covers roughly columns 67 to 74, so 170 lies beyond it and 20 before it,
    // both within the track's rows.
    KxEvent press = wavemill_test::mouseEvent(WM_LBUTTONDOWN, 170, 30, MK_LBUTTON);
    wavemill_test::route(&root, press);
    EXPECT_NEAR(gauge->getPosition(), 0.4, 1e-9);
    // No release is sent in between: the press alone makes the step, here from 0.4 down to 0.3.
    KxEvent back = wavemill_test::mouseEvent(WM_LBUTTONDOWN, 20, 30, MK_LBUTTON);
    wavemill_test::route(&root, back);
    EXPECT_NEAR(gauge->getPosition(), 0.3, 1e-9);
    wavemill_test::resetInteractionState();
}

TEST_F(GaugeTest, ValuesOutsideTheRangePinToTheEnds)
{
    KxGauge gauge;
    gauge.setMultiplier(100);
    gauge.setOffset(-20);
    // The range runs from -20 to 80, so 30 gives (30 + 20) / 100 = 0.5. Infinity goes to the upper
    // end, while NaN has no side and goes to 0.
    for (const auto& [value, position] : {std::pair{200.0, 1.0}, std::pair{-50.0, 0.0}, std::pair{30.0, 0.5},
                                          std::pair{std::numeric_limits<double>::quiet_NaN(), 0.0},
                                          std::pair{std::numeric_limits<double>::infinity(), 1.0}}) {
        // No case expects 0.25, so a setValue that did nothing would be noticed.
        gauge.setPosition(0.25);
        gauge.setValue(value);
        EXPECT_DOUBLE_EQ(gauge.getPosition(), position) << value;
    }
}

TEST_F(GaugeTest, DivisionsBelowOneAreRefusedEverywhere)
{
    KxGauge gauge;
    // Zero, a negative count and one above the maximum are refused, not cut to a limit: the
    // default of 10 stays.
    for (int n : {0, -4, KxGauge::kMaxDivisions + 1}) {
        gauge.setDivisions(n);
        EXPECT_EQ(gauge.getDivisions(), 10) << n;
    }
    gauge.setDivisions(1);
    EXPECT_EQ(gauge.getDivisions(), 1);

    // A damaged archive cannot bring a count of zero either; the gauge still paints.
    gauge.divisions = 0;
    gauge.setSize(120, 40);
    // The zero was put into the field directly, past the check in setDivisions, and so reaches the
    // archive. Reading replaces it by the default.
    std::unique_ptr<KxGauge> read(wavemill_test::roundTrip(&gauge));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->getDivisions(), 10);
    // Paints the gauge that still holds zero divisions, not the one read back. The width only
    // confirms that painting came to its end.
    const QImage image = paintImage(gauge, 120, 40);
    EXPECT_EQ(image.width(), 120);
}

TEST_F(GaugeTest, CopyKeepsScaleAndColours)
{
    KxGauge gauge(KxSlider::VERTICAL);
    // Four differs from the default of 10, so a clone that started afresh would be found out.
    gauge.setDivisions(4);
    gauge.setScaleOrientation(0);
    gauge.setHazardColor(RGB(1, 2, 3));
    std::unique_ptr<KxGauge> clone(dynamic_cast<KxGauge*>(gauge.clone()));
    ASSERT_TRUE(clone);
    EXPECT_EQ(clone->getDivisions(), 4);
    EXPECT_EQ(clone->getScaleOrientation(), 0);
    EXPECT_EQ(clone->getOrientation(), int(KxSlider::VERTICAL));
    EXPECT_EQ(clone->getHazardColor(), RGB(1, 2, 3));
}
