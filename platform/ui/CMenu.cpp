/*
 * Keeps menus as trees of plain nodes and shows them through Qt only while a popup is tracked. An
 * HMENU is the address of a node, and a registry of live nodes is asked before a handle is used,
 * so a destroyed menu turns into a failed call. CMenu methods resolve their handle, find an item
 * by command or position, and then read or change the node. A CMenu that loaded, created or
 * attached a menu owns it and destroys it with its popups; wrappers handed out for existing menus
 * belong to the node instead.
 */
#include "platform/ui/CMenu.h"

#include "platform/core/QtText.h"
#include "platform/res/ResourceModule.h"
#include "platform/ui/CModalDriver.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/ModalWidget.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QPointer>

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

struct MenuNode;

namespace {

// A non-null popup is what makes an item a submenu. The pointer is plain, so erasing an item does
// not free its popup; destroyNode has to be called for that.
struct MenuItemData {
    CString text;
    UINT id = 0;
    UINT state = 0; // MF_CHECKED, MF_GRAYED, MF_DISABLED, MF_SEPARATOR, break and help bits
    MenuNode* popup = nullptr;
};

} // namespace

struct MenuNode {
    std::vector<MenuItemData> items;
    bool bar = false;
    std::unique_ptr<CMenu> wrapper; // what FromHandle and GetSubMenu hand out
};

namespace {

// Holds each node from newNode until destroyNode takes it out. Nodes made or deleted any other way
// would break the handle check in toNode.
std::set<MenuNode*>& liveMenus()
{
    static std::set<MenuNode*> menus;
    return menus;
}

MenuNode* toNode(HMENU menu)
{
    auto* node = reinterpret_cast<MenuNode*>(menu);
    // The address is only compared here, not followed, so null and handles of destroyed menus give
    // null.
    return liveMenus().count(node) ? node : nullptr;
}

HMENU toHandle(MenuNode* node)
{
    return reinterpret_cast<HMENU>(node);
}

MenuNode* newNode(bool bar)
{
    auto* node = new MenuNode;
    node->bar = bar;
    liveMenus().insert(node);
    return node;
}

void destroyNode(MenuNode* node)
{
    // Leaving the registry comes first, so a node reached a second time, through a shared popup or
    // a loop, is not deleted twice.
    if (!liveMenus().erase(node))
        return;
    for (MenuItemData& item : node->items) {
        if (item.popup)
            destroyNode(item.popup);
    }
    // Deleting the node also deletes its wrapper. With the handle cleared, the wrapper's
    // destructor finds no menu to destroy.
    if (node->wrapper)
        node->wrapper->m_hMenu = nullptr;
    delete node;
}

// The bits of a caller's flags that are stored in an item. MF_POPUP is left out because the popup
// pointer carries it, and MF_BYPOSITION because it only says how to look an item up.
constexpr UINT kStateBits = MF_CHECKED | MF_GRAYED | MF_DISABLED | MF_SEPARATOR | MF_MENUBARBREAK | MF_MENUBREAK | MF_HELP;

MenuNode* buildFromTemplate(const std::vector<wavemill::res::MenuItem>& items, bool bar)
{
    MenuNode* node = newNode(bar);
    for (const wavemill::res::MenuItem& source : items) {
        MenuItemData item;
        item.text = source.text.c_str();
        item.id = UINT(source.id);
        if (source.separator)
            item.state |= MF_SEPARATOR;
        if (source.checked)
            item.state |= MF_CHECKED;
        if (source.grayed)
            item.state |= MF_GRAYED;
        if (source.inactive)
            item.state |= MF_DISABLED;
        if (source.menuBreak)
            item.state |= MF_MENUBREAK;
        if (source.menuBarBreak)
            item.state |= MF_MENUBARBREAK;
        if (source.help)
            item.state |= MF_HELP;
        // Nested menus are built by the same function, but only the outermost one can be a bar.
        if (source.popup)
            item.popup = buildFromTemplate(source.items, false);
        node->items.push_back(std::move(item));
    }
    return node;
}

// The node and index of an item by command (searching popups) or position.
bool locate(MenuNode* node, UINT item, UINT flags, MenuNode*& owner, std::size_t& index, int depth = 0)
{
    // The depth limit ends the search when a menu has been put inside itself, which AppendMenu and
    // InsertMenu do not rule out.
    if (!node || depth > 64)
        return false;
    // A position refers to this menu's own items; popups are not entered.
    if (flags & MF_BYPOSITION) {
        if (item >= node->items.size())
            return false;
        owner = node;
        index = item;
        return true;
    }
    for (std::size_t i = 0; i < node->items.size(); ++i) {
        const MenuItemData& data = node->items[i];
        // Popup items and separators cannot be found by command. The search goes depth first, so a
        // match inside an earlier popup wins over a later item of this menu with the same id.
        if (!data.popup && !(data.state & MF_SEPARATOR) && data.id == item) {
            owner = node;
            index = i;
            return true;
        }
        if (data.popup && locate(data.popup, item, flags, owner, index, depth + 1))
            return true;
    }
    return false;
}

// idOrPopup is a menu handle when MF_POPUP is set and a command id otherwise. Callers check the
// handle beforehand, so that popup is not null for a popup item.
MenuItemData makeItem(UINT flags, UINT_PTR idOrPopup, LPCTSTR text)
{
    MenuItemData item;
    item.text = text ? text : "";
    item.state = flags & kStateBits;
    if (flags & MF_POPUP)
        item.popup = toNode(reinterpret_cast<HMENU>(idOrPopup));
    else
        item.id = UINT(idOrPopup);
    return item;
}

// The item's text without its mnemonic marks and without the accelerator
// text after a tab.
QString plainText(const CString& text)
{
    const QString source = wavemill::detail::textFromBytes(text.GetString(), text.GetLength());
    // "&Save\tCtrl+S" becomes "Save". Without a tab indexOf gives -1, and left(-1) returns the
    // whole text.
    return wavemill::detail::withoutMnemonics(source.left(source.indexOf(QLatin1Char('\t'))));
}

// The text must come without mnemonic marks, as only the item's side is stripped; case does not
// matter. 0 means not found, so a command with id 0 cannot be told from a miss.
UINT findCommand(const MenuNode* node, const QString& text, int depth = 0)
{
    if (!node || depth > 64)
        return 0;
    for (const MenuItemData& item : node->items) {
        if (item.popup) {
            if (UINT found = findCommand(item.popup, text, depth + 1))
                return found;
        } else if (!(item.state & MF_SEPARATOR) && plainText(item.text).compare(text, Qt::CaseInsensitive) == 0) {
            return item.id;
        }
    }
    return 0;
}

void fillQMenu(QMenu& menu, const MenuNode* node, int depth = 0)
{
    if (depth > 64)
        return;
    for (const MenuItemData& item : node->items) {
        if (item.state & MF_SEPARATOR) {
            menu.addSeparator();
            continue;
        }
        const QString text = wavemill::detail::textFromBytes(item.text.GetString(), item.text.GetLength());
        if (item.popup) {
            QMenu* sub = menu.addMenu(text);
            sub->setEnabled(!(item.state & (MF_GRAYED | MF_DISABLED)));
            fillQMenu(*sub, item.popup, depth + 1);
            continue;
        }
        QAction* action = menu.addAction(text);
        // The id travels with the action, and TrackPopupMenu reads it back from the one chosen.
        action->setData(item.id);
        action->setEnabled(!(item.state & (MF_GRAYED | MF_DISABLED)));
        // Only checked items are made checkable; the others stay plain commands.
        if (item.state & MF_CHECKED) {
            action->setCheckable(true);
            action->setChecked(true);
        }
    }
}

} // namespace

CMenu::CMenu() = default;

CMenu::~CMenu()
{
    if (m_owned)
        DestroyMenu();
}

// The registry is asked on each call, so a CMenu whose menu was destroyed through another object
// sees null here.
MenuNode* CMenu::node() const
{
    return toNode(m_hMenu);
}

BOOL CMenu::LoadMenu(LPCTSTR resourceName)
{
    // An object that already holds a handle refuses to load, as overwriting it would lose the menu
    // it owns.
    if (!resourceName || m_hMenu)
        return FALSE;
    const wavemill::res::MenuTemplate* tmpl = wavemill::res::findMenu(std::string_view(resourceName));
    if (!tmpl)
        return FALSE;
    m_hMenu = toHandle(buildFromTemplate(tmpl->items, true));
    m_owned = true;
    return TRUE;
}

BOOL CMenu::LoadMenu(UINT resourceId)
{
    if (m_hMenu)
        return FALSE;
    const wavemill::res::MenuTemplate* tmpl = wavemill::res::findMenu(int(resourceId));
    if (!tmpl)
        return FALSE;
    m_hMenu = toHandle(buildFromTemplate(tmpl->items, true));
    m_owned = true;
    return TRUE;
}

BOOL CMenu::CreatePopupMenu()
{
    if (m_hMenu)
        return FALSE;
    m_hMenu = toHandle(newNode(false));
    m_owned = true;
    return TRUE;
}

BOOL CMenu::CreateMenu()
{
    if (m_hMenu)
        return FALSE;
    m_hMenu = toHandle(newNode(true));
    m_owned = true;
    return TRUE;
}

BOOL CMenu::DestroyMenu()
{
    MenuNode* menu = node();
    if (menu && menu->wrapper.get() == this) // a wrapper never destroys the menu it wraps
        return FALSE;
    // The handle is dropped even if its menu is already gone. The call then returns FALSE, but the
    // object can load or create a new menu.
    m_hMenu = nullptr;
    m_owned = false;
    if (!menu)
        return FALSE;
    destroyNode(menu);
    return TRUE;
}

// Attaching takes ownership: the menu is destroyed with this object unless Detach is called first.
BOOL CMenu::Attach(HMENU menu)
{
    if (m_hMenu || !toNode(menu))
        return FALSE;
    m_hMenu = menu;
    m_owned = true;
    return TRUE;
}

// The menu stays alive and the caller becomes responsible for it. Call this on a popup's CMenu
// after adding the popup to another menu, or its destructor would destroy a node the parent still
// points to.
HMENU CMenu::Detach()
{
    HMENU menu = m_hMenu;
    m_hMenu = nullptr;
    m_owned = false;
    return menu;
}

CMenu* CMenu::FromHandle(HMENU handle)
{
    MenuNode* menu = toNode(handle);
    if (!menu)
        return nullptr;
    if (!menu->wrapper) {
        // The wrapper is made once per node, so repeated calls return the same object, valid until
        // the menu is destroyed. Its handle is set directly rather than by Attach, which would
        // make it an owner.
        menu->wrapper = std::make_unique<CMenu>();
        menu->wrapper->m_hMenu = handle;
    }
    return menu->wrapper.get();
}

CMenu* CMenu::GetSubMenu(int position) const
{
    MenuNode* menu = node();
    if (!menu || position < 0 || std::size_t(position) >= menu->items.size())
        return nullptr;
    MenuNode* popup = menu->items[std::size_t(position)].popup;
    return popup ? FromHandle(toHandle(popup)) : nullptr;
}

int CMenu::GetMenuItemCount() const
{
    MenuNode* menu = node();
    // -1 tells a missing menu from an empty one, which gives 0.
    return menu ? int(menu->items.size()) : -1;
}

UINT CMenu::GetMenuItemID(int position) const
{
    MenuNode* menu = node();
    if (!menu || position < 0 || std::size_t(position) >= menu->items.size())
        return MENU_ITEM_NOT_FOUND;
    const MenuItemData& item = menu->items[std::size_t(position)];
    if (item.popup)
        return MENU_ITEM_NOT_FOUND;
    // A separator gives 0, while a popup or a bad position gives MENU_ITEM_NOT_FOUND.
    return (item.state & MF_SEPARATOR) ? 0 : item.id;
}

int CMenu::GetMenuString(UINT item, CString& text, UINT flags) const
{
    MenuNode* owner = nullptr;
    std::size_t index = 0;
    if (!locate(node(), item, flags, owner, index)) {
        text = CString();
        return 0;
    }
    text = owner->items[index].text;
    return text.GetLength();
}

int CMenu::GetMenuString(UINT item, LPTSTR buffer, int maxCount, UINT flags) const
{
    CString text;
    const int length = GetMenuString(item, text, flags);
    // Without a buffer the full length is returned, so a caller can ask for the size first.
    if (!buffer || maxCount <= 0)
        return length;
    // One place is kept for the terminator: a text of 10 bytes with maxCount 5 copies 4 and
    // returns 4.
    const int count = std::min(length, maxCount - 1);
    std::memcpy(buffer, text.GetString(), std::size_t(count));
    buffer[count] = '\0';
    return count;
}

UINT CMenu::GetMenuState(UINT item, UINT flags) const
{
    MenuNode* owner = nullptr;
    std::size_t index = 0;
    if (!locate(node(), item, flags, owner, index))
        return MENU_ITEM_NOT_FOUND;
    const MenuItemData& data = owner->items[index];
    UINT state = data.state;
    if (data.popup)
        state |= MF_POPUP | (UINT(std::min<std::size_t>(data.popup->items.size(), 0xFF)) << 8);
    return state;
}

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR idOrPopup, LPCTSTR text)
{
    MenuNode* menu = node();
    // A popup handle must be live when it is added, otherwise the item would be stored with no
    // popup.
    if (!menu || ((flags & MF_POPUP) && !toNode(reinterpret_cast<HMENU>(idOrPopup))))
        return FALSE;
    menu->items.push_back(makeItem(flags, idOrPopup, text));
    return TRUE;
}

BOOL CMenu::InsertMenu(UINT item, UINT flags, UINT_PTR idOrPopup, LPCTSTR text)
{
    MenuNode* menu = node();
    if (!menu || ((flags & MF_POPUP) && !toNode(reinterpret_cast<HMENU>(idOrPopup))))
        return FALSE;
    // A position at or past the end appends, where locate would fail. A command id that is not
    // found is an error instead.
    if ((flags & MF_BYPOSITION) && (item == 0xFFFFFFFFu || item >= menu->items.size())) {
        menu->items.push_back(makeItem(flags, idOrPopup, text));
        return TRUE;
    }
    MenuNode* owner = nullptr;
    std::size_t index = 0;
    if (!locate(menu, item, flags, owner, index))
        return FALSE;
    // The new item goes before the one found, in the menu that holds it; by command this may be a
    // nested popup.
    owner->items.insert(owner->items.begin() + std::ptrdiff_t(index), makeItem(flags, idOrPopup, text));
    return TRUE;
}

BOOL CMenu::ModifyMenu(UINT item, UINT flags, UINT_PTR idOrPopup, LPCTSTR text)
{
    MenuNode* owner = nullptr;
    std::size_t index = 0;
    if (!locate(node(), item, flags, owner, index))
        return FALSE;
    // The new popup is checked before the old one is destroyed, so a refused call leaves the item
    // as it was.
    if ((flags & MF_POPUP) && !toNode(reinterpret_cast<HMENU>(idOrPopup)))
        return FALSE;
    MenuItemData& data = owner->items[index];
    // Passing the item's present popup again keeps it, which allows changing just its text or
    // state.
    if (data.popup && data.popup != reinterpret_cast<MenuNode*>(idOrPopup))
        destroyNode(data.popup);
    // The whole item is replaced, state included: a checked item loses its mark unless flags has
    // MF_CHECKED.
    data = makeItem(flags, idOrPopup, text);
    return TRUE;
}

UINT CMenu::CheckMenuItem(UINT item, UINT flags)
{
    MenuNode* owner = nullptr;
    std::size_t index = 0;
    if (!locate(node(), item, flags, owner, index))
        return MENU_ITEM_NOT_FOUND;
    MenuItemData& data = owner->items[index];
    const UINT previous = data.state & MF_CHECKED;
    // Flags without MF_CHECKED clear the mark. The other state bits are kept, and the caller gets
    // the former mark back.
    data.state = (data.state & ~MF_CHECKED) | (flags & MF_CHECKED);
    return previous;
}

UINT CMenu::EnableMenuItem(UINT item, UINT flags)
{
    MenuNode* owner = nullptr;
    std::size_t index = 0;
    if (!locate(node(), item, flags, owner, index))
        return MENU_ITEM_NOT_FOUND;
    MenuItemData& data = owner->items[index];
    const UINT previous = data.state & (MF_GRAYED | MF_DISABLED);
    // Both bits are replaced together: a grayed item called with neither bit becomes enabled, and
    // MF_GRAYED is returned.
    data.state = (data.state & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    return previous;
}

BOOL CMenu::RemoveMenu(UINT item, UINT flags)
{
    MenuNode* owner = nullptr;
    std::size_t index = 0;
    if (!locate(node(), item, flags, owner, index))
        return FALSE;
    // Only the item goes. A popup it held stays alive, and whoever has its handle must destroy it
    // or add it elsewhere.
    owner->items.erase(owner->items.begin() + std::ptrdiff_t(index));
    return TRUE;
}

BOOL CMenu::DeleteMenu(UINT item, UINT flags)
{
    MenuNode* owner = nullptr;
    std::size_t index = 0;
    if (!locate(node(), item, flags, owner, index))
        return FALSE;
    // The pointer is copied out first, because erase removes the item it is read from.
    MenuNode* popup = owner->items[index].popup;
    owner->items.erase(owner->items.begin() + std::ptrdiff_t(index));
    if (popup)
        destroyNode(popup);
    return TRUE;
}

UINT CMenu::FindCommand(LPCTSTR text) const
{
    return findCommand(node(), wavemill::detail::textFromBytes(text));
}

BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, LPCRECT)
{
    MenuNode* menu = node();
    if (!menu)
        return FALSE;
    // The menu runs its own event loop, in which the owner may be destroyed;
    // the command is posted only to an owner that still exists afterwards.
    const HWND ownerHandle = owner ? owner->GetSafeHwnd() : nullptr;
    UINT command = 0;
    if (CModalDriver* driver = CModalDriver::current()) {
        command = driver->trackPopupMenu(*this, flags, x, y, owner);
    } else {
        QWidget* parent = modalOwnerWidget(owner);
        ModalWidget<QMenu> qmenu(parent);
        fillQMenu(*qmenu, menu);
        QPoint at(x, y);
        // The size depends on the items, so it is asked for after the menu is filled.
        const QSize size = qmenu->sizeHint();
        // x and y name the edge or centre the flags choose, while Qt wants the top left corner.
        // With x = 300 and a width of 120, right alignment starts at 180 and centring at 240.
        if (flags & TPM_RIGHTALIGN)
            at.rx() -= size.width();
        else if (flags & TPM_CENTERALIGN)
            at.rx() -= size.width() / 2;
        if (flags & TPM_BOTTOMALIGN)
            at.ry() -= size.height();
        else if (flags & TPM_VCENTERALIGN)
            at.ry() -= size.height() / 2;
        // exec returns null when the menu is closed without a choice, and command stays 0.
        if (QAction* chosen = qmenu->exec(at))
            command = chosen->data().toUInt();
    }
    // With this flag the command is the return value, 0 for no choice, and nothing is posted.
    if (flags & TPM_RETURNCMD)
        return BOOL(command);
    // The owner is looked up again from its handle, not through the old pointer. Without a choice
    // or an owner nothing is posted, yet the call still returns TRUE.
    if (CWnd* liveOwner = command && ownerHandle ? CWnd::FromHandle(ownerHandle) : nullptr)
        liveOwner->PostMessage(WM_COMMAND, MAKEWPARAM(WORD(command), 0), 0);
    return TRUE;
}
