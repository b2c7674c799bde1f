/*
 * Checks line annotations and the pane that holds them, without a window: distance and hit
 * testing, adding and removing by name, the properties dialog, and writing and reading back. Most
 * tests build their lines directly, but the last gets one from the pane's command and carries it
 * through a move, two dialog runs and an archive, so its steps depend on their order. A modal
 * driver answers the dialogs.
 */
#include "graphs/KxAnnotation.h"
#include "graphs/KxAnnotationPane.h"
#include "graphs/KxLine.h"

#include "framework/KxCanvas.h"
#include "framework/KxEvent.h"
#include "platform/core/CArchive.h"
#include "platform/core/CMemFile.h"
#include "platform/ui/CColorDialog.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CModalDriver.h"
#include "platform/ui/WinMessages.h"
#include "tests/support/FrameworkTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>

namespace {

// The rectangle's top left and bottom right are the two ends of the segment, and may be given
// inside out. The caller owns the line.
KxLine* lineAt(const CRect& bounds)
{
    auto* line = new KxLine;
    line->setBounds(bounds);
    return line;
}

TEST(KxAnnotation, WidthIsCutToZeroToTen)
{
    KxAnnotation a;
    for (auto [given, stored] : {std::pair{-3, 0}, {25, 10}, {4, 4}, {INT_MIN, 0}}) {
        a.setAnnotationWidth(given);
        EXPECT_EQ(a.getAnnotationWidth(), stored) << given;
    }
}

TEST(KxLine, ProximityIsTheSquaredDistanceToTheSegmentAndNeverOverflows)
{
    std::unique_ptr<KxLine> line(lineAt(CRect(0, 0, 100, 0)));
    struct Case
    {
        CPoint point;
        unsigned proximity;
    };
    // Beyond an end, the distance is to that end: (-3, 4) and (103, 4) both give 9 + 16 = 25,
    // while (50, 5) gives 5 * 5.
    for (const Case& c : {Case{{50, 5}, 25}, {{-3, 4}, 25}, {{103, 4}, 25}, {{100, 0}, 0}})
        EXPECT_EQ(line->getProximity(c.point), c.proximity) << c.point.x << "," << c.point.y;

    // Inside out: from the top-left corner down to the lower left.
    std::unique_ptr<KxLine> reversed(lineAt(CRect(100, 0, 0, 100)));
    EXPECT_EQ(reversed->getProximity(CPoint(50, 50)), 0u);
    // The squared distance from (50, 0) to this diagonal is 1250.
    EXPECT_GT(reversed->getProximity(CPoint(50, 0)), 0u);

    std::unique_ptr<KxLine> huge(lineAt(CRect(INT_MIN / 2, INT_MIN / 2, INT_MAX / 2, INT_MAX / 2)));
    // The nearest point is near the origin, so the squared distance is about 2^63, far above what
    // an unsigned can hold.
    EXPECT_EQ(huge->getProximity(CPoint(INT_MAX, INT_MIN)), UINT_MAX) << "saturates";
    EXPECT_EQ(huge->getProximity(CPoint(0, 0)), 0u);
}

TEST(KxLine, AClickHitsOnlyNearTheLineAndAZeroSizeLineCanStillBeHit)
{
    // The points below are chosen for a grid of 18 dots, where the limit is 9 pixels, or 81
    // squared.
    ASSERT_EQ(KxCanvas::getDotsPerGrid(), 18);
    std::unique_ptr<KxLine> line(lineAt(CRect(0, 0, 100, 100)));
    // 8 pixels off the diagonal across it: (x + 5.66, y - 5.66) rounds to 8 away.
    EXPECT_TRUE(line->contains(CPoint(56, 44)));   // 8^2 = 64 < 81
    // The nearest point is (50, 50), giving 49 + 49 = 98, which is over 81.
    EXPECT_FALSE(line->contains(CPoint(57, 43)));  // about 9.9 away
    EXPECT_FALSE(line->contains(CPoint(90, 10)));  // inside the bounds, far from the line

    std::unique_ptr<KxLine> dot(lineAt(CRect(10, 10, 10, 10)));
    // With both ends equal, the distance is simply to that point: 2 squared here, 800 for (30,
    // 30).
    EXPECT_TRUE(dot->contains(CPoint(11, 11)));
    EXPECT_FALSE(dot->contains(CPoint(30, 30)));
}

TEST(KxAnnotationPane, AnnotationsAreAddedOnceFoundByExactNameAndRemoved)
{
    KxAnnotationPane pane;
    pane.create();
    EXPECT_FALSE(pane.isVisible());
    EXPECT_FALSE(pane.isEnabled());
    auto* line = new KxLine;
    line->setName("Line1");
    EXPECT_TRUE(pane.addAnnotation(line));
    EXPECT_FALSE(line->isEnabled()) << "takes the pane's state";
    // A second add of the same line is refused and the count stays at 1.
    EXPECT_FALSE(pane.addAnnotation(line));
    EXPECT_EQ(pane.getComponentCount(), 1);
    EXPECT_EQ(pane.findAnnotation("line1"), nullptr);
    EXPECT_EQ(pane.findAnnotation("Line1"), line);
    EXPECT_FALSE(pane.removeAnnotation("line1"));
    EXPECT_TRUE(pane.removeAnnotation("Line1"));
    EXPECT_EQ(pane.getComponentCount(), 0);

    KxComponent plain;
    EXPECT_FALSE(pane.canContain(&plain));
    // Asking does not hand the line over, so the test deletes it.
    EXPECT_TRUE(pane.canContain(line = new KxLine));
    delete line;
}

TEST(KxAnnotationPane, AddLineMovedEditedWrittenAndReadBack)
{
    KxAnnotationPane pane;
    pane.create();
    // A new line takes the pane's state, so the pane must be enabled before the command for the
    // line to come out enabled.
    pane.setEnabled(true);
    KxEvent add(nullptr, WM_COMMAND, KxAnnotationPane::ADD_LINE_COMMAND, 0, 0);
    add.point = CPoint(40, 30);
    pane.onCommand(add);
    ASSERT_EQ(pane.getComponentCount(), 1);
    auto* line = dynamic_cast<KxLine*>(pane.getComponent(0));
    ASSERT_NE(line, nullptr);
    const int u = KxComponent::getUnitSize();
    EXPECT_EQ(line->getBounds(), CRect(40, 30, 40 + u, 30 + u)) << "a short diagonal at the point";
    EXPECT_TRUE(line->isEnabled());
    line->move(10, 5);
    const CRect moved = line->getBounds();
    EXPECT_NE(moved, CRect(40, 30, 40 + u, 30 + u));
    line->setName("cut");

    CFunctionModalDriver driver;
    int dialogs = 0;
    driver.onColorDialog = [](CColorDialog& chooser) {
        // A COLORREF keeps red in its low byte, so this is pure red.
        chooser.SetResultColor(0x0000FF);
        return true;
    };
    driver.onDialog = [&](CDialog& dialog) {
        EXPECT_STREQ(dialog.GetWindowText(), "Annotation Properties");
        // The second run must open with the 4 that the first run stored.
        EXPECT_STREQ(dialog.GetDlgItemText(101), dialogs == 0 ? "0" : "4");
        // The dialog rejects 12 and keeps the old width, whereas setAnnotationWidth would cut it
        // to 10.
        dialog.SetDlgItemText(101, dialogs == 0 ? "4.7" : "12");
        // Only the second run presses the button that leads to the colour chooser, so the colour
        // is accepted in the same run that rejects the width.
        if (dialogs == 1)
            dialog.PressButton(120);
        ++dialogs;
        // OK comes last, once the field and the colour are set.
        dialog.PressButton(IDOK);
    };
    CModalDriverScope scope(driver);
    EXPECT_TRUE(line->properties(nullptr));
    EXPECT_EQ(line->getAnnotationWidth(), 4) << "truncated";
    EXPECT_TRUE(line->properties(nullptr));
    EXPECT_EQ(line->getAnnotationWidth(), 4) << "12 is out of range: kept";
    EXPECT_EQ(line->getAnnotationColor(), COLORREF(0x0000FF)) << "the colour is still taken";

    auto bytes = wavemill_test::writeToBytes(&pane);
    std::unique_ptr<KxAnnotationPane> object(wavemill_test::readFromBytes<KxAnnotationPane>(bytes));
    auto* read = object.get();
    ASSERT_NE(read, nullptr);
    // The name given before writing is what finds the line again. The pane that was read owns it,
    // so it is not deleted here.
    auto* back = dynamic_cast<KxLine*>(read->findAnnotation("cut"));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getBounds(), moved);
    EXPECT_EQ(back->getAnnotationWidth(), 4);
    EXPECT_EQ(back->getAnnotationColor(), COLORREF(0x0000FF));
}

} // namespace
