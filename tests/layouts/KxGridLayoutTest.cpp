#include "layouts/KxGridLayout.h"

#include "framework/KxContainer.h"
#include "tests/support/FrameworkTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using wavemill_test::roundTrip;

namespace {

struct GridCase
{
    int rows, cols, hgap, vgap;
    CRect client;
    int count;
    std::vector<CRect> bounds;
};

TEST(KxGridLayout, PlacesEqualCells)
{
    const CRect untouched(0, 0, 18, 18); // a new component's bounds
    const GridCase cases[] = {
        // One column of three in a client 100 high with vgap 5: 30 high at 0, 35, 70.
        {0, 1, 0, 5, {0, 0, 40, 100}, 3, {{0, 0, 40, 30}, {0, 35, 40, 65}, {0, 70, 40, 100}}},
        // Uneven division rounds each edge: 33.3 and 66.7.
        {0, 1, 0, 0, {0, 0, 40, 100}, 3, {{0, 0, 40, 33}, {0, 33, 40, 67}, {0, 67, 40, 100}}},
        // A client that starts above or left of 0 gets the same cells moved: the
        // rounding applies to the distance from the client's edge.
        {0, 1, 0, 0, {0, -50, 40, 50}, 3, {{0, -50, 40, -17}, {0, -17, 40, 17}, {0, 17, 40, 50}}},
        {1, 0, 0, 0, {-60, 0, 40, 20}, 3, {{-60, 0, -27, 20}, {-27, 0, 7, 20}, {7, 0, 40, 20}}},
        // One row with hgap 5.
        {1, 0, 5, 0, {10, 0, 110, 20}, 3, {{10, 0, 40, 20}, {45, 0, 75, 20}, {80, 0, 110, 20}}},
        // Minimum heights (half a unit, 9) need 27: the column extends below the client.
        {0, 1, 0, 0, {0, 0, 40, 20}, 3, {{0, 0, 40, 9}, {0, 9, 40, 18}, {0, 18, 40, 27}}},
        // Two by two, filled down each column first.
        {2, 2, 0, 0, {0, 0, 100, 100}, 4,
         {{0, 0, 50, 50}, {0, 50, 50, 100}, {50, 0, 100, 50}, {50, 50, 100, 100}}},
        {2, 2, 10, 10, {0, 0, 110, 110}, 3, {{0, 0, 50, 50}, {0, 60, 50, 110}, {60, 0, 110, 50}}},
        // Other shapes with a zero place nothing.
        {0, 2, 0, 0, {0, 0, 100, 100}, 2, {untouched, untouched}},
        {3, 0, 0, 0, {0, 0, 100, 100}, 1, {untouched}},
        {0, 0, 0, 0, {0, 0, 100, 100}, 1, {untouched}},
    };
    for (const GridCase& c : cases) {
        KxContainer panel("panel");
        panel.setExtents(c.client);
        panel.setLayout(new KxGridLayout(c.rows, c.cols, c.hgap, c.vgap));
        std::vector<KxComponent*> children;
        for (int i = 0; i < c.count; ++i)
            children.push_back(panel.add(new KxComponent("cell")));
        panel.layoutAll();
        for (int i = 0; i < c.count; ++i)
            EXPECT_EQ(children[size_t(i)]->getBounds(), c.bounds[size_t(i)])
                << "grid " << c.rows << "x" << c.cols << " child " << i;
    }
}

TEST(KxGridLayout, MinimumSizeSumsAlongTheLine)
{
    KxContainer panel("panel");
    for (int i = 0; i < 3; ++i)
        panel.add(new KxComponent("cell"));
    KxGridLayout column(0, 1, 4, 4);
    KxGridLayout row(1, 0, 4, 4);
    KxGridLayout square(2, 2);
    const int half = KxComponent::getUnitSize() / 2;
    EXPECT_EQ(column.minimumLayoutSize(&panel), CSize(half, 3 * half));
    EXPECT_EQ(row.minimumLayoutSize(&panel), CSize(3 * half, half));
    EXPECT_EQ(square.minimumLayoutSize(&panel), CSize(0, 0));
}

TEST(KxGridLayout, DragConstraint)
{
    struct Case { int rows, cols, mode, constraint; };
    const Case cases[] = {{0, 1, 1, 1}, {1, 0, 1, 1}, {0, 1, 0, 0}, {2, 3, 1, 0}, {0, 0, 1, 1}};
    for (const Case& c : cases) {
        KxGridLayout layout(c.rows, c.cols);
        layout.setDragMode(c.mode);
        EXPECT_EQ(layout.getDragConstraint(), c.constraint) << c.rows << "x" << c.cols;
    }
    KxGridLayout layout;
    layout.setDragMode(5);
    EXPECT_EQ(layout.getDragMode(), 0);
}

TEST(KxGridLayout, ArchiveAndClone)
{
    KxGridLayout layout(1, 0, 6, 7);
    layout.setDragMode(1);
    std::unique_ptr<KxGridLayout> read(roundTrip(&layout));
    EXPECT_EQ(read->getRows(), 1);
    EXPECT_EQ(read->getColumns(), 0);
    EXPECT_EQ(read->getHorzGap(), 6);
    EXPECT_EQ(read->getVertGap(), 7);
    EXPECT_EQ(read->getDragMode(), 1);
    std::unique_ptr<KxGridLayout> cloned(static_cast<KxGridLayout*>(layout.clone()));
    EXPECT_EQ(cloned->getRows(), 1);
    EXPECT_EQ(cloned->getVertGap(), 7);
    EXPECT_EQ(cloned->getDragMode(), 0);
}

TEST(KxGridLayout, HugeGapsFromAnArchiveDoNotOverflow)
{
    // The cell arithmetic carried out exactly and kept inside the int range
    // only at the end: a gap of INT_MAX in a column of three 100-pixel cells
    // gives cells of -1431655731.33 pixels, and each cell edge is
    // trunc(i * cell + 0.5) + i * gap.
    KxContainer panel("panel");
    panel.setExtents(CRect(0, 0, 100, 100));
    panel.setLayout(new KxGridLayout(0, 1, 2147483647, 2147483647));
    for (int i = 0; i < 3; ++i)
        panel.add(new KxComponent("cell"));
    panel.layoutAll();
    const CRect column[] = {CRect(0, 0, 100, -1431655730), CRect(0, 715827917, 100, -715827815),
                            CRect(0, 1431655832, 100, 101)};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(column[i], panel.getComponent(i)->getBounds()) << "cell " << i;

    // INT_MAX rows and columns with a gap of -INT_MAX across: one column of
    // cells 2147483646 wide whose heights of -5 pixels the 5-pixel gaps undo.
    panel.setLayout(new KxGridLayout(2147483647, 2147483647, -2147483647, 5));
    panel.layoutAll();
    const CRect cells[] = {CRect(0, 0, 2147483646, -4), CRect(0, 1, 2147483646, -4), CRect(0, 1, 2147483646, -4)};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(cells[i], panel.getComponent(i)->getBounds()) << "cell " << i;
}

// A child whose minimum size follows its extents, as sized children do.
class SizedCell : public KxComponent
{
public:
    SizedCell() : KxComponent("cell") {}
    CSize getMinimumSize() override { return getSize(); }
};

TEST(KxGridLayout, HugeMinimumSizesSaturate)
{
    KxContainer panel("panel");
    panel.setExtents(CRect(0, 0, 100, 100));
    for (int i = 0; i < 3; ++i)
        panel.add(new SizedCell)->setExtents(CRect(0, 0, 2000000000, 2000000000));
    KxGridLayout column(0, 1);
    KxGridLayout row(1, 0);
    EXPECT_EQ(column.minimumLayoutSize(&panel), CSize(2000000000, 2147483647));
    EXPECT_EQ(row.minimumLayoutSize(&panel), CSize(2147483647, 2000000000));
    panel.setLayout(new KxGridLayout(0, 1));
    panel.layoutAll();
    panel.setLayout(new KxGridLayout(1, 0));
    panel.layoutAll();
}

} // namespace
