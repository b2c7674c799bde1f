// Samples of graphs/ classes.
#include "graphs/KxCurve.h"
#include "graphs/KxGraphAxis.h"
#include "graphs/KxGraphPanel.h"
#include "tests/support/samples/ComponentSamples.h"

using namespace wavemill_test;

namespace {

// The flags are given as bit positions, so each is shifted into a mask before the two are joined.
// The times and marker values are sums of powers of two, such as 0.0625 = 1/16, and compare
// exactly.
const SampleRegistration axisSample("KxGraphAxis", [] {
    return sample<KxGraphAxis>()
        .apply(componentFields<KxGraphAxis>)
        .field("panControlKind", &KxGraphAxis::panControlKind, 2)
        .field("axisFlags", &KxGraphAxis::axisFlags, KxBitSet((1 << KxGraphAxis::MARKER_X) | (1 << KxGraphAxis::TRIGGER)))
        .field("markerX", &KxGraphAxis::markerX, 0.125)
        .field("markerO", &KxGraphAxis::markerO, 0.75)
        .field("triggerTime", &KxGraphAxis::triggerTime, 0.0625)
        .field("markerLockOffset", &KxGraphAxis::markerLockOffset, 0.5)
        .field("markerLock", &KxGraphAxis::markerLock, true)
        .field("snapToGrid", &KxGraphAxis::snapToGrid, true)
        .field("minorGrids", &KxGraphAxis::minorGrids, true);
});

// KxCurve::flags has to be a member apart from KxComponent::flags: make() runs both steps, and
// check() then expects 0x5A5 in the one and 0x9 in the other.
const SampleRegistration curveSample("KxCurve", [] {
    // Text is the one label field set here, since labelFields is not applied. The xOffset of 0.001
    // has no exact binary form, so its == check holds when the value is archived at the member's
    // full precision and fails if it passes through a narrower type.
    return sample<KxCurve>()
        .apply(componentFields<KxCurve>)
        .field("text", &KxLabel::text, CString("IA"))
        .field("channel", &KxCurve::channel, 3)
        .field("yScale", &KxCurve::yScale, 2.5)
        .field("units", &KxCurve::units, KxString("kA"))
        .field("lineColor", &KxCurve::lineColor, COLORREF(0x000000C0))
        .field("flags", &KxCurve::flags, KxBitSet(0x9))
        .field("aboveText", &KxCurve::aboveText, CString("CLOSED"))
        .field("belowText", &KxCurve::belowText, CString("OPEN"))
        .field("threshold", &KxCurve::threshold, 0.25)
        .field("xOffset", &KxCurve::xOffset, 0.001)
        .field("yOffset", &KxCurve::yOffset, -3.0)
        .field("renderStyle", &KxCurve::renderStyle, int(KxCurve::AREA))
        .field("lineWidth", &KxCurve::lineWidth, 2);
});

const SampleRegistration panelSample("KxGraphPanel", [] {
    // One step sets and checks ten values. EXPECT carries on after a failure, so several lost
    // values are reported in one run.
    return sample<KxGraphPanel>().apply(componentFields<KxGraphPanel>).with(
        [](KxGraphPanel& p) {
            // Set before the other options, and expected unchanged at the end: the setters that
            // follow must not alter the bits of 0x2D, which are 0, 2, 3 and 5.
            p.setFlags(KxBitSet(0x2D));
            p.setInvertColors(true);
            p.setExtraText("feeder 3");
            p.setXLabel("t / s");
            p.setMarkerXPosition(0.25);
            p.setTriggerPosition(0.125);
            p.setLegendMode(1);
            p.setMaximumCurves(5);
            p.setOpMode(1);
            p.setOffsetLocation(1);
        },
        [](const KxGraphPanel& p, const std::string& how) {
            EXPECT_EQ(KxBitSet(0x2D), p.getFlags()) << how;
            EXPECT_TRUE(p.getOption(KxGraphPanel::INVERT_COLORS)) << how;
            EXPECT_EQ(KxString("feeder 3"), p.getExtraText()) << how;
            EXPECT_EQ(KxString("t / s"), p.getXLabel()) << how;
            EXPECT_EQ(0.25, p.getMarkerXPosition()) << how;
            EXPECT_EQ(0.125, p.getTriggerPosition()) << how;
            EXPECT_EQ(1, p.getLegendMode()) << how;
            EXPECT_EQ(5, p.getMaximumCurves()) << how;
            EXPECT_EQ(1, p.getOpMode()) << how;
            EXPECT_EQ(1, p.getOffsetLocation()) << how;
        });
});

} // namespace
