/*
 * Turns Qt events on a widget into window messages and sends them through CWndPlatform::deliver.
 * Drawing is kept apart from the screen: invalidate collects a region, Qt's paint event runs
 * paintNow, the WM_PAINT handler takes the region through beginPaint, and paintEvent then copies
 * the backing image out. Input handlers first update the shared key table, then choose a target
 * and pack the message. A handler may detach or destroy the window, so m_window is tested again
 * between messages, and m_eventDepth shows that the widget is still in use.
 */
#include "platform/ui/CWndHost.h"

#include "platform/ui/KeyState.h"
#include "platform/ui/QtKeys.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QWheelEvent>

#include <algorithm>

namespace {

UINT mouseKeyBits(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    UINT bits = 0;
    if (buttons & Qt::LeftButton)
        bits |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        bits |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        bits |= MK_MBUTTON;
    if (buttons & Qt::XButton1)
        bits |= MK_XBUTTON1;
    if (buttons & Qt::XButton2)
        bits |= MK_XBUTTON2;
    if (modifiers & Qt::ShiftModifier)
        bits |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        bits |= MK_CONTROL;
    return bits;
}

// The key table follows what every input event says about modifiers, and
// every mouse event about buttons.
void recordModifiers(Qt::KeyboardModifiers modifiers)
{
    CKeyState::SetKeyDown(VK_SHIFT, modifiers & Qt::ShiftModifier);
    CKeyState::SetKeyDown(VK_CONTROL, modifiers & Qt::ControlModifier);
    CKeyState::SetKeyDown(VK_MENU, modifiers & Qt::AltModifier);
}

void recordState(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons)
{
    recordModifiers(modifiers);
    CKeyState::SetKeyDown(VK_LBUTTON, buttons & Qt::LeftButton);
    CKeyState::SetKeyDown(VK_RBUTTON, buttons & Qt::RightButton);
    CKeyState::SetKeyDown(VK_MBUTTON, buttons & Qt::MiddleButton);
}

UINT buttonMessage(Qt::MouseButton button, QEvent::Type type)
{
    // Relies on the down, up and double-click messages of a button being numbered consecutively: a
    // right release is WM_RBUTTONDOWN + 1, which is WM_RBUTTONUP.
    int column = type == QEvent::MouseButtonPress ? 0 : type == QEvent::MouseButtonRelease ? 1 : 2;
    switch (button) {
    case Qt::LeftButton: return WM_LBUTTONDOWN + UINT(column);
    case Qt::RightButton: return WM_RBUTTONDOWN + UINT(column);
    case Qt::MiddleButton: return WM_MBUTTONDOWN + UINT(column);
    default: return 0;
    }
}

// Pointer positions arrive as floating point; the window system counts pixels.
QPoint pixel(const QPointF& p)
{
    // Rounding down matters left of and above the origin: -0.5 becomes -1, while plain truncation
    // would give 0 and put the point inside the client area.
    return QPoint(int(std::floor(p.x())), int(std::floor(p.y())));
}

} // namespace

CWndHost::CWndHost(CWnd* window, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), m_window(window)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    // Without tracking, Qt reports moves only while a button is held, and hovering would send
    // neither WM_MOUSEMOVE nor WM_SETCURSOR.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

CWndHost::~CWndHost()
{
    // The pointer is cleared before the call, so code reached from widgetGone finds a host without
    // a window. After detach() nothing is reported.
    if (m_window) {
        CWnd* window = m_window;
        m_window = nullptr;
        window->widgetGone();
    }
}

QImage& CWndHost::backing()
{
    // An image of zero width or height is null and cannot be painted on, so an empty widget still
    // gets one pixel.
    QSize wanted = size().expandedTo(QSize(1, 1));
    if (m_backing.size() != wanted) {
        // Old pixels keep their place at the top left and only the gained area shows the
        // background colour: growing from 100 to 120 wide leaves 20 new columns.
        QImage fresh(wanted, kBackingFormat);
        COLORREF c = m_window ? m_window->GetBackgroundColor() : RGB(255, 255, 255);
        fresh.fill(QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
        if (!m_backing.isNull()) {
            QPainter p(&fresh);
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.drawImage(0, 0, m_backing);
        }
        m_backing = fresh;
    }
    return m_backing;
}

void CWndHost::invalidate(const QRegion& area, bool erase)
{
    QRegion clipped = area.intersected(rect());
    if (clipped.isEmpty())
        return;
    m_invalid += clipped;
    // One request with erase makes the whole pending paint erase; a later request without it does
    // not take that back.
    m_erase = m_erase || erase;
    update(clipped);
}

void CWndHost::validate(const QRegion& area)
{
    m_invalid -= area;
    if (m_invalid.isEmpty())
        m_erase = false;
}

QRegion CWndHost::beginPaint(bool* erase)
{
    // The region is taken and cleared before the handler draws, so whatever it invalidates while
    // painting stays pending for the next WM_PAINT.
    QRegion area = m_invalid;
    if (erase)
        *erase = m_erase;
    m_invalid = QRegion();
    m_erase = false;
    m_paintBegun = true;
    // Called for its side effect: the image has the widget's current size before drawing starts.
    backing();
    return area;
}

void CWndHost::showArea(const QRect& area)
{
    QRect clipped = area.intersected(rect());
    if (clipped.isEmpty())
        return;
    // During paintEvent the areas are only collected; it copies the exposed part itself and asks
    // for another update just for what lies outside.
    if (m_inQtPaint)
        m_shownDuringPaint += clipped;
    else
        update(clipped);
}

void CWndHost::paintNow()
{
    // A region that cannot be painted now, because the window is hidden or a WM_PAINT is already
    // running, stays in m_invalid.
    if (!m_window || m_invalid.isEmpty() || !isVisible() || m_painting)
        return;
    // A handler that destroys the window leaves the widget to be deleted later.
    ++m_eventDepth;
    m_painting = true;
    // Kept so that, if the handler never calls beginPaint, only what was invalid beforehand is
    // dropped and other areas it invalidated survive.
    QRegion before = m_invalid;
    m_paintBegun = false;
    CWndPlatform::deliver(m_window, WM_PAINT, 0, 0, false);
    // A handler that never began a paint would be asked again and again.
    if (!m_paintBegun)
        validate(before);
    m_painting = false;
    --m_eventDepth;
}

void CWndHost::scrollBacking(int dx, int dy, const QRect& area)
{
    QImage& image = backing();
    QRect bounds = area.intersected(image.rect());
    if (bounds.isEmpty() || (dx == 0 && dy == 0))
        return;
    // Source and destination overlap in the same image, so the pixels are copied out before being
    // drawn back.
    QImage source = image.copy(bounds);
    {
        QPainter p(&image);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.setClipRect(bounds);
        p.drawImage(bounds.topLeft() + QPoint(dx, dy), source);
    }
    // Scrolling rows 0 to 99 by dy = -10 fills rows 0 to 89 and uncovers rows 90 to 99.
    QRegion uncovered = QRegion(bounds) - QRegion(bounds.translated(dx, dy));
    // Pending invalid parts move with the pixels.
    QRegion moved = m_invalid.intersected(bounds).translated(dx, dy).intersected(bounds);
    // Invalid parts outside the bounds stay put, and those pushed beyond the bounds are dropped.
    m_invalid = (m_invalid - QRegion(bounds)) + moved;
    invalidate(uncovered, true);
    showArea(bounds);
}

void CWndHost::syncGeometry()
{
    if (!m_window)
        return;
    ++m_eventDepth;
    // Lowers the depth on every way out, including the early return after WM_SIZE.
    struct Leave
    {
        int& depth;
        ~Leave() { --depth; }
    } leave{m_eventDepth};
    QSize now = size();
    // m_sentSize starts at -1 by -1, which no widget has, so the first call sends WM_SIZE.
    if (now != m_sentSize) {
        // Stored before delivery: a handler that resizes the window re-enters this method and must
        // compare with the size being reported, not the previous one.
        m_sentSize = now;
        backing();
        invalidate(rect(), true);
        UINT type = isMinimized() ? SIZE_MINIMIZED : isMaximized() ? SIZE_MAXIMIZED : SIZE_RESTORED;
        CWndPlatform::deliver(m_window, WM_SIZE, type,
                              MAKELPARAM(WORD(now.width()), WORD(now.height())), false);
    }
    if (!m_window)
        return;
    // For a top-level widget pos() would include the frame; geometry() gives the client area's
    // corner on the screen. A child's position is relative to its parent.
    QPoint at = isWindow() ? geometry().topLeft() : pos();
    if (at != m_sentPos) {
        m_sentPos = at;
        CWndPlatform::deliver(m_window, WM_MOVE, 0, MAKEPOINTLPARAM(at.x(), at.y()), false);
    }
}

bool CWndHost::event(QEvent* e)
{
    // Deleting this widget: nothing of it may be touched afterwards.
    if (e->type() == QEvent::DeferredDelete)
        return QWidget::event(e);
    // A counter rather than a flag, because a handler may run a nested event loop that brings
    // further events to this widget.
    ++m_eventDepth;
    bool handled;
    // Tab belongs to the window like any other key, not to Qt's focus chain.
    if ((e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) && m_window) {
        auto* key = static_cast<QKeyEvent*>(e);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            keyMessages(key, e->type() == QEvent::KeyPress);
            --m_eventDepth;
            return true;
        }
    }
    handled = QWidget::event(e);
    --m_eventDepth;
    return handled;
}

void CWndHost::paintEvent(QPaintEvent* e)
{
    m_inQtPaint = true;
    m_shownDuringPaint = QRegion();
    // Pending painting goes into the backing image first, so the copy below already shows it.
    paintNow();
    m_inQtPaint = false;
    // Fetched after paintNow, since the handler may have changed the widget's size.
    QImage& image = backing();
    QPainter painter(this);
    for (const QRect& r : e->region())
        painter.drawImage(r.topLeft(), image, r);
    QRegion rest = m_shownDuringPaint - e->region();
    m_shownDuringPaint = QRegion();
    if (!rest.isEmpty())
        update(rest);
}

void CWndHost::resizeEvent(QResizeEvent*)
{
    // A change already reported by a direct syncGeometry call compares equal there and is not sent
    // twice.
    syncGeometry();
}

void CWndHost::moveEvent(QMoveEvent*)
{
    syncGeometry();
}

void CWndHost::mouseMessage(QMouseEvent* e)
{
    if (!m_window)
        return;
    QPoint global = pixel(e->globalPosition());
    CWndPlatform::noteCursorPos(global);
    CWndPlatform::noteMouseWidget(this);
    recordState(e->modifiers(), e->buttons());

    UINT message = e->type() == QEvent::MouseMove ? WM_MOUSEMOVE : buttonMessage(e->button(), e->type());
    if (message == 0)
        return;
    CWnd* target = m_window;
    QPoint client = pixel(e->position());
    CWnd* capture = CWnd::GetCapture();
    // With the capture elsewhere, the position is converted to that window's client coordinates
    // and may be negative or beyond its size.
    if (capture && capture != m_window && capture->widget()) {
        target = capture;
        client = capture->widget()->mapFromGlobal(global);
    }
    if (!capture && message != WM_LBUTTONUP && message != WM_RBUTTONUP && message != WM_MBUTTONUP) {
        HWND handle = CWndPlatform::handleOf(target);
        CWndPlatform::deliver(target, WM_SETCURSOR, WPARAM(handle), MAKELPARAM(WORD(HTCLIENT), WORD(message)),
                              false);
        // The WM_SETCURSOR handler may have destroyed the target, so the handle saved beforehand
        // is looked up instead of using the pointer.
        if (!CWnd::FromHandle(handle))
            return;
    }
    CWndPlatform::deliver(target, message, mouseKeyBits(e->buttons(), e->modifiers()),
                          MAKEPOINTLPARAM(client.x(), client.y()), true);
    e->accept();
}

void CWndHost::mousePressEvent(QMouseEvent* e) { mouseMessage(e); }
void CWndHost::mouseReleaseEvent(QMouseEvent* e) { mouseMessage(e); }
void CWndHost::mouseDoubleClickEvent(QMouseEvent* e) { mouseMessage(e); }
void CWndHost::mouseMoveEvent(QMouseEvent* e) { mouseMessage(e); }

void CWndHost::wheelEvent(QWheelEvent* e)
{
    e->accept();
    if (!m_window)
        return;
    QPoint global = pixel(e->globalPosition());
    CWndPlatform::noteCursorPos(global);
    recordState(e->modifiers(), e->buttons());
    QPoint angle = e->angleDelta();
    // Qt counts eighths of a degree: one 15-degree notch is 120, as here.
    bool horizontal = angle.y() == 0 && angle.x() != 0;
    // Vertical movement wins when both axes move. Qt's horizontal sign is opposite to
    // WM_MOUSEHWHEEL's. The clamp keeps the value within 16 signed bits: 40000 would wrap to
    // -25536 and reverse the direction.
    int delta = std::clamp(horizontal ? -angle.x() : angle.y(), -32768, 32767);
    // Touch pads report the start and end of a scroll without distance; the
    // window system never sends a wheel message of 0, and handlers that only
    // look at the sign would take it for a turn towards the user.
    if (delta == 0)
        return;
    CWnd* target = CWnd::GetCapture() && CWnd::GetCapture()->widget() ? CWnd::GetCapture() : m_window;
    WPARAM wParam = MAKEWPARAM(WORD(mouseKeyBits(e->buttons(), e->modifiers())), WORD(std::int16_t(delta)));
    // Wheel messages carry screen coordinates, unlike the client coordinates of the other mouse
    // messages.
    CWndPlatform::deliver(target, horizontal ? WM_MOUSEHWHEEL : WM_MOUSEWHEEL, wParam,
                          MAKEPOINTLPARAM(global.x(), global.y()), true);
}

void CWndHost::keyMessages(QKeyEvent* e, bool down)
{
    if (!m_window)
        return;
    e->accept();
    // Some platforms repeat a held key as release-press pairs; a held key
    // repeats key-down messages only.
    if (!down && e->isAutoRepeat())
        return;
    UINT vk = wavemill::detail::VirtualKeyFromQt(e->key(), e->modifiers());
    // Keys say nothing reliable about buttons (Qt knows only the display's own
    // presses): the buttons stay as the last mouse message left them.
    recordModifiers(e->modifiers());
    // Must follow recordModifiers: if the event for pressing Shift does not yet list Shift as a
    // modifier, that call marks it up and this one corrects it.
    if (vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU)
        CKeyState::SetKeyDown(vk, down);
    if (vk != 0 && vk != VK_SHIFT && vk != VK_CONTROL && vk != VK_MENU)
        CKeyState::SetKeyDown(vk, down);
    bool alt = e->modifiers() & Qt::AltModifier;
    if (vk != 0) {
        // Key data: repeat count, extended-key bit, context (Alt), previous state, transition.
        DWORD data = DWORD(std::max(1, e->count())) & 0xFFFF;
        if (wavemill::detail::IsExtendedKey(e->key(), e->modifiers()))
            data |= 1u << 24;
        if (alt)
            data |= 1u << 29;
        // Set when the key was already down. A first plain press gives 0x00000001, its release
        // 0xC0000001 with bits 30 and 31.
        if (!down || e->isAutoRepeat())
            data |= 1u << 30;
        if (!down)
            data |= 1u << 31;
        bool system = alt || vk == VK_F10;
        UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
        // The cast through a signed 32-bit value makes lParam negative for releases, even where
        // LPARAM is wider.
        CWndPlatform::deliver(m_window, message, vk, LPARAM(std::int32_t(data)), true);
    }
    if (!down || !m_window)
        return;
    for (UINT ch : wavemill::detail::CharactersOfKey(e->key(), e->modifiers(), e->text())) {
        // Each character is a message of its own, and the handler of one may take the window away
        // before the next.
        if (!m_window)
            return;
        DWORD data = 1u | (alt ? 1u << 29 : 0u);
        CWndPlatform::deliver(m_window, alt ? WM_SYSCHAR : WM_CHAR, ch, LPARAM(std::int32_t(data)), true);
    }
}

void CWndHost::keyPressEvent(QKeyEvent* e) { keyMessages(e, true); }
void CWndHost::keyReleaseEvent(QKeyEvent* e) { keyMessages(e, false); }

void CWndHost::focusInEvent(QFocusEvent*)
{
    if (m_window)
        CWndPlatform::setFocusWindow(m_window, true);
}

void CWndHost::focusOutEvent(QFocusEvent* e)
{
    // Popup menus take Qt's focus for a while; the window keeps it, as it does
    // while a menu is tracked on the classic system.
    if (m_window && e->reason() != Qt::PopupFocusReason)
        CWndPlatform::focusLeft(m_window, QApplication::focusWidget());
}

void CWndHost::closeEvent(QCloseEvent* e)
{
    // Refusing the event keeps Qt from hiding the widget by itself; what happens is left to the
    // handling of WM_CLOSE.
    e->ignore();
    if (m_window)
        CWndPlatform::deliver(m_window, WM_CLOSE, 0, 0, false);
}
