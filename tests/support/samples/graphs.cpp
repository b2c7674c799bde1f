// Samples of graphs/ classes.
#include "graphs/KxCurve.h"
#include "graphs/KxGraphAxis.h"
#include "tests/support/samples/ComponentSamples.h"

using namespace wavemill_test;

namespace {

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

const SampleRegistration curveSample("KxCurve", [] {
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

} // namespace
