/*
 * Runs a container with a bag layout through a layout pass and an archive round trip, and expects
 * the child's bounds unchanged after both.
 */
#include "layouts/KxBagLayout.h"

#include "tests/support/FrameworkTestSupport.h"
#include "framework/KxContainer.h"

#include <gtest/gtest.h>

#include <memory>

TEST(KxBagLayout, LeavesChildrenWhereTheyAreAndAllowsFreeEditing)
{
    wavemill_test::ComponentLeakCheck leaks;
    KxContainer bag("bag");
    bag.setLayout(new KxBagLayout);
    auto* child = new KxComponent("a");
    bag.add(child, "ignored constraint");
    child->setBounds(CRect(5, 6, 70, 80));
    // The child reaches to 70 and 80, well outside these extents, so a layout that fitted or
    // clipped children would be noticed.
    bag.setExtents(CRect(0, 0, 30, 30));
    bag.doLayout();
    EXPECT_EQ(child->getBounds(), CRect(5, 6, 70, 80));
    EXPECT_EQ(bag.getLayout()->getDragConstraint(), 2);

    std::unique_ptr<KxContainer> back(wavemill_test::roundTrip(&bag));
    ASSERT_NE(back, nullptr);
    EXPECT_NE(dynamic_cast<KxBagLayout*>(back->getLayout()), nullptr);
    EXPECT_EQ(back->findComponent("a")->getBounds(), CRect(5, 6, 70, 80));
}
