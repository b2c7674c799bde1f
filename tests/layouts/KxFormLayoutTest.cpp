#include "layouts/KxFormLayout.h"

#include "tests/support/FrameworkTestSupport.h"
#include "framework/KxContainer.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

namespace {

// A component with a given minimum and preferred height.
class Sized : public KxComponent
{
public:
    Sized(const char* name, int minimumHeight, int preferredHeight)
        : KxComponent(name), minimumHeight(minimumHeight), preferredHeight(preferredHeight)
    {
    }
    CSize getMinimumSize() override { return CSize(20, minimumHeight); }
    CSize getPreferredSize() override { return CSize(40, preferredHeight); }
    void layoutAll() override { ++layouts; }

    int minimumHeight;
    int preferredHeight;
    int layouts = 0;
};

} // namespace

TEST(KxFormLayout, HeightsBetweenMinimumAndPreferred)
{
    struct Case
    {
        std::vector<int> minimum, preferred;
        int height;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {{10, 10}, {30, 30}, 44, {22, 22}},      // k = 12
        {{10, 10}, {30, 30}, 100, {30, 30}},     // room for the preferred heights
        {{10, 10}, {30, 30}, 15, {10, 10}},      // not even the minimum fits
        {{10, 10}, {30, 30}, 20, {10, 10}},      // exactly the minimum counts as squeezed
        {{10, 10}, {12, 30}, 26, {12, 14}},      // k = 4; the first stops at 12
        {{10, 10, 10}, {30, 30, 30}, 35, {12, 12, 11}}, // k = 1, two units left over
        {{10, 10}, {12, 30}, 23, {12, 11}},      // k = 1 gives 22, one left for the first that can grow
        {{}, {}, 50, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        EXPECT_EQ(KxFormLayout::computeHeights(c.minimum, c.preferred, c.height), c.expected);
    }
}

TEST(KxFormLayout, HugePreferredHeightsNeedNoLongSearch)
{
    std::vector<int> heights =
        KxFormLayout::computeHeights({0, 0}, {2000000000, 2000000000}, 1000000001);
    EXPECT_EQ(heights, (std::vector<int>{500000001, 500000000}));
}

// Children stacked in a client rectangle, at two container heights.
TEST(KxFormLayout, StacksChildrenAndShowsThoseThatStartInside)
{
    wavemill_test::ComponentLeakCheck leaks;
    KxContainer form("form");
    form.setLayout(new KxFormLayout(7, 9)); // gaps are not used
    auto* a = new Sized("a", 10, 30);
    auto* b = new Sized("b", 10, 30);
    auto* c = new Sized("c", 10, 30);
    form.add(a);
    form.add(b);
    form.add(c);
    form.setInsets(CRect(5, 4, 3, 2));

    // Client (5, 4, 97, 39): height 35, k = 1 and two spare units.
    form.setExtents(CRect(0, 0, 100, 41));
    form.doLayout();
    EXPECT_EQ(a->getBounds(), CRect(5, 4, 97, 16));
    EXPECT_EQ(b->getBounds(), CRect(5, 16, 97, 28));
    EXPECT_EQ(c->getBounds(), CRect(5, 28, 97, 39));
    EXPECT_TRUE(a->isVisible() && b->isVisible() && c->isVisible());
    EXPECT_EQ(a->layouts, 1);

    // Client (5, 4, 97, 19): height 15; minimum heights, the third starts at
    // 24, below the bottom, and is hidden.
    form.setExtents(CRect(0, 0, 100, 21));
    form.doLayout();
    EXPECT_EQ(a->getBounds(), CRect(5, 4, 97, 14));
    EXPECT_EQ(b->getBounds(), CRect(5, 14, 97, 24));
    EXPECT_EQ(c->getBounds(), CRect(5, 24, 97, 34));
    EXPECT_TRUE(a->isVisible());
    EXPECT_TRUE(b->isVisible());
    EXPECT_FALSE(c->isVisible());

    // Room again: preferred heights, all shown.
    form.setExtents(CRect(0, 0, 100, 200));
    form.doLayout();
    EXPECT_EQ(c->getBounds(), CRect(5, 64, 97, 94));
    EXPECT_TRUE(c->isVisible());
}

TEST(KxFormLayout, SizesAreTheWidestChildAndTheSumOfHeights)
{
    wavemill_test::ComponentLeakCheck leaks;
    KxContainer form("form");
    auto* layout = new KxFormLayout;
    form.setLayout(layout);
    form.add(new Sized("a", 10, 30));
    form.add(new Sized("b", 5, 12));
    EXPECT_EQ(layout->minimumLayoutSize(&form), CSize(20, 15));
    EXPECT_EQ(layout->preferredLayoutSize(&form), CSize(40, 42));
    EXPECT_EQ(layout->getDragConstraint(), 0);

    // Heights that add up beyond the int range stop at its end.
    form.add(new Sized("tall", 2000000000, 2000000000));
    form.add(new Sized("taller", 2000000000, 2000000000));
    EXPECT_EQ(layout->minimumLayoutSize(&form).cy, INT_MAX);
    EXPECT_EQ(layout->preferredLayoutSize(&form).cy, INT_MAX);
}
