#pragma once
#include "platform/core/CPoint.h"
#include "platform/core/CRect.h"
#include "platform/core/CSize.h"
#include "platform/core/CString.h"
#include "platform/core/WavemillExport.h"
#include "platform/ui/CWnd.h"

class KxCanvas;
class KxComponent;
class KxGraphics;

// The pop-up that watches the mouse for one host window: when the pointer has
// rested over the owner (which has the focus) for longer than the delay, it
// asks the canvas shown there for the text of the component under the pointer
// and shows it beside the pointer, with an area at the bottom that the
// component draws itself when it asks for an enhanced tooltip. Moving the
// pointer hides it. With animation it grows in over 17 steps of 10 ms.
// All timing follows the platform clock.
class WAVEMILL_EXPORT KxToolTip : public CWnd
{
    DECLARE_DYNCREATE(KxToolTip)
public:
    static constexpr UINT TIMER_ID = 200;
    static constexpr UINT TIMER_PERIOD_MS = 250;
    static constexpr int DEFAULT_DELAY_MS = 750;
    // The grow-in advances 5 degrees per tick of this timer.
    static constexpr UINT GROW_TIMER_ID = 201;
    static constexpr UINT GROW_STEP_MS = 10;

    explicit KxToolTip(CWnd* owner = nullptr, KxCanvas* fallbackCanvas = nullptr);
    ~KxToolTip() override;

    // A hidden 100 x 100 pop-up owned by the owner window; its timer starts.
    BOOL create();

    static void setEnabled(bool on) { bEnabled = on; }
    static bool isEnabled() { return bEnabled; }
    static void setAnimated(bool on) { bAnimated = on; }
    static bool isAnimated() { return bAnimated; }
    static void setEnhanced(bool on) { bEnhanced = on; }
    static bool isEnhanced() { return bEnhanced; }
    // The component that draws the enhanced area while it is still the one
    // that asked for it; null once it was deleted or another one asked.
    static KxComponent* getEnhancedComponent();

    // The owner window.
    CWnd* getParent() const { return owner; }
    // The pop-up's screen rectangle.
    CPoint getLocation() const;
    CSize getSize() const;
    CRect getBounds() const;
    void setLocation(int x, int y);
    void setLocation(const CPoint& point) { setLocation(point.x, point.y); }
    // Resizes without activating.
    void setSize(int width, int height);
    void setSize(const CSize& size) { setSize(size.cx, size.cy); }
    void setBounds(const CRect& rect);

    const CString& getText() const { return text; }
    int getDelay() const { return delay; }
    void setDelay(int ms) { if (ms >= 0) delay = ms; }
    KxCanvas* getFallbackCanvas() const { return fallbackCanvas; }
    // The grow-in is running (angle 5 .. 85 degrees).
    bool isGrowing() const { return growAngle > 0; }

    // The face: background, frame, text and the enhanced area.
    void paint(KxGraphics& g);

protected:
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnPaint() override;
    void OnDestroy() override;

    // One step of the watch (the 250 ms timer).
    void watch();
    // The canvas shown by the window (a canvas view or canvas window), else the fallback.
    KxCanvas* canvasOf(CWnd* window) const;
    // Shows text for the pointer at a screen point.
    void showAt(const CPoint& screenPoint);

    CWnd* owner;
    int delay;           // ms
    DWORD restTick;      // tick count when the pointer last moved
    CPoint restPoint;    // the last pointer position, screen coordinates
    CString text;        // the text shown
    KxCanvas* fallbackCanvas;

    static bool bEnabled;
    static bool bAnimated;
    static bool bEnhanced;
    static KxComponent* pComponent;

private:
    int growAngle = 0;   // 5 .. 85 while growing in, 0 otherwise
};
