/*
 * Checks the behaviour of single components and small trees: geometry, pads, flags, focus,
 * copying, archiving, listeners, commands and hover. Most tests build a tree on the stack, send
 * events or commands into it and then read the state or the counters kept by probe objects. Focus,
 * capture, clip, menu target, hover and similar references are static and shared by all
 * components, so they are reset around each test. Containers delete the children they still hold,
 * while removed children and clones belong to the test. Framework exceptions arrive as pointers
 * and are released with Delete().
 */
#include "framework/KxComponent.h"

#include "foundation/KxException.h"
#include "framework/KxContainer.h"
#include "framework/KxEvent.h"
#include "platform/core/CResourceException.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CModalDriver.h"
#include "platform/ui/CTreeCtrl.h"
#include "tests/support/FrameworkTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace wavemill_test;

namespace {

// Resets the class-wide interaction state on both sides of a test, so one that stops early cannot
// disturb the next.
class KxComponentTest : public ::testing::Test
{
protected:
    void SetUp() override { resetInteractionState(); }
    void TearDown() override
    {
        // Done while the leak check still exists, because that member is destroyed only after
        // TearDown.
        resetInteractionState();
        KxComponent::setPropertiesHandler(nullptr);
    }
    ComponentLeakCheck leaks;
};

// ---- geometry ----------------------------------------------------------------------

TEST_F(KxComponentTest, SetBoundsKeepsTheLocalOrigin)
{
    KxComponent c("c");
    // The local origin lies 5 pixels inside the top-left corner, which makes location and top-left
    // bounds differ.
    c.setExtents(CRect(-5, -5, 13, 13));
    c.setBounds(CRect(10, 20, 110, 70));
    // The origin keeps its distance from the corner: 10 + 5 = 15 and 20 + 5 = 25. Only the right
    // and bottom extents take up the new size of 100 x 50.
    EXPECT_EQ(c.getLocation(), CPoint(15, 25));
    EXPECT_EQ(c.getExtents(), CRect(-5, -5, 95, 45));
    EXPECT_EQ(c.getBounds(), CRect(10, 20, 110, 70));

    // Moving the origin shifts the extents and the location in opposite directions, so the
    // component stays at the same place in its parent.
    c.setOrigin(0, 0);
    EXPECT_EQ(c.getBounds(), CRect(10, 20, 110, 70));
    EXPECT_EQ(c.getExtents(), CRect(0, 0, 100, 50));
    EXPECT_EQ(c.getOrigin(), CPoint(0, 0));

    c.setOrigin(CPoint(7, 3));
    EXPECT_EQ(c.getExtents(), CRect(-7, -3, 93, 47));
    EXPECT_EQ(c.getBounds(), CRect(10, 20, 110, 70));

    // A new size keeps the top-left corner: -7 + 40 = 33 and -3 + 30 = 27.
    c.setSize(40, 30);
    EXPECT_EQ(c.getExtents(), CRect(-7, -3, 33, 27));
    // The insets are four margins stored in a rectangle, not an area: left and top are added,
    // right and bottom subtracted, so 33 - 3 = 30 and 27 - 4 = 23.
    c.setInsets(CRect(1, 2, 3, 4));
    EXPECT_EQ(c.getClientRect(), CRect(-6, -1, 30, 23));
}

TEST_F(KxComponentTest, DefaultsAndIgnoredSetters)
{
    KxComponent c(nullptr);
    const int unit = KxComponent::getUnitSize();
    EXPECT_EQ(unit, 18);
    EXPECT_TRUE(c.getName().IsEmpty());
    // An unnamed component is labelled with its class name.
    EXPECT_STREQ(c.getLabel().c_str(), "KxComponent");
    EXPECT_EQ(c.getExtents(), CRect(0, 0, unit, unit));
    // Half a unit, the same limit that stops a resize with the mouse.
    EXPECT_EQ(c.getMinimumSize(), CSize(9, 9));
    EXPECT_EQ(c.getMaximumSize(), CSize(128 * unit, 128 * unit));
    EXPECT_TRUE(c.isPrintable());
    EXPECT_TRUE(c.flags.isSet(0));
    EXPECT_EQ(c.getMenu(), CString("KxComponent"));
    EXPECT_EQ(c.getBackground(), 0xFFFFFFu);
    EXPECT_EQ(c.getForeground(), 0u);

    c.setStretch(3);
    // Only 0 to 3 are accepted. A value outside that range is ignored and not clamped, so 3 stays.
    c.setStretch(4);
    c.setStretch(-1);
    EXPECT_EQ(c.getStretch(), 3);
    KxComponent::setStyle(1);
    KxComponent::setStyle(3);
    EXPECT_EQ(KxComponent::iStyle, 1);
    // The style is class-wide, so the test does not leave it at 1 for others.
    KxComponent::setStyle(2);

    // A number is kept as its decimal text, so menus given by name and by number share one field.
    c.setMenu(1234);
    EXPECT_EQ(c.getMenu(), CString("1234"));
    // The cast selects the string overload; a null string gives an empty menu name.
    c.setMenu(static_cast<const char*>(nullptr));
    EXPECT_TRUE(c.getMenu().IsEmpty());
}

TEST_F(KxComponentTest, HitTestFindsThePads)
{
    // Extents 100 x 50, pads 6 (a third of a unit) around each point.
    struct Case { int stretch; CPoint point; int expected; };
    // The result is -1 outside, 0 inside but on no pad, and otherwise a pad number running
    // clockwise from 1 at the top-left corner to 8 at the left edge. Stretch 0 has no pads, 1 has
    // pads 1 and 5, 2 has the four corners and 3 has all eight. Pads reach outside the extents, so
    // (105, 55) hits pad 5 while (-7, 0) is one pixel too far.
    const Case cases[] = {
        {0, {50, 25}, 0}, {0, {0, 0}, 0}, {0, {100, 0}, -1}, {0, {-1, 10}, -1},
        {1, {100, 0}, 0},  // top-right corner has no pad with two pads
        {1, {0, 0}, 1}, {1, {-6, -6}, 1}, {1, {100, 50}, 5}, {1, {105, 55}, 5},
        {1, {-7, 0}, -1}, {1, {50, 25}, 0}, {1, {0, 50}, 0}, {1, {50, 0}, 0},
        {2, {100, 0}, 3}, {2, {0, 50}, 7}, {2, {50, 0}, 0},
        {3, {50, 0}, 2}, {3, {50, 50}, 6}, {3, {100, 25}, 4}, {3, {0, 25}, 8}, {3, {1, 1}, 1},
    };
    for (const Case& c : cases) {
        KxComponent component("c");
        component.setExtents(CRect(0, 0, 100, 50));
        component.setStretch(c.stretch);
        EXPECT_EQ(component.hitTest(c.point), c.expected)
            << "stretch " << c.stretch << " at " << c.point.x << "," << c.point.y;
    }
    // Edge pads need the extents wider (taller) than two pads.
    KxComponent small("small");
    // Two corner pads of 12 pixels fill an edge of 24 completely and leave no room for a middle
    // pad. At 25 there is room.
    small.setExtents(CRect(0, 0, 24, 24));
    small.setStretch(3);
    EXPECT_EQ(small.hitTest(CPoint(12, 0)), 0);
    EXPECT_EQ(small.hitTest(CPoint(0, 12)), 0);
    small.setExtents(CRect(0, 0, 25, 25));
    EXPECT_EQ(small.hitTest(CPoint(12, 0)), 2);
    EXPECT_EQ(small.hitTest(CPoint(0, 12)), 8);
}

TEST_F(KxComponentTest, ContainsGrowsForLinesAndForTheFocusedPads)
{
    KxContainer box("box");
    box.setExtents(CRect(0, 0, 500, 500));
    auto* line = box.add(new KxComponent("line"));
    line->setLocation(100, 100);
    // With no width the rectangle alone would contain no point, so it is widened to be clickable:
    // 5 pixels beside the line hit, 7 miss.
    line->setExtents(CRect(0, 0, 0, 50)); // a vertical line
    EXPECT_TRUE(line->contains(CPoint(95, 120)));
    EXPECT_FALSE(line->contains(CPoint(93, 120)));

    auto* boxed = box.add(new KxComponent("boxed"));
    boxed->setLocation(200, 200);
    boxed->setExtents(CRect(0, 0, 40, 40));
    boxed->setStretch(2);
    // The point is 3 pixels outside the corner, within reach of a pad. It counts only once the
    // component has the focus and the parent's layout allows resizing.
    EXPECT_FALSE(boxed->contains(CPoint(197, 197)));
    KxComponent::setFocus(boxed);
    EXPECT_FALSE(boxed->contains(CPoint(197, 197))); // the plain layout allows no resizing
    box.setLayout(new FreeLayout);
    EXPECT_TRUE(boxed->contains(CPoint(197, 197)));
    EXPECT_TRUE(boxed->contains(CPoint(245, 245)));
}

// ---- flags and tree ------------------------------------------------------------------

TEST_F(KxComponentTest, VisibilityNotifiesOnChangeOnlyAndShowingFollowsAncestors)
{
    KxContainer outer("outer");
    auto* inner = static_cast<KxContainer*>(outer.add(new KxContainer("inner")));
    auto* probe = static_cast<Probe*>(inner->add(new Probe));
    // The probe is visible from the start, so this is no change and must not notify.
    probe->setVisible(true);
    EXPECT_EQ(probe->shown, 0);
    probe->setVisible(false);
    probe->setVisible(false);
    probe->setVisible(true);
    EXPECT_EQ(probe->hidden, 1);
    EXPECT_EQ(probe->shown, 1);
    EXPECT_TRUE(probe->isShowing());
    outer.setVisible(false);
    // Hiding the parent leaves the child's own flag alone; only isShowing() takes the ancestors
    // into account.
    EXPECT_TRUE(probe->isVisible());
    EXPECT_FALSE(probe->isShowing());

    EXPECT_FALSE(probe->isXORDraw());
    inner->setXORDraw(true);
    // XOR drawing is inherited from an ancestor, although the flag was set on the container only.
    EXPECT_TRUE(probe->isXORDraw());

    EXPECT_TRUE(probe->isAncestor(&outer));
    EXPECT_TRUE(probe->isDescendentOf(inner));
    EXPECT_FALSE(probe->isAncestor(nullptr));
    EXPECT_FALSE(outer.isAncestor(probe));
    EXPECT_EQ(probe->findAncestor("outer"), &outer);
    // The search compares names with regard to case, and an empty name finds nothing.
    EXPECT_EQ(probe->findAncestor("OUTER"), nullptr);
    EXPECT_EQ(probe->findAncestor(""), nullptr);
    EXPECT_EQ(probe->getTopMost(), &outer);
    // No container in this tree is a canvas, so the search runs off the top and gives null.
    EXPECT_EQ(probe->getCanvas(), nullptr);
}

TEST_F(KxComponentTest, ModifiedFlagsRunUpAndDownTheTree)
{
    KxContainer outer("outer");
    auto* inner = static_cast<KxContainer*>(outer.add(new KxContainer("inner")));
    KxComponent* leaf = inner->add(new KxComponent("leaf"));
    KxComponent* sibling = outer.add(new KxComponent("sibling"));

    // Setting the flag marks the component and every ancestor, but no siblings.
    leaf->setModified(true);
    EXPECT_TRUE(inner->modified);
    EXPECT_TRUE(outer.modified);
    EXPECT_FALSE(sibling->isModified());

    // Clearing runs the other way, down through all descendants. Otherwise isModified() on outer
    // would still report the leaf.
    outer.setModified(false);
    EXPECT_FALSE(leaf->isModified());
    EXPECT_FALSE(outer.isModified());

    // A descendant's flag shows through every ancestor without setting theirs.
    leaf->modified = true;
    EXPECT_FALSE(outer.modified);
    EXPECT_TRUE(outer.isModified());
    EXPECT_TRUE(inner->isModified());
    inner->setModified(false);
    EXPECT_FALSE(outer.isModified());

    leaf->move(10, 25); // rounded to the unit grid: 18, 18
    EXPECT_EQ(leaf->getLocation(), CPoint(18, 18));
    EXPECT_TRUE(outer.isModified());
    // Rounding treats both signs alike: 26 is nearer to 18 than to 36, and -26 goes to -18.
    leaf->setLocation(26, -26);
    leaf->snapToGrid();
    EXPECT_EQ(leaf->getLocation(), CPoint(18, -18));
}

TEST_F(KxComponentTest, FocusIsRefusedToDisabledAndNotifiesBothSides)
{
    KxContainer box("box");
    auto* first = static_cast<Probe*>(box.add(new Probe("first")));
    auto* second = static_cast<Probe*>(box.add(new Probe("second")));
    KxComponent::setFocus(first);
    EXPECT_TRUE(KxComponent::inFocus(first));
    KxComponent::setFocus(first);
    // Setting the focus where it already is gives no second notification.
    EXPECT_EQ(first->focusGains, 1);

    second->setEnabled(false);
    KxComponent::setFocus(second);
    // A refused request leaves the focus with its holder and does not clear it.
    EXPECT_EQ(KxComponent::getFocus(), first);

    second->setEnabled(true);
    KxComponent::setFocus(second);
    EXPECT_EQ(first->focusLosses, 1);
    EXPECT_EQ(second->focusGains, 1);

    // Removal drops the focus, as a component outside the tree should not hold it, and returns
    // ownership to the caller, who deletes it below.
    box.remove(second);
    EXPECT_EQ(KxComponent::getFocus(), nullptr);
    delete second;
}

TEST_F(KxComponentTest, DestructionClearsTheClassWideReferences)
{
    auto* c = new KxComponent("c");
    KxComponent::setFocus(c);
    KxComponent::setCapture(c);
    KxComponent::setMenuTarget(c);
    KxComponent::pHover = c;
    KxComponent::pToolTipTarget = c;
    KxComponent::pPrevFocus = c;
    KxComponent::pClip = c;
    KxComponent::pDrag = c;
    // Every static reference points at the object here, so one that the destructor missed would be
    // left dangling and show up below.
    delete c;
    EXPECT_EQ(KxComponent::getFocus(), nullptr);
    EXPECT_EQ(KxComponent::getCapture(), nullptr);
    EXPECT_EQ(KxComponent::getMenuTarget(), nullptr);
    EXPECT_EQ(KxComponent::pHover, nullptr);
    EXPECT_EQ(KxComponent::pToolTipTarget, nullptr);
    EXPECT_EQ(KxComponent::pPrevFocus, nullptr);
    EXPECT_FALSE(KxComponent::isClip());
    EXPECT_EQ(KxComponent::getDrag(), nullptr);

    // A container takes its descendants' references with it.
    auto* box = new KxContainer("box");
    auto* inner = static_cast<KxContainer*>(box->add(new KxContainer("inner")));
    KxComponent* leaf = inner->add(new KxComponent("leaf"));
    KxComponent::setFocus(leaf);
    // The references point at different depths, so deleting the box must clear those of children
    // and grandchildren alike.
    KxComponent::setMenuTarget(inner);
    KxComponent::pHover = leaf;
    delete box;
    EXPECT_EQ(KxComponent::getFocus(), nullptr);
    EXPECT_EQ(KxComponent::getMenuTarget(), nullptr);
    EXPECT_EQ(KxComponent::pHover, nullptr);
}

// ---- copy and persistence ----------------------------------------------------------------

void decorate(KxComponent& c)
{
    // The values differ from those of a fresh component, so a field lost in a clone or an archive
    // shows up in expectSameState().
    c.setName("gauge");
    c.setLocation(12, -34);
    c.setExtents(CRect(-2, -3, 50, 60));
    c.setVisible(false);
    c.setEnabled(false);
    c.setBackground(0x00123456);
    c.setForeground(0x00ABCDEF);
    c.setCommandId(4711);
    c.setStretch(3);
    c.setInsets(CRect(1, 2, 3, 4));
    c.setPrintable(false);
    c.flags.set(5, true);
    c.setMenu("KXGAUGE");
    c.clipToExtents = true;
}

// Compares what a clone and an archive have in common. clipToExtents is left out because a clone
// keeps it and an archive does not; the tests check it themselves.
void expectSameState(const KxComponent& a, const KxComponent& b)
{
    EXPECT_EQ(a.getName(), b.getName());
    EXPECT_EQ(a.getLocation(), b.getLocation());
    EXPECT_EQ(a.getExtents(), b.getExtents());
    EXPECT_EQ(a.isVisible(), b.isVisible());
    EXPECT_EQ(a.isEnabled(), b.isEnabled());
    EXPECT_EQ(a.getBackground(), b.getBackground());
    EXPECT_EQ(a.getForeground(), b.getForeground());
    EXPECT_EQ(a.getCommandId(), b.getCommandId());
    EXPECT_EQ(a.getStretch(), b.getStretch());
    EXPECT_EQ(a.getInsets(), b.getInsets());
    EXPECT_EQ(a.flags.getBits(), b.flags.getBits());
    EXPECT_EQ(a.getMenu(), b.getMenu());
}

TEST_F(KxComponentTest, CloneCopiesStateButNotLinks)
{
    KxContainer box("box");
    auto* original = box.add(new KxComponent("x"));
    decorate(*original);
    original->setTooltipText("tip");
    original->setModified(true);
    KxComponent listener("listener");
    original->addListener(&listener);

    // The clone has no parent, so the test owns it and must delete it.
    std::unique_ptr<KxComponent> copy(static_cast<KxComponent*>(original->clone()));
    expectSameState(*original, *copy);
    EXPECT_TRUE(copy->clipToExtents);
    EXPECT_EQ(copy->getParent(), nullptr);
    // Links are tied to the original: parent, listeners, tooltip text and the modified flag stay
    // behind.
    EXPECT_TRUE(copy->getListeners().isEmpty());
    EXPECT_TRUE(copy->getTooltipText(CPoint()).IsEmpty());
    EXPECT_FALSE(copy->isModified());

    try {
        // Copying onto itself is refused with an exception and not treated as a no-op.
        original->copy(*original);
        FAIL();
    } catch (KxException* e) {
        EXPECT_STREQ(e->getTitle().c_str(), "KxComponent");
        EXPECT_STREQ(e->getMessage().c_str(), "Cannot copy component to itself!");
        e->Delete();
    }
}

TEST_F(KxComponentTest, ArchiveRoundTripKeepsEveryPersistentField)
{
    KxComponent original("x");
    decorate(original);
    std::unique_ptr<KxComponent> read(roundTrip(&original));
    expectSameState(original, *read);
    EXPECT_FALSE(read->clipToExtents); // not persisted
}

TEST_F(KxComponentTest, ArchiveHoldsTheFieldsInTheDocumentedOrder)
{
    KxComponent c("gauge");
    c.setLocation(12, -34);
    c.setExtents(CRect(-2, -3, 50, 60));
    c.setVisible(false);
    c.setForeground(0x00ABCDEF);
    c.setBackground(0x00123456);
    c.setCommandId(4711);
    c.setStretch(3);
    c.setInsets(CRect(1, 2, 3, 4));
    c.setPrintable(false);
    c.flags.set(5, true);
    // Distinct keys make the identities in the stream recognisable. Listeners are written as these
    // numbers, not as nested objects.
    c.setHashKey(7);
    c.setMenu("KXGAUGE");
    KxComponent first("first"), second("second");
    first.setHashKey(3);
    second.setHashKey(9);
    c.addListener(&first);
    c.addListener(&second);

    ArchiveBytes in(writeToBytes(&c));
    EXPECT_EQ(in.classTag(), "KxComponent");
    EXPECT_EQ(in.int32(), 2); // version
    EXPECT_EQ(in.string(), "gauge");
    // Values in braces are evaluated from left to right, so the stream is read in order. Calls
    // placed directly in the constructor's parentheses would have no fixed order.
    const std::int32_t location[] = {in.int32(), in.int32()};
    EXPECT_EQ(CPoint(location[0], location[1]), CPoint(12, -34));
    const std::int32_t extents[] = {in.int32(), in.int32(), in.int32(), in.int32()};
    EXPECT_EQ(CRect(extents[0], extents[1], extents[2], extents[3]), CRect(-2, -3, 50, 60));
    EXPECT_EQ(in.int32(), 2);          // visible bit 0 clear, enabled bit 1 set
    EXPECT_EQ(in.int32(), 0x00ABCDEF); // foreground before background
    EXPECT_EQ(in.int32(), 0x00123456);
    EXPECT_EQ(in.int32(), 4711);
    EXPECT_EQ(in.int32(), 3);
    const std::int32_t insets[] = {in.int32(), in.int32(), in.int32(), in.int32()};
    EXPECT_EQ(CRect(insets[0], insets[1], insets[2], insets[3]), CRect(1, 2, 3, 4));
    EXPECT_EQ(in.int32(), 0x21); // bit 0 and bit 5; printable (bit 1) off
    EXPECT_EQ(in.int32(), 7);    // own identity
    EXPECT_EQ(in.int32(), 2);    // listener count, then their identities
    EXPECT_EQ(in.int32(), 3);
    EXPECT_EQ(in.int32(), 9);
    EXPECT_EQ(in.string(), "KXGAUGE");
    // Nothing may follow the menu name, so an extra field at the end would fail here.
    EXPECT_TRUE(in.atEnd());
}

TEST_F(KxComponentTest, OlderVersionsReadWhatTheyHold)
{
    KxComponent original("x");
    decorate(original);
    std::vector<BYTE> bytes = writeToBytes(&original);
    // Class tag 0xFFFF, schema, name length and "KxComponent": the version follows.
    const size_t versionAt = 2 + 2 + 2 + std::strlen("KxComponent");
    // Confirms that the computed offset, 2 + 2 + 2 + 11 = 17, really hits the version before bytes
    // are patched there.
    ASSERT_EQ(bytes[versionAt], 2);

    std::vector<BYTE> version1 = bytes;
    version1[versionAt] = 1;
    // The menu name is the last field, one length byte and seven characters, so cutting 8 bytes
    // leaves what version 1 held.
    version1.resize(version1.size() - (1 + std::strlen("KXGAUGE"))); // no menu name
    std::unique_ptr<KxComponent> fromVersion1(readFromBytes<KxComponent>(version1));
    EXPECT_EQ(fromVersion1->getName(), CString("gauge"));
    EXPECT_EQ(fromVersion1->getBackground(), 0x00123456u);
    // A field the older stream lacks keeps its default instead of becoming empty.
    EXPECT_EQ(fromVersion1->getMenu(), CString("KxComponent"));

    // Keeps the header and the four version bytes only, as version 0 held no fields of this class.
    std::vector<BYTE> version0(bytes.begin(), bytes.begin() + long(versionAt + 4));
    version0[versionAt] = 0;
    std::unique_ptr<KxComponent> fromVersion0(readFromBytes<KxComponent>(version0));
    EXPECT_TRUE(fromVersion0->getName().IsEmpty());
    EXPECT_TRUE(fromVersion0->isVisible());
}

TEST_F(KxComponentTest, ImpossibleListenerCountFailsCleanly)
{
    KxComponent original("x");
    std::vector<BYTE> bytes = writeToBytes(&original);
    // The listener count sits before the menu name (a length byte and 11 characters).
    const size_t countAt = bytes.size() - 12 - 4;
    ASSERT_EQ(bytes[countAt], 0);
    // Sets the highest byte of the little-endian count, which turns 0 into 0x40000000, over a
    // billion listeners that the stream cannot hold.
    bytes[countAt + 3] = 0x40;
    bool refused = false;
    try {
        // Deletes the result in case the read succeeds, so a failing test does not leak as well.
        delete readFromBytes<KxComponent>(bytes);
    } catch (CArchiveException* e) {
        // The cause must be the count itself, not merely the end of the data reached while looping
        // over it.
        refused = e->m_cause == CArchiveException::badCount;
        e->Delete();
    }
    EXPECT_TRUE(refused);
}

// ---- listeners and action events ------------------------------------------------------

TEST_F(KxComponentTest, ActionWithoutListenersGoesToTheParent)
{
    ProbeContainer box;
    KxComponent* child = box.add(new KxComponent("child"));
    KxEvent clipAll = commandEvent(801);
    EXPECT_TRUE(child->onCommand(clipAll));
    ASSERT_EQ(box.actions.size(), 1u);
    // With no listener registered, the action of the command goes to the parent instead.
    EXPECT_EQ(box.actions[0], "CLIP.ALL");

    // Codes the component does not handle go up in the parent's coordinates.
    child->setLocation(5, 6);
    KxEvent unknown = commandEvent(4242, 1, 1);
    child->onCommand(unknown);
    EXPECT_EQ(box.commands.back(), 4242u);
    // The point is translated by the child's location: (1, 1) + (5, 6) = (6, 7).
    EXPECT_EQ(box.lastPoint, CPoint(6, 7));
    KxComponent orphan("orphan");
    KxEvent lost = commandEvent(4242);
    // Without a parent there is nowhere to pass the command, so it is reported as unhandled.
    EXPECT_FALSE(orphan.onCommand(lost));
}

TEST_F(KxComponentTest, ActionEventsReachListenersInsideTheTreeOnly)
{
    ProbeContainer root("root");
    auto* source = static_cast<Probe*>(root.add(new Probe("source")));
    auto* peer = static_cast<Probe*>(root.add(new Probe("peer")));
    // Has no parent and so is not in the tree of root. Being declared after root, it is destroyed
    // while source still lists it, so its destructor has to unlink it.
    Probe outsider("outsider");
    source->setCommandId(77);
    source->addListener(peer);
    source->addListener(peer);
    source->addListener(&outsider);
    source->addListener(&root);
    // The second registration of peer is ignored, which leaves peer, outsider and root.
    EXPECT_EQ(source->getListeners().size(), 3);

    source->actionEvent("curve.added");
    ASSERT_EQ(peer->actions.size(), 1u);
    EXPECT_EQ(peer->actions[0], "curve.added");
    // The event carries the command id of its source, so a listener can tell senders apart.
    EXPECT_EQ(peer->commands[0], 77u);
    EXPECT_TRUE(outsider.actions.empty());
    // The root listens directly, and the peer passes the command it does not
    // handle on to its parent.
    EXPECT_EQ(root.actions.size(), 2u);

    source->removeListener(peer);
    source->actionEvent("again");
    EXPECT_EQ(peer->actions.size(), 1u);
}

TEST_F(KxComponentTest, DeletedListenerLeavesNoDanglingLink)
{
    KxContainer root("root");
    KxComponent* source = root.add(new KxComponent("source"));
    auto* listener = root.add(new Probe("listener"));
    source->addListener(listener);
    // The destructor of the listener must find its way back to source and remove the entry there.
    delete listener;
    EXPECT_TRUE(source->getListeners().isEmpty());
    source->actionEvent("still.safe");

    auto* other = root.add(new Probe("other"));
    // The opposite order: here source listens and the component it listens to dies first. Deleting
    // source afterwards must not touch the freed object.
    other->addListener(source);
    delete other; // the listened-to side goes first
    root.remove(source);
    delete source;
}

// A listener that deletes the component whose action it receives, as a list
// does when a row's own "remove" button fires. On "remove" it first asks the
// row to fire "delete", so the deletion happens inside a nested walk.
class Remover : public Probe
{
public:
    using Probe::Probe;
    bool onCommand(KxEvent& e) override
    {
        // Records the event first, because the source may be gone by the end of this method.
        Probe::onCommand(e);
        // Gives null for a source that is not a component, and both branches below are then
        // skipped.
        auto* source = dynamic_cast<KxComponent*>(e.source);
        const std::string action = e.action.c_str();
        if (source && action == "remove")
            source->actionEvent("delete");
        else if (source && action == "delete")
            delete source;
        // Does not touch the source any more, which may just have been deleted.
        return true;
    }
};

TEST_F(KxComponentTest, ListenerMayDeleteTheSourceOfTheAction)
{
    KxContainer root("root");
    KxComponent* row = root.add(new KxComponent("row"));
    auto* remover = static_cast<Remover*>(root.add(new Remover("remover")));
    auto* later = static_cast<Probe*>(root.add(new Probe("later")));
    row->addListener(remover);
    row->addListener(later);
    // The remover comes first in the list, so it gets "remove", fires "delete" and destroys the
    // row while two walks over the row's listeners are running. Both must stop without reading the
    // row again.
    row->actionEvent("remove");
    EXPECT_EQ(root.getComponentCount(), 2);
    EXPECT_EQ(remover->actions, (std::vector<std::string>{"remove", "delete"}));
    EXPECT_TRUE(later->actions.empty()); // both walks ended with their source

    // A walk that ends normally, or by a listener's exception, leaves nothing
    // behind: the component can still fire and be deleted afterwards.
    KxComponent* kept = root.add(new KxComponent("kept"));
    // Here the plain listener comes before the remover, so it also hears the final "delete".
    kept->addListener(later);
    kept->addListener(remover);
    kept->actionEvent("ping");
    later->actions.clear();
    struct Throwing : Probe
    {
        using Probe::Probe;
        // Leaves the walk through an exception, so the bookkeeping of the walk must be undone
        // while unwinding.
        bool onCommand(KxEvent&) override { throw new KxException("Test", "listener failed", nullptr); }
    };
    auto* throwing = root.add(new Throwing("throwing"));
    kept->addListener(throwing);
    try {
        kept->actionEvent("ping");
        FAIL();
    } catch (KxException* e) {
        e->Delete();
    }
    kept->actionEvent("delete");
    // One "ping" from the walk that threw and one "delete"; the earlier ping was cleared.
    EXPECT_EQ(later->actions.size(), 2u);
    // The pointer is stale by now and is only compared, not followed.
    EXPECT_EQ(root.getIndex(kept), -1);
}

// ---- commands --------------------------------------------------------------------------

TEST_F(KxComponentTest, CutRemovesAndCopyLeavesACloneInTheClip)
{
    ProbeContainer box;
    KxComponent* original = box.add(new KxComponent("original"));
    original->setBackground(0x112233);

    KxEvent copy = commandEvent(57713);
    EXPECT_TRUE(original->onCommand(copy));
    EXPECT_EQ(original->getParent(), &box);
    ASSERT_TRUE(KxComponent::isClip());
    // Copy puts a clone into the clip, so the original stays in its container.
    EXPECT_NE(KxComponent::getClip(), original);
    EXPECT_EQ(KxComponent::getClip()->getName(), CString("original"));
    EXPECT_EQ(KxComponent::getClip()->getBackground(), 0x112233u);

    // Cleared so that the modified flag checked below can only come from the cut.
    box.setModified(false);
    KxEvent cut = commandEvent(57712);
    EXPECT_TRUE(original->onCommand(cut));
    EXPECT_EQ(KxComponent::getClip(), original); // the earlier clone was deleted
    // Cut moves the component itself into the clip without cloning, and the box gives it up.
    EXPECT_EQ(original->getParent(), nullptr);
    EXPECT_EQ(box.getComponentCount(), 0);
    EXPECT_TRUE(box.isModified());
}

TEST_F(KxComponentTest, CtrlXCutsAndOtherKeysBubble)
{
    ProbeContainer box;
    KxComponent* child = box.add(new KxComponent("child"));
    KxEvent ctrlX(nullptr, WM_CHAR, 'x', 0, 0);
    // The same character without this modifier is an ordinary key, as the second half shows.
    ctrlX.modifiers = KxEvent::CTRL;
    EXPECT_TRUE(child->processKeyEvent(ctrlX));
    EXPECT_EQ(KxComponent::getClip(), child);
    EXPECT_EQ(box.getComponentCount(), 0);

    KxComponent* next = box.add(new KxComponent("next"));
    KxEvent plain(nullptr, WM_CHAR, 'x', 0, 0);
    EXPECT_FALSE(next->processKeyEvent(plain)); // up to the box, which has no parent
    EXPECT_EQ(next->getParent(), &box);
}

TEST_F(KxComponentTest, ZOrderCommandsAndPasteOnAPlainComponent)
{
    ProbeContainer box;
    KxComponent* a = box.add(new KxComponent("a"));
    KxComponent* b = box.add(new KxComponent("b"));
    KxComponent* c = box.add(new KxComponent("c"));
    struct Case { KxComponent* target; unsigned code; std::vector<KxComponent*> order; };
    // The steps build on each other, each starting from the order the last one left: abc, cab,
    // abc, bac, abc. The head of the list is the back, because children paint in list order.
    const Case cases[] = {
        {c, 57718, {c, a, b}}, // send to back
        {c, 57719, {a, b, c}}, // bring to front
        {a, 57716, {b, a, c}}, // one step forward
        {a, 57715, {a, b, c}}, // one step back
        {a, 57715, {a, b, c}}, // the head stays
    };
    for (const Case& step : cases) {
        box.setModified(false);
        KxEvent e = commandEvent(step.code);
        EXPECT_TRUE(step.target->onCommand(e));
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(box.getComponent(i), step.order[size_t(i)]) << "command " << step.code;
        // Holds for the last step as well, where the order does not change.
        EXPECT_TRUE(box.modified);
    }
    KxEvent paste = commandEvent(57714);
    try {
        // Only containers can take the clip, so paste on a plain component throws.
        a->onCommand(paste);
        FAIL();
    } catch (KxException* e) {
        EXPECT_STREQ(e->getMessage().c_str(), "Not a container!");
        e->Delete();
    }
}

TEST_F(KxComponentTest, PropertiesDialogThatCannotBeCreatedThrowsWithItsCause)
{
    CFunctionModalDriver driver;
    CModalDriverScope scope(driver);
    KxComponent component("c");

    // No template of this name exists, so creating the window fails before the driver is asked to
    // run it.
    CDialog missing("NO_SUCH_TEMPLATE");
    try {
        component.runPropertiesDialog(missing);
        FAIL();
    } catch (KxException* e) {
        EXPECT_STREQ(e->getTitle().c_str(), "KxComponent");
        EXPECT_STREQ(e->getMessage().c_str(), "Unable to create dialog 'KxComponent'");
        ASSERT_NE(e->getCause(), nullptr);
        // The platform's exception is kept as the cause, so the reason for the failure is not lost
        // behind the general message.
        EXPECT_TRUE(e->getCause()->IsKindOf(RUNTIME_CLASS(CResourceException)));
        e->Delete();
    }

    // What fails inside a dialog that was created is not a creation failure.
    KxException* thrown = new KxException("Field", "bad value", nullptr);
    driver.onDialog = [thrown](CDialog&) { throw thrown; };
    CDialog present("KXCOMPONENT");
    try {
        component.runPropertiesDialog(present);
        FAIL();
    } catch (KxException* e) {
        // The very same object comes out. Wrapping it would report a failure to create a dialog
        // that was in fact open.
        EXPECT_EQ(e, thrown);
        e->Delete();
    }

    // The dialog that threw was closed and runs again.
    EXPECT_EQ(present.GetSafeHwnd(), nullptr);
    driver.onDialog = [](CDialog& d) { d.PressButton(IDOK); };
    EXPECT_EQ(component.runPropertiesDialog(present), IDOK);
}

TEST_F(KxComponentTest, PropertiesGoThroughTheInstalledHandler)
{
    // The dialogs layer installs a real handler when the library loads; this
    // test starts without one and puts it back afterwards.
    struct HandlerRestore {
        KxComponent::PropertiesHandler saved = KxComponent::getPropertiesHandler();
        // The destructor puts the handler back on each way out of the test body, including the
        // early return of FAIL().
        ~HandlerRestore() { KxComponent::setPropertiesHandler(saved); }
    } restore;
    KxComponent::setPropertiesHandler(nullptr);

    ProbeContainer box;
    KxComponent* child = box.add(new KxComponent("child"));
    KxEvent properties = commandEvent(57720);
    try {
        // Without a handler the command fails loudly with the same message as a dialog that cannot
        // be created.
        child->onCommand(properties);
        FAIL();
    } catch (KxException* e) {
        EXPECT_STREQ(e->getMessage().c_str(), "Unable to create dialog 'KxComponent'");
        e->Delete();
    }

    // Static so that the lambda can set it without a capture.
    static KxComponent* asked = nullptr;
    KxComponent::setPropertiesHandler([](KxComponent* c, CWnd*) {
        asked = c;
        c->setName("renamed");
        // True reports that the properties were accepted, and that marks the tree as modified.
        return true;
    });
    box.setModified(false);
    EXPECT_TRUE(child->onCommand(properties));
    EXPECT_EQ(asked, child);
    EXPECT_EQ(child->getName(), CString("renamed"));
    EXPECT_TRUE(box.modified);

    KxEvent doubleClick = mouseEvent(WM_LBUTTONDBLCLK, 3, 3, MK_LBUTTON);
    // Cleared so that the check below proves a second call, made by the double click.
    asked = nullptr;
    child->dispatchEvent(doubleClick);
    EXPECT_EQ(asked, child);
}

TEST_F(KxComponentTest, DisabledComponentHandsEventsToItsParent)
{
    ProbeContainer box;
    auto* child = static_cast<Probe*>(box.add(new Probe("child")));
    child->setLocation(10, 20);
    // A disabled component does not look at the event itself but passes it up, with the point
    // moved into the parent's coordinates: (3 + 10, 4 + 20).
    child->setEnabled(false);
    KxEvent e = commandEvent(4242, 3, 4);
    child->dispatchEvent(e);
    EXPECT_TRUE(child->commands.empty());
    ASSERT_EQ(box.commands.size(), 1u);
    EXPECT_EQ(box.lastPoint, CPoint(13, 24));
}

TEST_F(KxComponentTest, TooltipRequestStoresTheText)
{
    KxComponent c("tipped");
    c.setTooltipText("Voltage");
    KxEvent request;
    request.kind = KxEvent::TOOLTIP_REQUEST;
    EXPECT_TRUE(c.dispatchEvent(request));
    // The answer is left in a static string and not in the event.
    EXPECT_STREQ(KxComponent::sToolTip.c_str(), "Voltage");
    EXPECT_EQ(KxComponent::pToolTipTarget, nullptr);
    // With Ctrl held, the request yields a description of the component instead of its tooltip
    // text.
    request.modifiers = KxEvent::CTRL;
    c.dispatchEvent(request);
    EXPECT_STREQ(KxComponent::sToolTip.c_str(), "KxComponent(Name=\"tipped\", Origin(0,0))");
}

TEST_F(KxComponentTest, HoverTrackingEntersAndExitsOnlyWhenSwitchedOn)
{
    KxContainer root("root");
    root.setExtents(CRect(0, 0, 100, 50));
    auto* left = static_cast<Probe*>(root.add(new Probe("left")));
    auto* right = static_cast<Probe*>(root.add(new Probe("right")));
    left->setBounds(CRect(0, 0, 50, 50));
    right->setBounds(CRect(50, 0, 100, 50));
    auto moveTo = [&](int x) {
        KxEvent e = mouseEvent(WM_MOUSEMOVE, x, 10);
        root.deliverEvent(e);
    };
    moveTo(10);
    // Tracking is off by default, so the same move that enters the child below does nothing here.
    EXPECT_EQ(left->enters, 0);
    KxComponent::bHover = true;
    moveTo(10);
    // A second move within the same child must not enter it again; only crossing to x = 60 changes
    // the hovered component.
    moveTo(20);
    moveTo(60);
    // The switch is class-wide, so it is turned off before the checks.
    KxComponent::bHover = false;
    EXPECT_EQ(left->enters, 1);
    EXPECT_EQ(left->exits, 1);
    EXPECT_EQ(right->enters, 1);
    EXPECT_EQ(KxComponent::pHover, right);
    EXPECT_EQ(right->getLocationOnCanvas(), CPoint(50, 0));
}

TEST_F(KxComponentTest, InvalidateIsIgnoredWhilePainting)
{
    ProbeContainer box;
    KxComponent* child = box.add(new KxComponent("child"));
    child->setLocation(10, 10);
    child->invalidate(true);
    ASSERT_EQ(box.invalidated.size(), 1u);
    // The request reaches the parent in its own coordinates: the default 18 x 18 extents moved by
    // (10, 10).
    EXPECT_EQ(box.invalidated[0], CRect(10, 10, 28, 28));
    EXPECT_EQ(box.modes[0], 3);

    // A request made during painting is dropped, not queued, so painting cannot trigger itself
    // again.
    KxComponent::bPainting = true;
    child->invalidate(false);
    KxComponent::bPainting = false;
    EXPECT_EQ(box.invalidated.size(), 1u);

    // A focused stretchable component includes its pads.
    child->setStretch(1);
    KxComponent::setFocus(child);
    // Setting the focus may itself have asked for a redraw, so the record starts fresh.
    box.invalidated.clear();
    child->invalidate(false);
    ASSERT_FALSE(box.invalidated.empty());
    // The area grows by half a unit on each side, 10 - 9 = 1 and 28 + 9 = 37, which covers pads
    // that stick out by 6.
    EXPECT_EQ(box.invalidated.back(), CRect(1, 1, 37, 37));
    EXPECT_EQ(box.modes.back(), 0);
}

TEST_F(KxComponentTest, PopulateAddsOneItemPerComponent)
{
    KxContainer box("box");
    KxComponent* child = box.add(new KxComponent("child"));
    CTreeCtrl tree;
    HTREEITEM boxItem = box.populateAll(tree, TVI_ROOT);
    // The child is added by its own call. The total of two shows that the call on the box did not
    // already include it.
    HTREEITEM childItem = child->populateAll(tree, boxItem);
    EXPECT_EQ(tree.GetCount(), 2u);
    EXPECT_EQ(tree.GetItemText(boxItem), CString("box"));
    EXPECT_EQ(tree.GetParentItem(childItem), boxItem);
    // Each item carries the pointer to its component, which leads from a tree selection back to
    // the object.
    EXPECT_EQ(reinterpret_cast<KxComponent*>(tree.GetItemData(childItem)), child);
}

} // namespace
