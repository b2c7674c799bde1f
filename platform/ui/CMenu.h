#pragma once
// Menus: popup menus loaded from the resources by name or number, built in
// code, changed (check, grey, remove) and tracked at a screen point. A tracked
// popup shows a real QMenu, or asks the modal driver when one is installed; the
// chosen command is returned (TPM_RETURNCMD) or posted to the owner window as
// WM_COMMAND.
#include "platform/core/WavemillExport.h"
#include "platform/core/CString.h"
#include "platform/core/CRect.h"
#include "platform/ui/WinMessages.h"

#include <memory>

class CWnd;
struct MenuNode;

struct HMENU__;
using HMENU = HMENU__*;

// Item flags.
constexpr UINT MF_BYCOMMAND = 0x00000000;
constexpr UINT MF_BYPOSITION = 0x00000400;
constexpr UINT MF_STRING = 0x00000000;
constexpr UINT MF_ENABLED = 0x00000000;
constexpr UINT MF_GRAYED = 0x00000001;
constexpr UINT MF_DISABLED = 0x00000002;
constexpr UINT MF_UNCHECKED = 0x00000000;
constexpr UINT MF_CHECKED = 0x00000008;
constexpr UINT MF_POPUP = 0x00000010;
constexpr UINT MF_MENUBARBREAK = 0x00000020;
constexpr UINT MF_MENUBREAK = 0x00000040;
constexpr UINT MF_SEPARATOR = 0x00000800;
constexpr UINT MF_HELP = 0x00004000;
// TrackPopupMenu flags.
constexpr UINT TPM_LEFTBUTTON = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_CENTERALIGN = 0x0004;
constexpr UINT TPM_RIGHTALIGN = 0x0008;
constexpr UINT TPM_TOPALIGN = 0x0000;
constexpr UINT TPM_VCENTERALIGN = 0x0010;
constexpr UINT TPM_BOTTOMALIGN = 0x0020;
constexpr UINT TPM_NONOTIFY = 0x0080;
constexpr UINT TPM_RETURNCMD = 0x0100;
// GetMenuState / CheckMenuItem / EnableMenuItem answer for a missing item.
constexpr UINT MENU_ITEM_NOT_FOUND = 0xFFFFFFFF;

class WAVEMILL_EXPORT CMenu
{
public:
    CMenu();
    // Destroys the menu this object holds (not a menu it only wraps).
    ~CMenu();
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    // A resource menu, by name (ignoring case; a text of digits names a number) or by number.
    BOOL LoadMenu(LPCTSTR resourceName);
    BOOL LoadMenu(UINT resourceId);
    BOOL CreatePopupMenu();
    BOOL CreateMenu();
    BOOL DestroyMenu();
    // The menu handle this object holds; it stays valid until destroyed.
    HMENU GetSafeHmenu() const { return m_hMenu; }
    HMENU m_hMenu = nullptr;
    BOOL Attach(HMENU menu);
    HMENU Detach();
    // A wrapper for a live handle (owned by the menu), null for others.
    static CMenu* FromHandle(HMENU menu);

    // The popup at position (a wrapper owned by the menu), null when that item
    // is no popup.
    CMenu* GetSubMenu(int position) const;
    int GetMenuItemCount() const; // -1 for an invalid menu
    // The command of the item at position: 0 for a separator, 0xFFFFFFFF for a popup or no item.
    UINT GetMenuItemID(int position) const;
    // MF_BYCOMMAND searches popups too. The length copied (0 when missing).
    int GetMenuString(UINT item, LPTSTR buffer, int maxCount, UINT flags) const;
    int GetMenuString(UINT item, CString& text, UINT flags) const;
    // MF_CHECKED, MF_GRAYED, MF_DISABLED, MF_SEPARATOR, MF_POPUP bits, or MENU_ITEM_NOT_FOUND.
    UINT GetMenuState(UINT item, UINT flags) const;

    BOOL AppendMenu(UINT flags, UINT_PTR idOrPopup = 0, LPCTSTR text = nullptr);
    // Inserts before item (by command or position); position -1 (0xFFFFFFFF) appends.
    BOOL InsertMenu(UINT item, UINT flags, UINT_PTR idOrPopup = 0, LPCTSTR text = nullptr);
    BOOL ModifyMenu(UINT item, UINT flags, UINT_PTR idOrPopup = 0, LPCTSTR text = nullptr);
    // Previous check state (MF_CHECKED or MF_UNCHECKED), MENU_ITEM_NOT_FOUND when missing.
    UINT CheckMenuItem(UINT item, UINT flags);
    // Previous state (MF_ENABLED, MF_GRAYED, MF_DISABLED), MENU_ITEM_NOT_FOUND when missing.
    UINT EnableMenuItem(UINT item, UINT flags);
    // Takes the item out; a popup there is kept alive (its handle stays valid).
    BOOL RemoveMenu(UINT item, UINT flags);
    // Takes the item out and destroys a popup there.
    BOOL DeleteMenu(UINT item, UINT flags);

    // Shows the popup at the screen point. With TPM_RETURNCMD the result is the
    // chosen command (0 for none) and nothing is sent; otherwise a chosen
    // command is posted to owner as WM_COMMAND and the result is TRUE.
    BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, LPCRECT rect = nullptr);

    // The command of the first item whose text, without & prefixes and the
    // text after a tab, equals text (ignoring case); 0 when none. Searches popups.
    UINT FindCommand(LPCTSTR text) const;

    // Platform internal.
    MenuNode* node() const;

private:
    bool m_owned = false;
};
