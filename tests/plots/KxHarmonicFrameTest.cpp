/*
 * The tests feed synthesised tone curves to a harmonic frame, place its O and X markers around a
 * window of samples, and run the queued tasks so that the analysis takes place. They then follow
 * the results outwards: records in the frequency graph, bars computed from those records, table
 * text, distortion and base frequency. makeFrame sets up this state for most cases, and the
 * results may be read only after KxApp::executeTasks. Further cases cover frames without their
 * child components, clones, an archive round trip and a marker drag with synthetic mouse events.
 */
#include "plots/KxHarmonicFrame.h"

#include "controls/KxLabel.h"
#include "controls/KxTableExt.h"
#include "foundation/KxDouble.h"
#include "framework/KxApp.h"
#include "graphs/KxDefaultMeter.h"
#include "graphs/KxGraphAxis.h"
#include "graphs/KxGraphFrame.h"
#include "graphs/KxGraphMeter.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CModalDriver.h"
#include "plots/KxFreqGraph.h"
#include "plots/KxPhasorPanel.h"
#include "records/KxRecord.h"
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

const COLORREF kColours[3] = {RGB(200, 0, 0), RGB(0, 150, 0), RGB(0, 0, 220)};

// Phase A: 10 at 0 degrees with a third harmonic of 2 at 20 degrees and a
// fifth of 1 at -40 degrees; B and C: plain fundamentals of 8.
const std::vector<std::vector<Tone>> kDistorted = {
    {{1, 10.0, 0.0}, {3, 2.0, 20.0}, {5, 1.0, -40.0}},
    {{1, 8.0, -120.0}},
    {{1, 8.0, 120.0}},
};

// Takes at most three phases, because the names and kColours have three entries. The curves go in
// before the markers are placed, and the tasks run last, so the caller gets a frame whose analysis
// has finished. The default window spans kPerCycle samples, which is one cycle of the fundamental.
std::unique_ptr<KxHarmonicFrame> makeFrame(const std::vector<std::vector<Tone>>& phases, int start = kWindowStart + 1,
                                           int end = kWindowStart + 1 + kPerCycle)
{
    auto frame = std::make_unique<KxHarmonicFrame>(3);
    frame->create();
    const char* names[3] = {"VA", "VB", "VC"};
    for (std::size_t p = 0; p < phases.size(); ++p)
        EXPECT_TRUE(frame->addCurve(makeToneCurve(names[p], phases[p], kColours[p])));
    frame->setMarkerOPosition(sampleTime(start));
    frame->setMarkerXPosition(sampleTime(end));
    KxApp::executeTasks();
    return frame;
}

// A missing cell reads as "(none)", so it can't be mistaken for the single space that the frame
// shows in an empty row.
std::string cell(KxHarmonicFrame& frame, int row, int column)
{
    KxLabel* label = frame.getTable()->getCell(row, column);
    return label ? label->getText().GetString() : "(none)";
}

// Formats an expected magnitude with the graph's current Y range, since toLabel takes that range
// as an argument. Call it only after the tasks have run, or the range may not be the one the table
// text was made with.
std::string magnitudeText(KxHarmonicFrame& frame, double v)
{
    double lo = 0, hi = 0;
    frame.getFrequencyGraph()->getYRange(lo, hi);
    return std::string(" ") + KxDouble::toLabel(v, 3, lo, hi).c_str();
}

} // namespace

TEST(KxHarmonicFrame, ThirdAndFifthHarmonicsShowAsBarsAndTableRows)
{
    auto frame = makeFrame(kDistorted);
    ASSERT_TRUE(frame->isTransformEnabled()) << "create turns the markers on";
    KxFreqGraph* graph = frame->getFrequencyGraph();
    ASSERT_NE(nullptr, graph);
    ASSERT_EQ(3, graph->getRecords().size());
    EXPECT_EQ(3, graph->getCurveCount());
    EXPECT_FALSE(graph->getCurve(0)->isVisible()) << "the graph's curves are hidden clones";

    // Bars of phase A: tall at 1, 3 and 5, flat elsewhere.
    graph->setBounds(CRect(0, 0, 500, 200));
    graph->doLayout();
    std::vector<detail::Bar> bars;
    graph->computeFreqBars(0, 1, -1, bars);
    ASSERT_FALSE(bars.empty());
    // Indexed by harmonic number. Harmonics without a bar keep height 0, which the check for flat
    // harmonics further down relies on.
    std::vector<int> heights(32, 0);
    double lo = 0, hi = 0;
    graph->getXRange(lo, hi);
    for (const detail::Bar& bar : bars) {
        // Turns a bar's pixel position back into a harmonic number by undoing the one-pixel offset
        // and scaling by the X range. With a range of 0 to 16 on a plot 400 pixels wide, a bar at
        // x = 76 gives 75 * 16 / 400 = 3.
        const int h = int(std::lround(lo + (bar.x - 1) * (hi - lo) / graph->getPlotRectangle().Width()));
        // The two assertions keep h within 1 ... 31 before it is used as an index into heights.
        ASSERT_GE(h, 1);
        ASSERT_LT(h, 32);
        // Pixel rows count downwards, so the base minus the top is the positive height.
        heights[std::size_t(h)] = bar.yBase - bar.yTop;
    }
    // Without this check, bars of zero height would pass the two ratio checks that follow.
    EXPECT_GT(heights[1], 0);
    // The amplitudes are 10, 2 and 1, so the bars should stand at a fifth and a tenth of the first
    // one. Two pixels of slack absorb the rounding.
    EXPECT_NEAR(heights[3], heights[1] / 5, 2);
    EXPECT_NEAR(heights[5], heights[1] / 10, 2);
    for (int h : {2, 4, 6, 7})
        EXPECT_EQ(0, heights[std::size_t(h)]) << "harmonic " << h;

    // The table: rows are harmonics, two columns per curve.
    EXPECT_EQ("3", cell(*frame, 3, 0));
    // Curve k has its magnitude in column 1 + 2k and its phase in column 2 + 2k. Column 4 is thus
    // the phase of curve 1, which is -120 degrees.
    EXPECT_EQ(magnitudeText(*frame, 10.0), cell(*frame, 1, 1));
    EXPECT_EQ(magnitudeText(*frame, 2.0), cell(*frame, 3, 1));
    EXPECT_EQ("+ 20\xB0", cell(*frame, 3, 2));
    EXPECT_EQ(magnitudeText(*frame, 1.0), cell(*frame, 5, 1));
    EXPECT_EQ("- 40\xB0", cell(*frame, 5, 2));
    EXPECT_EQ("- 120\xB0", cell(*frame, 1, 4));
    EXPECT_EQ(" ", cell(*frame, 31, 1)) << "a 32-sample window has harmonics up to 15";
    KxVector<KxLabel> titles;
    frame->getTableColumnTitles(titles);
    // One column of harmonic numbers plus two for each of the three curves.
    ASSERT_EQ(7, titles.size());
    EXPECT_EQ(CString("Mag"), titles[1]->getText());
    EXPECT_EQ(CString("Phase"), titles[2]->getText());
    KxVector<KxCurve> curves;
    frame->getCurveList(curves);
    // Title 3 heads the magnitude column of curve 1, so it must carry that curve's line colour.
    EXPECT_EQ(curves[1]->getLineColor(), titles[3]->getTextColor());
    EXPECT_EQ(curves[0]->getLineColor(), frame->getTable()->getCell(3, 1)->getTextColor());

    // Distortion of each curve in row 0.
    EXPECT_NEAR(std::sqrt(5.0) / 10.0, frame->getThd(0), 1e-9);
    // A plain fundamental has no harmonics to add up, so its distortion is zero.
    EXPECT_NEAR(0.0, frame->getThd(1), 1e-9);
    EXPECT_EQ("THD", cell(*frame, 0, 0));
    // Phase A has harmonics of 2 and 1 over a fundamental of 10: sqrt(4 + 1) / 10 = 0.2236, shown
    // as a percentage.
    EXPECT_EQ(" 22.36 %", cell(*frame, 0, 1));
    EXPECT_EQ(" 0.00 %", cell(*frame, 0, 3));
    EXPECT_NEAR(50.0, frame->getBaseFrequency(), 1e-9);
}

TEST(KxHarmonicFrame, WindowLengthBaseFrequencyMeterAndHiddenMarkers)
{
    // 63 samples: harmonics 0 ... 30 only.
    auto frame = makeFrame(kDistorted, 10, 73);
    // The count is half the window rounded down: 63 / 2 gives 31 samples, for harmonics 0 to 30.
    // The usual window of 32 gives 16, for harmonics 0 to 15.
    EXPECT_EQ(31, frame->getFrequencyGraph()->getRecords()[0]->getSampleCount());
    EXPECT_NE(" ", cell(*frame, 30, 1));
    for (int r = 31; r < KxHarmonicFrame::TABLE_ROWS; ++r)
        EXPECT_EQ(" ", cell(*frame, r, 1)) << r;

    // A host's base frequency label and a meter beside the graph.
    auto* basefq = new KxLabel("basefq");
    frame->findContainer("client.midclient.eastpanel")->add(basefq, "North");
    frame->setMeter(new KxDefaultMeter);
    // Back to one whole cycle. The base frequency is the reciprocal of the marker distance, so the
    // 63-sample window would read about 25.40 Hz instead of 50.00.
    frame->setMarkerOPosition(sampleTime(kWindowStart + 1));
    frame->setMarkerXPosition(sampleTime(kWindowStart + 1 + kPerCycle));
    KxApp::executeTasks();
    EXPECT_EQ(CString("Hz 50.00"), basefq->getText());
    ASSERT_NE(nullptr, frame->getMeter());
    EXPECT_TRUE(frame->getMeter()->isVisible());

    // Hiding the markers blanks the view.
    frame->toggleMarkers();
    // The tasks must run before the checks, because the blanking is checked as the outcome of
    // queued work.
    KxApp::executeTasks();
    EXPECT_FALSE(frame->isTransformEnabled());
    EXPECT_TRUE(frame->getFrequencyGraph()->getRecords().isEmpty());
    EXPECT_FALSE(frame->getMeter()->isVisible());
    EXPECT_EQ(CString(" "), basefq->getText());
    // Column 0 is left out because it holds the harmonic numbers. Rows 1, 3 and 5 are the ones
    // where phase A had tones, so stale text would show there.
    for (int column = 1; column < 7; ++column)
        for (int r : {1, 3, 5})
            EXPECT_EQ(" ", cell(*frame, r, column)) << r << " " << column;
}

TEST(KxHarmonicFrame, NormalisingXRescalesOverTheNewRecords)
{
    auto frame = makeFrame(kDistorted);
    KxFreqGraph* graph = frame->getFrequencyGraph();
    // The driver answers the modal dialog that properties opens. Its scope must be in place before
    // that call, or nothing would press OK.
    CFunctionModalDriver driver;
    driver.onDialog = [](CDialog& dialog) {
        dialog.CheckDlgButton(2001, BST_UNCHECKED); // hertz on X
        dialog.PressButton(IDOK);
    };
    CModalDriverScope scope(driver);
    ASSERT_TRUE(graph->properties(nullptr));
    KxApp::executeTasks();
    double lo = 0, hi = 0;
    graph->getXRange(lo, hi);
    EXPECT_LE(lo, 0.0);
    EXPECT_GE(hi, 15 * 50.0 - 1e-6) << "the X range covers the harmonics in hertz";
    // Sample 3 is the third harmonic, so in hertz it lies at 3 * 50 = 150.
    EXPECT_NEAR(150.0, graph->getRecords()[0]->getDomainValue(3), 1e-6);
    graph->setBounds(CRect(0, 0, 500, 200));
    graph->doLayout();
    std::vector<detail::Bar> bars;
    graph->computeFreqBars(0, 1, -1, bars);
    EXPECT_FALSE(bars.empty()) << "bars show after the switch";
}

// No tasks run between a switch and the reading of the title, so the title has to follow the
// switch at once.
TEST(KxHarmonicFrame, DisplaySwitchRetitlesTheGraph)
{
    auto frame = makeFrame(kDistorted);
    EXPECT_EQ(CString("Frequency Graph Magnitude"), frame->getFrequencyGraphTitle());
    frame->setPhasePlot(true);
    EXPECT_TRUE(frame->isPhasePlot());
    EXPECT_EQ(CString("Frequency Graph Phase"), frame->getFrequencyGraphTitle());
    frame->setMagnitudePlot(true);
    EXPECT_EQ(CString("Frequency Graph Magnitude"), frame->getFrequencyGraphTitle());
    frame->enableManualPrecision(true);
    EXPECT_TRUE(frame->isManualPrecision()) << "the graph frame's setting";
}

TEST(KxHarmonicFrame, MissingPartsAndCopies)
{
    // create is not called here, so the frame has no children and the three lookups must throw.
    KxHarmonicFrame bare;
    // The plus sign turns each lambda into a plain function pointer. The three then share one
    // type, which the braced list needs.
    for (auto call : {+[](KxHarmonicFrame& f) { f.getGraphFrame(); }, +[](KxHarmonicFrame& f) { f.getTable(); },
                      +[](KxHarmonicFrame& f) { f.getFrequencyGraph(); }}) {
        try {
            call(bare);
            ADD_FAILURE() << "no error";
        } catch (KxException* e) {
            const std::string message = e->getMessage().c_str();
            EXPECT_TRUE(message == "Unable to find graph frame." || message == "Unable to find table." ||
                        message == "Unable to find frequency graph.")
                << message;
            // The exception is thrown as a pointer, so the handler has to release it with Delete.
            e->Delete();
        }
    }
    bare.setMeter(nullptr);
    EXPECT_EQ(nullptr, bare.getMeter()) << "no panel to hold it";

    auto frame = makeFrame(kDistorted);
    // On a created frame a null meter still leaves one in place, unlike on the bare frame above.
    frame->setMeter(nullptr);
    ASSERT_NE(nullptr, frame->getMeter());
    std::unique_ptr<KxHarmonicFrame> copy(static_cast<KxHarmonicFrame*>(frame->clone()));
    KxContainer* east = copy->findContainer("client.midclient.eastpanel");
    ASSERT_NE(nullptr, east);
    EXPECT_EQ(1, east->getComponentCount()) << "one meter";
    // The clone's meter must be the component in its own east panel and not a pointer into the
    // original's tree.
    EXPECT_EQ(east->getComponent(0), copy->getMeter());
    EXPECT_EQ(3, copy->getMaximumCurves());
}

TEST(KxHarmonicFrame, WrittenAndReadBackWithItsMeter)
{
    auto frame = makeFrame(kDistorted);
    frame->setMeter(new KxDefaultMeter);
    frame->setTitle("Bus 2");
    std::unique_ptr<KxHarmonicFrame> back(wavemill_test::roundTrip(frame.get()));
    ASSERT_NE(nullptr, back);
    EXPECT_EQ(CString("Bus 2"), back->getTitle());
    EXPECT_EQ(3, back->getMaximumCurves());
    EXPECT_TRUE(back->isTransformEnabled());
    ASSERT_NE(nullptr, back->getMeter());
    EXPECT_NE(nullptr, dynamic_cast<KxDefaultMeter*>(back->getMeter()));
    // The meter is reachable both through the stored member and through the component tree. After
    // reading, both must lead to one object, or changes to one would not show in the other.
    EXPECT_EQ(back->meter, back->getMeter()) << "the stored link is the meter of the tree";
    EXPECT_EQ(1, back->findContainer("client.midclient.eastpanel")->getComponentCount());
    double start = 0, end = 0;
    back->getRegionBounds(start, end);
    EXPECT_DOUBLE_EQ(sampleTime(kWindowStart + 1), start);
    EXPECT_NE(nullptr, back->getFrequencyGraph());
    EXPECT_EQ(7, back->getTable()->getNumberofCols());
}

namespace {

// Adds nothing to the shared fixture, which supplies the view and canvas that mouse events need.
// The type of its own gives these tests their suite name.
class KxHarmonicFrameViewTest : public graphs_test::ViewFixture
{
};

} // namespace

TEST_F(KxHarmonicFrameViewTest, TableFollowsAMarkerDrag)
{
    auto* frame = new KxHarmonicFrame(3);
    frame->create();
    canvas->add(frame);
    frame->setBounds(CRect(0, 0, 640, 560));
    // The axis needs a laid-out plot rectangle before marker positions can be turned into pixels.
    frame->layoutAll();
    for (std::size_t p = 0; p < 3; ++p)
        ASSERT_TRUE(frame->addCurve(makeToneCurve("V", kDistorted[p], kColours[p])));
    frame->setMarkerOPosition(sampleTime(kWindowStart + 1));
    frame->setMarkerXPosition(sampleTime(kWindowStart + 1 + kPerCycle));
    KxApp::executeTasks();
    repaintNow();
    const std::string oneCycle = cell(*frame, 1, 1);

    auto* axis = dynamic_cast<KxGraphAxis*>(frame->getAxis());
    ASSERT_NE(nullptr, axis);
    const CRect plot = axis->getPlotRect();
    // Pixel column of the X marker within the axis. The press lands three pixels to its left and
    // must still pick the marker up.
    const int from = plot.left + axis->toLogicalX(axis->getMarkerXPosition());
    wavemill::test::EventSynth mouse(view.get());
    mouse.press(at(axis, from - 3, plot.top + 5));
    // Shows that the press caught the axis. Without the capture, the moves below would drag
    // nothing.
    ASSERT_TRUE(KxComponent::isCaptured(axis));
    mouse.move(at(axis, from + 30, plot.top + 5));
    // Runs the tasks while the button is still down, so a recalculation queued too early would
    // change the table here.
    KxApp::executeTasks();
    EXPECT_EQ(oneCycle, cell(*frame, 1, 1)) << "the table waits for the release";
    mouse.release(at(axis, from + 30, plot.top + 5));
    KxApp::executeTasks();
    double start = 0, end = 0;
    frame->getRegionBounds(start, end);
    // After the release, the analysed region must end exactly where the marker was dropped.
    EXPECT_DOUBLE_EQ(axis->getMarkerXPosition(), end);
    EXPECT_NEAR(1.0 / (end - start), frame->getBaseFrequency(), 1e-9);
    EXPECT_NE(oneCycle, cell(*frame, 1, 1)) << "a longer window reads another first harmonic";
}
