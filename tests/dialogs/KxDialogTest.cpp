/*
 * Checks the dialog helpers against live controls: check and radio groups, lists, combos, the live
 * dialog count, the confirm question and painting. The fixture parses a small resource script and
 * registers it before each test, because a dialog is given its template by name. Most test bodies
 * run as the modal driver's onDialog callback, inside DoModal, so the controls exist while they
 * are used. The driver scope therefore has to be in place before DoModal is called.
 */
#include "dialogs/KxDialog.h"
#include "graphics/KxGraphics.h"
#include "platform/res/ResourceModule.h"
#include "platform/ui/CMessageBox.h"
#include "platform/ui/CModalDriver.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QImage>
#include <QPixmap>

using namespace wavemill::res;

namespace {

// WS_GROUP decides where a group walk ends: 10 opens a group that holds 11 and 12, and 13 opens
// the next. List 300 takes one selection and has no sort style, so entries stay at the index where
// they were put, while 301 accepts several selections.
const char* const kScript = R"(
KXTESTGROUPS DIALOG 0, 0, 200, 120
CAPTION "Groups"
FONT 8, "MS Sans Serif"
BEGIN
    AUTOCHECKBOX    "Grid", 10, 4, 4, 40, 10, WS_GROUP
    AUTOCHECKBOX    "Ticks", 11, 4, 14, 40, 10
    AUTO3STATE      "Glyphs", 12, 4, 24, 40, 10
    AUTOCHECKBOX    "Next group", 13, 4, 34, 40, 10, WS_GROUP
    LISTBOX         300, 60, 4, 60, 50, LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_GROUP
    LISTBOX         301, 60, 60, 60, 50, LBS_MULTIPLESEL | WS_BORDER
    COMBOBOX        400, 130, 4, 60, 60, CBS_DROPDOWNLIST | WS_TABSTOP
    DEFPUSHBUTTON   "OK", IDOK, 130, 100, 30, 14, WS_GROUP
    PUSHBUTTON      "Cancel", IDCANCEL, 165, 100, 30, 14
END
)";

class KxDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ScriptError error;
        module = ResourceModule::fromScript(kScript, "test.rc", &error);
        // A script that does not parse stops here with the parser's message, before anything is
        // registered, and gtest then skips the test body.
        ASSERT_TRUE(module) << error.toString();
        registerModule(module);
    }
    void TearDown() override { unregisterModule(module.get()); }

    // Shows the named template and calls body from within DoModal. The body receives the KxDialog
    // itself rather than the driver's CDialog reference, which lacks the group, list and combo
    // helpers.
    void run(const char* templateName, std::function<void(KxDialog&)> body)
    {
        KxDialog dialog(templateName, nullptr);
        CFunctionModalDriver driver;
        driver.onDialog = [&](CDialog&) { body(dialog); };
        CModalDriverScope scope(driver);
        dialog.DoModal();
    }

    // Held for the whole test so that TearDown unregisters the same module that SetUp registered.
    std::shared_ptr<ResourceModule> module;
};

} // namespace

TEST_F(KxDialogTest, GroupCheckStateWalksToTheNextGroup)
{
    // The script spells this name in capitals, so the lookup has to ignore case.
    run("KxTestGroups", [](KxDialog& d) {
        // Bit n stands for the nth control of the walk: 5 is binary 101, which checks 10 and 12
        // and clears 11.
        d.SetGroupCheckState(10, 5);
        EXPECT_TRUE(d.isItemChecked(10));
        EXPECT_FALSE(d.isItemChecked(11));
        EXPECT_TRUE(d.isItemChecked(12));
        EXPECT_FALSE(d.isItemChecked(13)) << "the next group is left alone";
        EXPECT_EQ(d.GetGroupCheckState(10), 5);
        // All bits are set, yet only the three boxes of the group take one, so reading back gives
        // 1 + 2 + 4 = 7.
        d.SetGroupCheckState(10, -1);
        EXPECT_FALSE(d.isItemChecked(13));
        EXPECT_EQ(d.GetGroupCheckState(10), 7);
        // Bits count from the control the walk starts at, so 11 is now bit 0 and 12 is bit 1.
        EXPECT_EQ(d.GetGroupCheckState(11), 3) << "a walk may start inside a group";
        d.CheckDlgButton(12, BST_INDETERMINATE);
        EXPECT_FALSE(d.isItemChecked(12)) << "indeterminate is not checked";
        EXPECT_EQ(d.GetGroupCheckState(10), 3);
        EXPECT_EQ(d.GetGroupCheckState(999), 0);
        d.SetGroupCheckState(999, 1); // nothing without the first control
        EXPECT_FALSE(d.isItemChecked(999));
    });
}

TEST_F(KxDialogTest, GroupRadioStateOnTheWorksheetOrientation)
{
    run("KXCANVAS", [](KxDialog& d) {
        EXPECT_EQ(d.GetGroupRadioState(200), -1) << "nothing checked";
        // The state is the zero-based position in the group, so 1 picks control 201.
        d.SetGroupRadioState(200, 1);
        EXPECT_FALSE(d.isItemChecked(200));
        EXPECT_TRUE(d.isItemChecked(201));
        EXPECT_EQ(d.GetGroupRadioState(200), 1);
        EXPECT_FALSE(d.isItemChecked(130)) << "the walk stops before the Performance group";
        // A position past the last button leaves the whole group unchecked, which reads back as
        // -1.
        d.SetGroupRadioState(200, 5);
        EXPECT_EQ(d.GetGroupRadioState(200), -1);
        EXPECT_EQ(d.GetGroupRadioState(12345), -1);
    });
}

TEST_F(KxDialogTest, ItemOperationsWithAndWithoutTheControl)
{
    run("KXTESTGROUPS", [](KxDialog& d) {
        // An absent control answers -1, which keeps it apart from the 0 that a real control may
        // return.
        EXPECT_EQ(d.SendItemMessage(999, BM_GETCHECK), -1);
        EXPECT_EQ(d.SendItemMessage(11, BM_SETCHECK, BST_CHECKED), 0);
        EXPECT_TRUE(d.isItemChecked(11));
        d.setItemChecked(11, false);
        EXPECT_FALSE(d.isItemChecked(11));
        d.setItemEnabled(13, false);
        EXPECT_FALSE(d.GetDlgItem(13)->IsWindowEnabled());
        d.setItemVisible(13, false);
        EXPECT_FALSE(d.GetDlgItem(13)->IsWindowVisible());
        d.setItemVisible(13, true);
        EXPECT_TRUE(d.GetDlgItem(13)->IsWindowVisible());
        // Setters on an unknown id have to do nothing, and the query below then reports unchecked.
        d.setItemChecked(999, true);
        d.setItemEnabled(999, true);
        d.setItemVisible(999, true);
        EXPECT_FALSE(d.isItemChecked(999));
    });
}

TEST_F(KxDialogTest, ListsAndCombos)
{
    run("KXTESTGROUPS", [](KxDialog& d) {
        // The null pointer ends the array, as no count is passed.
        const char* const names[] = {"Voltage", "current", nullptr};
        d.ListAddItems(300, names);
        CStringArray more;
        more.Add("Frequency");
        d.ListAddItems(300, more);
        KxStringArray extra;
        extra.add("Power");
        d.ListAddItems(300, extra);
        // Each of the three overloads appends: two names, then one, then one.
        EXPECT_EQ(d.ListGetCount(300), 4);
        EXPECT_EQ(d.ListInsertItem(300, 0, "Angle"), 0);
        // The list is now Angle, Voltage, current, Frequency, Power. The search ignores case and
        // accepts the beginning of an entry, so "CUR" finds index 2.
        EXPECT_EQ(d.ListFindItem(300, "CUR"), 2);
        EXPECT_EQ(d.ListFindItem(300, "x"), -1);
        EXPECT_EQ(d.ListFindItem(999, "x"), -1);
        EXPECT_EQ(d.ListSetItem(300, 1, "Volts"), 1);
        EXPECT_EQ(std::string(d.ListGetItem(300, 1)), "Volts");
        EXPECT_EQ(d.ListGetSelection(300), 1) << "a replaced entry is selected";
        EXPECT_EQ(d.ListSetItem(300, 9, "x"), -1);
        EXPECT_EQ(std::string(d.ListGetItem(300, 9)), "");
        EXPECT_EQ(std::string(d.ListGetItem(999, 0)), "");
        // The result is the number of entries left, 5 - 1 = 4, not the deleted index.
        EXPECT_EQ(d.ListDeleteItem(300, 0), 4);
        EXPECT_EQ(d.ListSetSelection(300, 2), 2);
        EXPECT_EQ(d.ListGetSelection(300), 2);
        d.ListDeleteAll(300);
        EXPECT_EQ(d.ListGetCount(300), 0);
        EXPECT_EQ(d.ListGetSelection(300), -1);

        const char* const letters[] = {"a", "b", "c", nullptr};
        d.ListAddItems(301, letters);
        d.SendItemMessage(301, LB_SETSEL, TRUE, 0);
        d.SendItemMessage(301, LB_SETSEL, TRUE, 2);
        int picked[3] = {-1, -1, -1};
        EXPECT_EQ(d.ListGetSelItems(301, picked, 3), 2);
        EXPECT_EQ(picked[0], 0);
        EXPECT_EQ(picked[1], 2);
        // Two entries are selected, but the count passed limits how many indexes are written.
        EXPECT_EQ(d.ListGetSelItems(301, picked, 1), 1);
        EXPECT_EQ(d.ListGetSelItems(999, picked, 3), 0);

        const char* const sizes[] = {"Tiny", "Small", "Medium", "Large", nullptr};
        d.ComboAddItems(400, sizes);
        EXPECT_EQ(d.ComboGetSelection(400), -1);
        EXPECT_EQ(d.ComboInsertItem(400, 0, "None"), 0);
        // "None" was inserted in front, so index 3 is now "Medium" rather than "Large".
        d.ComboSetSelection(400, 3);
        EXPECT_EQ(d.ComboGetSelection(400), 3);
        EXPECT_EQ(d.GetDlgItemText(400), "Medium");
        d.ComboDeleteAll(400);
        EXPECT_EQ(d.ComboGetSelection(400), -1);
    });
}

TEST_F(KxDialogTest, CountsLiveDialogsAndAsksQuestions)
{
    // Compared with a starting value, so dialogs already alive elsewhere do not disturb the test.
    // The count follows construction and destruction; neither dialog is ever shown.
    const int before = KxDialog::iCount;
    {
        KxDialog a("KXFRAME", nullptr);
        KxDialog b("KXFRAME", nullptr);
        EXPECT_EQ(KxDialog::iCount, before + 2);
    }
    EXPECT_EQ(KxDialog::iCount, before);

    CFunctionModalDriver driver;
    MessageBoxRequest seen;
    driver.onMessageBox = [&](const MessageBoxRequest& request) {
        seen = request;
        return IDNO;
    };
    CModalDriverScope scope(driver);
    EXPECT_EQ(KxDialog::showConfirmDialog("Delete the curve?", "Confirm"), IDNO);
    EXPECT_EQ(seen.text, "Delete the curve?");
    // The flags are compared exactly, so adding another button or icon flag to the question fails
    // here.
    EXPECT_EQ(seen.type, MB_YESNO | MB_ICONQUESTION);
}

namespace {
// Fills a small blue square in the top left corner and counts its paint calls, so the test can see
// both that paint ran and that its drawing reached the dialog.
class PaintingDialog : public KxDialog
{
public:
    PaintingDialog() : KxDialog("KXTESTGROUPS", nullptr) {}
    int paints = 0;
    void paint(KxGraphics& g) override
    {
        ++paints;
        g.setColor(RGB(0, 0, 255));
        g.fillRect(0, 0, 4, 4);
    }
};
} // namespace

TEST_F(KxDialogTest, PaintGetsADrawingContextOnTheDialog)
{
    PaintingDialog dialog;
    CFunctionModalDriver driver;
    COLORREF corner = 0;
    driver.onDialog = [&](CDialog& d) {
        // Grabbing renders the widget at once, so the picture is there without waiting for a paint
        // event. It has to be taken in the callback, while the dialog is up.
        const QImage shot = d.GetDialogWidget()->grab().toImage();
        const QRgb pixel = shot.pixel(1, 1);
        // QRgb and COLORREF keep red and blue in opposite places, so the colour is rebuilt channel
        // by channel.
        corner = RGB(BYTE(qRed(pixel)), BYTE(qGreen(pixel)), BYTE(qBlue(pixel)));
    };
    CModalDriverScope scope(driver);
    dialog.DoModal();
    EXPECT_GT(dialog.paints, 0);
    EXPECT_EQ(corner, RGB(0, 0, 255));
}
