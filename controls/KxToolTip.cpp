/*
 * Polls the mouse for one owner window and pops up the text of whatever lies under a resting
 * pointer. A 250 ms timer drives watch(), which sends a request event through the canvas and reads
 * the answer from static members of KxComponent; showAt() then sizes and shows the window, while a
 * second timer repaints it as it grows. Each tooltip has its own text and timing, but the switches
 * and the enhanced component are static and shared between tooltips. create() has to follow
 * construction, since it makes the window and starts the watch.
 */
#include "controls/KxToolTip.h"

#include "framework/KxCanvas.h"
#include "framework/KxCanvasView.h"
#include "framework/KxCanvasWnd.h"
#include "framework/KxComponent.h"
#include "framework/KxEvent.h"
#include "graphics/KxGraphics.h"
#include "graphics/KxImageContext.h"
#include "platform/core/PlatformClock.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CFont.h"
#include "platform/ui/CPaintDC.h"
#include "platform/ui/KeyState.h"
#include "platform/ui/SysColors.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

IMPLEMENT_DYNCREATE(KxToolTip, CWnd)

bool KxToolTip::bEnabled = true;
bool KxToolTip::bAnimated = true;
bool KxToolTip::bEnhanced = false;
KxComponent* KxToolTip::pComponent = nullptr;

namespace {

constexpr int POPUP_SIZE = 100;
constexpr int POINTER_GAP = 16;
constexpr int FIRST_GROW_ANGLE = 5;
// Growth runs through 5, 10 .. 85 degrees, 17 sizes; the tick that would reach 90 ends it at full
// size.
constexpr int LAST_GROW_ANGLE = 85;
// Measuring and drawing use the same flags, so the size found in showAt() fits what paint() draws.
// DT_NOPREFIX shows an ampersand as itself.
constexpr UINT TEXT_FORMAT = DT_EXPANDTABS | DT_NOPREFIX;

COLORREF sysColour(int index) { return COLORREF(GetSysColor(index)); }

// Every host window gets its tooltip from here, and the worksheet dialog's
// "Animate Tooltips" switch reaches the animation.
CWnd* makeToolTip(CWnd* owner, KxCanvas* fallbackCanvas)
{
    // The pointer frees the tooltip when create() fails; on success release() hands it to the
    // caller.
    auto tip = std::make_unique<KxToolTip>(owner, fallbackCanvas);
    if (!tip->create())
        return nullptr;
    return tip.release();
}

// The one static instance registers the factory and the animation switch during static
// initialisation, so the canvas needs no direct knowledge of this class.
struct InstallToolTips
{
    InstallToolTips()
    {
        KxCanvas::pToolTipFactory = &makeToolTip;
        KxCanvas::animateTooltips = {&KxToolTip::isAnimated, &KxToolTip::setAnimated};
    }
} installToolTips;

// The tooltip's font on a device for the time of a scope.
class DefaultFont
{
public:
    explicit DefaultFont(CDC* dc) : dc(dc), previous(dc->SelectStockObject(DEFAULT_GUI_FONT)) {}
    ~DefaultFont()
    {
        if (previous)
            dc->SelectObject(static_cast<CFont*>(previous));
    }

private:
    CDC* dc;
    CGdiObject* previous;
};

} // namespace

KxToolTip::KxToolTip(CWnd* owner, KxCanvas* fallbackCanvas)
    : owner(owner), delay(DEFAULT_DELAY_MS), restTick(0), fallbackCanvas(fallbackCanvas)
{
}

KxToolTip::~KxToolTip()
{
    // Destroying the window here, not in the base destructor, lets this class's OnDestroy still
    // run and stop the timers.
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL KxToolTip::create()
{
    if (!owner || !owner->GetSafeHwnd())
        return FALSE;
    // WS_EX_NOACTIVATE keeps the focus where it is; watch() shows nothing unless the owner has it.
    if (!CreateEx(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, nullptr, "", WS_POPUP,
                  RECT{0, 0, POPUP_SIZE, POPUP_SIZE}, owner, 0))
        return FALSE;
    SetBackgroundColor(sysColour(COLOR_INFOBK));
    // Resting is counted from creation, so a pointer that never moves can still bring up a
    // tooltip.
    GetCursorPos(&restPoint);
    restTick = GetTickCount();
    SetTimer(TIMER_ID, TIMER_PERIOD_MS);
    return TRUE;
}

void KxToolTip::OnDestroy()
{
    KillTimer(TIMER_ID);
    KillTimer(GROW_TIMER_ID);
    growAngle = 0;
    CWnd::OnDestroy();
}

KxComponent* KxToolTip::getEnhancedComponent()
{
    // The framework forgets a deleted component as the tooltip target; the
    // tooltip's own pointer is good only while the two agree.
    if (pComponent && pComponent != KxComponent::pToolTipTarget)
        pComponent = nullptr;
    return pComponent;
}

// ---- geometry ----------------------------------------------------------------------

CRect KxToolTip::getBounds() const
{
    CRect r;
    GetWindowRect(&r);
    return r;
}

CPoint KxToolTip::getLocation() const { return getBounds().TopLeft(); }

CSize KxToolTip::getSize() const { return getBounds().Size(); }

void KxToolTip::setLocation(int x, int y)
{
    SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void KxToolTip::setSize(int width, int height)
{
    SetWindowPos(nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void KxToolTip::setBounds(const CRect& rect)
{
    SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

// ---- watching the pointer -------------------------------------------------------------

void KxToolTip::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == TIMER_ID) {
        watch();
        return;
    }
    if (nIDEvent == GROW_TIMER_ID) {
        growAngle += 5;
        if (growAngle > LAST_GROW_ANGLE) {
            KillTimer(GROW_TIMER_ID);
            // With the angle at 0 OnPaint copies the whole face, so the repaint below ends the
            // growth at full size.
            growAngle = 0;
        }
        Invalidate(FALSE);
        return;
    }
    CWnd::OnTimer(nIDEvent);
}

KxCanvas* KxToolTip::canvasOf(CWnd* window) const
{
    if (auto* view = dynamic_cast<KxCanvasView*>(window))
        return view->getCanvas();
    if (auto* canvasWindow = dynamic_cast<KxCanvasWnd*>(window))
        return canvasWindow->getCanvas();
    return fallbackCanvas;
}

void KxToolTip::watch()
{
    // A drag in progress shows no tooltip.
    if (CWnd::GetCapture()) {
        if (IsWindowVisible())
            ShowWindow(SW_HIDE);
        return;
    }
    CPoint pointer;
    GetCursorPos(&pointer);
    if (pointer != restPoint) {
        restPoint = pointer;
        restTick = GetTickCount();
        // Forgetting the text lets the same text show again at the next rest; otherwise the
        // comparison at the end of watch() would suppress it.
        text.Empty();
        ShowWindow(SW_HIDE);
        return;
    }
    // The unsigned difference survives a wrap of the tick count: from 0xFFFFFF00 to 0x00000200 is
    // 768 ms, more than the default 750.
    if (GetTickCount() - restTick <= DWORD(delay) || !bEnabled)
        return;
    // Another window on top of the owner, the pop-up included, ends the step here.
    CWnd* under = CWnd::WindowFromPoint(pointer);
    if (!under || under != CWnd::GetFocus() || under != owner)
        return;
    KxCanvas* canvas = canvasOf(under);
    if (!KxCanvas::isValid(canvas))
        return;

    KxEvent request(under);
    request.kind = KxEvent::TOOLTIP_REQUEST;
    request.modifiers = GetKeyState(VK_CONTROL) < 0 ? unsigned(KxEvent::CTRL) : 0u;
    request.point = KxEvent::ptLast;
    // What an earlier request left must not show for a point nobody answers.
    KxComponent::sToolTip = "";
    KxComponent::pToolTipTarget = nullptr;
    // The answer comes back through sToolTip and pToolTipTarget, which is why both were cleared
    // first.
    KxCanvas::reportingExceptions([&] { return canvas->deliverEvent(request); });

    // A component asks for the enhanced area by naming itself as the target; no target means plain
    // text.
    bEnhanced = KxComponent::pToolTipTarget != nullptr;
    pComponent = KxComponent::pToolTipTarget;
    const CString requested = KxComponent::sToolTip.c_str();
    // A resting pointer is asked about again on each tick. Unchanged text stops here, or the
    // pop-up would restart its growth every 250 ms.
    if (requested.IsEmpty() || requested == text)
        return;
    text = requested;
    showAt(pointer);
}

void KxToolTip::showAt(const CPoint& screenPoint)
{
    CRect measured(0, 0, 0, 0);
    if (CDC* dc = owner->GetDC()) {
        {
            DefaultFont font(dc);
            dc->DrawText(text, &measured, TEXT_FORMAT | DT_CALCRECT);
        }
        owner->ReleaseDC(dc);
    }
    // Covers the insets of paint(), 4 at each side and 1 above and below, with some slack: a text
    // of 80 x 13 gives 92 x 17.
    int width = measured.Width() + 12;
    int height = measured.Height() + 4;
    if (bEnhanced) {
        const int u = KxComponent::getUnitSize();
        // The extra 2 units of height are the strip at the bottom where paint() puts the
        // component's box.
        width = std::max(width, 4 * u);
        height += 2 * u;
    }
    // The gap keeps the pop-up from lying under the pointer, where watch() would find it instead
    // of the owner.
    SetWindowPos(nullptr, screenPoint.x + POINTER_GAP, screenPoint.y + POINTER_GAP, width, height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    // A growth still running for an earlier text is dropped before a new one starts.
    KillTimer(GROW_TIMER_ID);
    growAngle = 0;
    if (bAnimated) {
        growAngle = FIRST_GROW_ANGLE;
        SetTimer(GROW_TIMER_ID, GROW_STEP_MS);
    }
    ShowWindow(SW_SHOWNOACTIVATE);
    Invalidate(FALSE);
}

// ---- painting ---------------------------------------------------------------------------

void KxToolTip::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    if (client.IsRectEmpty())
        return;
    // The face is composed off screen and copied in one go, so its layers are not seen being
    // drawn.
    KxImageContext image(&dc, client);
    if (!image.isValid())
        return;
    {
        KxGraphics g(image.getDC(), false);
        paint(g);
    }
    if (growAngle > 0) {
        // The sine makes growth quick at first and slow at the end: at 45 degrees a 200 x 40
        // window gets a 141 x 28 picture.
        const double grown = std::sin(growAngle * std::numbers::pi / 180.0);
        // The picture covers only part of the window while growing, so the rest is filled first.
        dc.FillSolidRect(&client, sysColour(COLOR_INFOBK));
        image.drawBits(&dc, CRect(0, 0, int(grown * client.Width()), int(grown * client.Height())));
        return;
    }
    image.drawBits(&dc, 0, 0);
}

void KxToolTip::paint(KxGraphics& g)
{
    CRect client;
    GetClientRect(&client);
    g.setColor(sysColour(COLOR_INFOBK));
    g.fillRect(client);
    g.draw3DRect(client, true);

    CDC* dc = g.getDC();
    {
        DefaultFont font(dc);
        const int mode = dc->SetBkMode(TRANSPARENT);
        const COLORREF colour = dc->SetTextColor(sysColour(COLOR_INFOTEXT));
        CRect area = client;
        area.DeflateRect(4, 1, 4, 1);
        dc->DrawText(text, &area, TEXT_FORMAT);
        dc->SetTextColor(colour);
        dc->SetBkMode(mode);
    }

    // The component may have been deleted since the request; then the text stands alone and the
    // strip below stays empty.
    KxComponent* component = getEnhancedComponent();
    if (!bEnhanced || !component)
        return;
    const int u = KxComponent::getUnitSize();
    CRect box(client.left, client.bottom - 2 * u, client.right, client.bottom);
    box.DeflateRect(4, 2, 4, 2);
    if (box.IsRectEmpty())
        return;
    g.setColor(RGB(255, 255, 255));
    g.fillRect(box);
    g.setColor(RGB(192, 192, 192));
    g.drawRect(box);
    CRect inner = box;
    inner.DeflateRect(1, 1);
    // Clipping a second graphics object confines the component to the inside of the frame.
    KxGraphics clipped(g);
    clipped.clipRect(inner);
    KxCanvas::reportingExceptions([&] {
        component->drawEnhancedToolTip(clipped, inner);
        return true;
    });
}
