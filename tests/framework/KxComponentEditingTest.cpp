// Moving and resizing components with the mouse inside a container whose layout
// allows it.
#include "framework/KxComponent.h"

#include "framework/KxContainer.h"
#include "framework/KxEvent.h"
#include "platform/core/PlatformClock.h"
#include "tests/support/FrameworkTestSupport.h"

#include <gtest/gtest.h>

using namespace wavemill_test;

namespace {

// Each test drives a 60 x 40 child inside a 400 x 400 root with routed mouse events. The clock is
// frozen so that the 50 ms rule between press and release can be tested to the millisecond.
class KxComponentEditing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetInteractionState();
        PlatformClock::setFixed(100000);
        root.setExtents(CRect(0, 0, 400, 400));
        root.setLayout(new FreeLayout);
        child = static_cast<Probe*>(root.add(new Probe("child")));
        child->setBounds(CRect(100, 100, 160, 140));
        // Stretch 1 gives the child two pads, one at the top-left and one at the bottom-right
        // corner.
        child->setStretch(1);
        // Clears what the setup itself may have marked, so a flag seen later comes from the
        // gesture.
        root.setModified(false);
    }
    void TearDown() override
    {
        // Runs before the members are destroyed, so no class-wide reference still points into the
        // tree when root goes.
        resetInteractionState();
        PlatformClock::useRealClock();
    }

    // One gesture: press at `from`, drag through each point, release at the last
    // one `releaseAfterMs` after the press (root coordinates).
    void gesture(CPoint from, std::initializer_list<CPoint> through, DWORD releaseAfterMs)
    {
        KxEvent press = mouseEvent(WM_LBUTTONDOWN, from.x, from.y, MK_LBUTTON);
        route(&root, press);
        CPoint last = from;
        for (const CPoint& p : through) {
            PlatformClock::advance(5);
            KxEvent drag = mouseEvent(WM_MOUSEMOVE, p.x, p.y, MK_LBUTTON);
            route(&root, drag);
            last = p;
        }
        // Each drag point has already used 5 ms, so only the rest is added: 300 ms with two points
        // leaves 290. The arithmetic is unsigned, so releaseAfterMs must be at least 5 times the
        // number of points or the advance wraps to a huge value.
        PlatformClock::advance(releaseAfterMs - 5 * DWORD(through.size()));
        KxEvent release = mouseEvent(WM_LBUTTONUP, last.x, last.y);
        route(&root, release);
    }

    // Declared before root and therefore destroyed after it, when the tree is already gone.
    ComponentLeakCheck leaks;
    KxContainer root{"root"};
    Probe* child = nullptr;
};

TEST_F(KxComponentEditing, DragByLessThanAQuarterUnitIsIgnored)
{
    // A quarter unit is 4.5: four pixels are not a drag.
    gesture({110, 110}, {{114, 113}, {106, 114}}, 300);
    // The offsets were (4, 3) and (-4, 4), below 4.5 on both axes. The 300 ms hold rules out the
    // time limit as the reason.
    EXPECT_EQ(child->getBounds(), CRect(100, 100, 160, 140));
    EXPECT_TRUE(child->isVisible());
    EXPECT_EQ(child->moved, 0);
    EXPECT_EQ(child->hidden, 0);
    EXPECT_EQ(KxComponent::getFocus(), child); // the press and release were a click
    EXPECT_FALSE(root.isModified());
    EXPECT_EQ(KxComponent::iDragMode, -1);
    EXPECT_EQ(KxComponent::getCapture(), nullptr);
}

TEST_F(KxComponentEditing, ReleaseWithin50MsGivesTheFocusWithoutMoving)
{
    // The offset of (40, 30) is far beyond the threshold, so only the time can stop this move.
    // Exactly 50 ms still counts as a click; the next test moves at 51.
    gesture({110, 110}, {{150, 140}}, 50);
    EXPECT_EQ(child->getBounds(), CRect(100, 100, 160, 140));
    EXPECT_EQ(KxComponent::getFocus(), child);
    EXPECT_TRUE(child->isVisible());
    EXPECT_EQ(child->moved, 0);
    EXPECT_FALSE(root.isModified());
}

TEST_F(KxComponentEditing, DragMovesByTheOffsetAfter50Ms)
{
    KxComponent::setFocus(child);
    // The press is 10 pixels inside the corner, out of reach of the 6-pixel pad, so the focused
    // child moves instead of resizing. Only the last point counts: (140, 130) - (110, 110) = (30,
    // 20).
    gesture({110, 110}, {{125, 118}, {140, 130}}, 51);
    EXPECT_EQ(child->getBounds(), CRect(130, 120, 190, 160));
    EXPECT_EQ(child->getExtents().TopLeft(), CPoint(0, 0));
    EXPECT_EQ(KxComponent::getFocus(), nullptr);
    EXPECT_EQ(child->moved, 1);
    // The child is hidden once for the whole drag, not once per mouse move, and is visible again
    // after the release.
    EXPECT_EQ(child->hidden, 1);
    EXPECT_TRUE(child->isVisible());
    // Reads the field because isModified() would also report a flag set only on a descendant.
    EXPECT_TRUE(root.modified);
    EXPECT_EQ(KxComponent::iDragMode, -1);
}

TEST_F(KxComponentEditing, TheFiftyMillisecondRuleHoldsAcrossAWrappingTickCount)
{
    struct Case { int pressTime; int releaseTime; bool moves; };
    // The smallest int is written as -2147483647 - 1 because 2147483648 does not fit an int. From
    // 100 below the maximum to 100 above the minimum is 100 + 1 + 100 = 201 ms, though a plain
    // comparison would put the release before the press.
    const Case cases[] = {
        {2147483647 - 100, -2147483647 - 1 + 100, true}, // 201 ms later, wrapped
        {2147483647 - 20, -2147483647 - 1 + 20, false},  // 41 ms later, wrapped
    };
    for (const Case& c : cases) {
        child->setBounds(CRect(100, 100, 160, 140));
        KxEvent press = mouseEvent(WM_LBUTTONDOWN, 110, 110, MK_LBUTTON);
        // Replaces the event's own time, which is why this test does not use gesture().
        press.time = c.pressTime;
        route(&root, press);
        KxEvent drag = mouseEvent(WM_MOUSEMOVE, 130, 120, MK_LBUTTON);
        route(&root, drag);
        KxEvent release = mouseEvent(WM_LBUTTONUP, 130, 120);
        release.time = c.releaseTime;
        route(&root, release);
        EXPECT_EQ(child->getBounds().TopLeft(), c.moves ? CPoint(120, 110) : CPoint(100, 100))
            << "released at " << c.releaseTime;
    }
}

TEST_F(KxComponentEditing, MovingKeepsTheComponentInsideTheParent)
{
    // The child stops at the edge with its size kept. On the way back its far corner stops at 400,
    // which gives 400 - 60 = 340 and 400 - 40 = 360.
    gesture({110, 110}, {{-500, -500}}, 200);
    EXPECT_EQ(child->getBounds(), CRect(0, 0, 60, 40));
    gesture({10, 10}, {{900, 900}}, 200);
    EXPECT_EQ(child->getBounds(), CRect(340, 360, 400, 400));
}

TEST_F(KxComponentEditing, MovesAndResizesSnapToTheParentsGrid)
{
    root.setGridSnap(true);
    root.setGrid(10);
    // The offset (33, 27) leads to (133, 127), and both coordinates round to 130.
    gesture({110, 110}, {{143, 137}}, 200);
    EXPECT_EQ(child->getLocation(), CPoint(130, 130));

    // The pads belong to the focused component, so focus is set before the corner is dragged.
    KxComponent::setFocus(child);
    gesture({190, 170}, {{213, 186}}, 200); // bottom-right pad: 60 x 40 grows by 23 x 16
    // The dragged corner lands on (213, 186) and snaps to (210, 190), while the top-left corner
    // stays.
    EXPECT_EQ(child->getBounds(), CRect(130, 130, 210, 190));

    // Halfway between two grid lines goes toward zero, as a paste does.
    gesture({140, 140}, {{135, 155}}, 200); // to (125, 145)
    EXPECT_EQ(child->getLocation(), CPoint(120, 140));
}

TEST_F(KxComponentEditing, ResizingByPadsRespectsTheMinimumSize)
{
    struct Case { CPoint from; CPoint to; CRect bounds; };
    // The smallest size is 9 x 9. Dragging the bottom-right pad too far stops at 100 + 9 = 109;
    // dragging the top-left pad too far stops at 160 - 9 = 151 and 140 - 9 = 131, so the opposite
    // corner stays fixed.
    const Case cases[] = {
        {{160, 140}, {200, 160}, {100, 100, 200, 160}},   // bottom-right pad
        {{100, 100}, {110, 105}, {110, 105, 160, 140}},   // top-left pad moves the location
        {{160, 140}, {-300, -300}, {100, 100, 109, 109}}, // no smaller than half a unit
        {{100, 100}, {390, 390}, {151, 131, 160, 140}},
    };
    for (const Case& c : cases) {
        child->setBounds(CRect(100, 100, 160, 140));
        KxComponent::setFocus(child);
        gesture(c.from, {c.to}, 200);
        EXPECT_EQ(child->getBounds(), c.bounds) << "from " << c.from.x << "," << c.from.y;
        EXPECT_EQ(child->getExtents().TopLeft(), CPoint(0, 0));
    }
    // One notification per case. The top-left pad changes the location too, yet that counts as a
    // resize and not as a move.
    EXPECT_EQ(child->resized, 4);
    EXPECT_EQ(child->moved, 0);
    EXPECT_TRUE(child->modified);
}

TEST_F(KxComponentEditing, LayoutDecidesWhetherPadsResize)
{
    root.setLayout(new MoveLayout);
    KxComponent::setFocus(child);
    gesture({159, 139}, {{179, 149}}, 200); // on the pad, but the layout only moves
    EXPECT_EQ(child->getBounds(), CRect(120, 110, 180, 150));

    root.setLayout(nullptr); // no mouse editing at all
    gesture({130, 120}, {{135, 125}}, 200);
    EXPECT_EQ(child->getBounds(), CRect(120, 110, 180, 150));
    // Without a layout the press and release still work as a click, even though the pointer moved
    // 5 pixels in 200 ms.
    EXPECT_EQ(KxComponent::getFocus(), child);
}

TEST_F(KxComponentEditing, DeletingTheEditedComponentEndsTheDrag)
{
    auto* other = static_cast<Probe*>(root.add(new Probe("other")));
    other->setBounds(CRect(200, 200, 260, 240));
    KxEvent press = mouseEvent(WM_LBUTTONDOWN, 110, 110, MK_LBUTTON);
    route(&root, press);
    KxEvent drag = mouseEvent(WM_MOUSEMOVE, 130, 130, MK_LBUTTON);
    route(&root, drag);
    ASSERT_EQ(KxComponent::getCapture(), child);
    delete child;
    // The destructor has taken the child out of root, so the fixture must not keep the stale
    // pointer.
    child = nullptr;
    EXPECT_EQ(KxComponent::getCapture(), nullptr);
    EXPECT_EQ(KxComponent::iDragMode, -1);

    // The rest of the gesture lands on another component, which stays put.
    PlatformClock::advance(200);
    KxEvent over = mouseEvent(WM_MOUSEMOVE, 230, 220, MK_LBUTTON);
    route(&root, over);
    KxEvent release = mouseEvent(WM_LBUTTONUP, 240, 230);
    route(&root, release);
    EXPECT_EQ(other->getBounds(), CRect(200, 200, 260, 240));
    // A drag hides the component it moves, so a zero here shows that no drag was started on the
    // other one.
    EXPECT_EQ(other->hidden, 0);
    EXPECT_EQ(other->moved, 0);
}

TEST_F(KxComponentEditing, PressOutsideAllChildrenReachesTheContainer)
{
    // The point hits no child, so root itself takes the focus and the child stays where it is.
    gesture({300, 300}, {{320, 320}}, 200);
    EXPECT_EQ(KxComponent::getFocus(), &root);
    EXPECT_EQ(child->getBounds(), CRect(100, 100, 160, 140));
}

} // namespace
