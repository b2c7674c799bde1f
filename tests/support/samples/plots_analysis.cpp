// Samples of the analysis views of plots/ (phasor diagram, frequency graph,
// harmonic view).
#include "plots/KxFreqGraph.h"
#include "plots/KxHarmonicFrame.h"
#include "plots/KxPhasorFrame.h"
#include "plots/KxPhasorPanel.h"
#include "tests/support/samples/ComponentSamples.h"

using namespace wavemill_test;

namespace {

// The three-part values go through setters and getters that handle a whole triple at once, while
// the remaining members are reached directly by pointer.
const SampleRegistration phasorPanelSample("KxPhasorPanel", [] {
    return sample<KxPhasorPanel>()
        .apply(componentFields<KxPhasorPanel>)
        .field("magnitudeScale", &KxPhasorPanel::magnitudeScale, 2.5)
        .with(
            [](KxPhasorPanel& p) {
                // Within each triple the three values differ, so a shifted or repeated element
                // does not look right by accident.
                p.setMagnitude(1.0, 2.0, 3.0);
                p.setPhase(-120.0, 0.0, 120.0);
                p.setColor(0x010203, 0x040506, 0x070809);
            },
            [](const KxPhasorPanel& p, const std::string& how) {
                // These arrays start without values: the three getters must fill them before the
                // comparisons read them.
                double m[3], a[3];
                unsigned long c[3];
                p.getMagnitude(m[0], m[1], m[2]);
                p.getPhase(a[0], a[1], a[2]);
                p.getColor(c[0], c[1], c[2]);
                // The last element of each triple is compared first, with a message of its own,
                // because a series that stops after one or two values loses exactly this one. The
                // first elements checked afterwards show that the series also starts in the right
                // place.
                EXPECT_EQ(3.0, m[2]) << how << ": magnitudes lost";
                EXPECT_EQ(120.0, a[2]) << how << ": phases lost";
                // The suffix makes the literal unsigned like the array element, so the comparison
                // does not mix signed and unsigned numbers.
                EXPECT_EQ(0x070809u, c[2]) << how << ": colours lost";
                EXPECT_EQ(1.0, m[0]) << how;
                EXPECT_EQ(-120.0, a[0]) << how;
            })
        .field("numbersEnabled", &KxPhasorPanel::numbersEnabled, false)
        .field("degreesEnabled", &KxPhasorPanel::degreesEnabled, true)
        .field("manualPrecisionEnabled", &KxPhasorPanel::manualPrecisionEnabled, true)
        .field("range", &KxPhasorPanel::range, 7.5)
        .field("manualPrecision", &KxPhasorPanel::manualPrecision, 5);
});

// The region runs from 0.125 to 0.145, so the start stays below the end. 0.145 has no exact binary
// form: storing it as a float would change the value, whereas 0.125 would survive.
const SampleRegistration phasorFrameSample("KxPhasorFrame", [] {
    return sample<KxPhasorFrame>()
        .apply(componentFields<KxPhasorFrame>)
        .field("regionStart", &KxPhasorFrame::regionStart, 0.125)
        .field("regionEnd", &KxPhasorFrame::regionEnd, 0.145)
        .field("transformEnabled", &KxPhasorFrame::transformEnabled, true)
        .field("maximumCurves", &KxPhasorFrame::maximumCurves, 2);
});

// The first two members are declared in KxBarGraphPanel and reached through the base class, so
// this sample depends on KxFreqGraph deriving from it. Each pair of flags below is set to opposite
// values, which tells normX from normY and the magnitude plot from the phase plot.
const SampleRegistration freqGraphSample("KxFreqGraph", [] {
    return sample<KxFreqGraph>()
        .apply(componentFields<KxFreqGraph>)
        .field("displayMode", &KxBarGraphPanel::displayMode, 2)
        .field("manualRangeY", &KxBarGraphPanel::manualRangeY, true)
        .field("normX", &KxFreqGraph::normX, false)
        .field("normY", &KxFreqGraph::normY, true)
        .field("magnitudePlot", &KxFreqGraph::magnitudePlot, false)
        .field("phasePlot", &KxFreqGraph::phasePlot, true);
});

// The region 0.5 to 0.52 has an exact start and an inexact end, so loss of precision would show in
// the end. The integers 17 and 2 differ, so reserved and maximumCurves cannot trade places
// unnoticed.
const SampleRegistration harmonicFrameSample("KxHarmonicFrame", [] {
    return sample<KxHarmonicFrame>()
        .apply(componentFields<KxHarmonicFrame>)
        .field("regionStart", &KxHarmonicFrame::regionStart, 0.5)
        .field("regionEnd", &KxHarmonicFrame::regionEnd, 0.52)
        .field("transformEnabled", &KxHarmonicFrame::transformEnabled, true)
        .field("reserved", &KxHarmonicFrame::reserved, 17)
        .field("maximumCurves", &KxHarmonicFrame::maximumCurves, 2);
});

} // namespace
