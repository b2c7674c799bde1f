/*
 * Checks that a flow layout sets children one after another in a row or column, keeps their size
 * along that axis, stretches them to the client on the other, and hides those that pass the edge.
 * A table of cases covers placement, and a second test resizes a child between two passes to see
 * another return. The last test covers the drag mode and what an archive, a clone and an
 * assignment carry over.
 */
#include "layouts/KxFlowLayout.h"

#include "framework/KxContainer.h"
#include "tests/support/FrameworkTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using wavemill_test::roundTrip;

namespace {

// One case; sizes, bounds and shown run in parallel with one entry per child, and the loops index
// them without a check.
struct FlowCase
{
    int orientation;
    CRect client;
    std::vector<int> sizes; // widths of a row, heights of a column
    std::vector<CRect> bounds;
    std::vector<bool> shown;
};

TEST(KxFlowLayout, PlacesRowsAndColumnsAtTheChildrensOwnSize)
{
    // Placement starts at the client's corner, not at zero: in the second case 10 + 60 = 70 and 70
    // + 40 = 110, just the right edge. A hidden child still gets its full bounds, beyond the
    // client.
    const FlowCase cases[] = {
        // Children 50 wide in a client 120 wide: two fit, the third passes the edge.
        {KxFlowLayout::Row, {0, 0, 120, 40}, {50, 50, 50},
         {{0, 0, 50, 40}, {50, 0, 100, 40}, {100, 0, 150, 40}}, {true, true, false}},
        // An exact fit is shown.
        {KxFlowLayout::Row, {10, 5, 110, 25}, {60, 40},
         {{10, 5, 70, 25}, {70, 5, 110, 25}}, {true, true}},
        {KxFlowLayout::Column, {0, 0, 30, 100}, {40, 40, 40},
         {{0, 0, 30, 40}, {0, 40, 30, 80}, {0, 80, 30, 120}}, {true, true, false}},
    };
    for (const FlowCase& c : cases) {
        KxContainer panel("panel");
        panel.setExtents(c.client);
        panel.setLayout(new KxFlowLayout(c.orientation, 7, 9)); // gaps are not used
        // Plain pointers for the checks only; the panel owns the children.
        std::vector<KxComponent*> children;
        for (int size : c.sizes) {
            auto* child = new KxComponent("child");
            // The 5 across the axis is a throwaway size, which the layout has to replace with the
            // client's height or width.
            child->setSize(c.orientation == KxFlowLayout::Row ? size : 5,
                           c.orientation == KxFlowLayout::Row ? 5 : size);
            panel.add(child);
            children.push_back(child);
        }
        panel.layoutAll();
        for (size_t i = 0; i < children.size(); ++i) {
            EXPECT_EQ(children[i]->getBounds(), c.bounds[i]) << "child " << i;
            EXPECT_EQ(children[i]->isVisible(), c.shown[i]) << "child " << i;
        }
    }
}

TEST(KxFlowLayout, ChildThatFitsAgainIsShownAgain)
{
    KxContainer panel("panel");
    panel.setExtents(CRect(0, 0, 120, 40));
    panel.setLayout(new KxFlowLayout(KxFlowLayout::Row));
    KxComponent* first = panel.add(new KxComponent("a"));
    KxComponent* second = panel.add(new KxComponent("b"));
    // 100 + 50 = 150 passes the edge at 120, so the second child is hidden. With the first at 60
    // the sum is 110 and it fits again.
    first->setSize(100, 1);
    second->setSize(50, 1);
    panel.layoutAll();
    EXPECT_FALSE(second->isVisible());
    first->setSize(60, 1);
    panel.layoutAll();
    EXPECT_TRUE(second->isVisible());
}

TEST(KxFlowLayout, DragModeArchiveAndClone)
{
    KxFlowLayout layout(KxFlowLayout::Column, 3, 4);
    EXPECT_EQ(layout.getDragConstraint(), 0);
    // Starting from mode 0, a request for 2 leaves 0, while 1 is accepted and becomes the drag
    // constraint too.
    layout.setDragMode(2);
    EXPECT_EQ(layout.getDragMode(), 0);
    layout.setDragMode(1);
    EXPECT_EQ(layout.getDragConstraint(), 1);

    wavemill_test::ArchiveBytes in(wavemill_test::writeToBytes(&layout));
    EXPECT_EQ(in.classTag(), "KxFlowLayout");
    // The base part is 1 and the gaps 3 and 4. Column and the drag mode are both written as 1, so
    // this check would not notice the two being swapped.
    for (std::int32_t value : {1, 3, 4, 2, 1, 1}) // base; version 2, column, drag mode
        EXPECT_EQ(in.int32(), value);
    EXPECT_TRUE(in.atEnd());

    std::unique_ptr<KxFlowLayout> read(roundTrip(&layout));
    EXPECT_EQ(read->getOrientation(), KxFlowLayout::Column);
    EXPECT_EQ(read->getDragMode(), 1);
    EXPECT_EQ(read->getHorzGap(), 3);
    EXPECT_EQ(read->getVertGap(), 4);

    // Cloning copies the orientation and gaps but not the drag mode; assignment copies all.
    std::unique_ptr<KxFlowLayout> cloned(static_cast<KxFlowLayout*>(layout.clone()));
    EXPECT_EQ(cloned->getOrientation(), KxFlowLayout::Column);
    EXPECT_EQ(cloned->getHorzGap(), 3);
    EXPECT_EQ(cloned->getDragMode(), 0);
    // Starts as a default row layout, so the mode seen below can only come from the assignment.
    KxFlowLayout assigned;
    assigned = layout;
    EXPECT_EQ(assigned.getDragMode(), 1);
}

} // namespace
