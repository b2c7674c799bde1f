/*
 * Builds small component trees and checks what a container does with them: child ownership and
 * order, lookup by path and by point, queued layout, event routing, paste, drag and drop, and deep
 * copies. Children are allocated with new and handed to a container by add, which takes them over
 * until remove gives them back. Focus, capture, clip, drag object and menu target are reached
 * through static calls on KxComponent, so they outlive a single tree and the fixture resets the
 * interaction state around each test. Small subclasses override a hook to count calls, fix an
 * answer or refuse a component, and the tests read the result from them.
 */
#include "framework/KxContainer.h"

#include "foundation/KxException.h"
#include "framework/KxEvent.h"
#include "layouts/KxBorderLayout.h"
#include "tests/support/FrameworkTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

using namespace wavemill_test;

namespace {

class KxContainerTest : public ::testing::Test
{
protected:
    // Resetting on both sides keeps a focus, clip or drag left by an earlier test out of this one,
    // and this test's out of the next.
    void SetUp() override { resetInteractionState(); }
    void TearDown() override { resetInteractionState(); }
    // As a member it is constructed before SetUp and destroyed after TearDown, so its lifetime
    // spans the whole test, including the locals of the test body.
    ComponentLeakCheck leaks;
};

// ---- children ------------------------------------------------------------------------

TEST_F(KxContainerTest, AddingMovesAChildBetweenContainers)
{
    KxContainer left("left"), right("right");
    KxComponent* child = left.add(new KxComponent("child"));
    EXPECT_EQ(left.add(child), child); // already a child: nothing happens
    EXPECT_EQ(left.getComponentCount(), 1);
    // No remove is needed first: add takes the child out of its old parent, so it is never in two
    // lists.
    right.add(child);
    EXPECT_EQ(child->getParent(), &right);
    EXPECT_EQ(left.getComponentCount(), 0);
    EXPECT_EQ(right.getIndex(child), 0);
    EXPECT_EQ(left.getIndex(child), -1);
    // Null is accepted and handed back without an exception.
    EXPECT_EQ(right.add(nullptr), nullptr);
}

// A container must not end up below itself, or walks up or down the tree would not end. The test
// tries it at three depths and then checks that the tree and the layout are as before.
TEST_F(KxContainerTest, AddingAContainerToItselfChangesNothing)
{
    KxContainer root("root");
    root.setLayout(new KxBorderLayout(10, 10, 10, 10));
    auto* inner = static_cast<KxContainer*>(root.add(new KxContainer("inner"), "North"));
    auto* deepest = static_cast<KxContainer*>(inner->add(new KxContainer("deepest")));
    auto* layout = static_cast<KxBorderLayout*>(root.getLayout());

    // Comparing the target with the new child catches only the first case. For inner and deepest
    // the check has to look at the target's ancestors too, because root lies one and two levels
    // above them.
    for (KxContainer* target : {&root, inner, deepest}) {
        try {
            target->add(&root, "South");
            // FAIL leaves the test function at once, so reaching it means that add did not throw.
            FAIL();
        } catch (KxException* e) {
            EXPECT_STREQ(e->getMessage().c_str(), "Adding container to itself");
            EXPECT_STREQ(e->getTitle().c_str(), "KxContainer");
            // The exception is thrown as a pointer, so whoever catches it has to release it with
            // Delete.
            e->Delete();
        }
    }
    // The check runs before the layout records the constraint: the region stays empty.
    EXPECT_TRUE(layout->getRegionName(KxBorderLayout::South).IsEmpty());
    // North still names inner, so the refused calls did not disturb the record that was already
    // there.
    EXPECT_EQ(layout->getRegionName(KxBorderLayout::North), CString("inner"));
    EXPECT_EQ(root.getComponentCount(), 1);
    EXPECT_EQ(inner->getComponentCount(), 1);
    EXPECT_EQ(deepest->getParent(), inner);
    EXPECT_EQ(inner->getParent(), &root);
    EXPECT_EQ(root.getParent(), nullptr);
}

// Every segment but the last must name a container, while the last may name any component. The two
// children called "a" tell these rules apart.
TEST_F(KxContainerTest, DottedPaths)
{
    // root: a (plain), a (container holding b), c (container holding d holding e)
    KxContainer root("root");
    root.add(new KxComponent("a"));
    auto* secondA = static_cast<KxContainer*>(root.add(new KxContainer("a")));
    KxComponent* b = secondA->add(new KxComponent("b"));
    auto* c = static_cast<KxContainer*>(root.add(new KxContainer("c")));
    auto* d = static_cast<KxContainer*>(c->add(new KxContainer("d")));
    KxComponent* e = d->add(new KxComponent("e"));
    // The plain "a" was added first, so it has index 0 and comes before the container of the same
    // name.
    KxComponent* firstA = root.getComponent(0);

    struct Case { const char* path; KxComponent* found; };
    const Case cases[] = {
        {"a.b", b},         // the plain a is passed over
        {"a", firstA},      // a last segment takes the first match
        {"c.d.e", e},
        {"c.d", d},
        {"C.d.e", nullptr}, // case-sensitive
        {"c.x", nullptr},
        {"c.d.e.f", nullptr},
        {"", nullptr},
        {nullptr, nullptr},
        {".", nullptr},
        {"c.", nullptr},
    };
    // The conditional keeps a null path out of the stream, which must not be given a null
    // character pointer.
    for (const Case& test : cases)
        EXPECT_EQ(root.findComponent(test.path), test.found) << (test.path ? test.path : "(null)");
    EXPECT_EQ(root.findContainer("c.d"), d);
    // The path is valid but ends at a plain component, so the container lookup gives null where
    // findComponent gives e.
    EXPECT_EQ(root.findContainer("c.d.e"), nullptr);

    // The first container of the name decides, even when it does not hold the rest.
    KxContainer other("other");
    // This first "a" is empty. The search goes into it, finds no "b" and does not return to try
    // laterA, which does hold one.
    other.add(new KxContainer("a"));
    auto* laterA = static_cast<KxContainer*>(other.add(new KxContainer("a")));
    laterA->add(new KxComponent("b"));
    EXPECT_EQ(other.findComponent("a.b"), nullptr);
}

TEST_F(KxContainerTest, ListsAndDescendants)
{
    KxContainer root("root");
    auto* inner = static_cast<KxContainer*>(root.add(new KxContainer("inner")));
    KxComponent* leaf = inner->add(new KxComponent("leaf"));
    KxComponent* last = root.add(new KxComponent("last"));
    // The direct list holds inner and last. The full list goes depth first with a parent before
    // its children, which gives inner, leaf, last.
    KxVector<KxComponent> direct, all;
    root.getComponentList(direct);
    root.getComponentListAll(all);
    ASSERT_EQ(direct.size(), 2);
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(all[0], inner);
    EXPECT_EQ(all[1], leaf);
    EXPECT_EQ(all[2], last);
    EXPECT_TRUE(root.isDescendent(leaf));
    // isChild looks at one level only, whereas isDescendent above also accepts the grandchild.
    EXPECT_FALSE(root.isChild(leaf));
    EXPECT_FALSE(inner->isDescendent(last));
    // Valid indexes are 0 and 1. One past the end and -1 both give null, so callers can probe a
    // neighbour without checking the range.
    EXPECT_EQ(root.getComponent(2), nullptr);
    EXPECT_EQ(root.getComponent(-1), nullptr);

    KxVector<KxComponent> containers;
    root.enumComponents(containers, "KxContainer");
    // inner is the only container below root, so a count of 2 means that root lists itself as
    // well.
    EXPECT_EQ(containers.size(), 2);
}

TEST_F(KxContainerTest, RemoveAllDeletesTheChildren)
{
    // The count is shared by all components, so the test compares against a starting value instead
    // of assuming zero.
    const int before = KxComponent::getInstanceCount();
    KxContainer root("root");
    auto* inner = static_cast<KxContainer*>(root.add(new KxContainer("inner")));
    inner->add(new KxComponent("leaf"));
    root.add(new KxComponent("other"));
    // The four are root, inner, leaf and other, as a container counts as a component too.
    EXPECT_EQ(KxComponent::getInstanceCount(), before + 4);
    root.removeAll();
    EXPECT_EQ(root.getComponentCount(), 0);
    // Only root is left: deleting inner took its leaf along, although removeAll was called one
    // level higher.
    EXPECT_EQ(KxComponent::getInstanceCount(), before + 1);
}

// Index 0 is the head and the highest index the tail. Moves that cannot be carried out are ignored
// and leave the order alone.
TEST_F(KxContainerTest, OrderMoves)
{
    KxContainer box("box");
    KxComponent* a = box.add(new KxComponent("a"));
    KxComponent* b = box.add(new KxComponent("b"));
    KxComponent* c = box.add(new KxComponent("c"));
    KxComponent stranger("stranger");
    // a is already first and c already last, so neither has a neighbour to change places with. The
    // next two calls pass a component of no container and a null pointer.
    box.toPrev(a);
    box.toNext(c);
    box.toHead(&stranger);
    box.toTail(nullptr);
    EXPECT_EQ(box.getComponent(0), a);
    EXPECT_EQ(box.getComponent(2), c);
    // The order goes from a, b, c to b, c, a, and toHead below brings it back to a, b, c.
    box.toTail(a);
    EXPECT_EQ(box.getComponent(0), b);
    EXPECT_EQ(box.getComponent(2), a);
    box.toHead(a);
    EXPECT_EQ(box.getComponent(0), a);
    EXPECT_EQ(box.getComponent(1), b);
}

TEST_F(KxContainerTest, GridAndLayoutDefaults)
{
    KxContainer box("box");
    EXPECT_EQ(box.getGrid(), 10);
    box.setGrid(0);
    // A grid of 0 is raised to 1, so code that divides by the grid size does not meet a zero.
    EXPECT_EQ(box.getGrid(), 1);
    EXPECT_TRUE(box.clipToExtents);
    EXPECT_EQ(box.getMenu(), CString("KxContainer"));
    ASSERT_NE(box.getLayout(), nullptr);
    EXPECT_EQ(box.getLayout()->getDragConstraint(), 0);
    // Null does not leave the container without a layout: a plain KxLayout takes its place, so
    // getLayout can be used without a null check.
    box.setLayout(nullptr);
    ASSERT_NE(box.getLayout(), nullptr);
    EXPECT_STREQ(box.getLayout()->getClassName(), "KxLayout");
}

// A root that stands for the canvas: it collects deferred updates.
class UpdateRecorder : public KxContainer
{
public:
    UpdateRecorder() : KxContainer("canvas") {}
    // The base declares this const but returns a mutable pointer, hence the cast. By naming itself
    // as the canvas, this root becomes the place where changes in the tree below it are reported.
    KxContainer* getCanvas() const override { return const_cast<UpdateRecorder*>(this); }
    // Keeps the order of the calls and any duplicates, so a test can tell how often a component
    // was queued.
    void appendUpdate(KxComponent* c) override { pending.push_back(c); }
    std::vector<KxComponent*> pending;
};

// Counts the passes and positions nothing, so a test can see whether a layout ran at all.
class CountingLayout : public KxLayout
{
public:
    void layoutContainer(KxContainer*) override { ++layouts; }
    int layouts = 0;
};

// A change below the canvas queues the canvas's direct child that contains it, not the component
// that changed, so laying out that one child covers the change.
TEST_F(KxContainerTest, StructuralChangesQueueTheTopMostComponentForTheCanvas)
{
    UpdateRecorder canvas;
    auto* frame = static_cast<KxContainer*>(canvas.add(new KxContainer("frame")));
    auto* inner = static_cast<KxContainer*>(frame->add(new KxContainer("inner")));
    KxComponent* leaf = inner->add(new KxComponent("leaf"));
    // One entry for each add: frame, then inner, then leaf. Repeated entries for the same frame
    // are not merged here.
    ASSERT_EQ(canvas.pending.size(), 3u);
    EXPECT_EQ(canvas.pending[0], frame);
    EXPECT_EQ(canvas.pending[2], frame); // a deep addition updates the frame it sits in

    canvas.pending.clear();
    // remove only detaches. The leaf belongs to the test afterwards, which is why it is deleted by
    // hand.
    inner->remove(leaf);
    delete leaf;
    ASSERT_EQ(canvas.pending.size(), 1u);
    EXPECT_EQ(canvas.pending[0], frame);

    canvas.pending.clear();
    // Taking away a direct child leaves no enclosing child that could be queued, so the list stays
    // empty.
    canvas.remove(frame);
    EXPECT_TRUE(canvas.pending.empty());
    delete frame;

    // Off the main thread there is no idle time to wait for: the layout runs at once.
    auto* layout = new CountingLayout;
    canvas.setLayout(layout);
    // The join makes the test wait for the thread, so the counter and the pending list are read
    // only after add has returned.
    std::thread([&] { canvas.add(new KxComponent("late")); }).join();
    EXPECT_EQ(layout->layouts, 1);
    EXPECT_TRUE(canvas.pending.empty());

    // Without a canvas nothing is queued or laid out.
    KxContainer loose("loose");
    auto* looseLayout = new CountingLayout;
    loose.setLayout(looseLayout);
    loose.add(new KxComponent("x"));
    EXPECT_EQ(looseLayout->layouts, 0);
}

// A child whose layout discards the sibling after it, as a composite that
// rebuilds part of its parent might.
class DiscardingSibling : public KxComponent
{
public:
    DiscardingSibling() : KxComponent("discarding") {}
    // Finds its own position and deletes whatever follows it. At the end of the list getComponent
    // gives null and nothing happens. It needs a parent, so it must not be called on a detached
    // instance.
    void doLayout() override
    {
        KxContainer* owner = getParent();
        if (KxComponent* next = owner->getComponent(owner->getIndex(this) + 1))
            delete next;
        ++layouts;
    }
    int layouts = 0;
};

// Shows whether a layout pass reached a given child.
class CountingComponent : public KxComponent
{
public:
    using KxComponent::KxComponent;
    void doLayout() override { ++layouts; }
    int layouts = 0;
};

// The list shrinks from three children to two while layoutAll walks it. The walk must neither call
// the deleted "doomed" nor lose its place and miss "last".
TEST_F(KxContainerTest, LayoutAllSkipsChildrenDeletedOnTheWay)
{
    KxContainer box("box");
    auto* discarding = static_cast<DiscardingSibling*>(box.add(new DiscardingSibling));
    box.add(new KxComponent("doomed"));
    auto* last = static_cast<CountingComponent*>(box.add(new CountingComponent("last")));
    box.layoutAll();
    EXPECT_EQ(discarding->layouts, 1);
    // Exactly one call: "last" moved from index 2 to index 1 during the walk and was neither
    // skipped nor laid out twice.
    EXPECT_EQ(last->layouts, 1);
    EXPECT_EQ(box.getComponentCount(), 2);
}

// ---- routing -----------------------------------------------------------------------

TEST_F(KxContainerTest, PressGoesToTheTopmostChildAndAfterToHeadToTheOther)
{
    KxContainer root("root");
    root.setExtents(CRect(0, 0, 300, 300));
    auto* below = static_cast<Probe*>(root.add(new Probe("below")));
    // Added later, so it has the higher index and lies on top where the two overlap, from (50, 50)
    // to (110, 110).
    auto* above = static_cast<Probe*>(root.add(new Probe("above")));
    below->setBounds(CRect(10, 10, 110, 110));
    above->setBounds(CRect(50, 50, 150, 150));

    // (60, 70) lies in both children. The origin of above is (50, 50), so it should see (10, 20).
    KxEvent press = mouseEvent(WM_LBUTTONDOWN, 60, 70, MK_LBUTTON);
    EXPECT_TRUE(root.deliverEvent(press));
    EXPECT_EQ(above->presses, 1);
    EXPECT_EQ(below->presses, 0);
    EXPECT_EQ(above->lastPoint, CPoint(10, 20)); // in the child's coordinates

    // The head of the list is the bottom of the stack. Moving above there leaves below as the last
    // child and so the topmost.
    root.toHead(above);
    KxEvent again = mouseEvent(WM_LBUTTONDOWN, 60, 70, MK_LBUTTON);
    root.deliverEvent(again);
    EXPECT_EQ(below->presses, 1);
    // The origin of below is (10, 10), so the same press arrives as (50, 60).
    EXPECT_EQ(below->lastPoint, CPoint(50, 60));

    // Hidden children are not hit; outside all children the container itself handles it.
    below->setVisible(false);
    // above is still at the head, but with below hidden it is the only candidate left.
    EXPECT_EQ(root.getComponentAt(CPoint(60, 70)), above);
    EXPECT_EQ(root.getComponentAt(CPoint(200, 200)), nullptr);
}

// Reports a fixed proximity whatever the point, so the test alone decides which child counts as
// nearest.
class NearChild : public KxComponent
{
public:
    NearChild(const char* name, unsigned proximity) : KxComponent(name), proximity(proximity) {}
    unsigned getProximity(const CPoint&) override { return proximity; }
    unsigned proximity;
};

// The lowest proximity wins, before stacking order is considered, and focus outranks both.
TEST_F(KxContainerTest, ProximityAndFocusDecideAmongOverlappingChildren)
{
    KxContainer root("root");
    auto* far = root.add(new NearChild("far", 9));
    auto* nearer = root.add(new NearChild("near", 2));
    // This child is topmost but has the largest value. The comparison must be unsigned: read as a
    // signed 32-bit number, 0x80000000 would be negative and would win.
    auto* farthest = root.add(new NearChild("farthest", 0x80000000u));
    for (KxComponent* c : {far, nearer, farthest})
        c->setBounds(CRect(0, 0, 50, 50));
    EXPECT_EQ(root.getComponentAt(CPoint(5, 5)), nearer);
    // With 0 against 2 the bottom child now wins, so the value is asked for again on each lookup.
    static_cast<NearChild*>(far)->proximity = 0;
    EXPECT_EQ(root.getComponentAt(CPoint(5, 5)), far);

    // The focused child wins wherever it contains the point.
    KxComponent::setFocus(farthest);
    EXPECT_EQ(root.getComponentAt(CPoint(5, 5)), farthest);
}

// Unlike getComponentAt, which stops at direct children, this lookup goes down into nested
// containers and converts the point at each level.
TEST_F(KxContainerTest, FindComponentAtDescends)
{
    KxContainer root("root");
    auto* panel = static_cast<KxContainer*>(root.add(new KxContainer("panel")));
    panel->setBounds(CRect(100, 100, 200, 200));
    KxComponent* inside = panel->add(new KxComponent("inside"));
    inside->setBounds(CRect(10, 10, 20, 20));
    // Taking off the panel's origin (100, 100) gives (15, 15), which lies within the 10 to 20
    // square of inside.
    EXPECT_EQ(root.findComponentAt(CPoint(115, 115)), inside);
    // The point is in the panel but on none of its children. The result is null, not the panel.
    EXPECT_EQ(root.findComponentAt(CPoint(150, 150)), nullptr);
    EXPECT_EQ(root.findComponentAt(CPoint(5, 5)), nullptr);
}

// The corner pads of a focused container must stay reachable even when a child covers them, so
// those presses go to the container before its children are tried.
TEST_F(KxContainerTest, FocusedContainerKeepsPressesOnItsOwnPads)
{
    KxContainer root("root");
    root.setExtents(CRect(0, 0, 300, 300));
    root.setLayout(new FreeLayout);
    auto* box = static_cast<ProbeContainer*>(root.add(new ProbeContainer("box")));
    box->setBounds(CRect(50, 50, 150, 150));
    box->setStretch(2);
    auto* child = static_cast<Probe*>(box->add(new Probe("child")));
    child->setBounds(CRect(0, 0, 100, 100)); // covers the whole box

    // The expected counts are running totals over the rows, so rows cannot be reordered or dropped
    // without adjusting the ones after them.
    struct Case { CPoint point; bool focused; int boxPresses; int childPresses; };
    const Case cases[] = {
        {{52, 52}, false, 0, 1},   // not focused: the child under the point
        {{52, 52}, true, 1, 1},    // the top-left pad
        {{147, 53}, true, 2, 1},   // the top-right pad
        {{100, 100}, true, 2, 2},  // inside, away from the pads
        {{45, 45}, true, 3, 2},    // on the pad, just outside the box
    };
    for (const Case& c : cases) {
        // Set anew for each row, because the presses themselves may move the focus.
        KxComponent::setFocus(c.focused ? box : nullptr);
        KxEvent press = mouseEvent(WM_LBUTTONDOWN, c.point.x, c.point.y, MK_LBUTTON);
        root.deliverEvent(press);
        // Drops any capture the press has set, so that the next row is routed by its point and not
        // to the previous receiver.
        KxComponent::releaseCapture(nullptr);
        EXPECT_EQ(box->presses, c.boxPresses) << c.point.x << "," << c.point.y;
        EXPECT_EQ(child->presses, c.childPresses) << c.point.x << "," << c.point.y;
    }
}

// While a container is the menu target its children get no presses, even where one covers the
// whole area.
TEST_F(KxContainerTest, MenuTargetContainerHandlesEventsItself)
{
    ProbeContainer root;
    root.setExtents(CRect(0, 0, 100, 100));
    auto* child = static_cast<Probe*>(root.add(new Probe("child")));
    child->setBounds(CRect(0, 0, 100, 100));
    KxComponent::setMenuTarget(&root);
    KxEvent press = mouseEvent(WM_LBUTTONDOWN, 5, 5, MK_LBUTTON);
    root.deliverEvent(press);
    EXPECT_EQ(child->presses, 0);
    EXPECT_EQ(root.presses, 1);
}

// ---- paste -----------------------------------------------------------------------------

TEST_F(KxContainerTest, CtrlVWithAnEmptyClipDoesNothing)
{
    ProbeContainer box;
    // Ctrl+V arrives as control character 22, V being the 22nd letter. The key handler turns it
    // into command 57714, the one the next test uses to paste.
    KxEvent ctrlV(nullptr, WM_CHAR, 22, 0, 0);
    // The key counts as handled even though there was nothing to paste, and the command is still
    // issued once.
    EXPECT_TRUE(box.processKeyEvent(ctrlV));
    EXPECT_EQ(box.getComponentCount(), 0);
    ASSERT_EQ(box.commands.size(), 1u);
    EXPECT_EQ(box.commands[0], 57714u);
}

TEST_F(KxContainerTest, PastePlacesAtThePointAndKeepsACopy)
{
    ProbeContainer box;
    KxComponent::cutClip(new KxComponent("pasted"));
    // Adding or cutting may already have set the flag, so it is cleared to make sure the paste is
    // what sets it.
    box.setModified(false);
    KxEvent paste = commandEvent(57714, 40, 30);
    EXPECT_TRUE(box.onCommand(paste));
    ASSERT_EQ(box.getComponentCount(), 1);
    KxComponent* pasted = box.getComponent(0);
    // The paste position comes from the point of the command event.
    EXPECT_EQ(pasted->getLocation(), CPoint(40, 30));
    EXPECT_TRUE(box.isModified());
    ASSERT_TRUE(KxComponent::isClip());
    // The clip still holds a component, but not the one now in the box, so a second paste cannot
    // pull the first out of the tree.
    EXPECT_NE(KxComponent::getClip(), pasted);

    KxEvent pasteAgain = commandEvent(57714, 1, 2);
    box.onCommand(pasteAgain);
    EXPECT_EQ(box.getComponentCount(), 2);
    EXPECT_EQ(box.getComponent(1)->getName(), CString("pasted"));
}

// A paste can fail in two places: the container refuses the component, or its layout refuses the
// constraint. Either way an exception is thrown and nothing may be half done.
TEST_F(KxContainerTest, RefusedPasteLeavesTreeLayoutAndClipAlone)
{
    // A container that refuses the clip component.
    ProbeContainer refusing;
    refusing.accepts = false;
    KxComponent* clip = new KxComponent("clip");
    KxComponent::cutClip(clip);
    try {
        KxComponent::pasteClip(&refusing, true);
        FAIL();
    } catch (KxException* e) {
        EXPECT_STREQ(e->getTitle().c_str(), "KxContainer");
        EXPECT_STREQ(e->getMessage().c_str(),
                     "Component 'KxComponent' cannot be pasted intothe container 'KxContainer'");
        e->Delete();
    }
    EXPECT_EQ(KxComponent::getClip(), clip);
    EXPECT_EQ(refusing.getComponentCount(), 0);

    // A container whose layout refuses the (missing) constraint.
    ProbeContainer bordered;
    // A border layout needs a region name for each child and a paste supplies none, so the failure
    // comes from the layout and not from the container's own check.
    bordered.setLayout(new KxBorderLayout(5, 5, 5, 5));
    bordered.add(new KxComponent("existing"), "North");
    try {
        KxComponent::pasteClip(&bordered, false);
        FAIL();
    } catch (KxException* e) {
        e->Delete();
    }
    // The clip is not lost although this call asked for no copy to be kept, so the user can still
    // paste it elsewhere.
    EXPECT_EQ(KxComponent::getClip(), clip);
    // A parent here would mean that the component was linked into the tree before the layout
    // refused it.
    EXPECT_EQ(clip->getParent(), nullptr);
    EXPECT_EQ(bordered.getComponentCount(), 1);
    EXPECT_EQ(static_cast<KxBorderLayout*>(bordered.getLayout())->getRegionName(KxBorderLayout::North),
              CString("existing"));

    // Without a target there is no exception, just null, even though the clip is filled.
    EXPECT_EQ(KxComponent::pasteClip(nullptr, true), nullptr);
}

class Redirecting : public ProbeContainer
{
public:
    Redirecting() : ProbeContainer("outer") { inner = static_cast<ProbeContainer*>(add(new ProbeContainer("inner"))); }
    // The container asked to take a paste may name another one to receive it. Null, the starting
    // value here, refuses the paste.
    KxContainer* componentPasting(KxComponent*) override { return target; }
    ProbeContainer* inner;
    KxContainer* target = nullptr;
};

TEST_F(KxContainerTest, ComponentPastingChoosesOrRefusesTheTarget)
{
    Redirecting outer;
    KxComponent::cutClip(new KxComponent("clip"));
    // This refusal is quiet: null comes back and the clip stays, unlike the refusals in the test
    // above, which throw.
    EXPECT_EQ(KxComponent::pasteClip(&outer, false), nullptr);
    EXPECT_TRUE(KxComponent::isClip());
    outer.target = outer.inner;
    KxComponent* pasted = KxComponent::pasteClip(&outer, false);
    EXPECT_EQ(pasted->getParent(), outer.inner);
    // With false as the second argument the clip is used up by a successful paste.
    EXPECT_FALSE(KxComponent::isClip());
}

// ---- drag and drop ------------------------------------------------------------------------

class Draggable : public KxComponent
{
public:
    using KxComponent::KxComponent;
    // Allows a press with Shift or Ctrl to start a drag on this component.
    bool isDraggable() override { return true; }
};

// The two containers lie side by side and meet at x = 200, so the x of the drop decides which one
// receives the component.
TEST_F(KxContainerTest, ShiftDragMovesACloneOrTheComponentBetweenContainers)
{
    KxContainer root("root");
    root.setExtents(CRect(0, 0, 400, 200));
    auto* from = static_cast<ProbeContainer*>(root.add(new ProbeContainer("from")));
    auto* to = static_cast<ProbeContainer*>(root.add(new ProbeContainer("to")));
    from->setBounds(CRect(0, 0, 200, 200));
    to->setBounds(CRect(200, 0, 400, 200));
    KxComponent* dragged = from->add(new Draggable("dragged"));
    dragged->setBounds(CRect(10, 10, 50, 50));

    // Shift: the component itself becomes the drag object, detached from its parent.
    KxEvent press = mouseEvent(WM_LBUTTONDOWN, 20, 20, MK_LBUTTON | MK_SHIFT);
    route(&root, press);
    EXPECT_EQ(KxComponent::getDrag(), dragged);
    EXPECT_EQ(dragged->getParent(), nullptr);
    KxEvent drop = mouseEvent(WM_LBUTTONUP, 250, 60);
    route(&root, drop);
    EXPECT_EQ(dragged->getParent(), to);
    // The origin of to is (200, 0), so the drop at (250, 60) becomes (50, 60). The component's
    // corner lands on the drop point, although it was gripped 10 units inside that corner.
    EXPECT_EQ(dragged->getLocation(), CPoint(50, 60));
    EXPECT_EQ(KxComponent::getDrag(), nullptr);
    EXPECT_EQ(KxComponent::getFocus(), to);

    // Ctrl: a clone travels, and a refused drop discards it.
    to->accepts = false;
    // The component now starts at (250, 60) in root coordinates, so this press at (260, 70) hits
    // it again.
    KxEvent copyPress = mouseEvent(WM_LBUTTONDOWN, 260, 70, MK_LBUTTON | MK_CONTROL);
    route(&root, copyPress);
    ASSERT_NE(KxComponent::getDrag(), nullptr);
    EXPECT_NE(KxComponent::getDrag(), dragged);
    EXPECT_EQ(dragged->getParent(), to);
    // Counted while the clone is travelling, so a discarded clone shows as one fewer. Counting
    // before the press would hide a clone that was never made.
    const int count = KxComponent::getInstanceCount();
    KxEvent refused = mouseEvent(WM_LBUTTONUP, 300, 60);
    route(&root, refused);
    EXPECT_EQ(KxComponent::getDrag(), nullptr);
    EXPECT_EQ(KxComponent::getInstanceCount(), count - 1);
    EXPECT_EQ(to->getComponentCount(), 1);
}

// ---- copy --------------------------------------------------------------------------------

TEST_F(KxContainerTest, CloneCopiesChildrenAndLayoutDeeply)
{
    KxContainer root("root");
    // Not the default of 10, so a copy that left the grid out would show.
    root.setGrid(7);
    root.setGridSnap(true);
    root.setLayout(new KxBorderLayout(1, 2, 3, 4));
    auto* inner = static_cast<KxContainer*>(root.add(new KxContainer("inner"), "Center"));
    inner->add(new KxComponent("leaf"));
    // The clone belongs to the caller and is released here together with its children.
    std::unique_ptr<KxContainer> copy(static_cast<KxContainer*>(root.clone()));
    EXPECT_EQ(copy->getGrid(), 7);
    EXPECT_TRUE(copy->isGridSnap());
    ASSERT_EQ(copy->getComponentCount(), 1);
    EXPECT_NE(copy->getComponent(0), inner);
    // The copied child must point to the new container, since a parent pointer taken over from the
    // original would link the two trees.
    EXPECT_EQ(copy->getComponent(0)->getParent(), copy.get());
    EXPECT_NE(copy->findComponent("inner.leaf"), nullptr);
    EXPECT_NE(copy->getLayout(), root.getLayout());
    EXPECT_EQ(static_cast<KxBorderLayout*>(copy->getLayout())->getRegionName(KxBorderLayout::Center),
              CString("inner"));

    // Copying back onto the original (as an edited clone is applied) keeps the
    // layout's record of the children, which share their names with the old ones.
    auto* edited = static_cast<KxBorderLayout*>(copy->getLayout());
    edited->setMargins(10, 10, 10, 10);
    // This replaces root's children, so the local pointer inner must not be used until it is
    // looked up again below.
    root.copy(*copy);
    auto* applied = static_cast<KxBorderLayout*>(root.getLayout());
    EXPECT_EQ(applied->getWest(), 10);
    EXPECT_EQ(applied->getRegionName(KxBorderLayout::Center), CString("inner"));
    root.setExtents(CRect(0, 0, 100, 100));
    root.layoutAll();
    // The extents of 100 by 100 less a margin of 10 on each side leave 10 to 90. This works only
    // if the applied layout can still match its Center record to the new child.
    EXPECT_EQ(root.findComponent("inner")->getBounds(), CRect(10, 10, 90, 90));

    // Copying a container's own child onto it is safe.
    inner = static_cast<KxContainer*>(root.findComponent("inner"));
    // The source is itself one of the children being replaced, so its contents have to be taken
    // over before it is deleted.
    root.copy(*inner);
    EXPECT_EQ(root.getComponentCount(), 1);
    EXPECT_EQ(root.getComponent(0)->getName(), CString("leaf"));
}

} // namespace
