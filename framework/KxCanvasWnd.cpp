/*
 * Runs a pop-up panel around one canvas that it owns: window messages are turned into layout,
 * painting and component events for that canvas. Creation supplies a canvas if none was given and
 * starts observing it; destruction stops observing and deletes it. Showing the window arms the
 * roll-down, the next paint starts its timer, and each tick asks for another paint until the
 * content is fully down. Calls into the canvas that may throw mostly go through guarded.
 */
#include "framework/KxCanvasWnd.h"

#include "framework/KxCanvas.h"
#include "framework/KxCanvasViewMapping.h"
#include "framework/KxEvent.h"
#include "framework/KxLayout.h"
#include "graphics/KxGraphics.h"
#include "platform/core/CException.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/ui/CPaintDC.h"
#include "platform/ui/CWinApp.h"

IMPLEMENT_DYNCREATE(KxCanvasWnd, CWnd)

namespace {

constexpr int rollFirstAngle = 5;
constexpr int rollLastAngle = 85;

} // namespace

// A pointer that fails KxCanvas::isValid is dropped to null, and OnCreate then makes a canvas as
// if none had been given.
KxCanvasWnd::KxCanvasWnd(KxCanvas* canvas)
    : canvas(KxCanvas::isValid(canvas) ? canvas : nullptr), autoHide(true), animate(true)
{
}

KxCanvasWnd::~KxCanvasWnd()
{
    // The window goes first, while this object is still a complete KxCanvasWnd and its OnDestroy
    // can run. OnDestroy deletes the canvas and clears the member, so the block below serves a
    // window that was never created.
    if (widget())
        DestroyWindow();
    if (KxCanvas::isValid(canvas)) {
        KxCanvas* owned = canvas;
        // Cleared before the delete, so that code reached from the canvas's destruction finds no
        // canvas here.
        canvas = nullptr;
        owned->removeObserver(this);
        delete owned;
    }
}

BOOL KxCanvasWnd::create(CWnd* parentWindow)
{
    return CreateEx(0, "KxCanvasWnd", nullptr, WS_POPUP, RECT{0, 0, 200, 200}, parentWindow, 0);
}

int KxCanvasWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    createToolTip();
    if (!canvas) {
        canvas = new KxCanvas;
        // One column of children.
        if (KxLayout* column = KxCanvas::createLayout("KxGridLayout"))
            canvas->setLayout(column);
    }
    // Observation starts with the window: setCanvas registers a canvas itself only when the window
    // already exists.
    canvas->addObserver(this);
    return 0;
}

void KxCanvasWnd::OnDestroy()
{
    KillTimer(ROLL_TIMER_ID);
    rollAngle = 0;
    if (KxCanvas::isValid(canvas)) {
        KxCanvas* owned = canvas;
        canvas = nullptr;
        owned->removeObserver(this);
        delete owned;
    }
    destroyToolTip();
    CWnd::OnDestroy();
}

void KxCanvasWnd::setCanvas(KxCanvas* newCanvas)
{
    // Passing the current canvas again must do nothing, since the steps below would delete it
    // while it is in use.
    if (!KxCanvas::isValid(newCanvas) || newCanvas == canvas)
        return;
    KxCanvas* old = canvas;
    canvas = newCanvas;
    if (KxCanvas::isValid(old)) {
        old->removeObserver(this);
        delete old;
    }
    if (widget()) {
        canvas->addObserver(this);
        fitCanvasToClient();
        Invalidate(TRUE);
    }
}

void KxCanvasWnd::dropCanvas(KxCanvas* dying)
{
    if (canvas == dying)
        canvas = nullptr;
}

void KxCanvasWnd::copy(const KxCanvasWnd* other)
{
    // Two windows sharing one canvas are turned away here, because KxComponent::copy throws when
    // source and target are the same object.
    if (!other || !canvas || !KxCanvas::isValid(other->canvas) || other->canvas == canvas)
        return;
    canvas->copy(*other->canvas);
    canvas->layoutAll();
}

// ---------------------------------------------------------------------------
// Geometry

CPoint KxCanvasWnd::getLocation() const { return getBounds().TopLeft(); }

CSize KxCanvasWnd::getSize() const { return getBounds().Size(); }

CRect KxCanvasWnd::getBounds() const
{
    CRect bounds(0, 0, 0, 0);
    if (widget())
        GetWindowRect(&bounds);
    return bounds;
}

void KxCanvasWnd::setLocation(int x, int y)
{
    SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void KxCanvasWnd::setSize(int width, int height)
{
    SetWindowPos(nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void KxCanvasWnd::setBounds(const CRect& rect) { MoveWindow(&rect); }

void KxCanvasWnd::fitCanvasToClient()
{
    if (!canvas || !widget())
        return;
    CRect client;
    GetClientRect(&client);
    guarded([&] {
        canvas->fitTo(client.Size());
        return true;
    });
}

void KxCanvasWnd::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    fitCanvasToClient();
}

// ---------------------------------------------------------------------------
// Showing, hiding and the roll-down

void KxCanvasWnd::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CWnd::OnShowWindow(bShow, nStatus);
    if (!bShow) {
        // A roll-down cut short by hiding starts again from the top next time.
        KillTimer(ROLL_TIMER_ID);
        rollAngle = 0;
    }
    // With autoHide on, showing re-arms the roll-down even after setAnimate(false). Taking the
    // focus is what lets OnKillFocus hide the panel later.
    if (bShow && autoHide) {
        animate = true;
        SetFocus();
    }
    // A window shown again may keep its old pixels; the roll-down needs a paint.
    if (bShow && animate)
        Invalidate(FALSE);
    if (!canvas || !canvas->isVisible())
        return;
    guarded([&] {
        if (bShow)
            canvas->componentShown();
        else
            canvas->componentHidden();
        return true;
    });
}

void KxCanvasWnd::OnKillFocus(CWnd* pNewWnd)
{
    CWnd::OnKillFocus(pNewWnd);
    if (autoHide && IsWindowVisible())
        ShowWindow(SW_HIDE);
}

// Reports the background as erased: OnPaint covers the whole client area itself, and a separate
// erase would flicker.
BOOL KxCanvasWnd::OnEraseBkgnd(CDC*) { return TRUE; }

void KxCanvasWnd::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    // CPaintDC has been constructed by now, so even this early return validates the update region
    // and ends the paint request.
    if (client.IsRectEmpty())
        return;
    // The whole client area is painted off screen, then copied in one step.
    CDC image;
    CBitmap bitmap;
    if (!image.CreateCompatibleDC(&dc) || !bitmap.CreateCompatibleBitmap(&dc, client.Width(), client.Height()))
        return;
    CBitmap* previous = image.SelectObject(&bitmap);
    image.FillSolidRect(&client, 0xFFFFFF);
    if (canvas && canvas->isShowing()) {
        // While the flag is set, KxComponent::invalidateRect ignores requests, so painting cannot
        // trigger more painting. The earlier value is put back rather than false, in case this
        // paint runs inside another.
        const bool wasPainting = KxComponent::bPainting;
        KxComponent::bPainting = true;
        guarded([&] {
            KxGraphics g(&image, false);
            canvas->paintAll(g);
            return true;
        });
        KxComponent::bPainting = wasPainting;
    }
    // The roll-down runs on a timer, one step per tick, so that the window
    // system shows each step; the paint draws the step reached.
    if (animate && rollAngle == 0) {
        rollAngle = rollFirstAngle;
        SetTimer(ROLL_TIMER_ID, ROLL_STEP_MS);
    }
    // At 30 degrees and height 200 the offset is 100 - 200 = -100: the lower half of the image
    // shows at the top of the window, and the white fill covers the rows it does not reach.
    int offset = rollAngle > 0 ? KxCanvasViewMapping::rollDownOffset(rollAngle, client.Height()) : 0;
    if (offset != 0)
        dc.FillSolidRect(&client, 0xFFFFFF);
    dc.BitBlt(0, offset, client.Width(), client.Height(), &image, 0, 0, SRCCOPY);
    // The bitmap must leave the device before both are destroyed, since GDI does not delete a
    // selected bitmap.
    image.SelectObject(previous);
}

void KxCanvasWnd::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == ROLL_TIMER_ID) {
        // The angle runs from 5 to 85, which is 17 positions. The next tick reaches 90, stops the
        // timer and requests a last paint at offset 0; clearing animate keeps that paint from
        // starting over.
        rollAngle += 5;
        if (rollAngle > rollLastAngle) {
            KillTimer(ROLL_TIMER_ID);
            rollAngle = 0;
            animate = false;
        }
        Invalidate(FALSE);
        return;
    }
    if (!timerEvent(canvas, nIDEvent))
        CWnd::OnTimer(nIDEvent);
}

// ---------------------------------------------------------------------------
// Events

bool KxCanvasWnd::dispatchEvent(KxEvent& e)
{
    if (!canvas)
        return false;
    return guarded([&] {
        KxComponent* capture = KxComponent::getCapture();
        // A capturing component inside this canvas gets the event whatever its kind, keys
        // included, with the point moved into its own coordinates.
        if (canvas->holds(capture)) {
            e.point -= KxCanvas::offsetInWindow(capture);
            return capture->dispatchEvent(e);
        }
        if (e.kind == KxEvent::CHARACTER || e.kind == KxEvent::KEY_PRESSED) {
            KxComponent* focus = KxComponent::getFocus();
            // A focus held in another canvas is passed over and the canvas itself takes the key.
            KxComponent* target = canvas->holds(focus) ? focus : canvas;
            e.point -= KxCanvas::offsetInWindow(target);
            return target->processKeyEvent(e);
        }
        KxComponent::setMenuTarget(nullptr);
        return canvas->deliverEvent(e);
    });
}

BOOL KxCanvasWnd::PreTranslateMessage(MSG* pMsg)
{
    if (canvas && canvas->preTranslateChar(this, pMsg))
        return TRUE;
    return CWnd::PreTranslateMessage(pMsg);
}

BOOL KxCanvasWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (KxCanvas::isControlNotification(lParam) || !canvas)
        return CWnd::OnCommand(wParam, lParam);
    // The canvas has the first chance at a command, then the window, then the application; the
    // first that handles it ends the search.
    if (commandEvent(canvas, wParam, lParam))
        return TRUE;
    if (CWnd::OnCommand(wParam, lParam))
        return TRUE;
    CWinApp* app = AfxGetApp();
    return app ? app->OnCommand(wParam, lParam) : FALSE;
}
