/*
 * Drives the spin control, light bar, digital scroll and tool bar through synthetic mouse clicks,
 * commands and a scripted dialog, then checks their values, bounds and actions. The fixture gives
 * each test a probe container as root. Clicks are routed through that root, and what its children
 * fire is read back from its actions and commands lists. A component must be created, added and
 * laid out before a click can be aimed at it, because the aim is taken from its current bounds.
 * Archive round trips check that fields, child components and listener links come back.
 */
#include "controls/KxButton.h"
#include "controls/KxDigitalScroll.h"
#include "controls/KxLabel.h"
#include "controls/KxLightBar.h"
#include "controls/KxSpinControl.h"
#include "controls/KxToolBar.h"

#include "tests/support/FrameworkTestSupport.h"
#include "ControlsTestSupport.h"
#include "framework/KxEvent.h"
#include "platform/ui/WinMessages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using wavemill_test::ComponentLeakCheck;
using wavemill_test::mouseEvent;
using wavemill_test::ProbeContainer;
using wavemill_test::route;

namespace {

// Components added to root are made with new and not deleted by the tests, so a test that keeps
// one on the stack or in a unique_ptr leaves it out of root.
class KxSpinControlTest : public ::testing::Test
{
protected:
    // Reset on both sides of a test, so that neither an earlier test's state nor this one's
    // reaches a neighbour.
    KxSpinControlTest() { wavemill_test::resetInteractionState(); }
    ~KxSpinControlTest() override { wavemill_test::resetInteractionState(); }

    // A click at root coordinates.
    void click(const CPoint& at)
    {
        // The flags give the buttons held at the time of the event: the left one on the press,
        // none on the release. Both events enter at root, which leaves it to the routing to find
        // the component under the point.
        KxEvent down = mouseEvent(WM_LBUTTONDOWN, at.x, at.y, MK_LBUTTON);
        route(&root, down);
        KxEvent up = mouseEvent(WM_LBUTTONUP, at.x, at.y, 0);
        route(&root, up);
    }
    // Adds the position on the canvas to the centre of the component's own extents, which yields
    // the root coordinates that click() expects.
    CPoint centreOf(KxComponent* c) { return c->getLocationOnCanvas() + c->getExtents().CenterPoint(); }

    // The layout comes last because the step buttons need bounds before centreOf() can aim at
    // them.
    KxSpinControl* addSpin()
    {
        auto* spin = new KxSpinControl;
        spin->create();
        root.add(spin);
        spin->layoutAll();
        return spin;
    }
    // The cast is unchecked and the lookup is not tested for null, so the spin must have been
    // through create().
    std::string display(KxSpinControl* spin)
    {
        return static_cast<KxLabel*>(spin->findComponent("display"))->getText().GetString();
    }

    // Declared before root and therefore destroyed after it, when root and what it held are
    // already gone.
    ComponentLeakCheck leaks;
    ProbeContainer root{"root"};
};

} // namespace

TEST_F(KxSpinControlTest, ButtonsStepByScaleTimesRangePastTheLimitsAndFireUpdate)
{
    KxSpinControl* spin = addSpin();
    EXPECT_EQ(display(spin), "0.000");
    spin->setScale(0.05);
    // The upper bound comes first. Setting limits also sets the range to their difference, 1 -
    // (-1) = 2, so one step is 0.05 * 2 = 0.1.
    spin->setLimits(1.0, -1.0); // range 2
    EXPECT_EQ(spin->getRange(), 2.0);
    KxComponent* plus = spin->findComponent("subpanel.button1");
    KxComponent* minus = spin->findComponent("subpanel.button2");
    ASSERT_TRUE(plus && minus);
    EXPECT_FALSE(plus->isPrintable());

    for (int i = 0; i < 12; ++i)
        click(centreOf(plus));
    // Twelve steps of 0.1 reach 1.2, beyond the limit of 1.0. The comparison has a tolerance
    // because 0.1 is not exact in binary and the error adds up.
    EXPECT_NEAR(spin->getValue(), 1.2, 1e-12); // the upper limit does not stop it
    click(centreOf(minus));
    EXPECT_NEAR(spin->getValue(), 1.1, 1e-12);
    // Twelve presses of plus and one of minus, each firing one update.
    EXPECT_EQ(root.actions, std::vector<std::string>(13, "update"));
    EXPECT_EQ(display(spin), "1.100");

    // The display: three decimals in the label form, fixed digits with manual
    // precision, 0 for a value that is not finite.
    spin->enableManualPrecision(true);
    spin->setPrecision(1);
    // With false the text is redrawn without firing an action, which the count of 13 at the end
    // confirms.
    spin->updateDisplay(false);
    EXPECT_EQ(display(spin), "1.1");
    // Written straight to the field, so the display has to be refreshed by hand.
    spin->value = std::numeric_limits<double>::infinity();
    spin->updateDisplay(false);
    EXPECT_EQ(display(spin), "0.0");
    EXPECT_EQ(root.actions.size(), 13u);
}

TEST_F(KxSpinControlTest, LimitsAndRangeRefuseReversedOrNonFiniteBounds)
{
    KxSpinControl spin;
    // A pair in the order hi, lo, and whether the control should take it. Equal bounds are
    // accepted and give a range of 0.
    struct Case {
        double hi, lo;
        bool accepted;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<Case> cases = {{5, 1, true}, {1, 5, false}, {nan, 0, false},
                                     {std::numeric_limits<double>::infinity(), 0, false}, {2, 2, true}};
    for (const Case& c : cases) {
        // Restores a known range of 20 on every pass. A refused pair must leave it standing: 5, 1
        // gives 4, while 1, 5 stays at 20.
        spin.setLimits(10, -10);
        spin.setLimits(c.hi, c.lo);
        double hi = 0, lo = 0;
        spin.getLimits(&hi, &lo);
        // NaN compares unequal even to itself, so the left side is false for that case, which
        // agrees with its expected refusal.
        EXPECT_EQ(hi == c.hi && lo == c.lo, c.accepted) << c.hi << " " << c.lo;
        EXPECT_EQ(spin.getRange(), c.accepted ? c.hi - c.lo : 20.0);
        // The same pair goes through setRange(), which must apply the same rule as setLimits().
        spin.setRange(c.hi, c.lo);
        EXPECT_EQ(spin.getRange(), c.accepted ? c.hi - c.lo : 20.0);
    }
}

TEST_F(KxSpinControlTest, DialogWritesBackOnlyWhatChangedAndRefusesBadNumbers)
{
    controls_test::ControlsResources resources;
    ASSERT_TRUE(resources.loaded());
    KxSpinControl* spin = addSpin();
    spin->setValue(1.0 / 3.0);
    spin->setScale(0.07);
    std::vector<std::string> messages;
    CFunctionModalDriver driver;
    // Collects the text and answers OK at once, so a refusal can be checked afterwards without
    // blocking the test.
    driver.onMessageBox = [&](const MessageBoxRequest& request) {
        messages.push_back(request.text);
        return IDOK;
    };
    CModalDriverScope scope(driver);

    // Untouched fields keep the value and the scale exactly, though both are
    // shown rounded (the scale as 7.0 percent).
    driver.onDialog = [](CDialog& d) {
        EXPECT_EQ(std::string(d.GetDlgItemText(101)), "7.0");
        d.PressButton(IDOK);
    };
    EXPECT_TRUE(spin->properties(nullptr));
    // Exact comparison on purpose: reading 1/3 back from its rounded text would change it. No
    // update is fired either, although the dialog was closed with OK.
    EXPECT_EQ(spin->getValue(), 1.0 / 3.0);
    EXPECT_EQ(spin->getScale(), 0.07);
    EXPECT_TRUE(root.actions.empty());

    // A scale that is not a number is refused by name; the dialog stays open
    // until it is mended, and the value typed meanwhile is applied once.
    driver.onDialog = [&](CDialog& d) {
        d.SetDlgItemText(100, "0.25");
        d.SetDlgItemText(101, "ten");
        d.PressButton(IDOK);
        // The value field was valid, yet nothing is applied while the scale is bad: the spin still
        // holds 1/3.
        EXPECT_NE(d.GetResult(), IDOK);
        EXPECT_EQ(spin->getValue(), 1.0 / 3.0);
        d.SetDlgItemText(101, "10");
        d.PressButton(IDOK);
    };
    EXPECT_TRUE(spin->properties(nullptr));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("Scale"), std::string::npos);
    EXPECT_EQ(spin->getValue(), 0.25);
    // The field is in percent, so 10 becomes 0.1.
    EXPECT_DOUBLE_EQ(spin->getScale(), 0.1);
    EXPECT_EQ(display(spin), "0.250");
    // Value and scale both changed, but the dialog fires a single update.
    EXPECT_EQ(root.actions, std::vector<std::string>{"update"});

    driver.onDialog = [](CDialog& d) {
        d.SetDlgItemText(100, "5");
        d.PressButton(IDCANCEL);
    };
    EXPECT_FALSE(spin->properties(nullptr));
    EXPECT_EQ(spin->getValue(), 0.25);
}

TEST_F(KxSpinControlTest, ArchiveKeepsEveryField)
{
    KxSpinControl spin;
    spin.create();
    spin.setValue(-2.5);
    spin.setLimits(4, -4);
    // Must follow setLimits(), which would overwrite the range with 4 - (-4) = 8. A range of 2
    // beside limits of 4 and -4 shows after reading that the range is stored on its own and not
    // derived again.
    spin.setRange(3, 1);
    spin.setScale(0.125);
    spin.enableManualPrecision(true);
    spin.setPrecision(5);
    std::unique_ptr<KxSpinControl> back(wavemill_test::roundTrip(&spin));
    ASSERT_TRUE(back);
    double hi = 0, lo = 0;
    back->getLimits(&hi, &lo);
    EXPECT_EQ(back->getValue(), -2.5);
    EXPECT_EQ(hi, 4.0);
    EXPECT_EQ(lo, -4.0);
    EXPECT_EQ(back->getRange(), 2.0);
    EXPECT_EQ(back->getScale(), 0.125);
    EXPECT_TRUE(back->isManualPrecision());
    EXPECT_EQ(back->getPrecision(), 5);
    // No create() is called on the copy, so its buttons can only come from the archive.
    EXPECT_TRUE(back->findComponent("subpanel.button2"));
}

// ---- light bar and digital scroll -------------------------------------------------

TEST_F(KxSpinControlTest, LightBarLightsInProportionAndFiresOnlyOnChange)
{
    KxLightBar bar;
    struct Case {
        int leds;
        double position;
        int lit;
    };
    // The lit count follows leds * position without plain rounding: 10 * 0.03 = 0.3 lights none,
    // but 10 * 0.04 = 0.4 already lights one.
    for (const Case& c : std::vector<Case>{{10, 0.5, 5}, {10, 0.03, 0}, {10, 0.04, 1}, {4, 0.5, 2}, {10, 1.0, 10}}) {
        bar.setNumberLEDs(c.leds);
        bar.setPosition(c.position);
        EXPECT_EQ(bar.litCount(), c.lit) << c.leds << " " << c.position;
    }
    auto* observed = new KxLightBar;
    root.add(observed);
    observed->setPosition(1.0);
    observed->setPosition(1.5); // still 1
    // NaN is taken as 0. That is a change from 1, so it fires the second action, while 1.5 was cut
    // to 1 and fired nothing.
    observed->setPosition(std::nan(""));
    EXPECT_EQ(observed->getPosition(), 0.0);
    EXPECT_EQ(root.actions, (std::vector<std::string>{"", ""}));
}

TEST_F(KxSpinControlTest, DigitalScrollStepsItsLightBarWithinZeroToOne)
{
    auto* scroll = new KxDigitalScroll;
    scroll->create();
    scroll->setSize(120, 12);
    root.add(scroll);
    scroll->doLayout();
    KxLightBar* bar = scroll->getStatus("slider_1");
    ASSERT_TRUE(bar);
    const int u = KxComponent::getUnitSize();
    // One unit is left free at each end; the bar takes the rest of the 120 and the full height.
    EXPECT_EQ(bar->getBounds(), CRect(u, 0, 120 - u, 12));
    EXPECT_EQ(scroll->findComponent("button_2")->getBounds(), CRect(120 - u, 0, 120, 12));

    bar->setPosition(0.95);
    // Placing the bar at 0.95 has already fired an action, which must not be counted with the
    // command's.
    root.actions.clear();
    KxEvent up = wavemill_test::commandEvent(KxDigitalScroll::UP_COMMAND);
    up.modifiers = KxEvent::SHIFT;
    scroll->onCommand(up);
    // The Shift step is at least 0.05, against 0.01 for the plain click below, and the result
    // stops at 1.
    EXPECT_EQ(bar->getPosition(), 1.0);
    // The bar's change comes out of the scroll as an unnamed action.
    EXPECT_EQ(root.actions, std::vector<std::string>{""});
    click(centreOf(scroll->findComponent("button_1")));
    EXPECT_NEAR(bar->getPosition(), 0.99, 1e-12);
    // The bar itself follows the mouse.
    click(bar->getLocationOnCanvas() + CPoint(bar->getExtents().Width() / 4, 6));
    // A quarter of the way along gives about 0.25; the tolerance covers whole-pixel positions.
    EXPECT_NEAR(bar->getPosition(), 0.25, 0.02);

    // Read back, the scroll listens to its children again.
    std::unique_ptr<KxDigitalScroll> back(wavemill_test::roundTrip(scroll));
    ASSERT_TRUE(back && back->getStatus("slider_1"));
    EXPECT_TRUE(back->getStatus("slider_1")->getListeners().contains(back.get()));
}

// ---- tool bar -----------------------------------------------------------------------

TEST_F(KxSpinControlTest, ToolBarLinesButtonsUpAndRaisesTheirPressesAsItsOwn)
{
    auto* bar = new KxToolBar;
    bar->setSize(300, 30);
    const int widths[] = {40, 60, 50};
    std::vector<KxButton*> buttons;
    for (int i = 0; i < 3; ++i) {
        auto* button = new KxButton(("b" + std::to_string(i)).c_str());
        button->setSize(widths[i], 10);
        button->setCommandId(900 + i);
        bar->add(button);
        buttons.push_back(button);
    }
    root.add(bar);
    bar->doLayout();
    int left = 0;
    for (int i = 0; i < 3; ++i) {
        // Buttons keep their own width but take the bar's height, 30 instead of 10. The left edges
        // fall at 0, 40 and 100.
        EXPECT_EQ(buttons[i]->getBounds(), CRect(left, 0, left + widths[i], 30)) << i;
        left += widths[i];
    }
    // Without listeners the parent hears the press once.
    click(centreOf(buttons[1]));
    // Exactly one entry: a press passed on by both the button and the bar would show up as two.
    EXPECT_EQ(root.commands, std::vector<unsigned>{901});
    auto* listener = new wavemill_test::Probe("listener");
    root.add(listener);
    bar->addListener(listener);
    click(centreOf(buttons[2]));
    EXPECT_EQ(listener->commands, std::vector<unsigned>{902});
}
