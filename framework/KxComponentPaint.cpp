// KxComponent: invalidation, immediate repaint, painting, outlines and pads,
// and metafile export.
#include "framework/KxComponent.h"

#include "framework/KxContainer.h"
#include "graphics/KxBufferedContext.h"
#include "graphics/KxGraphics.h"
#include "platform/gdi/CBrush.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CMetaFileDC.h"
#include "platform/gdi/CPen.h"

#include <vector>

namespace {
CDC* deviceOf(KxGraphics& g) { return g.getDC(); }

bool isMetaFileRecorder(KxGraphics& g) { return dynamic_cast<CMetaFileDC*>(deviceOf(g)) != nullptr; }

// Extents grown by half a unit for a focused stretchable component, so that its
// pads are included.
CRect withPads(const KxComponent& c, CRect rect)
{
    // Normalized before growing, because inflating a flipped rectangle shrinks it: left 50 and
    // right 10 grown by 4 would become 46 and 14.
    rect.NormalizeRect();
    if (KxComponent::inFocus(&c) && c.getStretch() != 0) {
        const int half = KxComponent::getUnitSize() / 2;
        rect.InflateRect(half, half);
    }
    return rect;
}
} // namespace

CRect KxComponent::padExtents() const { return withPads(*this, extents); }

// Climbs the parent chain, adding the location at each step that runs this method. A rectangle
// starting at x 0 in a component at 30, inside a container at 100, reaches the container's parent
// as 130. Without a parent the request ends here.
void KxComponent::invalidateRect(const CRect& rect, int mode)
{
    // Requests made during painting are dropped, not queued, so a change made then needs its own
    // invalidation later.
    if (bPainting) {
        trace(this, "invalidate() called while painting, call ignored.");
        return;
    }
    if (parent)
        parent->invalidateRect(rect + location, mode);
}

void KxComponent::invalidate(bool erase) { invalidateRect(padExtents(), erase ? 3 : 0); }

void KxComponent::update()
{
    KxContainer* canvas = getCanvas();
    // The test against this keeps a canvas that runs this method from calling itself without end.
    if (canvas && canvas != this)
        canvas->update();
}

// Paints straight away instead of waiting for a paint message. The parent may supply several
// devices; they are fetched by index until it returns null, and each is deleted here after use.
void KxComponent::repaintRect(const CRect& rect)
{
    if (!parent)
        return;
    // The devices are in the parent's coordinates, so the clip area is shifted by location.
    // paintAll adds location itself and needs no shift here.
    const CRect area = rect + location;
    for (int index = 0;; ++index) {
        CDC* device = parent->getGraphics(index);
        if (!device)
            break;
        device->IntersectClipRect(area);
        if (bDoubleBuffered) {
            // The buffer lives in this block so that it is destroyed before the device it draws to
            // is deleted.
            KxBufferedContext buffer(device, true);
            KxGraphics g(buffer.getGraphics(), false);
            paintAll(g);
        } else {
            KxGraphics g(device, false);
            paintAll(g);
        }
        delete device;
    }
}

void KxComponent::repaint() { repaintRect(padExtents()); }

// Asks up the parent chain for a device and moves its origin on the way back, so that (0, 0) falls
// on this component's origin. At location (30, 20) the window origin moves by (-30, -20). The
// result is null without a parent; otherwise the caller must delete it.
CDC* KxComponent::getGraphics(CWnd* window)
{
    if (!parent)
        return nullptr;
    CDC* device = parent->getGraphics(window);
    if (device)
        device->OffsetWindowOrg(-location.x, -location.y);
    return device;
}

CDC* KxComponent::getGraphics(int index)
{
    if (!parent)
        return nullptr;
    CDC* device = parent->getGraphics(index);
    if (device)
        device->OffsetWindowOrg(-location.x, -location.y);
    return device;
}

// Expects g in the parent's coordinates and returns it that way. Outline mode inverts the screen
// and also works for a hidden component, which the drag code relies on; normal mode calls paint,
// clipped to the extents if clipToExtents is set.
void KxComponent::paintAll(KxGraphics& g)
{
    const bool outline = isXORDraw();
    if (!isShowing() && !outline)
        return;
    g += location;
    if (outline) {
        CDC* device = deviceOf(g);
        CPen* oldPen = cBlackPen ? device->SelectObject(cBlackPen) : nullptr;
        CBrush* oldBrush = cNullBrush ? device->SelectObject(cNullBrush) : nullptr;
        // R2_NOT inverts the pixels under the pen, so drawing the same outline again removes it.
        // The null brush leaves the inside untouched.
        const int oldMode = device->SetROP2(R2_NOT);
        paintXOR(g);
        device->SetROP2(oldMode);
        if (oldBrush)
            device->SelectObject(oldBrush);
        if (oldPen)
            device->SelectObject(oldPen);
    } else {
        const bool clip = clipToExtents && !isMetaFileRecorder(g);
        // Saved after the shift by location and restored before it is undone, so both calls use
        // the same coordinates.
        const CRect savedClip = g.getClipBounds();
        if (clip)
            g.clipRect(extents);
        {
            // paint gets its own copy of the graphics, which is gone before the clip is put back.
            KxGraphics own(g);
            paint(own);
        }
        if (clip)
            g.setClip(savedClip);
    }
    g -= location;
}

void KxComponent::paint(KxGraphics&) {}

void KxComponent::paintXOR(KxGraphics& g) { g.drawRect(extents); }

void KxComponent::drawEnhancedToolTip(KxGraphics&) {}

void KxComponent::drawFocus(KxGraphics&) {}

// Inverts the outline, so calling this again with the same rectangle takes it off the screen.
void KxComponent::drawRectTracker(KxGraphics& g, const CRect& rect)
{
    CDC* device = deviceOf(g);
    CPen* oldPen = cBlackPen ? device->SelectObject(cBlackPen) : nullptr;
    CBrush* oldBrush = cNullBrush ? device->SelectObject(cNullBrush) : nullptr;
    const int oldMode = device->SetROP2(R2_NOT);
    device->Rectangle(rect);
    device->SetROP2(oldMode);
    if (oldBrush)
        device->SelectObject(oldBrush);
    if (oldPen)
        device->SelectObject(oldPen);
}

// Stretch 1 marks the top-left and bottom-right corners, 2 adds the other two corners, and 3 adds
// the edge midpoints where there is room. Pads are XORed, so drawing them twice removes them.
void KxComponent::drawPads(KxGraphics& g, const CRect& rect)
{
    if (stretch <= 0)
        return;
    const int h = getUnitSize() / 3;
    COLORREF colour;
    // The colour tells the four orientations apart, since dragging an edge past its opposite
    // leaves a negative width or height.
    if (rect.Width() >= 0)
        colour = rect.Height() >= 0 ? 0xFF7FFF : 0xFF7F7F;
    else
        colour = rect.Height() >= 0 ? 0x7FFFFF : 0xFFFF7F;

    std::vector<CPoint> points{rect.TopLeft(), rect.BottomRight()};
    if (stretch >= 2) {
        points.emplace_back(rect.left, rect.bottom);
        points.emplace_back(rect.right, rect.top);
    }
    if (stretch == 3) {
        CRect inner = rect;
        inner.DeflateRect(h, h);
        const int midX = int(((long long)rect.left + rect.right) / 2);
        const int midY = int(((long long)rect.top + rect.bottom) / 2);
        // The inner width is already 2 * h smaller, so midpoints need a width above 4 * h. With a
        // unit of 12, h is 4, pads are 8 wide and the width must exceed 16.
        if (inner.Width() > 2 * h) {
            points.emplace_back(midX, rect.top);
            points.emplace_back(midX, rect.bottom);
        }
        if (inner.Height() > 2 * h) {
            points.emplace_back(rect.left, midY);
            points.emplace_back(rect.right, midY);
        }
    }

    CDC* device = deviceOf(g);
    CPen pen(PS_SOLID, 0, colour);
    CBrush brush(colour);
    CPen* oldPen = device->SelectObject(&pen);
    CBrush* oldBrush = device->SelectObject(&brush);
    const int oldMode = device->SetROP2(R2_XORPEN);
    for (const CPoint& p : points)
        device->Rectangle(p.x - h, p.y - h, p.x + h, p.y + h);
    device->SetROP2(oldMode);
    // The old objects go back before pen and brush are destroyed, because GDI cannot delete an
    // object that is still selected.
    device->SelectObject(oldBrush);
    device->SelectObject(oldPen);
}

void KxComponent::createMetaFile(const char* path)
{
    CDC* reference = getGraphics(0);
    CMetaFileDC metaFile;
    // A missing parent, a null path and a failed creation end the same way. The code below counts
    // on throwError not returning, since reference is already deleted.
    if (!reference || !path || !metaFile.CreateEnhanced(reference, path, nullptr, nullptr)) {
        delete reference;
        throwError(nullptr, "Unable to create metafile.");
    }
    // The picture starts at the component's top-left corner: paintAll draws in
    // the parent's coordinates, where that corner is the location.
    metaFile.OffsetWindowOrg(location.x, location.y);
    {
        // This block ends the buffer and its graphics before CloseEnhanced finishes the recording.
        KxBufferedContext buffer(&metaFile, false);
        KxGraphics g(buffer.getGraphics(), false);
        paintAll(g);
    }
    HENHMETAFILE handle = metaFile.CloseEnhanced();
    delete reference;
    if (!handle)
        throwError(nullptr, "Unable to create metafile.");
    // Frees the handle in memory; the metafile on disk stays.
    DeleteEnhMetaFile(handle);
}
