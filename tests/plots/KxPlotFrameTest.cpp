/*
 * Checks that a plot frame keeps its parts in step: the plot, the curve lists, the marker bars,
 * the aperture spin and the footer labels. Tests build a laid-out frame with makeFrame, insert
 * ramp curves and change one part, then read the others. With curves over 0 to 10 s, the plot's
 * positions are fractions of that span, while the spin and the labels show seconds, so 0.2 appears
 * as 2.000. Further tests cover curve limits and the round trip through the archive.
 */
#include "plots/KxPlotFrame.h"

#include "controls/KxLabel.h"
#include "controls/KxScrollbar.h"
#include "controls/KxSpinControl.h"
#include "plots/MarkerBar.h"
#include "tests/support/FrameworkTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

std::unique_ptr<KxPlotFrame> makeFrame(int type = 0)
{
    auto frame = std::make_unique<KxPlotFrame>(type);
    frame->create();
    frame->setBounds(CRect(0, 0, 500, 600));
    frame->layoutAll();
    return frame;
}

// The last value is (n - 1) * scale, so ramp(101, 0.1) ends at 10 and equals its own time when
// spread over 0 to 10.
std::vector<double> ramp(int n, double scale)
{
    std::vector<double> v(n);
    for (int i = 0; i < n; ++i)
        v[i] = i * scale;
    return v;
}

std::string labelText(KxPlotFrame& frame, const char* path)
{
    auto* label = dynamic_cast<KxLabel*>(frame.findComponent(path));
    return label ? label->getText().GetString() : "<none>";
}

TEST(KxPlotFrame, PolarFrameGivesItsCurvesThePolarMenu)
{
    auto frame = makeFrame(1);
    ASSERT_NE(nullptr, frame->getPlot());
    EXPECT_EQ(1, frame->getPlot()->getType());
    const auto v = ramp(11, 1);
    // Eleven values over 0 to 10 put one sample on each whole second.
    KxCurve* curve = frame->insertXCurve(v.data(), 11, 0, 10, "VA");
    ASSERT_NE(nullptr, curve);
    EXPECT_STREQ("KXPLOTCURVEXR", curve->getMenu().GetString());
    // Read back, the lists still know the plot is polar.
    std::unique_ptr<KxPlotFrame> back(wavemill_test::roundTrip(frame.get()));
    ASSERT_NE(nullptr, back);
    KxCurve* added = back->insertYCurve(v.data(), 11, 0, 10, "IA");
    ASSERT_NE(nullptr, added);
    EXPECT_STREQ("KXPLOTCURVEXR", added->getMenu().GetString());
}

// Walks from markers to aperture to spin. The curves go in first because they supply the 10 s span
// by which times and fractions are converted.
TEST(KxPlotFrame, MarkerSettersAndApertureControlsKeepInStep)
{
    auto frame = makeFrame();
    const auto v = ramp(101, 0.1);
    ASSERT_NE(nullptr, frame->insertXCurve(v.data(), 101, 0, 10, "VA"));
    ASSERT_NE(nullptr, frame->insertYCurve(v.data(), 101, 0, 10, "IA"));
    // This setter takes a time and the getter returns a fraction: 5 s of 10 s reads back as 0.5.
    // The O setter below takes a fraction, since 5.0 is cut to 1.
    frame->setMarkerXPosition(5.0);
    EXPECT_DOUBLE_EQ(0.5, frame->getMarkerXPosition());
    EXPECT_DOUBLE_EQ(0.5, frame->getPlot()->getMarkerXPosition());
    frame->setMarkerOPosition(5.0);
    EXPECT_EQ(1.0, frame->getMarkerOPosition());
    frame->setMarkerOPosition(-0.2);
    EXPECT_EQ(0.0, frame->getMarkerOPosition());
    // NaN passes through plain less-than and greater-than limits, because every such comparison
    // with it is false. The position must still read 0.
    frame->setMarkerOPosition(std::nan(""));
    EXPECT_EQ(0.0, frame->getMarkerOPosition());

    // The arguments are start and width, giving a window from 0.2 to 0.5. The spin shows the width
    // in seconds, 0.3 * 10 = 3.
    frame->setAperture(0.2, 0.3);
    double position = 0, width = 0;
    frame->getAperture(position, width);
    EXPECT_DOUBLE_EQ(0.2, position);
    EXPECT_NEAR(0.3, width, 1e-12);
    EXPECT_NEAR(3.0, frame->getApertureSpin()->getValue(), 1e-9);
    double lo = 0, hi = 0;
    frame->getMarkerBar(0)->getWindowLimits(lo, hi);
    EXPECT_DOUBLE_EQ(0.2, lo);
    frame->updateTimeLabels(false);
    EXPECT_EQ("0.000s", labelText(*frame, "footer.timedomain.aux_label_3"));
    EXPECT_EQ("10.000s", labelText(*frame, "footer.timedomain.aux_label_4"));
    EXPECT_EQ("2.000", labelText(*frame, "footer.timedomain.aux_label_1"));

    // Typing 5 s into the spin makes the window half the span.
    frame->getApertureSpin()->setValue(5.0);
    KxEvent e = wavemill_test::commandEvent(300);
    e.source = frame->getApertureSpin();
    // 5 s of 10 s is a width of 0.5. From the start at 0.2 the window ends at 0.7, inside the
    // span, so nothing is cut off.
    frame->onCommand(e);
    EXPECT_NEAR(0.5, frame->getPlot()->getApertureEnd() - frame->getPlot()->getApertureStart(), 1e-9);
}

TEST(KxPlotFrame, FooterGrowsWithTheMarkerRows)
{
    auto frame = makeFrame();
    const int u = KxComponent::getUnitSize();
    KxComponent* footer = frame->findComponent("footer");
    KxComponent* interfooter = frame->findComponent("footer.interfooter");
    frame->getPlot()->setMarkersEnabled(true);
    frame->layoutAll();
    // The footer has a base of 5u/2 plus 7u/4 for each marker row. With u = 16 that is 40 + 2 * 28
    // = 96, and 68 once the O row is gone. The divisions are integer ones, so their order matters
    // for other units.
    EXPECT_EQ(5 * u / 2 + 2 * (7 * u / 4), footer->getBounds().Height());
    EXPECT_TRUE(interfooter->isVisible());
    frame->getPlot()->setMarkerOEnabled(false);
    frame->layoutAll();
    EXPECT_EQ(5 * u / 2 + 7 * u / 4, footer->getBounds().Height());
    // The plot has to take up the height the footer gives back, leaving neither gap nor overlap.
    EXPECT_EQ(footer->getBounds().top, frame->getPlot()->getBounds().bottom);
    EXPECT_FALSE(interfooter->isVisible());
}

TEST(KxPlotFrame, CapacityAndRemoval)
{
    auto frame = makeFrame();
    // A maximum of 2 is shared as one curve for each primary axis. The second X curve is refused
    // although only one curve is present, while Y still has room.
    frame->setMaximumCurves(2);
    const auto v = ramp(5, 1);
    ASSERT_NE(nullptr, frame->insertXCurve(v.data(), 5, 0, 4, "a"));
    EXPECT_EQ(nullptr, frame->insertXCurve(v.data(), 5, 0, 4, "b"));
    ASSERT_NE(nullptr, frame->insertYCurve(v.data(), 5, 0, 4, "c"));
    // With two curves the valid indices are 0 and 1, so 2 must be refused without removing
    // anything.
    EXPECT_FALSE(frame->removeCurve(2));
    EXPECT_TRUE(frame->removeCurve("c"));
    EXPECT_EQ(0, frame->getYAxisList()->getCurveCount());
    // The clip is state shared by all components; clearing it keeps this test from affecting later
    // ones.
    KxComponent::clearClip();
}

TEST(KxPlotFrame, MarkerReadoutNeedsACompletePair)
{
    auto frame = makeFrame();
    frame->getPlot()->setMarkersEnabled(true);
    const auto v = ramp(11, 1);
    frame->insertXCurve(v.data(), 11, 0, 10, "VA");
    // An X curve without its Y partner has no point to read, so the label is a single space.
    frame->updateMarkerLabels();
    EXPECT_EQ(" ", labelText(*frame, "footer.interfooter.xmarker.values"));
    frame->insertYCurve(v.data(), 11, 0, 10, "IA");
    // Moving the marker must refresh the label by itself; updateMarkerLabels is not called again.
    // Both ramps equal the time, hence three fives.
    frame->setMarkerXPosition(5.0);
    EXPECT_EQ(" x: 5.000 y: 5.000 T: 5.000", labelText(*frame, "footer.interfooter.xmarker.values"));
}

TEST(KxPlotFrame, MarkerBarStepsAndFocusesTheWindow)
{
    auto frame = makeFrame();
    const auto v = ramp(11, 1);
    frame->insertXCurve(v.data(), 11, 0, 10, "VA");
    frame->insertYCurve(v.data(), 11, 0, 10, "IA");
    frame->setAperture(0.2, 0.3);
    MarkerBar* bar = frame->getMarkerBar(0);
    bar->setPosition(0.2);
    // The marker stands at the start of the window, and a step back from there must leave it in
    // place.
    bar->step(-1);
    EXPECT_DOUBLE_EQ(0.2, bar->getPosition());
    bar->step(2);
    EXPECT_DOUBLE_EQ(bar->getPosition(), frame->getPlot()->getMarkerXPosition());
    // Enough single steps to carry the marker past the window's end at 0.5, which, unlike the
    // start, does not hold it.
    for (int i = 0; i < 120; ++i)
        bar->step(1);
    EXPECT_GT(bar->getPosition(), 0.5);
    // A click on the right arrow brings the window to the marker.
    bar->layoutAll();
    const CRect track = bar->getTrack();
    // One pixel right of the track hits the arrow instead of the track. The bar is laid out first
    // so that the track rectangle is current.
    KxEvent press = wavemill_test::mouseEvent(WM_LBUTTONDOWN, track.right + 1, track.top + 1, KxEvent::LEFT_BUTTON);
    bar->mousePressed(press);
    EXPECT_LE(frame->getPlot()->getApertureStart(), bar->getPosition());
    EXPECT_GE(frame->getPlot()->getApertureEnd(), bar->getPosition());
}

TEST(KxPlotFrame, WrittenAndReadBack)
{
    auto frame = makeFrame(2);
    frame->setTimeDomainControlLabel("Record");
    frame->setShowCurveIcons(false);
    // 0.25, 0.5 and their sum 0.75 are exact in binary, so the values read back can be compared
    // without a tolerance.
    frame->setAperture(0.25, 0.5);
    frame->getPlot()->setNormLabel("|Z|");
    std::unique_ptr<KxPlotFrame> back(wavemill_test::roundTrip(frame.get()));
    ASSERT_NE(nullptr, back);
    EXPECT_EQ(2, back->getType());
    EXPECT_EQ(KxString("Record"), back->getTimeDomainControlLabel());
    EXPECT_FALSE(back->isShowingCurveIcons());
    ASSERT_NE(nullptr, back->getPlot());
    EXPECT_EQ(0.25, back->getPlot()->getApertureStart());
    EXPECT_EQ(0.75, back->getPlot()->getApertureEnd());
    EXPECT_EQ(KxString("|Z|"), back->getPlot()->getNormLabel());
    EXPECT_NE(nullptr, back->getXAxisList());
    EXPECT_NE(nullptr, back->getMarkerBar(1));
}

} // namespace

TEST(KxPlotFrame, EachPrimaryAxisListTakesHalfThePlotsCurves)
{
    auto frame = makeFrame();
    KxPlotPanel* plot = frame->getPlot();
    ASSERT_NE(nullptr, plot);
    const int half = plot->getMaximumCurves() / 2;
    // With a half of 0 the loops would insert nothing and the checks on full lists would prove
    // little.
    ASSERT_GT(half, 0);
    const auto v = ramp(5, 1);
    for (int i = 0; i < half; ++i) {
        EXPECT_NE(nullptr, frame->insertXCurve(v.data(), 5, 0, 4, "X"));
        EXPECT_NE(nullptr, frame->insertYCurve(v.data(), 5, 0, 4, "Y"));
    }
    EXPECT_EQ(nullptr, frame->insertXCurve(v.data(), 5, 0, 4, "X")) << "the X list is full";
    EXPECT_EQ(nullptr, frame->insertYCurve(v.data(), 5, 0, 4, "Y")) << "the Y list is full";
    EXPECT_EQ(half, plot->getXAxisList()->getCurveCount());
    EXPECT_EQ(half, plot->getYAxisList()->getCurveCount());
    // The secondary lists have no such limit.
    for (int i = 0; i <= half; ++i) {
        // The loop runs to half inclusive, so each secondary list receives one curve more than a
        // primary list accepts.
        EXPECT_NE(nullptr, frame->insertSecondaryXCurve(v.data(), 5, 0, 4, "SX"));
        EXPECT_NE(nullptr, frame->insertSecondaryYCurve(v.data(), 5, 0, 4, "SY"));
    }
    EXPECT_EQ(half + 1, plot->getSecondaryXAxisList()->getCurveCount());
    EXPECT_EQ(half + 1, plot->getSecondaryYAxisList()->getCurveCount());
}
