/*
 * Shows one canvas in a scrolling window and carries input, zoom, painting and printing between
 * the window system and that canvas. In fit mode the canvas is resized to the client area;
 * otherwise its size stays and OnPrepareDC sets a zoomed mapping, from which the scroll range, the
 * background frame and centring are computed. Input passes through dispatchEvent, which keeps
 * drag-scroll gestures for the view and hands the rest to the canvas. Printing runs from
 * OnBeginPrinting through OnPrepareDC and OnPrint for a page to OnEndPrinting, and OnPrint relies
 * on the extents and heights that OnPrepareDC left behind. The canvas is not owned, so its
 * validity is checked before it is attached or detached.
 */
#include "framework/KxCanvasView.h"

#include "framework/KxCanvas.h"
#include "framework/KxEvent.h"
#include "graphics/KxBufferedContext.h"
#include "graphics/KxGraphics.h"
#include "platform/core/CException.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/ui/CClientDC.h"
#include "platform/ui/CMessageBox.h"
#include "platform/ui/CPrintInfo.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/ResourceIds.h"
#include "platform/ui/SysColors.h"

#include <algorithm>
#include <cstdio>

IMPLEMENT_DYNCREATE(KxCanvasView, CScrollView)

bool KxCanvasView::bDragScroll = false;
// Drag-scroll state is static, so all views share a single gesture. ptStart is the press point
// that offsets are measured from; ptEnd is the last release.
CPoint KxCanvasView::ptStart;
CPoint KxCanvasView::ptEnd;

using namespace KxCanvasViewMapping;

namespace {

constexpr COLORREF black = 0x000000;
constexpr COLORREF shadowGrey = 0x808080;
// DT_NOPREFIX keeps an ampersand in the text as a plain character, and DT_END_ELLIPSIS shortens a
// line too wide for the page.
constexpr UINT headerTextFormat = DT_SINGLELINE | DT_EXPANDTABS | DT_END_ELLIPSIS | DT_NOPREFIX;

} // namespace

KxCanvasView::KxCanvasView(KxCanvas* canvas)
    : canvas(nullptr),
      scale(fZoom[defaultZoomIndex]),
      zoomIndex(defaultZoomIndex),
      fitMode(1),
      origin(0, 0),
      scrollExtent(0, 0),
      headerEnabled(false),
      headerImageRect(0, 0, 0, 0),
      headerImageRight(false),
      footerEnabled(false),
      footerImageRect(0, 0, 0, 0),
      footerImageRight(false),
      headerHeight(0),
      footerHeight(0),
      margin(0),
      printMode(0),
      savedCanvasSize(0, 0)
{
    // Inside the body the name means the parameter, not the member. The member starts as null so
    // that setCanvas sees a change and registers this view as an observer.
    setCanvas(canvas);
}

KxCanvasView::~KxCanvasView()
{
    // The window goes while this class's handlers still run.
    if (widget())
        DestroyWindow();
    // The canvas may have gone before the view, so it is touched only if it is still live.
    if (KxCanvas::isValid(canvas))
        canvas->removeObserver(this);
    canvas = nullptr;
}

// ---------------------------------------------------------------------------
// Canvas

void KxCanvasView::setCanvas(KxCanvas* newCanvas)
{
    // Returning early for the current canvas also avoids registering this view as its observer
    // twice.
    if (!KxCanvas::isValid(newCanvas) || newCanvas == canvas)
        return;
    if (KxCanvas::isValid(canvas))
        canvas->removeObserver(this);
    canvas = newCanvas;
    canvas->addObserver(this);
    // Before the window exists only the pointer and the observer link are set; the scroll sizes
    // follow from OnSize or OnUpdate.
    if (widget()) {
        UpdateScrollSizes();
        Invalidate(TRUE);
    }
}

void KxCanvasView::dropCanvas(KxCanvas* dying)
{
    // A late notice about a canvas that has already been replaced must not clear the current one.
    if (canvas != dying)
        return;
    // No removeObserver call here, because the canvas is already being torn down. The empty scroll
    // size then removes the range that belonged to it.
    canvas = nullptr;
    if (widget()) {
        SetScrollSizes(MM_TEXT, SIZE{0, 0});
        Invalidate(TRUE);
    }
}

// ---------------------------------------------------------------------------
// Zoom and scrolling

void KxCanvasView::setScale(double s)
{
    // A refused scale leaves the old one in force. zoomIndex is not touched here; OnCommand moves
    // it before calling.
    if (!isAcceptedScale(s))
        return;
    scale = s;
    // OnUpdate without a hint recomputes the scroll sizes and repaints, which is what a new scale
    // needs.
    if (widget())
        OnUpdate(nullptr, 0, nullptr);
}

// Three cases: no canvas gives an empty range, fit mode resizes the canvas to the window, and zoom
// mode turns the canvas's logical size into device pixels for the scroll bars.
void KxCanvasView::UpdateScrollSizes()
{
    if (!widget())
        return;
    if (!canvas) {
        SetScrollSizes(MM_TEXT, SIZE{0, 0});
        return;
    }
    if (fitMode == 1) {
        CRect client;
        GetClientRect(&client);
        // Each side is at least 100, so a client area of 60 by 300 is passed on as 100 by 300.
        SetScaleToFitSize(SIZE{std::max(100, client.Width()), std::max(100, client.Height())});
        fitCanvasToClient();
        return;
    }
    CSize logical = logicalScrollSize(canvas->getSize(), canvas->getLocation());
    CClientDC dc(this);
    // Sets the zoomed mapping that LPtoDP uses below. Fit mode has already returned, so
    // OnPrepareDC does not stop short of it.
    OnPrepareDC(&dc, nullptr);
    CSize device = logical;
    dc.LPtoDP(&device);
    // The extent is already in pixels, so it goes to the scroll view as MM_TEXT. The absolute
    // value guards against a mapping with a flipped axis.
    scrollExtent = CSize(std::abs(int(device.cx)), std::abs(int(device.cy)));
    SetScrollSizes(MM_TEXT, scrollExtent);
}

void KxCanvasView::fitCanvasToClient()
{
    // The fitting flag stops re-entry when resizing the canvas leads back here. OnPrint raises the
    // same flag to hold off fitting while it has the canvas at page size.
    if (!canvas || fitting || !widget())
        return;
    CRect client;
    GetClientRect(&client);
    // A minimised window has an empty client area; the canvas then keeps its last size.
    if (client.IsRectEmpty())
        return;
    fitting = true;
    // A library exception is caught inside guarded, so the flag is still lowered afterwards.
    guarded([&] {
        canvas->fitTo(client.Size());
        return true;
    });
    fitting = false;
}

// Converts the point to client pixels, adds the scroll position to get its place in the whole
// range, and subtracts half the client size. With device x 300, scroll 200 and width 400 the
// target is 300; a limit of 250 cuts it to 250.
void KxCanvasView::setCenterPoint(const CPoint& point)
{
    if (!widget())
        return;
    CClientDC dc(this);
    OnPrepareDC(&dc, nullptr);
    CPoint device = point;
    dc.LPtoDP(&device);
    CPoint scrolled = GetDeviceScrollPosition();
    CRect client;
    GetClientRect(&client);
    CPoint wanted = scrolled;
    // An axis with no scroll range keeps its present position.
    if (GetScrollLimit(SB_HORZ) > 0)
        wanted.x = std::clamp(int(device.x + scrolled.x - client.Width() / 2), 0, GetScrollLimit(SB_HORZ));
    if (GetScrollLimit(SB_VERT) > 0)
        wanted.y = std::clamp(int(device.y + scrolled.y - client.Height() / 2), 0, GetScrollLimit(SB_VERT));
    ScrollToDevicePosition(wanted);
}

void KxCanvasView::scroll(const CPoint& offset)
{
    // The two axes are worked out separately, each from its own position, offset and limit.
    CPoint now = GetDeviceScrollPosition();
    CPoint next(dragScrollPosition(now.x, offset.x, GetScrollLimit(SB_HORZ)),
                dragScrollPosition(now.y, offset.y, GetScrollLimit(SB_VERT)));
    ScrollToDevicePosition(next);
}

BOOL KxCanvasView::OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll)
{
    BOOL moved = CScrollView::OnScroll(nScrollCode, nPos, bDoScroll);
    // Partial scrolling leaves artefacts at large zoom.
    if (moved && bDoScroll && scale >= 2.0)
        Invalidate(TRUE);
    return moved;
}

void KxCanvasView::OnSize(UINT nType, int cx, int cy)
{
    CScrollView::OnSize(nType, cx, cy);
    // Fit mode fits the canvas to the client area; zoom mode keeps the scroll
    // sizes in step with it.
    UpdateScrollSizes();
}

void KxCanvasView::OnUpdate(CWnd*, LPARAM, CObject* pHint)
{
    // A canvas passed as the hint becomes the one shown; other hints only cause a refresh.
    if (pHint && pHint->IsKindOf(RUNTIME_CLASS(KxCanvas)))
        setCanvas(static_cast<KxCanvas*>(pHint));
    UpdateScrollSizes();
    Invalidate(TRUE);
}

// ---------------------------------------------------------------------------
// Device preparation

void KxCanvasView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo)
{
    CScrollView::OnPrepareDC(pDC, pInfo);
    if (!pDC || !widget())
        return;
    CRect client;
    GetClientRect(&client);
    if (client.IsRectEmpty())
        return;
    // Either a print info or a printing device selects the page mapping; a plain screen device
    // gets the zoom mapping.
    const bool printing = pInfo || pDC->IsPrinting();
    // In fit mode the canvas itself has the window's size, so the base class's mapping is left as
    // it is.
    if (!printing && fitMode == 1)
        return;
    if (!canvas)
        return;
    // Must come before the extents are set: GDI ignores window and viewport extents in fixed
    // mapping modes such as MM_TEXT.
    pDC->SetMapMode(MM_ANISOTROPIC);
    CSize canvasSize = canvas->getSize();
    if (!printing) {
        // Extents are held at 1 or more because a zero extent is not a valid mapping.
        pDC->SetWindowExt(std::max(1, int(canvasSize.cx)), std::max(1, int(canvasSize.cy)));
        CSize viewport = screenViewportExtent(canvasSize, KxComponent::iDPI, scale);
        pDC->SetViewportExt(std::max(1, int(viewport.cx)), std::max(1, int(viewport.cy)));
        return;
    }
    // HORZSIZE and VERTSIZE give the paper's printable size in millimetres, while HORZRES and
    // VERTRES below give it in pixels. The first sets the logical page, the second the area it is
    // spread over.
    CSize page = printPageExtent(pDC->GetDeviceCaps(HORZSIZE), pDC->GetDeviceCaps(VERTSIZE),
                                 KxComponent::iDPI, fitMode == 1, scale, canvasSize);
    CSize resolution(std::max(1, pDC->GetDeviceCaps(HORZRES)), std::max(1, pDC->GetDeviceCaps(VERTRES)));
    pDC->SetWindowExt(std::max(1, int(page.cx)), std::max(1, int(page.cy)));
    pDC->SetViewportExt(resolution);
    // Cleared for each preparation, so values from an earlier page do not remain once header and
    // footer are switched off.
    headerHeight = footerHeight = 0;
    margin = 0;
    if (headerEnabled || footerEnabled) {
        // Measured in the page's logical units, then the page grows by the margin.
        measureHeaderFooter(pDC);
        margin = printMargin(headerHeight, footerHeight);
        // The viewport stays the same while the window extent grows, so everything shrinks to make
        // room. A page width of 800 with a margin of 80 becomes 880 units over the same pixels,
        // about 91 percent of the former size.
        pDC->SetWindowExt(std::max(1, int(page.cx + margin)), std::max(1, int(page.cy + margin)));
    }
    // Taken through the finished mapping, so this has to follow the last change of the extents.
    CPoint deviceOrigin(0, 0);
    pDC->DPtoLP(&deviceOrigin);
    origin = CPoint(canvas->getLocation().x - deviceOrigin.x, canvas->getLocation().y - deviceOrigin.y);
}

void KxCanvasView::measureHeaderFooter(CDC* pDC)
{
    auto measure = [&](const KxString& text, bool enabled, const CBitmap& image, const CRect& imageRect) {
        // A disabled band takes no height, even when its text or image is still set.
        if (!enabled)
            return 0;
        int height = 0;
        if (!text.isEmpty()) {
            CRect box(0, 0, 0, 0);
            // DT_CALCRECT only sizes the box and draws nothing. The result is in logical units, so
            // the page mapping must already be set.
            pDC->DrawText(text.c_str(), -1, &box, DT_CALCRECT | DT_EXPANDTABS | DT_SINGLELINE | DT_NOPREFIX);
            height = box.Height();
        }
        // The band is as high as the taller of the two: text of 16 and an image of 40 give 40.
        if (image.GetSafeHandle())
            height = std::max(height, int(imageRect.Height()));
        return height;
    };
    headerHeight = measure(headerText, headerEnabled, headerImage, headerImageRect);
    footerHeight = measure(footerText, footerEnabled, footerImage, footerImageRect);
}

// ---------------------------------------------------------------------------
// Painting

BOOL KxCanvasView::OnEraseBkgnd(CDC* pDC)
{
    // TRUE tells the window system that the background is dealt with, so it does no erasing of its
    // own.
    if (!pDC)
        return TRUE;
    CRect client;
    GetClientRect(&client);
    if (!canvas) {
        pDC->FillSolidRect(&client, shadowGrey);
        return TRUE;
    }
    // The canvas outline and shadow in device pixels of the current mapping.
    int saved = pDC->SaveDC();
    // The canvas mapping is needed only to convert the three rectangles. It is undone by
    // RestoreDC, and the fills below work in plain client pixels.
    OnPrepareDC(pDC, nullptr);
    CRect bounds = canvas->getBounds();
    bounds.NormalizeRect();
    CRect outline = bounds;
    outline.InflateRect(1, 1);
    // The shadow is two strips shifted down and right by 4. For bounds 0, 0, 100, 50 the right
    // strip is 101, 4, 104, 54 and the bottom strip 4, 51, 104, 54, both starting where the
    // outline ends.
    CRect right(bounds.right + 1, bounds.top + 4, bounds.right + 4, bounds.bottom + 4);
    CRect bottom(bounds.left + 4, bounds.bottom + 1, bounds.right + 4, bounds.bottom + 4);
    pDC->LPtoDP(&outline);
    pDC->LPtoDP(&right);
    pDC->LPtoDP(&bottom);
    pDC->RestoreDC(saved);
    outline.NormalizeRect();
    right.NormalizeRect();
    bottom.NormalizeRect();

    COLORREF face = GetSysColor(COLOR_BTNFACE);
    // Four bands fill the area around the outline and leave its inside to OnDraw. The lower bound
    // of 0 drops a band when the canvas reaches past that edge of the window.
    pDC->FillSolidRect(client.left, client.top, client.Width(), std::max(0, int(outline.top - client.top)), face);
    pDC->FillSolidRect(client.left, outline.bottom, client.Width(),
                       std::max(0, int(client.bottom - outline.bottom)), face);
    pDC->FillSolidRect(client.left, outline.top, std::max(0, int(outline.left - client.left)), outline.Height(), face);
    pDC->FillSolidRect(outline.right, outline.top, std::max(0, int(client.right - outline.right)),
                       outline.Height(), face);
    CBrush frame;
    frame.CreateSolidBrush(black);
    pDC->FrameRect(&outline, &frame);
    // The shadow lies on top of the bands, so it has to be filled after them.
    pDC->FillSolidRect(&right, shadowGrey);
    pDC->FillSolidRect(&bottom, shadowGrey);
    return TRUE;
}

void KxCanvasView::paintCanvas(CDC* pDC, KxCanvas* page)
{
    // Above a scale of 1.5 painting goes straight to the device even with double buffering on:
    // 1.25 is buffered, 2.0 is not.
    if (!KxComponent::bDoubleBuffered || scale > 1.5) {
        KxGraphics g(pDC, false);
        page->paintAll(g);
        return;
    }
    // Declared before the graphics object so that it outlives it.
    KxBufferedContext buffer(pDC, false);
    KxGraphics g(buffer.getGraphics(), false);
    page->paintAll(g);
}

void KxCanvasView::OnDraw(CDC* pDC)
{
    if (!canvas || !canvas->isShowing())
        return;
    CRect bounds = canvas->getBounds();
    // Keeps components from painting over the frame and shadow around the canvas.
    pDC->IntersectClipRect(&bounds);
    // The old value is put back rather than false, so a paint that happens during printing leaves
    // the flag set for the rest of the job.
    const bool wasPainting = KxComponent::bPainting;
    KxComponent::bPainting = true;
    guarded([&] {
        paintCanvas(pDC, canvas);
        return true;
    });
    KxComponent::bPainting = wasPainting;
}

// ---------------------------------------------------------------------------
// Events

bool KxCanvasView::dispatchEvent(KxEvent& e)
{
    return guarded([&] {
        switch (e.kind) {
        case KxEvent::MOUSE_PRESSED:
            if (canvas)
                KxComponent::setMenuTarget(nullptr);
            // With the capture held, moves and the release still arrive when the pointer leaves
            // the window.
            SetCapture();
            // Another press while drag-scrolling only moves the anchor; the canvas does not see
            // it.
            if (bDragScroll) {
                ptStart = e.point;
                return true;
            }
            // Shift and Ctrl held together at the press start drag-scrolling, and that press is
            // kept from the canvas.
            if ((e.modifiers & KxEvent::SHIFT) && (e.modifiers & KxEvent::CTRL)) {
                bDragScroll = true;
                ptStart = e.point;
                return true;
            }
            break;
        case KxEvent::MOUSE_RELEASED:
            ptEnd = e.point;
            ReleaseCapture();
            // The release that ends drag-scrolling belongs to the scrolling.
            if (bDragScroll) {
                bDragScroll = false;
                return true;
            }
            break;
        case KxEvent::MOUSE_DRAGGED:
        case KxEvent::MOUSE_MOVED:
            // While drag-scrolling, all moves are consumed, but only a drag inside the canvas area
            // scrolls.
            if (bDragScroll) {
                if (e.kind == KxEvent::MOUSE_DRAGGED && canvas) {
                    // The client rectangle is shifted by the canvas location so that it can be
                    // compared with the event point. ptStart stays put during the drag, so the
                    // offset is the whole distance from the press.
                    CRect client = canvas->getClientRect();
                    client.OffsetRect(canvas->getLocation());
                    if (client.PtInRect(e.point))
                        scroll(CPoint(e.point.x - ptStart.x, e.point.y - ptStart.y));
                }
                return true;
            }
            break;
        default:
            break;
        }
        // False means nobody took the event; that is also the result when a library exception was
        // reported.
        return canvas ? canvas->deliverEvent(e) : false;
    });
}

void KxCanvasView::OnLButtonDown(UINT nFlags, CPoint point)
{
    SetFocus();
    mouseEvent(WM_LBUTTONDOWN, nFlags, point);
}

void KxCanvasView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    LPARAM lParam = MAKELPARAM(WORD(nRepCnt), WORD(nFlags));
    if (nChar == VK_BACK) {
        // Posted rather than sent, so the frame handles it after this handler has returned. The
        // key is consumed here even without a frame.
        if (CWnd* frame = GetParentFrame())
            frame->PostMessage(WM_KEYDOWN, nChar, lParam);
        return;
    }
    if (nChar == VK_F5) {
        Invalidate(TRUE);
        return;
    }
    keyEvent(WM_KEYDOWN, nChar, nRepCnt, nFlags);
}

BOOL KxCanvasView::PreTranslateMessage(MSG* pMsg)
{
    // The canvas sees the message before the base class does; if it takes it, normal translation
    // is skipped.
    if (canvas && canvas->preTranslateChar(this, pMsg))
        return TRUE;
    return CScrollView::PreTranslateMessage(pMsg);
}

void KxCanvasView::OnTimer(UINT_PTR nIDEvent)
{
    // Other timers belong to the base class, which also gets this view's tick when the canvas
    // declines it.
    if (nIDEvent != TIMER_ID || !canvas) {
        CScrollView::OnTimer(nIDEvent);
        return;
    }
    if (!timerEvent(canvas, nIDEvent))
        CScrollView::OnTimer(nIDEvent);
}

BOOL KxCanvasView::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Control notifications (whatever their code, BN_CLICKED is 0) and views
    // without a canvas take the default way.
    if (KxCanvas::isControlNotification(lParam) || !canvas)
        return CScrollView::OnCommand(wParam, lParam);
    const UINT command = LOWORD(wParam);
    // Zoom commands are handled first and end here. Other commands go to the canvas, the base
    // class, the parent frame and the application in turn, stopping at the first that handles
    // them.
    if (isZoomCommand(command)) {
        zoomIndex = zoomIndexAfter(command, zoomIndex);
        setScale(fZoom[zoomIndex]);
        return TRUE;
    }
    if (commandEvent(canvas, wParam, lParam))
        return TRUE;
    if (CScrollView::OnCommand(wParam, lParam))
        return TRUE;
    // The comparison with this keeps the view from sending the command to itself without end.
    if (CWnd* frame = GetParentFrame(); frame && frame != this)
        if (frame->SendMessage(WM_COMMAND, wParam, lParam))
            return TRUE;
    CWinApp* app = AfxGetApp();
    return app ? app->OnCommand(wParam, lParam) : FALSE;
}

// ---------------------------------------------------------------------------
// Creation

int KxCanvasView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    // A result of -1 makes window creation fail, so no timer or tooltip is set up in that case.
    if (CScrollView::OnCreate(lpCreateStruct) == -1)
        return -1;
    SetTimer(TIMER_ID, TIMER_PERIOD_MS);
    createToolTip();
    return 0;
}

void KxCanvasView::OnDestroy()
{
    KillTimer(TIMER_ID);
    destroyToolTip();
    // The flag is shared by all views. Left set after a window closed in the middle of a drag, it
    // would make another view swallow mouse moves.
    if (bDragScroll)
        bDragScroll = false;
    CScrollView::OnDestroy();
}

// ---------------------------------------------------------------------------
// Header and footer

void KxCanvasView::setHeaderText(const char* text)
{
    // Null counts as empty text, and empty text switches the header off even if an image is
    // loaded.
    headerText = text ? text : "";
    headerEnabled = !headerText.isEmpty();
}

void KxCanvasView::setFooterText(const char* text)
{
    footerText = text ? text : "";
    footerEnabled = !footerText.isEmpty();
}

void KxCanvasView::enableHeaderFooter(bool enable)
{
    // Switches both bands while keeping their texts and images, so they can be turned on again
    // later.
    headerEnabled = enable;
    footerEnabled = enable;
}

bool KxCanvasView::loadImage(CBitmap& image, CRect& imageRect, bool& right, bool&, const char* name,
                             int alignment)
{
    // The resource is tried in a separate bitmap first, so a name that cannot be found leaves the
    // current image in place.
    CBitmap probe;
    if (name && *name && probe.LoadBitmap(name) && image.DeleteObject() >= 0 && image.LoadBitmap(name)) {
        imageRect = CRect(0, 0, image.GetWidth(), image.GetHeight());
        right = alignment != 0;
        return true;
    }
    char text[512];
    const bool restoring = image.GetSafeHandle() != nullptr;
    // snprintf cuts a long resource name to fit the buffer and still ends the text with a null.
    std::snprintf(text, sizeof text, "Image Load Failure.. Unable to find resource '%s'%s", name ? name : "",
                  restoring ? ". \n\nRestoring old bitmap now!" : "");
    AfxMessageBox(text);
    if (!restoring) {
        image.DeleteObject();
        imageRect = CRect(0, 0, 0, 0);
    }
    return true;
}

bool KxCanvasView::setHeaderImage(const char* name, int alignment)
{
    return loadImage(headerImage, headerImageRect, headerImageRight, headerEnabled, name, alignment);
}

bool KxCanvasView::setFooterImage(const char* name, int alignment)
{
    return loadImage(footerImage, footerImageRect, footerImageRight, footerEnabled, name, alignment);
}

// ---------------------------------------------------------------------------
// Printing

BOOL KxCanvasView::OnPreparePrinting(CPrintInfo* pInfo)
{
    pInfo->SetMinPage(1);
    // A missing canvas or a page spread below 1 still gives one page.
    pInfo->SetMaxPage(UINT(std::max(1, canvas ? canvas->getPageSpread() : 1)));
    return DoPreparePrinting(pInfo);
}

void KxCanvasView::OnBeginPrinting(CDC*, CPrintInfo* pInfo)
{
    // Stays set for the whole job; OnEndPrinting clears it.
    KxComponent::bPainting = true;
    if (!canvas)
        return;
    // The print info is set before beginPrint runs, and OnEndPrinting takes it away only after
    // endPrint.
    canvas->setPrintInfo(pInfo);
    guarded([&] {
        canvas->beginPrint();
        return true;
    });
}

void KxCanvasView::drawHeaderFooter(CDC* pDC, CPrintInfo*)
{
    // The window extent set by OnPrepareDC, so it includes the margin and spans the full printable
    // area.
    CSize page = pDC->GetWindowExt();
    auto drawImage = [&](const CBitmap& image, const CRect& imageRect, bool right, bool top) {
        if (!image.GetSafeHandle())
            return;
        if (image.GetWidth() <= 0 || image.GetHeight() <= 0) {
            AfxMessageBox("Bad bitmap configuration");
            return;
        }
        // A right-aligned image ends at the page edge: on a page 880 wide, an image of width 100
        // starts at 780.
        int x = right ? page.cx - imageRect.Width() : 0;
        int y = top ? 0 : page.cy - imageRect.Height();
        pDC->StretchBitmap(x, y, imageRect.Width(), imageRect.Height(), &image, 0, 0, image.GetWidth(),
                           image.GetHeight(), SRCCOPY);
    };
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(black);
    if (headerEnabled) {
        CRect area(0, 0, page.cx, headerHeight);
        pDC->DrawText(headerText.c_str(), -1, &area, headerTextFormat | DT_CENTER | DT_TOP);
        drawImage(headerImage, headerImageRect, headerImageRight, true);
    }
    if (footerEnabled) {
        CRect area(0, page.cy - footerHeight, page.cx, page.cy);
        pDC->DrawText(footerText.c_str(), -1, &area, headerTextFormat | DT_CENTER | DT_BOTTOM);
        drawImage(footerImage, footerImageRect, footerImageRight, false);
    }
    // The canvas is centred on the page; paintAll adds its location.
    const CPoint offset = printCanvasOffset(int(margin), headerHeight, footerHeight);
    const CPoint location = canvas ? canvas->getLocation() : CPoint(0, 0);
    // Moving the window origin is the last step, since header and footer are placed from the page
    // corner. With location 30 and offset 40 the origin is -10, so the canvas starts 40 units into
    // the page.
    pDC->SetWindowOrg(location.x - offset.x, location.y - offset.y);
}

void KxCanvasView::OnPrint(CDC* pDC, CPrintInfo* pInfo)
{
    if (!canvas)
        return;
    drawHeaderFooter(pDC, pInfo);
    guarded([&] {
        if (fitMode == 1) {
            // The same calculation as in OnPrepareDC, without the margin, so the canvas fills the
            // page and leaves the margin free.
            CSize page = printPageExtent(pDC->GetDeviceCaps(HORZSIZE), pDC->GetDeviceCaps(VERTSIZE),
                                         KxComponent::iDPI, true, scale, canvas->getSize());
            // The view must not fit the canvas back to the screen meanwhile;
            // the size comes back even when painting the page throws.
            CSize before = canvas->getSize();
            const bool wasFitting = fitting;
            fitting = true;
            // This inner guard catches a library exception from layout or painting, so the lines
            // that restore size and flag still run.
            bool painted = guarded([&] {
                canvas->setSize(page.cx, page.cy);
                canvas->layoutAll();
                if (canvas->isShowing())
                    paintCanvas(pDC, canvas);
                return true;
            });
            canvas->setSize(before.cx, before.cy);
            fitting = wasFitting;
            // Lays the components out again for the restored screen size.
            canvas->layoutAll();
            return painted;
        }
        KxCanvas* page = canvas;
        if (printMode == 2 && pInfo) {
            // Page numbers start at 1 and the list at 0, so page 3 prints pages[2]. A number
            // outside the list gives null, and that sheet carries only the header and footer.
            int index = int(pInfo->m_nCurPage) - 1;
            page = index >= 0 && index < pages.size() ? pages[index] : nullptr;
        }
        if (KxCanvas::isValid(page) && page->isShowing())
            paintCanvas(pDC, page);
        return true;
    });
}

void KxCanvasView::OnEndPrinting(CDC*, CPrintInfo*)
{
    if (canvas) {
        // endPrint and the layout are guarded separately, so an exception in the first still lets
        // the print info be cleared and the layout run.
        guarded([&] {
            canvas->endPrint();
            return true;
        });
        canvas->setPrintInfo(nullptr);
        guarded([&] {
            canvas->layoutAll();
            return true;
        });
    }
    // Outside the canvas check, because OnBeginPrinting sets the flag even without a canvas.
    KxComponent::bPainting = false;
}
