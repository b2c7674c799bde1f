/*
 * Checks KxButton from three sides: routed mouse events, archives and clones, and painted pixels.
 * The fixture nests a button in two containers and sends events through the root, so each test
 * sees the pressed look, the mouse capture and which container receives the command. The capture
 * and the drag mode are static, so the fixture resets the interaction state before and after each
 * test. The painting tests draw a button of 108 x 36 into an image and judge it by exact colours.
 */
#include "controls/KxButton.h"

#include "tests/support/FrameworkTestSupport.h"
#include "foundation/KxBitSet.h"
#include "layouts/KxBagLayout.h"
#include "platform/core/CArchive.h"
#include "platform/core/CMemFile.h"
#include "platform/ui/SysColors.h"
#include "platform/ui/WinMessages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

using wavemill_test::ComponentLeakCheck;
using wavemill_test::mouseEvent;
using wavemill_test::ProbeContainer;
using wavemill_test::route;

namespace {

// A root holding an inner container that holds the button at (10, 10), so the
// button's 108 x 36 face covers (10, 10) .. (118, 46) of the root.
class KxButtonTest : public ::testing::Test
{
protected:
    // Builds the tree from the outside in. The state is reset first, so that a capture left by an
    // earlier test cannot take this test's events.
    KxButtonTest()
    {
        wavemill_test::resetInteractionState();
        root.setExtents(CRect(0, 0, 400, 300));
        inner = new ProbeContainer("inner");
        inner->setExtents(CRect(0, 0, 400, 300));
        root.add(inner);
        button = new KxButton("b");
        button->setCommandId(4242);
        button->setLocation(10, 10);
        inner->add(button);
        // No size is given here, so the points the tests press rest on the size the button takes
        // by itself.
        button->doLayout();
    }
    // A test may end with the button still held, for instance after a failed assertion, so the
    // state is cleared again here.
    ~KxButtonTest() override { wavemill_test::resetInteractionState(); }

    // Routes one event in root coordinates. The flags tell the state after the event, as in
    // Windows messages: the left button counts as held for a press or a move, but no longer for a
    // release.
    void send(UINT message, int x, int y)
    {
        KxEvent e = mouseEvent(message, x, y, message == WM_LBUTTONUP ? 0 : MK_LBUTTON);
        route(&root, e);
    }
    // Presses at one point and releases at another. The move between is sent only when the points
    // differ, so a plain click tests press and release alone.
    void click(int x, int y, int releaseX, int releaseY)
    {
        send(WM_LBUTTONDOWN, x, y);
        if (releaseX != x || releaseY != y)
            send(WM_MOUSEMOVE, releaseX, releaseY);
        send(WM_LBUTTONUP, releaseX, releaseY);
    }

    // Declared before root, so it is destroyed after it: members go in reverse order, and the
    // check ends when the tree is already gone.
    ComponentLeakCheck leaks;
    ProbeContainer root{"root"};
    ProbeContainer* inner;
    KxButton* button;
};

} // namespace

TEST_F(KxButtonTest, PushButtonShowsPressedWhileDownInsideAndFiresOnRelease)
{
    send(WM_LBUTTONDOWN, 20, 20);
    EXPECT_TRUE(button->isDrawnPressed());
    EXPECT_TRUE(button->isTracking());
    EXPECT_EQ(KxComponent::getCapture(), button);
    send(WM_MOUSEMOVE, 300, 200); // outside: drawn in its latched state
    EXPECT_FALSE(button->isDrawnPressed());
    send(WM_MOUSEMOVE, 30, 30);
    EXPECT_TRUE(button->isDrawnPressed());
    send(WM_LBUTTONUP, 30, 30);
    EXPECT_FALSE(button->isDrawnPressed());
    EXPECT_FALSE(button->isTracking());
    EXPECT_EQ(KxComponent::getCapture(), nullptr);
    // Without listeners the parent receives the command with the button's id.
    ASSERT_EQ(inner->commands.size(), 1u);
    EXPECT_EQ(inner->commands[0], 4242u);
    EXPECT_EQ(inner->actions[0], "");
    // A push button does not latch, so a full click leaves no pressed state behind.
    EXPECT_FALSE(button->isPressed());
}

TEST_F(KxButtonTest, ToggleFlipsOnReleaseInsideOnlyAndListenersReceiveIt)
{
    // Three clicks follow: on, a release outside that changes nothing, and off. The listener is
    // root and not the parent, which shows who gets the command.
    button->setButtonType(KxButton::TOGGLE);
    button->addListener(&root);
    click(20, 20, 20, 20);
    EXPECT_TRUE(button->isPressed());
    EXPECT_TRUE(button->isDrawnPressed());
    ASSERT_EQ(root.commands.size(), 1u);
    EXPECT_EQ(root.commands[0], 4242u);
    EXPECT_TRUE(inner->commands.empty()); // a listener replaces the parent

    // Released outside: no event, back to the latched look.
    click(20, 20, 300, 200);
    EXPECT_TRUE(button->isPressed());
    EXPECT_TRUE(button->isDrawnPressed());
    EXPECT_EQ(root.commands.size(), 1u);

    // The latch was still on after the abandoned click, so this one turns it off; the count of 2
    // confirms that the abandoned click sent nothing.
    click(20, 20, 20, 20);
    EXPECT_FALSE(button->isPressed());
    EXPECT_FALSE(button->isDrawnPressed());
    EXPECT_EQ(root.commands.size(), 2u);
}

TEST_F(KxButtonTest, LowActivationIgnoresPresses)
{
    // Level 1 is just below the default of 2, with which the button answers in the tests above.
    button->setActivation(1);
    click(20, 20, 20, 20);
    EXPECT_FALSE(button->isDrawnPressed());
    EXPECT_FALSE(button->isTracking());
    EXPECT_TRUE(inner->commands.empty());
}

// A press inside an inactive button is ignored, also where the layout would
// let the user move the button: it neither takes the capture nor moves.
TEST_F(KxButtonTest, InactiveButtonIsNotMovedByAPressInside)
{
    inner->setLayout(new KxBagLayout);
    button->setActivation(1);
    send(WM_LBUTTONDOWN, 20, 20);
    EXPECT_EQ(KxComponent::getCapture(), nullptr);
    EXPECT_EQ(KxComponent::iDragMode, -1);
    // A drag started by the press would carry the button by 100 in both directions, to (110, 110).
    send(WM_MOUSEMOVE, 120, 120);
    send(WM_LBUTTONUP, 120, 120);
    EXPECT_EQ(button->getLocation(), CPoint(10, 10));
    EXPECT_TRUE(inner->commands.empty());
}

TEST(KxButton, CaptionShapesAndDefaults)
{
    // Only the exact captions count as shapes: a single "<" is plain text and gives 0, as do an
    // empty and a null caption. The failure message replaces null by a readable text, since a null
    // character pointer must not be streamed.
    const std::pair<const char*, int> captions[] = {
        {"<<", 1}, {">>", 2}, {"+", 3}, {"-", 4}, {"OK", 0}, {"<", 0}, {"", 0}, {nullptr, 0}};
    for (auto [caption, shape] : captions)
        EXPECT_EQ(KxButton::captionShape(caption), shape) << (caption ? caption : "(null)");

    ComponentLeakCheck leaks;
    KxButton button("b");
    EXPECT_TRUE(button.clipToExtents);
    EXPECT_EQ(button.getForeground(), COLORREF(0x808080));
    EXPECT_EQ(button.getMaximumSize(), CSize(180, 180));
    EXPECT_EQ(button.getMinimumSize(), CSize(9, 9)); // the component's, not the label's
    EXPECT_EQ(button.getActivation(), 2);
    EXPECT_TRUE(button.options.isSet(0));
}

TEST(KxButton, ArchiveAndCloneKeepTheButtonFields)
{
    ComponentLeakCheck leaks;
    KxButton button("b");
    // The type, the activation and the option bit are set away from what a new button holds
    // (activation 2, for example), so a field lost on the way cannot pass by keeping its default.
    button.setText(">>");
    button.setButtonType(KxButton::TOGGLE);
    button.setActivation(3);
    button.secondText = "second";
    button.options.set(5, true);
    std::unique_ptr<KxButton> back(wavemill_test::roundTrip(&button));
    std::unique_ptr<KxObject> cloned(button.clone());
    // The archived and the cloned button go through the same checks. The cast gives both list
    // entries one pointer type, which the braced list needs.
    for (KxObject* object : {static_cast<KxObject*>(back.get()), cloned.get()}) {
        auto* copy = dynamic_cast<KxButton*>(object);
        ASSERT_NE(copy, nullptr);
        EXPECT_STREQ(copy->getClassName(), "KxButton");
        EXPECT_STREQ(copy->getText(), ">>");
        EXPECT_EQ(copy->getButtonType(), KxButton::TOGGLE);
        EXPECT_EQ(copy->getActivation(), 3);
        EXPECT_STREQ(copy->secondText, "second");
        EXPECT_EQ(copy->options, button.options);
    }
}

// The button's fields follow the label's, with no version of their own.
TEST(KxButton, ReadsTheDocumentedFieldOrder)
{
    ComponentLeakCheck leaks;
    // Written right after the button's last field. If reading took too few or too many bytes, the
    // next int would not be this value.
    constexpr int marker = 0x5A5A5A5A;
    CMemFile file;
    {
        CArchive archive(&file, CArchive::store);
        // The stream is put together by hand instead of by KxButton, so an error made alike in its
        // writing and reading cannot hide. The class entry comes first because ReadObject looks
        // for it before the fields.
        archive.WriteClass(RUNTIME_CLASS(KxButton));
        KxLabel label("old");
        label.setText("+");
        label.KxLabel::Serialize(archive);
        KxBitSet(0x21).writeObject(archive); // options
        // The type, the activation and the second text follow in this order. The 7 is expected
        // back unchanged, so reading must not limit it.
        archive << int(KxButton::TOGGLE) << int(7) << CString("second");
        archive << marker;
        // Closing flushes what the archive still buffers, so it has to come before the bytes are
        // taken from the file.
        archive.Close();
    }
    std::vector<BYTE> bytes = file.Detach();
    CMemFile in(bytes.data(), UINT(bytes.size()));
    CArchive archive(&in, CArchive::load);
    std::unique_ptr<KxButton> button(
        static_cast<KxButton*>(archive.ReadObject(RUNTIME_CLASS(KxButton))));
    int next = 0;
    archive >> next;
    EXPECT_EQ(next, marker);
    ASSERT_NE(button, nullptr);
    EXPECT_STREQ(button->getText(), "+");
    EXPECT_EQ(button->options, KxBitSet(0x21));
    EXPECT_EQ(button->getButtonType(), KxButton::TOGGLE);
    EXPECT_EQ(button->getActivation(), 7);
    EXPECT_STREQ(button->secondText, "second");
}

// ---- painting ---------------------------------------------------------------------

#include "tests/support/PaintSupport.h"

namespace {

// Counts pure black only: a blended, dark grey pixel on a slanted edge does not count. The
// comparison adds 1 or 0.
int blackInRow(const QImage& image, int y)
{
    int count = 0;
    for (int x = 0; x < image.width(); ++x)
        count += controls_test::colourAt(image, x, y) == 0;
    return count;
}

int blackInColumn(const QImage& image, int x)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        count += controls_test::colourAt(image, x, y) == 0;
    return count;
}

// The bounding box of the black pixels (right and bottom exclusive).
CRect blackBounds(const QImage& image)
{
    // Starts inside out, so the first black pixel sets all four sides: one at (5, 7) gives (5, 7,
    // 6, 8). Without black the box stays inverted and the callers' comparisons fail.
    CRect bounds(image.width(), image.height(), 0, 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (controls_test::colourAt(image, x, y) == 0) {
                bounds.left = std::min<int>(bounds.left, x);
                bounds.top = std::min<int>(bounds.top, y);
                bounds.right = std::max<int>(bounds.right, x + 1);
                bounds.bottom = std::max<int>(bounds.bottom, y + 1);
            }
    return bounds;
}

} // namespace

// The four captions draw triangles in (4, 4, 104, 32), the client shrunk by 2:
// "<<" and ">>" half the width (29..79) and the full height, "+" and "-" the
// full width and half the height (11..25), each pointing its own way, and no
// caption text.
TEST(KxButton, CaptionShapesDrawTrianglesPointingTheirWay)
{
    ComponentLeakCheck leaks;
    controls_test::StyleScope style;
    KxComponent::setStyle(1);
    struct Case
    {
        const char* caption;
        CRect box;      // where the triangle lies, within a pixel
        bool vertical;  // pointing up or down
        bool toStart;   // pointing left or up
    };
    // The area is 100 x 28. Half the width is 50, centred from 4 + 25 = 29 to 79; half the height
    // is 14, centred from 4 + 7 = 11 to 25.
    const Case cases[] = {
        {"<<", {29, 4, 79, 32}, false, true},
        {">>", {29, 4, 79, 32}, false, false},
        {"+", {4, 11, 104, 25}, true, true},
        {"-", {4, 11, 104, 25}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        KxButton button("b");
        button.setText(c.caption);
        QImage image = controls_test::paintImage(button, 108, 36);
        // The box spans all black in the image, so black caption text outside the triangle would
        // widen it and fail the checks below.
        CRect ink = blackBounds(image);
        EXPECT_NEAR(ink.left, c.box.left, 1);
        EXPECT_NEAR(ink.top, c.box.top, 1);
        EXPECT_NEAR(ink.right, c.box.right, 1);
        EXPECT_NEAR(ink.bottom, c.box.bottom, 1);
        EXPECT_EQ(controls_test::colourAt(image, c.box.CenterPoint().x, c.box.CenterPoint().y),
                  COLORREF(0));
        // The apex end is narrow, the base end wide.
        int nearStart = c.vertical ? blackInRow(image, c.box.top + 2) : blackInColumn(image, c.box.left + 2);
        // The far sides are exclusive, so 3 less is as deep inside as 2 more at the near side: for
        // 29 .. 79 the columns are 31 and 76.
        int nearEnd = c.vertical ? blackInRow(image, c.box.bottom - 3) : blackInColumn(image, c.box.right - 3);
        if (c.toStart)
            EXPECT_LT(nearStart, nearEnd);
        else
            EXPECT_GT(nearStart, nearEnd);
        // Rules out a thin shape that merely narrows the right way. Two pixels in from the base a
        // full triangle still has about 100 * 12 / 14 = 86 black pixels across, or 28 * 48 / 50 =
        // 27 down.
        EXPECT_GT(std::max(nearStart, nearEnd), c.vertical ? 70 : 20);
    }
}

TEST(KxButton, PressedFaceSinksInStylesZeroAndOneAndDarkensInStyleTwo)
{
    ComponentLeakCheck leaks;
    controls_test::StyleScope style;
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    KxButton button("b");
    // A caption without a shape of its own, so the ordinary face is painted. The points read are
    // in the top frame row (50, 0) and on the face near the bottom (50, 30).
    button.setText("x");
    // Styles 0 and 1 alike: a raised frame, sunk while pressed, on the face colour.
    for (int look : {0, 1}) {
        SCOPED_TRACE(look);
        KxComponent::setStyle(look);
        // The pass before leaves the button pressed, so it has to be released before the raised
        // frame is read.
        button.setPressed(false);
        EXPECT_EQ(controls_test::colourAt(controls_test::paintImage(button, 108, 36), 50, 0), light);
        button.setPressed(true);
        QImage sunk = controls_test::paintImage(button, 108, 36);
        EXPECT_EQ(controls_test::colourAt(sunk, 50, 0), shadow);
        EXPECT_EQ(controls_test::colourAt(sunk, 50, 30), face);
    }
    // The button is still pressed from the last pass of the loop; here the face itself takes the
    // shadow colour.
    KxComponent::setStyle(2);
    EXPECT_EQ(controls_test::colourAt(controls_test::paintImage(button, 108, 36), 50, 30), shadow);
}
