#pragma once
#include "platform/core/WavemillExport.h"
#include "platform/core/CPoint.h"
#include "platform/core/CRect.h"
#include "platform/core/CSize.h"
#include "platform/gdi/CBitmap.h"
#include "framework/KxCanvasHost.h"
#include "platform/ui/CWnd.h"

class KxCanvas;
class KxEvent;

// A pop-up child window that owns its own canvas (a drop-down panel): it rolls
// its content down when shown and hides itself when it loses the focus.
class WAVEMILL_EXPORT KxCanvasWnd : public KxCanvasHost<KxCanvasWnd, CWnd>
{
    DECLARE_DYNCREATE(KxCanvasWnd)
public:
    // A canvas given here is owned by the window; without one, window creation
    // makes a canvas whose children stack in one column.
    explicit KxCanvasWnd(KxCanvas* canvas = nullptr);
    ~KxCanvasWnd() override;

    // A 200 x 200 pop-up window owned by the parent window.
    BOOL create(CWnd* parentWindow);

    // Takes a live canvas (owned from now on); the previous one is deleted.
    void setCanvas(KxCanvas* newCanvas);
    KxCanvas* getCanvas() const { return canvas; }
    // The canvas is going away elsewhere: forget it without touching it.
    void dropCanvas(KxCanvas* dying);
    // This window's canvas becomes a copy of the other window's canvas.
    void copy(const KxCanvasWnd* other);

    bool isAutoHide() const { return autoHide; }
    void setAutoHide(bool on) { autoHide = on; }
    bool isAnimate() const { return animate; }
    void setAnimate(bool on) { animate = on; }
    bool isRolling() const { return rollAngle > 0; }

    // The window's own position and size (screen coordinates for a pop-up).
    CPoint getLocation() const;
    CSize getSize() const;
    CRect getBounds() const;
    void setLocation(int x, int y);
    void setLocation(const CPoint& point) { setLocation(point.x, point.y); }
    void setSize(int width, int height);
    void setSize(const CSize& size) { setSize(size.cx, size.cy); }
    void setBounds(const CRect& rect);
    // The canvas takes the client area's size, hears it was resized and lays out.
    void fitCanvasToClient();

    // Capture, then keys to the focus (or the canvas), else the canvas's routing;
    // library exceptions are reported.
    bool dispatchEvent(KxEvent& e);

    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // The roll-down advances one step (5 degrees) per tick of this timer.
    static constexpr UINT ROLL_TIMER_ID = 0x4B57;
    static constexpr UINT ROLL_STEP_MS = 10;

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnShowWindow(BOOL bShow, UINT nStatus) override;
    void OnKillFocus(CWnd* pNewWnd) override;
    void OnTimer(UINT_PTR nIDEvent) override;

    KxCanvas* canvas; // owned
    bool autoHide;    // hide on losing the focus
    bool animate;     // the next paint rolls the content down

private:
    int rollAngle = 0; // 5..85 while rolling down, 0 otherwise
};
