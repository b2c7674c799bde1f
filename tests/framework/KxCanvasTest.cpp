/*
 * Tests the canvas as the root of a component tree: routing of synthetic window messages, pasting
 * onto the grid, deferred layout, painting of grid dots and the worksheet dialog. The routing
 * tests deliver events to the fixture's canvas and read what the probes a and b logged. Focus,
 * capture, menu target, clip, task queue and several switches are static, so the tests or TearDown
 * reset them.
 */
#include "framework/KxCanvas.h"

#include "CanvasProbe.h"
#include "foundation/KxInteger.h"
#include "foundation/KxTask.h"
#include "framework/KxApp.h"
#include "framework/KxEvent.h"
#include "framework/KxLayout.h"
#include "framework/KxPanel.h"
#include "graphics/KxGraphics.h"
#include "platform/gdi/CDC.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/ResourceIds.h"
#include "platform/ui/CModalDriver.h"
#include "platform/ui/WinMessages.h"

#include <QImage>
#include <gtest/gtest.h>

#include <memory>
#include <set>

using canvas_test::Probe;

namespace {

// Builds an event as a window mouse message arrives: key flags in one parameter, the position
// packed into the other.
KxEvent mouse(UINT message, int x, int y, UINT keys = 0)
{
    return KxEvent(nullptr, message, keys, MAKEPOINTLPARAM(x, y), 0);
}

class KxCanvasTest : public ::testing::Test
{
protected:
    // The children do not overlap and leave free background, so (30, 30) hits a, (120, 30) hits b
    // and (300, 200) hits neither.
    void SetUp() override
    {
        canvas = std::make_unique<KxCanvas>();
        a = new Probe("a", CRect(10, 10, 60, 60));
        b = new Probe("b", CRect(100, 10, 150, 60));
        canvas->add(a);
        canvas->add(b);
    }
    void TearDown() override
    {
        // The statics may still point at a or b, so they are cleared before the canvas goes;
        // otherwise the next test could find a dangling focus or capture.
        KxComponent::setFocus(nullptr);
        KxComponent::releaseCapture(nullptr);
        KxComponent::setMenuTarget(nullptr);
        canvas.reset();
        while (KxTask::getTaskCount() > 0)
            KxTask::removeTask(KxTask::vTasks[0]);
    }
    std::unique_ptr<KxCanvas> canvas;
    Probe* a = nullptr;
    Probe* b = nullptr;
};

TEST_F(KxCanvasTest, DefaultsFollowTheDotsPerInch)
{
    // Eight by six inches: 1152 / 144 = 8 and 864 / 144 = 6. At 96 dots per inch the same sheet is
    // 768 by 576.
    EXPECT_EQ(canvas->getSize(), CSize(1152, 864));
    EXPECT_EQ(canvas->getGrid(), 8);
    EXPECT_STREQ(canvas->getName(), "Untitled");
    EXPECT_STREQ(canvas->getMenu(), "KxCanvas");
    ASSERT_NE(canvas->getLayout(), nullptr);
    EXPECT_EQ(canvas->getLayout()->getDragConstraint(), 2) << "children move and resize freely";

    const int saved = KxComponent::iDPI;
    KxCanvas::setDPI(96, 0);
    EXPECT_EQ(KxCanvas().getSize(), CSize(768, 576));
    // The accepted range is 8 to 1024, so both values are refused and 96 stays.
    KxCanvas::setDPI(7, 1025); // both out of range
    EXPECT_EQ(KxCanvas::getDotsPerInch(), 96);
    KxCanvas::setDPI(100, 200); // y wins
    EXPECT_EQ(KxCanvas::getDotsPerInch(), 200);
    // The grid follows the resolution: 200 / 8 = 25.
    EXPECT_EQ(KxCanvas::getDotsPerGrid(), 25);
    KxCanvas::setDPI(8, 0); // the ends of the range count
    EXPECT_EQ(KxCanvas::getDotsPerInch(), 8);
    KxCanvas::setDPI(0, 1024);
    EXPECT_EQ(KxCanvas::getDotsPerInch(), 1024);
    KxComponent::iDPI = saved;
}

TEST_F(KxCanvasTest, IsValidOnlyForLiveCanvases)
{
    auto* other = new KxCanvas;
    EXPECT_TRUE(KxCanvas::isValid(other));
    delete other;
    EXPECT_FALSE(KxCanvas::isValid(other));
    EXPECT_FALSE(KxCanvas::isValid(nullptr));
}

TEST_F(KxCanvasTest, CaptureWinsOverPosition)
{
    KxComponent::setCapture(a);
    KxEvent press = mouse(WM_LBUTTONDOWN, 120, 30, MK_LBUTTON); // over b
    canvas->deliverEvent(press);
    ASSERT_EQ(a->count(KxEvent::MOUSE_PRESSED), 1);
    EXPECT_EQ(a->last(KxEvent::MOUSE_PRESSED)->point, CPoint(110, 20)) << "in a's coordinates";
    EXPECT_TRUE(b->seen.empty());
}

TEST_F(KxCanvasTest, KeysAndCommandsGoToTheFocus)
{
    KxComponent::setFocus(a);
    // The last mouse position lies over b.
    KxEvent over = mouse(WM_MOUSEMOVE, 120, 30);
    canvas->deliverEvent(over);
    // Drops the move, so that the final check on b covers just the key, the character and the
    // command.
    b->seen.clear();

    KxEvent key(nullptr, WM_KEYDOWN, VK_F5, 0, 0);
    // The message parameters carry no position here, so the pointer's place over b is filled in by
    // hand.
    key.point = CPoint(120, 30);
    canvas->deliverEvent(key);
    KxEvent typed(nullptr, WM_CHAR, 'q', 0, 0);
    typed.point = CPoint(120, 30);
    canvas->deliverEvent(typed);
    KxEvent command(nullptr, WM_COMMAND, 901, 0, 0);
    command.point = CPoint(120, 30);
    canvas->deliverEvent(command);

    EXPECT_EQ(a->count(KxEvent::KEY_PRESSED), 1);
    EXPECT_EQ(a->count(KxEvent::CHARACTER), 1);
    EXPECT_EQ(a->commands, std::vector<unsigned>{901});
    EXPECT_EQ(a->last(KxEvent::CHARACTER)->point, CPoint(110, 20));
    EXPECT_TRUE(b->seen.empty());
}

TEST_F(KxCanvasTest, PositionRoutingClearsTheMenuTarget)
{
    KxComponent::setMenuTarget(a);
    KxEvent press = mouse(WM_LBUTTONDOWN, 120, 30, MK_LBUTTON);
    canvas->deliverEvent(press);
    EXPECT_EQ(b->count(KxEvent::MOUSE_PRESSED), 1);
    EXPECT_EQ(KxComponent::getMenuTarget(), nullptr);
    KxEvent release = mouse(WM_LBUTTONUP, 120, 30);
    canvas->deliverEvent(release);
}

TEST_F(KxCanvasTest, RubberBandOnTheBackground)
{
    KxEvent press = mouse(WM_LBUTTONDOWN, 300, 200, MK_LBUTTON);
    canvas->deliverEvent(press);
    EXPECT_TRUE(KxComponent::isCaptured(canvas.get()));
    // Dragging over a child keeps the band: the canvas holds the capture.
    KxEvent drag = mouse(WM_MOUSEMOVE, 120, 30, MK_LBUTTON);
    canvas->deliverEvent(drag);
    EXPECT_TRUE(b->seen.empty());
    KxEvent release = mouse(WM_LBUTTONUP, 120, 30);
    canvas->deliverEvent(release);
    // The press was at (300, 200) and the release at (120, 30), so the corners have to be put in
    // order.
    EXPECT_EQ(canvas->getTrackRect(), CRect(120, 30, 300, 200)) << "normalised";
    EXPECT_EQ(KxComponent::getCapture(), nullptr);
}

TEST_F(KxCanvasTest, PasteRoundsToTheGridLikeDragging)
{
    // The nearest multiple, ties toward zero: the rule a drag's release uses.
    canvas->setGrid(8);
    struct Case { CPoint at; CPoint location; };
    // On a grid of 8 the value 4 is a tie between 0 and 8 and goes to 0, 12 goes to 8, and -12 to
    // -8; 5 and 11 both reach 8. The multiple nearest to 2147483647 would be 2147483648, which an
    // int cannot hold, so the value stays as it is.
    const Case cases[] = {
        {{4, 12}, {0, 8}},
        {{-4, -12}, {0, -8}},
        {{5, 11}, {8, 8}},
        {{2147483647, -2147483647 - 1}, {2147483647, -2147483647 - 1}}, // no overflow at the ends
    };
    for (const Case& c : cases) {
        KxComponent::cutClip(new Probe("pasted"));
        KxEvent paste(nullptr, WM_COMMAND, ID_EDIT_PASTE, 0, 0);
        paste.point = c.at;
        EXPECT_TRUE(canvas->onCommand(paste));
        // A paste appends, so the new component is the last child.
        KxComponent* pasted = canvas->getComponent(canvas->getComponentCount() - 1);
        ASSERT_NE(pasted, nullptr);
        EXPECT_EQ(pasted->getLocation(), c.location) << "pasted at " << c.at.x << "," << c.at.y;
        EXPECT_EQ(pasted->getLocation().x, KxInteger::nearest(c.at.x, 8));
    }
    KxComponent::clearClip();
}

TEST_F(KxCanvasTest, PasteLandsOnTheGrid)
{
    KxComponent::cutClip(new Probe("pasted"));
    KxEvent paste(nullptr, WM_COMMAND, 57714, 0, 0);
    // With the default grid of 8, 13 goes to 16 and 21 to 24.
    paste.point = CPoint(13, 21);
    EXPECT_TRUE(canvas->onCommand(paste));
    KxComponent* pasted = canvas->getComponent(canvas->getComponentCount() - 1);
    ASSERT_NE(pasted, nullptr);
    EXPECT_STREQ(pasted->getName(), "pasted");
    EXPECT_EQ(pasted->getLocation(), CPoint(16, 24));
    EXPECT_TRUE(canvas->isModified());
    EXPECT_TRUE(KxComponent::isClip()) << "the clip keeps a copy for the next paste";

    // A layout without mouse editing leaves the pasted component where it was.
    canvas->setLayout(new KxLayout);
    // (5, 7) is off the grid, so any rounding would show; the paste event still carries (13, 21).
    auto* fixed = new Probe("fixed", CRect(5, 7, 25, 27));
    KxComponent::cutClip(fixed);
    EXPECT_TRUE(canvas->onCommand(paste));
    pasted = canvas->getComponent(canvas->getComponentCount() - 1);
    ASSERT_NE(pasted, nullptr);
    EXPECT_STREQ(pasted->getName(), "fixed");
    EXPECT_EQ(pasted->getLocation(), CPoint(5, 7));
    KxComponent::clearClip();
}

TEST_F(KxCanvasTest, DeferredUpdateLaysOutChildrenAtIdle)
{
    // The update waits for idle time and lays each pending child out once.
    auto* c = new Probe("c");
    canvas->add(c);
    KxApp::executeTasks(); // the adds' own updates
    // Counting starts once the queue is drained, so the layouts from adding do not blur the
    // result.
    a->layouts = b->layouts = c->layouts = 0;
    canvas->appendUpdate(a);
    canvas->appendUpdate(a);
    // Two requests for the same child share one task and one layout.
    EXPECT_EQ(KxTask::getTaskCount(), 1);
    canvas->remove(c); // no longer a child when the task runs
    EXPECT_FALSE(KxApp::executeTasks());
    EXPECT_EQ(a->layouts, 1);
    EXPECT_EQ(c->layouts, 0);
    EXPECT_EQ(canvas->getPendingUpdateCount(), 0);
    delete c;
    // A dying canvas withdraws its task.
    canvas->appendUpdate(b);
    canvas.reset();
    EXPECT_EQ(KxTask::getTaskCount(), 0);
}

TEST_F(KxCanvasTest, GridDotsInsideTheSheetOnly)
{
    canvas->removeAll();
    canvas->setSize(32, 24);
    canvas->setGridDots(true);
    // Larger than the 32 by 24 sheet, so dots painted beyond its edges would be caught.
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::black);
    CDC dc;
    dc.attachImage(&image);
    {
        KxGraphics g(&dc, false);
        canvas->paintAll(g);
    }
    dc.detachImage();
    std::set<std::pair<int, int>> dots;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == 0xA0A0A0)
                dots.insert({x, y});
    std::set<std::pair<int, int>> expected;
    // Multiples of 8 strictly inside the sheet: 0, the right edge 32 and the bottom edge 24 get no
    // dots.
    for (int x : {8, 16, 24})
        for (int y : {8, 16})
            expected.insert({x, y});
    EXPECT_EQ(dots, expected);
    EXPECT_EQ(image.pixel(1, 1) & 0xFFFFFF, 0xFFFFFFu) << "the sheet is white";
}

TEST_F(KxCanvasTest, WorksheetDialogStoresSwitchesAndTurnsThePageOnce)
{
    // Both switches are static; they are saved here and restored at the end.
    const bool buffered = KxComponent::bDoubleBuffered;
    const bool calcOnDrag = KxPanel::isCalcOnDrag();
    CFunctionModalDriver driver;
    int runs = 0;
    // Plays the user: the callback runs while the dialog is open, sets the controls and presses
    // OK.
    driver.onDialog = [&](CDialog& dialog) {
        ++runs;
        EXPECT_STREQ(dialog.GetWindowText(), "Worksheet Properties");
        EXPECT_STREQ(dialog.GetDlgItemText(100), "Untitled");
        dialog.SetDlgItemText(100, "Substation");
        dialog.CheckDlgButton(110, 1);
        dialog.CheckRadioButton(200, 201, 201);
        // Each switch is set to the opposite of its present value, so the change shows whatever
        // the start state was.
        dialog.CheckDlgButton(130, buffered ? 0 : 1);
        dialog.CheckDlgButton(151, calcOnDrag ? 0 : 1);
        // A switch whose owner installed no hook cannot be changed.
        if (!KxCanvas::fastScrollPanes.set)
            EXPECT_FALSE(dialog.GetDlgItem(140)->IsWindowEnabled());
        dialog.PressButton(IDOK);
    };
    CModalDriverScope scope(driver);
    EXPECT_TRUE(canvas->properties(nullptr));
    EXPECT_EQ(runs, 1);
    EXPECT_STREQ(canvas->getName(), "Substation");
    EXPECT_TRUE(canvas->isGridDots());
    EXPECT_EQ(canvas->getOrientation(), 1);
    // Orientation 1 differs from the start, so width and height are swapped once.
    EXPECT_EQ(canvas->getSize(), CSize(864, 1152));
    EXPECT_EQ(KxComponent::bDoubleBuffered, !buffered);
    EXPECT_EQ(KxPanel::isCalcOnDrag(), !calcOnDrag);

    // Landscape again: nothing turns.
    driver.onDialog = [](CDialog& dialog) { dialog.PressButton(IDOK); };
    // OK with untouched controls keeps the orientation, so the size is not swapped back.
    canvas->properties(nullptr);
    EXPECT_EQ(canvas->getSize(), CSize(864, 1152));
    KxComponent::bDoubleBuffered = buffered;
    KxPanel::setCalcOnDrag(calcOnDrag);
}

TEST_F(KxCanvasTest, CancelledDialogChangesNothing)
{
    CFunctionModalDriver driver;
    driver.onDialog = [](CDialog& dialog) {
        // The edit reaches the control but not the canvas, because Cancel discards it.
        dialog.SetDlgItemText(100, "changed");
        dialog.PressButton(IDCANCEL);
    };
    CModalDriverScope scope(driver);
    canvas->properties(nullptr);
    EXPECT_STREQ(canvas->getName(), "Untitled");
}

} // namespace
