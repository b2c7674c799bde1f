/*
 * Shows one view through a viewport, with a scrollbar at the right and one at the bottom. create()
 * adds these three children under fixed names, and the getters find them by those names. Layout
 * places them, then updateScrollControls() derives the bars from the view's size and origin. In
 * the other direction, bar events, keys and the wheel change a bar first; a follow function then
 * turns the bar's position into a view origin, and showMovedView() redraws if the origin moved.
 */
#include "controls/KxScrollPane.h"

#include "controls/KxScrollbar.h"
#include "controls/KxSlider.h"
#include "controls/KxViewport.h"
#include "foundation/KxException.h"
#include "framework/KxCanvas.h"
#include "framework/KxEvent.h"
#include "graphics/KxGraphics.h"
#include "platform/core/CArchive.h"
#include "platform/gdi/CDC.h"
#include "platform/ui/SysColors.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

IMPLEMENT_SERIAL(KxScrollPane, KxContainer, 0)

namespace {

constexpr int SCROLL_PANE_VERSION = 1;

int gridUnit() { return KxCanvas::getDotsPerGrid(); }

// The worksheet dialog's "Use Fast Scroll Panes" switch.
struct InstallFastDrawSwitch
{
    // The object declared with this struct runs this during static initialisation, so the switch
    // is registered without a call from elsewhere.
    InstallFastDrawSwitch() { KxCanvas::fastScrollPanes = {&KxScrollPane::isFastDraw, &KxScrollPane::setFastDraw}; }
} installFastDrawSwitch;

// The name must be the one the pane's getters search for. The listener is the pane, whose
// onCommand() turns the bar's actions into scrolling.
KxScrollbar* makeBar(int orientation, const char* name, KxComponent* listener)
{
    auto* bar = new KxScrollbar(orientation);
    bar->create();
    bar->setMenu("");
    bar->setPrintable(false);
    bar->setName(name);
    bar->addListener(listener);
    return bar;
}

} // namespace

KxScrollPane::KxScrollPane(int verticalPolicy, int horizontalPolicy)
    : horizontalPolicy(1), verticalPolicy(1)
{
    setStretch(2);
    setSize(8 * gridUnit(), 8 * gridUnit());
    setForeground(RGB(128, 128, 128));
    // Both policies start at 1 because the setters ignore values outside 0..2, which would
    // otherwise leave the fields unset.
    setVerticalScrollPolicy(verticalPolicy);
    setHorizontalScrollPolicy(horizontalPolicy);
}

KxScrollPane::~KxScrollPane() = default;

void KxScrollPane::create()
{
    setName("scrollpane");
    // No layout object is used: doLayout() places the three children itself.
    setLayout(nullptr);
    KxScrollbar* vertical = makeBar(KxScrollbar::VERTICAL, "v_slider", this);
    KxScrollbar* horizontal = makeBar(KxScrollbar::HORIZONTAL, "h_slider", this);
    auto* viewport = new KxViewport(true);
    viewport->setName("client");
    viewport->setEnabled(false);
    add(vertical);
    add(horizontal);
    add(viewport);
}

void KxScrollPane::setHorizontalScrollPolicy(int p)
{
    // The policy becomes bar space in doLayout(), so a new value shows after the next layout.
    if (p >= 0 && p <= 2)
        horizontalPolicy = p;
}

void KxScrollPane::setVerticalScrollPolicy(int p)
{
    if (p >= 0 && p <= 2)
        verticalPolicy = p;
}

void KxScrollPane::setHorizontalTracking(bool on)
{
    // The tracking and buffering settings live in the viewport, so setting them before create()
    // has no effect.
    if (KxViewport* viewport = getViewport())
        viewport->setHorizontalTracking(on);
}

void KxScrollPane::setVerticalTracking(bool on)
{
    if (KxViewport* viewport = getViewport())
        viewport->setVerticalTracking(on);
}

void KxScrollPane::setViewBuffering(bool on)
{
    if (KxViewport* viewport = getViewport())
        viewport->setViewBuffering(on);
}

// Views that are replaced are deleted, so pointers to them must not be used afterwards. Null
// empties the viewport, and passing the view already shown does not add it twice.
void KxScrollPane::setViewportView(KxComponent* c)
{
    KxViewport* viewport = getViewport();
    if (!viewport)
        return;
    // The view already shown stays; only the others go.
    for (int i = viewport->getComponentCount() - 1; i >= 0; --i)
        if (KxComponent* child = viewport->getComponent(i); child != c)
            delete child;
    if (c && !viewport->isChild(c))
        viewport->add(c);
}

KxComponent* KxScrollPane::getViewportView() const
{
    KxViewport* viewport = getViewport();
    return viewport ? viewport->getClient() : nullptr;
}

// Searched by name on each call, so renaming the child would cut it off from the pane. The result
// is null when there is no such child, which callers have to check.
KxViewport* KxScrollPane::getViewport() const { return dynamic_cast<KxViewport*>(findComponent("client")); }

KxScrollbar* KxScrollPane::getVerticalScrollbar() const
{
    return dynamic_cast<KxScrollbar*>(findComponent("v_slider"));
}

KxScrollbar* KxScrollPane::getHorizontalScrollbar() const
{
    return dynamic_cast<KxScrollbar*>(findComponent("h_slider"));
}

double KxScrollPane::getVerticalScrollbarPosition() const
{
    const KxScrollbar* bar = getVerticalScrollbar();
    // NaN stands for a missing bar; test for it with isnan, since it compares unequal even to
    // itself.
    return bar ? bar->getPosition() : std::numeric_limits<double>::quiet_NaN();
}

double KxScrollPane::getHorizontalScrollbarPosition() const
{
    const KxScrollbar* bar = getHorizontalScrollbar();
    return bar ? bar->getPosition() : std::numeric_limits<double>::quiet_NaN();
}

void KxScrollPane::setVerticalScrollbarPosition(double p)
{
    if (KxScrollbar* bar = getVerticalScrollbar()) {
        // The bar moves first because followVerticalBar() reads the position back from it.
        bar->setPosition(p);
        if (followVerticalBar())
            showMovedView();
    }
}

void KxScrollPane::setHorizontalScrollbarPosition(double p)
{
    if (KxScrollbar* bar = getHorizontalScrollbar()) {
        bar->setPosition(p);
        if (followHorizontalBar())
            showMovedView();
    }
}

void KxScrollPane::updateScrollControls()
{
    KxViewport* viewport = getViewport();
    if (!viewport)
        return;
    // The extents are the visible part, the client rectangle is the whole view, and the origin
    // goes negative as the view scrolls.
    const CRect e = viewport->getExtents();
    const CRect q = viewport->getClientRect();
    const CPoint o = viewport->getViewOrigin();
    // An empty view (or viewport) shows all of nothing: full aperture, at the start.
    if (KxScrollbar* bar = getVerticalScrollbar()) {
        const double height = q.Height();
        const double a = height > 0 ? std::min(e.Height() / height, 1.0) : 1.0;
        const double f = height > 0 ? std::min(-o.y / height, 1.0) : 0.0;
        bar->setAperture(a);
        // The vertical position counts from the bottom. With 100 of 400 visible and the origin at
        // -100, a and f are both 0.25 and the position is 0.5; at the top it is 0.75, at the very
        // bottom 0.
        bar->setPosition(1.0 - (f + a));
        bar->invalidate(false);
    }
    if (KxScrollbar* bar = getHorizontalScrollbar()) {
        const double width = q.Width();
        const double a = width > 0 ? std::min(e.Width() / width, 1.0) : 1.0;
        bar->setAperture(a);
        // The horizontal position is simply the share hidden at the left: an origin of -100 in a
        // width of 400 gives 0.25.
        bar->setPosition(width > 0 ? std::min(-o.x / width, 1.0) : 0.0);
        bar->invalidate(false);
    }
}

bool KxScrollPane::followVerticalBar()
{
    KxViewport* viewport = getViewport();
    KxScrollbar* bar = getVerticalScrollbar();
    if (!viewport || !bar)
        return false;
    const CRect q = viewport->getClientRect();
    // The inverse of updateScrollControls(): position 0.5 and aperture 0.25 in a height of 400
    // give 0.25 * -400 = -100. The subtraction runs top minus bottom to make the result negative.
    const double y = (1.0 - (bar->getPosition() + bar->getAperture())) * (q.top - q.bottom);
    return viewport->setViewOrigin(viewport->getViewOrigin().x, int(std::trunc(y)));
}

bool KxScrollPane::followHorizontalBar()
{
    KxViewport* viewport = getViewport();
    KxScrollbar* bar = getHorizontalScrollbar();
    if (!viewport || !bar)
        return false;
    const CRect q = viewport->getClientRect();
    const double x = bar->getPosition() * (q.left - q.right);
    // The other coordinate is passed back unchanged, so the two bars scroll independently.
    return viewport->setViewOrigin(int(std::trunc(x)), viewport->getViewOrigin().y);
}

void KxScrollPane::showMovedView()
{
    KxViewport* viewport = getViewport();
    if (!viewport)
        return;
    // With fast drawing on and the buffers ready, the view is refreshed at once through its own
    // device. In other cases, or when no device is available, it takes the ordinary repaint.
    if (KxViewport::bFastDraw && viewport->getBufferCount() > 0 && viewport->isBuffersReady()) {
        const std::unique_ptr<CDC> device(viewport->getGraphics(0));
        if (device) {
            KxGraphics g(device.get(), false);
            viewport->refresh(g);
            return;
        }
    }
    viewport->repaint();
}

bool KxScrollPane::onCommand(KxEvent& e)
{
    auto* bar = dynamic_cast<KxScrollbar*>(e.source);
    // Bars inside the scrolled view can send the same actions, so only direct children of the pane
    // are handled here; the rest go to the base class.
    if (bar && isChild(bar) && getViewport()) {
        const KxString& action = e.action;
        if (action == "press" || action == "release")
            return true;
        if (action == "drag" || action == "up" || action == "down") {
            // By now the bar holds its new position, and the view just has to follow it.
            const bool moved = bar == getHorizontalScrollbar() ? followHorizontalBar()
                               : bar == getVerticalScrollbar() ? followVerticalBar()
                                                               : false;
            if (moved)
                showMovedView();
            return true;
        }
    }
    return KxContainer::onCommand(e);
}

// A positive d moves toward the top on the vertical bar, whose positions count from the bottom,
// but toward the right on the horizontal one.
void KxScrollPane::scrollBy(bool vertical, double d)
{
    KxScrollbar* bar = vertical ? getVerticalScrollbar() : getHorizontalScrollbar();
    if (!bar)
        return;
    bar->offsetAperture(d);
    const bool moved = vertical ? followVerticalBar() : followHorizontalBar();
    bar->invalidate(false);
    if (moved)
        showMovedView();
}

void KxScrollPane::mouseWheel(KxEvent& e)
{
    // The wheel over the view (or the pane) steps as the slider's own wheel
    // does: toward the top for a turn away from the user.
    const bool sideways = (e.modifiers & KxEvent::SHIFT) != 0;
    const KxScrollbar* bar = sideways ? getHorizontalScrollbar() : getVerticalScrollbar();
    // A turn of 0 must stop here, or the test below would take it for a backward turn.
    if (!bar || e.extra == 0)
        return;
    // The increment is a share of the visible part, not of the whole view: 0.1 at an aperture of
    // 0.25 moves 0.025 of the view.
    const double step = bar->getIncrement() * bar->getAperture();
    // Turning away from the user gives +1 vertically, toward the top, and -1 with Shift held,
    // toward the left.
    const double direction = (e.extra > 0) == !sideways ? 1.0 : -1.0;
    scrollBy(!sideways, direction * step);
}

bool KxScrollPane::processKeyEvent(KxEvent& e)
{
    const KxScrollbar* vertical = getVerticalScrollbar();
    const KxScrollbar* horizontal = getHorizontalScrollbar();
    if (e.kind == KxEvent::KEY_PRESSED && vertical && horizontal) {
        const double line = vertical->getIncrement() * vertical->getAperture();
        // A page is one full aperture, the height now visible.
        const double page = vertical->getAperture();
        const double column = horizontal->getIncrement() * horizontal->getAperture();
        switch (e.code) {
        case VK_UP: scrollBy(true, line); return true;
        case VK_DOWN: scrollBy(true, -line); return true;
        case VK_PRIOR: scrollBy(true, page); return true;
        case VK_NEXT: scrollBy(true, -page); return true;
        // The bar's whole range is 1.0, so this covers whatever distance is left to the top.
        case VK_HOME: scrollBy(true, 1.0); return true;
        case VK_END: scrollBy(true, -1.0); return true;
        case VK_LEFT: scrollBy(false, -column); return true;
        case VK_RIGHT: scrollBy(false, column); return true;
        default: break;
        }
    }
    return KxContainer::processKeyEvent(e);
}

bool KxScrollPane::canContain(KxComponent* c)
{
    KxViewport* viewport = getViewport();
    return viewport && viewport->canContain(c);
}

KxContainer* KxScrollPane::componentPasting(KxComponent* c)
{
    KxViewport* viewport = getViewport();
    // A pasted component goes to the viewport and does not become a sibling of the bars.
    return viewport ? viewport->componentPasting(c) : nullptr;
}

CSize KxScrollPane::getMinimumSize() { return CSize(4 * gridUnit(), 4 * gridUnit()); }

void KxScrollPane::doLayout()
{
    const CRect r = getClientRect();
    // Multiplying first matters in integers, as 4 / 5 alone is 0. A grid unit of 10 gives bars 8
    // thick.
    const int t = gridUnit() * 4 / 5;
    const int cv = verticalPolicy == 1 ? t : 0;
    const int ch = horizontalPolicy == 1 ? t : 0;
    if (KxViewport* viewport = getViewport()) {
        // Taken before setBounds() so that the test below can tell whether the size changed. An
        // unchanged viewport that already has its buffer task skips its layout.
        const CSize before = viewport->getExtents().Size();
        viewport->setBounds(CRect(r.left, r.top, r.right - cv, r.bottom - ch));
        // Applies the current origin again, now against the new bounds.
        viewport->setViewOrigin(viewport->getViewOrigin());
        if (viewport->getExtents().Size() != before || !viewport->getBufferTask())
            viewport->doLayout();
    }
    if (KxScrollbar* bar = getVerticalScrollbar()) {
        bar->setBounds(CRect(r.right - cv, r.top, r.right, r.bottom - ch));
        bar->setVisible(cv != 0);
        bar->doLayout();
    }
    if (KxScrollbar* bar = getHorizontalScrollbar()) {
        bar->setBounds(CRect(r.left, r.bottom - ch, r.right - cv, r.bottom));
        bar->setVisible(ch != 0);
        bar->doLayout();
    }
    // This comes last because it reads the extents, client rectangle and origin settled above.
    updateScrollControls();
}

void KxScrollPane::paint(KxGraphics& g)
{
    if (horizontalPolicy == 0 || verticalPolicy == 0)
        return;
    const CRect r = getClientRect();
    const int side = gridUnit();
    g.setColor(COLORREF(GetSysColor(COLOR_BTNFACE)));
    // Fills the corner where the two bars meet. The square is a whole grid unit, slightly more
    // than the bars' thickness.
    g.fillRect(CRect(r.right - side, r.bottom - side, r.right, r.bottom));
}

// The flag is static in the viewport class, so one call switches every pane.
void KxScrollPane::setFastDraw(bool on) { KxViewport::bFastDraw = on; }

bool KxScrollPane::isFastDraw() { return KxViewport::bFastDraw; }

void KxScrollPane::Serialize(CArchive& archive)
{
    KxContainer::Serialize(archive);
    if (archive.IsStoring()) {
        // The horizontal policy comes first here and in the reading branch, the reverse of the
        // constructor's parameters.
        archive << int(SCROLL_PANE_VERSION) << horizontalPolicy << verticalPolicy;
        return;
    }
    int version = 0;
    archive >> version;
    if (version < 1)
        return;
    int horizontal = 1, vertical = 1;
    archive >> horizontal >> vertical;
    // The setters drop archived values outside 0..2 and keep the present policy.
    setHorizontalScrollPolicy(horizontal);
    setVerticalScrollPolicy(vertical);
}

void KxScrollPane::copy(const KxObject& other)
{
    KxContainer::copy(other);
    if (const auto* pane = dynamic_cast<const KxScrollPane*>(&other)) {
        horizontalPolicy = pane->horizontalPolicy;
        verticalPolicy = pane->verticalPolicy;
    }
}
