/*
 * The tests give a phasor frame three-phase tone curves and a marker window, run the queued tasks,
 * and compare its four panels with phasors worked out by hand: the phase values, then the
 * positive, negative and zero sequence. A window that can't be analysed must leave no records and
 * blank panels. The data transform decides what the panels show, so some tests swap in the
 * spectrum transform and call updatePhasorFrame themselves. The remaining cases cover curve
 * limits, the component tree, archiving, cloning and marker drags with and without calculation
 * during the drag.
 */
#include "plots/KxPhasorFrame.h"

#include "controls/KxLabel.h"
#include "controls/KxTableExt.h"
#include "foundation/KxDouble.h"
#include "framework/KxApp.h"
#include "graphs/KxGraphAxis.h"
#include "graphs/KxGraphFrame.h"
#include "graphs/KxGraphPanel.h"
#include "plots/KxPhasorPanel.h"
#include "records/KxFftTransform.h"
#include "records/KxRecord.h"
#include "records/KxSequenceTransform.h"
#include "tests/graphs/GraphTestSupport.h"
#include "tests/plots/AnalysisTestSupport.h"
#include "tests/support/FrameworkTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace plots_test;

namespace {

// One expected phasor. The angle counts only when the magnitude is above 1e-3, so zero phasors may
// carry any angle.
struct Expected
{
    double magnitude, degrees;
};

const COLORREF kColours[3] = {RGB(200, 0, 0), RGB(0, 150, 0), RGB(0, 0, 220)};

// A created frame holding the curves, markers shown around samples start ... end.
std::unique_ptr<KxPhasorFrame> makeFrame(const std::vector<std::vector<Tone>>& phases, int maximumCurves = 3,
                                         int start = kWindowStart + 1, int end = kWindowStart + 1 + kPerCycle)
{
    auto frame = std::make_unique<KxPhasorFrame>(maximumCurves);
    frame->create();
    const char* names[3] = {"IA", "IB", "IC"};
    for (std::size_t p = 0; p < phases.size(); ++p) {
        KxCurve* curve = makeToneCurve(names[p], phases[p], kColours[p]);
        // A refused curve stays with the caller, so it has to be freed here. An accepted one must
        // not be.
        if (!frame->addCurve(curve))
            delete curve;
    }
    // A created phasor frame starts with its markers off, so one toggle shows them. A second
    // toggle would hide them again and turn the analysis off.
    frame->toggleMarkers();
    frame->setMarkerOPosition(sampleTime(start));
    frame->setMarkerXPosition(sampleTime(end));
    // The analysis runs as a queued task. Without this line the caller would see the panels as
    // they were before the markers moved.
    KxApp::executeTasks();
    return frame;
}

// True when every phasor of every panel has NaN for magnitude and phase and a single space as its
// label. One filled value is enough to return false. NaN never equals itself, so isnan is needed
// in place of a comparison.
bool blank(const KxPhasorFrame& frame)
{
    KxVector<KxPhasorPanel> panels;
    frame.getPhasorPanelList(panels);
    EXPECT_EQ(4, panels.size());
    for (KxPhasorPanel* panel : panels)
        for (int k = 0; k < 3; ++k)
            if (!std::isnan(panel->getMagnitude(k)) || !std::isnan(panel->getPhase(k)) ||
                panel->getTraceLabel(k) != KxString(" "))
                return false;
    return true;
}

// Row i of expected is panel i and column k is phase k. The function returns void because the
// ASSERT macros require it, and a failed one leaves only this helper, so the calling test goes on.
void expectPanels(const KxPhasorFrame& frame, const Expected (&expected)[4][3], double range, const char* what)
{
    const char* titles[4] = {"Phase", "PosSeq", "NegSeq", "ZeroSeq"};
    // The sign follows the phase letter in the trace label, one sign per panel: phase A reads "A
    // ", "A+", "A-" and "A0" across the four.
    const char signs[4] = {' ', '+', '-', '0'};
    KxVector<KxCurve> curves;
    frame.getCurveList(curves);
    ASSERT_EQ(3, curves.size());
    for (int i = 0; i < 4; ++i) {
        KxPhasorPanel* panel = frame.getPhasorGraph(i);
        ASSERT_NE(nullptr, panel) << what;
        EXPECT_EQ(CString(titles[i]), panel->getTitle()) << what;
        // The range is the panel's full radius. The same value is expected of all four panels, so
        // arrow lengths can be compared between them.
        EXPECT_NEAR(range, panel->getRange(), 1e-6) << what << " panel " << i;
        for (int k = 0; k < 3; ++k) {
            const Expected& e = expected[i][k];
            EXPECT_NEAR(e.magnitude, panel->getMagnitude(k), 1e-6) << what << " panel " << i << " phasor " << k;
            // The angle of a phasor near zero is rounding noise, so it is not compared.
            if (e.magnitude > 1e-3)
                EXPECT_NEAR(0.0, angleBetween(e.degrees, panel->getPhase(k)), 1e-6)
                    << what << " panel " << i << " phasor " << k << ": " << panel->getPhase(k);
            const char label[3] = {char('A' + k), signs[i], '\0'};
            EXPECT_EQ(KxString(label), panel->getTraceLabel(k)) << what;
            EXPECT_EQ(curves[k]->getLineColor(), panel->getColor(k)) << what;
        }
    }
}

} // namespace

TEST(KxPhasorFrame, SyntheticThreePhaseSetsGiveTheirSequenceComponents)
{
    {
        // Balanced, positive sequence: A, B, C at 30, -90 and 150 degrees.
        auto frame = makeFrame({{{1, 2.0, 30.0}}, {{1, 2.0, -90.0}}, {{1, 2.0, 150.0}}});
        ASSERT_TRUE(frame->isTransformEnabled());
        EXPECT_NEAR(50.0, frame->getBaseFrequency(), 1e-6);
        // A balanced set is its own positive sequence, so the second row repeats the first and the
        // other two vanish.
        const Expected balanced[4][3] = {
            {{2.0, 30.0}, {2.0, -90.0}, {2.0, 150.0}},
            {{2.0, 30.0}, {2.0, -90.0}, {2.0, 150.0}},
            {{0.0, 0.0}, {0.0, 0.0}, {0.0, 0.0}},
            {{0.0, 0.0}, {0.0, 0.0}, {0.0, 0.0}},
        };
        expectPanels(*frame, balanced, 2.0, "balanced");
    }
    {
        // A phase-A fault: 3 units more on A in phase with it, over a balanced
        // set of 1; A also carries a large offset and a third harmonic, which
        // neither the phasors nor the full radius may take up.
        auto frame = makeFrame({{{0, 10.0, 0.0}, {1, 4.0, 30.0}, {3, 0.5, 10.0}}, {{1, 1.0, -90.0}}, {{1, 1.0, 150.0}}});
        // The extra 3 units on A split evenly into 1 unit in each sequence. The positive sequence
        // becomes 1 + 1 = 2, the negative and zero sequences 1 each, and for A they add up again
        // to 2 + 1 + 1 = 4. In the negative sequence B and C swap angles, and in the zero sequence
        // the three phases point the same way.
        const Expected fault[4][3] = {
            {{4.0, 30.0}, {1.0, -90.0}, {1.0, 150.0}},
            {{2.0, 30.0}, {2.0, -90.0}, {2.0, 150.0}},
            {{1.0, 30.0}, {1.0, 150.0}, {1.0, -90.0}},
            {{1.0, 30.0}, {1.0, 30.0}, {1.0, 30.0}},
        };
        // The full radius is 4, the largest phasor. The offset of 10 must not stretch it.
        expectPanels(*frame, fault, 4.0, "phase-A fault");
        // The tables show the same values in the curves' units.
        KxPhasorPanel* zero = frame->getPhasorGraph(3);
        // Fills the table cells from the phasors, so it has to come before they are read.
        zero->updatePhasorLabels();
        EXPECT_EQ(KxPhasorPanel::magnitudeText(zero->getMagnitude(0), false, 3), KxString(zero->getTable()->getCell(0, 1)->getText()));
        EXPECT_EQ(CString("+ 30\xB0"), zero->getTable()->getCell(0, 2)->getText());
    }
}

TEST(KxPhasorFrame, WindowsThatCannotBeAnalysedGiveBlankPanels)
{
    const std::vector<std::vector<Tone>> set = {{{1, 1.0, 0.0}}, {{1, 1.0, -120.0}}, {{1, 1.0, 120.0}}};
    // curves is how many of the three phases are added, maximum is the frame's limit, and start
    // and end are sample numbers for the markers.
    struct Case
    {
        const char* what;
        std::size_t curves;
        int maximum, start, end;
    } cases[] = {
        {"two curves in a frame for three", 2, 3, 8, 40},
        {"markers at one position", 3, 3, 20, 20},
        {"a window of three samples", 3, 3, 20, 23},
    };
    for (const Case& c : cases) {
        // The iterator pair builds a vector of the first c.curves phases.
        auto frame = makeFrame({set.begin(), set.begin() + long(c.curves)}, c.maximum, c.start, c.end);
        EXPECT_TRUE(frame->getRecords().isEmpty()) << c.what;
        EXPECT_TRUE(blank(*frame)) << c.what;
    }
    // Four samples are enough to be analysed.
    auto four = makeFrame(set, 3, 20, 24);
    // Samples 20 to 24 make a window of four, one more than the last case above, which pins the
    // lower limit from both sides. One record comes out for each curve.
    EXPECT_EQ(3, four->getRecords().size());
    EXPECT_FALSE(blank(*four));

    // Hiding the markers turns the analysis off and blanks the panels.
    auto frame = makeFrame(set);
    // Makes sure the panels were filled first, or the blank check after the toggle would prove
    // nothing.
    ASSERT_FALSE(blank(*frame));
    frame->toggleMarkers();
    KxApp::executeTasks();
    EXPECT_FALSE(frame->isTransformEnabled());
    EXPECT_TRUE(blank(*frame));
}

TEST(KxPhasorFrame, CurvesWithoutDataGiveBlankPanels)
{
    auto frame = std::make_unique<KxPhasorFrame>(3);
    frame->create();
    // These curves have no producer, so the frame reaches its full count of curves without a
    // sample to analyse.
    for (int p = 0; p < 3; ++p)
        ASSERT_TRUE(frame->addCurve(new KxCurve));
    // This curve may live on the stack because a refused curve is not taken over by the frame.
    KxCurve fourth;
    EXPECT_FALSE(frame->addCurve(&fourth)) << "a fourth curve is refused";
    frame->toggleMarkers();
    frame->setMarkerOPosition(0.0);
    frame->setMarkerXPosition(1.0);
    KxApp::executeTasks();
    EXPECT_TRUE(frame->getRecords().isEmpty());
    EXPECT_TRUE(blank(*frame));
}

TEST(KxPhasorFrame, HostTransformAndBuiltInSpectrum)
{
    // The spectrum shows harmonics 0 ... 3 in the four panels; the full radius
    // is the largest harmonic shown, not the mean.
    auto frame = makeFrame({{{0, 9.0, 0.0}, {1, 3.0, 20.0}, {2, 1.0, 0.0}}, {{1, 1.0, 0.0}}, {{1, 1.0, 0.0}}});
    frame->setDataTransform(new KxFftTransform);
    // The panels are brought up to date by this direct call, with no queued task run in between.
    frame->updatePhasorFrame();
    EXPECT_NEAR(9.0, frame->getPhasorGraph(0)->getMagnitude(0), 1e-9);
    // Panel i shows harmonic i, so panel 0 holds the mean of 9 and panel 1 the fundamental of 3 at
    // 20 degrees.
    EXPECT_NEAR(3.0, frame->getPhasorGraph(1)->getMagnitude(0), 1e-9);
    EXPECT_NEAR(20.0, frame->getPhasorGraph(1)->getPhase(0), 1e-9);
    EXPECT_NEAR(1.0, frame->getPhasorGraph(2)->getMagnitude(0), 1e-9);
    EXPECT_NEAR(9.0, frame->getPhasorGraph(3)->getRange(), 1e-9);
    // A null transform puts the default back.
    frame->setDataTransform(nullptr);
    EXPECT_NE(nullptr, dynamic_cast<KxSequenceTransform*>(frame->getDataTransform()));
}

TEST(KxPhasorFrame, MaximumCurvesStaysWithinThree)
{
    // Limits outside 1 to 3 are clamped, in the constructor and in the setter alike: 5 and 9
    // become 3, and 0 becomes 1.
    EXPECT_EQ(3, KxPhasorFrame(5).getMaximumCurves());
    EXPECT_EQ(1, KxPhasorFrame(0).getMaximumCurves());
    KxPhasorFrame frame(2);
    frame.setMaximumCurves(9);
    EXPECT_EQ(3, frame.getMaximumCurves());
}

TEST(KxPhasorFrame, TreeAndMissingGraphFrame)
{
    KxPhasorFrame frame;
    // The frame throws a pointer, which EXPECT_THROW alone would not free. The inner handler
    // checks the message, deletes the exception and throws an int, the type that the macro
    // expects.
    EXPECT_THROW(
        {
            try {
                frame.getGraphFrame();
            } catch (KxException* e) {
                EXPECT_STREQ("Unable to find graph frame.", e->getMessage().c_str());
                e->Delete();
                throw 1;
            }
        },
        int);
    // Without a graph frame there is no marker to ask, so the position is NaN and not a
    // valid-looking zero.
    EXPECT_TRUE(std::isnan(frame.getMarkerXPosition()));
    EXPECT_FALSE(frame.isMarkerLock());
    frame.toggleMarkers(); // nothing without a graph frame

    // The same object is used again, now with its child components, so the lookup that threw above
    // must succeed.
    frame.create();
    EXPECT_EQ(CString("Phasor Frame"), frame.getTitle());
    KxGraphFrame* graphs = frame.getGraphFrame();
    ASSERT_NE(nullptr, graphs);
    EXPECT_EQ(1, graphs->getMaximumGraphs());
    KxVector<KxGraphPanel> list;
    graphs->getGraphList(list);
    ASSERT_EQ(1, list.size());
    EXPECT_EQ(3, list[0]->getMaximumCurves());
    EXPECT_NE(nullptr, graphs->findComponent("footer.axis"));
    EXPECT_NE(nullptr, graphs->findComponent("footer.cn3"));
    KxVector<KxPhasorPanel> panels;
    frame.getPhasorPanelList(panels);
    ASSERT_EQ(4, panels.size());
    EXPECT_TRUE(panels[0]->isDegreesEnabled());
    EXPECT_FALSE(panels[0]->isNumbersEnabled());
}

TEST(KxPhasorFrame, WrittenAsVersionTwoAndReadBackAnalysingItsCurves)
{
    // A frame for two curves keeps that limit through the archive, so it
    // analyses again once its curves find their record.
    struct NamedRecord : KxRecord
    {
        // The source name equals the name given to the curves below, which lets them find this
        // record again after reading.
        KxString getSource() const override { return "feeder"; }
    } record;
    record.create(2, 0, 1024);
    for (int i = 0; i < kSamples; ++i) {
        record.setDomainValue(sampleTime(i));
        // The cosine peaks at kWindowStart, which sets its phase to 0 there. Trace 1 runs 2 * kPi
        // / 3 behind it, hence the -120 degrees expected at the end.
        record.setTraceValue(0, 5.0 * std::cos(2 * kPi * (i - kWindowStart) / kPerCycle));
        record.setTraceValue(1, 5.0 * std::cos(2 * kPi * (i - kWindowStart) / kPerCycle - 2 * kPi / 3));
        record.commit();
    }
    KxPhasorFrame frame(2);
    frame.create();
    frame.setDataTransform(new KxFftTransform);
    for (int p = 0; p < 2; ++p) {
        auto* curve = new KxCurve;
        curve->setName("feeder");
        // The trace is selected before the record becomes the producer, so that curve p belongs to
        // trace p.
        record.selectTrace(p);
        curve->setProducer(&record);
        ASSERT_TRUE(frame.addCurve(curve));
    }
    frame.toggleMarkers();
    frame.setMarkerOPosition(sampleTime(kWindowStart + 1));
    frame.setMarkerXPosition(sampleTime(kWindowStart + 1 + kPerCycle));
    frame.setTitle("Feeder 7");
    KxApp::executeTasks();
    ASSERT_EQ(2, frame.getRecords().size());

    const std::vector<BYTE> bytes = wavemill_test::writeToBytes(&frame);
    std::unique_ptr<KxPhasorFrame> back(wavemill_test::readFromBytes<KxPhasorFrame>(bytes));
    ASSERT_NE(nullptr, back);
    EXPECT_EQ(2, back->getMaximumCurves());
    EXPECT_TRUE(back->isTransformEnabled());
    double start = 0, end = 0;
    back->getRegionBounds(start, end);
    EXPECT_DOUBLE_EQ(sampleTime(kWindowStart + 1), start);
    EXPECT_DOUBLE_EQ(sampleTime(kWindowStart + 1 + kPerCycle), end);
    EXPECT_EQ(CString("Feeder 7"), back->getTitle());

    // The curves read back need their record before the update, or there would be no data to
    // analyse.
    back->resolveAll(&record);
    // With the spectrum transform, panel 1 holds the first harmonic, where the amplitude of 5 is
    // expected for phasor 0 and the angle of -120 degrees for phasor 1.
    back->setDataTransform(new KxFftTransform);
    back->updatePhasorFrame();
    ASSERT_EQ(2, back->getRecords().size());
    EXPECT_NEAR(5.0, back->getPhasorGraph(1)->getMagnitude(0), 1e-9);
    EXPECT_NEAR(-120.0, back->getPhasorGraph(1)->getPhase(1), 1e-9);

    // A copy is a whole frame of its own.
    std::unique_ptr<KxPhasorFrame> copy(static_cast<KxPhasorFrame*>(frame.clone()));
    EXPECT_EQ(2, copy->getMaximumCurves());
    // Two distinct graph frames show that the clone doesn't share children with the original.
    EXPECT_NE(frame.getGraphFrame(), copy->getGraphFrame());
    EXPECT_EQ(4, [&] {
        KxVector<KxPhasorPanel> panels;
        copy->getPhasorPanelList(panels);
        return panels.size();
    }());
}

namespace {

class KxPhasorFrameViewTest : public graphs_test::ViewFixture
{
protected:
    void TearDown() override
    {
        // The setting is static and so shared by all panels in the process. Resetting it here,
        // which also happens after a failed assertion, keeps it from leaking into later tests.
        KxPanel::setCalcOnDrag(false);
        graphs_test::ViewFixture::TearDown();
    }
};

} // namespace

TEST_F(KxPhasorFrameViewTest, PanelsFollowAMarkerDrag)
{
    auto* frame = new KxPhasorFrame(3);
    frame->create();
    canvas->add(frame);
    frame->setBounds(CRect(0, 0, 640, 480));
    frame->layoutAll();
    for (int p = 0; p < 3; ++p)
        ASSERT_TRUE(frame->addCurve(makeToneCurve("I", {{1, 1.0, -120.0 * p}}, kColours[p])));
    frame->toggleMarkers();
    frame->setMarkerOPosition(sampleTime(kWindowStart + 1));
    frame->setMarkerXPosition(sampleTime(kWindowStart + 1 + kPerCycle));
    KxApp::executeTasks();
    repaintNow();
    ASSERT_NEAR(1.0, frame->getPhasorGraph(0)->getMagnitude(0), 1e-9);

    auto* axis = dynamic_cast<KxGraphAxis*>(frame->getAxis());
    ASSERT_NE(nullptr, axis);
    const CRect plot = axis->getPlotRect();
    wavemill::test::EventSynth mouse(view.get());
    // Both passes use the same frame, and the second starts with the marker where the first
    // dropped it. The position is therefore read afresh in each pass.
    for (const bool onDrag : {false, true}) {
        KxPanel::setCalcOnDrag(onDrag);
        const double before = axis->getMarkerXPosition();
        const int from = plot.left + axis->toLogicalX(before);
        mouse.press(at(axis, from - 3, plot.top + 5));
        ASSERT_TRUE(KxComponent::isCaptured(axis)) << onDrag;
        mouse.move(at(axis, from + 10, plot.top + 5));
        mouse.move(at(axis, from + 25, plot.top + 5));
        // Runs the tasks with the button still down. This is the point where the two settings
        // differ: the region end follows the marker in one and stays at its old place in the
        // other.
        KxApp::executeTasks();
        double start = 0, end = 0;
        frame->getRegionBounds(start, end);
        if (onDrag)
            EXPECT_DOUBLE_EQ(axis->getMarkerXPosition(), end) << "analysis runs while dragging";
        else
            EXPECT_DOUBLE_EQ(before, end) << "analysis waits for the release";
        mouse.release(at(axis, from + 25, plot.top + 5));
        KxApp::executeTasks();
        frame->getRegionBounds(start, end);
        EXPECT_NE(before, end) << onDrag;
        EXPECT_DOUBLE_EQ(axis->getMarkerXPosition(), end) << onDrag;
        EXPECT_NEAR(1.0 / (end - start), frame->getBaseFrequency(), 1e-9) << onDrag;

        // The panels hold the analysis of the new window.
        KxVector<KxCurve> curves;
        frame->getCurveList(curves);
        // An independent transform over the same curves and window gives the reference, so the
        // panels are compared with what the final marker positions should yield.
        KxSequenceTransform reference;
        KxVector<KxRecord> expected;
        reference.transform(curves, expected, start, end, true, false);
        ASSERT_EQ(3, expected.size());
        // getValueAt reads from the selected trace, so the selection has to come first.
        expected[0]->selectTrace(0);
        EXPECT_NEAR(expected[0]->getValueAt(1), frame->getPhasorGraph(1)->getMagnitude(0), 1e-12);
        // The dragged window no longer spans a whole cycle, so the magnitude moves away from 1.
        // This rules out panels that still show the old window.
        EXPECT_GT(std::fabs(frame->getPhasorGraph(0)->getMagnitude(0) - 1.0), 1e-3) << "not one cycle any more";
        // The caller owns the records that transform hands out, and the vector does not free them.
        for (KxRecord* r : expected)
            delete r;
    }
}
