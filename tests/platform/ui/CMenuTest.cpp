/*
 * Checks CMenu on menus loaded from resources and on menus built by hand: lookup by position or
 * command, state changes, removal, tracking and text search. A CFunctionModalDriver, installed by
 * a CModalDriverScope, answers popup tracks in place of a user. CommandWindow at the other end
 * records what the owner receives, which tells a returned command from a posted one. Posted
 * commands arrive when QApplication::processEvents runs, so the checks sit on both sides of that
 * call.
 */
#include "platform/ui/CMenu.h"
#include "platform/ui/CModalDriver.h"
#include "platform/ui/CWnd.h"

#include <gtest/gtest.h>

#include <QApplication>

namespace {

// Owner window that keeps the low word of wParam for the commands it gets, in order of arrival,
// and returns TRUE to mark them handled.
class CommandWindow : public CWnd
{
public:
    std::vector<UINT> commands;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM) override
    {
        commands.push_back(LOWORD(wParam));
        return TRUE;
    }
};

} // namespace

TEST(CMenu, LoadsResourceMenusByNameOrNumberIgnoringCase)
{
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu("KxComponent"));
    EXPECT_FALSE(menu.LoadMenu("KXCANVAS")) << "one menu per object";
    EXPECT_EQ(menu.GetMenuItemCount(), 1);
    CMenu* popup = menu.GetSubMenu(0);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(menu.GetSubMenu(1), nullptr);
    EXPECT_EQ(popup->GetMenuItemCount(), 12);
    // The id tells the kinds of item apart: a command gives its own id, a separator 0, and an item
    // that opens a popup 0xFFFFFFFF, which is -1 as a UINT.
    EXPECT_EQ(popup->GetMenuItemID(0), 57720u);
    EXPECT_EQ(popup->GetMenuItemID(1), 0u) << "separator";
    EXPECT_EQ(menu.GetMenuItemID(0), 0xFFFFFFFFu) << "popup";
    CString text;
    popup->GetMenuString(57713, text, MF_BYCOMMAND);
    EXPECT_EQ(text, "&Copy");
    EXPECT_EQ(menu.GetMenuState(57714, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED) << "by command searches popups";
    EXPECT_EQ(popup->GetMenuState(1, MF_BYPOSITION) & MF_SEPARATOR, MF_SEPARATOR);

    CMenu missing;
    EXPECT_FALSE(missing.LoadMenu("MarkerBar"));
    EXPECT_FALSE(missing.LoadMenu(4242u));
}

TEST(CMenu, CheckEnableRemoveDelete)
{
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu("KXCONTAINER"));
    CMenu* popup = menu.GetSubMenu(0);
    // The result is the state before the call, so checking reports unchecked and the unchecking
    // after it reports checked.
    EXPECT_EQ(popup->CheckMenuItem(57713, MF_BYCOMMAND | MF_CHECKED), MF_UNCHECKED);
    EXPECT_EQ(popup->CheckMenuItem(57713, MF_BYCOMMAND | MF_UNCHECKED), MF_CHECKED);
    EXPECT_EQ(popup->EnableMenuItem(57714, MF_BYCOMMAND | MF_GRAYED), MF_ENABLED);
    EXPECT_EQ(popup->GetMenuState(57714, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
    // A miss needs a value of its own, because 0 would read as a former state of unchecked or
    // enabled.
    EXPECT_EQ(popup->CheckMenuItem(1234, MF_BYCOMMAND), MENU_ITEM_NOT_FOUND);
    EXPECT_EQ(popup->EnableMenuItem(99, MF_BYPOSITION), MENU_ITEM_NOT_FOUND);

    EXPECT_TRUE(popup->RemoveMenu(57712, MF_BYCOMMAND));
    EXPECT_FALSE(popup->RemoveMenu(57712, MF_BYCOMMAND));
    EXPECT_TRUE(popup->DeleteMenu(0, MF_BYPOSITION));
    // One item went by command and one by position, from 12 to 10. Positions close up each time,
    // so an index kept from before may name another item.
    EXPECT_EQ(popup->GetMenuItemCount(), 10);
    EXPECT_EQ(popup->GetMenuItemID(0), 0u) << "the separator moved up";

    // A removed popup stays alive; a deleted one is destroyed with its items.
    CMenu sub;
    sub.CreatePopupMenu();
    sub.AppendMenu(MF_STRING, 5, "Five");
    // Detach takes the handle away from sub; otherwise sub's destructor would destroy a menu that
    // popup still refers to.
    HMENU handle = sub.Detach();
    ASSERT_TRUE(popup->AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(handle), "More"));
    // Compared whole, not masked: MF_ENABLED is 0, so the nested item must carry no state bit at
    // all.
    EXPECT_EQ(popup->GetMenuState(5, MF_BYCOMMAND), MF_ENABLED);
    EXPECT_TRUE(popup->RemoveMenu(popup->GetMenuItemCount() - 1, MF_BYPOSITION));
    ASSERT_NE(CMenu::FromHandle(handle), nullptr);
    popup->AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(handle), "More");
    EXPECT_TRUE(popup->DeleteMenu(popup->GetMenuItemCount() - 1, MF_BYPOSITION));
    EXPECT_EQ(CMenu::FromHandle(handle), nullptr);
}

TEST(CMenu, TrackPopupReturnsOrPostsTheChosenCommand)
{
    CommandWindow owner;
    ASSERT_TRUE(owner.Create(nullptr, "owner", WS_POPUP, RECT{0, 0, 100, 100}, nullptr, 0));

    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu("KXCANVAS"));
    CMenu* popup = menu.GetSubMenu(0);

    CFunctionModalDriver driver;
    std::vector<std::string> seen;
    int seenX = 0;
    // Plays the user: notes each label by position, with separators as empty text, then picks the
    // item called paste.
    driver.onPopupMenu = [&](CMenu& shown, UINT, int x, int, CWnd* shownOwner) -> UINT {
        EXPECT_EQ(shownOwner, &owner);
        seenX = x;
        for (int i = 0; i < shown.GetMenuItemCount(); ++i) {
            CString text;
            shown.GetMenuString(UINT(i), text, MF_BYPOSITION);
            seen.push_back(text.GetString());
        }
        return shown.FindCommand("paste");
    };
    CModalDriverScope scope(driver);

    // With TPM_RETURNCMD the BOOL carries the command id; without it the result just tells that
    // the track succeeded.
    EXPECT_EQ(popup->TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON, 40, 50, &owner), BOOL(57714));
    EXPECT_EQ(seenX, 40);
    EXPECT_EQ(seen, (std::vector<std::string>{"Properties", "", "Paste", "", "Copy as Bitmap"}));
    QApplication::processEvents();
    EXPECT_TRUE(owner.commands.empty()) << "TPM_RETURNCMD sends nothing";

    EXPECT_TRUE(popup->TrackPopupMenu(TPM_RIGHTBUTTON, 40, 50, &owner));
    EXPECT_TRUE(owner.commands.empty()) << "the command is posted, not sent during the track";
    QApplication::processEvents();
    EXPECT_EQ(owner.commands, std::vector<UINT>{57714});

    // An answer of 0 means the popup was dismissed. The track still succeeds, and commands keeps
    // its one entry from before.
    driver.onPopupMenu = [](CMenu&, UINT, int, int, CWnd*) -> UINT { return 0; };
    EXPECT_TRUE(popup->TrackPopupMenu(0, 1, 1, &owner));
    QApplication::processEvents();
    EXPECT_EQ(owner.commands.size(), 1u) << "no choice, no command";
    owner.DestroyWindow();
}

TEST(CMenu, OwnerDestroyedDuringTheTrackGetsNothing)
{
    // On the heap because the callback deletes it while TrackPopupMenu is still running. The
    // callback picks a command all the same, so processEvents would expose one posted to the dead
    // owner.
    auto* owner = new CommandWindow;
    ASSERT_TRUE(owner->Create(nullptr, "owner", WS_POPUP, RECT{0, 0, 100, 100}, nullptr, 0));
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu("KXCANVAS"));
    CFunctionModalDriver driver;
    driver.onPopupMenu = [&](CMenu& shown, UINT, int, int, CWnd*) -> UINT {
        owner->DestroyWindow();
        delete owner;
        return shown.FindCommand("paste");
    };
    CModalDriverScope scope(driver);
    EXPECT_TRUE(menu.GetSubMenu(0)->TrackPopupMenu(0, 1, 1, owner));
    QApplication::processEvents();
}

TEST(CMenu, FindCommandIgnoresPrefixesAndAccelerators)
{
    CMenu menu;
    menu.CreatePopupMenu();
    // The search sees the text before the tab, drops the single & of a mnemonic and reads && as
    // one literal &. So this label matches "curve glyphs", and "A && B" matches "A & B".
    menu.AppendMenu(MF_STRING, 104, "Curve &Glyphs\tK");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING | MF_CHECKED, 105, "A && B");
    EXPECT_EQ(menu.FindCommand("curve glyphs"), 104u);
    EXPECT_EQ(menu.FindCommand("A & B"), 105u);
    EXPECT_EQ(menu.FindCommand(""), 0u) << "separators have no text to match";
    EXPECT_EQ(menu.GetMenuState(105, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
}
