/*
 * Exercises KxSimpleGraphFrame, a frame that holds at most one graph and takes curves as plain
 * arrays of samples. Most tests build the Frame fixture, call the frame's curve, key, command or
 * dialog methods, and then read the outcome back through the active graph and the records behind
 * its curves. rows() and sameRows() turn such a record into time and value pairs that can be
 * compared. Focus and component clipboard are static state shared between frames, so the fixture
 * clears them on the way out. The dialog tests install a modal driver first, because properties()
 * returns only once the dialog has been answered.
 */
#include "graphs/KxSimpleGraphFrame.h"

#include "tests/support/FrameworkTestSupport.h"
#include "controls/KxLabel.h"
#include "framework/KxCanvas.h"
#include "framework/KxEvent.h"
#include "graphs/KxBarGraphPanel.h"
#include "graphs/KxCurve.h"
#include "graphs/KxGraphClient.h"
#include "graphs/KxGraphPanelAnalog.h"
#include "graphs/KxGraphPanelDigital.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CModalDriver.h"
#include "records/KxRecord.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// Marks a gap among the samples. NaN is unequal even to itself, so expected and actual gaps cannot
// be matched with ==.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// A created frame on a canvas at a realistic size, with an analog graph.
struct Frame {
    // The frame is created before it joins the canvas, and the layout runs last so that it covers
    // the graph as well. With withGraph false the frame stays empty and graph() returns null.
    explicit Frame(bool withGraph = true)
    {
        canvas = new KxCanvas;
        frame = new KxSimpleGraphFrame;
        frame->create();
        canvas->add(frame);
        frame->setBounds(CRect(0, 0, 900, 500));
        if (withGraph)
            frame->addAnalogGraph();
        frame->layoutAll();
    }
    // Focus and clipboard are cleared while the components they may point to still exist. The
    // frame is not deleted here: it is destroyed along with the canvas, as the instance count in
    // the first test confirms.
    ~Frame()
    {
        KxComponent::setFocus(nullptr);
        KxComponent::clearClip();
        delete canvas;
    }
    KxGraphPanel* graph() const { return frame->getActiveGraph(); }
    KxCanvas* canvas;
    KxSimpleGraphFrame* frame;
};

KxEvent typed(unsigned character)
{
    KxEvent e;
    e.kind = KxEvent::CHARACTER;
    e.code = character;
    return e;
}

// The record a curve shows: its times and values.
std::vector<std::pair<double, double>> rows(KxCurve* curve)
{
    std::vector<std::pair<double, double>> out;
    // A source that is not a KxRecord gives a null pointer here and so an empty result, which the
    // size checks of the callers then report.
    auto* record = dynamic_cast<KxRecord*>(curve->getSourceRecord());
    for (int i = 0; record && i < record->getSampleCount(); ++i)
        out.emplace_back(record->getDomainValue(i), record->getValueAt(i));
    return out;
}

// Compares exactly, without a tolerance, so expected times should be values that binary floating
// point holds exactly, such as 0.5 or 1.5. Two gaps at the same time count as equal; a gap against
// a number does not.
bool sameRows(const std::vector<std::pair<double, double>>& a, const std::vector<std::pair<double, double>>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const bool bothGaps = std::isnan(a[i].second) && std::isnan(b[i].second);
        if (a[i].first != b[i].first || (!bothGaps && a[i].second != b[i].second))
            return false;
    }
    return true;
}

} // namespace

TEST(KxSimpleGraphFrame, CreateBuildsTitleClientAndFooter)
{
    const int before = KxSimpleGraphFrame::iInstance;
    {
        // The inner block makes both frames die before the last check, which expects iInstance to
        // be back at its starting value.
        Frame f(false);
        EXPECT_EQ(KxSimpleGraphFrame::iInstance, before + 1);
        const int u = KxComponent::getUnitSize();
        // Never created, so what it reports comes from the constructor alone: size, minimum size,
        // menu and stretch are already set, while the title is still empty.
        KxSimpleGraphFrame fresh;
        EXPECT_EQ(KxSimpleGraphFrame::iInstance, before + 2);
        EXPECT_EQ(fresh.getSize(), CSize(32 * u, 16 * u));
        EXPECT_EQ(fresh.getMinimumSize(), CSize(16 * u, 8 * u));
        EXPECT_STREQ(fresh.getMenu().GetString(), "KxSimpleGraphFrame");
        EXPECT_EQ(fresh.getStretch(), 3);
        EXPECT_STREQ(fresh.getTitle().GetString(), "") << "no header before create";

        EXPECT_STREQ(f.frame->getName().GetString(), "frame");
        EXPECT_STREQ(f.frame->getTitle().GetString(), "Simple Graph Frame");
        auto* client = dynamic_cast<KxGraphClient*>(f.frame->getClient());
        ASSERT_NE(client, nullptr);
        EXPECT_EQ(client->getMaximumItems(), 1);
        EXPECT_NE(f.frame->getFooter(), nullptr);
        EXPECT_EQ(f.frame->getActiveGraph(), nullptr);
        const double y[] = {1, 2};
        EXPECT_EQ(f.frame->insertCurve(y, 2, 0, 1, "a"), nullptr) << "no graph takes it";
        EXPECT_FALSE(f.frame->appendDataToCurve(y, 2, 0));
    }
    EXPECT_EQ(KxSimpleGraphFrame::iInstance, before);
}

TEST(KxSimpleGraphFrame, ThousandSampleArraysAddedThreeTimesGiveThreeCurvesOfTheSameData)
{
    Frame f;
    auto* graph = dynamic_cast<KxGraphPanelAnalog*>(f.graph());
    ASSERT_NE(graph, nullptr);
    EXPECT_STREQ(graph->getMenu().GetString(), "KXSGRAPHPANELANALOG");
    EXPECT_EQ(graph->getLegendMode(), 0);
    EXPECT_TRUE(graph->isXAxisVisible());
    EXPECT_FALSE(graph->getOption(KxGraphPanel::KEEP_RIGHT_MARGIN));

    std::vector<double> y(1000);
    for (int i = 0; i < 1000; ++i)
        y[size_t(i)] = std::sin(i * 0.01);
    std::vector<KxCurve*> curves;
    // The same name is used three times on purpose of the check: an insertion adds a further curve
    // and does not replace one of equal name.
    for (int k = 0; k < 3; ++k)
        curves.push_back(f.frame->insertCurve(y.data(), long(y.size()), 0.0, 0.999, "Sine Wave"));
    ASSERT_EQ(graph->getCurveCount(), 3);
    for (KxCurve* curve : curves) {
        ASSERT_NE(curve, nullptr);
        EXPECT_STREQ(curve->getName().GetString(), "Sine Wave");
        const auto data = rows(curve);
        ASSERT_EQ(data.size(), 1000u);
        EXPECT_TRUE(sameRows(data, rows(curves[0])));
        // 1000 samples span 999 intervals, so the last sample falls exactly on the end time.
        // Sample 500 was filled with sin(500 * 0.01), which is sin(5.0).
        EXPECT_DOUBLE_EQ(data[999].first, 0.999);
        EXPECT_DOUBLE_EQ(data[500].second, std::sin(5.0));
    }
    KxVector<KxCurve> list;
    f.frame->getCurveList(list);
    EXPECT_EQ(list.size(), 3);
}

TEST(KxSimpleGraphFrame, InsertCurveTimesEverySample)
{
    struct Case {
        std::vector<double> y;
        double start, end;
        std::vector<std::pair<double, double>> expected;
    };
    // A sample that is not finite is a gap at its own time; the samples
    // after it keep theirs.
    for (const Case& c : {Case{{1, NaN, 3}, 0, 10, {{0, 1}, {5, NaN}, {10, 3}}},
                          Case{{4, 5, 6}, 2, 2, {{2, 4}, {3, 5}, {4, 6}}},
                          Case{{4, 5, 6}, 9, 1, {{9, 4}, {10, 5}, {11, 6}}},
                          Case{{7}, 0, 10, {{0, 7}}}}) {
        Frame f;
        KxCurve* curve = f.frame->insertCurve(c.y.data(), long(c.y.size()), c.start, c.end, "c");
        ASSERT_NE(curve, nullptr);
        EXPECT_TRUE(sameRows(rows(curve), c.expected)) << c.start << " .. " << c.end;
    }
    Frame f;
    const double y[] = {1};
    // Missing data and a count of zero are both refused with a null result, and the graph must not
    // be left with an empty curve.
    EXPECT_EQ(f.frame->insertCurve(nullptr, 1, 0, 1, "x"), nullptr);
    EXPECT_EQ(f.frame->insertCurve(y, 0, 0, 1, "x"), nullptr);
    EXPECT_EQ(f.graph()->getCurveCount(), 0);
}

TEST(KxSimpleGraphFrame, FirstCurveSetsTheTitleAndTheLastRemovedRestoresIt)
{
    Frame f;
    f.frame->setTitle("before");
    double lo = 0, hi = 0;
    const double y[] = {1, 2, 3, 4, 5};
    KxCurve* first = f.frame->insertCurve(y, 5, 100, 104, "a");
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(f.frame->getTitle().GetString(), "") << "the device text of an inserted curve";
    f.graph()->getXRange(lo, hi);
    EXPECT_LE(lo, 100);
    EXPECT_GE(hi, 104);
    // The data is 4 wide. A range that still reached back to 0 would be at least 104 wide, so the
    // limit of 50 tells a real reset from a mere extension.
    EXPECT_LT(hi - lo, 50) << "the X zoom was reset to the data";

    f.frame->setTitle("kept");
    f.frame->insertCurve(y, 5, 0, 4, "b");
    EXPECT_STREQ(f.frame->getTitle().GetString(), "kept") << "only the first curve sets the title";
    EXPECT_TRUE(f.frame->removeCurve("a"));
    EXPECT_STREQ(f.frame->getTitle().GetString(), "kept");
    // A literal 0 is an int, so this removes by index and not by name. Once "a" is gone, "b" has
    // moved up to index 0 and is the last curve left.
    EXPECT_TRUE(f.frame->removeCurve(0));
    // The title returns to the one the frame had after creation, not to "before", which was set
    // ahead of the first insertion.
    EXPECT_STREQ(f.frame->getTitle().GetString(), "Simple Graph Frame");
}

TEST(KxSimpleGraphFrame, AppendFollowsTheLastSpacingOfTheNamedCurve)
{
    Frame f;
    const double three[] = {1, 2, 3};
    const double two[] = {7, 8};
    KxCurve* a = f.frame->insertCurve(three, 3, 0.0, 1.0, "a");
    KxCurve* b = f.frame->insertCurve(three, 3, 0.0, 1.0, "b");
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(f.frame->appendDataToCurve(two, 2, "b"));
    // Three samples over 0 .. 1 are 0.5 apart, so the two new ones land at 1.0 + 0.5 = 1.5 and at
    // 2.0. Curve "a" has the same shape and must stay at three samples.
    EXPECT_TRUE(sameRows(rows(b), {{0, 1}, {0.5, 2}, {1.0, 3}, {1.5, 7}, {2.0, 8}}));
    EXPECT_EQ(rows(a).size(), 3u);

    // A name no curve has, an index outside the list, no data: nothing appended.
    EXPECT_FALSE(f.frame->appendDataToCurve(two, 2, "c"));
    // nullptr can only select the overload that takes a name, so this checks a null name, while
    // the next call checks index 2, one past the two curves.
    EXPECT_FALSE(f.frame->appendDataToCurve(two, 2, nullptr));
    EXPECT_FALSE(f.frame->appendDataToCurve(two, 2, 2));
    EXPECT_FALSE(f.frame->appendDataToCurve(nullptr, 2, 0));
    EXPECT_FALSE(f.frame->appendDataToCurve(two, -1, 0));
    EXPECT_EQ(rows(a).size(), 3u);
    EXPECT_EQ(rows(b).size(), 5u);
    EXPECT_TRUE(f.frame->appendDataToCurve(two, 2, 0)) << "by index";

    // A single sample has no spacing to follow.
    const double one[] = {5};
    f.frame->insertCurve(one, 1, 0, 0, "single");
    // The time step comes from samples already in the curve. With one sample there is no step to
    // derive, so the call fails instead of inventing times.
    EXPECT_FALSE(f.frame->appendDataToCurve(two, 2, "single"));
}

TEST(KxSimpleGraphFrame, RemoveCurveFindsOnlyTheGraphsOwnCurves)
{
    Frame f;
    Frame other;
    const double y[] = {1, 2, 3};
    f.frame->insertCurve(y, 3, 0, 1, "a");
    f.frame->insertCurve(y, 3, 0, 1, "b");
    // Shares its name with a curve of the first frame, so a removal by pointer that compared names
    // would wrongly succeed and take the local "a".
    KxCurve* foreign = other.frame->insertCurve(y, 3, 0, 1, "a");
    auto* held = new KxLabel("held");
    // Something must be on the clipboard beforehand; otherwise a removal that went through cut
    // would leave no trace for the later getClip() check.
    KxComponent::cutClip(held);

    EXPECT_FALSE(f.frame->removeCurve(foreign));
    // With two curves the valid indexes are 0 and 1, so 2 and -1 test both sides of the range.
    EXPECT_FALSE(f.frame->removeCurve(2));
    EXPECT_FALSE(f.frame->removeCurve(-1));
    EXPECT_FALSE(f.frame->removeCurve("A")) << "names compare byte for byte";
    EXPECT_EQ(f.graph()->getCurveCount(), 2);
    EXPECT_TRUE(f.frame->removeCurve("a"));
    ASSERT_EQ(f.graph()->getCurveCount(), 1);
    EXPECT_STREQ(f.graph()->getCurve(0)->getName().GetString(), "b");
    EXPECT_EQ(KxComponent::getClip(), held) << "the user's component clipboard is left alone";
    EXPECT_EQ(other.graph()->getCurveCount(), 1);
}

TEST(KxSimpleGraphFrame, HoldsOneGraphAndANewOneReplacesIt)
{
    Frame f(false);
    f.frame->addBarGraph();
    auto* bar = dynamic_cast<KxBarGraphPanel*>(f.graph());
    ASSERT_NE(bar, nullptr);
    EXPECT_STREQ(bar->getMenu().GetString(), "KXSBARGRAPHPANEL");
    EXPECT_EQ(bar->getLegendMode(), 0);
    f.frame->addDigitalGraph();
    EXPECT_EQ(f.frame->getClient()->getComponentCount(), 1) << "the bar graph was replaced";
    auto* digital = dynamic_cast<KxGraphPanelDigital*>(f.graph());
    ASSERT_NE(digital, nullptr);
    EXPECT_STREQ(digital->getMenu().GetString(), "KXSGRAPHPANELDIGITAL");

    // A second graph cannot be pasted in while the frame holds one.
    KxGraphPanelAnalog spare(true, false);
    EXPECT_FALSE(f.frame->canContain(&spare));

    KxEvent command = wavemill_test::commandEvent(100);
    // Command 100 puts an analog graph in place of the digital one. It starts without curves, and
    // the client still holds a single component.
    EXPECT_TRUE(f.frame->onCommand(command));
    EXPECT_NE(dynamic_cast<KxGraphPanelAnalog*>(f.graph()), nullptr);
    EXPECT_EQ(f.graph()->getCurveCount(), 0);
    EXPECT_EQ(f.frame->getClient()->getComponentCount(), 1);

    // Refusal depends on occupancy as well as type: the same spare graph is accepted once the
    // client is empty, whereas a label is refused even then.
    f.frame->getClient()->removeAll();
    EXPECT_TRUE(f.frame->canContain(&spare)) << "an empty frame takes a pasted graph";
    KxLabel label("not a graph");
    EXPECT_FALSE(f.frame->canContain(&label)) << "only graphs";
}

TEST(KxSimpleGraphFrame, KeysAndCommandsToggleTheGraphsFlags)
{
    Frame f;
    KxGraphPanel* graph = f.graph();
    struct Case {
        unsigned key, command;
        int bit;
    };
    // Key and command of a row must act on the same flag bit. The key flips it and the command
    // flips it back, so the graph enters the next row unchanged. The letters mix upper and lower
    // case.
    for (const Case& c : {Case{'g', 105, 0}, Case{'I', 106, 1}, Case{'k', 104, 2}, Case{'Q', 112, 5},
                          Case{'w', 113, 6}}) {
        const bool before = graph->getFlag(c.bit);
        KxEvent key = typed(c.key);
        EXPECT_TRUE(f.frame->processKeyEvent(key));
        EXPECT_NE(graph->getFlag(c.bit), before) << char(c.key);
        KxEvent command = wavemill_test::commandEvent(c.command);
        EXPECT_TRUE(f.frame->onCommand(command));
        EXPECT_EQ(graph->getFlag(c.bit), before) << c.command;
    }
    // Keys of the graph go to the graph; one it does not answer comes back
    // up and ends here.
    const double y[] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    // Gives the graph an X range of its own, so that '+' has something to narrow and command 120
    // has a full width to return to.
    f.frame->insertCurve(y, 9, 0, 8, "a");
    double lo = 0, hi = 0;
    f.graph()->getXRange(lo, hi);
    KxEvent plus = typed('+');
    EXPECT_TRUE(f.frame->processKeyEvent(plus));
    double zoomedLo = 0, zoomedHi = 0;
    f.graph()->getXRange(zoomedLo, zoomedHi);
    EXPECT_LT(zoomedHi - zoomedLo, hi - lo);
    KxEvent h = typed('H');
    EXPECT_TRUE(f.frame->processKeyEvent(h));
    KxEvent reset = wavemill_test::commandEvent(120);
    EXPECT_TRUE(f.frame->onCommand(reset));
    f.graph()->getXRange(zoomedLo, zoomedHi);
    EXPECT_DOUBLE_EQ(zoomedHi - zoomedLo, hi - lo);

    // Without a graph the keys and commands do nothing.
    Frame empty(false);
    KxEvent g = typed('g');
    EXPECT_TRUE(empty.frame->processKeyEvent(g));
    // The key still counts as handled. The frame's own flag 0 is checked so that a toggle cannot
    // have landed on the frame for want of a graph.
    EXPECT_FALSE(empty.frame->getFlag(0));
}

TEST(KxSimpleGraphFrame, PropertiesDialogEditsTheTitle)
{
    struct Case {
        const char* typed; // null: the field is left as shown
        int button;
        bool ok;
        const char* title;
    };
    for (const Case& c : {Case{"Feeder 7", IDOK, true, "Feeder 7"}, Case{"Feeder 7", IDCANCEL, false, "Bus A"},
                          Case{nullptr, IDOK, true, "Bus A"}}) {
        Frame f;
        f.frame->setTitle("Bus A");
        std::string shown, caption;
        CFunctionModalDriver driver;
        // Stands in for the user while properties() is running: it notes what the dialog shows,
        // optionally types, then presses the button. If it never ran, shown would stay empty and
        // the check against "Bus A" would fail.
        driver.onDialog = [&](CDialog& d) {
            shown = d.GetDlgItemText(100).GetString();
            caption = d.GetWindowText().GetString();
            if (c.typed)
                d.SetDlgItemText(100, c.typed);
            d.PressButton(c.button);
        };
        CModalDriverScope scope(driver);
        EXPECT_EQ(f.frame->properties(nullptr), c.ok);
        EXPECT_EQ(shown, "Bus A");
        EXPECT_EQ(caption, "Graph Frame Properties");
        EXPECT_STREQ(f.frame->getTitle().GetString(), c.title);
        // Title and name are separate: editing the title in the dialog must leave the name as it
        // was after creation.
        EXPECT_STREQ(f.frame->getName().GetString(), "frame");
    }
}

TEST(KxSimpleGraphFrame, PropertiesDialogRefusesATitleTooLongForIt)
{
    Frame f;
    f.frame->setTitle("Bus A");
    const std::string tooLong(KxSimpleGraphFrame::kMaxTitleLength + 1, 'x');
    const std::string longest(KxSimpleGraphFrame::kMaxTitleLength, 'y');
    int messages = 0;
    bool stillOpen = false;
    std::string message;
    CFunctionModalDriver driver;
    driver.onMessageBox = [&](const MessageBoxRequest& request) {
        ++messages;
        message = request.text;
        return IDOK;
    };
    // Plays two attempts in one dialog. The first is one character over the limit, brings up the
    // message box and leaves the dialog running; the second has exactly the permitted length and
    // closes it.
    driver.onDialog = [&](CDialog& d) {
        d.SetDlgItemText(100, tooLong.c_str());
        d.PressButton(IDOK);
        stillOpen = d.IsRunning();
        d.SetDlgItemText(100, longest.c_str());
        d.PressButton(IDOK);
    };
    CModalDriverScope scope(driver);
    EXPECT_TRUE(f.frame->properties(nullptr));
    // Exactly one message shows that the limit is inclusive: a title of kMaxTitleLength characters
    // passes without a second complaint.
    EXPECT_EQ(messages, 1);
    EXPECT_TRUE(stillOpen) << "the dialog stays open";
    EXPECT_NE(message.find("Title"), std::string::npos) << message;
    EXPECT_EQ(std::string(f.frame->getTitle().GetString()), longest) << "the whole title, not a cut one";
}

TEST(KxSimpleGraphFrame, WrittenAndReadBackWithItsGraphAndCurves)
{
    std::vector<BYTE> bytes;
    {
        // The original frame is destroyed at the end of this block, so what is read back can rest
        // on the bytes alone and not on objects still alive.
        Frame f;
        const double y[] = {1, 2, 3};
        f.frame->insertCurve(y, 3, 0, 1, "va");
        f.frame->setTitle("Fault 12");
        bytes = wavemill_test::writeToBytes(f.frame);
    }
    std::unique_ptr<KxSimpleGraphFrame> read(wavemill_test::readFromBytes<KxSimpleGraphFrame>(bytes));
    ASSERT_TRUE(read);
    EXPECT_STREQ(read->getTitle().GetString(), "Fault 12");
    ASSERT_NE(read->getActiveGraph(), nullptr);
    ASSERT_EQ(read->getActiveGraph()->getCurveCount(), 1);
    EXPECT_STREQ(read->getActiveCurve()->getName().GetString(), "va");
    KxGraphPanelDigital second;
    EXPECT_FALSE(read->canContain(&second)) << "still one graph at most";
}

TEST(KxSimpleGraphFrame, AppendTellsTheRecordsOtherObservers)
{
    // Counts recordUpdate() calls; the remaining overrides are empty stubs that make the observer
    // concrete.
    struct Watcher : KxRecordObserver {
        int updates = 0;
        void setProducer(KxRecordProducer*) override {}
        void recordUpdate() override { ++updates; }
        void recordRefresh() const override {}
        void recordReset() override {}
        void setId(int) override {}
        int getId() const override { return 0; }
        KxString toObserverString() override { return KxString(); }
    };
    Frame f;
    const double three[] = {1, 2, 3};
    const double two[] = {7, 8};
    KxCurve* curve = f.frame->insertCurve(three, 3, 0.0, 1.0, "a");
    ASSERT_NE(curve, nullptr);
    KxRecordProducer* record = curve->getSourceRecord();
    ASSERT_NE(record, nullptr);
    Watcher watcher;
    // Registered after the insertion, so updates sent while the curve was being built are not
    // counted. The append of two samples must then arrive as one update, not as one per sample.
    record->addObserver(&watcher);
    EXPECT_TRUE(f.frame->appendDataToCurve(two, 2, "a"));
    EXPECT_EQ(watcher.updates, 1);
    // The watcher is declared after the fixture and so dies before it. Left registered, it would
    // leave the record with a dangling observer.
    record->removeObserver(&watcher);
}
