// Samples of the analog graph, meters, clients and the advanced graph frame.
#include "graphs/KxCurveClient.h"
#include "graphs/KxDefaultMeter.h"
#include "graphs/KxGraphClient.h"
#include "graphs/KxGraphFrame.h"
#include "graphs/KxGraphMeter.h"
#include "graphs/KxGraphPanelAnalog.h"
#include "tests/support/samples/ComponentSamples.h"

using namespace wavemill_test;

namespace {

// The meter is covered by the common component fields alone. A field added to the class needs its
// own entry in this chain to be checked.
const SampleRegistration meterSample("KxGraphMeter",
                                     [] { return sample<KxGraphMeter>().apply(componentFields<KxGraphMeter>); });

const SampleRegistration defaultMeterSample(
    "KxDefaultMeter", [] { return sample<KxDefaultMeter>().apply(componentFields<KxDefaultMeter>); });

// The limit goes in through its setter and is read back through its getter, so this sample needs
// no pointer to the member behind them. Both functions must use the same number, here 7.
const SampleRegistration graphClientSample("KxGraphClient", [] {
    return sample<KxGraphClient>().apply(componentFields<KxGraphClient>).with(
        [](KxGraphClient& c) { c.setMaximumItems(7); },
        [](const KxGraphClient& c, const std::string& how) { EXPECT_EQ(7, c.getMaximumItems()) << how; });
});

// The three integers differ, so a mix-up in their order would show. They also agree with each
// other: the active index 2 lies between the minimum 1 and the maximum 5. Keep that relation when
// changing one of them.
const SampleRegistration curveClientSample("KxCurveClient", [] {
    return sample<KxCurveClient>()
        .apply(componentFields<KxCurveClient>)
        .field("activeIndex", &KxCurveClient::activeIndex, 2)
        .field("maximumCurves", &KxCurveClient::maximumCurves, 5)
        .field("minimumCurves", &KxCurveClient::minimumCurves, 1)
        .field("autoColoring", &KxCurveClient::autoColoring, false)
        .field("showIcons", &KxCurveClient::showIcons, false);
});

// autoMax is listed before autoMin, and the values 12.5 and -3.25 differ in sign as well as size,
// so exchanged limits would be noticed. Both are exact in binary, even as a float, so rounding
// cannot blur a comparison.
const SampleRegistration analogSample("KxGraphPanelAnalog", [] {
    return sample<KxGraphPanelAnalog>()
        .apply(componentFields<KxGraphPanelAnalog>)
        .field("pastedIntoEmpty", &KxGraphPanelAnalog::pastedIntoEmpty, false)
        .field("multiCurve", &KxGraphPanelAnalog::multiCurve, true)
        .field("manualRangeY", &KxGraphPanelAnalog::manualRangeY, true)
        .field("autoRangeCtrl", &KxGraphPanelAnalog::autoRangeCtrl, true)
        .field("meterEnabled", &KxGraphPanelAnalog::meterEnabled, true)
        .field("autoMax", &KxGraphPanelAnalog::autoMax, 12.5)
        .field("autoMin", &KxGraphPanelAnalog::autoMin, -3.25);
});

// The margins 77 and 33 are unequal so that left and right cannot be exchanged unnoticed. The
// active index 3 is set as a plain number; this chain adds no graphs for it to point at.
const SampleRegistration frameSample("KxGraphFrame", [] {
    return sample<KxGraphFrame>()
        .apply(componentFields<KxGraphFrame>)
        .field("leftMargin", &KxGraphFrame::leftMargin, 77)
        .field("rightMargin", &KxGraphFrame::rightMargin, 33)
        .field("mode", &KxGraphFrame::mode, 1)
        .field("scrollable", &KxGraphFrame::scrollable, true)
        .field("overlay", &KxGraphFrame::overlay, true)
        .field("activeGraphIndex", &KxGraphFrame::activeGraphIndex, 3);
});

} // namespace
