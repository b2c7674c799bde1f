#include "controls/KxToolTip.h"

#include "ControlsTestSupport.h"
#include "framework/KxCanvas.h"
#include "framework/KxCanvasView.h"
#include "framework/KxCanvasWnd.h"
#include "framework/KxComponent.h"
#include "graphics/KxGraphics.h"
#include "platform/ui/KeyState.h"
#include "platform/ui/WinMessages.h"
#include "tests/support/EventSynth.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

#include <string>
#include <vector>

using wavemill::test::EventSynth;

namespace {

// A component with a tooltip text that may ask for an enhanced area.
class TipProbe : public KxComponent
{
public:
    explicit TipProbe(const char* text, bool enhanced = false) : KxComponent("tip"), enhanced(enhanced)
    {
        setTooltipText(text);
    }
    bool isEnhancedTooltip() override { return enhanced; }
    void drawEnhancedToolTip(KxGraphics& g, const CRect& box) override
    {
        boxes.push_back(box);
        g.setColor(RGB(255, 0, 0));
        g.fillRect(box);
    }
    bool enhanced;
    std::vector<CRect> boxes;
};

// A canvas window (the owner of its tooltip) filled by one component, with
// the pointer resting over it.
class KxToolTipTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EventSynth::setClock(10000);
        CKeyState::Reset();
        KxToolTip::setEnabled(true);
        KxToolTip::setAnimated(false);
        ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                   RECT{0, 0, 300, 300}, nullptr, 0));
        ASSERT_TRUE(wnd.create(&owner));
        wnd.setAutoHide(false);
        wnd.setAnimate(false);
        wnd.setBounds(CRect(40, 40, 240, 240));
        wnd.ShowWindow(SW_SHOW);
        wnd.SetFocus();
        tip = new TipProbe("Phase A\tvoltage");
        wnd.getCanvas()->add(tip);
        wnd.fitCanvasToClient();
        EventSynth::processEvents();
        toolTip = dynamic_cast<KxToolTip*>(wnd.getToolTip());
    }
    void TearDown() override
    {
        KxToolTip::setEnabled(true);
        KxToolTip::setAnimated(true);
        KxComponent::releaseCapture(nullptr);
        wnd.DestroyWindow();
        owner.DestroyWindow();
    }
    // Moves the pointer to a client point of the canvas window.
    void pointAt(int x, int y) { EventSynth(&wnd).move(QPoint(x, y)); }
    // Lets the clock run in steps of the tooltip's timer.
    void rest(int ms)
    {
        for (int spent = 0; spent < ms; spent += int(KxToolTip::TIMER_PERIOD_MS))
            EventSynth::advance(KxToolTip::TIMER_PERIOD_MS);
    }
    bool shown() const { return toolTip->IsWindowVisible(); }

    CWnd owner;
    KxCanvasWnd wnd;
    TipProbe* tip = nullptr;
    KxToolTip* toolTip = nullptr;
};

} // namespace

TEST_F(KxToolTipTest, AppearsBesideThePointerAfterRestingLongerThanTheDelay)
{
    ASSERT_TRUE(toolTip) << "the canvas window owns a tooltip";
    EXPECT_EQ(toolTip->getParent(), &wnd);
    pointAt(50, 60);
    rest(750); // the move is seen, then 500 ms of rest: not yet
    EXPECT_FALSE(shown());
    rest(500);
    ASSERT_TRUE(shown());
    EXPECT_EQ(std::string(toolTip->getText()), "Phase A\tvoltage");
    CPoint pointer;
    GetCursorPos(&pointer);
    EXPECT_EQ(toolTip->getLocation(), pointer + CSize(16, 16));
    EXPECT_GT(toolTip->getSize().cx, 12);

    // Moving within the component hides it; resting again asks again.
    tip->setTooltipText("Phase B");
    pointAt(70, 60);
    rest(250);
    EXPECT_FALSE(shown());
    EXPECT_TRUE(toolTip->getText().IsEmpty());
    rest(1000);
    ASSERT_TRUE(shown());
    EXPECT_EQ(std::string(toolTip->getText()), "Phase B");

    // With Ctrl held the component describes itself.
    pointAt(80, 60);
    CKeyState::SetKeyDown(VK_CONTROL, true);
    rest(1250);
    EXPECT_NE(std::string(toolTip->getText()).find("Name=\"tip\""), std::string::npos) << toolTip->getText();
    CKeyState::SetKeyDown(VK_CONTROL, false);
}

TEST_F(KxToolTipTest, NothingShowsWhileDisabledOrWhileTheMouseIsCaptured)
{
    ASSERT_TRUE(toolTip);
    KxToolTip::setEnabled(false);
    pointAt(50, 60);
    rest(3000);
    EXPECT_FALSE(shown());

    KxToolTip::setEnabled(true);
    wnd.SetCapture(); // a drag in progress
    rest(3000);
    EXPECT_FALSE(shown());
    ReleaseCapture();
    rest(250);
    EXPECT_TRUE(shown());
}

TEST_F(KxToolTipTest, EnhancedAreaIsDrawnByTheComponentUntilItIsDeleted)
{
    ASSERT_TRUE(toolTip);
    tip->enhanced = true;
    tip->setTooltipText("x");
    pointAt(50, 60);
    rest(1250);
    ASSERT_TRUE(shown());
    EXPECT_TRUE(KxToolTip::isEnhanced());
    const int u = KxComponent::getUnitSize();
    const CSize size = toolTip->getSize();
    EXPECT_GE(size.cx, 4 * u);
    toolTip->UpdateWindow();
    ASSERT_EQ(tip->boxes.size(), 1u);
    // The box: two units across the bottom, less 4 at the sides and 2 above
    // and below, and one more inside its grey outline.
    EXPECT_EQ(tip->boxes[0], CRect(5, size.cy - 2 * u + 3, size.cx - 5, size.cy - 3));

    // Deleted while shown, the component is forgotten: a repaint draws the
    // plain face and reaches no freed memory.
    delete tip;
    tip = nullptr;
    EXPECT_EQ(KxToolTip::getEnhancedComponent(), nullptr);
    toolTip->Invalidate(FALSE);
    toolTip->UpdateWindow();
}

TEST_F(KxToolTipTest, AnimateTooltipsSwitchOfTheWorksheetDialogGrowsTheTipIn)
{
    ASSERT_TRUE(toolTip);
    ASSERT_TRUE(KxCanvas::animateTooltips.set) << "the switch is live";
    CFunctionModalDriver driver;
    CModalDriverScope scope(driver);
    driver.onDialog = [](CDialog& d) {
        EXPECT_TRUE(d.GetDlgItem(150)->IsWindowEnabled());
        d.CheckDlgButton(150, BST_CHECKED);
        d.PressButton(IDOK);
    };
    wnd.getCanvas()->properties(nullptr);
    EXPECT_TRUE(KxToolTip::isAnimated());

    pointAt(50, 60);
    rest(1250);
    ASSERT_TRUE(shown());
    EXPECT_TRUE(toolTip->isGrowing());
    int steps = 0;
    while (toolTip->isGrowing() && steps < 40) {
        EventSynth::advance(KxToolTip::GROW_STEP_MS);
        ++steps;
    }
    // 5 to 85 degrees, 10 ms apart (the first step may fall in the tick that
    // showed the tip).
    EXPECT_GE(steps, 16);
    EXPECT_LE(steps, 17);

    driver.onDialog = [](CDialog& d) {
        d.CheckDlgButton(150, BST_UNCHECKED);
        d.PressButton(IDOK);
    };
    wnd.getCanvas()->properties(nullptr);
    EXPECT_FALSE(KxToolTip::isAnimated());
    tip->setTooltipText("again");
    pointAt(60, 60);
    rest(1250);
    ASSERT_TRUE(shown());
    EXPECT_FALSE(toolTip->isGrowing());
}

TEST(KxToolTipHost, TheCanvasViewOwnsATooltipForItsLifetime)
{
    QWidget top;
    top.resize(300, 200);
    top.show();
    KxCanvas* canvas = new KxCanvas;
    auto view = std::make_unique<KxCanvasView>(canvas);
    ASSERT_TRUE(view->CreateInWidget(&top));
    auto* toolTip = dynamic_cast<KxToolTip*>(view->getToolTip());
    ASSERT_TRUE(toolTip);
    EXPECT_EQ(toolTip->getParent(), view.get());
    EXPECT_FALSE(toolTip->IsWindowVisible());
    view->DestroyWindow();
    EXPECT_EQ(view->getToolTip(), nullptr);
    view.reset();
    delete canvas;
}
