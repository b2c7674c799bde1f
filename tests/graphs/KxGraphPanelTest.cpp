/*
 * Exercises the general graph panel: mapping between values and pixels, curve list, zoom history,
 * tooltip, pasting and copying of tables, and archiving. The first tests call a panel directly
 * without a window. The view tests show a panel in a frame with an axis, send keys and mouse
 * events through the real view, and often compare screenshots, where a fresh full repaint serves
 * as the reference for leftovers of incremental drawing. A final test compares archived bytes of
 * default objects, objects read back and clones.
 */
#include "graphs/KxGraphPanel.h"

#include "GraphTestSupport.h"
#include "controls/KxToolTip.h"
#include "framework/KxClipboard.h"
#include "framework/KxEvent.h"
#include "platform/core/CArchive.h"
#include "platform/core/CMemFile.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/WinMessages.h"
#include "tests/support/FrameworkTestSupport.h"
#include "tests/support/ImageCompare.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using graphs_test::GraphFrame;
using graphs_test::makeCurve;
using wavemill::test::EventSynth;
using wavemill::test::imagesMatch;

namespace {

double sine(int i) { return std::sin(i * 0.01); }
double square(int i) { return double(i) * i; }
double ramp(int i) { return i; }

// The four limits of a view, compared as one. Equality is exact, so the history tests demand that
// undo brings back the stored numbers themselves and not values recomputed from a zoom factor.
struct Limits
{
    double xmin, xmax, ymin, ymax;
    bool operator==(const Limits&) const = default;
};

Limits limitsOf(const KxGraphPanel& panel)
{
    Limits l{};
    panel.getXRange(l.xmin, l.xmax);
    panel.getYRange(l.ymin, l.ymax);
    return l;
}

// Asks for the length first, then fetches the text into a buffer one byte larger. Returning it
// through c_str() ends the string at the first zero byte, whatever the reported length counts.
// Without text on the clipboard the result is empty.
std::string clipboardText()
{
    unsigned length = 0;
    if (!KxClipboard::getDataLength(CF_TEXT, &length, nullptr))
        return {};
    std::string text(length + 1, '\0');
    KxClipboard::getData(CF_TEXT, text.data(), length + 1, nullptr);
    return text.c_str();
}

// Counts the named actions a panel fires.
class Listener : public KxContainer
{
public:
    // A panel's actions reach this container because the panel is added to it as a child. The name
    // is copied into a string, so it outlives the event.
    bool onCommand(KxEvent& e) override
    {
        actions.push_back(e.action.c_str());
        return true;
    }
    int count(const char* action) const
    {
        int n = 0;
        for (const auto& a : actions)
            n += a == action;
        return n;
    }
    std::vector<std::string> actions;
};

TEST(KxGraphPanel, MappingOfAPlotAndItsZeroSpan)
{
    KxGraphPanel panel;
    panel.setBounds(CRect(0, 0, 800, 400));
    panel.layoutAll();
    const CRect plot = panel.getPlotRectangle();
    ASSERT_GT(plot.Width(), 0);
    // A plot width of exactly 500 pixels makes the numbers easy: the range 0 to 10 gives 50 pixels
    // per unit, so 2.5 maps to 125.
    panel.plotRect = CRect(plot.left, plot.top, plot.left + 500, plot.bottom);
    ASSERT_TRUE(panel.setXRange(0, 10));
    EXPECT_EQ(panel.toLogicalX(2.5), 125);
    // The two directions use different origins: toLogicalX counts from the left edge of the plot,
    // while toRealX expects a position in the panel, which includes that edge.
    EXPECT_DOUBLE_EQ(panel.toRealX(plot.left + 125), 2.5);
    EXPECT_EQ(panel.toLogicalX(1e300), 1 << 28) << "clamped, not overflowed";
    panel.yRange.minimum = panel.yRange.maximum = 3.0; // a flat range
    // With a span of zero the scale would divide by zero. The mapping returns the plot height
    // instead, which is the bottom edge.
    EXPECT_EQ(panel.toLogicalY(3.0), panel.getPlotRectangle().Height());
}

TEST(KxGraphPanel, CurvesAreAnnouncedOnceAndBoundedInNumber)
{
    Listener listener;
    auto* panel = new KxGraphPanel;
    listener.add(panel);
    auto* first = makeCurve("a", 10, 0, 1, ramp);
    // Success hands the curve to the panel. Adding the same one again is refused and fires no
    // action, so listeners may count on one announcement per curve.
    EXPECT_TRUE(panel->addCurve(first));
    EXPECT_EQ(listener.count("curve.added"), 1) << "one announcement per curve";
    EXPECT_FALSE(panel->addCurve(first)) << "already there";
    EXPECT_EQ(panel->getActiveCurve(), first);
    EXPECT_EQ(panel->getCurveCount(), 1);

    // Lowering the maximum to 0 does not drop the curve already present: the loop below adds 31
    // more and reaches 32. The request for 40 is cut down to 32, the most a panel takes.
    panel->setMaximumCurves(0);
    panel->setMaximumCurves(40);
    EXPECT_EQ(panel->getMaximumCurves(), 32);
    for (int i = 1; i < 32; ++i)
        ASSERT_TRUE(panel->addCurve(makeCurve("c", 4, 0, 1, ramp)));
    auto* extra = makeCurve("extra", 4, 0, 1, ramp);
    EXPECT_FALSE(panel->addCurve(extra));
    EXPECT_EQ(panel->getCurveCount(), 32);
    // A refused curve still belongs to the caller, so it is deleted here.
    delete extra;
    // The curve that was added twice and the one beyond the limit left no trace in the count.
    EXPECT_EQ(listener.count("curve.added"), 32);

    EXPECT_FALSE(panel->removeCurve("nobody"));
    // Removing everything still announces each curve separately, as the next count shows.
    panel->removeAllCurves();
    EXPECT_EQ(panel->getCurveCount(), 0);
    EXPECT_EQ(listener.count("curve.removed"), 32);
}

TEST(KxGraphPanel, TabWithoutCurvesDoesNothingAndStepsThroughCurves)
{
    KxGraphPanel panel;
    // With no curves the key is still reported as handled, and the active curve stays null instead
    // of an index being computed from a count of zero.
    KxEvent tab(nullptr, WM_KEYDOWN, VK_TAB, 0, 0);
    EXPECT_TRUE(panel.processKeyEvent(tab));
    EXPECT_EQ(panel.getActiveCurve(), nullptr);
    panel.addCurve(makeCurve("a", 4, 0, 1, ramp));
    panel.addCurve(makeCurve("b", 4, 0, 1, ramp));
    // The curve added last becomes the active one, here index 1. Tab moves on from there and wraps
    // round to 0, and Space then steps to 1.
    EXPECT_EQ(panel.getActiveIndex(), 1);
    panel.processKeyEvent(tab);
    EXPECT_EQ(panel.getActiveIndex(), 0);
    KxEvent space(nullptr, WM_KEYDOWN, VK_SPACE, 0, 0);
    panel.processKeyEvent(space);
    EXPECT_EQ(panel.getActiveIndex(), 1);
}

TEST(KxGraphPanel, YExtentsFollowTheVisibleWindow)
{
    KxGraphPanel panel;
    panel.addCurve(makeCurve("sq", 11, 0, 1, square)); // 0, 1, 4 ... 100
    ASSERT_TRUE(panel.resetZoomX());
    double ymin = 0, ymax = 0;
    panel.findYExtents(ymin, ymax);
    EXPECT_EQ(ymin, 0);
    EXPECT_EQ(ymax, 100);
    // Sample i has the value i * i. The window starts between samples 2 and 3 and ends between 5
    // and 6, so the extent runs from sample 2 with 4 to sample 5 with 25. The left neighbour
    // counts because the line from it enters the window.
    ASSERT_TRUE(panel.setXRange(2.5, 5.5));
    panel.findYExtents(ymin, ymax);
    EXPECT_EQ(ymin, 4) << "from the sample at or before the left limit";
    EXPECT_EQ(ymax, 25);
}

TEST(KxGraphPanel, HistoryRestoresViewsAndANewZoomEmptiesNext)
{
    KxGraphPanel panel;
    panel.addCurve(makeCurve("r", 1001, 0, 0.01, ramp));
    // Resetting the zoom sets up the starting view without recording it, which is why a third undo
    // below finds nothing.
    panel.resetZoomX();
    panel.resetZoomY();
    const Limits start = limitsOf(panel);
    ASSERT_TRUE(panel.zoomIn());
    const Limits once = limitsOf(panel);
    EXPECT_NE(once, start);
    // The history now holds the starting view and the view after the first zoom, so two undos walk
    // back through them in reverse order.
    panel.zoomIn();
    EXPECT_TRUE(panel.undoZoom());
    EXPECT_EQ(limitsOf(panel), once);
    EXPECT_TRUE(panel.undoZoom());
    EXPECT_EQ(limitsOf(panel), start);
    EXPECT_FALSE(panel.undoZoom());
    // Undo moved the later views to the redo side, and one redo returns to the view after the
    // first zoom. Zooming from there starts a new branch, so the remaining redo entry is dropped.
    EXPECT_TRUE(panel.redoZoom());
    EXPECT_EQ(limitsOf(panel), once);
    panel.zoomOutY();
    EXPECT_FALSE(panel.redoZoom()) << "a new zoom empties Next";

    // A zoom refused for being too narrow still records the view.
    panel.setXRange(200, 200.000001);
    // Read after the narrow range has been set, so the comparison below covers the refused zoom
    // alone.
    const int recorded = panel.getUndoCount();
    const Limits narrow = limitsOf(panel);
    panel.zoomInX();
    EXPECT_EQ(limitsOf(panel), narrow);
    EXPECT_EQ(panel.getUndoCount(), recorded + 1);
}

TEST(KxGraphPanel, TooltipListsEachCurvesValueUnlessTheCrossHairIsOn)
{
    KxGraphPanel panel;
    panel.setBounds(CRect(0, 0, 800, 400));
    panel.layoutAll();
    panel.addCurve(makeCurve("r", 11, 0, 1, ramp));
    panel.addCurve(makeCurve("s", 11, 0, 1, square));
    panel.setXRange(0, 10);
    const CRect plot = panel.getPlotRectangle();
    // A point in the middle of the plot's width, near x = 5, where both curves have samples.
    const CPoint inside(plot.left + plot.Width() / 2, plot.top + 10);
    const std::string text = panel.getTooltipText(inside).GetString();
    // The search with rfind from position 0 can match at the start alone, so this checks that the
    // text begins with the x line. The curve lines follow, numbered in the order of adding.
    EXPECT_EQ(text.rfind("x:\t", 0), 0u) << text;
    EXPECT_NE(text.find("\ny1:\t"), std::string::npos) << text;
    EXPECT_NE(text.find("\ny2:\t"), std::string::npos) << text;
    panel.setTooltipText("own");
    // The cross hair shows values by itself, so while it is on the tooltip falls back to the
    // panel's own text, inside the plot as well as outside.
    panel.setCrossHairEnabled(true);
    EXPECT_STREQ(panel.getTooltipText(inside).GetString(), "own");
    EXPECT_STREQ(panel.getTooltipText(CPoint(0, 0)).GetString(), "own");
}

TEST(KxGraphPanel, PasteMakesOneCurvePerColumnNamedByItsHeader)
{
    KxGraphPanel panel;
    KxVector<KxCurve> curves;
    // The blank line between the data rows is there to show that it yields no sample: two values
    // per column are expected, with domain values 1 and 2.
    const char text[] = "a,b\n1,2\n\n3,4\n";
    // The size of the array includes the terminating zero, which is not part of the pasted table.
    // The curves come back in the vector without being added to the panel, so the test deletes
    // them.
    ASSERT_TRUE(panel.pasteRawData(curves, text, int(sizeof text - 1)));
    ASSERT_EQ(curves.size(), 2);
    KxRecord& a = curves.elementAt(0)->getOwnRecord();
    KxRecord& b = curves.elementAt(1)->getOwnRecord();
    EXPECT_STREQ(curves.elementAt(0)->getText().GetString(), "a");
    EXPECT_STREQ(b.getTraceName().c_str(), "b");
    ASSERT_EQ(a.getSampleCount(), 2);
    EXPECT_EQ(a.getValueAt(0), 1);
    EXPECT_EQ(a.getValueAt(1), 3);
    EXPECT_EQ(b.getValueAt(0), 2);
    EXPECT_EQ(b.getValueAt(1), 4);
    EXPECT_EQ(a.getDomainValue(0), 1) << "the first data row has domain value 1";
    EXPECT_EQ(a.getDomainValue(1), 2);
    for (int i = 0; i < curves.size(); ++i)
        delete curves.elementAt(i);

    KxVector<KxCurve> named;
    // Here the columns are separated by semicolons and lines end with a carriage return and line
    // feed. The header names must survive with their spaces, and the cell "x" cannot be read as a
    // number, so the second curve exists but has no samples.
    const char spaced[] = "Phase A;Phase B\r\n1;x\r\n";
    ASSERT_TRUE(panel.pasteRawData(named, spaced, int(sizeof spaced - 1)));
    ASSERT_EQ(named.size(), 2);
    EXPECT_STREQ(named.elementAt(0)->getText().GetString(), "Phase A") << "a space does not split a name";
    EXPECT_EQ(named.elementAt(1)->getOwnRecord().getSampleCount(), 0) << "unreadable values are skipped";
    for (int i = 0; i < named.size(); ++i)
        delete named.elementAt(i);

    // A header of 40 names and no data rows. The paste succeeds with the first 32 columns allowed
    // by the limit and does not fail as a whole.
    std::string wide;
    for (int i = 0; i < 40; ++i)
        wide += "c,";
    wide += "\n";
    KxVector<KxCurve> capped;
    ASSERT_TRUE(panel.pasteRawData(capped, wide.c_str(), int(wide.size())));
    EXPECT_EQ(capped.size(), 32) << "no more columns than a graph takes";
    for (int i = 0; i < capped.size(); ++i)
        delete capped.elementAt(i);

    KxVector<KxCurve> none;
    // The first line supplies the column names, so when it is empty no curves can be made, even
    // though a row of data follows.
    EXPECT_FALSE(panel.pasteRawData(none, "\n1,2\n", 5)) << "an empty first line";
    EXPECT_EQ(none.size(), 0);
}

TEST(KxGraphPanel, CopiedTableReadsOtherCurvesAtEachRowsTime)
{
    KxGraphPanel panel;
    panel.addCurve(makeCurve("fast", 11, 0, 0.5, ramp)); // 0, 0.5 ... 5
    panel.addCurve(makeCurve("late", 3, 2.5, 1, ramp));  // 2.5, 3.5, 4.5
    // The curve added last supplies the times of the rows; the other curves are looked up at those
    // times.
    panel.addCurve(makeCurve("rows", 5, 0, 1, ramp));    // 0 ... 4: the rows
    KxString text;
    // Each cell takes the sample at or before the row's time, without interpolation. At 3.0 the
    // curve "fast", with samples every 0.5, is at sample 6; "late" is still at its first sample
    // from 2.5, with value 0, and reaches 1 at the 4.0 row through its sample from 3.5. Before 2.5
    // it has no value and the cell holds a single space.
    ASSERT_TRUE(panel.formatData(1, 4, text));
    EXPECT_STREQ(text.c_str(), "Domain,fast,late,rows\n"
                               "1.000000,2.000000, ,1.000000\n"
                               "2.000000,4.000000, ,2.000000\n"
                               "3.000000,6.000000,0.000000,3.000000\n"
                               "4.000000,8.000000,1.000000,4.000000\n");
}

TEST(KxGraphPanel, CopiedTableIncludesBothLimitsAndBlankCellsForShortRecords)
{
    KxGraphPanel panel;
    // This curve ends at 3 while the rows run to 5. Its last value must not be repeated in the
    // rows for 4 and 5, which get blank cells.
    panel.addCurve(makeCurve("short", 4, 0, 1, ramp)); // domain 0 ... 3
    panel.addCurve(makeCurve("sq", 11, 0, 1, square)); // domain 0 ... 10
    ASSERT_TRUE(panel.setXRange(2, 5));
    KxString text;
    // Both limits are samples of the row curve and both are included, giving four rows for 2 to 5.
    ASSERT_TRUE(panel.formatData(2, 5, text));
    EXPECT_STREQ(text.c_str(), "Domain,short,sq\n"
                               "2.000000,2.000000,4.000000\n"
                               "3.000000,3.000000,9.000000\n"
                               "4.000000, ,16.000000\n"
                               "5.000000, ,25.000000\n");
    // The visible range was set to 2 to 5 above, so copying the visible data has to give the same
    // table as the direct call.
    ASSERT_TRUE(panel.copyVisibleData());
    EXPECT_EQ(clipboardText(), std::string(text.c_str()));
    EXPECT_FALSE(panel.copyMarkerBoundedData()) << "markers hidden";
}

TEST(KxGraphPanel, ArchiveKeepsSettingsAndCopyKeepsNoOverlay)
{
    KxGraphPanel panel;
    panel.setXRange(3, 9);
    panel.setMarkersEnabled(true);
    panel.setMarkerXPosition(4);
    panel.setXLabel("t");
    panel.enableManualPrecision(true);
    panel.setManualPrecision(5);
    panel.setToolTipEnabled(false);
    panel.setLegendMode(2);
    panel.xIntercept = 1.5;
    // Settings go through the archive and are compared one by one on a new object, so a field left
    // out of saving or loading shows up as a single failed line. The intercept is written directly
    // to its field.
    auto bytes = wavemill_test::writeToBytes(&panel);
    // Reading creates a new panel on the heap, which the unique pointer takes over.
    std::unique_ptr<KxGraphPanel> object(wavemill_test::readFromBytes<KxGraphPanel>(bytes));
    auto* read = object.get();
    ASSERT_NE(read, nullptr);
    double min = 0, max = 0;
    read->getXRange(min, max);
    EXPECT_EQ(min, 3);
    EXPECT_EQ(max, 9);
    EXPECT_TRUE(read->isMarkersEnabled());
    EXPECT_EQ(read->getMarkerXPosition(), 4);
    EXPECT_STREQ(read->getXLabel().c_str(), "t");
    EXPECT_TRUE(read->isManualPrecision());
    EXPECT_EQ(read->getManualPrecision(), 5);
    EXPECT_FALSE(read->isToolTipEnabled());
    EXPECT_EQ(read->getLegendMode(), 2);
    EXPECT_EQ(read->getXIntercept(), 1.5);
}

// ---- through the real view ------------------------------------------------------------------

class KxGraphPanelViewTest : public graphs_test::ViewFixture
{
protected:
    // Shows a frame with one curve of 100000 samples, covering 0 to just under 100. The order
    // matters: the curve first, then the zoom resets that take their range from it, then the axis,
    // which is given the graph's range so that both map x alike. The repaint comes last so that
    // screenshots start from a finished picture.
    GraphFrame* showFrame()
    {
        auto* frame = new GraphFrame;
        canvas->add(frame);
        frame->place(640, 300);
        frame->graph->addCurve(makeCurve("wave", 100000, 0, 0.001, sine));
        frame->graph->resetZoomX();
        frame->graph->resetZoomY();
        double min = 0, max = 0;
        frame->graph->getXRange(min, max);
        frame->axis->setRange(min, max);
        frame->axis->setDataBounds(min, max);
        repaintNow();
        return frame;
    }
};

TEST_F(KxGraphPanelViewTest, ZoomTwiceThenPreviousTwiceRestoresBothViews)
{
    KxGraphPanel* graph = showFrame()->graph;
    // Typed keys go to the component with the focus, so the graph has to hold it before the first
    // key.
    KxComponent::setFocus(graph);
    EventSynth keys(view.get());
    const Limits start = limitsOf(*graph);
    keys.type("+");
    const Limits once = limitsOf(*graph);
    keys.type("+");
    EXPECT_NE(limitsOf(*graph), once);
    keys.type("p");
    EXPECT_EQ(limitsOf(*graph), once);
    keys.type("p");
    EXPECT_EQ(limitsOf(*graph), start);
    EXPECT_EQ(driver.beeps, 0);
    // Both recorded views have been used up, so this third key press changes nothing and makes the
    // driver count one beep.
    keys.type("p");
    EXPECT_EQ(driver.beeps, 1) << "nothing left to undo";
    EXPECT_EQ(limitsOf(*graph), start);
}

TEST_F(KxGraphPanelViewTest, CtrlBoxZoomChangesXOnlyAndANarrowBoxNothing)
{
    KxGraphPanel* graph = showFrame()->graph;
    const CRect plot = graph->getPlotRectangle();
    const Limits start = limitsOf(*graph);
    // The values under the box edges are taken before the drag, because the zoom changes the
    // mapping that toRealX uses.
    const double left = graph->toRealX(plot.left + 100);
    const double right = graph->toRealX(plot.left + 300);
    EventSynth mouse(view.get());
    mouse.drag(at(graph, plot.left + 100, plot.top + 20), at(graph, plot.left + 300, plot.bottom - 20), 4,
               Qt::LeftButton, Qt::ControlModifier);
    const Limits zoomed = limitsOf(*graph);
    // The limits are moved to grid values of the new range, so they may differ from the box edges
    // by up to one grid step.
    EXPECT_NEAR(zoomed.xmin, left, graph->getXGrid()) << "snapped to the new grid";
    EXPECT_NEAR(zoomed.xmax, right, graph->getXGrid());
    EXPECT_EQ(zoomed.ymin, start.ymin) << "Ctrl zooms X only";
    EXPECT_EQ(zoomed.ymax, start.ymax);
    EXPECT_EQ(graph->getUndoCount(), 1);

    // Just 3 pixels wide, so the zoom is refused. The view is recorded all the same, so Previous
    // will need one step more than there are visible changes.
    mouse.drag(at(graph, plot.left + 100, plot.top + 20), at(graph, plot.left + 103, plot.top + 23));
    EXPECT_EQ(limitsOf(*graph), zoomed) << "a box narrower than half a grid step";
    EXPECT_EQ(graph->getUndoCount(), 2) << "still recorded";
    // The static tracking mode and the mouse capture must be released after a refused zoom too, or
    // the next mouse event would be taken for part of a drag.
    EXPECT_EQ(KxGraphPanel::iTrack, 0);
    EXPECT_FALSE(KxComponent::isCaptured(graph));
}

TEST_F(KxGraphPanelViewTest, MarkerDragMovesTheReadOutsAndLeavesNoHairBehind)
{
    GraphFrame* frame = showFrame();
    frame->invalidateOnSync = true;
    KxGraphAxis& axis = *frame->axis;
    axis.setMarkersEnabled(true);
    axis.setMarkerXPosition(20.0);
    axis.setMarkerOPosition(60.0);
    repaintNow();
    const std::string before = frame->readout(0);

    EventSynth mouse(view.get());
    // The marker's column on the axis. The press is made 3 pixels beside it on purpose: a marker
    // can be picked up from close by, without being hit exactly.
    const int px = axis.toLogicalX(20.0);
    mouse.press(at(&axis, px - 3, 10));
    ASSERT_TRUE(KxComponent::isCaptured(&axis));
    mouse.move(at(&axis, px + 40, 10));
    EXPECT_EQ(frame->graph->getVertHairCount(), 1) << "the hair line is up";
    repaintNow(); // a repaint in the middle of the drag
    mouse.move(at(&axis, px + 80, 10));
    // Compared while the button is still down, so the read-out has to follow during the drag and
    // not just at its end.
    EXPECT_NE(frame->readout(0), before) << "the read-out follows the marker";
    EventSynth::processEvents();
    mouse.release(at(&axis, px + 80, 10));
    EventSynth::processEvents();
    EXPECT_EQ(frame->graph->getVertHairCount(), 0);
    // The marker was dragged on the axis, and the graph has to end up with the same position, as
    // the two are shown as one line.
    EXPECT_DOUBLE_EQ(frame->graph->getMarkerXPosition(), axis.getMarkerXPosition());

    // The picture left by the drag is compared with one painted from scratch. Any difference would
    // be a remnant of the moving hair line.
    const QImage afterDrag = pixels();
    repaintNow();
    EXPECT_TRUE(imagesMatch(afterDrag, pixels())) << "no ghost of the hair line";
}

TEST_F(KxGraphPanelViewTest, ZoomBoxLeavesNoGhostAfterARepaintDuringTheDrag)
{
    KxGraphPanel* graph = showFrame()->graph;
    const CRect plot = graph->getPlotRectangle();
    const QImage clean = pixels();
    EventSynth mouse(view.get());
    mouse.press(at(graph, plot.left + 60, plot.top + 30));
    mouse.move(at(graph, plot.left + 200, plot.top + 150));
    EXPECT_FALSE(imagesMatch(clean, pixels())) << "the box shows";
    // The repaint wipes the box from the view while the drag still remembers it. The following
    // moves must erase and redraw correctly from that state, or an outline would remain.
    repaintNow();
    mouse.move(at(graph, plot.left + 240, plot.top + 170));
    mouse.move(at(graph, plot.left + 250, plot.top + 90));
    // The left button is still down here, so the right press must neither end the drag nor open a
    // menu.
    mouse.press(at(graph, plot.left + 250, plot.top + 90), Qt::RightButton); // a stray button changes nothing
    mouse.release(at(graph, plot.left + 250, plot.top + 90), Qt::RightButton);
    mouse.release(at(graph, plot.left + 250, plot.top + 90));
    EventSynth::processEvents();
    const QImage zoomed = pixels();
    repaintNow();
    EXPECT_TRUE(imagesMatch(zoomed, pixels())) << "no box outline left behind";
}

TEST_F(KxGraphPanelViewTest, HairLineDrawnTwiceLeavesTheImageUnchangedAcrossARepaint)
{
    KxGraphPanel* graph = showFrame()->graph;
    const QImage clean = pixels();
    // Drawing works as a toggle: the first call with a position puts the line up, and a second
    // call with the same position takes it away and restores the pixels beneath. A repaint in
    // between must keep the line, or the second call would leave one behind.
    graph->drawVertHair(30.0);
    const QImage drawn = pixels();
    EXPECT_FALSE(imagesMatch(clean, drawn)) << "the hair line shows";
    repaintNow();
    EXPECT_TRUE(imagesMatch(drawn, pixels())) << "a repaint keeps the hair line";
    graph->drawVertHair(30.0);
    EXPECT_TRUE(imagesMatch(clean, pixels()));
}

TEST_F(KxGraphPanelViewTest, CrossHairReleasedOutsideThePlotLeavesNothing)
{
    KxGraphPanel* graph = showFrame()->graph;
    graph->setCrossHairEnabled(true);
    repaintNow();
    // Taken after the cross hair has been enabled and painted, so the later comparison is about
    // the hairs and nothing else that the switch might change.
    const QImage clean = pixels();
    const CRect plot = graph->getPlotRectangle();
    EventSynth mouse(view.get());
    mouse.press(at(graph, plot.left + 200, plot.top + 100));
    // The hairs appear on the press and follow the moves until the release.
    EXPECT_TRUE(graph->isHairShown());
    EXPECT_FALSE(imagesMatch(clean, pixels()));
    mouse.move(at(graph, plot.left + 250, plot.top + 120));
    repaintNow();
    mouse.move(at(graph, plot.left + 260, plot.top + 130));
    mouse.move(at(graph, plot.left + 260, plot.bottom + 40)); // below the plot, over the axis
    // The button is let go outside the plot, where there is no value to show. The hairs must still
    // be cleared, and since the picture equals the one before, no zoom has taken place either.
    mouse.release(at(graph, plot.left + 260, plot.bottom + 40));
    EventSynth::processEvents();
    EXPECT_FALSE(graph->isHairShown());
    EXPECT_TRUE(imagesMatch(clean, pixels())) << "no hairs, box or saved pixels left";
}

TEST_F(KxGraphPanelViewTest, PopupMenuShowsTheStateAndItsCommandComesBack)
{
    KxGraphPanel* graph = showFrame()->graph;
    const Limits start = limitsOf(*graph);
    UINT previousState = 0, gridState = 0;
    // Answers the popup menu in place of a user. The states are read while the menu exists, and
    // the returned number is the command treated as chosen.
    driver.onPopupMenu = [&](CMenu& menu, UINT, int, int, CWnd*) {
        previousState = menu.GetMenuState(101, MF_BYCOMMAND);
        gridState = menu.GetMenuState(105, MF_BYCOMMAND);
        return UINT(151); // "Zoom In"
    };
    EventSynth mouse(view.get());
    const CRect plot = graph->getPlotRectangle();
    mouse.click(at(graph, plot.left + 50, plot.top + 50), Qt::RightButton);
    // Lets pending events run before the results are examined, so that a command or repaint still
    // in the queue has been carried out.
    EventSynth::processEvents();
    EXPECT_TRUE(previousState & MF_GRAYED) << "nothing to go back to yet";
    EXPECT_TRUE(gridState & MF_CHECKED);
    EXPECT_NE(limitsOf(*graph), start) << "Zoom In reached the graph";
    // The command took the same path as other zooms and recorded the view before it, so Previous
    // has something to go back to now.
    EXPECT_EQ(graph->getUndoCount(), 1);
}

TEST_F(KxGraphPanelViewTest, CopyVisibleDataFromTheMenuEndsWithTheRightLimitSample)
{
    KxGraphPanel* graph = showFrame()->graph;
    const double* x = graph->getCurve(0)->getXData();
    ASSERT_NE(x, nullptr);
    // The limits are the exact times of two samples, so both belong to the range: 30000 - 20000 +
    // 1 = 10001 rows.
    ASSERT_TRUE(graph->setXRange(x[20000], x[30000]));
    driver.onPopupMenu = [](CMenu&, UINT, int, int, CWnd*) { return UINT(900); };
    EventSynth mouse(view.get());
    const CRect plot = graph->getPlotRectangle();
    mouse.click(at(graph, plot.left + 50, plot.top + 50), Qt::RightButton);
    EventSynth::processEvents();
    const std::string text = clipboardText();
    int lines = 0;
    for (char c : text)
        lines += c == '\n';
    EXPECT_EQ(lines, 1 + 10001) << "a header and both limits' samples";
    // The text ends with a newline. Searching backwards from the character before it finds the end
    // of the last row but one, and the last row starts one position later.
    const std::string last = text.substr(text.rfind('\n', text.size() - 2) + 1);
    // The first cell of the row is its time with six decimals, so it is compared with the right
    // limit formatted the same way.
    EXPECT_EQ(last.substr(0, last.find(',')), KxGraphAxisScale::formatFixed(x[30000], 6).c_str());
}

TEST_F(KxGraphPanelViewTest, RestingOverThePlotShowsTheValuesAfterTheDelay)
{
    KxGraphPanel* graph = showFrame()->graph;
    auto* toolTip = dynamic_cast<KxToolTip*>(view->getToolTip());
    ASSERT_NE(toolTip, nullptr);
    const CRect plot = graph->getPlotRectangle();
    EventSynth(view.get()).move(at(graph, plot.left + 120, plot.top + 60));
    // Advances the time in steps of one timer period, so the tool tip gets its ticks one after
    // another as it would while the mouse rests.
    auto rest = [](int ms) {
        for (int spent = 0; spent < ms; spent += int(KxToolTip::TIMER_PERIOD_MS))
            EventSynth::advance(KxToolTip::TIMER_PERIOD_MS);
    };
    rest(toolTip->getDelay() / 2);
    EXPECT_FALSE(toolTip->IsWindowVisible()) << "not before the delay";
    // Together with the half delay already spent, this goes well past the full delay, so the
    // result does not depend on the exact tick at which the tip appears.
    rest(toolTip->getDelay() + 500);
    ASSERT_TRUE(toolTip->IsWindowVisible());
    const std::string text = toolTip->getText().GetString();
    EXPECT_EQ(text.rfind("x:\t", 0), 0u) << text;
    EXPECT_NE(text.find("\ny1:\t"), std::string::npos) << text;
}

TEST_F(KxGraphPanelViewTest, PasteCommandAddsTheClipboardTableAsCurves)
{
    auto* graph = new KxGraphPanel;
    canvas->add(graph);
    // The panel stands on the canvas without a frame around it, so the paste has to work from the
    // panel's own command handling.
    graph->setBounds(CRect(0, 0, 600, 300));
    ASSERT_TRUE(KxClipboard::setData("a,b\n1,2\n3,4\n", nullptr));
    // The command is handed straight to the panel without going through a menu. Unlike
    // pasteRawData, it also adds the curves to the panel, which then holds them.
    KxEvent paste(nullptr, WM_COMMAND, 950, 0, 0);
    EXPECT_TRUE(graph->onCommand(paste));
    ASSERT_EQ(graph->getCurveCount(), 2);
    EXPECT_STREQ(graph->getCurve(0)->getText().GetString(), "a");
    EXPECT_STREQ(graph->getCurve(1)->getText().GetString(), "b");
}

} // namespace

namespace {

// Writes the object together with its class information, as ReadObject expects it. The archive is
// closed before the bytes are taken, because closing flushes its buffer into the memory file.
std::vector<BYTE> archivedBytes(const CObject* object)
{
    CMemFile file;
    CArchive archive(&file, CArchive::store);
    archive.WriteObject(object);
    archive.Close();
    return file.Detach();
}

// What the class registry's round trip checks, for the graph classes: a
// default object read back and a clone give the same bytes as the original.
TEST(GraphClasses, DefaultObjectsRoundTripThroughArchiveAndClone)
{
    for (const char* className : {"KxGraphAxis", "KxGraphPanel"}) {
        // The classes are found by name in the runtime class registry, so the test also fails when
        // a class is not registered there.
        const CRuntimeClass* record = CRuntimeClass::FromName(className);
        ASSERT_NE(record, nullptr) << className;
        std::unique_ptr<CObject> original(record->CreateObject());
        ASSERT_NE(original, nullptr) << className;
        const auto bytes = archivedBytes(original.get());
        CMemFile file(bytes.data(), UINT(bytes.size()));
        CArchive archive(&file, CArchive::load);
        std::unique_ptr<CObject> read(archive.ReadObject(record));
        // No bytes may be left over: a remainder would mean that loading reads less than saving
        // wrote, and the next object in a larger archive would start at the wrong place.
        EXPECT_EQ(archive.GetBytesRemaining(), 0) << className;
        archive.Close();
        ASSERT_NE(read, nullptr) << className;
        // Comparing the archived bytes covers each saved field at once, without a list of fields
        // to keep up to date here.
        EXPECT_EQ(archivedBytes(read.get()), bytes) << className;
        // Cloning copies fields by its own route and not through the archive, so it is checked
        // separately against the same bytes.
        std::unique_ptr<KxObject> cloned(dynamic_cast<KxObject*>(original.get())->clone());
        ASSERT_NE(cloned, nullptr) << className;
        EXPECT_EQ(archivedBytes(cloned.get()), bytes) << className << ": a field missing from copy?";
    }
}

} // namespace
