// KxComponent: commands, the clipboard and clip commands, action events and
// popup menus.
#include "framework/KxComponent.h"

#include "framework/KxClipboard.h"
#include "framework/KxContainer.h"
#include "framework/KxEvent.h"
#include "graphics/KxGraphics.h"
#include "io/KxFile.h"
#include "platform/core/CResourceException.h"
#include "platform/gdi/CDC.h"
#include "platform/ui/CCursor.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CFileDialog.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/ResourceIds.h"
#include "platform/ui/WinMessages.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

bool KxComponent::open(KxEvent& e) { return properties(e.window); }

bool KxComponent::properties(CWnd* window)
{
    if (!pPropertiesHandler)
        throwError(nullptr, "Unable to create dialog '%s'", getClassName());
    return pPropertiesHandler(this, window);
}

INT_PTR KxComponent::runPropertiesDialog(CDialog& dialog) const
{
    try {
        return dialog.DoModal();
    } catch (CResourceException* failure) {
        throwError(failure, "Unable to create dialog '%s'", getClassName());
    }
}

// ---- commands ----------------------------------------------------------------------

void KxComponent::containerChanged(KxContainer* container)
{
    if (!container)
        return;
    container->layoutAll();
    container->invalidate(false);
    container->setModified(true);
}

bool KxComponent::routeToParentCommand(KxEvent& e)
{
    e.point += location;
    return parent ? parent->onCommand(e) : false;
}

bool KxComponent::onCommand(KxEvent& e)
{
    switch (e.code) {
    case ID_COPY_AS_METAFILE:
        return copyToClipboard(e, true);
    case ID_COPY_AS_BITMAP:
        return copyToClipboard(e, false);
    case ID_PASTE_ALL:
        actionEvent("PASTE.ALL");
        return true;
    case ID_CLIP_RANGE:
        actionEvent("CLIP.RANGE");
        return true;
    case ID_CLIP_ALL:
        actionEvent("CLIP.ALL");
        return true;
    case ID_COLUMN_LEFT:
        actionEvent("COL.LEFT");
        return true;
    case ID_COLUMN_RIGHT:
        actionEvent("COL.RIGHT");
        return true;
    case ID_EDIT_CUT: {
        KxContainer* from = parent;
        cutClip(this);
        containerChanged(from);
        return true;
    }
    case ID_EDIT_COPY:
        cutClip(dynamic_cast<KxComponent*>(clone()));
        // Other programs get the copy as a picture (a metafile and a PNG).
        return copyToClipboard(e, true);
    case ID_EDIT_PASTE:
        throwError(nullptr, "Not a container!");
    case ID_TO_PREVIOUS:
    case ID_TO_NEXT:
    case ID_SEND_TO_BACK:
    case ID_BRING_TO_FRONT:
        if (parent) {
            if (e.code == ID_TO_PREVIOUS)
                parent->toPrev(this);
            else if (e.code == ID_TO_NEXT)
                parent->toNext(this);
            else if (e.code == ID_SEND_TO_BACK)
                parent->toHead(this);
            else
                parent->toTail(this);
            parentChanged();
        }
        return true;
    case ID_PROPERTIES:
        if (parent && properties(e.window))
            parentChanged();
        return true;
    case ID_SAVE_AS_METAFILE:
        return saveAsMetaFile(e);
    default:
        return routeToParentCommand(e);
    }
}

bool KxComponent::copyToClipboard(KxEvent& e, bool asMetaFile)
{
    CWaitCursor wait;
    // The picture is painted in the parent's coordinates (paintAll applies the
    // location), so the device is the parent's; a component outside a window
    // paints on a device compatible with the screen.
    const std::unique_ptr<CDC> device = parentDevice(e.window);
    CDC screenCompatible;
    if (!device)
        screenCompatible.CreateCompatibleDC(nullptr);
    CDC* reference = device ? device.get() : &screenCompatible;
    const KxClipboard::Painter painter = [this](CDC& dc) {
        KxGraphics g(&dc, false);
        paintAll(g);
    };
    if (asMetaFile)
        KxClipboard::setMetaFile(getBounds(), reference, painter, e.window);
    else
        KxClipboard::setBitmap(getBounds(), reference, painter, e.window);
    return true;
}

bool KxComponent::saveAsMetaFile(KxEvent& e)
{
    CFileDialog dialog(FALSE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       "Enhanced Meta-File (*.emf)|*.emf||", e.window);
    dialog.m_strInitialDir = KxFile::getDirectory().c_str();
    if (dialog.DoModal() != IDOK)
        return true;
    CString path = dialog.GetPathName();
    // The extension is recognised in any case, whatever the string comparisons
    // of the host are set to.
    const std::string_view chosen(path.GetString(), size_t(path.GetLength()));
    const bool hasExtension =
        chosen.size() >= 4 && std::equal(chosen.end() - 4, chosen.end(), ".emf", [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == b;
        });
    if (!hasExtension)
        path += ".emf";
    createMetaFile(path);
    return true;
}

// ---- action events -----------------------------------------------------------------

void KxComponent::actionEvent(const char* actionName)
{
    KxEvent e(nullptr, WM_COMMAND, unsigned(commandId), static_cast<long>(reinterpret_cast<std::intptr_t>(this)), 0);
    e.source = this;
    e.action = actionName ? actionName : "";
    actionEvent(e);
}

void KxComponent::actionEvent(KxEvent& e)
{
    if (listeners.isEmpty()) {
        if (parent)
            parent->onCommand(e);
        return;
    }
    // Listeners outside this component's tree are skipped. A tree that is not on
    // a canvas yet counts as its own canvas.
    KxComponent* scope = getCanvas();
    if (!scope)
        scope = getTopMost();
    auto* container = dynamic_cast<KxContainer*>(this);
    auto* scopeContainer = dynamic_cast<KxContainer*>(scope);
    // A listener may remove listeners while it handles the event; walk a copy.
    // It may even delete this component: then the walk ends at once.
    std::vector<KxComponent*> targets(listeners.begin(), listeners.end());
    ActionWalk walk{false, actionWalks};
    actionWalks = &walk;
    // Unlinked however the walk ends (a listener may throw), unless the
    // component has gone.
    struct Unlink
    {
        KxComponent* self;
        ActionWalk& walk;
        ~Unlink()
        {
            if (!walk.sourceDeleted)
                self->actionWalks = walk.outer;
        }
    } unlink{this, walk};
    for (KxComponent* listener : targets) {
        if (!listeners.contains(listener))
            continue;
        const bool related = listener == this || isAncestor(listener) ||
                             (container && container->isDescendent(listener));
        const bool inScope = listener == scope || (scopeContainer && scopeContainer->isDescendent(listener));
        if (related || inScope)
            listener->onCommand(e);
        if (walk.sourceDeleted)
            return;
    }
}

void KxComponent::postEvent(KxEvent& e) { dispatchEvent(e); }

void KxComponent::sendEvent(KxEvent& e) { dispatchEvent(e); }

// ---- menus -----------------------------------------------------------------------------

CString KxComponent::getMenuContext(const CPoint&) { return menuName; }

int KxComponent::getPopupContext(const CPoint&) { return 0; }

void KxComponent::updatePopupMenu(CMenu*) {}

bool KxComponent::processMenuEvent(KxEvent& e)
{
    const CString menu = getMenuContext(e.point);
    if (menu.IsEmpty())
        return false;
    CMenu resource;
    BOOL loaded = FALSE;
    if (std::isdigit(static_cast<unsigned char>(menu[0]))) {
        unsigned long id = 0;
        std::from_chars(menu.GetString(), menu.GetString() + menu.GetLength(), id);
        loaded = resource.LoadMenu(UINT(id & 0xFFFF));
    } else {
        loaded = resource.LoadMenu(menu);
    }
    CMenu* popup = loaded ? resource.GetSubMenu(getPopupContext(e.point)) : nullptr;
    CMenu unresolved;
    if (!popup) {
        // The name may come from an archive: it is an argument, never the format.
        CString text;
        text.Format("Unresolved menu -> '%s'", menu.GetString());
        unresolved.CreatePopupMenu();
        unresolved.AppendMenu(MF_STRING, 0, text);
        popup = &unresolved;
    }
    // Paste says whether there is anything to paste.
    if (!isClip())
        popup->EnableMenuItem(ID_EDIT_PASTE, MF_BYCOMMAND | MF_GRAYED);
    updatePopupMenu(popup);
    CPoint cursor;
    GetCursorPos(&cursor);
    // The target is named before the menu runs its own event loop: should the
    // component be deleted meanwhile, its destructor clears the slot, and nothing
    // after the menu touches it.
    pMenuTarget = this;
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, cursor.x, cursor.y, e.window);
    return true;
}
