// KxComponent: the event pipeline, commands, action events and mouse editing.
#include "framework/KxComponent.h"

#include "foundation/KxInteger.h"
#include "framework/KxClipboard.h"
#include "framework/KxContainer.h"
#include "framework/KxEvent.h"
#include "framework/KxLayout.h"
#include "graphics/KxGraphics.h"
#include "platform/gdi/CDC.h"
#include "io/KxFile.h"
#include "platform/ui/CCursor.h"
#include "platform/ui/CFileDialog.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/WinMessages.h"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <cstring>

namespace {
// processEvent picks the handler by comparing these values with e.kind. A kind without an entry
// here, such as 12, 13 or 15, reaches the default branch and counts as not handled.
enum EventKind {
    kindCommand = 1,
    kindCharacter = 2,
    kindKey3 = 3,
    kindKey = 4,
    kindPressed = 5,
    kindReleased = 6,
    kindDoubleClick = 7,
    kindMoved = 8,
    kindDragged = 9,
    kindMenu = 10,
    kindTimer = 11,
    kindToolTip = 14,
    kindWheel = 16,
};
// Bit masks for e.modifiers, so both can be set at once. Where the two compete, mousePressed tests
// Ctrl first.
constexpr unsigned modifierShift = 8;
constexpr unsigned modifierCtrl = 0x10;

// Values of e.code that onCommand answers itself. cmdCut is also raised from the keyboard, by
// processKeyEvent.
enum Command : unsigned {
    cmdCopyMetaFile = 700,
    cmdCopyBitmap = 701,
    cmdPasteAll = 777,
    cmdClipRange = 800,
    cmdClipAll = 801,
    cmdColumnLeft = 820,
    cmdColumnRight = 830,
    cmdCut = 57712,
    cmdCopy = 57713,
    cmdPaste = 57714,
    cmdPrevious = 57715,
    cmdNext = 57716,
    cmdSendToBack = 57718,
    cmdBringToFront = 57719,
    cmdProperties = 57720,
    cmdSaveMetaFile = 57721,
};

// Expects low <= high. With an inverted range the result would depend on which test hits first, so
// mouseDragged raises the upper bound to at least the lower one before calling.
int clampInt(int value, int low, int high) { return value < low ? low : (value > high ? high : value); }
} // namespace

// ---- capture ----------------------------------------------------------------------

void KxComponent::setCapture(KxComponent* c) { pCapture = c; }

// Not the exact mirror of setCapture, which just records the component. This also gives up the
// window's mouse capture, which mousePressed takes separately through e.window.
bool KxComponent::releaseCapture(KxComponent*)
{
    pCapture = nullptr;
    ReleaseCapture();
    return true;
}

// ---- pipeline --------------------------------------------------------------------

bool KxComponent::deliverEvent(KxEvent& e)
{
    // The point arrives in the parent's coordinates and is made relative to this component. With
    // location (100, 50), a point of (130, 60) becomes (30, 10). Every hand-over to the parent
    // adds location back.
    e.point -= location;
    return dispatchEvent(e);
}

// A disabled component does not swallow the event. It climbs, shifted into each parent's
// coordinates, until an enabled ancestor processes it, and the result is false if there is none.
// The shift is made in the caller's event, so e.point may differ after the call.
bool KxComponent::dispatchEvent(KxEvent& e)
{
    if (enabled)
        return processEvent(e);
    e.point += location;
    return parent ? parent->dispatchEvent(e) : false;
}

bool KxComponent::processEvent(KxEvent& e)
{
    switch (e.kind) {
    case kindCommand:
        return onCommand(e);
    case kindCharacter:
    case kindKey3:
    case kindKey:
        return processKeyEvent(e);
    case kindPressed:
    case kindReleased:
    case kindDoubleClick:
        return processMouseEvent(e);
    case kindMoved:
    case kindDragged:
    case kindWheel:
        return processMouseMotionEvent(e);
    case kindMenu:
        return processMenuEvent(e);
    case kindTimer:
        return processTimerEvent(e);
    case kindToolTip:
        // With Ctrl held, the tip shows the component's toString() text instead of its normal
        // tooltip.
        if (e.modifiers & modifierCtrl)
            sToolTip = toString();
        else
            sToolTip = getTooltipText(e.point).GetString();
        // Assigned in both cases, so a plain tooltip also clears the target left by an earlier
        // enhanced one.
        pToolTipTarget = isEnhancedTooltip() ? this : nullptr;
        return true;
    default:
        return false;
    }
}

bool KxComponent::processMouseEvent(KxEvent& e)
{
    switch (e.kind) {
    case kindPressed:
        mousePressed(e);
        return true;
    case kindReleased:
        // The handler runs first, so a drag is finished while the capture is still held. The
        // capture is then dropped after every release, whether or not a drag took place.
        mouseReleased(e);
        releaseCapture(this);
        return true;
    case kindDoubleClick:
        // The result of open is ignored: a double click counts as handled even if the dialog
        // reports no change.
        open(e);
        return true;
    default:
        return false;
    }
}

bool KxComponent::processMouseMotionEvent(KxEvent& e)
{
    switch (e.kind) {
    case kindMoved:
        // pHover holds the last component entered. The old one is told of the exit before the new
        // one is entered, and both get the same event, whose point is relative to the new
        // component. A component without bHover leaves pHover as it is.
        if (bHover && pHover != this) {
            if (pHover)
                pHover->mouseExit(e);
            pHover = this;
            mouseEnter(e);
        }
        mouseMoved(e);
        return true;
    case kindDragged:
        mouseDragged(e);
        return true;
    case kindWheel:
        mouseWheel(e);
        return true;
    default:
        return false;
    }
}

bool KxComponent::processKeyEvent(KxEvent& e)
{
    if ((e.code == 'X' || e.code == 'x') && (e.modifiers & modifierCtrl)) {
        // Ctrl+X is turned into a cut command on a copy, so the caller's event keeps its own kind
        // and code. Any other key goes up to the parent, with the point shifted to match.
        KxEvent cut(e);
        cut.kind = kindCommand;
        cut.code = cmdCut;
        return onCommand(cut);
    }
    e.point += location;
    return parent ? parent->processKeyEvent(e) : false;
}

bool KxComponent::processTimerEvent(KxEvent&) { return false; }

bool KxComponent::open(KxEvent& e) { return properties(e.window); }

bool KxComponent::properties(CWnd* window)
{
    // A properties dialog exists only if a handler has been installed. Without one the request
    // ends in an error instead of a call through an empty handler.
    if (!pPropertiesHandler)
        throwError(nullptr, "Unable to create dialog '%s'", getClassName());
    return pPropertiesHandler(this, window);
}

// ---- commands ----------------------------------------------------------------------

void KxComponent::parentChanged()
{
    // Used after a change that leaves the component in its parent. A cut cannot use it, because
    // the parent has to be noted beforehand.
    if (!parent)
        return;
    parent->layoutAll();
    parent->invalidate(false);
    parent->setModified(true);
}

// Goes straight to the parent's onCommand, unlike dispatchEvent, so the parent's enabled flag is
// not consulted on this path.
bool KxComponent::routeToParentCommand(KxEvent& e)
{
    e.point += location;
    return parent ? parent->onCommand(e) : false;
}

// A true result means the command was dealt with, even when there was nothing to do, and stops it
// from climbing. Codes not listed go to the parent, and a component without a parent returns false
// for them.
bool KxComponent::onCommand(KxEvent& e)
{
    switch (e.code) {
    case cmdCopyMetaFile:
        return copyToClipboard(e, true);
    case cmdCopyBitmap:
        return copyToClipboard(e, false);
    case cmdPasteAll:
        actionEvent("PASTE.ALL");
        return true;
    case cmdClipRange:
        actionEvent("CLIP.RANGE");
        return true;
    case cmdClipAll:
        actionEvent("CLIP.ALL");
        return true;
    case cmdColumnLeft:
        actionEvent("COL.LEFT");
        return true;
    case cmdColumnRight:
        actionEvent("COL.RIGHT");
        return true;
    case cmdCut: {
        // Noted before the cut, since parent may no longer name the old container once cutClip has
        // taken the component.
        KxContainer* from = parent;
        cutClip(this);
        if (from) {
            from->layoutAll();
            from->invalidate(false);
            from->setModified(true);
        }
        return true;
    }
    case cmdCopy:
        // The clip receives a clone, so this component stays in its parent and needs no new layout
        // or modified mark.
        cutClip(dynamic_cast<KxComponent*>(clone()));
        return true;
    case cmdPaste:
        // This has to leave by exception: there is no return, and control would otherwise run on
        // into the reordering cases.
        throwError(nullptr, "Not a container!");
    case cmdPrevious:
    case cmdNext:
    case cmdSendToBack:
    case cmdBringToFront:
        // Sending to back moves the component to the head of the parent's list and bringing to
        // front moves it to the tail, so later children count as nearer the front. Without a
        // parent there is no order to change.
        if (parent) {
            if (e.code == cmdPrevious)
                parent->toPrev(this);
            else if (e.code == cmdNext)
                parent->toNext(this);
            else if (e.code == cmdSendToBack)
                parent->toHead(this);
            else
                parent->toTail(this);
            parentChanged();
        }
        return true;
    case cmdProperties:
        // The parent is laid out and marked as modified only when the dialog handler returns true.
        if (parent && properties(e.window))
            parentChanged();
        return true;
    case cmdSaveMetaFile:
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
    CDC* device = parent ? parent->getGraphics(e.window) : nullptr;
    CDC screenCompatible;
    if (!device)
        screenCompatible.CreateCompatibleDC(nullptr);
    CDC* reference = device ? device : &screenCompatible;
    // One painter serves both formats: the clipboard code supplies the device context to draw on,
    // and the reference device is passed separately.
    const KxClipboard::Painter painter = [this](CDC& dc) {
        KxGraphics g(&dc, false);
        paintAll(g);
    };
    if (asMetaFile)
        KxClipboard::setMetaFile(getBounds(), reference, painter, e.window);
    else
        KxClipboard::setBitmap(getBounds(), reference, painter, e.window);
    // The device from getGraphics is owned here, while screenCompatible cleans up after itself.
    // Deleting the device pointer, not reference, keeps the two apart, and a null device is
    // harmless.
    delete device;
    return true;
}

bool KxComponent::saveAsMetaFile(KxEvent& e)
{
    CFileDialog dialog(FALSE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       "Enhanced Meta-File (*.emf)|*.emf||", e.window);
    dialog.m_strInitialDir = KxFile::getDirectory().c_str();
    // Cancelling still returns true, so the command does not travel on to the parent.
    if (dialog.DoModal() != IDOK)
        return true;
    CString path = dialog.GetPathName();
    if (!KxString(path.GetString()).endsWith(".emf"))
        path += ".emf";
    createMetaFile(path);
    return true;
}

// ---- action events -----------------------------------------------------------------

void KxComponent::actionEvent(const char* actionName)
{
    KxEvent e(nullptr, WM_COMMAND, unsigned(commandId), static_cast<long>(reinterpret_cast<std::intptr_t>(this)), 0);
    e.source = this;
    // A null name becomes an empty action.
    e.action = actionName ? actionName : "";
    actionEvent(e);
}

void KxComponent::actionEvent(KxEvent& e)
{
    // With no listeners the parent's onCommand receives the event directly. Once there is at least
    // one listener, the parent hears of it only if it is itself among them.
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
    std::vector<KxComponent*> targets(listeners.begin(), listeners.end());
    for (KxComponent* listener : targets) {
        // The copy may still name a listener that an earlier one removed during this walk, so each
        // is looked up again before it is called.
        if (!listeners.contains(listener))
            continue;
        const bool related = listener == this || isAncestor(listener) ||
                             (container && container->isDescendent(listener));
        const bool inScope = listener == scope || (scopeContainer && scopeContainer->isDescendent(listener));
        if (related || inScope)
            listener->onCommand(e);
    }
}

// Nothing is queued: like sendEvent, this dispatches the event before it returns.
void KxComponent::postEvent(KxEvent& e) { dispatchEvent(e); }

void KxComponent::sendEvent(KxEvent& e) { dispatchEvent(e); }

// ---- mouse editing -------------------------------------------------------------------

void KxComponent::mouseMoved(KxEvent&) {}
void KxComponent::mouseWheel(KxEvent&) {}
void KxComponent::mouseEnter(KxEvent&) {}
void KxComponent::mouseExit(KxEvent&) {}

void KxComponent::mousePressed(KxEvent& e)
{
    // -1 means no drag, 0 moves the component, and a positive value from hitTest resizes it.
    // Resetting first keeps an old mode from surviving a press that starts nothing.
    iDragMode = -1;
    if (!parent)
        return;
    // Constraint 1 makes every press a move, and 2 lets hitTest decide. Any other value leaves the
    // mode at -1, and the press can then only start a Ctrl or Shift drag.
    const int constraint = parent->getLayout()->getDragConstraint();
    if (constraint == 1)
        iDragMode = 0;
    else if (constraint == 2)
        iDragMode = hitTest(e.point);

    if (iDragMode >= 0) {
        setCapture(this);
        if (e.window)
            e.window->SetCapture();
        iStartTime = e.time;
        ptPress = e.point;
        ptOffset = CPoint(0, 0);
        rStart = extents;
        // The limits are the parent's client area in this component's coordinates. For a move they
        // shrink by the distance from the press to each edge, so the whole component stays inside.
        // Take a client width of 200, location 50, extents 0 to 40 and a press at 10: -50 to 150
        // becomes -40 to 120. A pointer at 120 gives an offset of 110, which puts the right edge
        // at 200.
        rLimits = parent->getClientRect();
        rLimits.OffsetRect(-location);
        if (iDragMode == 0) {
            CRect e0 = extents;
            e0.NormalizeRect();
            rLimits.DeflateRect(ptPress.x - e0.left, ptPress.y - e0.top, e0.right - ptPress.x,
                                e0.bottom - ptPress.y);
        }
        // Stays true until the pointer has moved far enough, which is how mouseReleased tells a
        // click from a drag.
        bFirstDrag = true;
        return;
    }
    if (isDraggable()) {
        // Ctrl drags a clone and leaves the original in place, while Shift drags the component
        // itself. With both held, Ctrl wins.
        if (e.modifiers & modifierCtrl)
            setDrag(dynamic_cast<KxComponent*>(clone()));
        else if (e.modifiers & modifierShift)
            setDrag(this);
    }
}

// Painting in XOR mode makes a second call with the same ptOffset erase the first. The component
// is shifted only for the painting, then location, extents and xorDraw are put back, so repeated
// calls do not add up.
void KxComponent::drawDragOutline(KxGraphics& g)
{
    const CPoint savedLocation = location;
    const CRect savedExtents = extents;
    translate(ptOffset.x, ptOffset.y);
    const bool savedXor = xorDraw;
    xorDraw = true;
    paintAll(g);
    xorDraw = savedXor;
    location = savedLocation;
    if (extents != savedExtents)
        setExtents(savedExtents);
}

void KxComponent::mouseDragged(KxEvent& e)
{
    if (iDragMode == -1)
        return;
    CDC* device = parent ? parent->getGraphics(e.window) : nullptr;
    if (bFirstDrag) {
        const CSize moved = e.point - ptPress;
        const int unit = getUnitSize();
        // The drag starts once either axis has moved a quarter of the unit size. With a unit of
        // 16, 3 pixels give 12 and are ignored, while 4 give 16 and start it. Multiplying avoids
        // the rounding of a division, and the 64-bit product cannot overflow.
        if (4LL * std::llabs(moved.cx) < unit && 4LL * std::llabs(moved.cy) < unit) {
            delete device;
            return;
        }
        componentDragging();
        bFirstDrag = false;
        // The component is hidden and its area repainted, leaving the outline to stand for it
        // during the drag. No outline has been drawn yet, so this pass skips the erasing below.
        setVisible(false);
        invalidate(true);
    } else if (device) {
        // Erases the previous outline, which works only while ptOffset still has the value it was
        // drawn with.
        KxGraphics g(device, false);
        drawDragOutline(g);
    }
    // If the component is larger than the parent, the limits cross over. Taking the larger value
    // as the upper bound then pins the pointer to the left or top limit.
    const CPoint clamped(clampInt(e.point.x, rLimits.left, std::max(rLimits.left, rLimits.right)),
                         clampInt(e.point.y, rLimits.top, std::max(rLimits.top, rLimits.bottom)));
    ptOffset = CPoint(clamped - ptPress);
    if (device) {
        {
            // The inner block destroys the KxGraphics before the device it draws on is deleted.
            KxGraphics g(device, false);
            drawDragOutline(g);
        }
        delete device;
    }
}

void KxComponent::mouseReleased(KxEvent& e)
{
    if (iDragMode < 0) {
        setFocus(this);
        return;
    }
    if (bFirstDrag) {
        setFocus(this);
        iDragMode = -1;
        return;
    }
    bFirstDrag = true;
    // Removes the last outline, so it must come before translate and before ptOffset is cleared.
    if (CDC* device = parent ? parent->getGraphics(e.window) : nullptr) {
        {
            KxGraphics g(device, false);
            drawDragOutline(g);
        }
        delete device;
    }
    // A release this soon after the press is a click that slipped, not a drag.
    if (e.time - iStartTime > 50) {
        const bool moving = iDragMode == 0;
        translate(ptOffset.x, ptOffset.y);
        if (parent && parent->isGridSnap()) {
            const int step = parent->getGrid();
            // A move snaps just the location and so keeps the size. A resize snaps all four edges.
            if (moving) {
                location.SetPoint(KxInteger::nearest(location.x, step),
                                  KxInteger::nearest(location.y, step));
            } else {
                setExtents(CRect(KxInteger::nearest(extents.left, step),
                                 KxInteger::nearest(extents.top, step),
                                 KxInteger::nearest(extents.right, step),
                                 KxInteger::nearest(extents.bottom, step)));
            }
        }
        setOrigin(0, 0);
        setFocus(nullptr);
        // A move changes the parent's arrangement, so the parent is marked as modified. A resize
        // also needs a new layout of the component's own content, and marks the component itself.
        if (moving) {
            componentMoved();
            if (parent)
                parent->setModified(true);
        } else {
            layoutAll();
            componentResized();
            setModified(true);
        }
    } else {
        setFocus(this);
    }
    // Both outcomes end here, because the first real drag step hid the component. After a slipped
    // click it reappears where it was, as its offset was not applied.
    ptOffset = CPoint(0, 0);
    setVisible(true);
    invalidate(true);
    iDragMode = -1;
}

// ---- menus -----------------------------------------------------------------------------

CString KxComponent::getMenuContext(const CPoint&) { return menuName; }

// Index of the submenu that processMenuEvent takes from the loaded menu.
int KxComponent::getPopupContext(const CPoint&) { return 0; }

// Called just before the menu is shown, also for the placeholder menu, so an override cannot count
// on finding its own items.
void KxComponent::updatePopupMenu(CMenu*) {}

bool KxComponent::processMenuEvent(KxEvent& e)
{
    const CString menu = getMenuContext(e.point);
    // An empty name means there is no menu here, and the event is reported as not handled.
    if (menu.IsEmpty())
        return false;
    CMenu resource;
    BOOL loaded = FALSE;
    // A name that starts with a digit is a numeric resource id: "128" loads menu 128. Parsing
    // stops at the first character that is not a digit, and the id is cut to 16 bits.
    if (std::isdigit(static_cast<unsigned char>(menu[0]))) {
        unsigned long id = 0;
        std::from_chars(menu.GetString(), menu.GetString() + menu.GetLength(), id);
        loaded = resource.LoadMenu(UINT(id & 0xFFFF));
    } else {
        loaded = resource.LoadMenu(menu);
    }
    // A menu that fails to load and a submenu index that does not exist both end in the
    // placeholder below.
    CMenu* popup = loaded ? resource.GetSubMenu(getPopupContext(e.point)) : nullptr;
    // Declared outside the block because popup may point to it until the menu has closed.
    CMenu unresolved;
    if (!popup) {
        // The name may come from an archive: it is an argument, never the format.
        CString text;
        text.Format("Unresolved menu -> '%s'", menu.GetString());
        unresolved.CreatePopupMenu();
        unresolved.AppendMenu(MF_STRING, 0, text);
        popup = &unresolved;
    }
    updatePopupMenu(popup);
    CPoint cursor;
    // TrackPopupMenu needs screen coordinates, whereas e.point is relative to the component.
    GetCursorPos(&cursor);
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, cursor.x, cursor.y, e.window);
    pMenuTarget = this;
    return true;
}
