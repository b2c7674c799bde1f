/*
 * Implements windows with Windows-style messages on top of Qt widgets. CreateEx makes a host
 * widget and AttachWidget wraps an existing one; both enter the window in a process-wide registry.
 * Posted messages and events of wrapped widgets come in through CWndPlatform::deliver, sent ones
 * through SendMessage. Both run dispatch, WindowProc and onMessage, which calls a handler whose
 * default usually ends in DefWindowProc. A handler may destroy or delete its own window, so much
 * of the code that follows a message checks exists or m_widget again. DestroyWindow takes the
 * window out of the registry between WM_DESTROY and WM_NCDESTROY.
 */
#include "platform/ui/CWnd.h"

#include "platform/core/CException.h"
#include "platform/core/PlatformClock.h"
#include "platform/core/QtText.h"
#include "platform/gdi/CDC.h"
#include "platform/ui/CClientDC.h"
#include "platform/ui/CPaintDC.h"
#include "platform/ui/CWndHost.h"
#include "platform/ui/CWndTimers.h"
#include "platform/ui/SysColors.h"

#include <QApplication>
#include <QGuiApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

IMPLEMENT_DYNAMIC(CWnd, CObject)

const CWnd CWnd::wndTop;
const CWnd CWnd::wndBottom;
const CWnd CWnd::wndTopMost;
const CWnd CWnd::wndNoTopMost;

namespace {

// Live windows (created and not yet destroyed) with a serial number each, so a
// posted message never reaches a later window that reuses the address.
struct Registry
{
    // The value is the serial taken from nextSerial. An entry lasts from CreateEx or AttachWidget
    // until DestroyWindow.
    std::unordered_map<const CWnd*, unsigned long long> live;
    // Leads from a Qt widget back to its window. FromWidget reads it, and GetParent relies on that
    // to find the parent of a child window.
    std::unordered_map<const QWidget*, CWnd*> byWidget;
    // Every CWnd object in existence, created or not: a handler may delete its
    // own window, and the dispatch that called it must then leave it alone.
    std::unordered_set<const CWnd*> objects;
    // Only counts up, so the same object destroyed and created again also gets a new serial.
    unsigned long long nextSerial = 1;
    CWnd* focus = nullptr;
    CWnd* capture = nullptr;
    MSG current;
};

Registry& registry()
{
    // Built on first use, because the constant windows above are constructed during static
    // initialisation and their constructor already needs it. Being complete before the first of
    // those constructors ends, it is also destroyed after them.
    static Registry r;
    return r;
}

bool isLive(const CWnd* window)
{
    // The pointer serves only as a key and is not followed, so a pointer to a deleted window may
    // be asked about.
    return window && registry().live.count(window) != 0;
}

// Still an object after a handler ran (it may have destroyed and deleted it).
bool exists(const CWnd* window)
{
    return registry().objects.count(window) != 0;
}

// A posted message travels as a Qt event to one dispatcher object.
class PostedMessage : public QEvent
{
public:
    static QEvent::Type type()
    {
        // Registered with Qt once, on first use; later calls return the same number.
        static const int id = QEvent::registerEventType();
        return QEvent::Type(id);
    }
    PostedMessage(CWnd* window, unsigned long long serial, UINT message, WPARAM wParam, LPARAM lParam)
        : QEvent(type()), window(window), serial(serial), message(message), wParam(wParam), lParam(lParam)
    {
    }
    CWnd* window;
    unsigned long long serial;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

class PostOffice : public QObject
{
public:
    bool event(QEvent* e) override
    {
        if (e->type() != PostedMessage::type())
            return QObject::event(e);
        auto* posted = static_cast<PostedMessage*>(e);
        // The window may have gone while the event waited. A message posted with serial 7 is
        // dropped when nothing lives at the address, or when a window with serial 9 does.
        auto found = registry().live.find(posted->window);
        if (found != registry().live.end() && found->second == posted->serial)
            CWndPlatform::deliver(posted->window, posted->message, posted->wParam, posted->lParam, true);
        return true;
    }
};

PostOffice* postOffice()
{
    // The application object owns the dispatcher and deletes it at its end. QPointer then turns
    // null, so a later application gets a new dispatcher, and without an application the result is
    // null.
    static QPointer<PostOffice> office;
    if (!office && QCoreApplication::instance()) {
        office = new PostOffice;
        office->setParent(QCoreApplication::instance());
    }
    return office;
}

// Size, move and destruction of a widget that the window wraps rather than owns.
class WrappedWidgetFilter : public QObject
{
public:
    explicit WrappedWidgetFilter(CWnd* window) : m_window(window) {}
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        auto* widget = static_cast<QWidget*>(watched);
        if (e->type() == QEvent::Resize) {
            QSize s = widget->size();
            // Width in the low word and height in the high word, as onMessage takes them apart for
            // OnSize.
            CWndPlatform::deliver(m_window, WM_SIZE, SIZE_RESTORED,
                                  MAKELPARAM(WORD(s.width()), WORD(s.height())), false);
        } else if (e->type() == QEvent::Move) {
            // For a top-level widget this is the screen position of the inner area, since pos()
            // would include the window frame. A child reports its place within its parent widget.
            QPoint p = widget->isWindow() ? widget->geometry().topLeft() : widget->pos();
            CWndPlatform::deliver(m_window, WM_MOVE, 0, MAKEPOINTLPARAM(p.x(), p.y()), false);
        }
        // False lets the widget go on to handle the event itself.
        return false;
    }

private:
    CWnd* m_window;
};

Qt::WindowFlags windowFlagsFor(DWORD style, DWORD exStyle)
{
    // A child returns here, so the popup, topmost and no-activate styles below affect only
    // top-level windows.
    if (style & WS_CHILD)
        return Qt::Widget;
    Qt::WindowFlags flags;
    // Tool windows stay above their owner and out of the task bar; the
    // offscreen platform cannot raise them and warns on every show.
    bool offscreen = QGuiApplication::platformName() == QLatin1String("offscreen");
    if (style & WS_POPUP)
        flags = (offscreen ? Qt::Window : Qt::Tool) | Qt::FramelessWindowHint;
    else
        flags = Qt::Window;
    if (exStyle & WS_EX_TOPMOST)
        flags |= Qt::WindowStaysOnTopHint;
    if (exStyle & WS_EX_NOACTIVATE)
        flags |= Qt::WindowDoesNotAcceptFocus;
    return flags;
}

void reportUnhandled(CException* e)
{
    char text[512] = {};
    if (!e->GetErrorMessage(text, sizeof text))
        std::snprintf(text, sizeof text, "%s", "unknown error");
    std::fprintf(stderr, "Wavemill: exception escaped a window message handler: %s\n", text);
    // The exception is used up here; the caller must not touch it afterwards.
    e->Delete();
}

} // namespace

// ---------------------------------------------------------------------------
// CWndPlatform

HWND CWndPlatform::handleOf(const CWnd* window)
{
    return window ? window->m_hWnd : nullptr;
}

QRect CWndPlatform::toQRect(const RECT& r)
{
    // A QRect built from two points includes its bottom-right corner, while a RECT ends just
    // before right and bottom. RECT 0, 0, 10, 5 becomes the corners (0, 0) and (9, 4), which is 10
    // wide and 5 high.
    return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
}

RECT CWndPlatform::toRect(const QRect& r)
{
    // Computed from the width because QRect::right() is one less than the RECT edge: for left 0
    // and width 10, right() is 9 but the RECT needs 10.
    return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

void CWndPlatform::reportException(CException* e)
{
    reportUnhandled(e);
}

void CWndPlatform::reportException(const char* what)
{
    std::fprintf(stderr, "Wavemill: exception escaped a window message handler: %s\n", what ? what : "");
}

LRESULT CWndPlatform::deliver(CWnd* window, UINT message, WPARAM wParam, LPARAM lParam, bool translate)
{
    // Drops messages for windows that are not created or already destroyed. The pointer is only
    // looked up, so it may be stale.
    if (!isLive(window))
        return 0;
    try {
        // True for posted messages; the wrapped widget filter and the focus code pass false and go
        // straight to dispatch.
        if (translate) {
            MSG msg;
            msg.hwnd = window->m_hWnd;
            msg.message = message;
            msg.wParam = wParam;
            msg.lParam = lParam;
            msg.time = GetTickCount();
            GetCursorPos(&msg.pt);
            // A window may destroy itself (or its parent) while pre-translating.
            for (CWnd* w = window; w && isLive(w); w = w->GetParent())
                if (w->PreTranslateMessage(&msg) || !isLive(window))
                    return 0;
            // Reads msg and not the parameters, so a change made in PreTranslateMessage takes
            // effect.
            return window->dispatch(msg.message, msg.wParam, msg.lParam);
        }
        return window->dispatch(message, wParam, lParam);
    } catch (CException* e) {
        // The message then counts as answered with 0, and the exception does not travel on into
        // the Qt code that called.
        reportException(e);
    } catch (const std::exception& e) {
        reportException(e.what());
    }
    return 0;
}

void CWndPlatform::setFocusWindow(CWnd* window, bool fromQt)
{
    Registry& r = registry();
    // Reporting the same window twice sends nothing, so SetFocus may call this even after Qt has
    // announced the change.
    if (r.focus == window)
        return;
    CWnd* old = r.focus;
    // Recorded before any message goes out, so a handler that calls GetFocus already sees the new
    // window.
    r.focus = window;
    if (old && isLive(old))
        deliver(old, WM_KILLFOCUS, WPARAM(handleOf(window)), 0, false);
    // The WM_KILLFOCUS handler may have moved the focus on or destroyed the new window, which
    // clears r.focus. In both cases WM_SETFOCUS would be out of date and is left out.
    if (window && r.focus == window)
        deliver(window, WM_SETFOCUS, WPARAM(handleOf(old && isLive(old) ? old : nullptr)), 0, false);
    (void)fromQt;
}

void CWndPlatform::focusLeft(CWnd* window, QWidget* newFocus)
{
    Registry& r = registry();
    if (r.focus != window)
        return;
    // A window of ours that takes the focus sends the kill message itself.
    for (QWidget* w = newFocus; w; w = w->parentWidget())
        if (CWnd* next = CWnd::FromWidget(w); next && next != window)
            return;
    // Reached when the focus went to no other window of this library, so the message carries no
    // receiving window.
    r.focus = nullptr;
    deliver(window, WM_KILLFOCUS, 0, 0, false);
}

// ---------------------------------------------------------------------------
// CWnd: creation and identity

CWnd::CWnd() : m_background(GetSysColor(COLOR_WINDOW))
{
    registry().objects.insert(this);
}

void CWnd::SetClassCursor(HCURSOR cursor)
{
    m_classCursor = cursor;
    // Kept apart from the cursor itself so that a null cursor can be set on purpose:
    // GetClassCursor then answers null and not the default arrow.
    m_arrowCursor = false;
}

HCURSOR CWnd::GetClassCursor() const
{
    // Loaded on first use: cursors need the application object.
    return m_arrowCursor ? LoadStandardCursor(IDC_ARROW) : m_classCursor;
}

CWnd::~CWnd()
{
    // The derived parts are already gone here, so WM_DESTROY and WM_NCDESTROY reach the handlers
    // of CWnd and not the overrides. A class that needs its own must call DestroyWindow earlier.
    if (m_widget)
        DestroyWindow();
    registry().objects.erase(this);
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT&)
{
    return TRUE;
}

BOOL CWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID)
{
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle, rect, pParentWnd, nID);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                    const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    // One widget per object at a time, and a QApplication is needed, because a QCoreApplication
    // alone cannot carry widgets.
    if (m_widget || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return FALSE;
    CREATESTRUCT cs;
    cs.lpszName = lpszWindowName;
    cs.lpszClass = lpszClassName;
    cs.style = dwStyle;
    cs.dwExStyle = dwExStyle;
    cs.x = rect.left;
    cs.y = rect.top;
    cs.cx = rect.right - rect.left;
    cs.cy = rect.bottom - rect.top;
    cs.pParent = pParentWnd;
    cs.nID = nID;
    // PreCreateWindow may change the structure. The code below therefore reads cs and no longer
    // the parameters.
    if (!PreCreateWindow(cs))
        return FALSE;
    bool child = cs.style & WS_CHILD;
    // A child needs a parent that has a widget already. A top-level window may do without one.
    if (child && (!cs.pParent || !cs.pParent->widget()))
        return FALSE;

    QWidget* parentWidget = cs.pParent ? cs.pParent->widget() : nullptr;
    m_host = new CWndHost(this, parentWidget, windowFlagsFor(cs.style, cs.dwExStyle));
    m_widget = m_host;
    m_ownsWidget = true;
    m_style = cs.style;
    m_exStyle = cs.dwExStyle;
    m_id = cs.nID;
    // Only a top-level window remembers its owner. A child finds its parent through the widget
    // tree in GetParent.
    m_owner = child ? nullptr : cs.pParent;
    m_text = cs.lpszName ? cs.lpszName : "";
    // The handle is the object's address; FromHandle turns it back after checking the registry.
    m_hWnd = reinterpret_cast<HWND>(this);
    Registry& r = registry();
    // Entered before WM_CREATE goes out, because PostMessage and deliver refuse a window that is
    // not in the registry.
    r.live[this] = r.nextSerial++;
    r.byWidget[m_widget] = this;

    if (cs.dwExStyle & WS_EX_NOACTIVATE) {
        m_host->setAttribute(Qt::WA_ShowWithoutActivating);
        m_host->setFocusPolicy(Qt::NoFocus);
    }
    m_host->setWindowTitle(wavemill::detail::textFromBytes(m_text.GetString(), m_text.GetLength()));
    if (child) {
        // A rectangle with its edges swapped gives a negative size, which becomes 0: left 10 and
        // right 5 make cx -5 and a width of 0.
        m_host->setGeometry(cs.x, cs.y, std::max(0, cs.cx), std::max(0, cs.cy));
        // Qt shows children that were not hidden explicitly along with their parent. The explicit
        // hide keeps this one out of sight until ShowWindow.
        if (!(cs.style & WS_VISIBLE))
            m_host->hide();
    } else {
        m_host->move(cs.x, cs.y);
        m_host->resize(std::max(0, cs.cx), std::max(0, cs.cy));
    }
    if (cs.style & WS_DISABLED)
        m_host->setEnabled(false);

    // OnCreate answers -1 to refuse the window. It is then taken down in the normal way, so
    // OnDestroy and PostNcDestroy still run.
    if (dispatch(WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow();
        return FALSE;
    }
    if (m_host)
        m_host->syncGeometry();
    if (!exists(this))
        return FALSE;
    // A child is shown without being activated, so creating it does not take the activation from
    // another window.
    if (m_host && (cs.style & WS_VISIBLE))
        ShowWindow(child ? SW_SHOWNA : SW_SHOW);
    // A handler may have destroyed the window while it was being shown; TRUE means that it still
    // has its widget.
    return exists(this) && m_widget != nullptr;
}

BOOL CWnd::AttachWidget(QWidget* widget, bool takeOwnership)
{
    // A widget belongs to one window at most, since byWidget holds a single entry for it.
    if (m_widget || !widget || registry().byWidget.count(widget))
        return FALSE;
    m_widget = widget;
    // Null for a foreign widget. Painting, validating, scrolling and GetDC work through the host
    // and do nothing for such a window.
    m_host = dynamic_cast<CWndHost*>(widget);
    m_ownsWidget = takeOwnership;
    m_hWnd = reinterpret_cast<HWND>(this);
    // The style only tells child from top-level here. GetParent then looks for a parent in the
    // widget tree or for an owner, and no owner is set on this path.
    m_style = widget->isWindow() ? 0 : WS_CHILD;
    Registry& r = registry();
    r.live[this] = r.nextSerial++;
    r.byWidget[widget] = this;
    if (!m_host) {
        auto* filter = new WrappedWidgetFilter(this);
        // The widget owns the filter, so both end together. The name lets DestroyWindow find the
        // filter again when the widget lives on.
        filter->setParent(widget);
        filter->setObjectName(QStringLiteral("wavemill-window-filter"));
        widget->installEventFilter(filter);
        // With the filter as context the connection ends when DestroyWindow deletes the filter, so
        // a widget that outlives its window no longer calls back into it.
        QObject::connect(widget, &QObject::destroyed, filter, [this, widget] {
            if (m_widget == widget)
                widgetGone();
        });
    }
    return TRUE;
}

BOOL CWnd::DestroyWindow()
{
    // The flag turns away a second call made from an OnDestroy handler or by a dependant going
    // down, which would otherwise start the teardown again.
    if (!m_widget || m_destroying)
        return FALSE;
    m_destroying = true;
    Registry& r = registry();
    // Capture and focus are given up without WM_CAPTURECHANGED or WM_KILLFOCUS.
    if (r.capture == this) {
        r.capture = nullptr;
        m_widget->releaseMouse();
    }
    if (r.focus == this)
        r.focus = nullptr;
    // Destruction also runs from widget destructors: nothing may unwind out of it.
    CWndPlatform::guarded([this] { dispatch(WM_DESTROY, 0, 0); });

    // Child and owned windows go with their parent (after it heard WM_DESTROY).
    std::vector<CWnd*> dependants;
    // Collected first, because each DestroyWindow erases from this map and would upset the loop.
    // It must also happen while this window is still in byWidget, or GetParent of a child could
    // not find it.
    for (auto& [window, serial] : r.live)
        if (window != this && window->GetParent() == this)
            dependants.push_back(const_cast<CWnd*>(window));
    // Destroying one dependant may take others with it, so each is looked up again before it is
    // used.
    for (CWnd* window : dependants)
        if (isLive(window))
            window->DestroyWindow();

    CWndTimers::KillAll(this);
    // Kept in locals while the members are cleared, so whatever runs during the release below
    // finds a window without a widget, and widgetGone returns at once.
    QWidget* widget = m_widget;
    CWndHost* host = m_host;
    r.byWidget.erase(widget);
    r.live.erase(this);
    m_widget = nullptr;
    m_host = nullptr;
    m_hWnd = nullptr;
    if (host) {
        host->detach();
    } else if (QObject* filter = widget->findChild<QObject*>(QStringLiteral("wavemill-window-filter"),
                                                             Qt::FindDirectChildrenOnly)) {
        widget->removeEventFilter(filter);
        delete filter;
    }
    if (m_ownsWidget) {
        widget->hide();
        // When the host is inside one of its own events, deleting it now would pull the widget
        // away from under the running code, so the event loop deletes it later.
        if (host && host->inEvent())
            widget->deleteLater();
        else
            delete widget;
    }
    m_ownsWidget = false;
    m_destroying = false;
    // Sent directly, since deliver would refuse a window that has left the registry. PostNcDestroy
    // may delete the object, so no member may be used after this line.
    CWndPlatform::guarded([this] { dispatch(WM_NCDESTROY, 0, 0); });
    return TRUE;
}

void CWnd::widgetGone()
{
    // The widget is being deleted by Qt (its parent widget went first).
    if (!m_widget)
        return;
    // Qt is already deleting the widget. Giving up ownership keeps DestroyWindow from deleting it
    // a second time.
    m_ownsWidget = false;
    if (m_host)
        m_host->detach();
    DestroyWindow();
}

// Called last in a window's life. An override may delete the object here, as DestroyWindow does
// not touch it afterwards.
void CWnd::PostNcDestroy()
{
}

HWND CWnd::GetSafeHwnd() const
{
    return m_hWnd;
}

CWnd* CWnd::FromHandle(HWND hWnd)
{
    // The cast alone follows nothing; the registry decides whether a window stands behind the
    // handle. Null gives null.
    auto* window = reinterpret_cast<CWnd*>(hWnd);
    return isLive(window) ? window : nullptr;
}

CWnd* CWnd::FromWidget(const QWidget* widget)
{
    auto found = registry().byWidget.find(widget);
    return found == registry().byWidget.end() ? nullptr : found->second;
}

QWidget* CWnd::widget() const
{
    return m_widget;
}

CWnd* CWnd::GetParent() const
{
    if (!m_widget)
        return nullptr;
    // For a top-level window the answer is its owner. That is why DestroyWindow finds owned
    // windows by the same test as children.
    if (!(m_style & WS_CHILD))
        return isLive(m_owner) ? m_owner : nullptr;
    // Plain Qt widgets between two windows are skipped, so the nearest ancestor that has a window
    // counts as the parent.
    for (QWidget* w = m_widget->parentWidget(); w; w = w->parentWidget())
        if (CWnd* window = FromWidget(w))
            return window;
    return nullptr;
}

CWnd* CWnd::GetTopLevelParent() const
{
    const CWnd* window = this;
    // Stops at the first window that is not a child, so a popup is its own top level and the walk
    // does not go on to its owner.
    while (window->GetParent() && (window->m_style & WS_CHILD))
        window = window->GetParent();
    return const_cast<CWnd*>(window);
}

BOOL CWnd::IsChild(const CWnd* window) const
{
    // Only the chain of child windows counts; an owner is no parent here.
    for (const CWnd* w = window; w && (w->m_style & WS_CHILD); w = w->GetParent())
        if (w->GetParent() == this)
            return TRUE;
    return FALSE;
}

// ---------------------------------------------------------------------------
// Messages

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Runs the handler at once, without PreTranslateMessage and without a registry check. Unlike
    // in deliver, an exception reaches the caller.
    return dispatch(message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    auto found = registry().live.find(this);
    PostOffice* office = postOffice();
    if (found == registry().live.end() || !office)
        return FALSE;
    // The serial travels with the message so that PostOffice can tell whether the same window is
    // still there. The event queue owns the event.
    QCoreApplication::postEvent(office, new PostedMessage(this, found->second, message, wParam, lParam));
    return TRUE;
}

BOOL CWnd::PreTranslateMessage(MSG*)
{
    return FALSE;
}

const MSG* CWnd::GetCurrentMessage()
{
    return &registry().current;
}

LRESULT CWnd::dispatch(UINT message, WPARAM wParam, LPARAM lParam)
{
    Registry& r = registry();
    // Handlers send further messages, so dispatch nests. If OnLButtonDown sends WM_COMMAND and
    // then calls Default, Default must still pass on WM_LBUTTONDOWN, and that needs the outer
    // values put back.
    MSG saved = r.current;
    r.current.hwnd = m_hWnd;
    r.current.message = message;
    r.current.wParam = wParam;
    r.current.lParam = lParam;
    r.current.time = GetTickCount();
    GetCursorPos(&r.current.pt);
    UINT savedMessage = m_msgMessage;
    WPARAM savedWParam = m_msgWParam;
    LPARAM savedLParam = m_msgLParam;
    m_msgMessage = message;
    m_msgWParam = wParam;
    m_msgLParam = lParam;
    // Restoring in a destructor also covers a handler that throws.
    struct Restore
    {
        CWnd* self;
        MSG saved;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        // False for WM_NCDESTROY, after which the members are left alone. For other messages
        // exists decides, because the handler may have deleted the object.
        bool alive;
        ~Restore()
        {
            registry().current = saved;
            if (alive && exists(self)) {
                self->m_msgMessage = message;
                self->m_msgWParam = wParam;
                self->m_msgLParam = lParam;
            }
        }
    } restore{this, saved, savedMessage, savedWParam, savedLParam, message != WM_NCDESTROY};
    return WindowProc(message, wParam, lParam);
}

LRESULT CWnd::Default()
{
    // Passes on the message as it arrived. Arguments that a handler changed before calling its
    // base version have no effect here.
    return DefWindowProc(m_msgMessage, m_msgWParam, m_msgLParam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return onMessage(message, wParam, lParam);
}

LRESULT CWnd::onMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Taken apart for every message but used only by those that carry a position. The coordinates
    // are signed, as a point left of or above the origin is negative.
    CPoint point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    UINT flags = UINT(wParam);
    switch (message) {
    case WM_CREATE:
        return OnCreate(reinterpret_cast<LPCREATESTRUCT>(lParam));
    case WM_DESTROY:
        OnDestroy();
        return 0;
    case WM_NCDESTROY:
        PostNcDestroy();
        return 0;
    case WM_CLOSE:
        OnClose();
        return 0;
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_ERASEBKGND:
        return OnEraseBkgnd(reinterpret_cast<CDC*>(wParam));
    case WM_SIZE:
        // Sizes are read as unsigned words, unlike positions.
        OnSize(UINT(wParam), LOWORD(WPARAM(lParam)), HIWORD(WPARAM(lParam)));
        return 0;
    case WM_MOVE:
        OnMove(point.x, point.y);
        return 0;
    case WM_SHOWWINDOW:
        OnShowWindow(BOOL(wParam), UINT(lParam));
        return 0;
    case WM_TIMER:
        OnTimer(UINT_PTR(wParam));
        return 0;
    case WM_MOUSEMOVE: OnMouseMove(flags, point); return 0;
    case WM_LBUTTONDOWN: OnLButtonDown(flags, point); return 0;
    case WM_LBUTTONUP: OnLButtonUp(flags, point); return 0;
    case WM_LBUTTONDBLCLK: OnLButtonDblClk(flags, point); return 0;
    case WM_RBUTTONDOWN: OnRButtonDown(flags, point); return 0;
    case WM_RBUTTONUP: OnRButtonUp(flags, point); return 0;
    case WM_RBUTTONDBLCLK: OnRButtonDblClk(flags, point); return 0;
    case WM_MBUTTONDOWN: OnMButtonDown(flags, point); return 0;
    case WM_MBUTTONUP: OnMButtonUp(flags, point); return 0;
    case WM_MBUTTONDBLCLK: OnMButtonDblClk(flags, point); return 0;
    case WM_MOUSEWHEEL:
        return OnMouseWheel(GET_KEYSTATE_WPARAM(wParam), GET_WHEEL_DELTA_WPARAM(wParam), point);
    case WM_KEYDOWN:
        OnKeyDown(UINT(wParam), LOWORD(WPARAM(lParam)), HIWORD(WPARAM(lParam)));
        return 0;
    case WM_KEYUP:
        OnKeyUp(UINT(wParam), LOWORD(WPARAM(lParam)), HIWORD(WPARAM(lParam)));
        return 0;
    case WM_CHAR:
        OnChar(UINT(wParam), LOWORD(WPARAM(lParam)), HIWORD(WPARAM(lParam)));
        return 0;
    case WM_SETFOCUS:
        OnSetFocus(FromHandle(reinterpret_cast<HWND>(wParam)));
        return 0;
    case WM_KILLFOCUS:
        OnKillFocus(FromHandle(reinterpret_cast<HWND>(wParam)));
        return 0;
    case WM_SETCURSOR:
        return OnSetCursor(FromHandle(reinterpret_cast<HWND>(wParam)), LOWORD(WPARAM(lParam)),
                           HIWORD(WPARAM(lParam)));
    case WM_CAPTURECHANGED:
        OnCaptureChanged(FromHandle(reinterpret_cast<HWND>(lParam)));
        return 0;
    case WM_COMMAND:
        return OnCommand(wParam, lParam);
    case WM_HSCROLL:
        OnHScroll(LOWORD(wParam), HIWORD(wParam), FromHandle(reinterpret_cast<HWND>(lParam)));
        return 0;
    case WM_VSCROLL:
        OnVScroll(LOWORD(wParam), HIWORD(wParam), FromHandle(reinterpret_cast<HWND>(lParam)));
        return 0;
    default:
        return DefWindowProc(message, wParam, lParam);
    }
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        // The default draws nothing: the paint DC is made and released again at once. A wrapped
        // widget has no host and paints itself through Qt.
        if (m_host) {
            CPaintDC dc(this);
        }
        return 0;
    }
    case WM_ERASEBKGND: {
        auto* dc = reinterpret_cast<CDC*>(wParam);
        if (!dc)
            return 0;
        // Only the part that is being repainted is filled. The result 1 tells the caller that the
        // background is done.
        CRect box;
        dc->GetClipBox(&box);
        dc->FillSolidRect(&box, m_background);
        return 1;
    }
    case WM_SETCURSOR: {
        // A parent may set the cursor for its children first.
        if ((m_style & WS_CHILD) && GetParent()
            && GetParent()->SendMessage(WM_SETCURSOR, wParam, lParam))
            return TRUE;
        if (LOWORD(WPARAM(lParam)) == HTCLIENT && GetClassCursor()) {
            ::SetCursor(GetClassCursor());
            return TRUE;
        }
        return FALSE;
    }
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
        // A wheel message that a child leaves to the default climbs from parent to parent with its
        // values unchanged, and ends with 0 at a window that is not a child.
        if ((m_style & WS_CHILD) && GetParent())
            return GetParent()->SendMessage(message, wParam, lParam);
        return 0;
    case WM_CLOSE:
        // Closing means destroying unless OnClose is overridden; an override that does not call
        // the base version keeps the window open.
        DestroyWindow();
        return 0;
    case WM_GETTEXTLENGTH:
        return m_text.GetLength();
    default:
        return 0;
    }
}

// ---------------------------------------------------------------------------
// Default handlers

int CWnd::OnCreate(LPCREATESTRUCT) { return int(Default()); }
// Apart from OnCommand, these handlers ignore their arguments and hand the message to
// DefWindowProc through Default, so an override that calls its base version keeps the default
// behaviour.
void CWnd::OnDestroy() { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return BOOL(Default()); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnMButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDblClk(UINT, CPoint) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return BOOL(Default()); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return BOOL(Default()); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
// FALSE reports the command as not handled.
BOOL CWnd::OnCommand(WPARAM, LPARAM) { return FALSE; }
void CWnd::OnHScroll(UINT, UINT, CWnd*) { Default(); }
void CWnd::OnVScroll(UINT, UINT, CWnd*) { Default(); }

// ---------------------------------------------------------------------------
// Text

void CWnd::SetWindowText(LPCTSTR text)
{
    // The text is kept even without a widget, but CreateEx replaces it with the name it is given.
    m_text = text ? text : "";
    if (m_widget)
        m_widget->setWindowTitle(wavemill::detail::textFromBytes(m_text.GetString(), m_text.GetLength()));
}

void CWnd::GetWindowText(CString& text) const
{
    text = m_text;
}

int CWnd::GetWindowText(LPTSTR buffer, int maxCount) const
{
    if (!buffer || maxCount <= 0)
        return 0;
    // One place is reserved for the closing zero. A text of 10 bytes and a maxCount of 4 copy 3
    // bytes, add the zero and return 3.
    int count = std::min(m_text.GetLength(), maxCount - 1);
    std::memcpy(buffer, m_text.GetString(), std::size_t(count));
    buffer[count] = '\0';
    return count;
}

int CWnd::GetWindowTextLength() const
{
    return m_text.GetLength();
}

// ---------------------------------------------------------------------------
// Geometry

void CWnd::GetClientRect(LPRECT rect) const
{
    if (!rect)
        return;
    *rect = RECT{0, 0, 0, 0};
    if (m_widget)
        *rect = RECT{0, 0, m_widget->width(), m_widget->height()};
}

void CWnd::GetWindowRect(LPRECT rect) const
{
    if (!rect)
        return;
    *rect = RECT{0, 0, 0, 0};
    if (!m_widget)
        return;
    // A top-level rectangle includes the window frame, which is also what MoveWindow expects. A
    // child has no frame, so its origin is mapped to the screen.
    if (m_widget->isWindow()) {
        *rect = CWndPlatform::toRect(m_widget->frameGeometry());
        return;
    }
    QPoint origin = m_widget->mapToGlobal(QPoint(0, 0));
    *rect = CWndPlatform::toRect(QRect(origin, m_widget->size()));
}

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL bRepaint)
{
    if (!m_widget)
        return;
    width = std::max(0, width);
    height = std::max(0, height);
    // Qt reports the move and size of a shown window at once, and a WM_MOVE or
    // WM_SIZE handler may destroy (and delete) the window.
    if (m_widget->isWindow()) {
        // The rectangle includes the window frame: Qt moves the frame but
        // sizes the inner area, so the frame comes off the size first, or a
        // window moved to its own rectangle would grow by its frame each time.
        const QRect frame = m_widget->frameGeometry();
        const QRect inner = m_widget->geometry();
        // With a frame of 108 by 130 around an inner area of 100 by 100, asking for 208 by 230
        // sizes the inner area to 200 by 200.
        width = std::max(0, width - (frame.width() - inner.width()));
        height = std::max(0, height - (frame.height() - inner.height()));
        m_widget->move(x, y);
        if (!exists(this) || !m_widget)
            return;
        m_widget->resize(width, height);
    } else {
        m_widget->setGeometry(x, y, width, height);
    }
    if (!exists(this) || !m_host)
        return;
    m_host->syncGeometry();
    // Checked once more, since the window may have gone while its geometry was brought up to date.
    if (bRepaint && exists(this) && m_host)
        m_host->invalidate(m_host->rect(), true);
}

void CWnd::MoveWindow(LPCRECT rect, BOOL bRepaint)
{
    if (rect)
        MoveWindow(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, bRepaint);
}

BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags)
{
    if (!m_widget)
        return FALSE;
    // The argument is either one of the constant marker windows, recognised by address, or a real
    // window below which this one is placed.
    if (!(nFlags & SWP_NOZORDER) && pWndInsertAfter) {
        if (pWndInsertAfter == &wndTop || pWndInsertAfter == &wndTopMost)
            m_widget->raise();
        else if (pWndInsertAfter == &wndBottom)
            m_widget->lower();
        else if (pWndInsertAfter->widget())
            m_widget->stackUnder(pWndInsertAfter->widget());
    }
    // Measured in the terms MoveWindow takes, so a position or size that is to stay can be passed
    // back in unchanged.
    QRect now = m_widget->isWindow() ? m_widget->frameGeometry() : m_widget->geometry();
    if (nFlags & SWP_NOMOVE) {
        x = now.x();
        y = now.y();
    }
    // Like MoveWindow, sizes are those of the window rectangle, frame included.
    if (nFlags & SWP_NOSIZE) {
        // The frame is included here and MoveWindow takes it off again, so the inner size stays as
        // it was.
        cx = now.width();
        cy = now.height();
    }
    // MoveWindow sets position and size together; it is skipped only when both are to stay.
    if (!(nFlags & SWP_NOMOVE) || !(nFlags & SWP_NOSIZE))
        MoveWindow(x, y, cx, cy, !(nFlags & SWP_NOREDRAW));
    // Showing wins when both flags are given.
    if (nFlags & SWP_SHOWWINDOW)
        ShowWindow((nFlags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    else if (nFlags & SWP_HIDEWINDOW)
        ShowWindow(SW_HIDE);
    return TRUE;
}

void CWnd::ClientToScreen(LPPOINT point) const
{
    if (!point || !m_widget)
        return;
    QPoint p = m_widget->mapToGlobal(QPoint(point->x, point->y));
    point->x = p.x();
    point->y = p.y();
}

void CWnd::ClientToScreen(LPRECT rect) const
{
    if (!rect || !m_widget)
        return;
    // A client area only shifts against the screen, so one offset serves both corners and the size
    // is kept.
    QPoint offset = m_widget->mapToGlobal(QPoint(0, 0));
    rect->left += offset.x();
    rect->right += offset.x();
    rect->top += offset.y();
    rect->bottom += offset.y();
}

void CWnd::ScreenToClient(LPPOINT point) const
{
    if (!point || !m_widget)
        return;
    QPoint p = m_widget->mapFromGlobal(QPoint(point->x, point->y));
    point->x = p.x();
    point->y = p.y();
}

void CWnd::ScreenToClient(LPRECT rect) const
{
    if (!rect || !m_widget)
        return;
    QPoint offset = m_widget->mapToGlobal(QPoint(0, 0));
    rect->left -= offset.x();
    rect->right -= offset.x();
    rect->top -= offset.y();
    rect->bottom -= offset.y();
}

CWnd* CWnd::WindowFromPoint(POINT point)
{
    // The widget under the point may be a plain Qt widget inside a window, so the walk goes up to
    // the first one that has a window.
    for (QWidget* w = QApplication::widgetAt(point.x, point.y); w; w = w->parentWidget())
        if (CWnd* window = FromWidget(w))
            return window;
    return nullptr;
}

// ---------------------------------------------------------------------------
// Visibility and state

BOOL CWnd::ShowWindow(int nCmdShow)
{
    if (!m_widget)
        return FALSE;
    // The result is the earlier visibility, not success. A child inside a hidden parent counts as
    // not visible.
    BOOL wasVisible = m_widget->isVisible();
    if (nCmdShow == SW_HIDE) {
        // Asks for the window's own hidden state and not for visibility, so a child can be hidden
        // while its parent is out of sight.
        if (!m_widget->isHidden()) {
            SendMessage(WM_SHOWWINDOW, FALSE, 0);
            if (exists(this) && m_widget)
                m_widget->hide();
        }
        return wasVisible;
    }
    bool activate = nCmdShow != SW_SHOWNA && nCmdShow != SW_SHOWNOACTIVATE
                    && nCmdShow != SW_SHOWMINNOACTIVE && !(m_exStyle & WS_EX_NOACTIVATE);
    // WM_SHOWWINDOW goes out before the widget changes and only when the state really changes. Its
    // handler may destroy the window, hence the check that follows.
    if (m_widget->isHidden())
        SendMessage(WM_SHOWWINDOW, TRUE, 0);
    if (!exists(this) || !m_widget)
        return wasVisible;
    m_widget->setAttribute(Qt::WA_ShowWithoutActivating, !activate);
    switch (nCmdShow) {
    case SW_SHOWMAXIMIZED: m_widget->showMaximized(); break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE: m_widget->showMinimized(); break;
    case SW_RESTORE: m_widget->showNormal(); break;
    default: m_widget->show(); break;
    }
    // Showing delivers pending size and move messages.
    if (!exists(this) || !m_widget)
        return wasVisible;
    // The offscreen platform cannot activate windows and says so on every call.
    if (activate && m_widget->isWindow() && QGuiApplication::platformName() != QLatin1String("offscreen"))
        m_widget->activateWindow();
    if (m_host)
        m_host->syncGeometry();
    return wasVisible;
}

BOOL CWnd::IsWindowVisible() const
{
    return m_widget && m_widget->isVisible();
}

BOOL CWnd::EnableWindow(BOOL bEnable)
{
    if (!m_widget)
        return FALSE;
    BOOL wasDisabled = !m_widget->isEnabled();
    // Nothing changes, so no WM_ENABLE is sent. The result tells whether the window was disabled
    // before: 0 for one that was enabled.
    if (bool(bEnable) == !wasDisabled)
        return wasDisabled;
    m_widget->setEnabled(bEnable);
    if (bEnable)
        m_style &= ~WS_DISABLED;
    else
        m_style |= WS_DISABLED;
    // onMessage has no case for this message, so DefWindowProc answers it with 0.
    SendMessage(WM_ENABLE, bEnable ? TRUE : FALSE, 0);
    return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const
{
    return m_widget && m_widget->isEnabled();
}

BOOL CWnd::IsIconic() const
{
    return m_widget && m_widget->isMinimized();
}

// ---------------------------------------------------------------------------
// Painting

void CWnd::Invalidate(BOOL bErase)
{
    InvalidateRect(nullptr, bErase);
}

void CWnd::InvalidateRect(LPCRECT rect, BOOL bErase)
{
    if (!m_widget)
        return;
    // No rectangle means the whole client area.
    QRect area = rect ? CWndPlatform::toQRect(*rect) : m_widget->rect();
    if (m_host)
        m_host->invalidate(area, bErase);
    else
        m_widget->update(area);
}

void CWnd::ValidateRect(LPCRECT rect)
{
    if (!m_host)
        return;
    m_host->validate(rect ? QRegion(CWndPlatform::toQRect(*rect)) : QRegion(m_host->rect()));
}

void CWnd::UpdateWindow()
{
    if (m_host)
        m_host->paintNow();
}

BOOL CWnd::RedrawWindow(LPCRECT rect, UINT flags)
{
    if (!m_widget)
        return FALSE;
    // The order matters: the area is marked first, then validated, and painted at once last, so
    // that the immediate paint sees the final state.
    if (flags & RDW_INVALIDATE)
        InvalidateRect(rect, (flags & RDW_ERASE) ? TRUE : FALSE);
    if (flags & RDW_VALIDATE)
        ValidateRect(rect);
    if (flags & (RDW_UPDATENOW | RDW_ERASENOW))
        UpdateWindow();
    return TRUE;
}

BOOL CWnd::GetUpdateRect(LPRECT rect, BOOL)
{
    // One box around all invalid parts, which may cover valid areas between them. A null rect just
    // asks whether anything is waiting, and a wrapped widget answers FALSE.
    QRect bounds = m_host ? m_host->invalidRegion().boundingRect() : QRect();
    if (rect)
        *rect = bounds.isEmpty() ? RECT{0, 0, 0, 0} : CWndPlatform::toRect(bounds);
    return !bounds.isEmpty();
}

void CWnd::ScrollWindow(int dx, int dy, LPCRECT rect, LPCRECT clipRect)
{
    if (!m_host)
        return;
    // Only the part of the rectangle inside the clip rectangle is scrolled.
    QRect area = rect ? CWndPlatform::toQRect(*rect) : m_host->rect();
    if (clipRect)
        area = area.intersected(CWndPlatform::toQRect(*clipRect));
    m_host->scrollBacking(dx, dy, area);
}

CDC* CWnd::GetDC()
{
    if (!m_host)
        return nullptr;
    // The caller owns the DC and must hand it to ReleaseDC, which deletes it. A window without a
    // host gives null.
    return new CClientDC(this);
}

int CWnd::ReleaseDC(CDC* dc)
{
    // Takes only a DC from GetDC, since it is deleted here; null is allowed and gives 0.
    delete dc;
    return dc ? 1 : 0;
}

void CWnd::OnPrepareDC(CDC*, CPrintInfo*)
{
}

void CWnd::SetBackgroundColor(COLORREF colour)
{
    // Shows from the next background erase on; nothing is repainted here.
    m_background = colour;
}

// ---------------------------------------------------------------------------
// Timers, capture, focus

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer)
{
    // A timer needs a created window. DestroyWindow ends those that are still running.
    if (!m_widget)
        return 0;
    return CWndTimers::Set(this, nIDEvent, nElapse, lpfnTimer);
}

BOOL CWnd::KillTimer(UINT_PTR nIDEvent)
{
    return CWndTimers::Kill(this, nIDEvent);
}

CWnd* CWnd::SetCapture()
{
    Registry& r = registry();
    CWnd* previous = r.capture;
    if (!m_widget || previous == this)
        return previous;
    // Recorded before the old holder is told, so its handler sees the new holder in GetCapture.
    r.capture = this;
    if (previous && isLive(previous)) {
        if (previous->m_widget)
            previous->m_widget->releaseMouse();
        previous->SendMessage(WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(m_hWnd));
    }
    // The handler above may have destroyed this window, so the widget is checked again. On the
    // offscreen platform the capture exists only in the registry.
    if (m_widget && m_widget->isVisible() && QGuiApplication::platformName() != QLatin1String("offscreen"))
        m_widget->grabMouse();
    return previous;
}

CWnd* CWnd::GetCapture()
{
    return registry().capture;
}

BOOL ReleaseCapture()
{
    Registry& r = registry();
    CWnd* previous = r.capture;
    if (!previous)
        return TRUE;
    // Cleared first, so a WM_CAPTURECHANGED handler that calls ReleaseCapture itself finds nothing
    // to release and the calls do not go round in circles.
    r.capture = nullptr;
    if (isLive(previous)) {
        if (previous->widget())
            previous->widget()->releaseMouse();
        previous->SendMessage(WM_CAPTURECHANGED, 0, 0);
    }
    return TRUE;
}

CWnd* CWnd::SetFocus()
{
    CWnd* previous = registry().focus;
    if (!m_widget)
        return previous;
    if (m_widget->focusPolicy() != Qt::NoFocus)
        m_widget->setFocus(Qt::OtherFocusReason);
    // Needed for a widget that takes no Qt focus, and for cases where Qt sends no focus event,
    // such as an inactive window. If the change was already recorded, this does nothing.
    CWndPlatform::setFocusWindow(this, false);
    return previous;
}

CWnd* CWnd::GetFocus()
{
    return registry().focus;
}
