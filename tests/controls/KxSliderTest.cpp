/*
 * Checks how a slider turns aperture and position into a thumb rectangle, and how mouse, wheel and
 * button input turn back into position and aperture. The fixture puts a slider into a recording
 * root and sends events through that root in root coordinates, so a test sees both the new state
 * and the list of actions that came out. Expected pixels rest on 96 dots per inch, which the
 * fixture holds for the length of a test. The scroll bar tests then show the same slider between
 * two buttons, its actions passing through the bar.
 */
#include "controls/KxScrollbar.h"
#include "controls/KxSlider.h"

#include "tests/support/FrameworkTestSupport.h"
#include "tests/support/PaintSupport.h"
#include "framework/KxEvent.h"
#include "platform/ui/WinMessages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using wavemill_test::ComponentLeakCheck;
using wavemill_test::mouseEvent;
using wavemill_test::ProbeContainer;
using wavemill_test::route;

namespace {

// u = 12 (96 dots per inch) for the whole suite, as in the documented examples.
class DpiScope
{
public:
    // The resolution is a static shared by all components, so the value found here is put back by
    // the destructor.
    explicit DpiScope(int dpi) : saved(KxComponent::iDPI) { KxComponent::iDPI = dpi; }
    ~DpiScope() { KxComponent::iDPI = saved; }

private:
    int saved;
};

// A slider at (10, 20) of a root that records the slider's actions.
class KxSliderTest : public ::testing::Test
{
protected:
    // Capture and similar state outlive a component, so it is cleared on both sides of a test; one
    // that stopped in the middle of a drag does not disturb the next.
    KxSliderTest() { wavemill_test::resetInteractionState(); }
    ~KxSliderTest() override { wavemill_test::resetInteractionState(); }

    KxSlider* addSlider(int orientation, int width, int height)
    {
        auto* slider = new KxSlider(orientation);
        slider->setLocation(10, 20);
        slider->setSize(width, height);
        root.add(slider);
        // The size must be set before this layout, as the tests read the thumb rectangle straight
        // afterwards.
        slider->doLayout();
        return slider;
    }
    // Mouse messages at root coordinates.
    void send(UINT message, int x, int y, unsigned keys)
    {
        KxEvent e = mouseEvent(message, x, y, keys);
        route(&root, e);
    }
    void press(int x, int y) { send(WM_LBUTTONDOWN, x, y, MK_LBUTTON); }
    void dragTo(int x, int y) { send(WM_MOUSEMOVE, x, y, MK_LBUTTON); }
    void moveTo(int x, int y) { send(WM_MOUSEMOVE, x, y, 0); }
    void release(int x, int y) { send(WM_LBUTTONUP, x, y, 0); }
    void wheel(KxSlider* slider, int delta, unsigned modifiers = 0)
    {
        KxEvent e(nullptr, WM_MOUSEWHEEL, 0, 0, delta);
        e.modifiers = modifiers;
        // The wheel event is placed one pixel inside the slider, so that routing from the root
        // finds it.
        e.point = slider->getLocation() + CPoint(1, 1);
        route(&root, e);
    }

    // Members are destroyed in reverse order: the root and the sliders in it go first, then the
    // leak check, and the resolution is restored last. Keep this order when adding members.
    DpiScope dpi{96};
    ComponentLeakCheck leaks;
    ProbeContainer root{"root"};
};

} // namespace

TEST_F(KxSliderTest, ThumbLengthAndPlaceFollowApertureAndPositionWithinTheTrack)
{
    KxSlider* slider = addSlider(KxSlider::HORIZONTAL, 200, 12);
    slider->setAperture(0.25);
    EXPECT_EQ(slider->getThumbLength(), 55); // 6 + floor(0.25 * 194 + 0.5)

    struct Case {
        double position;
        int left, right;
    };
    // 0.75 * 194 rounds to 146, which would end the thumb at 201: it stops at
    // the end of the track instead, as does a position past 1 - aperture.
    const std::vector<Case> cases = {{0.0, 0, 55}, {0.5, 97, 152}, {0.75, 145, 200}, {1.0, 145, 200}};
    for (const Case& c : cases) {
        slider->setPosition(c.position);
        const CRect thumb = slider->getThumbRect();
        EXPECT_EQ(thumb.left, c.left) << c.position;
        EXPECT_EQ(thumb.right, c.right) << c.position;
        EXPECT_EQ(thumb.Height(), 12);
    }

    // Vertical: position 0 at the bottom.
    KxSlider* vertical = addSlider(KxSlider::VERTICAL, 12, 100);
    vertical->setAperture(0.0);
    vertical->setPosition(0.0);
    // With aperture 0 the thumb keeps its least length of 6, which leaves 100 - 6 = 94 pixels of
    // travel: position 0 puts its top at 94 and position 1 at 0.
    EXPECT_EQ(vertical->getThumbRect(), CRect(0, 94, 12, 100));
    vertical->setPosition(1.0);
    EXPECT_EQ(vertical->getThumbRect(), CRect(0, 0, 12, 6));
}

TEST_F(KxSliderTest, DraggingTheThumbToTheFarEndStopsAtOneLessTheAperture)
{
    KxSlider* slider = addSlider(KxSlider::HORIZONTAL, 200, 12);
    slider->setAperture(0.25);
    slider->setPosition(0.0);
    const CPoint grab = slider->getThumbRect().CenterPoint() + slider->getLocation();

    press(grab.x, grab.y);
    EXPECT_TRUE(slider->isDragging());
    // With the capture the slider goes on receiving moves after the pointer has left it, as in the
    // 400-pixel drags below.
    EXPECT_EQ(KxComponent::getCapture(), slider);
    dragTo(grab.x + 400, grab.y);
    // The drag is far longer than the track, so the position stops at 1 - 0.25 and the thumb's
    // right edge at 200.
    EXPECT_DOUBLE_EQ(slider->getPosition(), 0.75);
    EXPECT_EQ(slider->getThumbRect().right, 200);
    dragTo(grab.x - 400, grab.y);
    EXPECT_DOUBLE_EQ(slider->getPosition(), 0.0);
    release(grab.x - 400, grab.y);
    EXPECT_FALSE(slider->isDragging());
    EXPECT_EQ(KxComponent::getCapture(), nullptr);
    EXPECT_EQ(root.actions, (std::vector<std::string>{"press", "drag", "drag", "release"}));

    // The thumb follows the pointer from where it was grabbed.
    slider->setPosition(0.0);
    const CPoint start = slider->getThumbRect().CenterPoint() + slider->getLocation();
    press(start.x, start.y);
    // 29 pixels become 29 / 194 of the travel, which must round back to a left edge of exactly 29.
    dragTo(start.x + 29, start.y);
    release(start.x + 29, start.y);
    EXPECT_EQ(slider->getThumbRect().left, 29);
}

TEST_F(KxSliderTest, PressesBesideTheThumbPageByTenIncrements)
{
    KxSlider* slider = addSlider(KxSlider::VERTICAL, 12, 200);
    slider->setIncrement(0.1);
    slider->setPosition(0.95);
    // Root coordinates: the slider starts at (10, 20) and is 12 wide, so x is its middle, and y is
    // 190 or 2 pixels down the track. Both points stay clear of the thumb at the positions used
    // here.
    const CPoint below(10 + 6, 20 + 190);
    const CPoint above(10 + 6, 20 + 2);
    // Aperture 0: ten increments move by 10 * 0.1 * 0.1 and stop at 1.
    press(above.x, above.y);
    release(above.x, above.y);
    EXPECT_DOUBLE_EQ(slider->getPosition(), 1.0);
    press(below.x, below.y);
    release(below.x, below.y);
    EXPECT_NEAR(slider->getPosition(), 0.9, 1e-12);
    // The calls to setPosition left no entry: the two page presses are what the root recorded.
    EXPECT_EQ(root.actions, (std::vector<std::string>{"up", "down"}));

    // With an aperture the page is ten increments of the aperture.
    slider->setAperture(0.2);
    slider->setPosition(0.5);
    // 10 * 0.1 * 0.2 = 0.2, so the position falls from 0.5 to 0.3.
    press(below.x, below.y);
    release(below.x, below.y);
    EXPECT_NEAR(slider->getPosition(), 0.3, 1e-12);
}

TEST_F(KxSliderTest, WheelStepsByTheIncrementAndByATenthWithShift)
{
    KxSlider* vertical = addSlider(KxSlider::VERTICAL, 12, 100);
    vertical->setPosition(0.5);
    wheel(vertical, 120);
    EXPECT_NEAR(vertical->getPosition(), 0.51, 1e-12); // aperture 0: increment * 0.1
    // With Shift the step of 0.01 shrinks to 0.001, and the negative turn takes it off: 0.51 -
    // 0.001 = 0.509.
    wheel(vertical, -120, KxEvent::SHIFT);
    EXPECT_NEAR(vertical->getPosition(), 0.509, 1e-12);
    // A turn of zero moves nothing and sends no action, as the two entries below confirm.
    wheel(vertical, 0);
    EXPECT_NEAR(vertical->getPosition(), 0.509, 1e-12);
    EXPECT_EQ(root.actions, (std::vector<std::string>{"up", "down"}));

    // Taken out of the root before it is deleted, so the root keeps no pointer to it. The next
    // slider is placed at the same spot and has to receive the wheel alone.
    root.remove(vertical);
    delete vertical;
    KxSlider* horizontal = addSlider(KxSlider::HORIZONTAL, 100, 12);
    horizontal->setPosition(0.5);
    wheel(horizontal, 120); // a positive turn moves a horizontal slider back
    EXPECT_NEAR(horizontal->getPosition(), 0.49, 1e-12);
}

TEST_F(KxSliderTest, DynamicApertureDragsAnEdgeAndAGrabWithoutMovingChangesNothing)
{
    KxSlider* slider = addSlider(KxSlider::HORIZONTAL, 200, 12);
    slider->setDynAperture(true);
    slider->setAperture(0.3);
    slider->setPosition(0.4);
    const CPoint at = slider->getLocation();
    CRect thumb = slider->getThumbRect();

    // Over the middle of the thumb there is no edge to grab.
    moveTo(at.x + thumb.CenterPoint().x, at.y + 6);
    EXPECT_FALSE(slider->isDynamicApertureTracking());

    // Grabbing either edge and letting go keeps aperture and position exactly.
    for (int x : {thumb.left, thumb.right - 1}) {
        moveTo(at.x + x, at.y + 6);
        EXPECT_TRUE(slider->isDynamicApertureTracking()) << x;
        press(at.x + x, at.y + 6);
        release(at.x + x, at.y + 6);
        // Compared exactly: 0.3 * 194 = 58.2 is drawn as 58 pixels, and an aperture worked back
        // from those would be 58 / 194, about 0.299. A plain grab must not do that conversion.
        EXPECT_EQ(slider->getAperture(), 0.3) << x;
        EXPECT_EQ(slider->getPosition(), 0.4) << x;
        EXPECT_EQ(KxComponent::getCapture(), nullptr);
    }

    // The left edge moves under the pointer; the right edge stays.
    moveTo(at.x + thumb.left, at.y + 6);
    press(at.x + thumb.left, at.y + 6);
    // The thumb runs from 78 to 142, since 0.4 * 194 rounds to 78 and the length is 6 + 58 = 64.
    // The drag takes the left edge to 48 and leaves 142 alone.
    dragTo(at.x + thumb.left - 30, at.y + 6);
    release(at.x + thumb.left - 30, at.y + 6);
    CRect wider = slider->getThumbRect();
    EXPECT_EQ(wider.left, thumb.left - 30);
    EXPECT_EQ(wider.right, thumb.right);
    EXPECT_GT(slider->getAperture(), 0.3);
    EXPECT_EQ(root.actions.front(), "press");
    EXPECT_EQ(root.actions.back(), "release");

    // The right edge cannot pass the left one, nor the end of the track.
    thumb = slider->getThumbRect();
    moveTo(at.x + thumb.right - 1, at.y + 6);
    press(at.x + thumb.right - 1, at.y + 6);
    dragTo(at.x + thumb.left - 50, at.y + 6);
    EXPECT_EQ(slider->getThumbRect().left, thumb.left);
    // Pulled 50 pixels past the left edge, the aperture stops at 0 and does not turn negative, and
    // the left edge holds. The same drag then goes on to the other limit, 200.
    EXPECT_EQ(slider->getAperture(), 0.0);
    dragTo(at.x + 500, at.y + 6);
    release(at.x + 500, at.y + 6);
    EXPECT_EQ(slider->getThumbRect().left, thumb.left);
    EXPECT_EQ(slider->getThumbRect().right, 200);
}

TEST_F(KxSliderTest, GroovedStyleShadesTheLevelUpToTheThumb)
{
    controls_test::StyleScope look;
    KxSlider* slider = addSlider(KxSlider::HORIZONTAL, 120, 30);
    slider->setStyle(1);
    slider->setPosition(0.6);
    const QImage image = controls_test::paintImage(*slider, 120, 30);
    const CRect thumb = slider->getThumbRect();
    // The groove spans the middle third; the shading sets every other pixel.
    auto greenIn = [&](int from, int to) {
        int green = 0;
        for (int x = from; x < to; ++x)
            for (int y = 11; y < 19; ++y)
                green += controls_test::colourAt(image, x, y) == RGB(0, 128, 0);
        return green;
    };
    EXPECT_GT(greenIn(2, thumb.left), 0);
    EXPECT_EQ(greenIn(thumb.right, 118), 0);
    slider->setOffset(-1.0); // a level below zero is not shown
    const QImage plain = controls_test::paintImage(*slider, 120, 30);
    int green = 0;
    for (int x = 0; x < 120; ++x)
        green += controls_test::colourAt(plain, x, 15) == RGB(0, 128, 0);
    EXPECT_EQ(green, 0);
}

TEST_F(KxSliderTest, ArchiveKeepsOrientationStyleAndSwitches)
{
    KxSlider slider(KxSlider::HORIZONTAL);
    slider.setCommandId(77);
    slider.setStyle(1);
    slider.setDynAperture(true);
    slider.setSnap(true);
    // 0.125 and 0.25 are exact in binary, so the values read back can be compared without a
    // tolerance.
    slider.setAperture(0.125);
    slider.setPosition(0.25);
    std::unique_ptr<KxSlider> back(wavemill_test::roundTrip(&slider));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->getOrientation(), KxSlider::HORIZONTAL);
    EXPECT_EQ(back->getCommandId(), 77);
    EXPECT_EQ(back->getStyle(), 1);
    EXPECT_TRUE(back->isApertureDynamic());
    EXPECT_TRUE(back->isSnap());
    EXPECT_EQ(back->getAperture(), 0.125);
    EXPECT_EQ(back->getPosition(), 0.25);
}

// ---- scroll bar ------------------------------------------------------------------------

TEST_F(KxSliderTest, ScrollbarButtonsStepTheSliderAndItsActionsPassThrough)
{
    auto* bar = new KxScrollbar(KxScrollbar::HORIZONTAL);
    // Builds the slider and the two buttons; a bar without this call has no slider, as the next
    // test shows.
    bar->create();
    bar->setSize(200, 12);
    root.add(bar);
    bar->doLayout();
    KxSlider* slider = bar->getSlider();
    ASSERT_TRUE(slider);
    EXPECT_EQ(slider->getOrientation(), KxSlider::HORIZONTAL);
    EXPECT_FALSE(slider->isPrintable());
    // The buttons take a unit at each end.
    EXPECT_EQ(slider->getBounds(), CRect(12, 0, 188, 12));
    ASSERT_TRUE(bar->findComponent("button1"));
    EXPECT_EQ(bar->findComponent("button1")->getBounds().left, 0);
    EXPECT_EQ(bar->findComponent("button2")->getBounds().right, 200);

    bar->setAperture(0.5);
    // A plain step is 0.1 and would lead from 0.45 to 0.55, past the limit of 0.5. The step with
    // Shift below is a tenth of that, 0.5 - 0.01 = 0.49.
    bar->setPosition(0.45);
    KxEvent up = wavemill_test::commandEvent(KxScrollbar::UP_COMMAND);
    bar->onCommand(up);
    EXPECT_DOUBLE_EQ(bar->getPosition(), 0.5); // limited to 1 - aperture
    KxEvent down = wavemill_test::commandEvent(KxScrollbar::DOWN_COMMAND);
    down.modifiers = KxEvent::SHIFT;
    bar->onCommand(down);
    EXPECT_DOUBLE_EQ(bar->getPosition(), 0.49);

    // A press on the "<<" button goes through the button's action to the bar.
    root.actions.clear();
    KxEvent pressE = mouseEvent(WM_LBUTTONDOWN, 4, 4, MK_LBUTTON);
    route(&root, pressE);
    KxEvent releaseE = mouseEvent(WM_LBUTTONUP, 4, 4, 0);
    route(&root, releaseE);
    // Press and release together make one step, 0.49 - 0.1 = 0.39, and one "down" in the list
    // below.
    EXPECT_NEAR(bar->getPosition(), 0.39, 1e-12);
    // Slider actions come out of the bar under their own names.
    const CPoint grab = slider->getThumbRect().CenterPoint() + slider->getLocation();
    KxEvent grabE = mouseEvent(WM_LBUTTONDOWN, grab.x, grab.y, MK_LBUTTON);
    route(&root, grabE);
    KxEvent letGo = mouseEvent(WM_LBUTTONUP, grab.x, grab.y, 0);
    route(&root, letGo);
    EXPECT_EQ(root.actions, (std::vector<std::string>{"down", "press", "release"}));
}

TEST_F(KxSliderTest, ScrollbarWithoutSliderGivesNeutralValues)
{
    KxScrollbar bar(KxScrollbar::VERTICAL);
    // NaN is unequal even to itself, so an equality check could not find it.
    EXPECT_TRUE(std::isnan(bar.getPosition()));
    EXPECT_TRUE(std::isnan(bar.getAperture()));
    EXPECT_EQ(bar.getIncrement(), 0.0);
    bar.offsetAperture(0.5); // nothing to move
    KxEvent up = wavemill_test::commandEvent(KxScrollbar::UP_COMMAND);
    // The command counts as handled although there is no slider to move.
    EXPECT_TRUE(bar.onCommand(up));

    // A vertical bar read back keeps its orientation through its slider.
    bar.create();
    EXPECT_EQ(bar.findComponent("button2")->getName(), "button2");
    std::unique_ptr<KxScrollbar> back(wavemill_test::roundTrip(&bar));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->getOrientation(), KxScrollbar::VERTICAL);
    ASSERT_TRUE(back->getSlider());
    // The slider that comes back is the bar's own, still with the command id the bar gave it.
    EXPECT_EQ(back->getSlider()->getCommandId(), KxScrollbar::SLIDER_COMMAND);
}
