/*
 * Acts as the top of a component tree that one or more host windows display. Events enter through
 * routeCommand, preTranslateChar or deliverEvent, which convert the event's point to the
 * coordinates of the component they pick. Changes travel the other way: invalidateRect turns
 * canvas rectangles into device rectangles for the observer windows, and repaintRect paints
 * straight into their devices, with bPainting raised meanwhile so that invalidateRect ignores
 * requests. Re-layouts asked for through appendUpdate wait in the updater until idle time. The
 * live count and the list of valid canvases are shared by all canvases and follow construction and
 * destruction.
 */
#include "framework/KxCanvas.h"
#include "platform/core/CArchiveException.h"

#include "foundation/KxInteger.h"

#include "framework/KxCanvasView.h"
#include "framework/KxCanvasWnd.h"
#include "framework/KxEvent.h"
#include "framework/KxLayout.h"
#include "framework/KxPanel.h"
#include "graphics/KxBufferedContext.h"
#include "graphics/KxGraphics.h"
#include "platform/core/CArchive.h"
#include "platform/core/CException.h"
#include "platform/gdi/CDC.h"
#include "platform/ui/CClientDC.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/ResourceIds.h"
#include "platform/ui/WinMessages.h"

#include <algorithm>

IMPLEMENT_SERIAL(KxCanvas, KxContainer, 0)

int KxCanvas::iCount = 0;
KxVector<KxCanvas> KxCanvas::vValid;
KxCanvas::GlobalSwitch KxCanvas::fastScrollPanes;
KxCanvas::GlobalSwitch KxCanvas::animateTooltips;
KxCanvas::ToolTipFactory KxCanvas::pToolTipFactory = nullptr;
KxCanvas::GlobalSwitch KxCanvas::analysisOnDrags{&KxPanel::isCalcOnDrag, &KxPanel::setCalcOnDrag};

namespace {

constexpr COLORREF gridDotColour = 0xA0A0A0;

// The worksheet dialog ("KXCANVAS").
class KxCanvasDialog : public CDialog
{
public:
    // The dialog works on copies: the constructor reads the current settings, OnInitDialog shows
    // them and OnOK reads the controls back. Only KxCanvas::properties writes to the canvas, after
    // IDOK, so cancelling changes nothing.
    KxCanvasDialog(KxCanvas* canvas, CWnd* parent) : CDialog("KXCANVAS", parent), canvas(canvas)
    {
        name = canvas->getName();
        gridDots = canvas->isGridDots();
        orientation = canvas->getOrientation();
        doubleBuffered = KxComponent::bDoubleBuffered;
        fastPanes = read(KxCanvas::fastScrollPanes);
        tooltips = read(KxCanvas::animateTooltips);
        dragAnalysis = read(KxCanvas::analysisOnDrags);
    }

    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        SetDlgItemText(IDC_CANVAS_NAME, name);
        CheckDlgButton(IDC_CANVAS_GRID_DOTS, gridDots ? 1 : 0);
        CheckRadioButton(IDC_CANVAS_PORTRAIT, IDC_CANVAS_LANDSCAPE, orientation == 1 ? IDC_CANVAS_LANDSCAPE : IDC_CANVAS_PORTRAIT);
        CheckDlgButton(IDC_CANVAS_DOUBLE_BUFFERING, doubleBuffered ? 1 : 0);
        initSwitch(IDC_CANVAS_FAST_SCROLL_PANES, KxCanvas::fastScrollPanes, fastPanes);
        initSwitch(IDC_CANVAS_ANIMATE_TOOLTIPS, KxCanvas::animateTooltips, tooltips);
        initSwitch(IDC_CANVAS_DRAG_ANALYSIS, KxCanvas::analysisOnDrags, dragAnalysis);
        return TRUE;
    }
    // The controls are read before the base class ends the dialog.
    void OnOK() override
    {
        name = GetDlgItemText(IDC_CANVAS_NAME);
        gridDots = IsDlgButtonChecked(IDC_CANVAS_GRID_DOTS) != 0;
        orientation = IsDlgButtonChecked(IDC_CANVAS_LANDSCAPE) ? 1 : 0;
        doubleBuffered = IsDlgButtonChecked(IDC_CANVAS_DOUBLE_BUFFERING) != 0;
        fastPanes = IsDlgButtonChecked(IDC_CANVAS_FAST_SCROLL_PANES) != 0;
        tooltips = IsDlgButtonChecked(IDC_CANVAS_ANIMATE_TOOLTIPS) != 0;
        dragAnalysis = IsDlgButtonChecked(IDC_CANVAS_DRAG_ANALYSIS) != 0;
        CDialog::OnOK();
    }

    KxCanvas* canvas;
    CString name;
    bool gridDots;
    int orientation;
    bool doubleBuffered;
    bool fastPanes;
    bool tooltips;
    bool dragAnalysis;

private:
    // A switch without a getter shows as off.
    static bool read(const KxCanvas::GlobalSwitch& s) { return s.get ? s.get() : false; }
    void initSwitch(int id, const KxCanvas::GlobalSwitch& s, bool value)
    {
        CheckDlgButton(id, value ? 1 : 0);
        // A switch whose owner is not linked in cannot be changed here.
        if (!s.set)
            if (CWnd* item = GetDlgItem(id))
                item->EnableWindow(FALSE);
    }
};

// Does nothing for a switch without a setter, the same switches whose check boxes initSwitch
// disables.
void store(const KxCanvas::GlobalSwitch& s, bool value)
{
    if (s.set)
        s.set(value);
}

} // namespace

// ---------------------------------------------------------------------------
// Deferred updates

bool KxCanvasUpdater::run()
{
    // Taken out first: a re-layout may ask for further updates.
    KxVector<KxComponent> batch;
    batch.copy(pending);
    pending.removeAll();
    for (KxComponent* component : batch) {
        // A component may have left the canvas since it was queued, so nothing is called on it
        // before this test.
        if (!canvas->isChild(component))
            continue;
        // The first call marks the area the component covers before the layout, the second the
        // area it covers afterwards.
        component->invalidate(false);
        component->layoutAll();
        component->invalidate(false);
    }
    // Requests made during the run keep the task queued for the next idle call.
    return pending.isEmpty();
}

// ---------------------------------------------------------------------------
// Construction

KxCanvas::KxCanvas()
    : KxContainer("Untitled"), orientation(0), printInfo(nullptr), updater(this)
{
    // The default sheet is 8 by 6 inches: at 96 dots per inch, 768 by 576.
    extents = CRect(0, 0, iDPI * 8, iDPI * 6);
    setGrid(8);
    background = 0xFFFFFF;
    foreground = 0x808080;
    insets = CRect(0, 0, 0, 0);
    clipToExtents = false;
    setMenu("KxCanvas");
    // The layout that lets children be moved and resized freely.
    if (KxLayout* bag = createLayout("KxBagLayout"))
        setLayout(bag);
    ++iCount;
    vValid.addElement(this);
}

KxCanvas::~KxCanvas()
{
    // The last canvas to go clears the clip, since no other canvas is left to paste it into.
    if (--iCount == 0)
        clearClip();
    // The task queue holds a pointer to the updater, which is a member of this canvas; left
    // queued, it would be run after its memory is gone.
    KxTask::removeTask(&updater);
    // The list is copied and emptied first, so a window that calls removeObserver while it drops
    // the canvas does not disturb the loop.
    std::vector<CWnd*> watching = observers;
    observers.clear();
    for (CWnd* window : watching) {
        if (KxCanvasView* view = asCanvasView(window))
            view->dropCanvas(this);
        else if (auto* wnd = dynamic_cast<KxCanvasWnd*>(window))
            wnd->dropCanvas(this);
    }
    vValid.removeElement(this);
}

// A canvas at (10, 20) holding a panel at (100, 50) with a button at (5, 5) gives (115, 75) for
// the button. A null component gives (0, 0).
CPoint KxCanvas::offsetInWindow(const KxComponent* component)
{
    CPoint offset(0, 0);
    for (const KxComponent* c = component; c; c = c->getParent())
        offset += c->getLocation();
    return offset;
}

bool KxCanvas::holds(const KxComponent* component) const
{
    return component && (component == this || component->isAncestor(this));
}

void KxCanvas::reportException(CException* e)
{
    e->ReportError();
    e->Delete();
}

// The target is forgotten after one command, also when its handler throws, so that a later command
// does not go to a component whose menu is long closed. It stays set while the handler runs.
bool KxCanvas::routeCommand(KxEvent& e)
{
    KxComponent* target = getMenuTarget();
    if (!target || !holds(target))
        return deliverEvent(e);
    e.point -= offsetInWindow(target);
    bool handled = false;
    try {
        handled = target->dispatchEvent(e);
    } catch (...) {
        setMenuTarget(nullptr);
        throw;
    }
    setMenuTarget(nullptr);
    return handled;
}

bool KxCanvas::preTranslateChar(CWnd* window, const MSG* message)
{
    if (!message || message->message != WM_CHAR)
        return false;
    KxComponent* focus = getFocus();
    if (!holds(focus))
        return false;
    return reportingExceptions([&] {
        KxEvent e(window, message->message, message->wParam, message->lParam, 0);
        e.point -= offsetInWindow(focus);
        return focus->processKeyEvent(e);
    });
}

// The name can belong to a class of another kind, so the new object is checked before the cast and
// deleted when it is no layout.
KxLayout* KxCanvas::createLayout(const char* className)
{
    if (CRuntimeClass* type = CRuntimeClass::FromName(className))
        if (CObject* object = type->CreateObject()) {
            if (object->IsKindOf(RUNTIME_CLASS(KxLayout)))
                return static_cast<KxLayout*>(object);
            delete object;
        }
    return nullptr;
}

void KxCanvas::fitTo(const CSize& size)
{
    setSize(size.cx, size.cy);
    componentResized();
    layoutAll();
}

// The pointer is only looked up in the list and not followed here, so a caller can ask about a
// canvas that may already be gone.
bool KxCanvas::isValid(const KxCanvas* canvas)
{
    return canvas && vValid.contains(canvas);
}

// ---------------------------------------------------------------------------
// Observers

void KxCanvas::addObserver(CWnd* window)
{
    if (!window || std::find(observers.begin(), observers.end(), window) != observers.end())
        return;
    observers.push_back(window);
    // This also happens when a window is added after the last observer was removed, so the tree is
    // laid out each time it becomes visible to a first window again.
    if (observers.size() == 1)
        layoutAll();
}

void KxCanvas::removeObserver(CWnd* window)
{
    std::erase(observers, window);
}

CWnd* KxCanvas::getView(int i) const
{
    return i >= 0 && i < getViewCount() ? observers[size_t(i)] : nullptr;
}

KxCanvasView* KxCanvas::asCanvasView(CWnd* window)
{
    return window && window->IsKindOf(RUNTIME_CLASS(KxCanvasView)) ? static_cast<KxCanvasView*>(window)
                                                                      : nullptr;
}

// ---------------------------------------------------------------------------
// Devices and window updates

CDC* KxCanvas::preparedDevice(CWnd* window) const
{
    // A window without a widget has nothing to draw on. Callers must expect null and delete the
    // device otherwise.
    if (!window || !window->widget())
        return nullptr;
    CDC* dc = new CClientDC(window);
    window->OnPrepareDC(dc, nullptr);
    return dc;
}

CDC* KxCanvas::getGraphics(CWnd* window)
{
    CDC* dc = preparedDevice(window);
    // Moving the window origin by the negative location puts logical (0, 0) at the canvas's
    // corner: for a canvas at (10, 20), drawing at (0, 0) lands on the parent's (10, 20).
    if (dc)
        dc->OffsetWindowOrg(-location.x, -location.y);
    return dc;
}

CDC* KxCanvas::getGraphics(int index)
{
    return getGraphics(getView(index));
}

// The answer refers to the first observer. The location passes through that window's mapping, then
// from its client area to the screen; without a usable window it is returned unconverted.
CPoint KxCanvas::getLocationOnScreen() const
{
    CWnd* window = getView(0);
    CDC* dc = preparedDevice(window);
    if (!dc)
        return location;
    CPoint point = location;
    dc->LPtoDP(&point);
    delete dc;
    window->ClientToScreen(&point);
    return point;
}

void KxCanvas::setExtents(const CRect& rect)
{
    KxContainer::setExtents(rect);
    // The loop runs over a copy, because updating scroll sizes can call back into code that adds
    // or removes observers.
    for (CWnd* window : std::vector<CWnd*>(observers))
        if (KxCanvasView* view = asCanvasView(window)) {
            view->UpdateScrollSizes();
            view->Invalidate(TRUE);
        }
}

void KxCanvas::refresh()
{
    for (CWnd* window : observers)
        window->Invalidate(TRUE);
}

void KxCanvas::update()
{
    // UpdateWindow paints before it returns, so window code can change the observer list during
    // the loop; the copy keeps the iteration valid.
    for (CWnd* window : std::vector<CWnd*>(observers))
        window->UpdateWindow();
}

void KxCanvas::invalidate(bool now)
{
    refresh();
    if (now)
        repaint();
}

void KxCanvas::invalidateRect(const CRect& rect, int mode)
{
    // Painting code that invalidates something would otherwise cause another paint, and so on
    // without end.
    if (bPainting)
        return;
    for (CWnd* window : std::vector<CWnd*>(observers)) {
        // Each window has its own mapping, so the rectangle is rebuilt from the original every
        // time. With the canvas at (100, 0), (10, 10, 50, 30) grows to (9, 9, 51, 31) and moves to
        // (109, 9, 151, 31) before conversion to device units.
        CRect area = rect;
        area.NormalizeRect();
        area.InflateRect(1, 1);
        area.OffsetRect(location);
        CDC* dc = preparedDevice(window);
        if (!dc)
            continue;
        dc->LPtoDP(&area);
        delete dc;
        // A mapping that flips an axis can exchange the edges, and inflating needs them in order.
        area.NormalizeRect();
        area.InflateRect(1, 1); // rounding of scaled mappings
        UINT flags = RDW_INVALIDATE;
        // Bit 0 of mode erases the background at once and bit 1 paints at once; 3 does both, and 0
        // only marks the area.
        if (mode & 1)
            flags |= RDW_ERASE | RDW_ERASENOW;
        if (mode & 2)
            flags |= RDW_UPDATENOW;
        window->RedrawWindow(&area, flags);
    }
}

void KxCanvas::repaintRect(const CRect& rect)
{
    // The old value is put back rather than false, so a repaint nested in another painting does
    // not end the outer one's protection.
    const bool wasPainting = bPainting;
    for (int i = 0;; ++i) {
        CDC* dc = getGraphics(i);
        if (!dc)
            break;
        // The clip is set while the device is still in canvas coordinates, which are those of
        // rect; the origin moves only afterwards.
        dc->IntersectClipRect(&rect);
        // paintAll applies the canvas's own location again.
        dc->OffsetWindowOrg(location.x, location.y);
        bPainting = true;
        try {
            if (bDoubleBuffered) {
                KxBufferedContext buffer(dc, false);
                KxGraphics g(buffer.getGraphics(), false);
                paintAll(g);
            } else {
                KxGraphics g(dc, false);
                paintAll(g);
            }
        } catch (...) {
            // The device and the flag are restored here as on the normal path; a flag left raised
            // would silence invalidateRect from then on.
            bPainting = wasPainting;
            delete dc;
            throw;
        }
        bPainting = wasPainting;
        delete dc;
    }
}

// ---------------------------------------------------------------------------
// Painting

void KxCanvas::paint(KxGraphics& g)
{
    // The white sheet and its dots are for the screen only.
    if (g.isPrinting())
        return;
    g.setColor(0xFFFFFF, 0, 0);
    g.fillRect(extents);
    if (!isGridDots() || grid < 8)
        return;
    CRect clip = g.getClipBounds();
    clip.NormalizeRect();
    const int step = grid;
    // The last dots stay one step inside the right and bottom edges: a sheet 768 wide with a grid
    // of 8 ends at x = 760. Limiting the loops to the clip avoids drawing dots that would not
    // show.
    const int lastX = std::min<int>(extents.right - step, clip.right);
    const int lastY = std::min<int>(extents.bottom - step, clip.bottom);
    // The first dot column at or after the clip's left edge, one step in at least.
    auto firstAt = [step](int origin, int edge) {
        // Rounds up to a whole step so that dots keep their places whatever part is repainted.
        // With origin 0, step 8 and edge 30, first is 8, (30 - 8 + 7) / 8 is 3, and the result is
        // 8 + 24 = 32.
        int first = origin + step;
        if (edge > first)
            first += (edge - first + step - 1) / step * step;
        return first;
    };
    for (int y = firstAt(extents.top, clip.top); y <= lastY; y += step)
        for (int x = firstAt(extents.left, clip.left); x <= lastX; x += step)
            g.drawPixel(CPoint(x, y), gridDotColour);
}

// ---------------------------------------------------------------------------
// Events

bool KxCanvas::postEvent(KxEvent& e) { return deliverEvent(e); }

// The event's point is changed in place, so callers must not reuse it as a window position. The
// capture and focus branches return false whatever the receiver answers; only delivery by position
// passes a result on.
bool KxCanvas::deliverEvent(KxEvent& e)
{
    // 1. The capture holder gets everything (the canvas itself while it draws
    //    the rubber band).
    KxComponent* capture = getCapture();
    if (holds(capture)) {
        e.point -= offsetInWindow(capture);
        capture->dispatchEvent(e);
        return false;
    }
    // 2. Keys and commands go to the focus component of this canvas.
    KxComponent* focus = getFocus();
    // Keys are recognised by a range of kinds, so the key kinds must stay adjacent in KxEvent,
    // from CHARACTER to KEY_PRESSED.
    const bool isKey = e.kind >= KxEvent::CHARACTER && e.kind <= KxEvent::KEY_PRESSED;
    if (holds(focus) && (e.kind == KxEvent::COMMAND || isKey)) {
        e.point -= offsetInWindow(focus);
        if (e.kind == KxEvent::COMMAND)
            focus->processEvent(e);
        else
            focus->processKeyEvent(e);
        return false;
    }
    // 3. Everything else by position. Pointer motion keeps the menu target: on
    //    this platform the command chosen from a popup menu arrives as a queued
    //    message, and motion queued before it must not redirect it.
    if (e.kind != KxEvent::MOUSE_MOVED && e.kind != KxEvent::MOUSE_DRAGGED)
        setMenuTarget(nullptr);
    return KxContainer::deliverEvent(e);
}

// A press starts an empty rectangle and takes the capture, which brings the following drags and
// the release here wherever the pointer goes.
bool KxCanvas::processMouseEvent(KxEvent& e)
{
    if (e.kind == KxEvent::MOUSE_PRESSED) {
        trackRect = CRect(e.point.x, e.point.y, e.point.x, e.point.y);
        setCapture(this);
    } else if (e.kind == KxEvent::MOUSE_RELEASED && isCaptured(this)) {
        // Drawing the rectangle a second time removes it from the window, so this must use the
        // same corners as the last drag and come before they are put in order.
        if (CDC* dc = getGraphics(e.window)) {
            KxGraphics g(dc, true);
            drawRectTracker(g, trackRect);
        }
        // Dragging up or left leaves the corners reversed: a press at (50, 40) and a release at
        // (20, 10) become (20, 10, 50, 40).
        trackRect.NormalizeRect();
        releaseCapture(this);
    }
    return KxContainer::processMouseEvent(e);
}

bool KxCanvas::processMouseMotionEvent(KxEvent& e)
{
    if (e.kind == KxEvent::MOUSE_DRAGGED && isCaptured(this)) {
        CDC* dc = getGraphics(e.window);
        if (!dc) {
            trackRect.right = e.point.x;
            trackRect.bottom = e.point.y;
            return true;
        }
        KxGraphics g(dc, true);
        // Drawn at the old corners to take the band away, then at the new ones to show it.
        drawRectTracker(g, trackRect);
        trackRect.right = e.point.x;
        trackRect.bottom = e.point.y;
        drawRectTracker(g, trackRect);
        return true;
    }
    return KxContainer::processMouseMotionEvent(e);
}

bool KxCanvas::onCommand(KxEvent& e)
{
    if (e.code == ID_EDIT_PASTE) {
        KxComponent* pasted = pasteClip(this, true);
        if (pasted) {
            // Without a drag constraint the component stays where pasteClip put it. A failed paste
            // leaves the modified state alone, yet the command still counts as handled.
            if (layout->getDragConstraint() > 0)
                pasted->setLocation(KxInteger::nearest(e.point.x, grid), KxInteger::nearest(e.point.y, grid));
            pasted->invalidate(false);
            setModified(true);
        }
        return true;
    }
    // The canvas has no parent to take the properties command on its behalf.
    if (e.code == ID_PROPERTIES) {
        properties(e.window);
        return true;
    }
    return KxContainer::onCommand(e);
}

bool KxCanvas::canContain(KxComponent*) { return true; }

// Only the canvas's own flag counts here, whether or not a window observes it.
bool KxCanvas::isShowing() const { return visible; }

KxContainer* KxCanvas::getCanvas() const { return const_cast<KxCanvas*>(this); }

// ---------------------------------------------------------------------------
// Properties

void KxCanvas::setOrientation(int newOrientation)
{
    if (newOrientation != 0 && newOrientation != 1)
        return;
    if (newOrientation != orientation) {
        // The top left corner stays and the sides change places: (0, 0, 768, 576) becomes (0, 0,
        // 576, 768). Setting the current orientation again does nothing, so the sides are not
        // swapped back.
        CRect swapped(extents.left, extents.top, extents.left + extents.Height(),
                      extents.top + extents.Width());
        orientation = newOrientation;
        setExtents(swapped);
    }
}

bool KxCanvas::properties(CWnd* window)
{
    KxCanvasDialog dialog(this, window);
    if (runPropertiesDialog(dialog) != IDOK)
        return true;
    setName(dialog.name);
    options.set(0, dialog.gridDots);
    setOrientation(dialog.orientation);
    // This flag belongs to KxComponent and is shared, so the choice reaches the other canvases as
    // well.
    bDoubleBuffered = dialog.doubleBuffered;
    store(fastScrollPanes, dialog.fastPanes);
    store(animateTooltips, dialog.tooltips);
    store(analysisOnDrags, dialog.dragAnalysis);
    layoutAll();
    refresh();
    return true;
}

// ---------------------------------------------------------------------------
// Persistence

void KxCanvas::enumListeners(KxVector<KxComponent>& list)
{
    list.removeAll();
    KxContainer::enumListeners(list);
    // Listeners outside this tree cannot be rebuilt from the archive. They
    // write 0, which matches nothing: a number kept from writing another tree
    // would bind the link to whichever component of this tree has it.
    KxVector<KxComponent> inside;
    // With A and C inside the tree and B outside, A gets 1, B gets 0 and C gets 2. Real keys start
    // at 1 to keep 0 free.
    for (KxComponent* listener : list) {
        if (holds(listener))
            inside.addElement(listener);
        else
            listener->setHashKey(0);
    }
    list.copy(inside);
    std::uint32_t key = 1;
    for (KxComponent* listener : list)
        listener->setHashKey(key++);
}

void KxCanvas::Serialize(CArchive& archive)
{
    if (archive.IsStoring()) {
        KxVector<KxComponent> list;
        // Called for the keys it assigns, not for the list; they must be in place before the tree
        // is written.
        enumListeners(list);
        KxContainer::Serialize(archive);
        archive << int(1);
        options.writeObject(archive);
        return;
    }
    KxContainer::Serialize(archive);
    // A worksheet needs an area to show; the component's own check has kept
    // its size inside the drawable range.
    const CSize size = getSize();
    // A sheet of 0 by 400 is refused. The exception is thrown as a pointer, so whoever catches it
    // must delete it, as reportException does.
    if (size.cx < 1 || size.cy < 1) {
        CString detail;
        detail.Format("worksheet size %ld x %ld is not a drawable size", long(size.cx), long(size.cy));
        throw new CArchiveException(CArchiveException::generic, detail, archive.GetPosition());
    }
    int version = 0;
    // The version and options follow the tree, in the order they were written.
    archive >> version;
    options.readObject(archive);
    // Links are resolved only now because a listener may stand later in the archive than the
    // component that refers to it.
    resolveListenerKeys(this);
}

void KxCanvas::removeAll()
{
    // Pending components are not owned, so they are forgotten before the children go. The second
    // clear drops requests made during the removal. The updater may stay queued: with an empty
    // list its next run simply finishes.
    updater.clear();
    KxContainer::removeAll();
    updater.clear();
}

// ---------------------------------------------------------------------------
// Resolution and printing hooks

void KxCanvas::setDPI(int x, int y)
{
    // There is one resolution for both directions: (96, 120) ends as 120, while (96, 2000) ends as
    // 96.
    if (x >= 8 && x <= 1024)
        iDPI = x;
    if (y >= 8 && y <= 1024)
        iDPI = y;
}

int KxCanvas::getDotsPerInch() { return iDPI; }

// Whole division, so both 96 and 100 dots per inch give 12.
int KxCanvas::getDotsPerGrid() { return iDPI / 8; }

int KxCanvas::getPageSpread() { return 1; }

void KxCanvas::beginPrint() {}

void KxCanvas::print() {}

void KxCanvas::endPrint() {}

void KxCanvas::appendUpdate(KxComponent* component)
{
    if (!component)
        return;
    // Queuing the top-most ancestor, which the updater keeps once, lets many requests from one
    // branch end in a single re-layout.
    updater.append(component->getTopMost());
    KxTask::addTask(&updater);
}
