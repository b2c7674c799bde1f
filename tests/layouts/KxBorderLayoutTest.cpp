/*
 * Builds small panels, lets the border layout place children in five regions, and compares bounds
 * and visibility. The margins set the thickness of the four edge regions, and the centre takes
 * what they leave. The layout keeps one child name per region, so the tests also follow these
 * names through adding, refusing, removing, deleting, copying and archiving. Margins and children
 * are set first and layoutAll is called after them, because the checks look at the result of that
 * pass.
 */
#include "layouts/KxBorderLayout.h"

#include "foundation/KxException.h"
#include "framework/KxContainer.h"
#include "tests/support/FrameworkTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using wavemill_test::roundTrip;

namespace {

// A container with a border layout and one named child per region used.
struct BorderFixture
{
    explicit BorderFixture(int west, int north, int east, int south, CRect extents = {0, 0, 200, 100})
        : panel(std::make_unique<KxContainer>("panel"))
    {
        // The panel takes over the layout, so the fixture never deletes it and the plain pointer
        // is valid only while the panel keeps it.
        layout = new KxBorderLayout(west, north, east, south);
        panel->setLayout(layout);
        panel->setExtents(extents);
    }
    // The panel owns the child; the returned pointer is only for checks, unless a test removes the
    // child and deletes it itself.
    KxComponent* add(const char* name, const char* region)
    {
        return panel->add(new KxComponent(name), region);
    }
    std::unique_ptr<KxContainer> panel;
    KxBorderLayout* layout;
};

TEST(KxBorderLayout, PlacesTheFiveRegions)
{
    BorderFixture f(30, 20, 30, 20);
    KxComponent* north = f.add("n", "North");
    KxComponent* south = f.add("s", "South");
    KxComponent* west = f.add("w", "West");
    KxComponent* east = f.add("e", "East");
    KxComponent* center = f.add("c", "Center");
    f.panel->layoutAll();
    // In the default 200 by 100 panel, north and south run from 30 to 200 - 30 = 170, and west and
    // east from 20 to 100 - 20 = 80. The four corners belong to no region.
    EXPECT_EQ(north->getBounds(), CRect(30, 0, 170, 20));
    EXPECT_EQ(south->getBounds(), CRect(30, 80, 170, 100));
    EXPECT_EQ(west->getBounds(), CRect(0, 20, 30, 80));
    EXPECT_EQ(east->getBounds(), CRect(170, 20, 200, 80));
    EXPECT_EQ(center->getBounds(), CRect(30, 20, 170, 80));
    for (KxComponent* c : {north, south, west, east, center})
        EXPECT_TRUE(c->isVisible());
}

TEST(KxBorderLayout, RegionsFollowTheClientRectangle)
{
    // The extents are 220 by 120, and insets of 10 on each side leave the default panel's 200 by
    // 100. Working from the extents instead would put north's top at -10.
    BorderFixture f(30, 20, 30, 20, CRect(-10, -10, 210, 110));
    f.panel->setInsets(CRect(10, 10, 10, 10)); // client (0, 0, 200, 100)
    KxComponent* north = f.add("n", "North");
    KxComponent* east = f.add("e", "East");
    f.panel->layoutAll();
    EXPECT_EQ(north->getBounds(), CRect(30, 0, 170, 20));
    EXPECT_EQ(east->getBounds(), CRect(170, 20, 200, 80));
}

TEST(KxBorderLayout, CenterShowsOnlyWhenItHasWidthAndHeight)
{
    struct Case { int west, north, east, south; bool shown; };
    // The size left is 200 - west - east by 100 - north - south. Margins of 100 and 100 leave a
    // width of 0, which hides the centre even though 60 units of height remain.
    const Case cases[] = {
        {30, 20, 30, 20, true},
        {100, 20, 100, 20, false}, // no width left, height left
        {30, 50, 30, 50, false},   // width left, no height left
        {100, 50, 100, 50, false},
        {0, 0, 0, 0, true},
    };
    for (const Case& c : cases) {
        BorderFixture f(c.west, c.north, c.east, c.south);
        KxComponent* center = f.add("c", "Center");
        // Starts from the opposite state, so the layout has to change it. A centre hidden
        // beforehand is shown, unlike the hidden north child in a later test.
        center->setVisible(!c.shown);
        f.panel->layoutAll();
        EXPECT_EQ(center->isVisible(), c.shown)
            << c.west << "," << c.north << "," << c.east << "," << c.south;
    }
}

TEST(KxBorderLayout, ZeroMarginHidesAndPositiveMarginShowsAgain)
{
    BorderFixture f(30, 0, 30, 20);
    KxComponent* north = f.add("n", "North");
    KxComponent* west = f.add("w", "West");
    f.panel->layoutAll();
    EXPECT_FALSE(north->isVisible());
    EXPECT_TRUE(west->isVisible());
    // With no north margin, west starts at the top and ends at 100 - 20 = 80.
    EXPECT_EQ(west->getBounds(), CRect(0, 0, 30, 80));

    // -1 leaves a margin as it is, so only north changes.
    f.layout->setMargins(-1, 20, -1, -1);
    f.panel->layoutAll();
    // The layout hid this child itself in the first pass, so it may show it again.
    EXPECT_TRUE(north->isVisible());
    EXPECT_EQ(north->getBounds(), CRect(30, 0, 170, 20));
    EXPECT_EQ(f.layout->getWest(), 30);
}

TEST(KxBorderLayout, ComponentHiddenByItsOwnerStaysHidden)
{
    BorderFixture f(30, 0, 30, 20);
    KxComponent* north = f.add("n", "North");
    // Hidden before the first pass, so the layout is not the one that hid it and must not show it
    // later.
    north->setVisible(false);
    f.panel->layoutAll();
    f.layout->setMargins(-1, 20, -1, -1);
    f.panel->layoutAll();
    EXPECT_FALSE(north->isVisible());
    // A hidden child still gets its bounds, ready for when its owner shows it.
    EXPECT_EQ(north->getBounds(), CRect(30, 0, 170, 20));
}

TEST(KxBorderLayout, ConstraintsIgnoreCaseAndRefuseOthersLeavingTheTreeAlone)
{
    BorderFixture f(30, 20, 30, 20);
    KxComponent* north = f.add("n", "north");
    EXPECT_EQ(f.layout->getRegionName(KxBorderLayout::North), CString("n"));

    for (const char* bad : {"Top", "", "Northern", static_cast<const char*>(nullptr)}) {
        // A refused add does not take the child, so it has to stay owned here to be freed.
        auto child = std::make_unique<KxComponent>("x");
        try {
            f.panel->add(child.get(), bad);
            FAIL() << "accepted " << (bad ? bad : "(null)");
        } catch (KxException* e) {
            EXPECT_STREQ(e->getTitle().c_str(), "'KxComponent' Border Layout Error");
            EXPECT_EQ(std::string(e->getMessage().c_str()),
                      std::string("Adding component with invalid constraint value -> '") +
                          (bad ? bad : "") + "'");
            e->Delete();
        }
        // The constraint has to be checked before anything is linked or stored: the child has no
        // parent, the count stays at 1, and no region name changes.
        EXPECT_EQ(child->getParent(), nullptr);
        EXPECT_EQ(f.panel->getComponentCount(), 1);
        EXPECT_EQ(f.layout->getRegionName(KxBorderLayout::North), CString("n"));
        // Relies on North coming just before South among the regions, so that the loop covers all
        // the others.
        for (int r = KxBorderLayout::South; r < KxBorderLayout::RegionCount; ++r)
            EXPECT_TRUE(f.layout->getRegionName(KxBorderLayout::Region(r)).IsEmpty());
    }
    // A constraint is data, never a format.
    auto formatLike = std::make_unique<KxComponent>("%s%n");
    try {
        // Used as a printf format, this text would read absent arguments and %n would write to
        // memory. The message has to show it unchanged.
        f.panel->add(formatLike.get(), "%s%s%n");
        FAIL();
    } catch (KxException* e) {
        EXPECT_STREQ(e->getMessage().c_str(), "Adding component with invalid constraint value -> '%s%s%n'");
        e->Delete();
    }
    EXPECT_EQ(north->getParent(), f.panel.get());
}

TEST(KxBorderLayout, RemovedChildIsForgotten)
{
    BorderFixture f(30, 20, 30, 20);
    KxComponent* first = f.add("a", "North");
    // remove only detaches the child; deleting it is then up to the caller.
    ASSERT_TRUE(f.panel->remove(first));
    delete first;
    EXPECT_TRUE(f.layout->getRegionName(KxBorderLayout::North).IsEmpty());

    // A later child of the same name goes where it is put, and only there.
    KxComponent* second = f.add("a", "South");
    f.panel->layoutAll();
    EXPECT_EQ(second->getBounds(), CRect(30, 80, 170, 100));
    // A leftover name would also match the new child, as both are called "a", and could place it
    // in the wrong region.
    EXPECT_TRUE(f.layout->getRegionName(KxBorderLayout::North).IsEmpty());

    // Deleting a child (which detaches it) forgets it as well.
    delete second;
    EXPECT_TRUE(f.layout->getRegionName(KxBorderLayout::South).IsEmpty());
    KxComponent* third = f.add("a", "North");
    f.panel->layoutAll();
    EXPECT_EQ(third->getBounds(), CRect(30, 0, 170, 20));
}

TEST(KxBorderLayout, RemovingOneOfTwoNamesakesKeepsTheOthersRegion)
{
    BorderFixture f(30, 20, 30, 20);
    KxComponent* first = f.add("a", "North");
    KxComponent* other = f.add("b", "South");
    // Clears only the region that b held; a keeps North and is still placed there.
    f.panel->remove(other);
    delete other;
    EXPECT_EQ(f.layout->getRegionName(KxBorderLayout::North), CString("a"));
    f.panel->layoutAll();
    EXPECT_EQ(first->getBounds(), CRect(30, 0, 170, 20));
}

TEST(KxBorderLayout, ArchiveAndCloneKeepMarginsAndNames)
{
    KxBorderLayout layout(1, 2, 3, 4);
    // Names are set directly, without a container, since copying and archiving need no real
    // children.
    layout.names[KxBorderLayout::North] = "top";
    layout.names[KxBorderLayout::Center] = "body";
    std::unique_ptr<KxBorderLayout> read(roundTrip(&layout));
    // clone returns a base pointer to a new object, which the caller has to delete.
    std::unique_ptr<KxBorderLayout> cloned(static_cast<KxBorderLayout*>(layout.clone()));
    for (KxBorderLayout* copy : {read.get(), cloned.get()}) {
        EXPECT_EQ(copy->getWest(), 1);
        EXPECT_EQ(copy->getNorth(), 2);
        EXPECT_EQ(copy->getEast(), 3);
        EXPECT_EQ(copy->getSouth(), 4);
        EXPECT_EQ(copy->getRegionName(KxBorderLayout::North), CString("top"));
        EXPECT_EQ(copy->getRegionName(KxBorderLayout::Center), CString("body"));
        EXPECT_TRUE(copy->getRegionName(KxBorderLayout::West).IsEmpty());
        EXPECT_EQ(copy->getDragConstraint(), 0);
    }

    // The base's version and gaps, then the border's version, the margins west,
    // north, east, south and the names North, South, West, East, Center.
    wavemill_test::ArchiveBytes in(wavemill_test::writeToBytes(&layout));
    // Each read consumes its bytes, so the checks have to follow the order of writing.
    EXPECT_EQ(in.classTag(), "KxBorderLayout");
    for (std::int32_t value : {1, 0, 0, 1, 1, 2, 3, 4})
        EXPECT_EQ(in.int32(), value);
    // Unused regions are written as empty strings, so there are five names however many are set.
    for (const char* name : {"top", "", "", "", "body"})
        EXPECT_EQ(in.string(), name);
    // Fails when a field is added to the archive without changing this test.
    EXPECT_TRUE(in.atEnd());
}

} // namespace
