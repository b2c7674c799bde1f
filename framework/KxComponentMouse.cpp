// KxComponent: mouse editing, moving and resizing a component with the mouse.
#include "framework/KxComponent.h"

#include "foundation/KxInteger.h"
#include "framework/KxContainer.h"
#include "framework/KxEvent.h"
#include "framework/KxLayout.h"
#include "graphics/KxGraphics.h"
#include "platform/gdi/CDC.h"
#include "platform/ui/CWnd.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {
// Low is tested before high, so the caller must make sure low does not exceed high; mouseDragged
// does this with std::max.
int clampInt(int value, int low, int high) { return value < low ? low : (value > high ? high : value); }
} // namespace

// ---- mouse editing -------------------------------------------------------------------

void KxComponent::mouseMoved(KxEvent&) {}
void KxComponent::mouseWheel(KxEvent&) {}
void KxComponent::mouseEnter(KxEvent&) {}
void KxComponent::mouseExit(KxEvent&) {}

void KxComponent::mousePressed(KxEvent& e)
{
    // Cleared first, so a press that starts no drag leaves mouseDragged idle and makes
    // mouseReleased just take the focus.
    iDragMode = -1;
    if (!parent)
        return;
    // The parent's layout decides what a press means: 1 moves the whole component, while 2 lets
    // hitTest choose. mouseReleased treats mode 0 as a move and higher modes as a resize; a
    // negative hitTest result starts neither.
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
        rLimits = parent->getClientRect();
        // Brings the parent's client area into this component's own coordinates, the ones ptPress
        // uses. With a client width of 200 and location.x 30, the pointer may run from -30 to 170.
        rLimits.OffsetRect(-location);
        if (iDragMode == 0) {
            CRect e0 = extents;
            e0.NormalizeRect();
            // A move must keep the whole component inside, so the limits shrink by the distance
            // from the press to each edge. With extents 0 to 50 and a press at x 10, -30 to 170
            // becomes -20 to 130, which gives locations from 0 to 150.
            rLimits.DeflateRect(ptPress.x - e0.left, ptPress.y - e0.top, e0.right - ptPress.x,
                                e0.bottom - ptPress.y);
        }
        bFirstDrag = true;
        return;
    }
    // Reached when no direct drag began. Ctrl is tested first, so Ctrl with Shift drags a clone
    // and leaves this component in place.
    if (isDraggable()) {
        if (e.modifiers & KxEvent::CTRL)
            setDrag(dynamic_cast<KxComponent*>(clone()));
        else if (e.modifiers & KxEvent::SHIFT)
            setDrag(this);
    }
}

// Paints the component inverted at its position shifted by ptOffset, then puts its real geometry
// back. Inverting twice restores the screen, so a second call with the same ptOffset erases what
// the first one drew.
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
    const std::unique_ptr<CDC> device = parentDevice(e.window);
    if (bFirstDrag) {
        // A drag begins once either axis has moved a quarter unit. With a unit of 8, a move of 1
        // gives 4 and is ignored, while 2 gives 8 and starts the drag. The 64-bit arithmetic keeps
        // the product from overflowing.
        const CSize moved = e.point - ptPress;
        const int unit = getUnitSize();
        if (4LL * std::llabs(moved.cx) < unit && 4LL * std::llabs(moved.cy) < unit)
            return;
        componentDragging();
        bFirstDrag = false;
        // The hidden component still shows its outline, because paintAll lets XOR drawing through
        // when the component is not showing.
        setVisible(false);
        invalidate(true);
    } else if (device) {
        // Erases the previous outline, so it has to run before ptOffset changes below.
        KxGraphics g(device.get(), false);
        drawDragOutline(g);
    }
    // A component larger than its parent gives a right limit below the left one; std::max then
    // pins the pointer to the left or top limit.
    const CPoint clamped(clampInt(e.point.x, rLimits.left, std::max(rLimits.left, rLimits.right)),
                         clampInt(e.point.y, rLimits.top, std::max(rLimits.top, rLimits.bottom)));
    ptOffset = CPoint(clamped - ptPress);
    if (device) {
        KxGraphics g(device.get(), false);
        drawDragOutline(g);
    }
}

void KxComponent::mouseReleased(KxEvent& e)
{
    if (iDragMode < 0) {
        setFocus(this);
        return;
    }
    // The pointer never passed the drag threshold, so nothing was hidden or outlined and the press
    // counts as a click.
    if (bFirstDrag) {
        setFocus(this);
        iDragMode = -1;
        return;
    }
    bFirstDrag = true;
    // Removes the last outline while ptOffset still holds the offset it was drawn with.
    if (const std::unique_ptr<CDC> device = parentDevice(e.window)) {
        KxGraphics g(device.get(), false);
        drawDragOutline(g);
    }
    // A release this soon after the press is a click that slipped, not a drag.
    // Measured modulo 2^32, so a tick count that wraps between press and release
    // still counts the milliseconds between them.
    if (unsigned(e.time) - unsigned(iStartTime) > 50u) {
        const bool moving = iDragMode == 0;
        translate(ptOffset.x, ptOffset.y);
        if (parent && parent->isGridSnap()) {
            const int step = parent->getGrid();
            if (moving) {
                location.SetPoint(KxInteger::nearest(location.x, step),
                                  KxInteger::nearest(location.y, step));
            } else {
                // A resize snaps the four edges separately, so the new width is the difference
                // between two snapped edges, not a snapped width.
                setExtents(CRect(KxInteger::nearest(extents.left, step),
                                 KxInteger::nearest(extents.top, step),
                                 KxInteger::nearest(extents.right, step),
                                 KxInteger::nearest(extents.bottom, step)));
            }
        }
        setOrigin(0, 0);
        setFocus(nullptr);
        // A new position is recorded as a change to the parent, a new size as a change to this
        // component, whose contents must also be laid out again.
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
    // Runs for a slipped click too, since mouseDragged has already hidden the component by then.
    ptOffset = CPoint(0, 0);
    setVisible(true);
    invalidate(true);
    iDragMode = -1;
}
