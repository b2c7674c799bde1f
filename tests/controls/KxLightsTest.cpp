/*
 * Exercises a bar of LEDs lit up to a position and a set of lights switched one by one, through
 * their setters and through painted pictures. A painting test gives the control its size and two
 * known colours, paints it into an image and reads single pixels at points worked out from the
 * same size, so control and image must agree in width and height. Other tests look at the copies
 * made by clone, at an archive round trip and at the actions a listener receives.
 */
#include "controls/KxLightBar.h"
#include "controls/KxLightSet.h"

#include "tests/support/FrameworkTestSupport.h"
#include "tests/support/PaintSupport.h"

#include <gtest/gtest.h>

#include <memory>

using controls_test::colourAt;
using controls_test::paintImage;

namespace {

constexpr COLORREF kOn = RGB(0, 0, 200);
constexpr COLORREF kOff = RGB(90, 90, 90);

// The colour in the middle of each cell of a row (or column) of n cells.
std::vector<COLORREF> cellCentres(const QImage& image, int n, bool stacked)
{
    // The centre of cell i lies at (2i + 1) / 2n of the length: with 10 cells on 100 pixels, cell
    // 0 is read at 5 and cell 9 at 95. Multiplying before dividing keeps the integer arithmetic
    // from losing the fraction.
    std::vector<COLORREF> colours;
    for (int i = 0; i < n; ++i) {
        if (stacked)
            colours.push_back(colourAt(image, image.width() / 2, (2 * i + 1) * image.height() / (2 * n)));
        else
            colours.push_back(colourAt(image, (2 * i + 1) * image.width() / (2 * n), image.height() / 2));
    }
    return colours;
}

} // namespace

TEST(LightBarTest, PositionLightsTheDocumentedNumberOfLeds)
{
    struct Case {
        int leds;
        double position;
        int lit;
    };
    // The pairs close in on the point where a LED comes on, just above 0.3 of its share: 10 * 0.03
    // = 0.3 leaves it dark, 10 * 0.04 = 0.4 lights it, and a single LED goes from dark at 0.3 to
    // lit at 0.31.
    for (const Case& c : {Case{10, 0.5, 5}, Case{10, 0.03, 0}, Case{10, 0.04, 1}, Case{10, 1.0, 10},
                          Case{10, 0.0, 0}, Case{1, 0.3, 0}, Case{1, 0.31, 1}}) {
        KxLightBar bar;
        bar.setNumberLEDs(c.leds);
        bar.setPosition(c.position);
        EXPECT_EQ(bar.litCount(), c.lit) << c.leds << " LEDs at " << c.position;
    }
}

TEST(LightBarTest, PaintsLitLedsFromTheStartOfTheRowAndTheBottomOfTheColumn)
{
    struct Case {
        int orientation, shape, leds;
        double position;
        int width, height;
        std::vector<bool> on; // first cell (left, or top) first
    };
    for (const Case& c : {Case{0, 0, 10, 0.5, 100, 20, {1, 1, 1, 1, 1, 0, 0, 0, 0, 0}},
                          Case{1, 0, 4, 0.5, 20, 80, {0, 0, 1, 1}},
                          Case{1, 1, 4, 1.0, 20, 80, {1, 1, 1, 1}},
                          Case{0, 1, 3, 0.0, 60, 20, {0, 0, 0}}}) {
        SCOPED_TRACE(testing::Message() << "orientation " << c.orientation << " shape " << c.shape << " at "
                                        << c.position);
        KxLightBar bar(c.orientation, c.shape);
        bar.setNumberLEDs(c.leds);
        bar.setSize(c.width, c.height);
        bar.onColour = kOn;
        bar.offColour = kOff;
        bar.setPosition(c.position);
        const QImage image = paintImage(bar, c.width, c.height);
        const std::vector<COLORREF> colours = cellCentres(image, c.leds, c.orientation == 1);
        for (int i = 0; i < c.leds; ++i)
            EXPECT_EQ(colours[size_t(i)], c.on[size_t(i)] ? kOn : kOff) << "LED " << i;
        // The highlight of the first LED: one pixel inside a rectangle, five inside an oval.
        const int inset = c.shape == 0 ? 1 : 5;
        // Checked for dark LEDs too: the last case has none lit and still shows the white
        // highlight.
        EXPECT_EQ(colourAt(image, inset, inset), RGB(255, 255, 255));
    }
}

TEST(LightBarTest, PositionBeyondTheEndsChangesNothingAndFiresNothing)
{
    wavemill_test::ProbeContainer root;
    auto* bar = new KxLightBar;
    root.add(bar);
    bar->addListener(&root);
    bar->setPosition(1.0);
    const size_t fired = root.actions.size();
    // Shows that the listener is connected; without it the equal counts below could be 0 and 0.
    EXPECT_GT(fired, 0u);
    bar->setPosition(1.5);
    EXPECT_EQ(bar->getPosition(), 1.0);
    EXPECT_EQ(root.actions.size(), fired);
}

TEST(LightBarTest, CountOfOneAndMoreIsTakenAndCopied)
{
    KxLightBar bar;
    // Zero is ignored and the default of ten stays.
    bar.setNumberLEDs(0);
    EXPECT_EQ(bar.getNumberLEDs(), 10);
    bar.setNumberLEDs(1);
    EXPECT_EQ(bar.getNumberLEDs(), 1);
    bar.setNumberLEDs(5000);
    EXPECT_EQ(bar.getNumberLEDs(), 5000);
    bar.setNumberLEDs(4);
    bar.setPosition(0.5);
    std::unique_ptr<KxLightBar> clone(dynamic_cast<KxLightBar*>(bar.clone()));
    ASSERT_TRUE(clone);
    EXPECT_EQ(clone->getNumberLEDs(), 4);
    EXPECT_EQ(clone->getPosition(), 0.5);
    EXPECT_EQ(clone->getLED_On_Color(), bar.getLED_On_Color());
    EXPECT_EQ(clone->getLED_Off_Color(), bar.getLED_Off_Color());
}

TEST(LightSetTest, EachLightTakesEveryOtherSlot)
{
    KxLightSet set(3);
    set.setSize(60, 20);
    // Three lights make six slots of 60 / 6 = 10 pixels, and light i starts at slot 2i; the slot
    // after a light is a gap, the one after the last light included.
    EXPECT_EQ(set.getLightRect(0), CRect(0, 0, 10, 20));
    EXPECT_EQ(set.getLightRect(1), CRect(20, 0, 30, 20));
    EXPECT_EQ(set.getLightRect(2), CRect(40, 0, 50, 20));
    EXPECT_TRUE(set.getLightRect(3).IsRectNull());
    set.setOrientation(1);
    set.setSize(20, 60);
    EXPECT_EQ(set.getLightRect(1), CRect(0, 20, 20, 30));
}

TEST(LightSetTest, PaintsEachLightOnOrOff)
{
    for (int shape : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "shape " << shape);
        KxLightSet set(3);
        set.setShape(shape);
        set.setSize(60, 20);
        set.onColour = kOn;
        set.offColour = kOff;
        set.setLight(0, true);
        set.setLight(2, true);
        set.setLight(3, true); // no such light
        EXPECT_FALSE(set.isLight(3));
        const QImage image = paintImage(set, 60, 20);
        // The lights cover x 0 to 9, 20 to 29 and 40 to 49, so 5, 25 and 45 are near their centres
        // while 15 and 55 fall in gaps.
        EXPECT_EQ(colourAt(image, 5, 12), kOn);
        EXPECT_EQ(colourAt(image, 25, 12), kOff);
        EXPECT_EQ(colourAt(image, 45, 12), kOn);
        EXPECT_EQ(colourAt(image, 15, 12), RGB(255, 255, 255)) << "the gap is not painted";
        EXPECT_EQ(colourAt(image, 55, 12), RGB(255, 255, 255));
    }
}

TEST(LightSetTest, CopiesAndArchivesEveryFieldAndBoundsTheCount)
{
    KxLightSet set(3);
    set.setSize(60, 20);
    // 0x5 is binary 101, lights 0 and 2.
    set.setLights(0x5);
    set.setOrientation(1);
    std::unique_ptr<KxLightSet> clone(dynamic_cast<KxLightSet*>(set.clone()));
    ASSERT_TRUE(clone);
    EXPECT_EQ(clone->getCount(), 3);
    EXPECT_EQ(clone->getLights().getBits(), 0x5);
    EXPECT_EQ(clone->getOrientation(), 1);
    EXPECT_EQ(clone->getLED_On_Color(), set.getLED_On_Color());
    // A copy paints like the original (it used to divide by a count of zero).
    clone->setOrientation(0);
    set.setOrientation(0);
    EXPECT_TRUE(wavemill::test::imagesMatch(paintImage(*clone, 60, 20), paintImage(set, 60, 20)));

    // A created-by-name set is empty and paints nothing.
    KxLightSet empty;
    empty.setSize(60, 20);
    EXPECT_EQ(wavemill::test::countPixels(paintImage(empty, 60, 20), qRgb(255, 255, 255)), 60 * 20);

    // Counts beyond the 32 lights of the bit set do not come out of an archive.
    set.count = 100000;
    std::unique_ptr<KxLightSet> read(wavemill_test::roundTrip(&set));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->getCount(), KxLightSet::kMaxLights);
}
