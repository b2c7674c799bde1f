/*
 * Shows one child, the view, through a smaller area and scrolls it by viewOrigin. Events, devices
 * and invalid rectangles are shifted between viewport and view coordinates as they pass through.
 * doLayout() sizes the view and, with buffering on, makes a KxViewportBufferTask, whose
 * constructor allocates the strips; paintAll() queues that task, its run() renders the strips and
 * refresh() copies them. The task works directly on the viewport's buffers through a reference, so
 * it must not outlive the viewport.
 */
#include "controls/KxViewport.h"

#include "controls/KxScrollPane.h"
#include "foundation/KxBitSet.h"
#include "framework/KxApp.h"
#include "framework/KxEvent.h"
#include "graphics/KxGraphics.h"
#include "graphics/KxImageContext.h"
#include "platform/core/CArchive.h"
#include "platform/gdi/CDC.h"
#include "platform/ui/SysColors.h"

#include <algorithm>
#include <memory>

IMPLEMENT_SERIAL(KxViewport, KxContainer, 0)

bool KxViewport::bFastDraw = true;

namespace {
constexpr int VIEWPORT_VERSION = 1;

// Clears the flag at the end instead of restoring its old value, so it must not be nested on one
// flag; doLayout() returns early when the flag is already set.
struct ScopedFlag
{
    explicit ScopedFlag(bool& flag) : flag(flag) { flag = true; }
    ~ScopedFlag() { flag = false; }
    bool& flag;
};
} // namespace

// ---- buffer task --------------------------------------------------------------------

KxViewportBufferTask::KxViewportBufferTask(KxViewport& viewport) : viewport(viewport)
{
    // Only allocates the strips; their contents come with run().
    viewport.createBuffers();
}

KxViewportBufferTask::~KxViewportBufferTask()
{
    viewport.removeAllBuffers();
    viewport.buffersReady = false;
}

// Queueing means the view was just painted afresh, so the strips count as stale until run() has
// redrawn them.
void KxViewportBufferTask::taskAdded() { viewport.buffersReady = false; }

bool KxViewportBufferTask::run()
{
    viewport.updateBuffers();
    viewport.buffersReady = true;
    return true;
}

// ---- viewport -----------------------------------------------------------------------

KxViewport::KxViewport(bool buffering)
    : horizontalTracking(false), verticalTracking(false), viewBuffering(buffering), buffersReady(false)
{
}

KxViewport::~KxViewport()
{
    // The task's strips go while the viewport can still see them.
    bufferTask.reset();
}

bool KxViewport::canContain(KxComponent*) { return children.empty(); }

void KxViewport::componentRemoved(KxComponent* c)
{
    KxContainer::componentRemoved(c);
    // An empty view also takes the origin back to (0, 0), because the client rectangle falls back
    // to the extents and leaves no range to scroll.
    setViewSize(0, 0);
}

CRect KxViewport::getClientRect() const { return viewRect.IsRectEmpty() ? getExtents() : viewRect; }

bool KxViewport::setViewOrigin(const CPoint& point)
{
    const CRect e = getExtents();
    const CRect q = getClientRect();
    // Extents 200 wide over a view of 500 give -300, so a request of -400 becomes -300 and one of
    // 20 becomes 0. A view narrower than the extents gives 0 and stays put.
    const int lowestX = std::min(e.Width() - q.Width(), 0);
    const int lowestY = std::min(e.Height() - q.Height(), 0);
    const CPoint origin(std::min(std::max(int(point.x), lowestX), 0), std::min(std::max(int(point.y), lowestY), 0));
    if (origin == viewOrigin)
        return false;
    viewOrigin = origin;
    return true;
}

void KxViewport::setViewSize(int width, int height)
{
    if (width == viewRect.Width() && height == viewRect.Height())
        return;
    // A zero in either direction empties the view; a negative size leaves the rectangle as it was.
    if (width == 0 || height == 0)
        viewRect.SetRectEmpty();
    else if (width > 0 && height > 0)
        viewRect = CRect(0, 0, width, height);
    // A smaller view can leave the old origin out of range. With extents of 200, shrinking the
    // view from 500 to 300 moves an origin of -300 to -100.
    setViewOrigin(viewOrigin);
    if (auto* pane = dynamic_cast<KxScrollPane*>(parent))
        pane->updateScrollControls();
}

void KxViewport::setViewBuffering(bool on)
{
    if (on == viewBuffering)
        return;
    viewBuffering = on;
    // The layout is what makes or drops the buffer task, so the new setting takes effect through
    // it.
    doLayout();
}

bool KxViewport::isBuffered() const { return bFastDraw && !buffers.empty(); }

bool KxViewport::deliverEvent(KxEvent& e)
{
    // From viewport to view coordinates: with the origin at -300 a point at x 10 reaches the
    // children as 310.
    e.point -= viewOrigin;
    return KxContainer::deliverEvent(e);
}

CPoint KxViewport::getLocationOnCanvas() const { return KxContainer::getLocationOnCanvas() + viewOrigin; }

CDC* KxViewport::viewDevice(CDC* device) const
{
    if (!device)
        return nullptr;
    // The device arrives in the viewport's own coordinates: clip to the
    // extents there, then shift to view coordinates.
    CRect clip = getExtents();
    device->IntersectClipRect(&clip);
    // With viewOrigin.x at -300 the window origin moves by 300, so view x 300 falls on the
    // viewport's left edge.
    device->OffsetWindowOrg(-viewOrigin.x, -viewOrigin.y);
    return device;
}

CDC* KxViewport::getGraphics(int index)
{
    return viewDevice(parent ? inLocalCoordinates(parent->getGraphics(index)) : nullptr);
}

CDC* KxViewport::getGraphics(CWnd* window)
{
    return viewDevice(parent ? inLocalCoordinates(parent->getGraphics(window)) : nullptr);
}

// Children report rectangles in view coordinates, so the shift runs opposite to that of
// deliverEvent().
void KxViewport::invalidateRect(const CRect& rect, int mode) { KxContainer::invalidateRect(rect + viewOrigin, mode); }

void KxViewport::paint(KxGraphics& g)
{
    g.setColor(iStyle == 0 ? getBackground() : COLORREF(GetSysColor(COLOR_BTNFACE)));
    g.fillRect(getExtents());
}

void KxViewport::paintAll(KxGraphics& g)
{
    if (!isShowing() || isXORDraw()) {
        KxComponent::paintAll(g);
        return;
    }
    // KxComponent's version is called, not KxContainer's, because the children are painted below
    // with their own clip and shift.
    KxComponent::paintAll(g);
    if (viewRect.IsRectEmpty())
        return;
    // Every shift of g is undone in reverse order, as the caller goes on using the same object.
    g += location;
    {
        ScopedClip clip(g, getExtents(), true);
        g += viewOrigin;
        paintChildren(g);
        g -= viewOrigin;
    }
    g -= location;
    if (!g.isPrinting() && bFastDraw && !buffers.empty() && bufferTask)
        KxApp::addTask(bufferTask.get());
}

void KxViewport::refresh(KxGraphics& g)
{
    if (g.isPrinting() || !bFastDraw || buffers.empty()) {
        paintChildren(g);
        return;
    }
    // Only the strips the device can show are copied: a long view scrolls at
    // the cost of the one or two strips in sight.
    const CRect visible = g.getClipBounds();
    // An empty clip rectangle rules nothing out, so every strip is drawn then. Strip i starts at
    // 600 * i in the view.
    for (size_t i = 0; i < buffers.size(); ++i) {
        CRect overlap;
        if (visible.IsRectEmpty() || overlap.IntersectRect(&visible, &buffers[i]->getExtents()))
            buffers[i]->drawBits(g.getDC(), 0, int(i) * STRIP_HEIGHT);
    }
}

void KxViewport::doLayout()
{
    // A view that lays out its parent when it is laid out (a text area) comes
    // back here: the layout in progress serves it.
    if (layingOut)
        return;
    const ScopedFlag busy(layingOut);
    if (KxComponent* view = getClient()) {
        const CRect e = getExtents();
        const CSize preferred = view->getPreferredSize();
        const CSize minimum = view->getMinimumSize();
        // A tracking view follows the extents but not below its minimum: extents of 300 with a
        // minimum of 400 give 400, leaving 100 to scroll. Without tracking the preferred size
        // counts.
        const int width = horizontalTracking ? std::max(e.Width(), int(minimum.cx)) : preferred.cx;
        const int height = verticalTracking ? std::max(e.Height(), int(minimum.cy)) : preferred.cy;
        setViewSize(width, height);
        view->setBounds(getClientRect());
        view->doLayout();
    }
    // The old task must go before the new one is made. Its destructor empties the buffers, and a
    // plain assignment would run it after the new strips were created.
    bufferTask.reset();
    if (viewBuffering && !viewRect.IsRectEmpty())
        bufferTask = std::make_unique<KxViewportBufferTask>(*this);
}

void KxViewport::createBuffers()
{
    removeAllBuffers();
    const std::unique_ptr<CDC> device(getGraphics(0));
    if (!device || viewRect.IsRectEmpty())
        return;
    // Strips hold the whole view: a view too large for the strip budget
    // scrolls by repainting instead of exhausting memory.
    if (double(viewRect.Width()) * viewRect.Height() > double(MAX_BUFFERED_PIXELS))
        return;
    const int height = viewRect.Height();
    // Division rounded up: a height of 1300 gives 3 strips of 600, 600 and 100, and 1200 gives
    // exactly 2.
    const int strips = (height - 1) / STRIP_HEIGHT + 1;
    for (int i = 0; i < strips; ++i) {
        const CRect strip(0, i * STRIP_HEIGHT, viewRect.Width(), std::min((i + 1) * STRIP_HEIGHT, height));
        auto image = std::make_unique<KxImageContext>(device.get(), strip);
        // A strip that cannot be made leaves the viewport unbuffered.
        if (!image->isValid()) {
            // Partial buffers would leave gaps when copied, while an empty list makes refresh()
            // paint the children.
            removeAllBuffers();
            return;
        }
        buffers.push_back(std::move(image));
    }
}

void KxViewport::removeAllBuffers()
{
    while (!buffers.empty())
        buffers.pop_back();
}

void KxViewport::updateBuffers()
{
    const bool wasPainting = bPainting;
    bPainting = true;
    // Strips are addressed in view coordinates, so the children paint without a shift. The fill
    // repeats the background choice of paint().
    for (const std::unique_ptr<KxImageContext>& image : buffers) {
        CDC* dc = image->getDC();
        const CRect strip = image->getExtents();
        dc->FillSolidRect(&strip, iStyle == 0 ? getBackground() : COLORREF(GetSysColor(COLOR_BTNFACE)));
        KxGraphics g(dc, false);
        paintChildren(g);
    }
    bPainting = wasPainting;
}

// ---- persistence --------------------------------------------------------------------

void KxViewport::Serialize(CArchive& archive)
{
    KxContainer::Serialize(archive);
    if (archive.IsStoring()) {
        // The bit numbers are part of the stored format and must match those read below.
        KxBitSet bits;
        bits.set(0, horizontalTracking);
        bits.set(1, verticalTracking);
        bits.set(2, viewBuffering);
        bits.set(3, buffersReady);
        bits.set(4, bFastDraw);
        archive << int(VIEWPORT_VERSION);
        bits.writeObject(archive);
        archive << POINT(viewOrigin) << RECT(viewRect);
        return;
    }
    int version = 0;
    archive >> version;
    // The fields keep their present values when the stored version is below 1.
    if (version < 1)
        return;
    KxBitSet bits;
    bits.readObject(archive);
    POINT origin{0, 0};
    RECT rect{0, 0, 0, 0};
    archive >> origin >> rect;
    horizontalTracking = bits.isSet(0);
    verticalTracking = bits.isSet(1);
    viewBuffering = bits.isSet(2);
    // Strips are never stored: whatever the file says, none are ready.
    buffersReady = false;
    // The switch is static, so loading one viewport sets fast drawing for all of them.
    bFastDraw = bits.isSet(4);
    // Only the upper limit is applied here; the lower one depends on the extents and comes with
    // the next setViewOrigin().
    viewOrigin = CPoint(std::min(int(origin.x), 0), std::min(int(origin.y), 0));
    viewRect = CRect(rect);
    // A stored rectangle that breaks the (0, 0, width, height) form counts as no view.
    if (viewRect.left != 0 || viewRect.top != 0 || viewRect.Width() <= 0 || viewRect.Height() <= 0)
        viewRect.SetRectEmpty();
}

void KxViewport::copy(const KxObject& other)
{
    // Strips and task are not copied; the copy gets its own from its next layout.
    KxContainer::copy(other);
    if (const auto* viewport = dynamic_cast<const KxViewport*>(&other)) {
        viewOrigin = viewport->viewOrigin;
        viewRect = viewport->viewRect;
        horizontalTracking = viewport->horizontalTracking;
        verticalTracking = viewport->verticalTracking;
        viewBuffering = viewport->viewBuffering;
    }
}
