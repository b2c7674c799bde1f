// Samples of the digital graph, bar graph and annotation classes of graphs/.
#include "graphs/KxAnnotation.h"
#include "graphs/KxAnnotationPane.h"
#include "graphs/KxGraphPanelDigital.h"
#include "graphs/KxLine.h"
#include "tests/support/samples/ComponentSamples.h"

using namespace wavemill_test;

namespace {

// Every pointer here is to a KxAnnotation member, so T has to be KxAnnotation or a class derived
// from it, as in the two samples below.
template <class T>
void annotationFields(Sample<T>& s)
{
    // A COLORREF holds its bytes as 0x00BBGGRR, so this value is red FF, green A0 and blue 00. The
    // three bytes differ, so a swap of red and blue on the way would show.
    s.field("annotationColor", &KxAnnotation::annotationColor, COLORREF(0x0000A0FF))
        .field("annotationWidth", &KxAnnotation::annotationWidth, 7);
}

const SampleRegistration annotationSample("KxAnnotation", [] {
    return sample<KxAnnotation>().apply(componentFields<KxAnnotation>).apply(annotationFields<KxAnnotation>);
});

// A line adds no fields of its own here: it is checked through the component fields and the
// annotation fields it shares with KxAnnotation.
const SampleRegistration lineSample("KxLine", [] {
    return sample<KxLine>().apply(componentFields<KxLine>).apply(annotationFields<KxLine>);
});

const SampleRegistration paneSample("KxAnnotationPane", [] {
    return sample<KxAnnotationPane>().apply(componentFields<KxAnnotationPane>).with(
        [](KxAnnotationPane& pane) {
            // The line comes from the heap because a local one would be gone when this function
            // returns, before the check looks it up in the pane.
            auto* line = new KxLine;
            // The check finds the line by this name, so the two strings must stay equal.
            line->setName("cut");
            // The bottom lies above the top, giving a height of -12. Code that normalised the
            // rectangle would turn it into (0, -12, 40, 0) and fail the comparison below.
            line->setExtents(CRect(0, 0, 40, -12));
            line->setAnnotationWidth(3);
            pane.add(line);
        },
        [](const KxAnnotationPane& pane, const std::string& how) {
            auto* line = pane.findAnnotation("cut");
            // ASSERT leaves the function when the lookup gives null, so the two checks after it
            // can use the pointer.
            ASSERT_NE(nullptr, line) << how << ": annotation lost";
            EXPECT_EQ(CRect(0, 0, 40, -12), line->getExtents()) << how;
            EXPECT_EQ(3, line->getAnnotationWidth()) << how;
        });
});

const SampleRegistration digitalSample("KxGraphPanelDigital", [] {
    return sample<KxGraphPanelDigital>()
        .apply(componentFields<KxGraphPanelDigital>)
        .field("showBands", &KxGraphPanelDigital::showBands, false);
});

} // namespace

#include "graphs/KxBarGraphPanel.h"

namespace {

// The place of each notCopied() in the chain matters: one follows archiveScale and one follows
// archiveOffset. Keep each pair together when adding or moving fields. The range limits -3.5 and
// 9.25 differ in sign and size, so one stored in place of the other would show.
const SampleRegistration barSample("KxBarGraphPanel", [] {
    return sample<KxBarGraphPanel>()
        .apply(componentFields<KxBarGraphPanel>)
        .field("xRangeUpdate", &KxBarGraphPanel::xRangeUpdate, false)
        .field("yRangeUpdate", &KxBarGraphPanel::yRangeUpdate, false)
        .field("manualRangeY", &KxBarGraphPanel::manualRangeY, true)
        .field("autoRangeCtrl", &KxBarGraphPanel::autoRangeCtrl, true)
        .field("meterEnabled", &KxBarGraphPanel::meterEnabled, false)
        .field("archiveWord", &KxBarGraphPanel::archiveWord, 7)
        .field("displayMode", &KxBarGraphPanel::displayMode, 2)
        .field("displayOption", &KxBarGraphPanel::displayOption, 5)
        .field("autoRangeMin", &KxBarGraphPanel::autoRangeMin, -3.5)
        .field("autoRangeMax", &KxBarGraphPanel::autoRangeMax, 9.25)
        .field("archiveScale", &KxBarGraphPanel::archiveScale, 2.0)
        .notCopied()
        .field("archiveOffset", &KxBarGraphPanel::archiveOffset, 0.5)
        .notCopied();
});

} // namespace
