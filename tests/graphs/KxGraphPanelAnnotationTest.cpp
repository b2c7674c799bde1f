/*
 * Checks how a graph panel manages its annotation pane: creation, forwarding of annotation calls,
 * key switches, archiving and layout. The pane appears only with create, starts hidden and
 * inactive, and is kept on the plot rectangle by layoutAll. Annotations are rescaled from the
 * previous plot rectangle to the new one, so the order of layout, adding and resizing matters in
 * the last test.
 */
#include "graphs/KxAnnotationPane.h"
#include "graphs/KxGraphPanel.h"
#include "graphs/KxLine.h"

#include "framework/KxEvent.h"
#include "platform/core/CArchive.h"
#include "platform/core/CMemFile.h"
#include "platform/ui/WinMessages.h"
#include "tests/support/FrameworkTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

KxLine* line(const char* name, const CRect& bounds)
{
    auto* l = new KxLine;
    l->setName(name);
    l->setBounds(bounds);
    return l;
}

// Hands a WM_CHAR event straight to the panel, so no focus is needed. Case matters: 'a' switches
// visibility and 'A' activity.
bool key(KxGraphPanel& panel, char c)
{
    KxEvent e(nullptr, WM_CHAR, WPARAM(c), 0, 0);
    return panel.processKeyEvent(e);
}

std::unique_ptr<KxGraphPanel> writtenAndRead(KxGraphPanel& panel)
{
    return std::unique_ptr<KxGraphPanel>(wavemill_test::roundTrip(&panel));
}

} // namespace

TEST(KxGraphPanelAnnotations, WithoutAPaneNothingIsForwarded)
{
    KxGraphPanel panel("g");
    EXPECT_EQ(panel.getAnnotationPane(), nullptr);
    // Held by a unique_ptr because the panel refuses it and ownership stays with the test.
    std::unique_ptr<KxLine> orphan(line("l", CRect(0, 0, 5, 5)));
    EXPECT_FALSE(panel.addAnnotation(orphan.get()));
    EXPECT_FALSE(panel.removeAnnotation("l"));
    panel.setAnnotationPaneVisible(true);
    panel.setAnnotationPaneActive(true);
    EXPECT_FALSE(panel.isAnnotationPaneVisible());
    EXPECT_FALSE(panel.isAnnotationPaneActive());
    // The key counts as handled even though there is no pane to switch.
    EXPECT_TRUE(key(panel, 'a'));
}

TEST(KxGraphPanelAnnotations, CreateAddsOneHiddenInactivePaneThatForwardsAndSwitches)
{
    KxGraphPanel panel("g");
    panel.create();
    // The repeated call must find the existing pane and not add a second one.
    panel.create();
    KxAnnotationPane* pane = panel.getAnnotationPane();
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(panel.getComponentCount(), 1);
    // The pane is a child component but must not be counted as a curve.
    EXPECT_EQ(panel.getCurveCount(), 0);
    EXPECT_FALSE(pane->isVisible());
    EXPECT_FALSE(pane->isEnabled());

    EXPECT_TRUE(panel.addAnnotation(line("one", CRect(0, 0, 10, 10))));
    EXPECT_TRUE(panel.addAnnotation(line("two", CRect(0, 0, 10, 10))));
    KxVector<KxAnnotation> list;
    panel.getAnnotationList(list);
    EXPECT_EQ(list.size(), 2);

    // "A" makes the pane and every annotation active, "a" shows it; hiding an
    // active pane makes it inactive first.
    EXPECT_TRUE(key(panel, 'A'));
    EXPECT_TRUE(panel.isAnnotationPaneActive());
    EXPECT_TRUE(pane->findAnnotation("one")->isEnabled());
    // This press shows the pane, so 'A' before it changed activity alone and left the pane hidden.
    EXPECT_TRUE(key(panel, 'a'));
    EXPECT_TRUE(panel.isAnnotationPaneVisible());
    EXPECT_TRUE(key(panel, 'a'));
    EXPECT_FALSE(panel.isAnnotationPaneVisible());
    EXPECT_FALSE(panel.isAnnotationPaneActive());
    // Making the pane inactive must also reach its annotations, not just the pane.
    EXPECT_FALSE(pane->findAnnotation("two")->isEnabled());

    EXPECT_TRUE(panel.removeAnnotation("one"));
    EXPECT_FALSE(panel.removeAnnotation("one"));
    panel.removeAllAnnotations();
    KxVector<KxAnnotation> none;
    panel.getAnnotationList(none);
    EXPECT_EQ(none.size(), 0);

    // A panel read back keeps its one pane; creating it again adds none.
    panel.addAnnotation(line("kept", CRect(1, 2, 3, 4)));
    std::unique_ptr<KxGraphPanel> read = writtenAndRead(panel);
    ASSERT_NE(read, nullptr);
    read->create();
    ASSERT_NE(read->getAnnotationPane(), nullptr);
    EXPECT_EQ(read->getComponentCount(), 1);
    EXPECT_NE(read->getAnnotationPane()->findAnnotation("kept"), nullptr);
}

TEST(KxGraphPanelAnnotations, LayoutPutsThePaneOnThePlotAndRescalesAnnotations)
{
    KxGraphPanel panel("g");
    panel.create();
    panel.setBounds(CRect(0, 0, 400, 300));
    panel.layoutAll();
    KxAnnotationPane* pane = panel.getAnnotationPane();
    ASSERT_NE(pane, nullptr);
    const CRect before = panel.getPlotRectangle();
    EXPECT_EQ(pane->getBounds(), before);
    ASSERT_FALSE(before.IsRectEmpty());
    // Added after the first layout, so its bounds are relative to the plot stored in before.
    panel.addAnnotation(line("l", CRect(10, 20, 31, 41)));

    // Width and height grow by different amounts, so mixed-up axes would show. If the margins stay
    // fixed, the factors are 2 and 1.5.
    panel.setBounds(CRect(0, 0, 400 + before.Width(), 300 + before.Height() / 2));
    panel.layoutAll();
    const CRect after = panel.getPlotRectangle();
    EXPECT_EQ(pane->getBounds(), after);
    const double sx = double(after.Width()) / before.Width(), sy = double(after.Height()) / before.Height();
    const CRect moved = pane->findAnnotation("l")->getBounds();
    // Each edge is scaled and rounded by itself. With factors 2 and 1.5 the result is (20, 30, 62,
    // 62), the last from 41 * 1.5 = 61.5 rounded up.
    EXPECT_EQ(moved, CRect(int(10 * sx + 0.5), int(20 * sy + 0.5), int(31 * sx + 0.5), int(41 * sy + 0.5)));
    // The stored rectangle is the base for the next rescale. Were it left at the old plot, every
    // further layout would scale the annotations again.
    EXPECT_EQ(panel.previousPlotRect, after);

    // A layout that keeps the plot leaves the annotations alone.
    panel.layoutAll();
    EXPECT_EQ(pane->findAnnotation("l")->getBounds(), moved);
}
