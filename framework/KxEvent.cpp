/*
 * Turns a window message into an event record: the constructor stamps the time, settles the point,
 * then maps the message to a kind, code and modifier bits. A mouse message leaves its logical
 * point in the shared ptLast, and events without a position of their own, such as keys and timers,
 * take their point from there. The shared iStartTime makes times relative to the first event.
 */
#include "framework/KxEvent.h"

#include "platform/core/PlatformClock.h"
#include "platform/ui/CClientDC.h"
#include "platform/ui/KeyState.h"

DWORD KxEvent::iStartTime = 0;
CPoint KxEvent::ptLast;

namespace {

// Keys that become key-pressed events; every other key stays kind 0.
bool isEventKey(unsigned key)
{
    // The range from space to down also covers page up, page down, end, home and the arrows.
    // Letters, Enter and Escape are outside the set, so they show up as CHARACTER events only.
    return key == VK_TAB || (key >= VK_SPACE && key <= VK_DOWN) || key == VK_INSERT
           || key == VK_DELETE || key == VK_ADD || key == VK_SUBTRACT
           || (key >= VK_F1 && key <= VK_F12);
}

unsigned keyboardModifiers()
{
    unsigned bits = 0;
    // A negative state means the key is down; the toggle bit alone does not make it negative.
    if (GetKeyState(VK_CONTROL) < 0)
        bits |= KxEvent::CTRL;
    if (GetKeyState(VK_SHIFT) < 0)
        bits |= KxEvent::SHIFT;
    return bits;
}

unsigned mouseModifiers(WPARAM wParam)
{
    unsigned bits = 0;
    if (wParam & MK_LBUTTON)
        bits |= KxEvent::LEFT_BUTTON;
    if (wParam & MK_MBUTTON)
        bits |= KxEvent::MIDDLE_BUTTON;
    if (wParam & MK_RBUTTON)
        bits |= KxEvent::RIGHT_BUTTON;
    if (wParam & MK_CONTROL)
        bits |= KxEvent::CTRL;
    if (wParam & MK_SHIFT)
        bits |= KxEvent::SHIFT;
    return bits;
}

// Device point of a mouse message to the window's logical units, with the
// device prepared as the window prepares it for painting.
CPoint toLogical(CWnd* window, CPoint point)
{
    if (!window || !window->GetSafeHwnd())
        return point;
    CClientDC dc(window);
    // Applies the window's mapping and scroll origin; without it, DPtoLP would ignore them and
    // hits in a scrolled view would be off.
    window->OnPrepareDC(&dc);
    dc.DPtoLP(&point);
    return point;
}

} // namespace

KxEvent::KxEvent(CWnd* window, unsigned message, WPARAM wParam, LPARAM lParam, int extra)
    : message(message), wParam(wParam), lParam(lParam), extra(extra), window(window), kind(NONE),
      code(0), modifiers(0), time(0), source(nullptr)
{
    DWORD tick = GetTickCount();
    // The tick count wraps to 0 after about 49 days. With a start of 5000, tick 5250 gives time
    // 250; a later tick of 100 becomes the new start and gives 0.
    if (iStartTime == 0 || iStartTime > tick)
        iStartTime = tick;
    time = int(tick - iStartTime);

    point = ptLast;
    // The range ends just before WM_MOUSEWHEEL, whose lParam holds screen coordinates, so a wheel
    // event keeps the last mouse point.
    if (message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK) {
        code = 1;
        point = toLogical(window, CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
        ptLast = point;
        modifiers = mouseModifiers(wParam);
    }

    switch (message) {
    case WM_SIZE:
        kind = RESIZED;
        code = unsigned(wParam);
        break;
    case WM_KEYDOWN:
        if (isEventKey(LOWORD(wParam))) {
            kind = KEY_PRESSED;
            code = LOWORD(wParam);
            modifiers = keyboardModifiers();
        }
        break;
    case WM_CHAR:
        kind = CHARACTER;
        code = LOWORD(wParam);
        modifiers = keyboardModifiers();
        break;
    case WM_COMMAND:
        kind = COMMAND;
        code = LOWORD(wParam);
        modifiers = keyboardModifiers();
        break;
    case WM_TIMER:
        kind = TIMER;
        code = unsigned(wParam);
        break;
    case WM_MOUSEMOVE:
        // Only the left button makes a drag; a move with another button held stays MOUSE_MOVED and
        // shows that button in modifiers.
        kind = (wParam & MK_LBUTTON) ? MOUSE_DRAGGED : MOUSE_MOVED;
        break;
    case WM_LBUTTONDOWN:
        kind = MOUSE_PRESSED;
        break;
    case WM_LBUTTONUP:
        kind = MOUSE_RELEASED;
        break;
    case WM_LBUTTONDBLCLK:
        kind = DOUBLE_CLICK;
        break;
    case WM_RBUTTONUP:
        kind = MENU_REQUEST;
        break;
    case WM_MOUSEWHEEL:
        kind = MOUSE_WHEEL;
        // Button bits are masked out here; the wheel distance stays in the high word of wParam.
        modifiers = mouseModifiers(wParam) & (CTRL | SHIFT);
        break;
    default:
        // Other mouse messages keep code 1 and their point but have no kind.
        break;
    }
}

KxEvent::KxEvent(const KxEvent& other)
{
    copyFrom(other);
}

KxEvent& KxEvent::operator=(const KxEvent& other)
{
    if (this != &other)
        copyFrom(other);
    return *this;
}

KxEvent::~KxEvent() = default;

void KxEvent::copyFrom(const KxEvent& other)
{
    message = other.message;
    wParam = other.wParam;
    lParam = other.lParam;
    extra = other.extra;
    window = other.window;
    kind = other.kind;
    code = other.code;
    modifiers = other.modifiers;
    // On assignment this also clears a name the target already had.
    action = KxString();
    point = other.point;
    time = other.time;
    source = other.source;
}
