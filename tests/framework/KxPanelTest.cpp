/*
 * Checks a panel's defaults, its copies through archive and clone, its stored layout, its reaction
 * to the focus and its painting in three styles. The layout tests write the bytes by hand and read
 * them back as a panel, with a marker behind the fields to show that the reader stopped in the
 * right place. The painting tests render into an image and compare single pixels. Focus and style
 * are set through static calls, so a fixture or a scope object surrounds the tests that change
 * them.
 */
#include "framework/KxPanel.h"

#include "tests/support/FrameworkTestSupport.h"
#include "foundation/KxBitSet.h"
#include "framework/KxCanvas.h"
#include "platform/core/CArchive.h"
#include "platform/core/CMemFile.h"
#include "framework/KxContainer.h"
#include "platform/ui/WinMessages.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using wavemill_test::ComponentLeakCheck;

TEST(KxPanel, DefaultsAndClientRectangle)
{
    ComponentLeakCheck leaks;
    KxPanel panel;
    EXPECT_STREQ(panel.getName(), "KxPanel");
    EXPECT_EQ(panel.getExtents(), CRect(0, 0, 36, 36));
    EXPECT_TRUE(panel.isBorder());
    // The border takes 2 units on each side, so 0 to 36 shrinks to 2 to 34.
    EXPECT_EQ(panel.getClientRect(), CRect(2, 2, 34, 34));
    EXPECT_EQ(panel.getStretch(), 0);
    EXPECT_EQ(panel.getForeground(), COLORREF(0x808080));
    ASSERT_NE(panel.getLayout(), nullptr);
    EXPECT_STREQ(panel.getLayout()->getClassName(), "KxBagLayout");
    EXPECT_EQ(panel.getLayout()->getDragConstraint(), 2);
    EXPECT_TRUE(panel.canContain(nullptr));
    panel.setBorder(false);
    EXPECT_EQ(panel.getClientRect(), panel.getExtents());
    // A missing property reads as an empty string and is not an error.
    EXPECT_TRUE(panel.getProperty("absent").isEmpty());
}

TEST(KxPanel, ArchiveAndCloneKeepBorderAndProperties)
{
    ComponentLeakCheck leaks;
    KxPanel panel;
    panel.setBorder(false);
    panel.setProperty("units", "kV");
    panel.setProperty("scale", "2.5");
    panel.setProperty("units", "V"); // replaces
    panel.add(new KxComponent("child"));
    std::unique_ptr<KxPanel> back(wavemill_test::roundTrip(&panel));
    std::unique_ptr<KxObject> cloned(panel.clone());
    // The casts give both pointers one type for the list, and the dynamic_cast inside the loop
    // then proves that each copy is still a KxPanel.
    for (KxObject* object : {static_cast<KxObject*>(back.get()), cloned.get()}) {
        auto* copy = dynamic_cast<KxPanel*>(object);
        ASSERT_NE(copy, nullptr);
        EXPECT_FALSE(copy->isBorder());
        // Three calls to setProperty leave two entries, because the second "units" replaced the
        // first.
        EXPECT_EQ(copy->getProperties().getPropertyCount(), 2);
        EXPECT_STREQ(copy->getProperty("units").c_str(), "V");
        EXPECT_STREQ(copy->getProperty("scale").c_str(), "2.5");
        EXPECT_NE(copy->findComponent("child"), nullptr);
    }
}

namespace {

constexpr int marker = 0x5A5A5A5A;

// A panel in its archive layout, written by hand: the container part, the
// version and the fields the caller writes, then a marker.
std::vector<BYTE> panelBytes(int version, const std::function<void(CArchive&)>& fields)
{
    CMemFile file;
    {
        CArchive archive(&file, CArchive::store);
        // ReadObject expects the class ahead of the object's data, so it is written here by hand.
        archive.WriteClass(RUNTIME_CLASS(KxPanel));
        KxContainer container("old");
        // The qualified call writes the container part alone. The name "old" travels in it, and
        // the reading test looks for it.
        container.KxContainer::Serialize(archive);
        archive << version;
        fields(archive);
        archive << marker;
        // The archive buffers its output, so it is closed before Detach takes the bytes. Otherwise
        // the end of the data could be missing.
        archive.Close();
    }
    return file.Detach();
}

// Reads the panel and checks that exactly its fields were consumed.
std::unique_ptr<KxPanel> readPanel(const std::vector<BYTE>& bytes)
{
    CMemFile file(bytes.data(), UINT(bytes.size()));
    CArchive archive(&file, CArchive::load);
    // The class passed to ReadObject limits what it accepts to panels, which the static_cast
    // relies on.
    std::unique_ptr<KxPanel> panel(static_cast<KxPanel*>(archive.ReadObject(RUNTIME_CLASS(KxPanel))));
    int next = 0;
    archive >> next;
    EXPECT_EQ(next, marker);
    return panel;
}

} // namespace

TEST(KxPanel, ReadsTheDocumentedLayoutAndVersionZero)
{
    ComponentLeakCheck leaks;
    auto panel = readPanel(panelBytes(1, [](CArchive& archive) {
        // The order is fixed: first the bit set with the border flag, then the properties.
        // Swapping them would make the reader take one for the other.
        KxBitSet(0).writeObject(archive); // no border
        KxProperties properties;
        properties.addProperty("units", "kV");
        properties.writeObject(archive);
    }));
    ASSERT_NE(panel, nullptr);
    EXPECT_STREQ(panel->getName(), "old");
    EXPECT_FALSE(panel->isBorder());
    EXPECT_STREQ(panel->getProperty("units").c_str(), "kV");

    // Version 0 has nothing after the version: the defaults stay.
    panel = readPanel(panelBytes(0, [](CArchive&) {}));
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isBorder());
    EXPECT_EQ(panel->getProperties().getPropertyCount(), 0);
}

// The focus outlives a single test, so the state is reset before and after each one. The
// destructor body runs before the members are destroyed, so the last reset comes before the leak
// check ends.
class KxPanelFocusTest : public ::testing::Test
{
protected:
    KxPanelFocusTest() { wavemill_test::resetInteractionState(); }
    ~KxPanelFocusTest() override { wavemill_test::resetInteractionState(); }
    ComponentLeakCheck leaks;
};

// A click on a panel lying directly on the canvas brings it in front of its
// overlapping siblings.
TEST_F(KxPanelFocusTest, ClickOnAPanelOnTheCanvasBringsItToTheFront)
{
    KxCanvas canvas;
    canvas.setExtents(CRect(0, 0, 300, 300));
    auto* below = new KxPanel;
    auto* above = new KxPanel;
    canvas.add(below);
    canvas.add(above);
    below->setBounds(CRect(0, 0, 100, 100));
    // The panels share only the square from 50 to 100, and the later one, at index 1, lies in
    // front there.
    above->setBounds(CRect(50, 50, 150, 150));
    // (20, 20) is only on the lower panel.
    KxEvent press = wavemill_test::mouseEvent(WM_LBUTTONDOWN, 20, 20, MK_LBUTTON);
    canvas.deliverEvent(press);
    KxEvent release = wavemill_test::mouseEvent(WM_LBUTTONUP, 20, 20);
    canvas.deliverEvent(release);
    EXPECT_EQ(KxComponent::getFocus(), below);
    // The clicked panel moves from index 0 to 1, and the other one drops to 0.
    EXPECT_EQ(canvas.getIndex(below), 1);
    EXPECT_EQ(canvas.getIndex(above), 0);
}

TEST_F(KxPanelFocusTest, NestedPanelKeepsItsPlace)
{
    KxContainer root("root");
    auto* outer = new KxPanel;
    root.add(outer);
    auto* first = new KxPanel;
    auto* second = new KxPanel;
    outer->add(first);
    outer->add(second);
    // The parent here is another panel and not the canvas, so the panel takes the focus but the
    // order of the children must not change.
    KxComponent::setFocus(first);
    EXPECT_EQ(KxComponent::getFocus(), first);
    EXPECT_EQ(outer->getIndex(first), 0);
    EXPECT_EQ(outer->getIndex(second), 1);
}

// ---- painting ---------------------------------------------------------------------

#include "tests/support/PaintSupport.h"
#include "platform/ui/SysColors.h"

TEST(KxPanel, PaintsFillAndBorderInTheThreeStyles)
{
    ComponentLeakCheck leaks;
    controls_test::StyleScope style;
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    // A COLORREF holds red in its low byte, so 0x0000FF is red.
    const COLORREF red = 0x0000FF, grey = 0x808080;
    struct Case
    {
        int style;
        COLORREF inside, top, left, bottom, right;
        COLORREF innerTop, innerBottom; // one pixel inside the outer frame
    };
    // Style 0 fills with the panel's own background inside a flat grey line. Styles 1 and 2 ignore
    // the red and use the button face colour. Style 1 looks raised, light at the top and left and
    // dark at the bottom and right, and its frame is one pixel wide, so the inner pixels already
    // show the face.
    const Case cases[] = {
        {0, red, grey, grey, grey, grey, red, red},
        {1, face, light, light, shadow, shadow, face, face},
        // Metal: a sunk frame with a raised one inside it.
        {2, face, shadow, shadow, light, light, light, shadow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        KxComponent::setStyle(c.style);
        KxPanel panel;
        panel.setBackground(red);
        // The panel is 36 by 36 in an image of 40 by 40, so its last row and column are 35, and
        // (37, 37) must stay white.
        QImage image = controls_test::paintImage(panel, 40, 40);
        using controls_test::colourAt;
        EXPECT_EQ(colourAt(image, 18, 18), c.inside);
        EXPECT_EQ(colourAt(image, 18, 0), c.top);
        EXPECT_EQ(colourAt(image, 0, 18), c.left);
        EXPECT_EQ(colourAt(image, 18, 35), c.bottom);
        EXPECT_EQ(colourAt(image, 35, 18), c.right);
        EXPECT_EQ(colourAt(image, 18, 1), c.innerTop);
        EXPECT_EQ(colourAt(image, 18, 34), c.innerBottom);
        EXPECT_EQ(colourAt(image, 37, 37), COLORREF(0xFFFFFF)); // nothing outside the extents
    }
}

// Without a border, style 0 outlines a panel in grey only where its parent lets
// the user move it, so that movable panels can be seen.
TEST(KxPanel, BorderlessPanelIsOutlinedWhereItCanBeMoved)
{
    ComponentLeakCheck leaks;
    controls_test::StyleScope style;
    KxComponent::setStyle(0);
    KxContainer fixedParent("fixed");
    KxPanel movableParent; // a bag layout
    for (KxContainer* parent : {static_cast<KxContainer*>(&fixedParent),
                                static_cast<KxContainer*>(&movableParent)}) {
        auto* panel = new KxPanel;
        panel->setBorder(false);
        panel->setBackground(0x0000FF);
        // The parent decides about the outline, so the panel has to be added before it is painted.
        parent->add(panel);
        QImage image = controls_test::paintImage(*panel, 40, 40);
        bool movable = parent == &movableParent;
        // At the middle of the top edge the plain container gives the red background, and the
        // panel with its bag layout gives the grey line.
        EXPECT_EQ(controls_test::colourAt(image, 18, 0), movable ? COLORREF(0x808080) : COLORREF(0x0000FF))
            << parent->getName();
    }
}
