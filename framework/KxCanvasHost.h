#pragma once
#include "framework/KxCanvas.h"
#include "framework/KxEvent.h"
#include "platform/core/CPoint.h"
#include "platform/core/WinTypes.h"
#include "platform/ui/WinMessages.h"

#include <memory>
#include <utility>

// What the two canvas host windows (the scrolling view and the pop-up window)
// share: every mouse and key message becomes an event, with wParam and lParam
// packed as the message carries them, for the host's own dispatchEvent; timer
// ticks and menu commands go to the canvas. Library exceptions are reported
// instead of reaching the window system.
//
// Host is the window class itself (it provides bool dispatchEvent(KxEvent&)),
// Window the platform window class it derives from.
template <class Host, class Window>
class KxCanvasHost : public Window
{
public:
    // The host's tooltip window (owned), or null.
    CWnd* getToolTip() const { return toolTip.get(); }

protected:
    // The tooltip window is made when the host window is created and goes
    // when it is destroyed.
    void createToolTip()
    {
        if (!toolTip && KxCanvas::pToolTipFactory)
            toolTip.reset(KxCanvas::pToolTipFactory(this, nullptr));
    }
    void destroyToolTip()
    {
        std::unique_ptr<CWnd> gone = std::move(toolTip);
        if (gone && gone->GetSafeHwnd())
            gone->DestroyWindow();
    }
    std::unique_ptr<CWnd> toolTip;

    // Runs the work, reporting a library exception it throws (then false).
    template <class Work>
    static bool guarded(Work&& work)
    {
        return KxCanvas::reportingExceptions(std::forward<Work>(work));
    }

    // Builds the event of the message being handled and dispatches it.
    bool messageEvent(UINT message, WPARAM wParam, LPARAM lParam, int extra = 0)
    {
        return guarded([&] {
            KxEvent e(this, message, wParam, lParam, extra);
            return static_cast<Host*>(this)->dispatchEvent(e);
        });
    }

    bool mouseEvent(UINT message, UINT nFlags, CPoint point)
    {
        return messageEvent(message, nFlags, MAKEPOINTLPARAM(point.x, point.y));
    }

    bool keyEvent(UINT message, UINT nChar, UINT nRepCnt, UINT nFlags)
    {
        return messageEvent(message, nChar, MAKELPARAM(WORD(nRepCnt), WORD(nFlags)));
    }

    // A timer tick as the canvas's timer event; whether the canvas took it.
    bool timerEvent(KxCanvas* canvas, UINT_PTR nIDEvent)
    {
        return canvas && guarded([&] {
            KxEvent e(this, WM_TIMER, nIDEvent, 0, 0);
            return canvas->processEvent(e);
        });
    }

    // A menu command routed by the canvas; whether someone handled it.
    bool commandEvent(KxCanvas* canvas, WPARAM wParam, LPARAM lParam)
    {
        return canvas && guarded([&] {
            KxEvent e(this, WM_COMMAND, wParam, lParam, 0);
            return canvas->routeCommand(e);
        });
    }

    void OnMouseMove(UINT nFlags, CPoint point) override { mouseEvent(WM_MOUSEMOVE, nFlags, point); }
    void OnLButtonDown(UINT nFlags, CPoint point) override { mouseEvent(WM_LBUTTONDOWN, nFlags, point); }
    void OnLButtonUp(UINT nFlags, CPoint point) override { mouseEvent(WM_LBUTTONUP, nFlags, point); }
    void OnLButtonDblClk(UINT nFlags, CPoint point) override { mouseEvent(WM_LBUTTONDBLCLK, nFlags, point); }
    void OnRButtonDown(UINT nFlags, CPoint point) override { mouseEvent(WM_RBUTTONDOWN, nFlags, point); }
    void OnRButtonUp(UINT nFlags, CPoint point) override { mouseEvent(WM_RBUTTONUP, nFlags, point); }
    void OnRButtonDblClk(UINT nFlags, CPoint point) override { mouseEvent(WM_RBUTTONDBLCLK, nFlags, point); }

    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) override
    {
        return messageEvent(WM_MOUSEWHEEL, MAKEWPARAM(WORD(nFlags), WORD(zDelta)), MAKEPOINTLPARAM(pt.x, pt.y),
                            zDelta)
                   ? TRUE
                   : FALSE;
    }

    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override { keyEvent(WM_KEYDOWN, nChar, nRepCnt, nFlags); }
    void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) override { keyEvent(WM_KEYUP, nChar, nRepCnt, nFlags); }
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override { keyEvent(WM_CHAR, nChar, nRepCnt, nFlags); }
};
