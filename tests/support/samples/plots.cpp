// Samples of plots/ classes.
#include "plots/KxCurveListPanel.h"
#include "plots/KxPlotFrame.h"
#include "plots/KxPlotPanel.h"
#include "plots/MarkerBar.h"
#include "tests/support/samples/ComponentSamples.h"

using namespace wavemill_test;

namespace {

// The aperture runs from 0.25 to 0.75, so its start stays below its end. The two cross-hair
// coordinates differ in sign, and the three labels differ in text, so that no value can stand in
// for its neighbour. When a persistent field is added to the panel, give it a value here that its
// neighbours do not have.
const SampleRegistration plotSample("KxPlotPanel", [] {
    return sample<KxPlotPanel>()
        .apply(componentFields<KxPlotPanel>)
        .field("apertureStart", &KxPlotPanel::apertureStart, 0.25)
        .field("apertureEnd", &KxPlotPanel::apertureEnd, 0.75)
        .field("type", &KxPlotPanel::type, 1)
        .field("crossHairX", &KxPlotPanel::crossHairX, 1.5)
        .field("crossHairY", &KxPlotPanel::crossHairY, -2.5)
        .field("snapToGrid", &KxPlotPanel::snapToGrid, true)
        .field("xDropZone", &KxPlotPanel::xDropZone, true)
        .field("primaryScatter", &KxPlotPanel::primaryScatter, true)
        .field("titlebarVisible", &KxPlotPanel::titlebarVisible, false)
        .field("secondaryTitlebarVisible", &KxPlotPanel::secondaryTitlebarVisible, false)
        .field("secCurveClientScrollbarVisible", &KxPlotPanel::secCurveClientScrollbarVisible, false)
        .field("secondaryMarkerSync", &KxPlotPanel::secondaryMarkerSync, true)
        .field("xInterceptLabel", &KxPlotPanel::xInterceptLabel, KxString("im"))
        .field("yInterceptLabel", &KxPlotPanel::yInterceptLabel, KxString("re"))
        .field("secondaryActiveIndex", &KxPlotPanel::secondaryActiveIndex, 3)
        .field("normLabel", &KxPlotPanel::normLabel, KxString("|Z|"));
});

// The labels are three different strings, so one that lands in the wrong member is noticed. Two of
// them end in a colon, which has to come back as part of the text.
const SampleRegistration frameSample("KxPlotFrame", [] {
    return sample<KxPlotFrame>()
        .apply(componentFields<KxPlotFrame>)
        .field("showCurveIcons", &KxPlotFrame::showCurveIcons, false)
        .field("type", &KxPlotFrame::type, 2)
        .field("timeDomainControlLabel", &KxPlotFrame::timeDomainControlLabel, KxString("Record"))
        .field("apertureControlLabel", &KxPlotFrame::apertureControlLabel, KxString("Window:"))
        .field("auxLabel2", &KxPlotFrame::auxLabel2, KxString("From:"));
});

// The position 0.375 lies midway between the window limits 0.25 and 0.5 set below, so holding it
// within those limits would leave it unchanged. The limits are set as a pair and read back as a
// pair.
const SampleRegistration barSample("MarkerBar", [] {
    return sample<MarkerBar>()
        .apply(componentFields<MarkerBar>)
        .field("position", &MarkerBar::position, 0.375)
        .field("markerKind", &MarkerBar::markerKind, 1)
        .with([](MarkerBar& b) { b.setWindowLimits(0.25, 0.5); },
              [](const MarkerBar& b, const std::string& how) {
                  // Both start at 0, a value that neither check expects, so a getter that wrote
                  // nothing would fail instead of passing by chance.
                  double lo = 0, hi = 0;
                  b.getWindowLimits(lo, hi);
                  // The limits 0.25 and 0.5 are exact in binary, which is why a plain equality
                  // test is enough.
                  EXPECT_EQ(0.25, lo) << how;
                  EXPECT_EQ(0.5, hi) << how;
              });
});

// Only the common component fields are checked for this panel; curves in the list are not part of
// the sample.
const SampleRegistration listSample("KxCurveListPanel", [] {
    return sample<KxCurveListPanel>().apply(componentFields<KxCurveListPanel>);
});

} // namespace
