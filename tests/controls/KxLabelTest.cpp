/*
 * Checks KxLabel from its setters through cloning, archiving and its properties dialog to the
 * pixels it paints. Archives of older versions are built by hand in oldLabelBytes and read by
 * readOldLabel, which also checks that the label consumed exactly its own fields. The painting
 * tests render a label into an image and compare colours or the bounds of the ink with positions
 * worked out from the client rectangle. The component style is static state shared by all
 * components, so each of those tests that sets it creates a StyleScope first. Where a test has a
 * ComponentLeakCheck, it is created before the labels and therefore outlives them.
 */
#include "controls/KxLabel.h"

#include "tests/support/FrameworkTestSupport.h"
#include "ControlsTestSupport.h"
#include "controls/KxButton.h"
#include "controls/KxLabelDialog.h"
#include "foundation/KxBitSet.h"
#include "platform/ui/SysColors.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using wavemill_test::ComponentLeakCheck;

namespace {

// The value differs from every int the field writers below put into an archive, so a field left
// unread cannot pass for the marker.
constexpr int marker = 0x5A5A5A5A;

// A label as an older version wrote it: the component part, the version and
// the fields the caller writes, then a marker that must be the next thing read.
std::vector<BYTE> oldLabelBytes(int version, const std::function<void(CArchive&)>& fields)
{
    CMemFile file;
    {
        CArchive archive(&file, CArchive::store);
        // Class, component part and version are written one by one because WriteObject would store
        // the label in its present format.
        archive.WriteClass(RUNTIME_CLASS(KxLabel));
        KxComponent component("old");
        // A location other than the origin lets the version 1 case see that the component part was
        // read.
        component.setLocation(3, 4);
        component.KxComponent::Serialize(archive);
        archive << version;
        fields(archive);
        archive << marker;
        archive.Close();
    }
    // The inner block has ended by now, so the archive is flushed and gone before the buffer is
    // taken from the file.
    return file.Detach();
}

// Reads the label and checks that exactly its fields were consumed.
std::unique_ptr<KxLabel> readOldLabel(const std::vector<BYTE>& bytes)
{
    // Callers pass a temporary vector. It lives until the whole call expression ends, so the
    // buffer stays valid while the archive reads it.
    CMemFile file(bytes.data(), UINT(bytes.size()));
    CArchive archive(&file, CArchive::load);
    // The cast is unchecked. It rests on ReadObject being asked for KxLabel and on oldLabelBytes
    // having written that class.
    std::unique_ptr<KxLabel> label(static_cast<KxLabel*>(archive.ReadObject(RUNTIME_CLASS(KxLabel))));
    int next = 0;
    archive >> next;
    // An EXPECT is needed here because the ASSERT macros return without a value and cannot be used
    // in a function that returns one.
    EXPECT_EQ(next, marker);
    return label;
}

// The field order is fixed: text, bits, reserved size, fill style, glyph index. In the bits, 1 is
// the border, 2 the user background and 4 the hatched glyph, the last two counting only from later
// versions on. Size 40 and fill style 0 differ from a new label's 27 and 1, so the tests can tell
// that they were read.
void writeVersion1Fields(CArchive& archive, int bits, int imageIndex)
{
    archive << CString("old text");
    KxBitSet(bits).writeObject(archive);
    archive << int(40) << int(0) << imageIndex; // reserved size, fill style, glyph
}

} // namespace

TEST(KxLabel, DefaultsAndGlyphIndex)
{
    ComponentLeakCheck leaks;
    KxLabel label("l");
    EXPECT_EQ(label.getExtents(), CRect(0, 0, 108, 36));
    // The client rectangle is the extents less two units on each side: 108 x 36 gives (2, 2, 106,
    // 34). The text and glyph positions in the later tests build on it.
    EXPECT_EQ(label.getClientRect(), CRect(2, 2, 106, 34));
    EXPECT_EQ(label.getMinimumSize(), CSize(12, 12));
    EXPECT_EQ(label.getForeground(), COLORREF(0xFFFFFF));
    EXPECT_EQ(label.getStretch(), 2);
    EXPECT_EQ(label.reservedSize, 27);
    EXPECT_TRUE(label.isBorder());
    EXPECT_EQ(label.getImageIndex(), -1);

    // An index past the last glyph wraps around modulo 7, so 7 becomes 0 and 9 becomes 2, while a
    // negative one means no glyph and is kept as -1.
    const std::pair<int, int> indexes[] = {{9, 2}, {-5, -1}, {7, 0}, {6, 6}, {0, 0}};
    for (auto [given, expected] : indexes) {
        label.setImageIndex(given);
        EXPECT_EQ(label.getImageIndex(), expected) << given;
    }
    // Out-of-range settings are ignored.
    label.setFillStyle(2);
    label.setFontOrientation(3);
    label.setHorizontalAlignment(-1);
    label.setImageConstraint(4);
    // Unlike the glyph index, these settings do not wrap: the refused value leaves the default in
    // place.
    EXPECT_EQ(label.getFillStyle(), 1);
    EXPECT_EQ(label.getFontOrientation(), 0);
    EXPECT_EQ(label.getHorizontalAlignment(), 1);
    EXPECT_EQ(label.getImageConstraint(), 0);
    label.setText(nullptr);
    EXPECT_TRUE(label.getText().IsEmpty());
}

// Every glyph hatches with one of the six patterns the platform has.
TEST(KxLabel, GlyphsHatchWithExistingPatterns)
{
    // The pattern is (glyph + 3) modulo 6. Glyph 3 gives 0 and glyph 6 gives 9 modulo 6 = 3, the
    // same pattern as glyph 0.
    const int expected[KxLabel::GLYPH_COUNT] = {3, 4, 5, 0, 1, 2, 3};
    for (int glyph = 0; glyph < KxLabel::GLYPH_COUNT; ++glyph)
        EXPECT_EQ(KxLabel::hatchForGlyph(glyph), expected[glyph]) << KxLabel::szGlyphNames[glyph];
    EXPECT_EQ(KxLabel::hatchForGlyph(-1), -1);
}

TEST(KxLabel, TextAreaMakesRoomForTheGlyph)
{
    ComponentLeakCheck leaks;
    KxLabel label("l");
    CRect client = label.getClientRect();
    // Without a glyph the text gets the whole client rectangle.
    EXPECT_EQ(label.getTextRect(client), client);
    label.setImageIndex(3);
    EXPECT_EQ(label.getTextRect(client), CRect(14, 2, 106, 34)); // 2 + 18 * 2 / 3
    // The top is 2 + (32 - 9) / 2 = 2 + 11 = 13 in whole numbers, and the bottom 13 + 9 = 22. The
    // text starts at 14, three units right of the box.
    EXPECT_EQ(label.getGlyphBox(client), CRect(2, 13, 11, 22)); // 9 square, centred in 2..34
}

TEST(KxLabel, CloneIsALabelWithEqualState)
{
    ComponentLeakCheck leaks;
    KxLabel label("caption");
    // The values are chosen away from the defaults, such as fill style 0 against 1 and reserved
    // size 31 against 27. A field that clone() forgets then shows up as its default.
    label.setText("Voltage");
    label.setFillStyle(0);
    label.setImageIndex(4);
    label.setBorder(false);
    label.setHorizontalAlignment(2);
    label.setVerticalAlignment(0);
    label.setUserBackground(true);
    label.setBackground(0x112233);
    label.setTextColor(0x445566);
    label.setImageColor(0x778899);
    label.setHatchGlyph(true);
    label.setFontOrientation(2);
    label.setImageConstraint(3);
    label.reservedSize = 31;

    std::unique_ptr<KxObject> object(label.clone());
    // The pointer is only borrowed; object keeps ownership of the clone and frees it at the end of
    // the test.
    auto* copy = dynamic_cast<KxLabel*>(object.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->getClassName(), "KxLabel");
    EXPECT_STREQ(copy->getName(), "caption");
    EXPECT_STREQ(copy->getText(), "Voltage");
    EXPECT_EQ(copy->getFillStyle(), 0);
    EXPECT_EQ(copy->getImageIndex(), 4);
    EXPECT_FALSE(copy->isBorder());
    EXPECT_EQ(copy->getHorizontalAlignment(), 2);
    EXPECT_EQ(copy->getVerticalAlignment(), 0);
    EXPECT_TRUE(copy->isUserBackground());
    EXPECT_EQ(copy->getBackground(), COLORREF(0x112233));
    EXPECT_EQ(copy->getTextColor(), COLORREF(0x445566));
    EXPECT_EQ(copy->getImageColor(), COLORREF(0x778899));
    EXPECT_TRUE(copy->isHatchGlyph());
    EXPECT_EQ(copy->getFontOrientation(), 2);
    EXPECT_EQ(copy->getImageConstraint(), 3);
    EXPECT_EQ(copy->reservedSize, 31);
    EXPECT_EQ(copy->toString(), label.toString());
}

TEST(KxLabel, ArchiveKeepsEveryFieldTheOrientationAndTheHatchedGlyph)
{
    ComponentLeakCheck leaks;
    KxLabel label("caption");
    label.setText("rotated");
    label.setImageIndex(5);
    label.setHorizontalAlignment(0);
    label.setVerticalAlignment(2);
    label.setUserBackground(true);
    // The three colours share no byte, so colours swapped with each other or bytes read in the
    // wrong order would be noticed.
    label.setBackground(0x010203);
    label.setTextColor(0x040506);
    label.setImageColor(0x070809);
    label.setFontOrientation(1);
    label.setHatchGlyph(true);
    std::unique_ptr<KxLabel> back(wavemill_test::roundTrip(&label));
    ASSERT_NE(back, nullptr);
    EXPECT_STREQ(back->getText(), "rotated");
    EXPECT_EQ(back->getImageIndex(), 5);
    EXPECT_EQ(back->getHorizontalAlignment(), 0);
    EXPECT_EQ(back->getVerticalAlignment(), 2);
    EXPECT_TRUE(back->isUserBackground());
    EXPECT_EQ(back->getBackground(), COLORREF(0x010203));
    EXPECT_EQ(back->getTextColor(), COLORREF(0x040506));
    EXPECT_EQ(back->getImageColor(), COLORREF(0x070809));
    EXPECT_EQ(back->getFontOrientation(), 1);
    EXPECT_TRUE(back->isHatchGlyph());
    // Choosing a glyph by index attaches no image, and reading must not make one up.
    EXPECT_EQ(back->getImage(), nullptr);
}

// Labels written by versions 1 to 5 get the defaults for what they lack.
TEST(KxLabel, OlderVersionsReadWithDefaultsForMissingFields)
{
    ComponentLeakCheck leaks;
    {
        SCOPED_TRACE("version 1");
        auto label = readOldLabel(oldLabelBytes(1, [](CArchive& a) { writeVersion1Fields(a, 1, -1); }));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getLocation(), CPoint(3, 4));
        EXPECT_STREQ(label->getText(), "old text");
        EXPECT_TRUE(label->isBorder());
        EXPECT_EQ(label->reservedSize, 40);
        EXPECT_EQ(label->getFillStyle(), 0);
        // Version 1 stores neither alignments nor colours, so these are the values the reader
        // fills in: centred both ways, black text on white.
        EXPECT_EQ(label->getHorizontalAlignment(), 1);
        EXPECT_EQ(label->getVerticalAlignment(), 1);
        EXPECT_EQ(label->getBackground(), COLORREF(0xFFFFFF));
        EXPECT_EQ(label->getTextColor(), COLORREF(0));
        EXPECT_EQ(label->getFontOrientation(), 0);
    }
    {
        SCOPED_TRACE("version 2: the user-background bit is not read yet");
        auto label = readOldLabel(oldLabelBytes(2, [](CArchive& a) {
            writeVersion1Fields(a, 3, -1);
            // Version 2 adds the horizontal and then the vertical alignment. The bits are 3, so
            // the user-background bit is set in the data and still has to be ignored.
            a << int(0) << int(2);
        }));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getHorizontalAlignment(), 0);
        EXPECT_EQ(label->getVerticalAlignment(), 2);
        EXPECT_FALSE(label->isUserBackground());
        EXPECT_EQ(label->getBackground(), COLORREF(0xFFFFFF));
        EXPECT_EQ(label->getTextColor(), COLORREF(0));
        EXPECT_EQ(label->getImageColor(), COLORREF(0));
    }
    {
        SCOPED_TRACE("version 4");
        auto label = readOldLabel(oldLabelBytes(4, [](CArchive& a) {
            writeVersion1Fields(a, 2, -1);
            // After the alignments, version 4 holds the background and the text colour. It has no
            // glyph colour yet, which therefore reads as 0.
            a << int(2) << int(1) << int(0x123456) << int(0x00FF00);
        }));
        ASSERT_NE(label, nullptr);
        EXPECT_FALSE(label->isBorder());
        EXPECT_TRUE(label->isUserBackground());
        EXPECT_EQ(label->getBackground(), COLORREF(0x123456));
        EXPECT_EQ(label->getTextColor(), COLORREF(0x00FF00));
        EXPECT_EQ(label->getImageColor(), COLORREF(0));
    }
    {
        SCOPED_TRACE("version 5 with a glyph and no image; bit 2 means nothing yet");
        auto label = readOldLabel(oldLabelBytes(5, [](CArchive& a) {
            writeVersion1Fields(a, 1 | 4, 3);
            // With a glyph index of 0 or more, an image object follows the index, here a null one.
            // The cases with a negative index write no such object, and writing one there would
            // shift every later field.
            a.WriteObject(nullptr);
            // Both alignments, the background, the text colour and, new in this version, the glyph
            // colour.
            a << int(1) << int(1) << int(0xFFFFFF) << int(0) << int(0x0000FF);
        }));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getImageIndex(), 3);
        EXPECT_EQ(label->getImage(), nullptr);
        EXPECT_EQ(label->getImageColor(), COLORREF(0x0000FF));
        EXPECT_EQ(label->getFontOrientation(), 0);
        EXPECT_FALSE(label->isHatchGlyph());
    }
    {
        SCOPED_TRACE("version 0 reads nothing of the label");
        // The marker comes straight after the version number, so reading even one field would
        // consume it and fail the check in readOldLabel.
        auto label = readOldLabel(oldLabelBytes(0, [](CArchive&) {}));
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(label->getText().IsEmpty());
        // The fill style stays 1 as in a new label, whereas the version 1 data above stored 0.
        EXPECT_EQ(label->getFillStyle(), 1);
    }
}

// Values no setter would accept are not taken from an archive either.
TEST(KxLabel, OutOfRangeArchivedValuesFallBackToDefaults)
{
    ComponentLeakCheck leaks;
    auto label = readOldLabel(oldLabelBytes(6, [](CArchive& a) {
        a << CString("x");
        KxBitSet(1).writeObject(a);
        // Reserved size 27 is valid; fill style 9 and glyph -4 are not. The negative glyph also
        // means that no image object follows.
        a << int(27) << int(9) << int(-4);
        // Alignments 7 and -2 are out of range, three valid colours follow, and the last value is
        // the font orientation, which version 6 adds. The bad values still have to be consumed, or
        // the marker would not be next.
        a << int(7) << int(-2) << int(0) << int(0) << int(0) << int(99);
    }));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getFillStyle(), 1);
    EXPECT_EQ(label->getImageIndex(), -1);
    EXPECT_EQ(label->getHorizontalAlignment(), 1);
    EXPECT_EQ(label->getVerticalAlignment(), 1);
    EXPECT_EQ(label->getFontOrientation(), 0);
}

TEST(KxLabel, ParamStringNamesTheText)
{
    ComponentLeakCheck leaks;
    KxLabel label("l");
    // The percent sign catches a paramString that uses the text as a format string: "%s" has to
    // come out unchanged.
    label.setText("50 %s Hz");
    std::string text = label.paramString().c_str();
    EXPECT_NE(text.find(", Text=\"50 %s Hz\""), std::string::npos) << text;
}

// Members are built in order and destroyed in reverse, so the resources exist before the leak
// check starts and until after it ends.
class KxLabelDialogTest : public ::testing::Test
{
protected:
    controls_test::ControlsResources resources;
    ComponentLeakCheck leaks;
};

TEST_F(KxLabelDialogTest, OkStoresTheTextCancelChangesNothing)
{
    // The dialog is built from a template in these resources, so going on without them would only
    // produce misleading failures.
    ASSERT_TRUE(resources.loaded());
    KxLabel label("l");
    label.setText("before");
    std::string shown;
    {
        // The handler runs inside properties(), while the dialog is open. The block ends the
        // answer's life before the second one, which cancels, is set up.
        controls_test::DialogAnswer answer([&](CDialog& dialog) {
            shown = dialog.GetDlgItemText(100).GetString();
            dialog.SetDlgItemText(100, "after");
            dialog.PressButton(IDOK);
        });
        // properties() returns true for OK and false for Cancel, and the text reaches the label
        // only in the first case.
        EXPECT_TRUE(label.properties(nullptr));
        EXPECT_EQ(answer.templateName, "KXLABEL");
    }
    EXPECT_EQ(shown, "before");
    EXPECT_STREQ(label.getText(), "after");
    {
        controls_test::DialogAnswer answer([](CDialog& dialog) {
            dialog.SetDlgItemText(100, "discarded");
            dialog.PressButton(IDCANCEL);
        });
        EXPECT_FALSE(label.properties(nullptr));
    }
    EXPECT_STREQ(label.getText(), "after");
}

// A class without a template of its own opens its base class's dialog.
TEST_F(KxLabelDialogTest, SubclassOpensTheLabelDialog)
{
    ASSERT_TRUE(resources.loaded());
    KxButton button("b");
    controls_test::DialogAnswer answer([](CDialog& dialog) {
        dialog.SetDlgItemText(100, "Run");
        dialog.PressButton(IDOK);
    });
    EXPECT_TRUE(button.properties(nullptr));
    EXPECT_EQ(answer.templateName, "KXLABEL");
    EXPECT_STREQ(button.getText(), "Run");
}

// ---- painting ---------------------------------------------------------------------

#include "tests/support/PaintSupport.h"

namespace {

// The leftmost column holding a dark text pixel (not the glyph colour); -1 when none.
int leftmostText(const QImage& image)
{
    // Columns form the outer loop, so the first dark pixel found is the leftmost. All three
    // channels must be below 100, which rules out the pure blue glyph (blue is 255) and the pale
    // edges of smoothed letters.
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y) {
            QRgb p = image.pixel(x, y);
            if (qRed(p) < 100 && qGreen(p) < 100 && qBlue(p) < 100)
                return x;
        }
    return -1;
}

} // namespace

TEST(KxLabel, SolidGlyphAtTheLeftShiftsTheText)
{
    ComponentLeakCheck leaks;
    controls_test::StyleScope style;
    KxComponent::setStyle(0);
    KxLabel label("l");
    label.setBorder(false);
    label.setText("Hg");
    label.setHorizontalAlignment(0);
    label.setImageColor(0xFF0000); // blue
    int without = leftmostText(controls_test::paintImage(label, 108, 36));
    label.setImageIndex(KxLabel::SOLID_CIRCLE);
    QImage image = controls_test::paintImage(label, 108, 36);
    int with = leftmostText(image);
    // A result of -1 would mean that no text was painted, and the difference below would say
    // nothing.
    ASSERT_GE(without, 0);
    // The same text is painted both times, so the empty space in front of the first letter cancels
    // out and only the shift of 18 * 2 / 3 = 12 remains.
    EXPECT_EQ(with - without, 12); // two thirds of a unit
    // The glyph box is (2, 13, 11, 22): filled at its centre for the solid circle...
    EXPECT_EQ(controls_test::colourAt(image, 6, 17), COLORREF(0xFF0000));
    // ...and only outlined for the plain one.
    label.setImageIndex(KxLabel::CIRCLE);
    // The same point, (6, 17), now shows the white background, since a plain circle leaves its
    // middle unfilled.
    EXPECT_EQ(controls_test::colourAt(controls_test::paintImage(label, 108, 36), 6, 17),
              COLORREF(0xFFFFFF));
}

// Every glyph hatches its box with a real pattern: both colours show, laid out
// as the platform's own pattern of that number.
TEST(KxLabel, HatchedGlyphsShowAPattern)
{
    ComponentLeakCheck leaks;
    controls_test::StyleScope style;
    KxComponent::setStyle(0);
    const CRect box(2, 13, 11, 22);
    for (int glyph = 0; glyph < KxLabel::GLYPH_COUNT; ++glyph) {
        SCOPED_TRACE(KxLabel::szGlyphNames[glyph]);
        KxLabel label("l");
        label.setBorder(false);
        label.setImageIndex(glyph);
        label.setHatchGlyph(true);
        label.setImageColor(0xFF0000);
        QImage image = controls_test::paintImage(label, 108, 36);

        // The reference picture is drawn straight through KxGraphics with the same box and
        // colours. The inner block ends the painting before its pixels are read.
        QImage expected = wavemill::test::whiteImage(108, 36);
        {
            CDC dc;
            dc.attachImage(&expected);
            KxGraphics g(&dc, false);
            g.fillHatchedRect(box, 0xFFFFFF, 0xFF0000, KxLabel::hatchForGlyph(glyph));
        }
        int white = 0, blue = 0;
        for (int y = box.top; y < box.bottom; ++y)
            for (int x = box.left; x < box.right; ++x) {
                COLORREF c = controls_test::colourAt(image, x, y);
                white += c == 0xFFFFFF;
                blue += c == 0xFF0000;
                EXPECT_EQ(c, controls_test::colourAt(expected, x, y)) << x << ", " << y;
            }
        // If hatching came out solid in both pictures, the comparison above would still pass.
        // Requiring both colours catches that, and the sum of 9 * 9 = 81 leaves no room for a
        // third colour.
        EXPECT_GT(white, 0);
        EXPECT_GT(blue, 0);
        EXPECT_EQ(white + blue, box.Width() * box.Height());
    }
}

// The background: the fill by style unless the label has its own background
// colour, and the border in the look of the style (style 0: an outline in the
// component foreground, one unit further in while pressed).
TEST(KxLabel, BackgroundFollowsTheStyleAndTheUserColour)
{
    ComponentLeakCheck leaks;
    controls_test::StyleScope style;
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    // Each colour marks one source: red is the component background, blue the component foreground
    // and green the label's own background. The sampled colour thus tells which of them was used.
    const COLORREF red = 0x0000FF, blue = 0xFF0000, green = 0x00C000;
    struct Case
    {
        int style;
        bool userBackground, border, pressed;
        COLORREF inside, edge, secondRow; // at (50, 18), (50, 0) and (50, 1)
    };
    // In style 0, pressing moves the blue outline from row 0 to row 1, and row 0 then shows the
    // fill. Style 1 has a highlight along the top edge, and style 2 a shadow with a highlight
    // below it.
    const Case cases[] = {
        {0, false, true, false, red, blue, red},
        {0, false, true, true, red, red, blue},
        {0, true, true, false, green, blue, green},
        {0, false, false, false, red, red, red},
        {1, false, true, false, face, light, face},
        {1, true, true, false, green, light, green},
        {2, false, true, false, face, shadow, light},
        {2, true, false, false, green, green, green},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "style " << c.style << " user " << c.userBackground
                                          << " border " << c.border << " pressed " << c.pressed);
        KxComponent::setStyle(c.style);
        KxLabel label("l");
        // The qualified call sets the background of the component part. The plain
        // setBackground(green) further down sets the label's own colour, which shows only when the
        // user background is on.
        label.KxComponent::setBackground(red);
        label.setForeground(blue);
        label.setBackground(green);
        label.setUserBackground(c.userBackground);
        label.setBorder(c.border);
        label.pressed = c.pressed;
        QImage image = controls_test::paintImage(label, 108, 36);
        EXPECT_EQ(controls_test::colourAt(image, 50, 18), c.inside);
        EXPECT_EQ(controls_test::colourAt(image, 50, 0), c.edge);
        EXPECT_EQ(controls_test::colourAt(image, 50, 1), c.secondRow);
    }
    // Fill style 0 paints no background at all.
    KxComponent::setStyle(1);
    KxLabel bare("bare");
    bare.setFillStyle(0);
    // The label still has its default border, so an empty result shows that fill style 0 leaves
    // out the border as well as the fill.
    EXPECT_EQ(wavemill::test::boundsOfOtherPixels(controls_test::paintImage(bare, 108, 36),
                                                  qRgb(255, 255, 255)),
              QRect());
}

// Text is placed by both alignments inside the client rectangle (2, 2, 106,
// 34) and drawn in the text colour.
TEST(KxLabel, TextFollowsTheAlignmentsInTheTextColour)
{
    ComponentLeakCheck leaks;
    controls_test::StyleScope style;
    KxComponent::setStyle(0);
    for (int horizontal = 0; horizontal < 3; ++horizontal)
        for (int vertical = 0; vertical < 3; ++vertical) {
            SCOPED_TRACE(::testing::Message() << horizontal << ", " << vertical);
            KxLabel label("l");
            label.setBorder(false);
            // With no background painted, everything that is not white is text, so the bounds
            // below measure the letters alone.
            label.setFillStyle(0);
            label.setText("Hg");
            // A COLORREF keeps red in its lowest byte, so this is red and matches the qRgb(255, 0,
            // 0) counted below.
            label.setTextColor(0x0000FF);
            label.setHorizontalAlignment(horizontal);
            label.setVerticalAlignment(vertical);
            QImage image = controls_test::paintImage(label, 108, 36);
            QRect ink = wavemill::test::boundsOfOtherPixels(image, qRgb(255, 255, 255));
            ASSERT_FALSE(ink.isNull());
            // The centre is (2 + 106) / 2 = 54 across and (2 + 34) / 2 = 18 down. Ink 15 wide is
            // expected at 2, at 54 - 8 = 46 or at 106 - 15 = 91.
            const int expectedX[3] = {2, 54 - (ink.width() + 1) / 2, 106 - ink.width()};
            const int expectedY[3] = {2, 18 - (ink.height() + 1) / 2, 34 - ink.height()};
            // Glyph bearings and the font's internal leading leave a few units.
            EXPECT_NEAR(ink.left(), expectedX[horizontal], 3);
            EXPECT_NEAR(ink.top(), expectedY[vertical], 4);
            // Smoothed edges blend with white, so it is enough that some pixels have the pure text
            // colour.
            EXPECT_GT(wavemill::test::countPixels(image, qRgb(255, 0, 0)), 0);
        }
}

#include "graphics/KxImage.h"

TEST(KxLabel, ImageIsOwnedClonedAndArchived)
{
    ComponentLeakCheck leaks;
    KxLabel label("l");
    auto* image = new KxImage;
    image->setBackground(0x00FF00);
    // Passing true hands the image over to the label, so the test does not delete it.
    label.setImage(image, true);
    // Setting an image on a label without a glyph selects index 0.
    EXPECT_EQ(label.getImageIndex(), 0);
    label.setImageIndex(2);

    std::unique_ptr<KxObject> object(label.clone());
    auto* copy = static_cast<KxLabel*>(object.get());
    ASSERT_NE(copy->getImage(), nullptr);
    // The label still owns the first image here, so the pointers can be compared and must differ.
    EXPECT_NE(copy->getImage(), image);
    EXPECT_EQ(copy->getImage()->getBackground(), COLORREF(0x00FF00));

    std::unique_ptr<KxLabel> back(wavemill_test::roundTrip(&label));
    ASSERT_NE(back, nullptr);
    ASSERT_NE(back->getImage(), nullptr);
    EXPECT_EQ(back->getImage()->getBackground(), COLORREF(0x00FF00));
    // The index chosen after setImage survives the trip, so restoring the image must not reset it
    // to 0.
    EXPECT_EQ(back->getImageIndex(), 2);

    // An image the label does not own outlives it and its replacement.
    KxImage kept;
    // This replaces the image the label owns, which the label has to free. Passing false leaves
    // kept with the test.
    label.setImage(&kept, false);
    // kept is declared after label and is destroyed first, so the label has to let go of it before
    // the test ends.
    label.setImage(nullptr);
    EXPECT_EQ(label.getImageIndex(), -1);
    // Reading kept shows that it is still intact; a label that deleted it would have freed an
    // object on the stack.
    EXPECT_EQ(kept.getBackground(), COLORREF(-1));
}

TEST(KxLabel, RotatedTextRunsUpTheLabel)
{
    ComponentLeakCheck leaks;
    controls_test::StyleScope style;
    KxComponent::setStyle(0);
    KxLabel label("l");
    label.setBorder(false);
    // The default size is turned on its side, which makes the client rectangle (2, 2, 34, 106) and
    // gives the word room to run along the height.
    label.setSize(36, 108);
    label.setText("Voltage");
    for (int orientation : {1, 2}) {
        SCOPED_TRACE(orientation);
        label.setFontOrientation(orientation);
        QImage image = controls_test::paintImage(label, 36, 108);
        QRect ink = wavemill::test::boundsOfOtherPixels(image, qRgb(255, 255, 255));
        ASSERT_FALSE(ink.isNull());
        // Upright text would be wider than tall, so this fails if the orientation is ignored. It
        // does not tell orientation 1 from 2.
        EXPECT_GT(ink.height(), 2 * ink.width());
        EXPECT_TRUE(QRect(2, 2, 32, 104).contains(ink)); // clipped to the client rectangle
    }
}
