/*
 * Checks how a digital graph panel turns sampled curves into high and low states, and that
 * drawing, read-out, tooltip, label layout, archive, dialog and zoom follow from them. The first
 * tests pass sample arrays straight to the transition index and the edge builder and compare edge
 * lists. Later ones build a panel, add curves, set range or layout, and then paint into an image
 * or query the panel. Dialog tests answer the modal dialog from a callback, and the last test
 * drags zoom boxes on a panel placed in a real view.
 */
#include "graphs/KxGraphPanelDigital.h"

#include "GraphTestSupport.h"
#include "controls/KxLabel.h"
#include "framework/KxEvent.h"
#include "platform/ui/WinMessages.h"
#include "graphics/KxGraphics.h"
#include "graphs/KxAnnotationPane.h"
#include "graphs/KxLine.h"
#include "graphs/KxGraphFrame.h"
#include "platform/core/CArchive.h"
#include "platform/core/CMemFile.h"
#include "platform/gdi/CDC.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/ControlMessages.h"
#include "tests/support/FrameworkTestSupport.h"
#include "tests/support/ImageCompare.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

using graphs_test::makeCurve;
using wavemill::test::EventSynth;
using wavemill::test::countPixels;
using wavemill::test::whiteImage;
using detail::DigitalEdge;

namespace detail {
// This operator and PrintTo stand in the namespace of DigitalEdge because vector comparison and
// GoogleTest find them by argument-dependent lookup. In the anonymous namespace below they would
// not be found from inside those templates.
bool operator==(const DigitalEdge& a, const DigitalEdge& b) { return a.column == b.column && a.high == b.high; }
void PrintTo(const DigitalEdge& e, std::ostream* os) { *os << "{" << e.column << ", " << e.high << "}"; }
} // namespace detail

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// A panel laid out standalone with a plot of a known size.
std::unique_ptr<KxGraphPanelDigital> makePanel(int width = 600, int height = 200)
{
    // The bounds must be set before layoutAll, since the plot rectangle the tests read back is
    // worked out from them.
    auto panel = std::make_unique<KxGraphPanelDigital>();
    panel->create();
    panel->setBounds(CRect(0, 0, width, height));
    panel->layoutAll();
    return panel;
}

// Paints the panel into an image of exactly its own size, on white. Pixel positions in the result
// can therefore be computed directly from getPlotRectangle, as the callers do.
QImage paintPanel(KxGraphPanelDigital& panel)
{
    const CRect bounds = panel.getBounds();
    QImage image = whiteImage(bounds.Width(), bounds.Height());
    CDC dc;
    dc.attachImage(&image);
    {
        // The graphics object lives in its own block so that it is destroyed while the image is
        // still attached to the device context it draws through.
        KxGraphics g(&dc, false);
        panel.paint(g);
    }
    dc.detachImage();
    return image;
}

// A COLORREF keeps red in its lowest byte, while QRgb has blue there, so the channels are taken
// apart and put together again. For example 0x0000FF, pure red, becomes 0xFFFF0000; qRgb also sets
// full alpha, which comparison with image pixels needs.
QRgb rgbOf(COLORREF c) { return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// Runs both stages over all samples: the index of transitions is built first, then digitalEdges
// uses it to list the edges. Both stages must get the same 1.0, 0.0 and 0.5, or the index would
// describe other transitions than the ones asked for. The last of them is the threshold, and x is
// scaled to columns from origin 0.
std::vector<DigitalEdge> edgesOf(const std::vector<double>& x, const std::vector<double>& y, bool analog,
                                 double pixelsPerUnit = 1.0)
{
    std::vector<DigitalEdge> out;
    detail::DigitalTransitions index;
    index.build(y.data(), int(y.size()), 1.0, 0.0, 0.5);
    detail::digitalEdges(x.data(), y.data(), 0, int(x.size()), 1.0, 0.0, 0.5, analog,
                         KxColumnMapping{0.0, pixelsPerUnit}, index, out);
    return out;
}

// Table of small curves with their exact edge lists. The columns are x rounded to the nearest
// integer, as pixelsPerUnit is 1 here, so samples at 0, 0.1, 0.2 and 0.3 share column 0.
TEST(KxGraphPanelDigital, EdgesFollowTheThresholdAndInterpolateOnlyAnalogCurves)
{
    struct Case
    {
        const char* what;
        std::vector<double> x, y;
        bool analog;
        std::vector<DigitalEdge> edges;
    };
    // Each expected list starts with the first finite sample and closes with the last one, so a
    // change at the last sample appears twice. An analog crossing is found by linear
    // interpolation: from 1 at x = 0 to -1 at x = 4, the threshold 0.5 is passed after (1 - 0.5) /
    // 2 = 0.25 of the way, which is column 1. A digital curve changes at the later sample instead.
    const std::vector<Case> cases = {
        {"analog step between samples 10 columns apart: the crossing", {0, 10}, {0, 1}, true, {{0, false}, {5, true}, {10, true}}},
        {"digital step: at the second sample", {0, 10}, {0, 1}, false, {{0, false}, {10, true}, {10, true}}},
        {"a value equal to the threshold is high", {0, 1, 2}, {0, 0.5, 0.5}, false, {{0, false}, {1, true}, {2, true}}},
        {"no change: first and last only", {0, 1, 2}, {1, 1, 1}, false, {{0, true}, {2, true}}},
        {"non-finite samples are skipped, a NaN first one too", {0, 1, 2, 3}, {NaN, 1, NaN, 0}, false,
         {{1, true}, {3, false}, {3, false}}},
        {"three changes in one column: a pulse there, then the new state", {0, 0.1, 0.2, 0.3, 1}, {0, 1, 0, 1, 1},
         false, {{0, false}, {0, true}, {0, false}, {0, true}, {1, true}}},
        {"two changes in one column: both shown", {0, 0.1, 0.2, 1}, {0, 1, 0, 0}, false,
         {{0, false}, {0, true}, {0, false}, {1, false}}},
        {"analog falling edge a quarter of the way", {0, 4}, {1, -1}, true, {{0, true}, {1, false}, {4, false}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(edgesOf(c.x, c.y, c.analog), c.edges) << c.what;
}

TEST(KxGraphPanelDigital, APulseOfOneSampleInsideAColumnKeepsBothEdges)
{
    // 100 000 samples over 500 columns: 200 samples a column, one of them high.
    const int n = 100000;
    // With x equal to the sample number and 500 / 100000 pixels per unit, a column is 0.005 units
    // per sample wide in scale, so neighbouring samples nearly always round to the same column.
    std::vector<double> x(n), y(n, 0.0);
    for (int i = 0; i < n; ++i)
        x[size_t(i)] = i;
    y[54321] = 1.0;
    const std::vector<DigitalEdge> edges = edgesOf(x, y, false, 500.0 / n);
    // The same rounding as the mapping: 54321 * 0.005 = 271.605, plus 0.5 and truncated gives 272.
    // The falling edge at sample 54322 lies at 271.61 and lands in column 272 too, so both edges
    // must survive in one column.
    const int column = int(std::trunc(54321 * 500.0 / n + 0.5));
    // The four edges are the first sample, the rise, the fall and the last sample. This has to be
    // an assertion, because the next lines index into the vector.
    ASSERT_EQ(edges.size(), 4u);
    EXPECT_EQ(edges[1], (DigitalEdge{column, true}));
    EXPECT_EQ(edges[2], (DigitalEdge{column, false}));
}

// One high sample among 400000 low ones, at an index that is no round multiple, so that skipping
// through the data at a fixed stride would easily miss it.
double pulse(int i) { return i == 123457 ? 1.0 : 0.0; }

TEST(KxGraphPanelDigital, APulseShorterThanAColumnIsDrawnZoomedOutInBothLineModes)
{
    // The thick bar and the thin level line place the high state at different heights, so each
    // mode is painted and probed on its own row.
    for (bool thick : {true, false}) {
        auto panel = makePanel();
        panel->setLineThick(thick);
        // Bands, grid and the X intercept line are turned off so that the pixels examined below
        // come from the curve itself.
        panel->setBandPainter(false);
        panel->setGridEnabled(false);
        panel->setXInterEnabled(false);
        KxCurve* curve = makeCurve("trip", 400000, 0.0, 1.0, pulse);
        panel->addCurve(curve);
        panel->setXRange(0, 400000);
        const CRect plot = panel->getPlotRectangle();
        // Expected column of the pulse, rounded as in the edge test. The panel is 600 pixels wide,
        // so 400000 samples give more than 600 samples to a column.
        const int column = plot.left + int(std::trunc(123457.0 * plot.Width() / 400000 + 0.5));
        // Row 0 of 1, since the panel holds a single curve; the centre is relative to the plot and
        // needs the plot's top added.
        const int y = plot.top + KxGraphPanelDigital::rowCentre(plot.Height(), 0, 1);
        const QImage image = paintPanel(*panel);
        const QRgb ink = rgbOf(curve->getLineColor());
        // High is above the row centre: y - 2 for the bar, y - 5 for the level.
        const int highRow = thick ? y - 1 : y - 4;
        EXPECT_EQ(image.pixel(column, highRow), ink) << (thick ? "thick" : "level") << ": the pulse's pixel";
        // Looks along the high row from 5 pixels inside the plot to 5 pixels before the pulse. Ink
        // found there would mean that the curve was drawn high too early.
        EXPECT_EQ(countPixels(image, ink, QRect(plot.left + 5, highRow, column - plot.left - 10, 1)), 0)
            << "low before the pulse";
    }
}

TEST(KxGraphPanelDigital, RowsBandsAndAutomaticColours)
{
    // Three rows of 30 pixels share a height of 90, and each centre lies half a row down: 15, 30 +
    // 15 = 45 and 60 + 15 = 75.
    EXPECT_EQ(KxGraphPanelDigital::rowCentre(90, 0, 3), 15);
    EXPECT_EQ(KxGraphPanelDigital::rowCentre(90, 1, 3), 45);
    EXPECT_EQ(KxGraphPanelDigital::rowCentre(90, 2, 3), 75);

    auto panel = makePanel();
    panel->setAutoColoring(true);
    // Seven curves are needed to see the automatic colours start over: index 6 has to repeat the
    // colour of index 0.
    for (int i = 0; i < 7; ++i)
        panel->addCurve(makeCurve("c", 10, 0, 1, [](int i) { return double(i % 2); }));
    panel->layoutAll();
    EXPECT_EQ(panel->getCurve(6)->getLineColor(), panel->getCurve(0)->getLineColor());
    EXPECT_EQ(panel->getCurve(0)->getLineColor(), KxGraphPanel::cColors1[0]);
    // The curves all have the same name, so the loop relies on the count going down and not on
    // which one is removed. The four that remain are treated alike below.
    while (panel->getCurveCount() > 4)
        panel->removeCurve(panel->getCurve(panel->getCurveCount() - 1)->getName());
    panel->layoutAll();

    panel->setGridEnabled(false);
    panel->setXInterEnabled(false);
    // White lines vanish on the white background, so what is left to see in the plot is the
    // shading of the bands.
    for (int i = 0; i < 4; ++i)
        panel->getCurve(i)->setLineColor(0xFFFFFF, false);
    const QImage image = paintPanel(*panel);
    const CRect plot = panel->getPlotRectangle();
    const int h = plot.Height();
    for (int row = 0; row < 4; ++row) {
        // A block of 4 by 4 pixels, 2 pixels below the top of its row and clear of the plot's left
        // edge. Row tops are computed as h * row / 4, multiplying first to keep integer rounding
        // small.
        const QRect block(plot.left + 40, plot.top + h * row / 4 + 2, 4, 4);
        // A plain block has all 16 pixels white, so one pixel of another colour counts as shaded.
        // The odd rows, 1 and 3, are expected to be shaded.
        const bool shaded = countPixels(image, qRgb(255, 255, 255), block) < 16;
        EXPECT_EQ(shaded, row % 2 == 1) << "row " << row;
    }
}

// Low for samples 0 to 4, exactly on the threshold for 5 to 7, and high from 8 on. The middle part
// tells a comparison with "at least" from one with "greater than".
double ends(int i) { return i < 5 ? 0.0 : (i < 8 ? 0.5 : 1.0); }

TEST(KxGraphPanelDigital, ReadOutAndTooltipUseTheDrawingsTestAndEndWithTheData)
{
    auto panel = makePanel();
    KxCurve* curve = makeCurve("breaker", 10, 0.0, 1.0, ends);
    curve->setAboveThresholdString("CLOSED");
    curve->setBelowThresholdString("OPEN");
    panel->addCurve(curve);
    panel->setMarkerXEnabled(true);
    // Moves the marker, refreshes the labels and returns the text of the single read-out entry.
    // The refresh must come after the move, because the text is read back from the label.
    auto readout = [&](double x) {
        panel->setMarkerXPosition(x);
        panel->updateMarkerLabels();
        KxContainer* column = panel->getReadout();
        EXPECT_EQ(column->getComponentCount(), 1);
        return std::string(static_cast<KxLabel*>(column->getComponent(0))->getText().GetString());
    };
    EXPECT_EQ(readout(2.0), "OPEN");
    EXPECT_EQ(readout(6.0), "CLOSED") << "equal to the threshold reads as it draws: high";
    EXPECT_EQ(readout(9.0), "CLOSED");
    // Ten samples from 0 in steps of 1 end at x = 9, so a marker at 12 has no sample to report.
    // The last state must not be carried on.
    EXPECT_EQ(readout(12.0), " ---") << "the data end before the marker";

    panel->setXRange(0, 20);
    const CRect plot = panel->getPlotRectangle();
    auto tip = [&](double x) {
        // Turns an x value into a pixel for the range 0 to 20 set above: 6.0 lies at 30 percent of
        // the plot width and 15.0 at 75 percent, beyond the last sample at 9.
        const int px = plot.left + int(std::lround(x * plot.Width() / 20.0));
        return std::string(panel->getTooltipText(CPoint(px, plot.top + 5)).GetString());
    };
    EXPECT_NE(tip(6.0).find("\ny1:\tCLOSED"), std::string::npos) << tip(6.0);
    EXPECT_EQ(tip(15.0).find("y1"), std::string::npos) << "no state past the data";

    // Hiding the marker takes effect on the read-out with the next update of the labels, which
    // then removes the entry.
    panel->setMarkerXEnabled(false);
    panel->updateMarkerLabels();
    EXPECT_EQ(panel->getReadout()->getComponentCount(), 0);
}

// The panel keeps an index of transitions per curve and does not look for changed samples itself.
// Code that writes into a record in place has to fire the curve's update event, or the old edges
// are returned.
TEST(KxGraphPanelDigital, NewSamplesOfACurveAreIndexedAgain)
{
    auto panel = makePanel();
    KxCurve* curve = makeCurve("a", 100, 0, 0.01, [](int) { return 0.0; });
    panel->addCurve(curve);
    std::vector<DigitalEdge> edges;
    // A flat curve gives its first and last sample, two edges. The same vector is passed to all
    // three calls, and the counts hold because a call replaces what was in it.
    panel->computeEdges(curve, 0, -1, edges);
    EXPECT_EQ(edges.size(), 2u);
    // The same buffer, changed in place, then announced as the curve does.
    KxRecord& shown = static_cast<KxRecord&>(*curve->getRecord());
    shown.getTrace(0)->data()[50] = 1.0;
    panel->computeEdges(curve, 0, -1, edges);
    EXPECT_EQ(edges.size(), 2u) << "the index is kept until the curve says";
    curve->actionEvent("update");
    panel->computeEdges(curve, 0, -1, edges);
    // Sample 50 alone is high now, which adds a rise and a fall to the two end points.
    EXPECT_EQ(edges.size(), 4u);
}

TEST(KxGraphPanelDigital, AnnotationsStayPutWhenTheOffsetControlTakesItsRow)
{
    auto panel = makePanel();
    panel->addCurve(makeCurve("a", 10, 0, 1, [](int i) { return double(i % 2); }));
    KxAnnotationPane* pane = panel->getAnnotationPane();
    ASSERT_NE(pane, nullptr);
    auto* line = new KxLine;
    line->setBounds(CRect(10, 10, 50, 40));
    pane->addAnnotation(line);
    panel->setOffsetEnabled(true);
    // Laying out several times would make an error add up: if each pass shifted the annotation by
    // the height of the offset control, three passes would show it clearly.
    for (int i = 0; i < 3; ++i)
        panel->layoutAll();
    EXPECT_EQ(line->getBounds(), CRect(10, 10, 50, 40));
    EXPECT_EQ(pane->getBounds(), panel->getPlotRectangle());
}

TEST(KxGraphPanelDigital, RowsTooLowForTheirTextListOnlyLabelsThatFitCentredOnTheirRows)
{
    auto panel = makePanel(600, 200);
    for (int i = 0; i < 20; ++i)
        panel->addCurve(makeCurve("s", 10, 0, 1, [](int i) { return double(i % 2); }));
    panel->setMarkerXEnabled(true);
    panel->setMarkerXPosition(3);
    panel->updateMarkerLabels();
    panel->layoutAll();
    const CRect plot = panel->getPlotRectangle();
    // Precondition of the test: twenty rows in a panel 200 pixels high get less than 10 pixels
    // each. If a row could hold a text line, no label would need to be left out and the checks
    // below would prove nothing.
    ASSERT_LT(plot.Height() / 20, 3 * KxComponent::getUnitSize() / 4 + 2) << "rows lower than a text line";
    KxContainer* readout = panel->getReadout();
    ASSERT_EQ(readout->getComponentCount(), 20);
    int listed = 0;
    // Starts far above the panel so that the first listed label passes the overlap check.
    CRect previous(0, -1000, 0, -1000), previousState = previous;
    for (int i = 0; i < 20; ++i) {
        KxCurve* curve = panel->getCurve(i);
        KxComponent* state = readout->getComponent(i);
        // A curve's label and its state text are shown or hidden as a pair; otherwise a state
        // would stand beside no name.
        EXPECT_EQ(curve->isVisible(), state->isVisible()) << i;
        if (!curve->isVisible())
            continue;
        ++listed;
        const CRect b = curve->getBounds();
        EXPECT_GE(b.top, previous.bottom) << "no overlap at row " << i;
        const int centre = plot.top + KxGraphPanelDigital::rowCentre(plot.Height(), i, 20);
        // One pixel of difference is allowed because both centres come from integer division.
        EXPECT_LE(std::abs((b.top + b.bottom) / 2 - centre), 1) << "centred on row " << i;
        const CRect s = state->getBounds();
        // The state text is positioned relative to the read-out column while the curve's label is
        // positioned in the panel, so the column's top is added before the two are compared.
        EXPECT_EQ(s.top + readout->getBounds().top, b.top) << "the state text on the same row";
        EXPECT_GE(s.top, previousState.bottom);
        previous = b;
        previousState = s;
    }
    // The bounds make sure that labels are thinned out, yet not down to a handful.
    EXPECT_GE(listed, 8);
    EXPECT_LT(listed, 20);
}

TEST(KxGraphPanelDigital, OneSampleDrawsNothingAndOnlyCurvesUpToTheMaximumAreTaken)
{
    auto panel = makePanel();
    KxCurve* single = makeCurve("one", 1, 0, 1, [](int) { return 1.0; });
    panel->addCurve(single);
    std::vector<DigitalEdge> edges;
    // A single sample spans no width, so the edge list stays empty instead of holding that sample
    // as both first and last.
    panel->computeEdges(single, 0, -1, edges);
    EXPECT_TRUE(edges.empty());
    panel->setMaximumCurves(1);
    KxCurve other;
    // The panel already holds one curve and the maximum is 1, so another is refused. With the
    // maximum raised to 5 the same curve is accepted, while a label is refused although there is
    // room.
    EXPECT_FALSE(panel->canContain(&other));
    KxLabel label;
    panel->setMaximumCurves(5);
    EXPECT_FALSE(panel->canContain(&label));
    EXPECT_TRUE(panel->canContain(&other));
}

TEST(KxGraphPanelDigital, ArchiveKeepsBandsAndAnOlderVersionLeavesThemOn)
{
    KxGraphPanelDigital panel;
    // Bands are switched off before saving, the opposite of the state an older archive leads to in
    // the second half.
    panel.setBandPainter(false);
    auto bytes = wavemill_test::writeToBytes(&panel);
    {
        std::unique_ptr<KxGraphPanelDigital> object(wavemill_test::readFromBytes<KxGraphPanelDigital>(bytes));
        auto* read = object.get();
        ASSERT_NE(read, nullptr);
        EXPECT_FALSE(read->isBandPainter());
    }
    // A version-1 panel: the same bytes up to the digital version, then 1 and
    // no bit set.
    KxGraphPanel base;
    CMemFile baseFile;
    {
        CArchive out(&baseFile, CArchive::store);
        // The qualified call writes the base class part alone. The digital part begins with its
        // own version number, so appending 1 yields what a version-1 panel would have stored.
        base.KxGraphPanel::Serialize(out);
        out << int(1);
        // Closing flushes the archive's buffer into the memory file. It has to happen before
        // Detach takes the bytes, or the tail could be lost.
        out.Close();
    }
    auto older = baseFile.Detach();
    CMemFile in(older.data(), UINT(older.size()));
    CArchive archive(&in, CArchive::load);
    KxGraphPanelDigital read;
    // Set explicitly so that the check after loading shows the flag was left alone by a version
    // that has no say in it.
    read.setBandPainter(true);
    read.Serialize(archive);
    archive.Close();
    EXPECT_TRUE(read.isBandPainter());
}

TEST(KxGraphPanelDigital, DialogOutsideAFrameSetsTheRangeAndSwitches)
{
    auto panel = makePanel();
    panel->addCurve(makeCurve("a", 100, 0, 0.01, [](int i) { return double(i % 2); }));
    panel->setBandPainter(true);
    CFunctionModalDriver driver;
    // Runs in place of a user while the modal dialog is open. The fields written here are read
    // back from the panel after OK: 5004 and 5006 are the range limits, 5008 the X intercept and
    // 3012 the bands.
    driver.onDialog = [&](CDialog& dialog) {
        EXPECT_STREQ(dialog.GetWindowText(), "Digital Graph Properties");
        EXPECT_FALSE(dialog.GetDlgItem(3004)->IsWindowEnabled()) << "grid belongs to a frame";
        EXPECT_TRUE(dialog.GetDlgItem(5004)->IsWindowEnabled());
        dialog.SetDlgItemText(5004, "0.25");
        dialog.SetDlgItemText(5006, "0.5");
        dialog.SetDlgItemText(5008, "0.3");
        dialog.CheckDlgButton(3012, BST_UNCHECKED);
        dialog.PressButton(IDOK);
    };
    // The driver has to be installed before properties() is called, since that call does not
    // return until the dialog has been answered.
    CModalDriverScope scope(driver);
    EXPECT_TRUE(panel->properties(nullptr));
    double xmin = 0, xmax = 0;
    panel->getXRange(xmin, xmax);
    EXPECT_EQ(xmin, 0.25);
    EXPECT_EQ(xmax, 0.5);
    EXPECT_EQ(panel->getXIntercept(), 0.3);
    EXPECT_FALSE(panel->isBandPainter());
}

TEST(KxGraphPanelDigital, DialogInsideAnAdvancedFrameLeavesTheRangeToTheFrame)
{
    KxGraphFrame frame;
    frame.create();
    auto* panel = new KxGraphPanelDigital;
    panel->create();
    // The frame names the container a pasted panel belongs in, and the panel is then added there.
    // The dialog behaves differently only for a panel below a frame, hence the assertion on its
    // ancestry.
    KxContainer* target = frame.componentPasting(panel);
    ASSERT_NE(target, nullptr);
    target->add(panel);
    ASSERT_TRUE(panel->isDescendentOf(&frame));
    const bool grid = panel->isGridEnabled();
    CFunctionModalDriver driver;
    driver.onDialog = [&](CDialog& dialog) {
        for (int id : {5004, 5006, 5008})
            EXPECT_FALSE(dialog.GetDlgItem(id)->IsWindowEnabled()) << id;
        for (int id : {3004, 3005, 3006, 3011})
            EXPECT_TRUE(dialog.GetDlgItem(id)->IsWindowEnabled()) << id;
        // Sets the opposite of the current state, so the final comparison shows a change whatever
        // the default is.
        dialog.CheckDlgButton(3004, grid ? BST_UNCHECKED : BST_CHECKED);
        dialog.PressButton(IDOK);
    };
    CModalDriverScope scope(driver);
    EXPECT_TRUE(panel->properties(nullptr));
    EXPECT_NE(panel->isGridEnabled(), grid) << "set through the frame";
}

// ---- through the real view ------------------------------------------------------------------

class KxGraphPanelDigitalViewTest : public graphs_test::ViewFixture
{
protected:
    // Places a panel with a square wave of 50 low and 50 high samples inside a plain container on
    // the canvas. The curve is added before the zoom is reset, because the full range comes from
    // its data, and the final repaint puts the result in the view.
    KxGraphPanelDigital* show()
    {
        auto* frame = new KxContainer("frame");
        canvas->add(frame);
        frame->setBounds(CRect(0, 0, 660, 320));
        auto* panel = new KxGraphPanelDigital;
        panel->create();
        frame->add(panel);
        panel->setBounds(CRect(0, 0, 640, 300));
        panel->addCurve(makeCurve("a", 1000, 0, 0.001, [](int i) { return double((i / 50) % 2); }));
        panel->resetZoomX();
        panel->layoutAll();
        repaintNow();
        return panel;
    }
};

TEST_F(KxGraphPanelDigitalViewTest, BoxZoomIsHorizontalOnlyAndPreviousRestoresTheViewBeforeIt)
{
    KxGraphPanelDigital* panel = show();
    const CRect plot = panel->getPlotRectangle();
    double xmin0 = 0, xmax0 = 0, ymin0 = 0, ymax0 = 0;
    panel->getXRange(xmin0, xmax0);
    panel->getYRange(ymin0, ymax0);
    EventSynth mouse(view.get());
    // The host windows hand the canvas no middle button: that box is driven
    // through the panel's handlers.
    auto middleDrag = [&](CPoint from, CPoint to) {
        // The three events are copies of one another with just the differing fields changed, so
        // the release happens at the point where the drag ended and with no button held.
        KxEvent press(nullptr, WM_MBUTTONDOWN, 0, 0, 0);
        press.kind = KxEvent::MOUSE_PRESSED;
        press.modifiers = KxEvent::MIDDLE_BUTTON;
        press.point = from;
        panel->mousePressed(press);
        KxEvent drag = press;
        drag.kind = KxEvent::MOUSE_DRAGGED;
        drag.point = to;
        panel->mouseDragged(drag);
        KxEvent release = drag;
        release.kind = KxEvent::MOUSE_RELEASED;
        release.message = WM_MBUTTONUP;
        release.modifiers = 0;
        panel->mouseReleased(release);
    };
    for (bool middle : {false, true}) {
        // The box leaves out 20 pixels at the top and bottom of the plot. A zoom that also took
        // the height of the box would therefore change the Y range and be noticed.
        const CPoint from(plot.left + 100, plot.top + 20), to(plot.left + 300, plot.bottom - 20);
        if (middle)
            middleDrag(from, to);
        else
            mouse.drag(at(panel, from.x, from.y), at(panel, to.x, to.y), 4, Qt::LeftButton);
        double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
        panel->getXRange(xmin, xmax);
        panel->getYRange(ymin, ymax);
        EXPECT_LT(xmax - xmin, xmax0 - xmin0) << "zoomed in X";
        EXPECT_EQ(ymin, ymin0) << "never in Y";
        EXPECT_EQ(ymax, ymax0);
        // The tracking mode is static and shared by all panels; left non-zero it would affect the
        // next drag. The mouse capture has to be given up as well.
        EXPECT_EQ(KxGraphPanel::iTrack, 0);
        EXPECT_FALSE(KxComponent::isCaptured(panel));
        // Undoing also puts the view back for the second pass, which compares with the same
        // starting limits.
        ASSERT_TRUE(panel->undoZoom());
        panel->getXRange(xmin, xmax);
        EXPECT_EQ(xmin, xmin0) << "the history holds the view before the zoom";
        EXPECT_EQ(xmax, xmax0);
    }
}

} // namespace
