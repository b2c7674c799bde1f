/*
 * Checks a phasor panel from the outside: tip coordinates, painted pixels, table texts, key events
 * and a pass through the archive. Most tests start from makePanel and set magnitude and phase by
 * phasor index. They then either paint the panel at the size it was laid out for and measure a box
 * of coloured pixels, or refresh the table and read its cells. An unset magnitude is NaN, which
 * the table texts show as a single space. Painted positions are compared with a tolerance, texts
 * exactly.
 */
#include "plots/KxPhasorPanel.h"

#include "controls/KxLabel.h"
#include "controls/KxTableExt.h"
#include "foundation/KxDouble.h"
#include "framework/KxCanvas.h"
#include "framework/KxEvent.h"
#include "tests/support/FrameworkTestSupport.h"
#include "tests/support/PaintSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

namespace {

using controls_test::colourAt;
using controls_test::paintImage;

constexpr double kInf = std::numeric_limits<double>::infinity();
const double kNaN = KxDouble::NaN;

// A created panel laid out at 240 x 300, every phasor empty and numbers off.
std::unique_ptr<KxPhasorPanel> makePanel()
{
    auto panel = std::make_unique<KxPhasorPanel>();
    panel->create();
    panel->setBounds(CRect(0, 0, 240, 300));
    panel->doLayout();
    // With the numbers off, an arrow can be measured without its label. Tests that look at the
    // numbers turn them on again.
    panel->setNumbersEnabled(false);
    return panel;
}

// The box of the pixels of one colour inside the plot.
QRect colourBox(const QImage& image, COLORREF colour, const CRect& plot)
{
    // A default QRect is null, and uniting it with a pixel gives just that pixel. A colour that
    // does not occur therefore returns a null box, which callers must test before using its edges.
    QRect box;
    // CRect leaves out its right and bottom edges, while right() and bottom() of the QRect
    // returned are the last coloured pixels themselves.
    for (int y = plot.top; y < plot.bottom; ++y)
        for (int x = plot.left; x < plot.right; ++x)
            if (colourAt(image, x, y) == colour)
                box |= QRect(x, y, 1, 1);
    return box;
}

KxEvent character(char c)
{
    KxEvent e;
    e.kind = KxEvent::CHARACTER;
    // Going through unsigned char keeps a character above 127 from being sign-extended into a huge
    // code where char is signed.
    e.code = unsigned(static_cast<unsigned char>(c));
    return e;
}

} // namespace

// Each phase lies along an axis, so the tip moves in x or in y alone. Screen y grows downwards,
// which is why 90 degrees has dy = -1.
TEST(KxPhasorPanel, ArrowLengthFollowsRangeAndAnglesTurnCounterClockwise)
{
    struct Case
    {
        double phase;
        int dx, dy; // tip direction on the screen
    } cases[] = {{90.0, 0, -1}, {0.0, 1, 0}, {180.0, -1, 0}, {-90.0, 0, 1}};
    for (const Case& c : cases) {
        auto panel = makePanel();
        panel->setRange(2.0);
        panel->setMagnitude(1.0, 0);
        panel->setPhase(c.phase, 0);
        const CRect plot = panel->getPlotRect();
        ASSERT_GT(plot.Width(), 0);
        ASSERT_GT(plot.Height(), 0);
        const int cx = (plot.left + plot.right) / 2, cy = (plot.top + plot.bottom) / 2;
        // Magnitude 1 in a range of 2 reaches half the radius. In a plot 200 wide and 240 high the
        // radius is 100 and half is 50.
        const int half = int(0.5 * std::min(plot.Width(), plot.Height()) / 2);

        CPoint tip;
        // tipOf takes the centre and radius as arguments, so the geometry is checked here before
        // any painting; the pixels below must then agree with it.
        ASSERT_TRUE(panel->tipOf(0, CPoint(cx, cy), 0.5 * std::min(plot.Width(), plot.Height()), tip));
        EXPECT_NEAR(tip.x, cx + c.dx * half, 1) << c.phase;
        EXPECT_NEAR(tip.y, cy + c.dy * half, 1) << c.phase;

        const QImage image = paintImage(*panel, 240, 300);
        const QRect box = colourBox(image, panel->getColor(0), plot);
        ASSERT_FALSE(box.isNull()) << c.phase;
        // The shaft runs from the centre to half the radius, the barbs stay
        // within u / 3 of the tip.
        const int barb = KxCanvas::getDotsPerGrid() / 3;
        // For an upright arrow the barbs alone set the width of the box, one on each side of the
        // shaft. The tip is the top edge when pointing up and the bottom edge when pointing down;
        // the opposite edge is the tail at the centre.
        if (c.dx == 0) {
            EXPECT_LE(std::abs(box.center().x() - cx), 1) << c.phase;
            EXPECT_LE(box.width(), 2 * barb + 2) << c.phase;
            EXPECT_NEAR(c.dy < 0 ? box.top() : box.bottom(), cy + c.dy * half, 1) << c.phase;
            EXPECT_NEAR(c.dy < 0 ? box.bottom() : box.top(), cy, 3) << c.phase;
        } else {
            EXPECT_LE(std::abs(box.center().y() - cy), 1) << c.phase;
            EXPECT_LE(box.height(), 2 * barb + 2) << c.phase;
            EXPECT_NEAR(c.dx > 0 ? box.right() : box.left(), cx + c.dx * half, 1) << c.phase;
            EXPECT_NEAR(c.dx > 0 ? box.left() : box.right(), cx, 3) << c.phase;
        }
    }
}

// Each case must paint exactly like an untouched panel, over the whole image and not just the
// plot. The numbers are on in the cases and off in the reference, so a stray number for an empty
// phasor would show as well.
TEST(KxPhasorPanel, ValuesThatCannotBeDrawnLeaveNoArrow)
{
    struct Case
    {
        double magnitude, phase;
    } cases[] = {{kNaN, 30.0}, {1.0, kInf}, {1.0, -kInf}, {1.0, kNaN}, {0.0, 45.0}};
    const QImage empty = paintImage(*makePanel(), 240, 300);
    for (const Case& c : cases) {
        auto panel = makePanel();
        panel->setNumbersEnabled(true);
        panel->setMagnitude(c.magnitude, 1);
        panel->setPhase(c.phase, 1);
        const QImage image = paintImage(*panel, 240, 300);
        // A zero magnitude is a line of no length: no barbs, no number.
        EXPECT_TRUE(wavemill::test::imagesMatch(image, empty)) << c.magnitude << " " << c.phase;
    }
}

TEST(KxPhasorPanel, NumbersAreDrawnBeyondTheTipInGrey)
{
    auto panel = makePanel();
    panel->setMagnitude(0.5, 2);
    panel->setPhase(0.0, 2);
    const QImage plain = paintImage(*panel, 240, 300);
    panel->setNumbersEnabled(true);
    const QImage numbered = paintImage(*panel, 240, 300);
    const QRect number = wavemill::test::compareImages(plain, numbered).area;
    // At phase 0 the arrow lies along x, so the width of its box is its length. With the centre at
    // 120 and a length of 50 the tip is at 170 and the number is expected about 180.
    const QRect arrow = colourBox(plain, panel->getColor(2), panel->getPlotRect());
    ASSERT_FALSE(number.isNull());
    ASSERT_FALSE(arrow.isNull());
    // Centred 1.2 times the length from the centre, 0.2 times beyond the tip.
    EXPECT_NEAR(number.center().x(), arrow.right() + 0.2 * arrow.width(), KxCanvas::getDotsPerGrid() / 3);
    EXPECT_NEAR(number.center().y(), arrow.center().y(), KxCanvas::getDotsPerGrid() / 3);
}

TEST(KxPhasorPanel, TableTexts)
{
    // The text is the sign, a space and the amount, so zero reads "+ 0". A phase that is NaN or
    // infinite gives one space in either unit.
    struct AngleCase
    {
        double degrees;
        bool inDegrees;
        const char* text;
    } angles[] = {
        {-90.0, false, "- 2\xF8"}, {-90.0, true, "- 90\xB0"}, {120.0, true, "+ 120\xB0"}, {0.0, true, "+ 0\xB0"},
        {kNaN, true, " "},         {kInf, true, " "},         {-kInf, false, " "},
    };
    for (const AngleCase& c : angles)
        EXPECT_EQ(std::string(c.text), std::string(KxPhasorPanel::angleText(c.degrees, c.inDegrees).c_str()))
            << c.degrees << " " << c.inDegrees;

    // The flag chooses toLabelFixed instead of toLabel, and a space precedes the number. One side
    // is a std::string so that the contents are compared; two char pointers would be compared by
    // address.
    EXPECT_EQ(std::string(" "), KxPhasorPanel::magnitudeText(kNaN, false, 3).c_str());
    EXPECT_EQ(std::string(" ") + KxDouble::toLabel(230.0, 3).c_str(),
              KxPhasorPanel::magnitudeText(230.0, false, 3).c_str());
    EXPECT_EQ(std::string(" ") + KxDouble::toLabelFixed(1.23456, 2).c_str(),
              KxPhasorPanel::magnitudeText(1.23456, true, 2).c_str());
}

TEST(KxPhasorPanel, TableFollowsThePhasorsAndTheKeys)
{
    auto panel = makePanel();
    KxTableExt* table = panel->getTable();
    ASSERT_NE(nullptr, table);
    KxVector<KxLabel> titles;
    panel->getTableColumnTitles(titles);
    // Must hold before titles[1] and titles[2] are read, hence ASSERT and not EXPECT.
    ASSERT_EQ(3, titles.size());
    EXPECT_EQ(CString("Mag"), titles[1]->getText());
    EXPECT_EQ(CString("Phase"), titles[2]->getText());

    panel->setMagnitude(2.0, 0);
    panel->setPhase(-90.0, 0);
    panel->setTraceLabel("A+", 0);
    panel->setColor(RGB(1, 2, 3), 0);
    // The setters are followed by an explicit refresh before the cells are read. Rows are phasors;
    // the columns are label, magnitude and phase.
    panel->updatePhasorLabels();
    EXPECT_EQ(CString("A+"), table->getCell(0, 0)->getText());
    EXPECT_EQ(1, table->getCell(0, 0)->getHorizontalAlignment());
    EXPECT_EQ(RGB(1, 2, 3), table->getCell(0, 1)->getTextColor());
    EXPECT_EQ(CString(KxPhasorPanel::magnitudeText(2.0, false, 3).c_str()), table->getCell(0, 1)->getText());
    EXPECT_EQ(CString("- 2\xF8"), table->getCell(0, 2)->getText());
    EXPECT_EQ(CString(" "), table->getCell(1, 1)->getText());
    EXPECT_EQ(CString(" "), table->getCell(1, 2)->getText());

    KxEvent d = character('d');
    // No refresh follows the key: handling it has to rewrite the phase cell as well as switch the
    // unit.
    panel->processKeyEvent(d);
    EXPECT_TRUE(panel->isDegreesEnabled());
    EXPECT_EQ(CString("- 90\xB0"), table->getCell(0, 2)->getText());
    KxEvent n = character('N');
    panel->processKeyEvent(n);
    EXPECT_TRUE(panel->isNumbersEnabled());
}

// Indices wrap modulo 3, so 4 means phasor 1 and -1 means phasor 2. In C++ -1 % 3 is -1, so a bare
// remainder would not do for negative indices. The panel here is not created: setters and getters
// must work without that.
TEST(KxPhasorPanel, IndicesWrapAndRangeZeroMeansOne)
{
    KxPhasorPanel panel;
    panel.setMagnitude(5.0, 4);
    panel.setPhase(7.0, -1);
    EXPECT_EQ(5.0, panel.getMagnitude(1));
    EXPECT_EQ(7.0, panel.getPhase(2));
    panel.setRange(0.0);
    EXPECT_EQ(1.0, panel.getRange());
    panel.setRange(3.5);
    EXPECT_EQ(3.5, panel.getRange());
}

TEST(KxPhasorPanel, SharedFontLivesWithThePanels)
{
    // The count is static and may include panels alive elsewhere, so the test compares with the
    // starting value and expects the font to be gone only if that was 0.
    const int before = KxPhasorPanel::iCount;
    {
        KxPhasorPanel a, b;
        EXPECT_EQ(before + 2, KxPhasorPanel::iCount);
        EXPECT_NE(nullptr, KxPhasorPanel::pFont);
    }
    EXPECT_EQ(before, KxPhasorPanel::iCount);
    if (before == 0)
        EXPECT_EQ(nullptr, KxPhasorPanel::pFont);
}

TEST(KxPhasorPanel, ArchiveKeepsTheTreeAndTheValues)
{
    auto panel = makePanel();
    panel->setMagnitude(1.5, 2);
    panel->setPhase(-30.0, 2);
    panel->setRange(4.0);
    panel->setTitle("NegSeq");
    std::unique_ptr<KxPhasorPanel> back(wavemill_test::roundTrip(panel.get()));
    ASSERT_NE(nullptr, back);
    EXPECT_EQ(1.5, back->getMagnitude(2));
    EXPECT_EQ(-30.0, back->getPhase(2));
    // A phasor that was not set must come back empty. NaN is unequal to itself, so isnan is needed
    // here.
    EXPECT_TRUE(std::isnan(back->getMagnitude(0)));
    EXPECT_EQ(4.0, back->getRange());
    EXPECT_EQ(CString("NegSeq"), back->getTitle());
    EXPECT_NE(nullptr, back->getTable());
}
