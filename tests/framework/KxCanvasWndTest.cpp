/*
 * Exercises a pop-up window that owns a canvas: its layout and lifetime, its roll-down animation,
 * its input routing and its copying. The fixture builds an owner window and a child canvas window
 * for each test. Time and input come from EventSynth, so a roll moves on only when a test advances
 * the clock and then updates the window. Component focus is static state shared between tests,
 * which is why teardown resets it.
 */
#include "framework/KxCanvasWnd.h"

#include "CanvasProbe.h"
#include "framework/KxCanvas.h"
#include "framework/KxLayout.h"
#include "platform/ui/CModalDriver.h"
#include "platform/ui/WinMessages.h"
#include "tests/support/EventSynth.h"

#include <gtest/gtest.h>

#include <memory>

using canvas_test::Probe;
using wavemill::test::EventSynth;

namespace {

class KxCanvasWndTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EventSynth::setClock(5000);
        ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                   RECT{0, 0, 300, 300}, nullptr, 0));
        ASSERT_TRUE(wnd.create(&owner));
    }
    void TearDown() override
    {
        // Runs before the fixture's windows are destroyed, so no static focus is left pointing at
        // a probe that dies with its canvas.
        KxComponent::setFocus(nullptr);
        KxComponent::releaseCapture(nullptr);
    }
    // Declaration order matters: the scope refers to the driver, and members are destroyed in
    // reverse, so wnd goes before its owner and the scope before the driver.
    CFunctionModalDriver driver;
    CModalDriverScope scope{driver};
    CWnd owner;
    KxCanvasWnd wnd;
};

TEST_F(KxCanvasWndTest, OwnsAOneColumnCanvasThatFillsTheWindow)
{
    KxCanvas* canvas = wnd.getCanvas();
    ASSERT_TRUE(KxCanvas::isValid(canvas));
    EXPECT_STREQ(canvas->getLayout()->getClassName(), "KxGridLayout");
    EXPECT_EQ(canvas->getView(0), &wnd);
    EXPECT_EQ(wnd.getSize(), CSize(200, 200));

    auto* top = new Probe("top");
    auto* bottom = new Probe("bottom");
    canvas->add(top);
    canvas->add(bottom);
    // Two rows share the 80 pixels of height, so each probe gets 40 at the full width of 120.
    wnd.setSize(120, 80);
    EventSynth::processEvents();
    EXPECT_EQ(canvas->getSize(), CSize(120, 80));
    EXPECT_EQ(top->getBounds(), CRect(0, 0, 120, 40)) << "one column of equal cells";
    EXPECT_EQ(bottom->getBounds(), CRect(0, 40, 120, 80));

    wnd.DestroyWindow();
    // The stale pointer is only passed to isValid, never dereferenced.
    EXPECT_FALSE(KxCanvas::isValid(canvas)) << "the window deletes its canvas";
}

TEST_F(KxCanvasWndTest, RollsDownWhenShownAndHidesOnLosingTheFocus)
{
    // The limit keeps a roll that never ends from hanging the test; a result equal to the limit
    // means it did not finish.
    auto rollSteps = [&](int limit) {
        int steps = 0;
        while (wnd.isRolling() && steps < limit) {
            EventSynth::advance(KxCanvasWnd::ROLL_STEP_MS);
            wnd.UpdateWindow();
            ++steps;
        }
        return steps;
    };
    wnd.ShowWindow(SW_SHOW);
    EXPECT_TRUE(wnd.isAnimate());
    wnd.UpdateWindow();
    EXPECT_TRUE(wnd.isRolling());
    EXPECT_EQ(rollSteps(40), 17) << "5 to 85 degrees in steps of 5";
    EXPECT_FALSE(wnd.isAnimate());

    // Hidden half-way, the window rolls the whole way again when shown.
    wnd.ShowWindow(SW_HIDE);
    wnd.ShowWindow(SW_SHOW);
    wnd.UpdateWindow();
    // Six of the 17 steps leave the roll unfinished, so hiding has to stop it and the next show
    // must count 17 again, not 11.
    rollSteps(6);
    wnd.ShowWindow(SW_HIDE);
    EXPECT_FALSE(wnd.isRolling());
    wnd.ShowWindow(SW_SHOW);
    wnd.UpdateWindow();
    EXPECT_EQ(rollSteps(40), 17);

    owner.SetFocus();
    EXPECT_FALSE(wnd.IsWindowVisible());
    wnd.setAutoHide(false);
    wnd.ShowWindow(SW_SHOW);
    owner.SetFocus();
    EXPECT_TRUE(wnd.IsWindowVisible());
}

TEST_F(KxCanvasWndTest, KeysGoToTheFocusAndMouseByPosition)
{
    auto* first = new Probe("first");
    auto* second = new Probe("second");
    wnd.getCanvas()->add(first);
    wnd.getCanvas()->add(second);
    wnd.fitCanvasToClient();
    wnd.ShowWindow(SW_SHOW);
    KxComponent::setFocus(second);
    EventSynth input(&wnd);
    input.click(QPoint(50, 50)); // first's cell
    EXPECT_EQ(first->count(KxEvent::MOUSE_PRESSED), 1);
    // Set again so that the key check does not depend on where the click left the focus.
    KxComponent::setFocus(second);
    input.keyVk(VK_F5);
    EXPECT_EQ(second->count(KxEvent::KEY_PRESSED), 1);
    EXPECT_EQ(first->count(KxEvent::KEY_PRESSED), 0);
}

TEST_F(KxCanvasWndTest, CopyTakesTheOtherWindowsCanvas)
{
    wnd.getCanvas()->add(new Probe("kept"));
    KxCanvasWnd other;
    ASSERT_TRUE(other.create(&owner));
    other.copy(&wnd);
    ASSERT_EQ(other.getCanvas()->getComponentCount(), 1);
    EXPECT_STREQ(other.getCanvas()->getComponent(0)->getName(), "kept");
    // Equal names but different pointers show that the child was cloned, not shared between two
    // canvases.
    EXPECT_NE(other.getCanvas()->getComponent(0), wnd.getCanvas()->getComponent(0));
}

} // namespace
