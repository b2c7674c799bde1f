/*
 * Feeds small resource scripts to parseResourceScript and checks the tree that comes back, or the
 * error when the text is broken. Two tests parse one well-formed script each through parseOk and
 * then walk the result from dialog to control, or from menu to nested item. A third runs a table
 * of broken scripts and checks the reported line, part of the message and the printed prefix. The
 * last one leaves the parser aside and compares resource ids directly. The tests share no state,
 * so they can run in any order.
 */
#include "platform/res/ResourceScript.h"
#include "platform/res/ResourceStyles.h"

#include <gtest/gtest.h>

using namespace wavemill::res;

namespace {

// A parse failure is recorded with its error text but does not stop the caller, which then gets an
// empty script. Callers therefore check the sizes with ASSERT before they index into the result.
ResourceScript parseOk(std::string_view text)
{
    ScriptError error;
    auto script = parseResourceScript(text, "test.rc", &error);
    EXPECT_TRUE(script) << error.toString();
    return script ? *script : ResourceScript{};
}

} // namespace

TEST(ResourceScript, DialogWithControlsStylesAndDefaults)
{
    // The raw literal hands the text to the parser unchanged, so the doubled quotes in CAPTION
    // reach it as two characters each and must come out as one. IDC_STATIC, IDOK and the style
    // names have no #define here, so the parser has to know them itself.
    const ResourceScript script = parseOk(R"(
#define IDC_NAME 100
// a comment
TEST DIALOGEX 10, 20, 230, 58
STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION
CAPTION "Props ""quoted"""
FONT 8, "MS Sans Serif", 400, 0, 1
BEGIN
    LTEXT "Name", IDC_STATIC, 7, 9, 24, 8
    EDITTEXT IDC_NAME, 35, 7, 130, 14, ES_AUTOHSCROLL | NOT WS_TABSTOP | WS_DISABLED
    DEFPUSHBUTTON "OK", IDOK, 173, 7, 50, 14
    AUTO3STATE "Tri", 101, 1, 2, 3, 4
    CONTROL "Custom", 102, "Button", BS_AUTORADIOBUTTON | WS_GROUP, 1, 2, 3, 4, WS_EX_CLIENTEDGE
    LISTBOX 103, 0, 0, 10, 10, LBS_MULTIPLESEL | WS_VSCROLL
    CONTROL "", 104, "msctls_trackbar32", 0x10, 0, 0, 1, 1
END
)");
    // ASSERT rather than EXPECT, because the next line takes a reference to element 0.
    ASSERT_EQ(script.dialogs.size(), 1u);
    const DialogTemplate& dlg = script.dialogs[0];
    EXPECT_TRUE(dlg.extended);
    EXPECT_EQ(dlg.name.name, "TEST");
    EXPECT_EQ(dlg.caption, "Props \"quoted\"");
    EXPECT_EQ(dlg.x, 10);
    EXPECT_EQ(dlg.cy, 58);
    EXPECT_EQ(dlg.faceName, "MS Sans Serif");
    EXPECT_EQ(dlg.pointSize, 8);
    // The STYLE line does not name DS_SETFONT, so the bit has to come from the FONT line.
    EXPECT_TRUE(dlg.style & DS_SETFONT);
    ASSERT_EQ(dlg.controls.size(), 7u);

    const DialogControl& label = dlg.controls[0];
    EXPECT_EQ(label.id, -1);
    EXPECT_EQ(label.kind(), ControlKind::Static);
    // Compared as a whole: LTEXT gives no styles here, so this is the full default set, and one
    // bit more or less fails the test.
    EXPECT_EQ(label.style, WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT);

    const DialogControl& edit = dlg.controls[1];
    EXPECT_EQ(edit.id, 100);
    EXPECT_EQ(edit.kind(), ControlKind::Edit);
    EXPECT_FALSE(edit.style & WS_TABSTOP) << "NOT removes a default bit";
    EXPECT_TRUE(edit.style & WS_BORDER);
    EXPECT_TRUE(edit.style & WS_DISABLED);
    EXPECT_TRUE(edit.style & ES_AUTOHSCROLL);

    EXPECT_EQ(dlg.controls[2].kind(), ControlKind::DefPushButton);
    EXPECT_EQ(dlg.controls[2].id, IDOK);
    // AUTO3STATE and its manual form share one kind; isAuto() tells them apart.
    EXPECT_EQ(dlg.controls[3].kind(), ControlKind::ThreeState);
    EXPECT_TRUE(dlg.controls[3].isAuto());
    EXPECT_EQ(dlg.controls[4].kind(), ControlKind::RadioButton);
    EXPECT_TRUE(dlg.controls[4].style & WS_GROUP);
    // The extended style is the value after the four geometry numbers of CONTROL, while
    // BS_AUTORADIOBUTTON and WS_GROUP before them go into the ordinary style.
    EXPECT_EQ(dlg.controls[4].exStyle, WS_EX_CLIENTEDGE);
    EXPECT_EQ(dlg.controls[5].kind(), ControlKind::ListBox);
    EXPECT_TRUE(dlg.controls[5].style & LBS_MULTIPLESEL);
    // A window class without a kind of its own is still accepted; it keeps its class name so that
    // the control can be told from other custom ones.
    EXPECT_EQ(dlg.controls[6].kind(), ControlKind::Custom);
    EXPECT_EQ(dlg.controls[6].className, "msctls_trackbar32");
}

TEST(ResourceScript, MenusStringsAndImages)
{
    // Separators vary on purpose: "Deep" has no comma before MENUBREAK and string ID_PASTE has
    // none before its text, yet both must parse like the forms with a comma.
    const ResourceScript script = parseOk(R"(
#define ID_PASTE 57714
100 MENU
BEGIN
    POPUP "component"
    BEGIN
        MENUITEM "&Copy\tCtrl+C", 57713, CHECKED
        MENUITEM SEPARATOR
        MENUITEM "Paste", ID_PASTE, GRAYED, CHECKED
        POPUP "More", INACTIVE
        BEGIN
            MENUITEM "Deep", 5 MENUBREAK
        END
    END
END
STRINGTABLE
BEGIN
    1, "one"
    ID_PASTE "Paste it\n"
END
MARKERS BITMAP "images/m.xpm"
HAND CURSOR "images/h.xpm"
)");
    ASSERT_EQ(script.menus.size(), 1u);
    const MenuTemplate& menu = script.menus[0];
    EXPECT_TRUE(menu.name.numeric);
    EXPECT_EQ(menu.name.number, 100);
    ASSERT_EQ(menu.items.size(), 1u);
    const MenuItem& popup = menu.items[0];
    EXPECT_TRUE(popup.popup);
    ASSERT_EQ(popup.items.size(), 4u);
    // In the raw script the tab is a backslash and a t; the parser turns the pair into one tab
    // character, which is what this ordinary literal holds.
    EXPECT_EQ(popup.items[0].text, "&Copy\tCtrl+C");
    EXPECT_TRUE(popup.items[0].checked);
    EXPECT_TRUE(popup.items[1].separator);
    EXPECT_EQ(popup.items[2].id, 57714);
    EXPECT_TRUE(popup.items[2].grayed);
    EXPECT_TRUE(popup.items[2].checked);
    EXPECT_TRUE(popup.items[3].inactive);
    // A nested popup carries its own items vector, so the depth of the tree follows the BEGIN and
    // END pairs.
    ASSERT_EQ(popup.items[3].items.size(), 1u);
    EXPECT_TRUE(popup.items[3].items[0].menuBreak);

    EXPECT_EQ(script.strings.at(1), "one");
    EXPECT_EQ(script.strings.at(57714), "Paste it\n");
    ASSERT_EQ(script.images.size(), 2u);
    EXPECT_EQ(script.images[0].kind, ImageKind::Bitmap);
    EXPECT_EQ(script.images[0].file, "images/m.xpm");
    EXPECT_EQ(script.images[1].kind, ImageKind::Cursor);
}

TEST(ResourceScript, ErrorsNameTheLineAndWhatWasExpected)
{
    struct Case {
        const char* text;
        int line;
        const char* message;
    };
    const Case cases[] = {
        {"A DIALOG 0, 0, 10\nBEGIN\nEND\n", 1, "expected ',' after the dialog's width but found the end of the line"},
        {"A DIALOG 0, 0, 10, 10\nBEGIN\n  LTEXT \"x\" 1, 0, 0, 1, 1\nEND\n", 3, "expected ',' after the control text"},
        {"A DIALOG 0,0,1,1\nBEGIN\n  FOO 1\nEND\n", 3, "expected a control statement"},
        {"A DIALOG 0,0,1,1\nBEGIN\n  EDITTEXT 1, 0, 0, 1, 1, WS_NOPE\nEND\n", 3, "unknown symbol 'WS_NOPE'"},
        {"A DIALOG 0,0,1,1\nBEGIN\n", 2, "expected END to close the dialog"},
        {"A MENU\nBEGIN\n  MENUITEM \"x\", 1, BOLD\nEND\n", 3, "expected a menu option"},
        {"A MENU\nBEGIN\n  MENUITEM \"x\", 1 BOLD\nEND\n", 3, "expected MENUITEM, POPUP or END"},
        {"A MENU\nBEGIN\n  MENUITEM \"x\", 1,\nEND\n", 3, "expected a menu option"},
        {"STRINGTABLE\nBEGIN\n 1 \"a\"\n 1 \"b\"\nEND\n", 4, "string id 1 is defined twice"},
        {"A DIALOG 0,0,1,1\nBEGIN\nEND\na dialog 0,0,1,1\nBEGIN\nEND\n", 4, "defined twice (first on line 1)"},
        // A bitmap and a cursor, or a dialog and a menu, may share a name; two of one kind may not.
        {"A BITMAP \"x\"\nA CURSOR \"y\"\nA MENU\nBEGIN\nEND\na bitmap \"z\"\n", 6,
         "BITMAP resource 'a' is defined twice (first on line 1)"},
        {"7 MENU\nBEGIN\nEND\n7 DIALOG 0,0,1,1\nBEGIN\nEND\n7 MENU\nBEGIN\nEND\n", 7,
         "MENU resource '7' is defined twice (first on line 1)"},
        {"A BITMAP 12\n", 1, "expected a file name in quotes"},
        {"A DIALOG 0,0,1,1\nCAPTION \"open\nBEGIN\nEND\n", 2, "unterminated string"},
        {"/* never closed\nA DIALOG\n", 1, "unterminated comment"},
        {"#include \"x.h\"\n", 1, "unsupported directive '#include'"},
        {"#define X\nA DIALOG 0,0,1,1\n", 1, "expected a value for 'X' but found the end of the line"},
        {"#define X 1 2\n", 1, "expected the end of the #define line"},
        {"#define X ~(((((((((((((((((((((((((((((((((((((((\nBEGIN\n", 1, "nested too deeply"},
        {"#define X (1\n)\n", 1, "expected ')' to close the parenthesis but found the end of the line"},
        {"A DIALOG 0,0,1,99999\nBEGIN\nEND\n", 1, "out of range"},
        {"A DIALOG 0,0,1,1\nBEGIN\n EDITTEXT 1, 0, 0, 1, 1, 0x1FFFFFFFF\nEND\n", 3, "does not fit in 32 bits"},
        {"A ACCELERATORS\n", 1, "expected DIALOG, DIALOGEX, MENU, BITMAP, CURSOR or ICON"},
        {"A DIALOG 0,0,1,1 STYLE (((((((((((((((((((((((((((((((((((((1)))))))))))))))))))))))))))))))))))))\n", 1,
         "nested too deeply"},
        {"A DIALOG 0,0,1,1\nBEGIN\n LTEXT \"x\", 1, 0, 0, 1, 1 @\nEND\n", 3, "unexpected character '@'"},
        {"0 MENU\nBEGIN\nEND\n", 1, "a resource number must lie in 1..65535"},
    };
    for (const Case& c : cases) {
        // A fresh error for each case keeps the line and message of one case from satisfying the
        // next.
        ScriptError error;
        EXPECT_FALSE(parseResourceScript(c.text, "broken.rc", &error)) << c.text;
        EXPECT_EQ(error.line, c.line) << c.text << "\n" << error.toString();
        // The table holds a fragment, so the parser may say more around it, such as what it found
        // instead.
        EXPECT_NE(error.message.find(c.message), std::string::npos) << c.text << "\n" << error.toString();
        EXPECT_EQ(error.toString().rfind("broken.rc:" + std::to_string(c.line) + ":", 0), 0u) << error.toString();
    }
}

TEST(ResourceScript, ResourceIdsCompareWithoutCase)
{
    EXPECT_TRUE(ResourceId::parse("KxCanvas").matches(ResourceId::fromName("KXCANVAS")));
    EXPECT_FALSE(ResourceId::parse("KxCanvas").matches(ResourceId::fromName("KXCANVASX")));
    EXPECT_TRUE(ResourceId::parse("#128").matches(ResourceId::fromNumber(128)));
    EXPECT_TRUE(ResourceId::parse("128").matches(ResourceId::fromNumber(128)));
    // Numbers and names are separate even when they look alike: parse("128") gives the number 128,
    // and fromName("128") keeps the three characters as a name.
    EXPECT_FALSE(ResourceId::parse("128").matches(ResourceId::fromName("128")));
    // 99999 is above 65535, the largest 16-bit value, so parse falls back to a name instead of
    // cutting the number down.
    EXPECT_FALSE(ResourceId::parse("99999").numeric) << "beyond 16 bits it is a name";
}
