#pragma once
// A scrolling document view. The view's window is the client area of a frame
// that carries the two scroll bars (a QAbstractScrollArea whose viewport is the
// view's host widget), so GetClientRect is the visible area without the bars.
// The scroll position counts in device pixels; OnPrepareDC moves the viewport
// origin by it for the screen. Views paint in OnDraw, print through the print
// job methods, and react to OnUpdate.
//
// A Qt program embeds a view by creating it inside any QWidget and adding
// frameWidget() to its layout.
#include "platform/core/WavemillExport.h"
#include "platform/core/CPoint.h"
#include "platform/core/CSize.h"
#include "platform/ui/CWnd.h"

#include <memory>

class CDC;
class CPrintInfo;
class QWidget;
class QAbstractScrollArea;

constexpr int SB_HORZ = 0;
constexpr int SB_VERT = 1;
constexpr UINT SB_LINEUP = 0;
constexpr UINT SB_LINELEFT = 0;
constexpr UINT SB_LINEDOWN = 1;
constexpr UINT SB_LINERIGHT = 1;
constexpr UINT SB_PAGEUP = 2;
constexpr UINT SB_PAGELEFT = 2;
constexpr UINT SB_PAGEDOWN = 3;
constexpr UINT SB_PAGERIGHT = 3;
constexpr UINT SB_THUMBPOSITION = 4;
constexpr UINT SB_THUMBTRACK = 5;
constexpr UINT SB_TOP = 6;
constexpr UINT SB_LEFT = 6;
constexpr UINT SB_BOTTOM = 7;
constexpr UINT SB_RIGHT = 7;
constexpr UINT SB_ENDSCROLL = 8;

class WAVEMILL_EXPORT CScrollView : public CWnd
{
    DECLARE_DYNAMIC(CScrollView)

public:
    CScrollView();
    ~CScrollView() override;

    // The view as a child of a window's client area (rect in its client
    // coordinates), or inside a Qt widget of a host program (null: a top-level
    // window of its own).
    BOOL CreateView(CWnd* parent, const RECT& rect, UINT id = 0, DWORD style = WS_VISIBLE);
    BOOL CreateInWidget(QWidget* parentWidget, DWORD style = WS_VISIBLE);
    // The outer widget: scroll bars and client area. Null before creation.
    QWidget* frameWidget() const;
    // The window the view sits in (its frame's parent window), or null.
    CWnd* GetParentFrame() const;

    // ---- scrolling ------------------------------------------------------------
    // Total size in device pixels (the map mode is kept for the views that ask).
    void SetScrollSizes(int mapMode, SIZE sizeTotal, SIZE sizePage = SIZE{0, 0},
                        SIZE sizeLine = SIZE{0, 0});
    // No scroll bars; the content is scaled to the client area.
    void SetScaleToFitSize(SIZE sizeTotal);
    bool IsScaleToFit() const { return m_bScaleToFit; }
    CSize GetTotalSize() const { return m_totalDev; }
    CPoint GetDeviceScrollPosition() const { return m_scrollPos; }
    // In a view without its own mapping the same as the device position.
    CPoint GetScrollPosition() const { return m_scrollPos; }
    void ScrollToDevicePosition(POINT position);
    void ScrollToPosition(POINT position) { ScrollToDevicePosition(position); }
    // The largest scroll position of the bar (0 when its content fits).
    int GetScrollLimit(int bar) const;
    int GetScrollPos(int bar) const;
    // Sets the bar's position (kept within 0..limit) without moving the
    // contents; returns the previous position.
    int SetScrollPos(int bar, int position, BOOL redraw = TRUE);
    // Scrolls after a scroll-bar action; FALSE when nothing moved.
    virtual BOOL OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll = TRUE);
    virtual BOOL OnScrollBy(CSize sizeScroll, BOOL bDoScroll = TRUE);

    // ---- drawing and document updates -------------------------------------------
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;
    virtual void OnDraw(CDC* pDC);
    virtual void OnInitialUpdate();
    // sender and hint as the document passes them; hintObject may name what changed.
    virtual void OnUpdate(CWnd* pSender, LPARAM lHint, CObject* pHint);

    // ---- printing -------------------------------------------------------------
    // The whole job: OnPreparePrinting (which may run the print dialog),
    // OnBeginPrinting, OnPrepareDC and OnPrint for each page, OnEndPrinting.
    // With an output file set in the record's m_strOutputFile and m_bDirect,
    // the pages go straight to that PDF file. FALSE when nothing was printed.
    BOOL DoPrint(CPrintInfo* pInfo);
    // Prints the view straight to a PDF file.
    BOOL PrintToFile(const char* path);
    // Why the last DoPrint failed, naming the file ("" when it printed or was
    // cancelled).
    const CString& GetPrintError() const { return m_printError; }
    // Runs the print dialog (unless direct); FALSE when cancelled.
    BOOL DoPreparePrinting(CPrintInfo* pInfo);
    virtual BOOL OnPreparePrinting(CPrintInfo* pInfo);
    virtual void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnPrint(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo);

protected:
    void OnPaint() override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnDestroy() override;
    void OnHScroll(UINT nSBCode, UINT nPos, CWnd* pScrollBar) override;
    void OnVScroll(UINT nSBCode, UINT nPos, CWnd* pScrollBar) override;
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) override;

    int m_nMapMode;
    CSize m_totalDev;   // scroll size, device pixels
    CSize m_pageDev;
    CSize m_lineDev;
    bool m_bScaleToFit;

private:
    class Frame;
    friend class Frame;
    void updateBars();
    void barMoved(int bar, int value);
    BOOL finishCreate(CWnd* parent, QWidget* parentWidget, const RECT& rect, UINT id, DWORD style);

    Frame* m_frame = nullptr;        // the scroll area; deleted with the view window
    std::unique_ptr<CWnd> m_frameWnd; // the frame as a window, so the view is a child
    CPoint m_scrollPos;
    bool m_updatingBars = false;
    CString m_printError;
};
