// Events built from window messages: kinds, codes, modifier bits, points and
// times, both from hand-made messages and from real Qt input through a window.
#include "framework/KxEvent.h"
#include "platform/gdi/CDC.h"
#include "tests/support/CWndTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using wavemill::test::EventSynth;
using wavemill::test::RecordingWnd;
using wavemill::test::WindowTest;

namespace {

// Start time and last point are static in KxEvent and carry over from one event to the next, so
// each test begins with both cleared.
class KxEventTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        KxEvent::iStartTime = 0;
        KxEvent::ptLast = CPoint();
    }
};

// Event times are relative: the first event sets the start, and later ones report the distance
// from it.
TEST_F(KxEventTest, TimeCountsFromTheFirstEventAndRestartsWhenTheCounterWraps)
{
    PlatformClock::setFixed(5000);
    // With no start yet, the tick count 5000 becomes the start and the time is 0. At 5250 the next
    // event gets 5250 - 5000 = 250.
    EXPECT_EQ(KxEvent(nullptr, WM_TIMER, 1, 0, 0).time, 0);
    PlatformClock::advance(250);
    EXPECT_EQ(KxEvent(nullptr, WM_TIMER, 1, 0, 0).time, 250);
    EXPECT_EQ(KxEvent::iStartTime, 5000u);
    // 40 lies before the stored start of 5000. Instead of a negative time the event takes 40 as
    // the new start and reports 0.
    PlatformClock::setFixed(40);  // the tick count wrapped
    EXPECT_EQ(KxEvent(nullptr, WM_TIMER, 1, 0, 0).time, 0);
    EXPECT_EQ(KxEvent::iStartTime, 40u);
}

// Navigation, editing, keypad plus and minus and the tested function keys become key events. Other
// keys leave both kind and code empty, even though the message carried a key.
TEST_F(KxEventTest, OnlyTheListedKeysBecomeKeyEvents)
{
    const UINT keyEvents[] = {VK_TAB, VK_SPACE, VK_PRIOR, VK_NEXT, VK_END, VK_HOME, VK_LEFT, VK_UP,
                              VK_RIGHT, VK_DOWN, VK_INSERT, VK_DELETE, VK_ADD, VK_SUBTRACT, VK_F1,
                              VK_F5, VK_F12};
    for (UINT key : keyEvents) {
        SCOPED_TRACE(key);
        KxEvent e(nullptr, WM_KEYDOWN, key, 0, 0);
        EXPECT_EQ(e.kind, KxEvent::KEY_PRESSED);
        EXPECT_EQ(e.code, key);
    }
    const UINT otherKeys[] = {'A', '0', VK_BACK, VK_RETURN, VK_ESCAPE, VK_SHIFT, VK_CONTROL,
                              VK_SELECT, VK_HELP, VK_NUMPAD0, VK_MULTIPLY, VK_DECIMAL, 0x7C /* F13 */};
    for (UINT key : otherKeys) {
        SCOPED_TRACE(key);
        KxEvent e(nullptr, WM_KEYDOWN, key, 0, 0);
        EXPECT_EQ(e.kind, KxEvent::NONE);
        EXPECT_EQ(e.code, 0u);
    }
    // Key up messages are not events.
    EXPECT_EQ(KxEvent(nullptr, WM_KEYUP, VK_F5, 0, 0).kind, KxEvent::NONE);
}

// One window message and the event it should produce. The last field is the shared last point
// after the event, which differs from the starting point only for messages that move it.
struct MessageCase
{
    const char* name;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    int kind;
    unsigned code;
    unsigned modifiers;
    CPoint point;
    CPoint ptLastAfter;
};

TEST_F(KxEventTest, MessagesMapToKindsCodesModifiersAndPoints)
{
    // Not (0, 0), so that a point that was kept can be told from one that was reset.
    const CPoint last(7, 9);
    // Event modifiers have their own bits: left 1, middle 2, right 4, Shift 8, Ctrl 0x10. They
    // differ from the MK_ values of the message, so left with Ctrl gives 0x11 and left with Shift
    // 0x09. A move counts as a drag only with the left button held.
    const MessageCase cases[] = {
        {"move", WM_MOUSEMOVE, 0, MAKEPOINTLPARAM(3, 4), KxEvent::MOUSE_MOVED, 1, 0, {3, 4}, {3, 4}},
        {"drag with ctrl", WM_MOUSEMOVE, MK_LBUTTON | MK_CONTROL, MAKEPOINTLPARAM(3, 4),
         KxEvent::MOUSE_DRAGGED, 1, 0x11, {3, 4}, {3, 4}},
        {"all modifier bits", WM_MOUSEMOVE, MK_LBUTTON | MK_MBUTTON | MK_RBUTTON | MK_SHIFT | MK_CONTROL,
         MAKEPOINTLPARAM(1, 2), KxEvent::MOUSE_DRAGGED, 1, 0x1F, {1, 2}, {1, 2}},
        {"move, right held", WM_MOUSEMOVE, MK_RBUTTON, MAKEPOINTLPARAM(1, 2), KxEvent::MOUSE_MOVED, 1, 4,
         {1, 2}, {1, 2}},
        {"left down", WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, MAKEPOINTLPARAM(5, 6), KxEvent::MOUSE_PRESSED, 1,
         0x09, {5, 6}, {5, 6}},
        {"left up", WM_LBUTTONUP, 0, MAKEPOINTLPARAM(5, 6), KxEvent::MOUSE_RELEASED, 1, 0, {5, 6}, {5, 6}},
        {"left double", WM_LBUTTONDBLCLK, MK_LBUTTON, MAKEPOINTLPARAM(5, 6), KxEvent::DOUBLE_CLICK, 1, 1,
         {5, 6}, {5, 6}},
        {"right down has no kind but moves the point", WM_RBUTTONDOWN, MK_RBUTTON, MAKEPOINTLPARAM(40, 50),
         KxEvent::NONE, 1, 4, {40, 50}, {40, 50}},
        {"right up is the menu request", WM_RBUTTONUP, 0, MAKEPOINTLPARAM(40, 50), KxEvent::MENU_REQUEST, 1,
         0, {40, 50}, {40, 50}},
        {"middle down", WM_MBUTTONDOWN, MK_MBUTTON, MAKEPOINTLPARAM(2, 2), KxEvent::NONE, 1, 2, {2, 2}, {2, 2}},
        {"x 0xFFFF is -1", WM_MOUSEMOVE, 0, MAKELPARAM(0xFFFF, 0x8000), KxEvent::MOUSE_MOVED, 1, 0,
         {-1, -32768}, {-1, -32768}},
        {"timer keeps the last point", WM_TIMER, 100, 0, KxEvent::TIMER, 100, 0, last, last},
        {"size", WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(300, 200), KxEvent::RESIZED, SIZE_MAXIMIZED, 0, last,
         last},
        {"command takes the low half", WM_COMMAND, MAKEWPARAM(57713, 1), 0, KxEvent::COMMAND, 57713, 0, last,
         last},
        {"character", WM_CHAR, 'x', 0, KxEvent::CHARACTER, 'x', 0, last, last},
        {"wheel: Ctrl and Shift only, point unchanged", WM_MOUSEWHEEL,
         MAKEWPARAM(MK_CONTROL | MK_SHIFT | MK_LBUTTON, WORD(-240)), MAKEPOINTLPARAM(500, 600),
         KxEvent::MOUSE_WHEEL, 0, 0x18, last, last},
        {"other messages", WM_SETFOCUS, 0, 0, KxEvent::NONE, 0, 0, last, last},
    };
    for (const MessageCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Set again for each row, since a mouse row leaves its own point behind.
        KxEvent::ptLast = last;
        KxEvent e(nullptr, c.message, c.wParam, c.lParam, 0);
        EXPECT_EQ(e.message, c.message);
        EXPECT_EQ(e.wParam, c.wParam);
        EXPECT_EQ(e.lParam, c.lParam);
        EXPECT_EQ(e.kind, c.kind);
        EXPECT_EQ(e.code, c.code);
        EXPECT_EQ(e.modifiers, c.modifiers);
        EXPECT_EQ(e.point, c.point);
        EXPECT_EQ(KxEvent::ptLast, c.ptLastAfter);
        EXPECT_TRUE(e.action.isEmpty());
        EXPECT_EQ(e.source, nullptr);
        // Mouse kinds occupy the numbers 5 to 10 without a gap. Renumbering the kinds would break
        // this test by range.
        EXPECT_EQ(e.isMouseAction(), e.kind >= 5 && e.kind <= 10);
    }
    // The wheel distance stays in the high half of wParam.
    KxEvent wheel(nullptr, WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(-240)), 0, 0);
    // The high half has to be read as signed: WORD(-240) is 0xFF10, which would otherwise come out
    // as 65296.
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wheel.wParam), -240);
}

// These messages carry no modifier flags in wParam, so the state of the keyboard is asked instead.
// The same wParam is used throughout to show that only the key state changes the result.
TEST_F(KxEventTest, KeyCharacterAndCommandTakeModifiersFromTheKeyboard)
{
    for (UINT message : {WM_KEYDOWN, WM_CHAR, WM_COMMAND}) {
        SCOPED_TRACE(message);
        // The keys pressed below stay down, so each message starts from a clean keyboard.
        CKeyState::Reset();
        EXPECT_EQ(KxEvent(nullptr, message, VK_F2, 0, 0).modifiers, 0u);
        CKeyState::SetKeyDown(VK_CONTROL, true);
        EXPECT_EQ(KxEvent(nullptr, message, VK_F2, 0, 0).modifiers, 0x10u);
        CKeyState::SetKeyDown(VK_SHIFT, true);
        // Ctrl is still held from the step before, so Shift adds its 8 to 0x10.
        EXPECT_EQ(KxEvent(nullptr, message, VK_F2, 0, 0).modifiers, 0x18u);
    }
}

// The action text is deliberately not carried over, neither by copying nor by assignment, so code
// that passes events on has to set it again.
TEST_F(KxEventTest, CopyKeepsEverythingButTheAction)
{
    PlatformClock::setFixed(1000);
    // Fixes the start time at 1000, so the event made 30 ticks later has the time 30 and not 0.
    KxEvent first(nullptr, WM_TIMER, 1, 0, 0);
    PlatformClock::advance(30);
    int anchor = 0;
    KxEvent original(nullptr, WM_LBUTTONDOWN, MK_LBUTTON, MAKEPOINTLPARAM(12, 13), 42);
    original.action = "curve.added";
    // Any address that is not null will do. The pointer is only compared and never followed.
    original.source = reinterpret_cast<CObject*>(&anchor);
    KxEvent copy(original);
    EXPECT_EQ(copy.kind, original.kind);
    EXPECT_EQ(copy.code, original.code);
    EXPECT_EQ(copy.point, original.point);
    EXPECT_EQ(copy.time, 30);
    EXPECT_EQ(copy.extra, 42);
    EXPECT_EQ(copy.modifiers, original.modifiers);
    EXPECT_EQ(copy.source, original.source);
    EXPECT_TRUE(copy.action.isEmpty());
    EXPECT_EQ(original.action, "curve.added");
    KxEvent assigned;
    // Assignment is checked apart from the copy constructor because the two are separate functions
    // that could drift apart.
    assigned = original;
    EXPECT_EQ(assigned.point, original.point);
    EXPECT_TRUE(assigned.action.isEmpty());
}

// A sender can pass an object's address in lParam. It must come back whole, which a detour through
// a 32-bit integer would spoil on a 64-bit platform.
TEST_F(KxEventTest, ActionEventCarriesAPointerSizedLParam)
{
    int self = 0;
    KxEvent e(nullptr, WM_COMMAND, 321, reinterpret_cast<LPARAM>(&self), 0);
    EXPECT_EQ(reinterpret_cast<int*>(e.lParam), &self);
    EXPECT_EQ(e.kind, KxEvent::COMMAND);
    EXPECT_EQ(e.code, 321u);
}

// Events a window builds from every message it receives.
class EventWnd : public RecordingWnd
{
public:
    std::vector<KxEvent> events;
    // A mapping for OnPrepareDC: logical = device * 2 + (100, 50).
    bool zoomed = false;
    // Called when a device context is prepared for this window. The extents of 2 to 1 double the
    // device distance, and the origin adds the offset.
    void OnPrepareDC(CDC* dc, CPrintInfo*) override
    {
        if (!zoomed)
            return;
        // The mapping mode comes first, because the calls that set the extents have no effect in
        // the default mode.
        dc->SetMapMode(MM_ANISOTROPIC);
        dc->SetWindowExt(2, 2);
        dc->SetViewportExt(1, 1);
        dc->SetWindowOrg(100, 50);
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The event is built before the base class handles the message, so it shows the state on
        // arrival. Cursor queries and the messages of window destruction are not recorded.
        if (message != WM_SETCURSOR && message != WM_NCDESTROY && message != WM_DESTROY)
            events.emplace_back(this, message, wParam, lParam, 0);
        return RecordingWnd::WindowProc(message, wParam, lParam);
    }
};

// One input gesture made through Qt and the event expected to come out of it.
struct GestureCase
{
    const char* name;
    std::function<void(EventSynth&)> gesture;
    int kind;
    unsigned code;
    unsigned modifiers;
    CPoint point;
};

// The rows form one continuous session and depend on their order: the drag needs the button held
// by the press before it, and the wheel, key and timer rows expect (42, 43), the point left by the
// right release.
TEST_F(KxEventTest, RealInputArrivesAsTheDocumentedEvents)
{
    auto* raw = new EventWnd;
    ASSERT_TRUE(raw->CreateEx(0, nullptr, "events", WS_POPUP | WS_VISIBLE, CRect(50, 50, 250, 200), nullptr, 0));
    std::unique_ptr<EventWnd> window(raw);
    // Declared after the window and so destroyed before it.
    EventSynth synth(window.get());
    const GestureCase cases[] = {
        {"press", [](EventSynth& s) { s.press(QPoint(10, 20)); }, KxEvent::MOUSE_PRESSED, 1, 1, {10, 20}},
        {"drag with ctrl", [](EventSynth& s) { s.move(QPoint(11, 21), Qt::ControlModifier); },
         KxEvent::MOUSE_DRAGGED, 1, 0x11, {11, 21}},
        {"release", [](EventSynth& s) { s.release(QPoint(12, 22)); }, KxEvent::MOUSE_RELEASED, 1, 0, {12, 22}},
        {"move with shift", [](EventSynth& s) { s.move(QPoint(30, 31), Qt::ShiftModifier); },
         KxEvent::MOUSE_MOVED, 1, 0x08, {30, 31}},
        {"double click", [](EventSynth& s) { s.doubleClick(QPoint(5, 6)); }, KxEvent::DOUBLE_CLICK, 1, 1, {5, 6}},
        {"right press", [](EventSynth& s) { s.press(QPoint(40, 41), Qt::RightButton); }, KxEvent::NONE, 1, 4,
         {40, 41}},
        {"right release", [](EventSynth& s) { s.release(QPoint(42, 43), Qt::RightButton); },
         KxEvent::MENU_REQUEST, 1, 0, {42, 43}},
        {"wheel with ctrl", [](EventSynth& s) { s.wheel(QPoint(90, 90), -1, Qt::ControlModifier); },
         KxEvent::MOUSE_WHEEL, 0, 0x10, {42, 43}},
        {"F5", [](EventSynth& s) { s.keyPress(Qt::Key_F5); }, KxEvent::KEY_PRESSED, VK_F5, 0, {42, 43}},
        {"letter A is no key event", [](EventSynth& s) { s.keyPress(Qt::Key_A); }, KxEvent::CHARACTER, 'a', 0,
         {42, 43}},
        {"shift+Delete", [](EventSynth& s) { s.keyPress(Qt::Key_Delete, Qt::ShiftModifier); },
         KxEvent::KEY_PRESSED, VK_DELETE, 0x08, {42, 43}},
        {"ctrl+keypad plus", [](EventSynth& s) { s.keyPress(Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier); },
         KxEvent::KEY_PRESSED, VK_ADD, 0x10, {42, 43}},
        {"timer", [](EventSynth&) { EventSynth::advance(500); }, KxEvent::TIMER, 100, 0, {42, 43}},
    };
    // The same id and interval return in the last row, which advances the clock by 500 and expects
    // code 100.
    window->SetTimer(100, 500);
    for (const GestureCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the events of the previous gesture, so that an old one of the same kind cannot be
        // taken for the new result.
        window->events.clear();
        c.gesture(synth);
        // The last event of the expected kind (kind 0: the last mouse message).
        const KxEvent* last = nullptr;
        // Many messages that have nothing to do with the mouse also have kind NONE. For the right
        // press the search therefore considers only messages from WM_MOUSEFIRST upwards.
        for (const KxEvent& e : window->events)
            if (e.kind == c.kind && (c.kind != KxEvent::NONE || e.message >= WM_MOUSEFIRST))
                last = &e;
        // Stops here if no event matched, as the checks below read through the pointer.
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(last->kind, c.kind);
        EXPECT_EQ(last->code, c.code);
        EXPECT_EQ(last->modifiers, c.modifiers);
        EXPECT_EQ(last->point, c.point);
        EXPECT_EQ(last->window, window.get());
    }
    // The character message of the plain A key yields a character event, the
    // key-down message itself no event.
    window->events.clear();
    synth.keyPress(Qt::Key_A);
    ASSERT_GE(window->events.size(), 2u);
    EXPECT_EQ(window->events[0].message, WM_KEYDOWN);
    EXPECT_EQ(window->events[0].kind, KxEvent::NONE);
    // Ends the session with no button held, so the simulated input does not affect a later test.
    EventSynth::releaseAllButtons();
}

// An event with a window reports its point in the logical units of that window, and the shared
// last point is stored in the same units.
TEST_F(KxEventTest, MousePointsAreConvertedWithTheWindowsPreparedDevice)
{
    auto* raw = new EventWnd;
    ASSERT_TRUE(raw->CreateEx(0, nullptr, "events", WS_POPUP | WS_VISIBLE, CRect(50, 50, 250, 200), nullptr, 0));
    std::unique_ptr<EventWnd> window(raw);
    window->zoomed = true;
    KxEvent e(window.get(), WM_LBUTTONDOWN, MK_LBUTTON, MAKEPOINTLPARAM(10, 20), 0);
    // The mapping gives 10 * 2 + 100 = 120 and 20 * 2 + 50 = 90.
    EXPECT_EQ(e.point, CPoint(120, 90));
    EXPECT_EQ(KxEvent::ptLast, CPoint(120, 90));
    // Without a window the point stays in device units.
    KxEvent plain(nullptr, WM_LBUTTONDOWN, MK_LBUTTON, MAKEPOINTLPARAM(10, 20), 0);
    EXPECT_EQ(plain.point, CPoint(10, 20));
}

} // namespace
