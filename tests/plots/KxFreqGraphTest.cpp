/*
 * Checks a bar chart of harmonics: bar geometry, axis extents, switches, text export, keys and
 * commands, the properties dialog, archiving and painting. Curves and records are separate inputs,
 * matched by index: makeGraph adds curves, which give the names and colours, while harmonics
 * builds the tables of magnitudes and angles that a test appends through getRecords(). makeGraph
 * also does the layout, because the pixel positions checked later rest on a plot 400 wide.
 * Recorder acts as the parent that collects fired actions, and a modal driver answers the dialog
 * and counts beeps.
 */
#include "plots/KxFreqGraph.h"

#include "foundation/KxDouble.h"
#include "framework/KxEvent.h"
#include "graphs/KxCurve.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CModalDriver.h"
#include "platform/ui/WinMessages.h"
#include "records/KxRecord.h"
#include "tests/plots/AnalysisTestSupport.h"
#include "tests/support/FrameworkTestSupport.h"
#include "tests/support/PaintSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace plots_test;

namespace {

// An analysis record: harmonics 0 ... n-1 with the given magnitudes, angles 10 h.
KxRecord* harmonics(const std::vector<double>& magnitudes)
{
    auto* record = new KxRecord;
    // Two traces: 0 holds the magnitude and 1 the angle, the same numbers that the graph's
    // selected trace uses.
    record->create(2, 0, 1024);
    for (std::size_t h = 0; h < magnitudes.size(); ++h) {
        // The domain value is the harmonic number itself, so {5.0, 1.0, 0.0, 0.5} becomes samples
        // at 0, 1, 2 and 3. Both traces are set before commit closes the sample.
        record->setDomainValue(double(h));
        record->setTraceValue(0, magnitudes[h]);
        record->setTraceValue(1, 10.0 * double(h));
        record->commit();
    }
    return record;
}

// A created graph with c curves (their traces named "Ia", "Ib", ...) laid
// out so that its plot is plotWidth wide.
std::unique_ptr<KxFreqGraph> makeGraph(int c, int plotWidth = 400)
{
    auto graph = std::make_unique<KxFreqGraph>();
    graph->create();
    // Three names, so c must not exceed 3.
    const char* names[3] = {"Ia", "Ib", "Ic"};
    for (int k = 0; k < c; ++k)
        graph->add(makeToneCurve(names[k], {{1, 1.0, 0.0}}, RGB(10 * k, 0, 0)));
    const int u = KxComponent::getUnitSize();
    // The amount added to plotWidth is what the layout takes beside the plot. It scales with the
    // unit size, and u / 2 is a whole-number division. The bounds must be set before doLayout.
    graph->setBounds(CRect(0, 0, plotWidth + 3 * u + u / 2 + 4, 200));
    graph->doLayout();
    return graph;
}

// A parent that records the actions its children fire.
struct Recorder : KxContainer
{
    std::vector<std::string> actions;
    bool onCommand(KxEvent& e) override
    {
        // Copies the text, so the list stays valid after the event is gone.
        actions.push_back(e.action.c_str());
        return true;
    }
};

KxEvent command(unsigned id)
{
    KxEvent e;
    e.kind = KxEvent::COMMAND;
    e.code = id;
    return e;
}

} // namespace

TEST(KxFreqGraph, ConstructionDefaults)
{
    KxFreqGraph graph;
    graph.create();
    EXPECT_EQ(CString("KxFreqGraph"), graph.getName());
    EXPECT_EQ(CString("KXFREQGRAPH"), graph.getMenu());
    EXPECT_TRUE(graph.isXAxisNorm());
    EXPECT_FALSE(graph.isYAxisNorm());
    EXPECT_TRUE(graph.isMagnitudePlot());
    EXPECT_EQ(2, graph.getLegendMode());
    EXPECT_EQ(KxBarGraphPanel::OFFSET, graph.getDisplayMode());
    EXPECT_EQ(KxBarGraphPanel::COLUMNS_FILLED, graph.getDisplayOption());
    EXPECT_EQ(nullptr, graph.getMeter());
    double lo = 0, hi = 0;
    graph.getXRange(lo, hi);
    EXPECT_EQ(0.0, lo);
    EXPECT_EQ(25.0, hi);
    EXPECT_FALSE(graph.canContain(nullptr));
}

TEST(KxFreqGraph, BarsSitSideBySideFromHarmonicOne)
{
    auto graph = makeGraph(3);
    ASSERT_EQ(400, graph->getPlotRectangle().Width());
    // Equal records for all three curves, so the bars differ only in their sideways offset and
    // hatch.
    for (int k = 0; k < 3; ++k)
        graph->getRecords().addElement(harmonics({5.0, 1.0, 0.0, 0.5}));
    graph->setYRange(0.0, 1.0);
    // 400 pixels over 0 ... 25: w = 16 div 3 = 5, bars 4 wide, each from x + 1 to x + 3.
    for (int k = 0; k < 3; ++k) {
        std::vector<detail::Bar> bars;
        graph->computeFreqBars(k, 1, -1, bars);
        // With harmonic 0 skipped, bars[h - 1] belongs to harmonic h: four samples give three
        // bars.
        ASSERT_EQ(3u, bars.size()) << "harmonic 0 is never drawn";
        // Harmonic 3 starts at 3 * 16 = 48, and each curve moves on by 4. For k = 1 that is 52, so
        // its bar runs from 53 to 55.
        const int x = 3 * 16 + 4 * k;
        EXPECT_EQ(x + 1, bars[2].x) << k;
        EXPECT_EQ(x + 3, bars[2].xEnd) << k;
        EXPECT_EQ(bars[1].yTop, bars[1].yBase) << "a zero harmonic has no height";
        // Heights count downwards from the top of the plot: the base lies at the full height and a
        // full bar ends at 0.
        EXPECT_EQ(graph->getPlotRectangle().Height(), bars[0].yBase);
        EXPECT_EQ(0, bars[0].yTop) << "harmonic 1 at the top of a 0 ... 1 range";
        // The hatches are 3, 4 and 5 for the three curves.
        EXPECT_EQ((3 + k) % 6, bars[0].hatch);
    }

    // One curve over 0 ... 1000: less than a pixel per harmonic, bars 1 wide.
    auto wide = makeGraph(1);
    wide->getRecords().addElement(harmonics({5.0, 1.0, 0.5}));
    // 400 / 1000 is 0.4 pixel per harmonic, which whole-pixel division alone would turn into a
    // width of 0.
    wide->setXRange(0.0, 1000.0);
    std::vector<detail::Bar> bars;
    wide->computeFreqBars(0, 1, -1, bars);
    ASSERT_FALSE(bars.empty());
    EXPECT_EQ(bars[0].x, bars[0].xEnd + 1) << "x + 1 to x + 0 is one pixel";
}

TEST(KxFreqGraph, ExtentsComeFromTheRecordsOfTheSelectedTrace)
{
    auto graph = makeGraph(2);
    // The second curve has no record: the scan ends there, the range stays.
    graph->getRecords().addElement(harmonics({100.0, 4.0, 2.0, 1.0}));
    double lo = 0, hi = 0;
    graph->findXExtents(lo, hi);
    EXPECT_EQ(0.0, lo);
    // The X extent covers all four samples, harmonic 0 included, unlike the Y extent below.
    EXPECT_EQ(3.0, hi);
    graph->findYExtents(lo, hi);
    EXPECT_EQ(1.0, lo);
    EXPECT_EQ(4.0, hi) << "the mean (100) is never drawn and sets no scale";

    graph->deleteRecords();
    // Without records there is nothing to fit, so the call reports false and the default upper end
    // of 25 stays.
    EXPECT_FALSE(graph->resetZoomX());
    double xmin = 0, xmax = 0;
    graph->getXRange(xmin, xmax);
    EXPECT_EQ(25.0, xmax);

    graph->getRecords().addElement(harmonics({0.0, 4.0, 2.0}));
    graph->getRecords().addElement(harmonics({0.0, 1.0, 8.0}));
    // Must come before resetZoomY, which scales to the selected trace. The angles of harmonics 1
    // and 2 are 10 and 20, well away from the magnitudes 1 to 8.
    graph->setPhasePlot(true);
    ASSERT_TRUE(graph->resetZoomY());
    graph->getYRange(lo, hi);
    // Bounds and not exact values, as the fitted range may be wider than the data.
    EXPECT_LE(lo, 10.0);
    EXPECT_GE(hi, 20.0) << "angles 10 h";
    // A manual range takes precedence: the fit is refused from here on.
    graph->setManualRangeY(true);
    EXPECT_FALSE(graph->resetZoomY());
}

TEST(KxFreqGraph, PlotSwitchesAndNormalisation)
{
    Recorder listener;
    auto* added = new KxFreqGraph;
    listener.add(added);
    KxFreqGraph& graph = *added;
    graph.setPhasePlot(true);
    EXPECT_TRUE(graph.isPhasePlot());
    EXPECT_FALSE(graph.isMagnitudePlot());
    EXPECT_EQ(1, graph.getSelectedTrace());
    graph.setMagnitudePlot(true);
    EXPECT_FALSE(graph.isPhasePlot());
    // One action per call, although each call changes both the phase and the magnitude state.
    EXPECT_EQ((std::vector<std::string>{"display_switch", "display_switch"}), listener.actions);

    // The X axis is normalised from construction, so this sets the value it already has.
    graph.setNormXAxis(true);
    EXPECT_FALSE(graph.isXRangeUpdate()) << "no change, no rescale";
    graph.setNormXAxis(false);
    EXPECT_TRUE(graph.isXRangeUpdate());
    EXPECT_FALSE(graph.isXAxisNorm());
    graph.setNormYAxis(true);
    EXPECT_TRUE(graph.isYRangeUpdate());
    EXPECT_TRUE(graph.isYAxisNorm());
}

TEST(KxFreqGraph, DataCopyStaysWithinEveryRecord)
{
    auto graph = makeGraph(2);
    graph->getRecords().addElement(harmonics({9.0, 4.0, 2.0, 1.0}));
    // Only harmonics 0 and 1, so the second curve has nothing to give for harmonic 2.
    graph->getRecords().addElement(harmonics({9.0, 3.0}));
    KxString text;
    // From below harmonic 1 the copy starts at sample 1; the short record's cells stay empty.
    ASSERT_TRUE(graph->formatHarmonics(-5.0, 2.5, text));
    EXPECT_EQ(std::string("Harmonic,Ia_Magnitude,Ia_Phase,Ib_Magnitude,Ib_Phase\n"
                          "1.000000,4.000000,10.000000,3.000000,10.000000\n"
                          "2.000000,2.000000,20.000000,,\n"),
              text.c_str());
    // A range of 0 to 0.9: no row at all.
    ASSERT_TRUE(graph->formatHarmonics(0.0, 0.9, text));
    // Harmonic 0 lies in the range but is skipped, and 1 lies beyond 0.9. The call still succeeds
    // and replaces the earlier text with the header alone.
    EXPECT_EQ(std::string("Harmonic,Ia_Magnitude,Ia_Phase,Ib_Magnitude,Ib_Phase\n"), text.c_str());

    graph->deleteRecords();
    // Having no records is a failure, unlike a range that merely selects no row.
    EXPECT_FALSE(graph->formatHarmonics(0.0, 10.0, text));
    EXPECT_FALSE(graph->copyData(0.0, 10.0));
}

TEST(KxFreqGraph, KeysAndCommands)
{
    CFunctionModalDriver driver;
    // Declared after the driver, so the scope ends first and never refers to a destroyed driver.
    CModalDriverScope scope(driver);
    // Tab and Space without curves do nothing.
    KxFreqGraph empty;
    empty.create();
    for (unsigned key : {unsigned(VK_TAB), unsigned(VK_SPACE)}) {
        KxEvent e;
        e.kind = KxEvent::KEY_PRESSED;
        e.code = key;
        EXPECT_TRUE(empty.processKeyEvent(e));
    }

    auto graph = makeGraph(2);
    KxEvent tab;
    tab.kind = KxEvent::KEY_PRESSED;
    tab.code = VK_TAB;
    // Taken before the key, so the check holds whichever curve starts active; the modulo covers
    // the wrap from the last curve to the first.
    const int before = graph->getActiveIndex();
    graph->processKeyEvent(tab);
    EXPECT_EQ((before + 1) % 2, graph->getActiveIndex());

    KxEvent next = command(111);
    EXPECT_TRUE(graph->onCommand(next));
    // The command counts as handled even though it can only beep. An exact 1 also shows that the
    // Tab and Space keys above stayed silent.
    EXPECT_EQ(1, driver.beeps) << "nothing to redo";
    KxEvent phase;
    phase.kind = KxEvent::CHARACTER;
    phase.code = '@';
    graph->processKeyEvent(phase);
    EXPECT_TRUE(graph->isPhasePlot());
    // The graph is in phase mode by now, so this command has something to switch back.
    KxEvent magnitude = command(420);
    graph->onCommand(magnitude);
    EXPECT_TRUE(graph->isMagnitudePlot());
    const bool grid = graph->isGridEnabled();
    KxEvent toggle = command(105);
    graph->onCommand(toggle);
    EXPECT_NE(grid, graph->isGridEnabled());
}

TEST(KxFreqGraph, PropertiesDialogAppliesEveryField)
{
    Recorder listener;
    // release() gives up ownership, otherwise the unique_ptr would destroy a graph that the
    // listener still has as its child.
    KxFreqGraph* graph = makeGraph(1).release();
    listener.add(graph);
    graph->getRecords().addElement(harmonics({0.0, 2.0, 1.0}));
    const bool grid = graph->isGridEnabled();
    CFunctionModalDriver driver;
    bool refusedOnce = false;
    driver.onDialog = [&](CDialog& dialog) {
        EXPECT_STREQ("Frequency Graph Properties", dialog.GetWindowText());
        // The dialog must open on the graph's present state: magnitude plot, normalised X axis and
        // an upper X end of 25.
        EXPECT_EQ(BST_CHECKED, dialog.IsDlgButtonChecked(1002));
        EXPECT_EQ(BST_CHECKED, dialog.IsDlgButtonChecked(2001));
        EXPECT_STREQ("25.000", dialog.GetDlgItemText(5006));
        // The opposite of the present state, so the change shows whatever the default is.
        dialog.CheckDlgButton(3007, grid ? BST_UNCHECKED : BST_CHECKED);
        dialog.CheckRadioButton(1002, 1003, 1003);
        dialog.CheckDlgButton(2001, BST_UNCHECKED);
        dialog.CheckDlgButton(2000, BST_CHECKED);
        dialog.SetDlgItemText(1009, "deg");
        dialog.SetDlgItemText(5006, "12.5");
        dialog.SetDlgItemText(1011, "ten");
        dialog.PressButton(IDOK); // refused: Ymax is not a number
        refusedOnce = true;
        // Only the bad field is corrected. The other entries must survive the refusal, since all
        // of them are checked after the second OK.
        dialog.SetDlgItemText(1011, "90");
        dialog.PressButton(IDOK);
    };
    CModalDriverScope scope(driver);
    ASSERT_TRUE(graph->properties(nullptr));
    EXPECT_TRUE(refusedOnce);
    EXPECT_NE(grid, graph->isGridEnabled());
    EXPECT_TRUE(graph->isPhasePlot());
    EXPECT_FALSE(graph->isXAxisNorm());
    EXPECT_TRUE(graph->isXRangeUpdate());
    EXPECT_TRUE(graph->isYAxisNorm());
    EXPECT_EQ(KxString("deg"), graph->getYLabel());
    double lo = 0, hi = 0;
    graph->getXRange(lo, hi);
    EXPECT_EQ(12.5, hi);
    graph->getYRange(lo, hi);
    EXPECT_EQ(90.0, hi);
    // Guards the index below: size() is unsigned, and size() - 2 would wrap on a shorter list.
    ASSERT_GE(listener.actions.size(), 2u);
    // Earlier actions may come first; what counts is that "update" is directly followed by
    // "modified" at the end.
    EXPECT_EQ("update", listener.actions[listener.actions.size() - 2]);
    EXPECT_EQ("modified", listener.actions.back());
}

TEST(KxFreqGraph, ArchiveKeepsTheSwitches)
{
    auto graph = makeGraph(1);
    // Each switch is moved off its default, so a value lost in the round trip cannot pass by
    // chance.
    graph->setPhasePlot(true);
    graph->setNormXAxis(false);
    graph->setNormYAxis(true);
    // Gives the graph a record to lose, so that the empty list at the end means something.
    graph->getRecords().addElement(harmonics({0.0, 1.0}));
    std::unique_ptr<KxFreqGraph> back(wavemill_test::roundTrip(graph.get()));
    ASSERT_NE(nullptr, back);
    EXPECT_TRUE(back->isPhasePlot());
    EXPECT_FALSE(back->isMagnitudePlot());
    EXPECT_FALSE(back->isXAxisNorm());
    EXPECT_TRUE(back->isYAxisNorm());
    EXPECT_TRUE(back->getRecords().isEmpty()) << "records are not stored";
}

TEST(KxFreqGraph, PaintsFilledColumnsOfTheRecordsNotOfTheCurves)
{
    auto graph = makeGraph(1);
    // makeGraph gives curve 0 black; blue lets the scan tell its bars from anything drawn in
    // black.
    graph->getCurve(0)->setLineColor(RGB(0, 0, 200), false);
    // The curve itself holds only harmonic 1, so a filled column 3 can come only from the record.
    // A mean of 50 would fill its column if it were drawn.
    graph->getRecords().addElement(harmonics({50.0, 1.0, 0.0, 0.5}));
    graph->setYRange(0.0, 1.0);
    const QImage image = controls_test::paintImage(*graph, graph->getBounds().Width(), 200);
    const CRect plot = graph->getPlotRectangle();
    auto columnHas = [&](int harmonic) {
        // 16 pixels per harmonic, and 2 more to land inside a bar, which begins 1 pixel in.
        // Harmonic 3 is probed at plot.left + 50.
        const int x = plot.left + harmonic * 16 + 2;
        // The whole height is scanned, because a bar of 0.5 fills only the lower half.
        for (int y = plot.top; y < plot.bottom; ++y)
            if (controls_test::colourAt(image, x, y) == RGB(0, 0, 200))
                return true;
        return false;
    };
    EXPECT_TRUE(columnHas(1));
    EXPECT_FALSE(columnHas(2)) << "a zero harmonic";
    EXPECT_TRUE(columnHas(3));
    EXPECT_FALSE(columnHas(0)) << "the mean is never drawn";
}
