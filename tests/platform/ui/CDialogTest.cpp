/*
 * Runs real CDialog objects on Qt widgets, built from one resource script, and checks them from
 * inside their modal loop. The fixture parses the script and registers it as a module, so that
 * dialogs can find their template by name. Its run() installs a driver that calls the test's
 * lambda once the dialog is up, and most checks live in those lambdas. The lambda acts as the
 * user, pressing buttons and setting text, and a button press or the end of the lambda finishes
 * the dialog. A few checks use Create for a modeless dialog instead.
 */
#include "platform/res/ResourceModule.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CModalDriver.h"

#include <gtest/gtest.h>

#include "platform/core/CException.h"
#include "platform/gdi/CDC.h"

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QPixmap>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace wavemill::res;

namespace {

// The tests depend on the order of these lines as well as on the ids. WS_GROUP on 110, 200, 210
// and IDOK splits the controls into groups, and the walks in TabAndGroupWalks follow the listed
// order. A control added here also changes the count of 18 checked in the first test.
const char* const kScript = R"(
TESTDLG DIALOG 0, 0, 200, 120
STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU
CAPTION "Test Dialog"
FONT 8, "MS Sans Serif"
BEGIN
    LTEXT           "&Name && more", IDC_STATIC, 4, 4, 40, 8
    EDITTEXT        100, 50, 4, 80, 12, ES_AUTOHSCROLL
    EDITTEXT        101, 50, 20, 80, 30, ES_MULTILINE | WS_VSCROLL
    AUTOCHECKBOX    "One", 110, 4, 60, 40, 10, WS_GROUP
    CHECKBOX        "Manual", 111, 4, 70, 40, 10
    AUTO3STATE      "Three", 112, 4, 80, 40, 10
    AUTORADIOBUTTON "A", 200, 60, 60, 30, 10, WS_GROUP | WS_TABSTOP
    AUTORADIOBUTTON "B", 201, 60, 70, 30, 10
    AUTORADIOBUTTON "C", 202, 60, 80, 30, 10
    AUTORADIOBUTTON "Other", 210, 100, 60, 30, 10, WS_GROUP
    LISTBOX         300, 140, 4, 50, 40, LBS_NOTIFY | WS_VSCROLL | WS_BORDER
    LISTBOX         301, 140, 50, 50, 40, LBS_MULTIPLESEL | WS_BORDER
    COMBOBOX        400, 4, 95, 60, 60, CBS_DROPDOWNLIST | WS_TABSTOP
    SCROLLBAR       500, 70, 95, 60, 10
    DEFPUSHBUTTON   "OK", IDOK, 140, 100, 25, 14, WS_GROUP
    PUSHBUTTON      "Cancel", IDCANCEL, 170, 100, 25, 14
    PUSHBUTTON      "Hidden", 600, 0, 0, 10, 10, NOT WS_VISIBLE
    LISTBOX         302, 0, 0, 10, 10, LBS_SORT | NOT WS_VISIBLE
END
)";

// Holds the module for the length of a test. Registration is global, so SetUp and TearDown have to
// stay a pair.
class DialogTest : public ::testing::Test
{
protected:
    // A script that does not parse stops here with its error text, and the test body is then
    // skipped, so no test sees a missing template.
    void SetUp() override
    {
        ScriptError error;
        module = ResourceModule::fromScript(kScript, "test.rc", &error);
        ASSERT_TRUE(module) << error.toString();
        registerModule(module);
    }
    void TearDown() override { unregisterModule(module.get()); }

    // Runs TESTDLG modally with the driver function and returns DoModal's result.
    INT_PTR run(CDialog& dialog, std::function<void(CDialog&)> answer)
    {
        // The driver is declared before the scope that refers to it, so the scope ends first and
        // does not outlive its driver. Both last until DoModal has returned.
        CFunctionModalDriver driver;
        driver.onDialog = std::move(answer);
        CModalDriverScope scope(driver);
        return dialog.DoModal();
    }

    std::shared_ptr<ResourceModule> module;
};

} // namespace

TEST_F(DialogTest, OpensWithTheTemplatesControlsTextsAndGeometry)
{
    // Lower case here, upper case in the script: template names are matched without regard to
    // case.
    CDialog dialog("testdlg");
    // An ASSERT inside the lambda leaves just the lambda, not the test. The dialog then ends as
    // cancelled, so a failure does not leave the modal loop running.
    run(dialog, [](CDialog& d) {
        CString caption;
        d.GetWindowText(caption);
        EXPECT_EQ(caption, "Test Dialog");
        // Counts the hidden controls and the label as well as the visible ones.
        EXPECT_EQ(d.GetItems().size(), 18u);
        ASSERT_NE(d.GetDlgItem(100), nullptr);
        EXPECT_EQ(d.GetDlgItem(999), nullptr);
        EXPECT_NE(qobject_cast<QLineEdit*>(d.GetDlgItem(100)->GetWidget()), nullptr);
        EXPECT_NE(qobject_cast<QPlainTextEdit*>(d.GetDlgItem(101)->GetWidget()), nullptr);
        EXPECT_EQ(d.GetDlgItemText(IDOK), "OK");
        // IDC_STATIC is -1, and a lookup by that id finds the label like any other control.
        auto* label = qobject_cast<QLabel*>(d.GetDlgItem(-1)->GetWidget());
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), "Name & more") << "prefixes shown as mnemonics";
        EXPECT_EQ(d.GetDlgItemText(-1), "&Name && more") << "the text keeps them";
        EXPECT_TRUE(qobject_cast<QPushButton*>(d.GetDlgItem(IDOK)->GetWidget())->isDefault());
        EXPECT_TRUE(d.GetDlgItem(600)->GetWidget()->isHidden());

        // Dialog units follow the font: x by a quarter of the average width, y by an eighth of the height.
        RECT r{50, 20, 130, 50};
        // A RECT holds edges while the template gives sizes: control 101 at 50, 20 with size 80 by
        // 30 becomes right 130 and bottom 50. The conversion works in place, and the result must
        // equal the widget's real geometry.
        d.MapDialogRect(&r);
        const QRect edit = d.GetDlgItem(101)->GetWidget()->geometry();
        EXPECT_EQ(edit, QRect(r.left, r.top, r.right - r.left, r.bottom - r.top));
        EXPECT_GT(d.GetBaseUnitX(), 3);
        EXPECT_GT(d.GetBaseUnitY(), 8);
        // The template asks for "MS Sans Serif"; the platform layer puts this family in its place,
        // and the dialog units above are measured with it.
        EXPECT_EQ(d.GetDialogWidget()->font().family(), "Liberation Sans");
        d.PressButton(IDOK);
    });
}

TEST_F(DialogTest, TextNumbersAndChecks)
{
    CDialog dialog("TESTDLG");
    run(dialog, [](CDialog& d) {
        // The carriage return and line feed make one line break in the widget, hence two blocks,
        // and the text still reads back with both characters.
        d.SetDlgItemText(101, "line one\r\nline two");
        EXPECT_EQ(d.GetDlgItemText(101), "line one\r\nline two");
        auto* edit = qobject_cast<QPlainTextEdit*>(d.GetDlgItem(101)->GetWidget());
        EXPECT_EQ(edit->document()->blockCount(), 2);

        // One reading of the edit box: the text, whether a sign is allowed, and the value and
        // success flag expected.
        struct IntCase {
            const char* text;
            BOOL signedValue;
            UINT value;
            BOOL translated;
        };
        // Blanks around a number are accepted, but trailing letters spoil the whole text: "12abc"
        // gives 0, not 12. A minus sign fails when unsigned is asked for, and 99999999999 fails
        // because it does not fit in 32 bits. The last case is the largest unsigned value, which
        // still passes.
        for (const IntCase& c : {IntCase{" 42 ", TRUE, 42, TRUE}, IntCase{"-7", TRUE, UINT(-7), TRUE},
                                 IntCase{"-7", FALSE, 0, FALSE}, IntCase{"12abc", TRUE, 0, FALSE},
                                 IntCase{"", TRUE, 0, FALSE}, IntCase{"99999999999", TRUE, 0, FALSE},
                                 IntCase{"4294967295", FALSE, 4294967295u, TRUE}}) {
            d.SetDlgItemText(100, c.text);
            // Starts as neither TRUE nor FALSE, so the check below also proves that the call wrote
            // to it.
            BOOL translated = 2;
            EXPECT_EQ(d.GetDlgItemInt(100, &translated, c.signedValue), c.value) << c.text;
            EXPECT_EQ(translated, c.translated) << c.text;
        }
        // Signed is the default: the same 32 bits read as unsigned would show 4294967281.
        d.SetDlgItemInt(100, UINT(-15));
        EXPECT_EQ(d.GetDlgItemText(100), "-15");

        // Auto boxes toggle on a click, manual ones only report it; three-state boxes cycle.
        d.PressButton(110);
        d.PressButton(111);
        EXPECT_EQ(d.IsDlgButtonChecked(110), BST_CHECKED);
        EXPECT_EQ(d.IsDlgButtonChecked(111), BST_UNCHECKED);
        // The box starts unchecked, so three presses pass through the other two states and end
        // where they began.
        const UINT cycle[] = {BST_CHECKED, BST_INDETERMINATE, BST_UNCHECKED};
        for (UINT expected : cycle) {
            d.PressButton(112);
            EXPECT_EQ(d.IsDlgButtonChecked(112), expected);
        }
        d.CheckDlgButton(112, BST_INDETERMINATE);
        EXPECT_EQ(d.IsDlgButtonChecked(112), BST_INDETERMINATE);
        d.CheckDlgButton(110, BST_INDETERMINATE);
        EXPECT_EQ(d.IsDlgButtonChecked(110), BST_CHECKED) << "two-state boxes have no third state";
        d.SendDlgItemMessage(111, BM_SETCHECK, BST_CHECKED);
        EXPECT_EQ(d.IsDlgButtonChecked(111), BST_CHECKED) << "messages reach the control";

        // Auto radio buttons clear their own group only.
        d.PressButton(210);
        // 210 was pressed first. It starts a group of its own, so choosing 201 must leave it
        // checked.
        d.PressButton(201);
        EXPECT_EQ(d.IsDlgButtonChecked(201), BST_CHECKED);
        EXPECT_EQ(d.IsDlgButtonChecked(210), BST_CHECKED);
        d.PressButton(202);
        EXPECT_EQ(d.IsDlgButtonChecked(201), BST_UNCHECKED);
        EXPECT_EQ(d.IsDlgButtonChecked(202), BST_CHECKED);
        // Sets 200 and clears the rest of the range 200 to 202; 210 lies outside the range and
        // keeps its check.
        d.CheckRadioButton(200, 202, 200);
        EXPECT_EQ(d.IsDlgButtonChecked(200), BST_CHECKED);
        EXPECT_EQ(d.IsDlgButtonChecked(202), BST_UNCHECKED);
        EXPECT_EQ(d.IsDlgButtonChecked(210), BST_CHECKED);

        // Items are windows: text through messages, enabling, showing.
        CDialogItem* ok = d.GetDlgItem(IDOK);
        ok->SetWindowText("Good");
        EXPECT_EQ(d.GetDlgItemText(IDOK), "Good");
        ok->SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Fine"));
        EXPECT_EQ(ok->GetWindowText(), "Fine");
        char buffer[3];
        // Three bytes hold two characters and the closing zero, so "Fine" is cut to "Fi". The
        // result 2 does not count the zero.
        EXPECT_EQ(ok->SendMessage(WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer)), 2);
        EXPECT_STREQ(buffer, "Fi");
        ok->EnableWindow(FALSE);
        EXPECT_FALSE(ok->IsWindowEnabled());
        EXPECT_TRUE(d.PressButton(IDOK)) << "a press reaches the button...";
        EXPECT_TRUE(d.IsRunning()) << "...but a disabled one does nothing";
        // IDOK is disabled by now, so Cancel is what closes the dialog.
        d.PressButton(IDCANCEL);
    });
}

TEST_F(DialogTest, ListComboAndScrollBar)
{
    CDialog dialog("TESTDLG");
    run(dialog, [](CDialog& d) {
        CDialogItem* list = d.GetDlgItem(300);
        // List 300 has no LBS_SORT, so adding appends and returns the new index. After the insert
        // at 0 the order is alpha, beta, Gamma, which the checks below rely on.
        EXPECT_EQ(list->AddString("beta"), 0);
        EXPECT_EQ(list->AddString("Gamma"), 1);
        EXPECT_EQ(list->InsertString(0, "alpha"), 0);
        // Index 9 is past the end of a three-item list: the call fails and adds nothing, as the
        // count of 3 confirms.
        EXPECT_EQ(list->InsertString(9, "far"), LB_ERR);
        EXPECT_EQ(list->GetCount(), 3);
        // Matches the start of an item without regard to case, and -1 searches from the top: "GAM"
        // finds "Gamma" at index 2.
        EXPECT_EQ(list->FindString(-1, "GAM"), 2);
        EXPECT_EQ(list->FindString(-1, "z"), LB_ERR);
        EXPECT_EQ(list->GetCurSel(), LB_ERR);
        EXPECT_EQ(list->SetCurSel(1), 1);
        EXPECT_EQ(list->GetCurSel(), 1);
        EXPECT_EQ(list->GetItemText(1), "beta");
        EXPECT_EQ(list->GetItemText(7), "");
        // Returns how many items are left, not the index removed.
        EXPECT_EQ(list->DeleteString(0), 2);
        EXPECT_EQ(list->SendMessage(LB_GETCOUNT), 2);

        CDialogItem* multi = d.GetDlgItem(301);
        for (const char* text : {"a", "b", "c", "d"})
            multi->AddString(text);
        multi->SetSel(1, true);
        multi->SetSel(3, true);
        int picked[4] = {};
        EXPECT_EQ(multi->GetSelCount(), 2);
        // Fills the array with the selected indexes in rising order and returns how many it wrote;
        // the first argument is the room in the array.
        EXPECT_EQ(multi->GetSelItems(4, picked), 2);
        EXPECT_EQ(picked[0], 1);
        EXPECT_EQ(picked[1], 3);
        EXPECT_EQ(multi->GetSelItems(1, picked), 1) << "at most max";
        EXPECT_EQ(list->GetSelCount(), LB_ERR) << "single-selection lists have no selection count";

        CDialogItem* combo = d.GetDlgItem(400);
        combo->AddString("Tiny");
        combo->AddString("Small");
        EXPECT_EQ(combo->GetCurSel(), CB_ERR) << "adding selects nothing";
        combo->SetCurSel(1);
        // The message and the member call must agree, since both look at the same selection.
        EXPECT_EQ(combo->SendMessage(CB_GETCURSEL), 1);
        EXPECT_EQ(d.GetDlgItemText(400), "Small");
        combo->ResetContent();
        EXPECT_EQ(combo->GetCount(), 0);

        CDialogItem* bar = d.GetDlgItem(500);
        bar->SetScrollRange(10, 20);
        // 30 lies beyond the range 10 to 20, so the position stops at 20.
        bar->SetScrollPos(30);
        EXPECT_EQ(bar->GetScrollPos(), 20) << "kept in range";
        int low = 0, high = 0;
        // Both results come back through pointers packed into the two message parameters.
        bar->SendMessage(SBM_GETRANGE, reinterpret_cast<WPARAM>(&low), reinterpret_cast<LPARAM>(&high));
        EXPECT_EQ(low, 10);
        EXPECT_EQ(high, 20);
    });
}

TEST_F(DialogTest, ControlsAreWindowsThroughTheBaseClass)
{
    CDialog dialog("TESTDLG");
    run(dialog, [](CDialog& d) {
        // Library code often holds a control, or the dialog, as a plain CWnd*.
        struct Case {
            int id;
            const char* text;
        };
        for (const Case& c : {Case{100, "single"}, Case{101, "one\r\ntwo"}, Case{IDOK, "Go"}, Case{IDC_STATIC, "&Label"}}) {
            // Held as a plain CWnd pointer on purpose: setting and reading text through the base
            // type must still reach the control.
            CWnd* window = d.GetDlgItem(c.id);
            ASSERT_NE(window, nullptr) << c.id;
            window->SetWindowText(c.text);
            EXPECT_EQ(d.GetDlgItemText(c.id), c.text) << c.id;
            CString back;
            window->GetWindowText(back);
            EXPECT_EQ(back, c.text) << c.id;
        }
        // Typed text is the window text too.
        auto* line = qobject_cast<QLineEdit*>(d.GetDlgItem(100)->GetWidget());
        // Changes the Qt widget directly, as typing would, so the text has to be read from the
        // widget and not from a copy kept at the last SetWindowText.
        line->setText("typed");
        CString typed;
        static_cast<CWnd*>(d.GetDlgItem(100))->GetWindowText(typed);
        EXPECT_EQ(typed, "typed");

        CWnd& base = d;
        base.SetWindowText("Renamed");
        EXPECT_EQ(d.GetWindowText(), "Renamed");

        // A static shows markup as plain text.
        d.SetDlgItemText(IDC_STATIC, "<b>bold</b> <img src=\"x.png\">");
        auto* label = qobject_cast<QLabel*>(d.GetDlgItem(IDC_STATIC)->GetWidget());
        // With automatic format detection the label would treat the tags as markup and could try
        // to load the picture.
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        EXPECT_EQ(label->text(), "<b>bold</b> <img src=\"x.png\">");

        // Adding keeps a sorted list in order; inserting, even at -1, does not sort.
        CDialogItem* sorted = d.GetDlgItem(302);
        // Worked through: "m" goes to 0, then "B" sorts before it to 0. Inserting "a" at -1
        // appends it at 2, giving B, m, a. Adding "c" finds its place at 1, so the list ends as B,
        // c, m, a.
        EXPECT_EQ(sorted->AddString("m"), 0);
        EXPECT_EQ(sorted->AddString("B"), 0);
        EXPECT_EQ(sorted->InsertString(-1, "a"), 2);
        EXPECT_EQ(sorted->AddString("c"), 1);
        EXPECT_EQ(sorted->GetItemText(3), "a");
    });
}

TEST_F(DialogTest, TabAndGroupWalks)
{
    CDialog dialog("TESTDLG");
    run(dialog, [](CDialog& d) {
        // Group of 200: 200, 201, 202 (210 starts the next group); wraps within it.
        CWnd* a = d.GetDlgItem(200);
        EXPECT_EQ(d.GetNextDlgGroupItem(a), d.GetDlgItem(201));
        // 202 is the last of its group, so the walk goes back to 200 instead of on to 210.
        EXPECT_EQ(d.GetNextDlgGroupItem(d.GetDlgItem(202)), a);
        EXPECT_EQ(d.GetNextDlgGroupItem(a, TRUE), d.GetDlgItem(202));
        // Done after the plain walks, because from here on the group has one candidate fewer.
        d.GetDlgItem(201)->EnableWindow(FALSE);
        EXPECT_EQ(d.GetNextDlgGroupItem(a), d.GetDlgItem(202)) << "disabled controls are passed over";
        EXPECT_EQ(d.GetNextDlgGroupItem(d.GetDlgItem(210)), d.GetDlgItem(300)) << "the lists after it join its group";
        // This group runs from IDOK to the end of the script. The controls after Cancel are
        // hidden, so the walk wraps to its start.
        EXPECT_EQ(d.GetNextDlgGroupItem(d.GetDlgItem(IDCANCEL)), d.GetDlgItem(IDOK)) << "the hidden button is passed over";

        // Tab stops: edits, check boxes, the first radio of a group, combo, buttons.
        EXPECT_EQ(d.GetNextDlgTabItem(d.GetDlgItem(100)), d.GetDlgItem(101));
        EXPECT_EQ(d.GetNextDlgTabItem(d.GetDlgItem(112)), d.GetDlgItem(200)) << "radios without WS_TABSTOP are skipped";
        EXPECT_EQ(d.GetNextDlgTabItem(d.GetDlgItem(IDCANCEL)), d.GetDlgItem(100)) << "wraps, the hidden button skipped";
        // Backwards from the first edit: the label before it is no tab stop, so the walk wraps to
        // the end, passes the hidden list and button, and stops at Cancel.
        EXPECT_EQ(d.GetNextDlgTabItem(d.GetDlgItem(100), TRUE), d.GetDlgItem(IDCANCEL));
    });
}

TEST_F(DialogTest, EndingCommandHandlersAndResults)
{
    // A button of 0 means that nothing is pressed.
    struct Case {
        int button;
        INT_PTR result;
    };
    // The third case returns from the lambda without ending the dialog, and DoModal then reports
    // IDCANCEL.
    for (const Case& c : {Case{IDOK, IDOK}, Case{IDCANCEL, IDCANCEL}, Case{0, IDCANCEL}}) {
        CDialog dialog("TESTDLG");
        // Set inside the lambda, which shows both that it ran and that the controls existed by
        // then.
        int initialised = 0;
        EXPECT_EQ(run(dialog,
                      [&](CDialog& d) {
                          initialised = d.GetDlgItem(100) != nullptr;
                          if (c.button)
                              d.PressButton(c.button);
                      }),
                  c.result);
        EXPECT_EQ(initialised, 1);
        EXPECT_EQ(dialog.GetDlgItem(100), nullptr) << "controls are gone after the run";
    }

    CDialog dialog("TESTDLG");
    int clicks = 0;
    // Button 600 is hidden, yet PressButton still reaches its handler. The handler does not end
    // the dialog, so it can be pressed twice.
    dialog.SetCommandHandler(600, [&] { ++clicks; });
    // A handler for IDOK takes the place of the usual ending, so the result is 77 rather than
    // IDOK.
    dialog.SetCommandHandler(IDOK, [&] { dialog.EndDialog(77); });
    EXPECT_EQ(run(dialog,
                  [&](CDialog& d) {
                      d.PressButton(600);
                      d.PressButton(600);
                      d.PressButton(IDOK);
                  }),
              77);
    EXPECT_EQ(clicks, 2);

    // Escape on the Qt dialog cancels like the Cancel button.
    CDialog escape("TESTDLG");
    EXPECT_EQ(run(escape, [](CDialog& d) { d.GetDialogWidget()->reject(); }), IDCANCEL);
}

TEST_F(DialogTest, MissingTemplateRaisesResourceErrorAndModelessRuns)
{
    // Naming an unknown template is no error yet. DoModal raises an exception when it looks the
    // template up, while Create reports the same failure by its return value.
    CDialog missing("NO_SUCH_TEMPLATE");
    bool thrown = false;
    try {
        missing.DoModal();
    } catch (CException* error) {
        thrown = true;
        char text[128];
        error->GetErrorMessage(text, sizeof text);
        EXPECT_NE(std::string(text).find("NO_SUCH_TEMPLATE"), std::string::npos) << text;
        // The exception is thrown by pointer and the handler has to release it. The message is
        // copied into text beforehand, since the object must not be used afterwards.
        error->Delete();
    }
    EXPECT_TRUE(thrown);
    EXPECT_FALSE(missing.Create("NO_SUCH_TEMPLATE"));

    // "x" names no template; the name given to Create is the one used.
    CDialog modeless("x");
    ASSERT_TRUE(modeless.Create("TESTDLG"));
    EXPECT_NE(modeless.GetDlgItem(100), nullptr);
    modeless.SetDlgItemText(100, "kept");
    EXPECT_EQ(modeless.GetDlgItemText(100), "kept");
    modeless.DestroyWindow();
    EXPECT_EQ(modeless.GetDlgItem(100), nullptr) << "the controls go with the window";
}

TEST_F(DialogTest, PaintHandlerDrawsBehindTheControls)
{
    CDialog dialog("TESTDLG");
    int paints = 0;
    // The handler captures paints by reference, so the counter has to outlive the modal run that
    // paints the dialog.
    dialog.SetPaintHandler([&](CDC* dc) {
        ++paints;
        dc->FillSolidRect(0, 0, 3, 3, RGB(255, 0, 0));
    });
    run(dialog, [&](CDialog& d) {
        // Grabbing renders the dialog into an image, which runs the paint handler without needing
        // a visible screen.
        const QImage shot = d.GetDialogWidget()->grab().toImage();
        EXPECT_GT(paints, 0);
        // The mask drops the alpha byte, leaving red, green and blue. Pixel (1,1) lies inside the
        // 3 by 3 square and (5,5) outside it.
        EXPECT_EQ(shot.pixel(1, 1) & 0xFFFFFF, 0xFF0000u);
        EXPECT_NE(shot.pixel(5, 5) & 0xFFFFFF, 0xFF0000u);
    });
}

TEST_F(DialogTest, WindowRectHalvesAndDoubles)
{
    CDialog dialog("TESTDLG");
    run(dialog, [](CDialog& d) {
        CRect before;
        d.GetWindowRect(&before);
        ASSERT_GT(before.Height(), 0);
        // MoveWindow takes a position and a size, while GetWindowRect returns edges, hence Width()
        // and Height().
        d.MoveWindow(before.left, before.top, before.Width(), before.Height() / 2);
        CRect half;
        d.GetWindowRect(&half);
        EXPECT_EQ(half.Height(), before.Height() / 2);
        EXPECT_EQ(half.Width(), before.Width());
        EXPECT_EQ(half.TopLeft(), before.TopLeft());
        d.MoveWindow(half.left, half.top, half.Width(), half.Height() * 2);
        CRect again;
        d.GetWindowRect(&again);
        // Compared with twice the half, not with the first height, because halving drops the
        // remainder: 251 becomes 125 and then 250.
        EXPECT_EQ(again.Height(), half.Height() * 2);
    });
}

TEST_F(DialogTest, TextKeepsItsBytesUnlessEdited)
{
    // Names read from old worksheets are Latin-1: "Müller" with ü as one byte.
    const char* const latin1 = "M\xFCller";
    // The multi-line edit gets a text of its own, so that a foreign byte and a line break are
    // tested together.
    const char* const latin1Lines = "Zeile \xFC\r\nzwei";
    CDialog dialog("TESTDLG");
    run(dialog, [&](CDialog& d) {
        // The same name goes into an edit, a list, a combo box and the title, because each of them
        // has to keep the original bytes.
        d.SetDlgItemText(100, latin1);
        d.SetDlgItemText(101, latin1Lines);
        d.GetDlgItem(300)->AddString(latin1);
        d.GetDlgItem(400)->AddString(latin1);
        d.GetDlgItem(400)->SetCurSel(0);
        d.SetWindowText(latin1);

        // Shown without replacement characters...
        auto* line = qobject_cast<QLineEdit*>(d.GetDlgItem(100)->GetWidget());
        ASSERT_NE(line, nullptr);
        // A lone FC byte is not valid UTF-8, so it is shown as the Latin-1 letter it stands for,
        // which is C3 BC in UTF-8.
        EXPECT_EQ(line->text(), QString::fromUtf8("M\xC3\xBCller"));
        EXPECT_EQ(d.widget()->windowTitle(), QString::fromUtf8("M\xC3\xBCller"));
        // ...and read back, untouched, as the very same bytes.
        EXPECT_EQ(d.GetDlgItemText(100), latin1);
        EXPECT_EQ(d.GetDlgItemText(101), latin1Lines);
        EXPECT_EQ(d.GetDlgItem(300)->GetItemText(0), latin1);
        EXPECT_EQ(d.GetDlgItemText(400), latin1);
        EXPECT_EQ(d.GetWindowText(), latin1);

        // Edited text comes back as UTF-8 and shows the same text again.
        line->setText(QString::fromUtf8("M\xC3\xBCller & S\xC3\xB6hne \xE2\x82\xAC"));
        const CString edited = d.GetDlgItemText(100);
        // The euro sign does not exist in Latin-1, so edited text could not go back to the old
        // encoding without loss.
        EXPECT_EQ(edited, "M\xC3\xBCller & S\xC3\xB6hne \xE2\x82\xAC");
        // Setting the UTF-8 bytes again must not read them as Latin-1, which would show two wrong
        // characters in place of each umlaut.
        d.SetDlgItemText(100, edited);
        EXPECT_EQ(line->text(), QString::fromUtf8("M\xC3\xBCller & S\xC3\xB6hne \xE2\x82\xAC"));
        EXPECT_EQ(d.GetDlgItemText(100), edited);
    });
}
