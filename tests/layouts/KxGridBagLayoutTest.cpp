/*
 * Checks a layout that places children by text boxes "left, top, right, bottom", measured in
 * divisions of the container. Placement cases put the layout into a container, add children with
 * their boxes, set a size, run doLayout and compare the resulting bounds. Refusals are thrown as
 * exception pointers, which messageOf turns into strings that can be compared. Archive cases
 * either send a whole container through a round trip or feed bytes built by gridBagBytes to the
 * reader, so that older and unacceptable streams can be tried as well.
 */
#include "layouts/KxGridBagLayout.h"

#include "tests/support/FrameworkTestSupport.h"
#include "foundation/KxException.h"
#include "foundation/KxProperties.h"
#include "framework/KxContainer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using wavemill_test::ComponentLeakCheck;

namespace {

// The message of the KxException that fn throws ("" when it throws none).
template <class Fn>
std::string messageOf(Fn fn, std::string* title = nullptr)
{
    // Exceptions other than KxException pointers pass through to the test. When nothing is thrown,
    // title keeps the value the caller gave it.
    try {
        fn();
    } catch (KxException* e) {
        // Message and title are copied into strings of their own before Delete ends the exception
        // object; a pointer kept from c_str would dangle afterwards.
        std::string message = e->getMessage().c_str();
        if (title)
            *title = e->getTitle().c_str();
        e->Delete();
        return message;
    }
    return "";
}

struct Child
{
    const char* name;
    const char* box;
};

// A container of the given size with a grid-bag layout and named children.
std::unique_ptr<KxContainer> makeGrid(int xDiv, int yDiv, std::initializer_list<Child> children)
{
    auto container = std::make_unique<KxContainer>("grid");
    // The layout has to be set before the children are added, because add is where each box is
    // checked and recorded under the child's name.
    container->setLayout(new KxGridBagLayout(xDiv, yDiv));
    for (const Child& child : children)
        container->add(new KxComponent(child.name), child.box);
    return container;
}

// The name must belong to a component in the container, since the result of findComponent is
// dereferenced at once.
CRect boundsOf(KxContainer& container, const char* name)
{
    return container.findComponent(name)->getBounds();
}

} // namespace

// Each row: a box, divisions, and the bounds expected at two container sizes,
// worked out by hand from u = W / xDivisions, v = H / yDivisions and
// trunc(value + 0.5).
TEST(KxGridBagLayout, PlacesBoxesInDivisionUnitsAtTwoSizes)
{
    struct Case
    {
        const char* box;
        int xDiv, yDiv;
        CRect at400x200; // u = 400 / xDiv, v = 200 / yDiv
        CRect at250x90;  // u = 250 / xDiv, v = 90 / yDiv
    };
    // First row at 250 by 90: u = 2.5 and v = 0.9, so left = 20 * 2.5 = 50, top = trunc(4.5 + 0.5)
    // = 5, right = 60 * 2.5 = 150 and bottom = trunc(85.5 + 0.5) = 86.
    const Case cases[] = {
        {"20, 5, 60, 95", 100, 100, {80, 10, 240, 190}, {50, 5, 150, 86}},
        // Corners exchanged: normalised to the same box.
        {"60, 95, 20, 5", 100, 100, {80, 10, 240, 190}, {50, 5, 150, 86}},
        // 33.3 * 4 + 0.5 = 133.7 -> 133; 33.3 * 2.5 + 0.5 = 83.75 -> 83.
        {" 33.3 ,0,66.7 , 100 ", 100, 100, {133, 0, 267, 200}, {83, 0, 167, 90}},
        // Ten by four divisions: u = 40, v = 50; then u = 25, v = 22.5.
        {"1, 1, 9, 3", 10, 4, {40, 50, 360, 150}, {25, 23, 225, 68}},
        // Boxes are not limited to the container; -10 * 4 + 0.5 truncates to -39.
        {"-10, 0, 110, 50", 100, 100, {-39, 0, 440, 100}, {-24, 0, 275, 45}},
        // Text without a number reads as 0.
        {"x, 0, 50, 50", 100, 100, {0, 0, 200, 100}, {0, 0, 125, 45}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        // Declared before the grid so that it is destroyed after it, when the grid and its
        // children are already gone.
        ComponentLeakCheck leaks;
        auto grid = makeGrid(c.xDiv, c.yDiv, {{"a", c.box}});
        grid->setExtents(CRect(0, 0, 400, 200));
        grid->doLayout();
        EXPECT_EQ(boundsOf(*grid, "a"), c.at400x200);
        // The second pass starts from the bounds the first one left, yet the expected values
        // follow from the box text and the new size alone, so rounding must not build up from one
        // size to the next.
        grid->setExtents(CRect(0, 0, 250, 90));
        grid->doLayout();
        EXPECT_EQ(boundsOf(*grid, "a"), c.at250x90);
    }
}

TEST(KxGridBagLayout, MeasuresFromTheLocalOriginAndReachesIntoInnerContainers)
{
    ComponentLeakCheck leaks;
    auto grid = makeGrid(100, 100, {{"left", "0, 0, 50, 100"}});
    auto* footer = new KxContainer("footer");
    footer->add(new KxComponent("spin"));
    grid->add(footer, "50, 0, 100, 100");
    // If the insets counted, "left" would start at (10, 10) instead of (0, 0).
    grid->setInsets(CRect(10, 10, 10, 10)); // insets are not applied
    auto* layout = static_cast<KxGridBagLayout*>(grid->getLayout());
    // "spin" was added to the footer and so has no entry of its own in the grid's layout. The
    // dotted key, container name and then child name, gives it one.
    layout->constraints.addProperty("footer.spin", "0, 50, 25, 100");
    // Here u = 2 and v = 1. The inner child is measured in the grid's units too: its right edge is
    // 25 * 2 = 50, where units taken from the footer's own width of 100 would give 25.
    grid->setExtents(CRect(0, 0, 200, 100));
    grid->doLayout();
    EXPECT_EQ(boundsOf(*grid, "left"), CRect(0, 0, 100, 100));
    EXPECT_EQ(boundsOf(*grid, "footer"), CRect(100, 0, 200, 100));
    EXPECT_EQ(footer->findComponent("spin")->getBounds(), CRect(0, 50, 50, 100));
}

TEST(KxGridBagLayout, RefusesUnnamedDuplicateAndMalformedChildren)
{
    ComponentLeakCheck leaks;
    // The one accepted child, which the rows named "a" collide with.
    auto grid = makeGrid(100, 100, {{"a", "0, 0, 10, 10"}});
    struct Case
    {
        const char* name;
        const char* constraint;
        const char* message;
    };
    // The last four rows have the right number of commas and fail on the values: not finite,
    // beyond the range of a double, or, for -2e6, finite but too large. A magnitude of 1e6 is
    // still accepted, as the test with huge boxes shows.
    const Case cases[] = {
        {"", "0, 0, 10, 10", "Layout component must have a name"},
        {"a", "0, 0, 10, 10", "Duplicate component name -> 'a'"},
        // The checks run in this order: name, duplicate, commas.
        {"", "1, 2, 3", "Layout component must have a name"},
        {"a", "1, 2, 3", "Duplicate component name -> 'a'"},
        {"b", "1, 2, 3", "Invalid constraint -> '1, 2, 3'"},
        {"b", "1, 2, 3, 4, 5", "Invalid constraint -> '1, 2, 3, 4, 5'"},
        {"b", "", "Invalid constraint -> ''"},
        {"b", nullptr, "Invalid constraint -> ''"},
        // Numbers that could not be placed without overflowing.
        {"b", "inf, 0, 10, 10", "Invalid constraint -> 'inf, 0, 10, 10'"},
        {"b", "0, nan, 10, 10", "Invalid constraint -> '0, nan, 10, 10'"},
        {"b", "0, 0, 1e400, 10", "Invalid constraint -> '0, 0, 1e400, 10'"},
        {"b", "0, 0, 10, -2e6", "Invalid constraint -> '0, 0, 10, -2e6'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.constraint ? c.constraint : "(null)");
        // A refused child stays with the caller, so the loop deletes it itself; were it still held
        // by the grid, it would be deleted twice.
        auto* child = new KxComponent(c.name);
        std::string title;
        EXPECT_EQ(messageOf([&] { grid->add(child, c.constraint); }, &title), c.message);
        // The refusal carries the component's title although the constraint belongs to the layout;
        // setDivisions reports under the layout's own title.
        EXPECT_EQ(title, "KxComponent Error");
        EXPECT_FALSE(grid->isChild(child));
        delete child;
    }
    // After twelve refusals both the child list and the constraints still hold just "a", so a
    // failed add leaves no half-finished entry in either.
    EXPECT_EQ(grid->getComponentCount(), 1);
    EXPECT_EQ(static_cast<KxGridBagLayout*>(grid->getLayout())->constraints.getPropertyCount(), 1);
}

TEST(KxGridBagLayout, RefusesDivisionsThatCannotDivide)
{
    EXPECT_NE(messageOf([] { KxGridBagLayout(0, 100); }), "");
    EXPECT_NE(messageOf([] { KxGridBagLayout(100, -1); }), "");
    EXPECT_NE(messageOf([] { KxGridBagLayout(KxGridBagLayout::maxDivisions + 1, 1); }), "");
    // Starts from valid divisions that differ from each other, to show that a refused setDivisions
    // leaves both as they were.
    KxGridBagLayout layout(10, 20);
    std::string title;
    EXPECT_EQ(messageOf([&] { layout.setDivisions(0, 0); }, &title),
              "Invalid layout divisions -> 0 by 0 (each must lie within 1 to 1000000)");
    EXPECT_EQ(title, "KxGridBagLayout Error");
    EXPECT_EQ(layout.getXDivisions(), 10);
    EXPECT_EQ(layout.getYDivisions(), 20);
}

TEST(KxGridBagLayout, HugeContainersAndBoxesStayInRange)
{
    ComponentLeakCheck leaks;
    auto grid = makeGrid(1, 1, {{"a", "-1e6, -1e6, 1e6, 1e6"}});
    // With one division per axis u = v = 2e9, so the corners come to 1e6 * 2e9 = 2e15 in
    // magnitude. Held at 2^29, even the width, 2^30, fits an int.
    grid->setExtents(CRect(0, 0, 2000000000, 2000000000));
    grid->doLayout();
    // +-2e15 would not fit an int; the box is held at +-2^29.
    const int limit = 1 << 29;
    EXPECT_EQ(boundsOf(*grid, "a"), CRect(-limit, -limit, limit, limit));
}

TEST(KxGridBagLayout, RemovedChildLeavesNoEntryBehind)
{
    ComponentLeakCheck leaks;
    auto grid = makeGrid(100, 100, {{"a", "0, 0, 10, 10"}});
    KxComponent* a = grid->findComponent("a");
    // After remove the child belongs to the test, which deletes it. An entry left under "a" could
    // make the next add fail as a duplicate or place the new child by the old box.
    grid->remove(a);
    delete a;
    grid->add(new KxComponent("a"), "50, 50, 100, 100");
    grid->setExtents(CRect(0, 0, 100, 100));
    grid->doLayout();
    EXPECT_EQ(boundsOf(*grid, "a"), CRect(50, 50, 100, 100));
}

TEST(KxGridBagLayout, CopyAndCloneKeepDivisionsAndConstraints)
{
    KxGridBagLayout layout(10, 4);
    layout.constraints.addProperty("a", "1, 1, 9, 3");
    std::unique_ptr<KxObject> clone(layout.clone());
    auto* copy = dynamic_cast<KxGridBagLayout*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getXDivisions(), 10);
    EXPECT_EQ(copy->getYDivisions(), 4);
    EXPECT_EQ(std::string(copy->constraints.getProperty("a").c_str()), "1, 1, 9, 3");
    // Starts with default divisions, so the 4 read below has to come from the assignment.
    KxGridBagLayout assigned;
    assigned = layout;
    EXPECT_EQ(assigned.getYDivisions(), 4);
    EXPECT_EQ(assigned.getDragConstraint(), 0);
}

// A layout read back places the children where they were before writing.
TEST(KxGridBagLayout, ArchiveKeepsDivisionsSoChildrenStayInPlace)
{
    ComponentLeakCheck leaks;
    auto grid = makeGrid(10, 4, {{"a", "1, 1, 9, 3"}});
    grid->setExtents(CRect(0, 0, 400, 200));
    grid->doLayout();
    std::unique_ptr<KxContainer> back(wavemill_test::roundTrip(grid.get()));
    ASSERT_NE(back, nullptr);
    auto* layout = dynamic_cast<KxGridBagLayout*>(back->getLayout());
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->getXDivisions(), 10);
    EXPECT_EQ(layout->getYDivisions(), 4);
    // Spoils the restored bounds so that doLayout must work them out again from the divisions, the
    // constraint and the restored size. With 100 by 100 divisions the box would land at (4, 2, 36,
    // 6).
    back->findComponent("a")->setBounds(CRect(0, 0, 1, 1));
    back->doLayout();
    EXPECT_EQ(boundsOf(*back, "a"), CRect(40, 50, 360, 150));
}

namespace {

// The bytes of a grid-bag layout as the given layout version writes them:
// the base part (version 1, gaps), the version, the constraints, and for
// version 2 the divisions.
std::vector<BYTE> gridBagBytes(int version, const KxProperties& constraints, int xDiv = 0,
                               int yDiv = 0)
{
    CMemFile file;
    {
        CArchive archive(&file, CArchive::store);
        archive.WriteClass(RUNTIME_CLASS(KxGridBagLayout));
        archive << int(1) << int(3) << int(4); // KxLayout: version, hgap, vgap
        archive << version;
        constraints.writeObject(archive);
        // A version 1 stream ends with the constraints, so xDiv and yDiv are ignored for it.
        if (version >= 2)
            archive << xDiv << yDiv;
        // Close passes the buffered bytes on to the file; detaching before that could miss them.
        archive.Close();
    }
    return file.Detach();
}

} // namespace

TEST(KxGridBagLayout, ReadsOlderArchivesWithPercentDivisions)
{
    KxProperties constraints;
    constraints.addProperty("a", "20, 5, 60, 95");
    std::unique_ptr<KxGridBagLayout> layout(
        wavemill_test::readFromBytes<KxGridBagLayout>(gridBagBytes(1, constraints)));
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->getXDivisions(), 100);
    EXPECT_EQ(layout->getYDivisions(), 100);
    EXPECT_EQ(layout->getHorzGap(), 3);
    EXPECT_EQ(layout->getVertGap(), 4);
    EXPECT_EQ(std::string(layout->constraints.getProperty("a").c_str()), "20, 5, 60, 95");

    // 8 and 5 differ from 100 and from each other, so neither a fallback to percent nor exchanged
    // axes would pass.
    std::unique_ptr<KxGridBagLayout> current(
        wavemill_test::readFromBytes<KxGridBagLayout>(gridBagBytes(2, constraints, 8, 5)));
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->getXDivisions(), 8);
    EXPECT_EQ(current->getYDivisions(), 5);
}

TEST(KxGridBagLayout, ArchiveWithZeroDivisionsIsRefused)
{
    KxProperties constraints;
    bool refused = false;
    try {
        // If the stream were accepted, the object would be deleted here and refused would stay
        // false.
        delete wavemill_test::readFromBytes<KxGridBagLayout>(gridBagBytes(2, constraints, 0, 100));
    } catch (CException* e) {
        refused = true;
        e->Delete();
    }
    EXPECT_TRUE(refused);
}

// Entries that come from an archive are not checked when read: a malformed one
// places nothing and the others are placed as usual.
TEST(KxGridBagLayout, MalformedArchivedEntriesAreSkipped)
{
    ComponentLeakCheck leaks;
    KxContainer grid("grid");
    auto* layout = new KxGridBagLayout;
    grid.setLayout(layout);
    for (const char* name : {"a", "b", "c", "d"})
        grid.add(new KxComponent(name), "0, 0, 1, 1");
    // add refuses malformed text, so the children went in with valid boxes and the entries are
    // replaced behind its back, as an archive could bring them.
    layout->constraints.setProperty("a", "1, 2, 3");
    layout->constraints.setProperty("b", "nan, 0, 10, 10");
    layout->constraints.setProperty("c", "");
    layout->constraints.setProperty("d", "0, 0, 50, 50");
    // Recognisable bounds that no box here would produce; finding them unchanged shows the child
    // was skipped rather than placed at zero.
    for (const char* name : {"a", "b", "c"})
        grid.findComponent(name)->setBounds(CRect(1, 2, 3, 4));
    grid.setExtents(CRect(0, 0, 100, 100));
    grid.doLayout();
    for (const char* name : {"a", "b", "c"})
        EXPECT_EQ(boundsOf(grid, name), CRect(1, 2, 3, 4)) << name;
    EXPECT_EQ(boundsOf(grid, "d"), CRect(0, 0, 50, 50));
}
