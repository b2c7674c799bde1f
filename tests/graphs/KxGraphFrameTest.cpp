/*
 * Exercises the graph frame as the object that ties stacked graphs together: it adds, removes,
 * orders and activates panels, gives them one X range and one pair of markers, sends new curves to
 * the active graph and stores all this in an archive. Each case builds a frame, mostly on a canvas
 * through FrameOnCanvas, acts on it by calls or key events, and reads the result back from the
 * frame and its panels. Inserting a curve needs an active graph. Pixel positions are compared only
 * after layoutAll.
 */
#include "graphs/KxGraphFrame.h"

#include "controls/KxLabel.h"
#include "foundation/KxBitSet.h"
#include "framework/KxCanvas.h"
#include "framework/KxDocument.h"
#include "framework/KxEvent.h"
#include "graphs/KxBarGraphPanel.h"
#include "graphs/KxCurve.h"
#include "graphs/KxGraphClient.h"
#include "graphs/KxGraphMeter.h"
#include "graphs/KxGraphPanelAnalog.h"
#include "graphs/KxGraphPanelDigital.h"
#include "platform/core/CArchive.h"
#include "platform/core/CMemFile.h"
#include "records/KxMinMaxPyramid.h"
#include "records/KxRecord.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CModalDriver.h"
#include "platform/ui/WinMessages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <limits>
#include <vector>

namespace {

// Marks a missing sample. NaN never equals itself, so checks for it go through std::isnan.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// A frame on a canvas, laid out at a realistic size.
struct FrameOnCanvas
{
    // The bounds are set before the graphs are added, and layoutAll runs last so that it places
    // all of them. Each added graph becomes the active one: after f(3) the active index is 2, and
    // a case that wants another graph has to select it.
    FrameOnCanvas(int graphs = 0)
    {
        canvas = new KxCanvas;
        frame = new KxGraphFrame(false, true);
        frame->create();
        canvas->add(frame);
        frame->setBounds(CRect(0, 0, 1200, 900));
        for (int i = 0; i < graphs; ++i)
            frame->addAnalogGraph();
        frame->layoutAll();
    }
    // Focus and the component clipboard are shared by all components. Both are cleared first, so
    // that neither points into the deleted tree or reaches the next case. The frame is a child of
    // the canvas and is not deleted separately.
    ~FrameOnCanvas()
    {
        KxComponent::setFocus(nullptr);
        KxComponent::clearClip();
        delete canvas;
    }
    // Fetches the list anew on each call, so an index refers to the order after any move or
    // removal. An index past the end gives null; a negative one must not be passed.
    KxGraphPanel* graph(int i) const
    {
        KxVector<KxGraphPanel> list;
        frame->getGraphList(list);
        return i < list.size() ? list.elementAt(i) : nullptr;
    }
    KxCanvas* canvas;
    KxGraphFrame* frame;
};

// Fills the event's fields directly instead of building it from a window message.
KxEvent key(int kind, unsigned code, unsigned modifiers = 0)
{
    KxEvent e;
    e.kind = kind;
    e.code = code;
    e.modifiers = modifiers;
    return e;
}

// The generator is a plain function pointer, so a lambda passed here must not capture anything.
std::vector<double> samples(int n, double (*f)(int))
{
    std::vector<double> y(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        y[size_t(i)] = f(i);
    return y;
}

} // namespace

// ---- graphs: insert, activate, remove, reorder ------------------------------------------------

TEST(KxGraphFrame, InsertKeyAddsActiveAnalogGraphsAndDeleteActivatesTheNextOne)
{
    FrameOnCanvas f;
    EXPECT_EQ(f.frame->getGraphCount(), 0);
    EXPECT_EQ(f.frame->getActiveGraphIndex(), -1);
    // Without an active graph the keys that act on it do nothing.
    for (unsigned code : {VK_PRIOR, VK_NEXT, VK_DELETE}) {
        KxEvent e = key(KxEvent::KEY_PRESSED, code);
        // The key counts as handled even when there is no graph for it to act on.
        EXPECT_TRUE(f.frame->processKeyEvent(e));
        EXPECT_EQ(f.frame->getGraphCount(), 0);
    }
    KxEvent insert = key(KxEvent::KEY_PRESSED, VK_INSERT);
    f.frame->processKeyEvent(insert);
    EXPECT_EQ(f.frame->getGraphCount(), 1);
    EXPECT_EQ(f.frame->getActiveGraphIndex(), 0);
    EXPECT_NE(dynamic_cast<KxGraphPanelAnalog*>(f.graph(0)), nullptr);
    f.frame->processKeyEvent(insert);
    f.frame->processKeyEvent(insert);
    ASSERT_EQ(f.frame->getGraphCount(), 3);
    // Three insertions leave the newest graph active, at index 2.
    EXPECT_EQ(f.frame->getActiveGraphIndex(), 2);

    // Kept as a pointer because its index changes: when the middle graph goes, the third one moves
    // from index 2 to 1 and is expected to become active there.
    KxGraphPanel* third = f.graph(2);
    f.frame->setActiveGraph(f.graph(1));
    KxEvent del = key(KxEvent::KEY_PRESSED, VK_DELETE);
    f.frame->processKeyEvent(del);
    ASSERT_EQ(f.frame->getGraphCount(), 2);
    EXPECT_EQ(f.frame->getActiveGraphIndex(), 1);
    EXPECT_EQ(f.frame->getActiveGraph(), third);
    EXPECT_TRUE(third->isActive());
}

TEST(KxGraphFrame, EachAddCommandAddsItsKindOfGraphAndActivatesIt)
{
    FrameOnCanvas f;
    f.frame->addAnalogGraph();
    f.frame->addBarGraph();
    f.frame->addDigitalGraph();
    ASSERT_EQ(f.frame->getGraphCount(), 3);
    EXPECT_NE(dynamic_cast<KxGraphPanelAnalog*>(f.graph(0)), nullptr);
    EXPECT_NE(dynamic_cast<KxBarGraphPanel*>(f.graph(1)), nullptr);
    EXPECT_NE(dynamic_cast<KxGraphPanelDigital*>(f.graph(2)), nullptr);
    EXPECT_EQ(f.frame->getActiveGraphIndex(), 2);
    // The graph is removed through its own call, not through the frame, and the frame still has to
    // end up with an active graph.
    f.graph(2)->removeGraph();
    EXPECT_EQ(f.frame->getGraphCount(), 2);
    EXPECT_NE(f.frame->getActiveGraph(), nullptr);
}

TEST(KxGraphFrame, CutGraphCommandLeavesAnActiveGraph)
{
    FrameOnCanvas f(2);
    KxGraphPanel* first = f.graph(0);
    // The active graph is the last one, so no next graph can take over when it is cut. The one
    // before it has to become active, at index 0.
    ASSERT_EQ(f.frame->getActiveGraphIndex(), 1);
    f.graph(1)->removeGraph(); // "Cut Graph" from the graph's own menu
    ASSERT_EQ(f.frame->getGraphCount(), 1);
    EXPECT_EQ(f.frame->getActiveGraphIndex(), 0);
    EXPECT_EQ(f.frame->getActiveGraph(), first);
    EXPECT_TRUE(first->isActive());
}

TEST(KxGraphFrame, PageUpAndDownReorderTheActiveGraph)
{
    FrameOnCanvas f(3);
    // The pointer tells a moved panel from a mere change of the active index. Page Up takes it
    // from 2 to 1 to 0, Page Down back to 1, and it stays active all the way.
    KxGraphPanel* last = f.graph(2);
    KxEvent up = key(KxEvent::KEY_PRESSED, VK_PRIOR);
    KxEvent down = key(KxEvent::KEY_PRESSED, VK_NEXT);
    f.frame->processKeyEvent(up);
    EXPECT_EQ(f.graph(1), last);
    EXPECT_EQ(f.frame->getActiveGraph(), last);
    f.frame->processKeyEvent(up);
    EXPECT_EQ(f.graph(0), last);
    f.frame->processKeyEvent(down);
    EXPECT_EQ(f.graph(1), last);
    EXPECT_EQ(f.frame->getActiveGraphIndex(), 1);
}

TEST(KxGraphFrame, GraphClientRefusesAThirteenthGraphAndOtherComponents)
{
    FrameOnCanvas f(12);
    EXPECT_EQ(f.frame->getGraphCount(), 12);
    // Twelve graphs is the limit. The call for one more returns nothing and leaves the count as it
    // was.
    f.frame->addAnalogGraph();
    EXPECT_EQ(f.frame->getGraphCount(), 12);
    KxLabel label;
    EXPECT_FALSE(f.frame->canContain(&label));
}

// ---- curves, ranges and markers ----------------------------------------------------------------

TEST(KxGraphFrame, FirstCurveResetsTheSharedRangeAndMarkersAreTheSameInEveryGraph)
{
    FrameOnCanvas f(3);
    const auto y = samples(101, [](int i) { return std::sin(i * 0.1); });
    // Curves go to the active graph, which is the third one after construction, so the first has
    // to be selected here.
    f.frame->setActiveGraph(f.graph(0));
    ASSERT_NE(f.frame->insertCurve(y.data(), long(y.size()), 0.0, 1.0, "a"), nullptr);
    double lo = 0, hi = 0;
    f.frame->getXRange(lo, hi);
    EXPECT_DOUBLE_EQ(lo, 0.0);
    EXPECT_DOUBLE_EQ(hi, 1.0);
    double pos = -1, width = -1;
    ASSERT_TRUE(f.frame->getAperture(pos, width));
    EXPECT_DOUBLE_EQ(pos, 0.0);
    EXPECT_DOUBLE_EQ(width, 1.0);

    // A zoom differing from both curves' extents. Were the second curve, which runs from 0 to 2,
    // to reset the range, 0.2 ... 0.6 would be lost.
    f.frame->setXRange(0.2, 0.6);
    // A later curve (longer) does not reset the range.
    const auto z = samples(201, [](int i) { return i * 0.5; });
    f.frame->setActiveGraph(f.graph(2));
    f.frame->insertCurve(z.data(), long(z.size()), 0.0, 2.0, "b");
    f.frame->getXRange(lo, hi);
    EXPECT_DOUBLE_EQ(lo, 0.2);
    EXPECT_DOUBLE_EQ(hi, 0.6);

    f.frame->toggleMarkers(); // never placed: both at the lower extent
    EXPECT_DOUBLE_EQ(f.frame->getMarkerXPosition(), 0.0);
    EXPECT_DOUBLE_EQ(f.frame->getMarkerOPosition(), 0.0);
    f.frame->setMarkerXPosition(0.3);
    f.frame->setMarkerOPosition(0.45);
    // Graph 1 has no curve at all, so the loop also shows that range and markers reach a panel
    // without data.
    for (int i = 0; i < 3; ++i) {
        KxGraphPanel* g = f.graph(i);
        SCOPED_TRACE(i);
        EXPECT_TRUE(g->isMarkerXEnabled() && g->isMarkerOEnabled());
        EXPECT_DOUBLE_EQ(g->getMarkerXPosition(), 0.3);
        EXPECT_DOUBLE_EQ(g->getMarkerOPosition(), 0.45);
        double gl = 0, gh = 0;
        g->getXRange(gl, gh);
        EXPECT_DOUBLE_EQ(gl, 0.2);
        EXPECT_DOUBLE_EQ(gh, 0.6);
    }
    // The analog graphs' meters read the active curve at both markers.
    auto* analog = dynamic_cast<KxGraphPanelAnalog*>(f.graph(2));
    ASSERT_TRUE(analog && analog->getMeter());
    EXPECT_TRUE(analog->getMeter()->isVisible());
    // Curve "b" went into this graph, so its meter has something to read. The check asks only that
    // the label is not empty, not for a particular number.
    auto* vX = dynamic_cast<KxLabel*>(analog->getMeter()->getComponent(0));
    ASSERT_NE(vX, nullptr);
    EXPECT_STRNE(vX->getText().GetString(), "");
}

TEST(KxGraphFrame, GraphsOfDifferentRatesAndStartsLineUpByTime)
{
    FrameOnCanvas f(2);
    const auto slow = samples(1001, [](int i) { return double(i % 10); });
    const auto fast = samples(4001, [](int i) { return double(i % 7); });
    f.frame->setActiveGraph(f.graph(0));
    f.frame->insertCurve(slow.data(), long(slow.size()), 0.0, 1.0, "slow");   // 1 kHz from 0 s
    f.frame->setActiveGraph(f.graph(1));
    f.frame->insertCurve(fast.data(), long(fast.size()), 0.1, 1.1, "fast");   // 4 kHz from 0.1 s
    // The reset has to span both curves, from the earlier start at 0 to the later end at 1.1. The
    // comparisons allow for a wider range.
    f.frame->resetZoomX();
    f.frame->layoutAll();
    double lo = 0, hi = 0;
    f.frame->getXRange(lo, hi);
    EXPECT_LE(lo, 0.0);
    EXPECT_GE(hi, 1.1);
    // The times lie in both curves: 0.1 is the first sample of the fast one, 1.0 the last of the
    // slow one. At 0.55 the sample numbers are 550 and 1800, so equal pixels show that panels are
    // placed by time and not by sample number.
    for (double t : {0.1, 0.55, 1.0}) {
        SCOPED_TRACE(t);
        EXPECT_EQ(f.graph(0)->toLogicalX(t), f.graph(1)->toLogicalX(t));
    }
}

TEST(KxGraphFrame, InsertCurveKeepsEverySampleAtItsOwnTime)
{
    FrameOnCanvas f(1);
    // Five samples over 0 ... 1 are 1 / 4 = 0.25 apart. The NaN keeps its place at 0.5; if it were
    // dropped, the 4 would slide from 0.75 to an earlier time.
    const double y[] = {1, 2, NaN, 4, 5};
    KxCurve* curve = f.frame->insertCurve(y, 5, 0.0, 1.0, "gap");
    ASSERT_NE(curve, nullptr);
    auto* record = dynamic_cast<KxRecord*>(curve->getSourceRecord());
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(record->getSampleCount(), 5);
    const double times[] = {0, 0.25, 0.5, 0.75, 1.0};
    for (int i = 0; i < 5; ++i)
        EXPECT_DOUBLE_EQ(record->getDomainValue(i), times[i]);
    // The trace is chosen before its Y data are read.
    record->selectTrace(0);
    EXPECT_TRUE(std::isnan(record->getYData()[2]));
    EXPECT_DOUBLE_EQ(record->getYData()[3], 4.0);
    // Null data, no samples and no active graph give no curve.
    EXPECT_EQ(f.frame->insertCurve(nullptr, 5, 0, 1, "x"), nullptr);
    EXPECT_EQ(f.frame->insertCurve(y, 0, 0, 1, "x"), nullptr);
    // A frame without graphs has no active one to receive the curve, so even good data give null.
    FrameOnCanvas empty;
    EXPECT_EQ(empty.frame->insertCurve(y, 5, 0, 1, "x"), nullptr);
}

TEST(KxGraphFrame, AppendFollowsTheLastSpacingAndOnlyToTheNamedCurve)
{
    FrameOnCanvas f(1);
    // A single sample has no spacing from which to continue, so appending to this curve is refused
    // and its count stays at 1.
    const double one[] = {7};
    KxCurve* single = f.frame->insertCurve(one, 1, 0, 0, "single");
    const double two[] = {1, 2};
    // The samples at 0.0 and 0.5 set a spacing of 0.5, which puts the appended ones at 1.0 and
    // 1.5.
    KxCurve* pair = f.frame->insertCurve(two, 2, 0.0, 0.5, "pair");
    ASSERT_TRUE(single && pair);
    const double more[] = {3, 4};
    EXPECT_FALSE(f.frame->appendDataToCurve(more, 2, "single"));
    EXPECT_EQ(single->getSourceRecord()->getSampleCount(), 1);
    EXPECT_FALSE(f.frame->appendDataToCurve(more, 2, "no such curve"));
    // The failed calls must not have added their data to another curve of the same graph.
    EXPECT_EQ(pair->getSourceRecord()->getSampleCount(), 2);
    EXPECT_TRUE(f.frame->appendDataToCurve(more, 2, "pair"));
    auto* record = dynamic_cast<KxRecord*>(pair->getSourceRecord());
    ASSERT_EQ(record->getSampleCount(), 4);
    EXPECT_DOUBLE_EQ(record->getDomainValue(2), 1.0);
    EXPECT_DOUBLE_EQ(record->getDomainValue(3), 1.5);
    // The curve's display copy follows without being rebuilt.
    ASSERT_EQ(pair->getSampleCount(), 4);
    EXPECT_DOUBLE_EQ(pair->getXData()[3], 1.5);
    EXPECT_DOUBLE_EQ(pair->getYData()[3], 4.0);
}

TEST(KxGraphFrame, RemoveCurveLeavesTheComponentClipboardAlone)
{
    FrameOnCanvas f(1);
    const double y[] = {1, 2, 3};
    f.frame->insertCurve(y, 3, 0, 1, "a");
    f.frame->insertCurve(y, 3, 0, 1, "b");
    f.frame->insertCurve(y, 3, 0, 1, "c");
    // Stands for something the user has cut earlier. Removing a curve must not pass through the
    // same clipboard, or this component would be replaced.
    auto* held = new KxLabel("held");
    KxComponent::cutClip(held);
    // Curves are removed by name, by index and by pointer. Once "b" is gone, index 0 takes "a", so
    // "c" is the curve left for the last call. A name that is already gone gives false.
    EXPECT_TRUE(f.frame->removeCurve("b"));
    EXPECT_TRUE(f.frame->removeCurve(0));
    EXPECT_FALSE(f.frame->removeCurve("b"));
    EXPECT_EQ(KxComponent::getClip(), held);
    EXPECT_EQ(f.graph(0)->getCurveCount(), 1);
    EXPECT_TRUE(f.frame->removeCurve(f.graph(0)->getCurve(0)));
    EXPECT_STREQ(f.frame->getTitle().GetString(), "Time Graph");
}

TEST(KxGraphFrame, RebuiltFooterKeepsTheSameAxis)
{
    FrameOnCanvas f(1);
    // The address is compared after the margin has changed, because code holding the axis pointer
    // must be able to go on using it.
    KxContainer* axis = f.frame->getAxis();
    f.frame->setLeftMarginDyn(10 * KxComponent::getUnitSize());
    EXPECT_EQ(f.frame->getAxis(), axis);
    EXPECT_EQ(f.frame->getLeftMargin(), 10 * KxComponent::getUnitSize());
    EXPECT_EQ(f.frame->findComponent("footer.cn1") != nullptr, true);
    EXPECT_EQ(f.frame->findComponent("footer.cn3") != nullptr, true);
}

TEST(KxGraphFrame, ApertureAndPanStayWithinTheData)
{
    FrameOnCanvas f(1);
    const auto y = samples(101, [](int i) { return double(i); });
    f.frame->insertCurve(y.data(), long(y.size()), 0.0, 10.0, "ramp");
    // Position and width are shares of the data extent, not seconds. -0.5 is brought to 0 and the
    // width of 2 to 1, which shows all of 0 ... 10; a width of 2 seconds would have ended at 2.
    ASSERT_TRUE(f.frame->setAperture(-0.5, 2));
    double lo = 0, hi = 0;
    f.frame->getXRange(lo, hi);
    EXPECT_DOUBLE_EQ(lo, 0.0);
    EXPECT_DOUBLE_EQ(hi, 10.0);
    // A left margin that is too small is raised to three units. A negative right margin and a mode
    // of 2 are instead ignored, and the former value stays.
    f.frame->setLeftMargin(0);
    EXPECT_EQ(f.frame->getLeftMargin(), 3 * KxComponent::getUnitSize());
    const int right = f.frame->getRightMargin();
    f.frame->setRightMargin(-5);
    EXPECT_EQ(f.frame->getRightMargin(), right);
    const int mode = f.frame->getMode();
    f.frame->setMode(2);
    EXPECT_EQ(f.frame->getMode(), mode);
}

// ---- persistence -----------------------------------------------------------------------------------

TEST(KxGraphFrame, WrittenAndReadBackWithGraphsCurvesAndMarkers)
{
    // Declared outside the block, so the bytes outlive the frame that wrote them. That frame is
    // gone before reading begins, and nothing read back can lean on it.
    std::vector<unsigned char> bytes;
    {
        FrameOnCanvas f(2);
        const auto y = samples(11, [](int i) { return double(i * i); });
        f.frame->setActiveGraph(f.graph(0));
        KxCurve* curve = f.frame->insertCurve(y.data(), 11, 0.0, 1.0, "va");
        // Units, width and flag are given values of their own before writing, so that the checks
        // below have something definite to find.
        curve->setUnits("kV");
        curve->setLineWidth(3, false);
        f.frame->setActiveGraph(f.graph(1));
        f.frame->insertCurve(y.data(), 11, 0.0, 1.0, "ia");
        f.frame->toggleMarkers();
        f.frame->setMarkerXPosition(0.2);
        f.frame->setMarkerOPosition(0.7);
        f.frame->setFlag(0, false);
        f.frame->setTitle("Fault 12");
        CMemFile file;
        {
            // The archive buffers its output. It has to be closed before the length of the file is
            // taken, or the end of the data could be missing.
            CArchive archive(&file, CArchive::store);
            // Writing through a CObject pointer also stores the class, which lets the loading side
            // create the right object by itself.
            archive << static_cast<const CObject*>(f.frame);
            archive.Close();
        }
        bytes.resize(size_t(file.GetLength()));
        file.SeekToBegin();
        file.Read(bytes.data(), UINT(bytes.size()));
    }
    CMemFile file;
    file.Write(bytes.data(), UINT(bytes.size()));
    file.SeekToBegin();
    CArchive archive(&file, CArchive::load);
    CObject* object = nullptr;
    archive >> object;
    auto* frame = dynamic_cast<KxGraphFrame*>(object);
    ASSERT_NE(frame, nullptr);
    KxVector<KxGraphPanel> graphs;
    frame->getGraphList(graphs);
    ASSERT_EQ(graphs.size(), 2);
    EXPECT_EQ(frame->getActiveGraphIndex(), 1);
    EXPECT_STREQ(frame->getTitle().GetString(), "Fault 12");
    EXPECT_DOUBLE_EQ(frame->getMarkerXPosition(), 0.2);
    EXPECT_DOUBLE_EQ(frame->getMarkerOPosition(), 0.7);
    EXPECT_FALSE(frame->getFlag(0));
    EXPECT_FALSE(frame->resetXOnFirstCurve);
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(graphs.elementAt(i)->getCurveCount(), 1);
        EXPECT_DOUBLE_EQ(graphs.elementAt(i)->getMarkerXPosition(), 0.2);
        auto* analog = dynamic_cast<KxGraphPanelAnalog*>(graphs.elementAt(i));
        ASSERT_NE(analog, nullptr);
        // Counts the meters because reading could leave two, one from the archive and one made by
        // the panel itself. Exactly one may remain, and getMeter has to find it.
        int meters = 0;
        for (int c = 0; c < analog->getComponentCount(); ++c)
            meters += dynamic_cast<KxGraphMeter*>(analog->getComponent(c)) != nullptr;
        EXPECT_EQ(meters, 1);
        EXPECT_EQ(analog->getMeter() != nullptr, true);
    }
    KxCurve* va = graphs.elementAt(0)->getCurve(0);
    EXPECT_STREQ(va->getName().GetString(), "va");
    EXPECT_STREQ(va->getUnits().c_str(), "kV");
    EXPECT_EQ(va->getLineWidth(), 3);
    // The frame's own pointer must lead to the axis that now sits in the footer, not to one from
    // before the reading.
    EXPECT_EQ(frame->getAxis(), frame->findComponent("footer.axis"));
    // This frame was created by the archive and never added to a canvas, so the case deletes it.
    delete frame;
}

// An archive of the second version carries the flags and the mode only: the
// margins and the active graph keep the reading frame's values.
TEST(KxGraphFrame, ReadsTheSecondVersionsFlagsAndModeAndKeepsTheRest)
{
    CMemFile file;
    {
        KxGraphFrame written(false, false);
        written.create();
        CArchive archive(&file, CArchive::store);
        // Builds the older layout by hand: the container part, the version number, the flags, then
        // the mode. The qualified call skips the frame's own Serialize, and the order has to match
        // what the reader expects.
        written.KxContainer::Serialize(archive);
        // The fixed-width type pins the number to four bytes in the archive.
        archive << int32_t(2);
        KxBitSet flags;
        flags.set(0, true);  // scrollable
        flags.set(1, false); // overlay
        flags.writeObject(archive);
        archive << int32_t(1); // calendar-time mode
        archive.Close();
    }
    file.SeekToBegin();
    KxGraphFrame frame(false, true);
    // The margins are set before reading so that kept values can be recognized. Five units also
    // lies above the minimum of three and is not raised.
    const int unit = KxComponent::getUnitSize();
    frame.setLeftMargin(5 * unit);
    frame.setRightMargin(7);
    {
        CArchive archive(&file, CArchive::load);
        // Serialize is called on the existing frame because the archive holds no class
        // information, and because the margins set above have to survive the reading.
        frame.Serialize(archive);
        archive.Close();
    }
    EXPECT_TRUE(frame.isScrollable());
    EXPECT_FALSE(frame.isOverlay());
    EXPECT_EQ(frame.getMode(), 1);
    EXPECT_EQ(frame.getLeftMargin(), 5 * unit);
    EXPECT_EQ(frame.getRightMargin(), 7);
    // This layout carries no active graph, and the frame has none of its own to keep.
    EXPECT_EQ(frame.getActiveGraphIndex(), -1);
    EXPECT_FALSE(frame.resetXOnFirstCurve);
    EXPECT_NE(frame.findComponent("footer.axis"), nullptr);
}

// Streaming: the min/max pyramids of the record and of the display copy that
// the painter reads are extended over the appended samples, never dropped and
// rebuilt over the whole record (a dropped pyramid would leave the references
// held here dangling, which the sanitized build reports).
TEST(KxGraphFrame, AppendExtendsTheMinMaxPyramidsInsteadOfRebuildingThem)
{
    FrameOnCanvas f(1);
    const int n = 5000;
    const auto y = samples(n, [](int i) { return std::sin(i * 0.01); });
    KxCurve* curve = f.frame->insertCurve(y.data(), n, 0.0, 0.5, "stream");
    ASSERT_NE(curve, nullptr);
    auto* record = dynamic_cast<KxRecord*>(curve->getSourceRecord());
    ASSERT_TRUE(record && curve->displayRecord);
    // Both references are taken before the first append. Later the addresses are compared, so a
    // pyramid replaced by a new one is noticed even if its contents are right.
    const KxMinMaxPyramid& source = record->getTrace(0)->getPyramid();
    const KxMinMaxPyramid& shown = curve->displayRecord->getTrace(0)->getPyramid();
    ASSERT_EQ(source.getCoveredCount(), n);
    ASSERT_EQ(shown.getCoveredCount(), n);
    // 5 and -5 lie outside the sine's range of -1 ... 1. The final maximum and minimum can come
    // out right only if the appended samples were taken in.
    const double more[] = {5, -5, 0.5};
    for (int round = 1; round <= 3; ++round) {
        ASSERT_TRUE(f.frame->appendDataToCurve(more, 3, "stream"));
        // The layout runs between the append and the checks, so a rebuild that it caused would
        // show as well.
        f.frame->layoutAll();
        EXPECT_EQ(&record->getTrace(0)->getPyramid(), &source);
        EXPECT_EQ(&curve->displayRecord->getTrace(0)->getPyramid(), &shown);
        // Three samples are added per round, giving 5003, 5006 and 5009.
        EXPECT_EQ(source.getCoveredCount(), n + 3 * round);
        EXPECT_EQ(shown.getCoveredCount(), n + 3 * round);
    }
    EXPECT_DOUBLE_EQ(curve->displayRecord->getMaxValue(0, -1), 5.0);
    EXPECT_DOUBLE_EQ(curve->displayRecord->getMinValue(0, -1), -5.0);
}

TEST(KxGraphFrame, PropertiesDialogEditsTheTitleAndLeavesTheName)
{
    struct Case {
        const char* typed; // null: the field is left as shown
        int button;
        bool ok;
        const char* title;
    };
    // OK takes the typed title, Cancel drops the same text, and OK on an untouched field keeps the
    // old title.
    for (const Case& c : {Case{"Feeder 7", IDOK, true, "Feeder 7"}, Case{"Feeder 7", IDCANCEL, false, "Bus A"},
                          Case{nullptr, IDOK, true, "Bus A"}}) {
        FrameOnCanvas f;
        f.frame->setTitle("Bus A");
        // Copied before the dialog opens, to show afterwards that editing the title did not touch
        // the name.
        const std::string name = f.frame->getName().GetString();
        std::string shown, caption;
        CFunctionModalDriver driver;
        // Runs while properties waits for the dialog. It has to press a button, because that is
        // what ends the dialog. The field with id 100 holds the title.
        driver.onDialog = [&](CDialog& d) {
            shown = d.GetDlgItemText(100).GetString();
            caption = d.GetWindowText().GetString();
            if (c.typed)
                d.SetDlgItemText(100, c.typed);
            d.PressButton(c.button);
        };
        // The scope has to be in place before properties opens the dialog. It is declared after
        // the driver and is therefore destroyed first, so it never refers to a driver that is
        // gone.
        CModalDriverScope scope(driver);
        EXPECT_EQ(f.frame->properties(nullptr), c.ok);
        EXPECT_EQ(shown, "Bus A");
        EXPECT_EQ(caption, "Frame Properties");
        EXPECT_STREQ(f.frame->getTitle().GetString(), c.title);
        EXPECT_EQ(f.frame->getName().GetString(), name);
    }
}
