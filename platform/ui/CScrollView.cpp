#include "platform/ui/CScrollView.h"

#include "platform/gdi/CDC.h"
#include "platform/gdi/CPrintDC.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/ui/CMessageBox.h"
#include "platform/ui/CPaintDC.h"
#include "platform/ui/CPrintDialog.h"
#include "platform/ui/CPrintInfo.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QScrollBar>

#include <algorithm>

IMPLEMENT_DYNAMIC(CScrollView, CWnd)

// The scroll bars around the view's host widget. Every event of the host goes
// to the host itself (the view handles input and painting); the frame only
// lays out the bars and reports their movements.
class CScrollView::Frame : public QAbstractScrollArea
{
public:
    Frame(CScrollView* view, QWidget* parent) : QAbstractScrollArea(parent), m_view(view)
    {
        setFrameShape(QFrame::NoFrame);
        setFocusPolicy(Qt::NoFocus);
        connect(horizontalScrollBar(), &QScrollBar::valueChanged, this,
                [this](int value) { moved(SB_HORZ, value); });
        connect(verticalScrollBar(), &QScrollBar::valueChanged, this,
                [this](int value) { moved(SB_VERT, value); });
    }
    ~Frame() override
    {
        if (m_view)
            m_view->m_frame = nullptr;
    }
    void detachView() { m_view = nullptr; }

protected:
    bool viewportEvent(QEvent*) override { return false; }
    void scrollContentsBy(int, int) override {}
    void keyPressEvent(QKeyEvent* e) override { e->ignore(); }
    void wheelEvent(QWheelEvent* e) override { e->ignore(); }

private:
    void moved(int bar, int value)
    {
        if (m_view)
            m_view->barMoved(bar, value);
    }
    CScrollView* m_view;
};

namespace {
// The frame as a window, so that the view is a child window of it.
class FrameWindow : public CWnd
{
public:
    BOOL attach(QWidget* widget) { return AttachWidget(widget, false); }
};
} // namespace

CScrollView::CScrollView()
    : m_nMapMode(MM_TEXT), m_totalDev(0, 0), m_pageDev(0, 0), m_lineDev(0, 0), m_bScaleToFit(false)
{
}

CScrollView::~CScrollView()
{
    if (widget())
        DestroyWindow();
    if (m_frame) {
        m_frame->detachView();
        delete m_frame;
        m_frame = nullptr;
    }
}

BOOL CScrollView::CreateView(CWnd* parent, const RECT& rect, UINT id, DWORD style)
{
    if (!parent || !parent->widget())
        return FALSE;
    return finishCreate(parent, parent->widget(), rect, id, style);
}

BOOL CScrollView::CreateInWidget(QWidget* parentWidget, DWORD style)
{
    RECT rect{0, 0, 300, 200};
    if (parentWidget)
        rect = RECT{0, 0, std::max(1, parentWidget->width()), std::max(1, parentWidget->height())};
    return finishCreate(nullptr, parentWidget, rect, 0, style);
}

BOOL CScrollView::finishCreate(CWnd*, QWidget* parentWidget, const RECT& rect, UINT id, DWORD style)
{
    if (widget() || m_frame)
        return FALSE;
    auto* frame = new Frame(this, parentWidget);
    frame->setGeometry(rect.left, rect.top, std::max(1, int(rect.right - rect.left)),
                       std::max(1, int(rect.bottom - rect.top)));
    auto frameWnd = std::make_unique<FrameWindow>();
    if (!frameWnd->attach(frame)) {
        delete frame;
        return FALSE;
    }
    m_frame = frame;
    m_frameWnd = std::move(frameWnd);
    QSize inner = frame->viewport()->size();
    if (!Create(nullptr, nullptr, WS_CHILD | (style & ~WS_VISIBLE),
                RECT{0, 0, inner.width(), inner.height()}, m_frameWnd.get(), id)) {
        m_frameWnd.reset();
        if (m_frame) {
            m_frame->detachView();
            delete m_frame;
            m_frame = nullptr;
        }
        return FALSE;
    }
    QWidget* host = widget();
    frame->setViewport(host);
    // The host takes the keyboard itself; focusing the frame focuses the host.
    host->setFocusProxy(nullptr);
    frame->setFocusProxy(host);
    host->show();
    if (style & WS_VISIBLE)
        frame->show();
    updateBars();
    return TRUE;
}

QWidget* CScrollView::frameWidget() const { return m_frame; }

CWnd* CScrollView::GetParentFrame() const
{
    return m_frameWnd ? m_frameWnd->GetParent() : nullptr;
}

void CScrollView::OnDestroy()
{
    CWnd::OnDestroy();
    if (!m_frame)
        return;
    Frame* frame = m_frame;
    m_frame = nullptr;
    frame->detachView();
    // The host leaves the frame first: the window layer deletes it itself.
    if (QWidget* host = widget(); host && host->parentWidget() == frame)
        host->setParent(nullptr);
    delete frame;
}

// ---------------------------------------------------------------------------
// Scrolling

void CScrollView::SetScrollSizes(int mapMode, SIZE sizeTotal, SIZE sizePage, SIZE sizeLine)
{
    m_nMapMode = mapMode;
    m_bScaleToFit = false;
    m_totalDev = CSize(std::max(0, int(sizeTotal.cx)), std::max(0, int(sizeTotal.cy)));
    m_pageDev = sizePage;
    m_lineDev = sizeLine;
    updateBars();
}

void CScrollView::SetScaleToFitSize(SIZE sizeTotal)
{
    m_bScaleToFit = true;
    m_totalDev = sizeTotal;
    ScrollToDevicePosition(POINT{0, 0});
    updateBars();
}

int CScrollView::GetScrollLimit(int bar) const
{
    if (m_bScaleToFit)
        return 0;
    CRect client;
    GetClientRect(&client);
    int limit = bar == SB_HORZ ? m_totalDev.cx - client.Width() : m_totalDev.cy - client.Height();
    return std::max(0, limit);
}

int CScrollView::GetScrollPos(int bar) const
{
    return bar == SB_HORZ ? m_scrollPos.x : m_scrollPos.y;
}

int CScrollView::SetScrollPos(int bar, int position, BOOL)
{
    int previous = GetScrollPos(bar);
    position = std::clamp(position, 0, GetScrollLimit(bar));
    (bar == SB_HORZ ? m_scrollPos.x : m_scrollPos.y) = position;
    if (m_frame) {
        m_updatingBars = true;
        QScrollBar* scrollBar = bar == SB_HORZ ? m_frame->horizontalScrollBar() : m_frame->verticalScrollBar();
        scrollBar->setValue(position);
        m_updatingBars = false;
    }
    return previous;
}

void CScrollView::ScrollToDevicePosition(POINT position)
{
    CPoint old = m_scrollPos;
    SetScrollPos(SB_HORZ, position.x);
    SetScrollPos(SB_VERT, position.y);
    int dx = old.x - m_scrollPos.x;
    int dy = old.y - m_scrollPos.y;
    if (dx || dy)
        ScrollWindow(dx, dy);
}

BOOL CScrollView::OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll)
{
    CRect client;
    GetClientRect(&client);
    auto step = [&](UINT code, int bar, int current) {
        int page = bar == SB_HORZ ? (m_pageDev.cx ? m_pageDev.cx : client.Width())
                                  : (m_pageDev.cy ? m_pageDev.cy : client.Height());
        int line = bar == SB_HORZ ? (m_lineDev.cx ? m_lineDev.cx : std::max(1, page / 10))
                                  : (m_lineDev.cy ? m_lineDev.cy : std::max(1, page / 10));
        switch (code) {
        case SB_LINEUP: return current - line;
        case SB_LINEDOWN: return current + line;
        case SB_PAGEUP: return current - page;
        case SB_PAGEDOWN: return current + page;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: return int(nPos);
        case SB_TOP: return 0;
        case SB_BOTTOM: return GetScrollLimit(bar);
        default: return current;
        }
    };
    int x = step(nScrollCode & 0xFF, SB_HORZ, m_scrollPos.x);
    int y = step((nScrollCode >> 8) & 0xFF, SB_VERT, m_scrollPos.y);
    return OnScrollBy(CSize(x - m_scrollPos.x, y - m_scrollPos.y), bDoScroll);
}

BOOL CScrollView::OnScrollBy(CSize sizeScroll, BOOL bDoScroll)
{
    int x = std::clamp(int(m_scrollPos.x + sizeScroll.cx), 0, GetScrollLimit(SB_HORZ));
    int y = std::clamp(int(m_scrollPos.y + sizeScroll.cy), 0, GetScrollLimit(SB_VERT));
    if (x == m_scrollPos.x && y == m_scrollPos.y)
        return FALSE;
    if (bDoScroll)
        ScrollToDevicePosition(POINT{x, y});
    return TRUE;
}

void CScrollView::barMoved(int bar, int value)
{
    if (m_updatingBars || !widget())
        return;
    UINT code = bar == SB_HORZ ? (0xFF00u | SB_THUMBTRACK) : ((SB_THUMBTRACK << 8) | 0xFFu);
    OnScroll(code, UINT(value));
}

void CScrollView::updateBars()
{
    if (!m_frame || m_updatingBars)
        return;
    // Showing or hiding a bar changes the client area; settle in a few rounds.
    for (int round = 0; round < 3; ++round) {
        CRect before;
        GetClientRect(&before);
        m_updatingBars = true;
        for (int bar : {SB_HORZ, SB_VERT}) {
            QScrollBar* scrollBar = bar == SB_HORZ ? m_frame->horizontalScrollBar() : m_frame->verticalScrollBar();
            int page = bar == SB_HORZ ? before.Width() : before.Height();
            scrollBar->setRange(0, GetScrollLimit(bar));
            scrollBar->setPageStep(std::max(1, page));
            scrollBar->setSingleStep(std::max(1, page / 10));
        }
        m_updatingBars = false;
        // The frame shows or hides its bars in a queued call; settle now.
        QCoreApplication::sendPostedEvents(m_frame, QEvent::MetaCall);
        CRect after;
        GetClientRect(&after);
        if (after == before)
            break;
    }
    // A larger client area may leave the position past the new limit.
    CPoint wanted(std::min(int(m_scrollPos.x), GetScrollLimit(SB_HORZ)),
                  std::min(int(m_scrollPos.y), GetScrollLimit(SB_VERT)));
    if (wanted != m_scrollPos) {
        m_scrollPos = wanted;
        Invalidate(TRUE);
    }
    m_updatingBars = true;
    m_frame->horizontalScrollBar()->setValue(m_scrollPos.x);
    m_frame->verticalScrollBar()->setValue(m_scrollPos.y);
    m_updatingBars = false;
}

void CScrollView::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    updateBars();
}

void CScrollView::OnHScroll(UINT nSBCode, UINT nPos, CWnd*)
{
    OnScroll(0xFF00u | (nSBCode & 0xFF), nPos);
}

void CScrollView::OnVScroll(UINT nSBCode, UINT nPos, CWnd*)
{
    OnScroll(((nSBCode & 0xFF) << 8) | 0xFFu, nPos);
}

BOOL CScrollView::OnMouseWheel(UINT, short zDelta, CPoint)
{
    if (GetScrollLimit(SB_VERT) == 0)
        return FALSE;
    CRect client;
    GetClientRect(&client);
    int line = m_lineDev.cy ? m_lineDev.cy : std::max(1, client.Height() / 10);
    return OnScrollBy(CSize(0, -zDelta * 3 * line / WHEEL_DELTA));
}

// ---------------------------------------------------------------------------
// Drawing

void CScrollView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo)
{
    if (!pDC)
        return;
    pDC->SetMapMode(MM_TEXT);
    if (!pInfo && !pDC->IsPrinting())
        pDC->SetViewportOrg(-m_scrollPos.x, -m_scrollPos.y);
    else
        pDC->SetViewportOrg(0, 0);
}

void CScrollView::OnDraw(CDC*) {}

void CScrollView::OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }

void CScrollView::OnUpdate(CWnd*, LPARAM, CObject*) { Invalidate(TRUE); }

void CScrollView::OnPaint()
{
    CPaintDC dc(this);
    OnPrepareDC(&dc, nullptr);
    OnDraw(&dc);
}

// ---------------------------------------------------------------------------
// Printing

BOOL CScrollView::OnPreparePrinting(CPrintInfo* pInfo) { return DoPreparePrinting(pInfo); }

void CScrollView::OnBeginPrinting(CDC*, CPrintInfo*) {}

void CScrollView::OnPrint(CDC* pDC, CPrintInfo*) { OnDraw(pDC); }

void CScrollView::OnEndPrinting(CDC*, CPrintInfo*) {}

BOOL CScrollView::DoPreparePrinting(CPrintInfo* pInfo)
{
    if (!pInfo)
        return FALSE;
    if (pInfo->m_bDirect)
        return TRUE;
    auto dialog = std::make_unique<CPrintDialog>(FALSE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOSELECTION, this);
    dialog->SetPageRange(int(pInfo->GetMinPage()), int(pInfo->GetMaxPage()));
    if (dialog->DoModal() != IDOK)
        return FALSE;
    pInfo->m_strOutputFile = dialog->GetPrintToFilePath();
    pInfo->m_nCopies = dialog->GetCopies();
    pInfo->m_bLandscape = dialog->IsLandscape();
    pInfo->m_strPrinterName = dialog->GetDeviceName();
    if (!dialog->PrintAll()) {
        pInfo->m_nFromPage = UINT(std::max(dialog->GetFromPage(), int(pInfo->GetMinPage())));
        pInfo->m_nToPage = UINT(std::min(dialog->GetToPage(), int(pInfo->GetMaxPage())));
    }
    pInfo->m_pPD = std::move(dialog);
    return TRUE;
}

BOOL CScrollView::DoPrint(CPrintInfo* pInfo)
{
    m_printError.Empty();
    if (!pInfo || !OnPreparePrinting(pInfo))
        return FALSE;
    // Pages go to a PDF file: the one named for a direct job, or the one the
    // print dialog's print-to-file chose.
    CString path = pInfo->m_strOutputFile;
    if (path.IsEmpty()) {
        // The print device writes PDF only.
        AfxMessageBox("Printing goes to PDF files only: choose \"Print to file\" in the print dialog.");
        return FALSE;
    }
    CPrintDC dc;
    const int widthMM = pInfo->m_bLandscape ? 297 : 210;
    const int heightMM = pInfo->m_bLandscape ? 210 : 297;
    auto failed = [&] {
        m_printError.Format("Could not print to '%s': %s", path.GetString(), dc.GetErrorText().c_str());
        return FALSE;
    };
    if (!dc.CreatePdf(path, 300, widthMM, heightMM))
        return failed();
    CString title;
    GetWindowText(title);
    if (dc.StartDoc(title.IsEmpty() ? "Wavemill" : title.GetString()) <= 0)
        return failed();
    bool ok = true;
    try {
        OnBeginPrinting(&dc, pInfo);
        for (UINT page = pInfo->GetFromPage(); page <= pInfo->GetToPage() && pInfo->m_bContinuePrinting; ++page) {
            pInfo->m_nCurPage = page;
            if (dc.StartPage() <= 0) {
                ok = false;
                break;
            }
            int saved = dc.SaveDC();
            OnPrepareDC(&dc, pInfo);
            CSize ext = dc.GetWindowExt();
            pInfo->m_rectDraw = CRect(0, 0, ext.cx, ext.cy);
            OnPrint(&dc, pInfo);
            dc.RestoreDC(saved);
            if (dc.EndPage() <= 0) {
                ok = false;
                break;
            }
        }
    } catch (...) {
        // The job record lives only for this call: the view must let go of it
        // (OnEndPrinting) before the error goes on.
        OnEndPrinting(&dc, pInfo);
        dc.AbortDoc();
        throw;
    }
    OnEndPrinting(&dc, pInfo);
    if (ok)
        dc.EndDoc();
    else
        failed(), dc.AbortDoc();
    return ok ? TRUE : FALSE;
}

BOOL CScrollView::PrintToFile(const char* path)
{
    if (!path || !*path)
        return FALSE;
    CPrintInfo info;
    info.m_bDirect = TRUE;
    info.m_strOutputFile = path;
    return DoPrint(&info);
}
