#pragma once
// The base window class. A CWnd owns (or wraps) one Qt widget, its host, and
// receives every input, size, focus, timer and paint notification as a window
// message with the documented numbers and parameter packing. WindowProc
// dispatches messages to the overridable handlers below; the host keeps a
// backing image of the client area that client and paint devices draw into.
#include "platform/core/WavemillExport.h"
#include "platform/core/CObject.h"
#include "platform/core/CRect.h"
#include "platform/core/CString.h"
#include "platform/ui/CCursor.h"
#include "platform/ui/WinMessages.h"

class QWidget;
class CDC;
class CPrintInfo;
class CWnd;
class CWndHost;

struct HWND__;
using HWND = HWND__*;

struct WAVEMILL_EXPORT MSG
{
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD time = 0;
    POINT pt{0, 0};
};
using LPMSG = MSG*;

struct WAVEMILL_EXPORT CREATESTRUCT
{
    LPCTSTR lpszName = nullptr;
    LPCTSTR lpszClass = nullptr;
    DWORD style = 0;
    DWORD dwExStyle = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
    CWnd* pParent = nullptr;
    UINT nID = 0;
};
using LPCREATESTRUCT = CREATESTRUCT*;

// Called with the window, WM_TIMER, the timer id and the tick count.
using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);

class WAVEMILL_EXPORT CWnd : public CObject
{
    DECLARE_DYNAMIC(CWnd)

public:
    CWnd();
    ~CWnd() override;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    // ---- creation and identity ----------------------------------------------
    // WS_CHILD makes a child of pParentWnd's client area (rect in its client
    // coordinates); otherwise a top-level window owned by pParentWnd (rect in
    // screen coordinates), frameless for WS_POPUP. Sends WM_CREATE (a handler
    // returning -1 fails the creation) and WM_SIZE; WS_VISIBLE shows it.
    virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                        const RECT& rect, CWnd* pParentWnd, UINT nID);
    BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName,
                  DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    // Sends WM_DESTROY to this window and then its child windows, deletes the
    // host widget and ends with WM_NCDESTROY (PostNcDestroy).
    virtual BOOL DestroyWindow();
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);

    HWND GetSafeHwnd() const;
    HWND m_hWnd = nullptr;
    static CWnd* FromHandle(HWND hWnd);
    // The window whose host (or wrapped widget) this is; null for other widgets.
    static CWnd* FromWidget(const QWidget* widget);
    QWidget* widget() const;
    CWndHost* host() const { return m_host; }

    DWORD GetStyle() const { return m_style; }
    DWORD GetExStyle() const { return m_exStyle; }
    UINT GetDlgCtrlID() const { return m_id; }
    void SetDlgCtrlID(UINT id) { m_id = id; }
    // The parent of a child window, the owner of a top-level one.
    CWnd* GetParent() const;
    CWnd* GetTopLevelParent() const;
    BOOL IsChild(const CWnd* window) const;

    // ---- messages -----------------------------------------------------------
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // Queued; delivered by the event loop while the window still exists.
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // Input messages pass here first (this window, then its parents); TRUE consumes.
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    // The message being handled now by any window (time and cursor position filled).
    static const MSG* GetCurrentMessage();

    // ---- text ----------------------------------------------------------------
    void SetWindowText(LPCTSTR text);
    void GetWindowText(CString& text) const;
    int GetWindowText(LPTSTR buffer, int maxCount) const;
    int GetWindowTextLength() const;

    // ---- geometry -----------------------------------------------------------
    void GetClientRect(LPRECT rect) const;
    // In screen coordinates, frame included.
    void GetWindowRect(LPRECT rect) const;
    // Client coordinates of the parent for child windows, screen otherwise.
    void MoveWindow(int x, int y, int width, int height, BOOL bRepaint = TRUE);
    void MoveWindow(LPCRECT rect, BOOL bRepaint = TRUE);
    BOOL SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags);
    static const CWnd wndTop;
    static const CWnd wndBottom;
    static const CWnd wndTopMost;
    static const CWnd wndNoTopMost;
    void ClientToScreen(LPPOINT point) const;
    void ClientToScreen(LPRECT rect) const;
    void ScreenToClient(LPPOINT point) const;
    void ScreenToClient(LPRECT rect) const;
    // The window under a screen point, or null.
    static CWnd* WindowFromPoint(POINT point);

    // ---- visibility and state ------------------------------------------------
    // Returns whether the window was visible before.
    BOOL ShowWindow(int nCmdShow);
    BOOL IsWindowVisible() const;
    // Returns whether the window was disabled before.
    BOOL EnableWindow(BOOL bEnable = TRUE);
    BOOL IsWindowEnabled() const;
    BOOL IsIconic() const;

    // ---- painting -----------------------------------------------------------
    // Marks the client area (or part) for the next WM_PAINT.
    void Invalidate(BOOL bErase = TRUE);
    void InvalidateRect(LPCRECT rect, BOOL bErase = TRUE);
    void ValidateRect(LPCRECT rect);
    // Sends WM_PAINT at once when part of the window is invalid.
    void UpdateWindow();
    BOOL RedrawWindow(LPCRECT rect = nullptr, UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    // The bounding rectangle of the invalid area; FALSE when nothing is invalid.
    BOOL GetUpdateRect(LPRECT rect, BOOL bErase = FALSE);
    // Moves the pixels of the client area (or of rect) and invalidates what was uncovered.
    void ScrollWindow(int dx, int dy, LPCRECT rect = nullptr, LPCRECT clipRect = nullptr);
    // A client-area device (CClientDC) for the caller to give back with ReleaseDC.
    CDC* GetDC();
    int ReleaseDC(CDC* dc);
    // Document views map a device the way they do for painting; plain windows
    // leave it as it is. Points of mouse messages are converted with it.
    virtual void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr);
    // Fills the update area with this colour on WM_ERASEBKGND (COLOR_WINDOW at start).
    void SetBackgroundColor(COLORREF colour);
    COLORREF GetBackgroundColor() const { return m_background; }
    // The cursor WM_SETCURSOR shows over the client area (the arrow at start; null: none).
    void SetClassCursor(HCURSOR cursor);
    HCURSOR GetClassCursor() const;

    // ---- timers, capture, focus --------------------------------------------------
    // Starts or restarts timer nIDEvent; returns nIDEvent (0 on failure). WM_TIMER
    // with that id follows every nElapse ms of the platform clock (or calls lpfnTimer).
    UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer = nullptr);
    BOOL KillTimer(UINT_PTR nIDEvent);
    // Mouse input goes to this window until released; returns the previous holder.
    CWnd* SetCapture();
    static CWnd* GetCapture();
    // Keyboard focus; returns the window that had it. WM_KILLFOCUS and
    // WM_SETFOCUS are sent at once.
    CWnd* SetFocus();
    static CWnd* GetFocus();

protected:
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Default handling of the message being dispatched now.
    LRESULT Default();
    virtual void PostNcDestroy();

    // Wraps an existing widget (dialogs): the window receives WM_SIZE,
    // WM_SHOWWINDOW, focus and WM_DESTROY for it. With takeOwnership the widget is
    // deleted by DestroyWindow.
    BOOL AttachWidget(QWidget* widget, bool takeOwnership);

    // ---- handlers ---------------------------------------------------------------
    virtual int OnCreate(LPCREATESTRUCT lpCreateStruct);
    virtual void OnDestroy();
    virtual void OnClose();
    virtual void OnPaint();
    virtual BOOL OnEraseBkgnd(CDC* pDC);
    virtual void OnSize(UINT nType, int cx, int cy);
    virtual void OnMove(int x, int y);
    virtual void OnShowWindow(BOOL bShow, UINT nStatus);
    virtual void OnTimer(UINT_PTR nIDEvent);
    virtual void OnMouseMove(UINT nFlags, CPoint point);
    virtual void OnLButtonDown(UINT nFlags, CPoint point);
    virtual void OnLButtonUp(UINT nFlags, CPoint point);
    virtual void OnLButtonDblClk(UINT nFlags, CPoint point);
    virtual void OnRButtonDown(UINT nFlags, CPoint point);
    virtual void OnRButtonUp(UINT nFlags, CPoint point);
    virtual void OnRButtonDblClk(UINT nFlags, CPoint point);
    virtual void OnMButtonDown(UINT nFlags, CPoint point);
    virtual void OnMButtonUp(UINT nFlags, CPoint point);
    virtual void OnMButtonDblClk(UINT nFlags, CPoint point);
    // pt in screen coordinates; the default passes the wheel on to the parent.
    virtual BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    virtual void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnSetFocus(CWnd* pOldWnd);
    virtual void OnKillFocus(CWnd* pNewWnd);
    virtual BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    virtual void OnCaptureChanged(CWnd* pWnd);
    // Menu, accelerator and control commands; TRUE when handled.
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual void OnHScroll(UINT nSBCode, UINT nPos, CWnd* pScrollBar);
    virtual void OnVScroll(UINT nSBCode, UINT nPos, CWnd* pScrollBar);

private:
    friend class CWndHost;
    friend class CWndPlatform;
    LRESULT dispatch(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT onMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void widgetGone();

    CWndHost* m_host = nullptr;       // our own host widget, or null
    QWidget* m_widget = nullptr;      // the host, or a wrapped widget
    bool m_ownsWidget = false;
    bool m_destroying = false;
    CWnd* m_owner = nullptr;          // owner of a top-level window
    DWORD m_style = 0;
    DWORD m_exStyle = 0;
    UINT m_id = 0;
    COLORREF m_background;
    HCURSOR m_classCursor = nullptr;
    bool m_arrowCursor = true;        // the class cursor is still the standard arrow
    CString m_text;
    UINT m_msgMessage = 0;            // the message Default() refers to
    WPARAM m_msgWParam = 0;
    LPARAM m_msgLParam = 0;
};

// Ends the mouse capture of whichever window holds it (WM_CAPTURECHANGED to it).
WAVEMILL_EXPORT BOOL ReleaseCapture();
