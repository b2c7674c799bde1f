#pragma once
#include "platform/core/WavemillExport.h"
#include "foundation/KxString.h"
#include "foundation/KxVector.h"
#include "framework/KxCanvasHost.h"
#include "framework/KxCanvasViewMapping.h"
#include "platform/gdi/CBitmap.h"
#include "platform/ui/CScrollView.h"

#include <memory>

class KxCanvas;
class KxEvent;
class KxGraphics;

// A scrolling document view of a canvas: shows, zooms, scrolls and prints it,
// turns every input message into an event for the canvas, sends menu commands
// to the component whose popup menu was shown, feeds its 500 ms timer to the
// canvas and reports library exceptions instead of letting them reach the
// window system.
class WAVEMILL_EXPORT KxCanvasView : public KxCanvasHost<KxCanvasView, CScrollView>
{
    DECLARE_DYNCREATE(KxCanvasView)
public:
    explicit KxCanvasView(KxCanvas* canvas = nullptr);
    ~KxCanvasView() override;

    // ---- canvas ------------------------------------------------------------------
    // Ignores a canvas that is not live; observes the new one instead of the old.
    void setCanvas(KxCanvas* newCanvas);
    KxCanvas* getCanvas() const { return canvas; }
    // The canvas is going away: forget it without touching it.
    void dropCanvas(KxCanvas* dying);

    // ---- zoom and scrolling -------------------------------------------------------
    double getScale() const { return scale; }
    int getZoomIndex() const { return zoomIndex; }
    // Accepted for 0.25 <= s <= 4.
    void setScale(double s);
    int getFitMode() const { return fitMode; }
    void UpdateScrollSizes();
    // Scrolls the logical point into the middle of the client area as far as
    // the range allows.
    void setCenterPoint(const CPoint& point);
    // The canvas takes the client area's size and lays out.
    void fitCanvasToClient();
    // One drag-scroll step by an offset in logical units.
    void scroll(const CPoint& offset);

    // ---- printing -------------------------------------------------------------------
    void setPrintMode(int mode) { printMode = mode; }
    int getPrintMode() const { return printMode; }
    void setHeaderText(const char* text);
    void setFooterText(const char* text);
    const KxString& getHeaderText() const { return headerText; }
    const KxString& getFooterText() const { return footerText; }
    void enableHeaderFooter(bool enable);
    bool isHeaderFooterEnabled() const { return headerEnabled && footerEnabled; }
    // Loads a bitmap resource; alignment 0 left, other values right.
    bool setHeaderImage(const char* name, int alignment);
    bool setFooterImage(const char* name, int alignment);
    bool hasHeaderImage() const { return headerImage.GetSafeHandle() != nullptr; }
    bool hasFooterImage() const { return footerImage.GetSafeHandle() != nullptr; }
    KxVector<KxCanvas>& getPages() { return pages; }

    // ---- events ---------------------------------------------------------------------
    // The view's dispatch (press, release, drag-scrolling) inside a handler that
    // reports library exceptions.
    bool dispatchEvent(KxEvent& e);

    // ---- window overrides ---------------------------------------------------------
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;
    void OnDraw(CDC* pDC) override;
    void OnUpdate(CWnd* pSender, LPARAM lHint, CObject* pHint) override;
    BOOL OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll = TRUE) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
    void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // Header and footer heights and the margin of the last page layout.
    int getHeaderHeight() const { return headerHeight; }
    int getFooterHeight() const { return footerHeight; }
    double getMargin() const { return margin; }

    static constexpr UINT TIMER_ID = 100;
    static constexpr UINT TIMER_PERIOD_MS = 500;

    // ---- class-wide drag-scroll state ----------------------------------------------
    static bool bDragScroll;
    static CPoint ptStart;
    static CPoint ptEnd;

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    // Takes the focus before the press goes to the canvas.
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    // Backspace goes to the frame, F5 repaints; other keys go to the canvas.
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;

    // Paints the canvas into the device, directly or through a buffer.
    void paintCanvas(CDC* pDC, KxCanvas* page);
    void drawHeaderFooter(CDC* pDC, CPrintInfo* pInfo);
    void measureHeaderFooter(CDC* pDC);

    KxCanvas* canvas;       // not owned
    double scale;
    int zoomIndex;
    int fitMode;            // 1: the canvas fills the client area
    CPoint origin;          // canvas location minus the device origin (printing)
    CSize scrollExtent;     // scroll size in device units
    KxString headerText;
    bool headerEnabled;
    CBitmap headerImage;
    CRect headerImageRect;
    bool headerImageRight;
    KxString footerText;
    bool footerEnabled;
    CBitmap footerImage;
    CRect footerImageRect;
    bool footerImageRight;
    int headerHeight;
    int footerHeight;
    double margin;
    int printMode;
    KxVector<KxCanvas> pages;

private:
    bool loadImage(CBitmap& image, CRect& imageRect, bool& right, bool& enabled, const char* name,
                   int alignment);
    CSize savedCanvasSize;  // fit mode: the canvas size before printing
    bool fitting = false;
};
