// Windows on real (offscreen) Qt widgets: Qt input becomes the documented
// messages, capture, focus, timers, painting and the life cycle.
#include "platform/core/CException.h"
#include "platform/core/PlatformClock.h"
#include "platform/ui/CClientDC.h"
#include "platform/ui/CPaintDC.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/CWndTimers.h"
#include "platform/ui/KeyState.h"
#include "platform/ui/SysColors.h"
#include "tests/support/EventSynth.h"
#include "tests/support/CWndTestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <cstring>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

using wavemill::test::EventSynth;
using wavemill::test::RecordingWnd;
using wavemill::test::WindowTest;

namespace {

// Gives these tests a suite name of their own; the window helpers come from WindowTest. They
// return references, so a test deletes just the windows it made itself with new.
class CWndTest : public WindowTest
{
};

// One gesture and the message it should end in. Buttons in held are pressed before the log is
// cleared, so they show up in wParam and not as messages.
struct MouseCase
{
    const char* name;
    int gesture;  // 0 press, 1 release, 2 double click (last message), 3 move
    Qt::MouseButton button;
    Qt::KeyboardModifiers modifiers;
    Qt::MouseButtons held;  // buttons already down before the gesture
    UINT message;
    WPARAM wParam;
};

// wParam describes the state after the event: a press includes its own button, a release no longer
// does. So "right up + ctrl" expects MK_CONTROL alone.
TEST_F(CWndTest, MouseEventsBecomeButtonMessagesWithKeyBitsAndClientPoint)
{
    const MouseCase cases[] = {
        {"left down", 0, Qt::LeftButton, {}, {}, WM_LBUTTONDOWN, MK_LBUTTON},
        {"left up", 1, Qt::LeftButton, {}, Qt::LeftButton, WM_LBUTTONUP, 0},
        {"left double", 2, Qt::LeftButton, {}, {}, WM_LBUTTONDBLCLK, MK_LBUTTON},
        {"right down + shift", 0, Qt::RightButton, Qt::ShiftModifier, {}, WM_RBUTTONDOWN, MK_RBUTTON | MK_SHIFT},
        {"right up + ctrl", 1, Qt::RightButton, Qt::ControlModifier, Qt::RightButton, WM_RBUTTONUP, MK_CONTROL},
        {"right double", 2, Qt::RightButton, {}, {}, WM_RBUTTONDBLCLK, MK_RBUTTON},
        {"middle down", 0, Qt::MiddleButton, {}, {}, WM_MBUTTONDOWN, MK_MBUTTON},
        {"middle up", 1, Qt::MiddleButton, {}, Qt::MiddleButton, WM_MBUTTONUP, 0},
        {"middle double", 2, Qt::MiddleButton, {}, {}, WM_MBUTTONDBLCLK, MK_MBUTTON},
        {"move, nothing held", 3, Qt::NoButton, {}, {}, WM_MOUSEMOVE, 0},
        {"move, left held, ctrl+shift", 3, Qt::NoButton, Qt::ControlModifier | Qt::ShiftModifier,
         Qt::LeftButton, WM_MOUSEMOVE, MK_LBUTTON | MK_CONTROL | MK_SHIFT},
        {"move, left and right held", 3, Qt::NoButton, {}, Qt::LeftButton | Qt::RightButton,
         WM_MOUSEMOVE, MK_LBUTTON | MK_RBUTTON},
    };
    RecordingWnd& window = makeWindow();
    EventSynth synth(&window);
    for (const MouseCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Button state carries over between cases. Without this, the button from "left down" would
        // still be down and would add MK_LBUTTON to later cases.
        EventSynth::releaseAllButtons();
        for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
            if (c.held & b)
                synth.press(QPoint(1, 1), b);
        window.log.clear();
        QPoint at(37, 21);
        switch (c.gesture) {
        case 0: synth.press(at, c.button, c.modifiers); break;
        case 1: synth.release(at, c.button, c.modifiers); break;
        case 2: synth.doubleClick(at, c.button, c.modifiers); break;
        default: synth.move(at, c.modifiers); break;
        }
        // The range ends at the middle double click, which leaves out the WM_SETCURSOR sent ahead
        // of the mouse message, and the wheel.
        auto mouse = window.messagesIn(WM_MOUSEFIRST, WM_MBUTTONDBLCLK);
        ASSERT_FALSE(mouse.empty());
        // A double click ends with the up message after the double-click message.
        const auto& m = c.gesture == 2 ? mouse[mouse.size() - 2] : mouse.back();
        EXPECT_EQ(m.message, c.message);
        EXPECT_EQ(m.wParam, c.wParam);
        EXPECT_EQ(GET_X_LPARAM(m.lParam), 37);
        EXPECT_EQ(GET_Y_LPARAM(m.lParam), 21);
    }
    // The state is not tied to this window, so a button left down would leak into the next test.
    EventSynth::releaseAllButtons();
}

TEST_F(CWndTest, CursorMessageComesBeforeMovesAndPressesButNotWhileCaptured)
{
    RecordingWnd& window = makeWindow();
    EventSynth synth(&window);
    window.log.clear();
    synth.move(QPoint(5, 5));
    // Exactly two messages, cursor first. Its lParam holds the hit test in the low half and the
    // mouse message that caused it in the high half.
    ASSERT_EQ(window.log.size(), 2u);
    EXPECT_EQ(window.log[0].message, WM_SETCURSOR);
    EXPECT_EQ(LOWORD(WPARAM(window.log[0].lParam)), HTCLIENT);
    EXPECT_EQ(HIWORD(WPARAM(window.log[0].lParam)), WM_MOUSEMOVE);
    EXPECT_EQ(window.log[1].message, WM_MOUSEMOVE);

    // During capture the capturing window decides the pointer's shape, so it must not be asked for
    // a cursor on each move.
    window.SetCapture();
    window.log.clear();
    synth.move(QPoint(6, 6));
    EXPECT_EQ(window.count(WM_SETCURSOR), 0);
    ReleaseCapture();
}

TEST_F(CWndTest, WheelCarriesSignedDistanceInHighHalfAndScreenPoint)
{
    RecordingWnd& window = makeWindow();
    EventSynth synth(&window);
    // The wheel message carries a screen point, unlike the button and move messages with their
    // client point. One notch counts 120, so -2 gives -240, which also shows that the high half is
    // read as signed.
    QPoint screen = window.widget()->mapToGlobal(QPoint(10, 20));
    for (int notches : {1, -2}) {
        window.log.clear();
        synth.wheel(QPoint(10, 20), notches, Qt::ControlModifier);
        auto wheel = window.messagesIn(WM_MOUSEWHEEL, WM_MOUSEWHEEL);
        ASSERT_EQ(wheel.size(), 1u);
        EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wheel[0].wParam), 120 * notches);
        EXPECT_EQ(GET_KEYSTATE_WPARAM(wheel[0].wParam), MK_CONTROL);
        EXPECT_EQ(GET_X_LPARAM(wheel[0].lParam), screen.x());
        EXPECT_EQ(GET_Y_LPARAM(wheel[0].lParam), screen.y());
    }
    window.log.clear();
    synth.wheelDelta(QPoint(10, 20), 0);  // a scroll phase without distance
    EXPECT_EQ(window.count(WM_MOUSEWHEEL), 0);
}

TEST_F(CWndTest, ChildPassesUnhandledWheelToParent)
{
    RecordingWnd& parent = makeWindow();
    RecordingWnd& child = makeChild(parent, CRect(10, 10, 60, 60));
    // One notch over the child gives one message in each window: the child hears it first, and its
    // default handling passes it on.
    EventSynth(&child).wheel(QPoint(5, 5), 1);
    EXPECT_EQ(child.count(WM_MOUSEWHEEL), 1);
    EXPECT_EQ(parent.count(WM_MOUSEWHEEL), 1);
}

// One key press with the messages it should give. The virtual key is the same for down and up, and
// an empty chars means that the key types nothing.
struct KeyCase
{
    const char* name;
    int qtKey;
    Qt::KeyboardModifiers modifiers;
    UINT downMessage;
    UINT virtualKey;
    std::vector<UINT> chars;  // WM_CHAR (or WM_SYSCHAR) codes that follow
};

TEST_F(CWndTest, KeysBecomeKeyAndCharacterMessages)
{
    // The character depends on the modifiers while the virtual key does not: A types 'a' or 'A'
    // but stays 'A' as a key. Ctrl+C gives 3 because C is the third letter, and Return gives '\r'.
    // Keypad keys have virtual keys of their own, though they type the same characters as the main
    // block.
    const KeyCase cases[] = {
        {"letter", Qt::Key_A, {}, WM_KEYDOWN, 'A', {'a'}},
        {"shifted letter", Qt::Key_A, Qt::ShiftModifier, WM_KEYDOWN, 'A', {'A'}},
        {"ctrl+c", Qt::Key_C, Qt::ControlModifier, WM_KEYDOWN, 'C', {3}},
        {"F5", Qt::Key_F5, {}, WM_KEYDOWN, VK_F5, {}},
        {"F12", Qt::Key_F12, {}, WM_KEYDOWN, VK_F12, {}},
        {"keypad plus", Qt::Key_Plus, Qt::KeypadModifier, WM_KEYDOWN, VK_ADD, {'+'}},
        {"keypad minus", Qt::Key_Minus, Qt::KeypadModifier, WM_KEYDOWN, VK_SUBTRACT, {'-'}},
        {"keypad 7", Qt::Key_7, Qt::KeypadModifier, WM_KEYDOWN, VK_NUMPAD7, {'7'}},
        {"main minus", Qt::Key_Minus, {}, WM_KEYDOWN, VK_OEM_MINUS, {'-'}},
        {"tab is not eaten by focus chain", Qt::Key_Tab, {}, WM_KEYDOWN, VK_TAB, {'\t'}},
        {"return", Qt::Key_Return, {}, WM_KEYDOWN, VK_RETURN, {'\r'}},
        {"escape", Qt::Key_Escape, {}, WM_KEYDOWN, VK_ESCAPE, {27}},
        {"delete types nothing", Qt::Key_Delete, {}, WM_KEYDOWN, VK_DELETE, {}},
        {"page down", Qt::Key_PageDown, {}, WM_KEYDOWN, VK_NEXT, {}},
        {"alt+x is a system key", Qt::Key_X, Qt::AltModifier, WM_SYSKEYDOWN, 'X', {'x'}},
    };
    RecordingWnd& window = makeWindow();
    EventSynth synth(&window);
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        window.log.clear();
        synth.keyPress(c.qtKey, c.modifiers);
        ASSERT_FALSE(window.log.empty());
        EXPECT_EQ(window.log[0].message, c.downMessage);
        EXPECT_EQ(window.log[0].wParam, c.virtualKey);
        EXPECT_EQ(LOWORD(WPARAM(window.log[0].lParam)), 1);  // repeat count
        std::vector<UINT> chars;
        for (const auto& m : window.log)
            if (m.message == WM_CHAR || m.message == WM_SYSCHAR)
                chars.push_back(UINT(m.wParam));
        EXPECT_EQ(chars, c.chars);

        window.log.clear();
        synth.keyRelease(c.qtKey, c.modifiers);
        // A release gives the up message and nothing else; a character here would type the key
        // twice.
        ASSERT_EQ(window.log.size(), 1u);
        // Holds for both families: WM_KEYDOWN 0x100 and WM_KEYUP 0x101, WM_SYSKEYDOWN 0x104 and
        // WM_SYSKEYUP 0x105.
        EXPECT_EQ(window.log[0].message, c.downMessage + 1);  // the matching up message
        EXPECT_EQ(window.log[0].wParam, c.virtualKey);
        // Key up: previous state and transition bits set.
        EXPECT_EQ(DWORD(window.log[0].lParam) & 0xC0000000u, 0xC0000000u);
    }
}

TEST_F(CWndTest, TypedTextPressesTheKeysOfItsControlCharacters)
{
    RecordingWnd& window = makeWindow();
    // The newline is typed with the Return key, so it comes back as '\r', and the capital B
    // differs from a plain one in its character, not in its key.
    EventSynth(&window).type(QStringLiteral("a\tB\n"));
    std::vector<WPARAM> keys, chars;
    for (const auto& m : window.log) {
        if (m.message == WM_KEYDOWN)
            keys.push_back(m.wParam);
        if (m.message == WM_CHAR)
            chars.push_back(m.wParam);
    }
    EXPECT_EQ(keys, (std::vector<WPARAM>{'A', VK_TAB, 'B', VK_RETURN}));
    EXPECT_EQ(chars, (std::vector<WPARAM>{'a', '\t', 'B', '\r'}));
}

TEST_F(CWndTest, HeldKeyRepeatsKeyDownWithThePreviousStateBit)
{
    RecordingWnd& window = makeWindow();
    EventSynth synth(&window);
    synth.keyPress(Qt::Key_Right);
    // The first press is dropped from the log, so that what remains belongs to the repeat.
    window.log.clear();
    // A repeat as some platforms send it: a release and a press, both marked.
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier, QString(), true);
    // A release marked as auto-repeat must be swallowed: a handler that saw it would take the held
    // key for released. The single log entry below proves that it was.
    QCoreApplication::sendEvent(window.widget(), &up);
    synth.keyPress(Qt::Key_Right, {}, nullptr, true);
    ASSERT_EQ(window.log.size(), 1u);
    EXPECT_EQ(window.log[0].message, WM_KEYDOWN);
    // The mask covers bit 30, the key was down before, and bit 31, the key is going up. A repeat
    // sets the first and not the second, hence 0x40000000; a real release sets both.
    EXPECT_EQ(DWORD(window.log[0].lParam) & 0xC0000000u, 0x40000000u);
    EXPECT_NE(DWORD(window.log[0].lParam) & (1u << 24), 0u);  // an extended key
    synth.keyRelease(Qt::Key_Right);
    EXPECT_EQ(window.count(WM_KEYUP), 1);
}

TEST_F(CWndTest, KeyStateDuringAMessageIsTheStateOfThatMessage)
{
    RecordingWnd& window = makeWindow();
    std::vector<std::pair<bool, bool>> seen;  // shift, ctrl while handling WM_KEYDOWN
    // The state is read inside the handler, where application code reads it. A negative result
    // means that the key is down.
    window.onMessage = [&](UINT message, WPARAM, LPARAM) {
        if (message == WM_KEYDOWN)
            seen.emplace_back(GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_CONTROL) < 0);
    };
    EventSynth synth(&window);
    // The modifiers travel with the key events and no separate Shift or Ctrl press is made here.
    // Each key has to bring the state up to date, and the plain F3 has to clear what F2 set.
    synth.key(Qt::Key_F1, Qt::ShiftModifier);
    synth.key(Qt::Key_F2, Qt::ControlModifier);
    synth.key(Qt::Key_F3);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], std::make_pair(true, false));
    EXPECT_EQ(seen[1], std::make_pair(false, true));
    EXPECT_EQ(seen[2], std::make_pair(false, false));

    synth.press(QPoint(3, 3), Qt::LeftButton);
    EXPECT_LT(GetKeyState(VK_LBUTTON), 0);
    EXPECT_LT(GetAsyncKeyState(VK_LBUTTON), 0);
    synth.key(Qt::Key_Escape);  // a key during a drag leaves the button down
    EXPECT_LT(GetKeyState(VK_LBUTTON), 0);
    synth.release(QPoint(3, 3), Qt::LeftButton);
    EXPECT_GE(GetKeyState(VK_LBUTTON), 0);
}

TEST_F(CWndTest, CaptureKeepsTheDragComingToTheCapturingWindow)
{
    RecordingWnd& a = makeWindow(CRect(100, 100, 300, 250));
    RecordingWnd& b = makeWindow(CRect(400, 100, 600, 250));
    // What a dragging handler does: capture on the press, let go on the release. Without the
    // capture the next two events would belong to b.
    a.onMessage = [&](UINT message, WPARAM, LPARAM) {
        if (message == WM_LBUTTONDOWN)
            a.SetCapture();
        if (message == WM_LBUTTONUP)
            ReleaseCapture();
    };
    EventSynth overA(&a), overB(&b);
    overA.press(QPoint(10, 10));
    EXPECT_EQ(CWnd::GetCapture(), &a);
    a.log.clear();
    // The pointer is over B now (B's widget gets the Qt events), 300 pixels to
    // the right of A's origin: A hears it in its own client coordinates.
    overB.move(QPoint(20, 30));
    overB.release(QPoint(20, 30));
    EXPECT_EQ(b.count(WM_MOUSEMOVE), 0);
    EXPECT_EQ(b.count(WM_LBUTTONUP), 0);
    auto moves = a.messagesIn(WM_MOUSEMOVE, WM_MOUSEMOVE);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].wParam, MK_LBUTTON);
    // A's x is 20 + (400 - 100) = 320. Both windows have their top at 100, so y stays 30.
    EXPECT_EQ(GET_X_LPARAM(moves[0].lParam), 320);
    EXPECT_EQ(GET_Y_LPARAM(moves[0].lParam), 30);
    // The release still goes to A. Its handler then lets go of the capture, which accounts for the
    // single WM_CAPTURECHANGED.
    EXPECT_EQ(a.count(WM_LBUTTONUP), 1);
    EXPECT_EQ(a.count(WM_CAPTURECHANGED), 1);
    EXPECT_EQ(CWnd::GetCapture(), nullptr);

    // Released: the next move goes where the pointer is.
    overB.move(QPoint(21, 30));
    EXPECT_EQ(b.count(WM_MOUSEMOVE), 1);
}

TEST_F(CWndTest, CapturedPointLeftOfTheWindowPacksNegativeHalves)
{
    RecordingWnd& a = makeWindow(CRect(300, 300, 400, 400));
    RecordingWnd& b = makeWindow(CRect(100, 100, 200, 200));
    a.SetCapture();
    EventSynth(&b).move(QPoint(5, 5));
    auto moves = a.messagesIn(WM_MOUSEMOVE, WM_MOUSEMOVE);
    ASSERT_EQ(moves.size(), 1u);
    // The pointer is at 100 + 5 on the screen and A starts at 300, so both halves hold 105 - 300 =
    // -195. Read as an unsigned 16-bit value, that would be 65341.
    EXPECT_EQ(GET_X_LPARAM(moves[0].lParam), -195);
    EXPECT_EQ(GET_Y_LPARAM(moves[0].lParam), -195);
    ReleaseCapture();
}

TEST_F(CWndTest, TimersFireByIdOnTheFixedClock)
{
    RecordingWnd& window = makeWindow();
    EXPECT_EQ(window.SetTimer(7, 100), 7u);
    EXPECT_EQ(window.SetTimer(9, 250), 9u);
    EXPECT_EQ(window.SetTimer(0, 100), 0u);  // id 0 is refused
    // Gives the timer ids logged since the last call, in firing order, and empties the log, so
    // each check covers one step of the clock.
    auto fired = [&] {
        std::vector<WPARAM> ids;
        for (const auto& m : window.log)
            if (m.message == WM_TIMER)
                ids.push_back(m.wParam);
        window.log.clear();
        return ids;
    };
    EventSynth::processEvents();  // a fixed clock never fires from the event loop
    EXPECT_TRUE(fired().empty());
    // With periods of 100 and 250, 99 ms fires nothing and one more ms fires 7. The step of 150
    // then reaches 250, where both are due.
    EventSynth::advance(99);
    EXPECT_TRUE(fired().empty());
    EventSynth::advance(1);
    EXPECT_EQ(fired(), std::vector<WPARAM>{7});
    EventSynth::advance(150);
    EXPECT_EQ(fired(), (std::vector<WPARAM>{7, 9}));
    // A long step fires each timer once, not once per missed period.
    EventSynth::advance(1000);
    EXPECT_EQ(fired(), (std::vector<WPARAM>{7, 9}));
    EXPECT_TRUE(window.KillTimer(7));
    EXPECT_FALSE(window.KillTimer(7));
    EventSynth::advance(250);
    EXPECT_EQ(fired(), std::vector<WPARAM>{9});
    // Setting it again restarts the period.
    EventSynth::advance(200);
    // Timer 9 is 200 ms into its period here. On the old schedule it would fire within the next
    // 100 ms; started afresh, it needs 100 + 150.
    window.SetTimer(9, 250);
    EventSynth::advance(100);
    EXPECT_TRUE(fired().empty());
    EventSynth::advance(150);
    EXPECT_EQ(fired(), std::vector<WPARAM>{9});
    // Destroying the window has to drop its timers, or a later tick would go to a window that no
    // longer exists.
    window.DestroyWindow();
    EXPECT_FALSE(CWndTimers::IsSet(&window, 9));
}

// Shared by the timer callbacks, which are plain functions and cannot capture locals. It outlives
// a test, so each test that uses it clears it first.
std::vector<std::pair<HWND, UINT_PTR>> callbackTicks;
void recordTick(HWND window, UINT message, UINT_PTR id, DWORD)
{
    if (message == WM_TIMER)
        callbackTicks.emplace_back(window, id);
}

TEST_F(CWndTest, TimerWithACallbackCallsItInsteadOfSendingTheMessage)
{
    RecordingWnd& window = makeWindow();
    callbackTicks.clear();
    window.SetTimer(11, 40, &recordTick);
    EventSynth::advance(40);
    ASSERT_EQ(callbackTicks.size(), 1u);
    EXPECT_EQ(callbackTicks[0].first, window.GetSafeHwnd());
    EXPECT_EQ(callbackTicks[0].second, 11u);
    EXPECT_EQ(window.count(WM_TIMER), 0);
}

// Records before it throws, so that the test can tell that the callback ran. The window is left
// out, as just the number of entries is checked.
void throwingTick(HWND, UINT, UINT_PTR id, DWORD)
{
    callbackTicks.emplace_back(nullptr, id);
    // Thrown as a pointer, so a handler for CException by reference would not catch it.
    throw new CException;
}

TEST_F(CWndTest, ExceptionFromATimerCallbackIsReportedAndLaterTimersStillRun)
{
    RecordingWnd& window = makeWindow();
    callbackTicks.clear();
    window.SetTimer(1, 40, &throwingTick);
    window.SetTimer(2, 40);
    // advance returns how many timers fired, and the one whose callback threw counts as well.
    EXPECT_EQ(EventSynth::advance(40), 2);
    EXPECT_EQ(callbackTicks.size(), 1u);
    EXPECT_EQ(window.count(WM_TIMER), 1);
}

TEST_F(CWndTest, TimerHandlerMayKillAnotherDueTimer)
{
    RecordingWnd& window = makeWindow();
    window.SetTimer(1, 50);
    window.SetTimer(2, 50);
    // Both timers fall due in the same step. Timer 1 goes first and kills 2, so a due timer must
    // be looked up again just before it fires, not taken from a list made earlier.
    window.onMessage = [&](UINT message, WPARAM id, LPARAM) {
        if (message == WM_TIMER && id == 1)
            window.KillTimer(2);
    };
    EventSynth::advance(50);
    EXPECT_EQ(window.count(WM_TIMER), 1);
}

TEST_F(CWndTest, RealClockTimersFireFromTheEventLoop)
{
    // On the fixed clock nothing fires from the event loop, so the clock is switched before the
    // timer is set.
    PlatformClock::useRealClock();
    RecordingWnd& window = makeWindow();
    window.SetTimer(3, 10);
    QElapsedTimer waited;
    waited.start();
    // The limit of five seconds turns a timer that stays silent into a failed check instead of a
    // hang, and waiting for events keeps the loop from spinning.
    while (window.count(WM_TIMER) < 2 && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_GE(window.count(WM_TIMER), 2);
    window.KillTimer(3);
}

TEST_F(CWndTest, OtherTimersKeepFiringWhileATimerHandlerRunsAModalLoop)
{
    PlatformClock::useRealClock();
    RecordingWnd& window = makeWindow();
    // -1 means "not measured yet". The outer loop below waits for this value to change.
    int otherDuringModal = -1;
    bool inModal = false;
    auto ticksOf2 = [&] {
        int n = 0;
        for (const auto& m : window.log)
            n += m.message == WM_TIMER && m.wParam == 2;
        return n;
    };
    window.onMessage = [&](UINT message, WPARAM id, LPARAM) {
        // Timer 1 may tick again inside the nested loop. inModal stops it from nesting deeper, and
        // a result that is already there stops a second measurement.
        if (message != WM_TIMER || id != 1 || inModal || otherDuringModal >= 0)
            return;
        // A modal loop, such as the exception dialog's, inside the handler.
        inModal = true;
        // Ticks from before the nested loop prove nothing, so they are subtracted.
        int before = ticksOf2();
        QElapsedTimer waited;
        waited.start();
        while (ticksOf2() < before + 2 && waited.elapsed() < 3000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        otherDuringModal = ticksOf2() - before;
        inModal = false;
    };
    window.SetTimer(1, 10);
    window.SetTimer(2, 10);
    QElapsedTimer waited;
    waited.start();
    while (otherDuringModal < 0 && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_GE(otherDuringModal, 2);
    // The handler refers to locals of this test, and the window lives on after them, so the
    // handler is taken off first.
    window.onMessage = nullptr;
    window.KillTimer(1);
    window.KillTimer(2);
}

TEST_F(CWndTest, ExceptionsFromHandlersDoNotUnwindThroughQt)
{
    RecordingWnd& window = makeWindow();
    // Covers a CException thrown by pointer and a standard exception thrown by value. Both must be
    // caught before they reach Qt's event dispatch, which does not support exceptions passing
    // through it.
    window.onMessage = [](UINT message, WPARAM, LPARAM) {
        if (message == WM_LBUTTONDOWN)
            throw new CException;
        if (message == WM_KEYDOWN)
            throw std::runtime_error("bad key");
    };
    EventSynth synth(&window);
    synth.press(QPoint(3, 3));
    synth.release(QPoint(3, 3));
    synth.key(Qt::Key_F4);
    EXPECT_EQ(window.count(WM_LBUTTONUP), 1);  // still working
    EXPECT_EQ(window.count(WM_KEYUP), 1);

    // Destruction runs to the end, also when Qt deletes the widget.
    for (bool byQt : {false, true}) {
        SCOPED_TRACE(byQt);
        RecordingWnd& doomed = makeWindow();
        doomed.onMessage = [](UINT message, WPARAM, LPARAM) {
            // Thrown halfway through destruction: the handle must still be cleared and
            // WM_NCDESTROY must still arrive, once.
            if (message == WM_DESTROY)
                throw new CException;
        };
        if (byQt)
            delete doomed.widget();
        else
            doomed.DestroyWindow();
        EXPECT_EQ(doomed.GetSafeHwnd(), nullptr);
        EXPECT_EQ(doomed.count(WM_NCDESTROY), 1);
    }
}

TEST_F(CWndTest, SizeMessagesPackTheClientSizeAlsoForHiddenWindows)
{
    RecordingWnd& window = makeWindow(CRect(0, 0, 120, 80), false);
    window.log.clear();
    // Qt holds back the resize event of a hidden widget until it is shown, so WM_SIZE cannot wait
    // for that event. When it comes with ShowWindow below, the size is already known and must not
    // be reported again.
    window.MoveWindow(10, 10, 321, 123);
    auto sizes = window.messagesIn(WM_SIZE, WM_SIZE);
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0].wParam, SIZE_RESTORED);
    EXPECT_EQ(LOWORD(WPARAM(sizes[0].lParam)), 321);
    EXPECT_EQ(HIWORD(WPARAM(sizes[0].lParam)), 123);
    CRect client;
    window.GetClientRect(&client);
    EXPECT_EQ(client, CRect(0, 0, 321, 123));
    window.log.clear();
    window.ShowWindow(SW_SHOW);
    EXPECT_EQ(window.count(WM_SIZE), 0);  // nothing new when Qt catches up
    EXPECT_EQ(window.count(WM_SHOWWINDOW), 1);
}

TEST_F(CWndTest, FocusMovesWithKillAndSetMessagesNamingTheOtherWindow)
{
    RecordingWnd& a = makeWindow();
    RecordingWnd& b = makeWindow(CRect(400, 100, 500, 200));
    a.SetFocus();
    EXPECT_EQ(CWnd::GetFocus(), &a);
    a.log.clear();
    // SetFocus returns the window that had the focus before.
    EXPECT_EQ(b.SetFocus(), &a);
    EXPECT_EQ(CWnd::GetFocus(), &b);
    auto kills = a.messagesIn(WM_KILLFOCUS, WM_KILLFOCUS);
    ASSERT_EQ(kills.size(), 1u);
    // wParam names the other party: the window gaining the focus in WM_KILLFOCUS, the one losing
    // it in WM_SETFOCUS.
    EXPECT_EQ(CWnd::FromHandle(reinterpret_cast<HWND>(kills[0].wParam)), &b);
    auto sets = b.messagesIn(WM_SETFOCUS, WM_SETFOCUS);
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(CWnd::FromHandle(reinterpret_cast<HWND>(sets[0].wParam)), &a);
    b.SetFocus();  // no change, no messages
    EXPECT_EQ(b.count(WM_SETFOCUS), 1);
    b.DestroyWindow();
    // The focus must not keep pointing at a destroyed window.
    EXPECT_EQ(CWnd::GetFocus(), nullptr);
}

TEST_F(CWndTest, PaintTakesTheInvalidAreaOnceAndErasesFirst)
{
    RecordingWnd& window = makeWindow(CRect(0, 0, 100, 80));
    window.UpdateWindow();  // whatever showing left invalid
    window.log.clear();
    CRect painted;
    BOOL eraseLeft = TRUE;
    // Opening the CPaintDC takes over the pending area, and m_ps tells which part it was and
    // whether erasing is still to be done. The fill asks for the whole client area on purpose, to
    // show that drawing is clipped.
    window.paintHandler = [&](CWnd* w) {
        CPaintDC dc(w);
        painted = dc.m_ps.rcPaint;
        eraseLeft = dc.m_ps.fErase;
        dc.FillSolidRect(0, 0, 100, 80, RGB(0, 0, 255));  // limited to the area
    };
    CRect area(10, 20, 30, 25);
    window.InvalidateRect(&area, TRUE);
    CRect pending;
    EXPECT_TRUE(window.GetUpdateRect(&pending));
    EXPECT_EQ(pending, area);
    window.UpdateWindow();
    EXPECT_EQ(window.count(WM_PAINT), 1);
    EXPECT_EQ(window.count(WM_ERASEBKGND), 1);
    EXPECT_EQ(painted, area);
    EXPECT_FALSE(eraseLeft);  // the default erase handled it
    // The paint used up the area, so a second UpdateWindow has nothing to send.
    EXPECT_FALSE(window.GetUpdateRect(nullptr));
    window.UpdateWindow();
    EXPECT_EQ(window.count(WM_PAINT), 1);

    const QImage& pixels = window.backingImage();
    // Right and bottom edges are exclusive: the area covers x 10 to 29 and y 20 to 24. So (29, 24)
    // is blue, while (30, 24) and (9, 20), just outside, keep the white background.
    EXPECT_EQ(pixels.pixel(10, 20), qRgb(0, 0, 255));
    EXPECT_EQ(pixels.pixel(29, 24), qRgb(0, 0, 255));
    EXPECT_EQ(pixels.pixel(30, 24), qRgb(255, 255, 255));
    EXPECT_EQ(pixels.pixel(9, 20), qRgb(255, 255, 255));
    // The screen shows the backing image.
    QImage shown = window.widget()->grab().toImage();
    EXPECT_EQ(shown.pixel(15, 22), qRgb(0, 0, 255));

    window.InvalidateRect(&area, FALSE);
    // A null rectangle validates the whole window, which withdraws the request before any paint is
    // sent.
    window.ValidateRect(nullptr);
    window.UpdateWindow();
    EXPECT_EQ(window.count(WM_PAINT), 1);
}

TEST_F(CWndTest, PaintHandlerThatNeverPaintsIsNotAskedAgain)
{
    RecordingWnd& window = makeWindow();
    // No CPaintDC is opened, so the handler itself does not validate the area. The window has to
    // drop it after WM_PAINT, or it would be asked to paint again and again.
    window.paintHandler = [](CWnd*) {};
    window.Invalidate();
    window.UpdateWindow();
    EventSynth::processEvents();
    window.log.clear();
    window.UpdateWindow();
    EXPECT_EQ(window.count(WM_PAINT), 0);
}

TEST_F(CWndTest, HiddenWindowsDoNotPaint)
{
    RecordingWnd& window = makeWindow(CRect(0, 0, 50, 50), false);
    window.Invalidate();
    window.UpdateWindow();
    EXPECT_EQ(window.count(WM_PAINT), 0);
    // Skipping the paint must not lose the area; it stays pending while the window is hidden.
    EXPECT_TRUE(window.GetUpdateRect(nullptr));
}

TEST_F(CWndTest, PostedMessagesArriveFromTheLoopAndNeverAfterDestruction)
{
    RecordingWnd& window = makeWindow();
    EXPECT_TRUE(window.PostMessage(WM_COMMAND, 57713, 0));
    // Posting just queues the message; the handler runs from the event loop.
    EXPECT_EQ(window.count(WM_COMMAND), 0);
    EventSynth::processEvents();
    EXPECT_EQ(window.count(WM_COMMAND), 1);

    auto* doomed = new RecordingWnd;
    ASSERT_TRUE(doomed->CreateEx(0, nullptr, "doomed", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    // The message is still queued when its window is deleted, so delivery has to find out that the
    // target is gone instead of following an old pointer.
    doomed->PostMessage(WM_COMMAND, 1, 0);
    delete doomed;
    EventSynth::processEvents();  // must not touch the deleted window
    EXPECT_EQ(window.SendMessage(WM_GETTEXTLENGTH), LRESULT(std::strlen("test window")));
}

TEST_F(CWndTest, DestroyGoesToTheParentFirstThenChildrenThenNcDestroy)
{
    std::vector<std::string> order;
    RecordingWnd& parent = makeWindow();
    RecordingWnd& child = makeChild(parent, CRect(0, 0, 20, 20));
    // The third argument makes parent the owner of a separate window, while child above lies
    // inside parent.
    RecordingWnd& owned = makeWindow(CRect(0, 0, 20, 20), true, &parent);
    parent.onMessage = [&](UINT m, WPARAM, LPARAM) {
        if (m == WM_DESTROY) order.push_back("parent");
        if (m == WM_NCDESTROY) order.push_back("parent nc");
    };
    child.onMessage = [&](UINT m, WPARAM, LPARAM) {
        if (m == WM_DESTROY) order.push_back("child");
    };
    owned.onMessage = [&](UINT m, WPARAM, LPARAM) {
        if (m == WM_DESTROY) order.push_back("owned");
    };
    EXPECT_EQ(child.GetParent(), &parent);
    EXPECT_EQ(owned.GetParent(), &parent);
    EXPECT_TRUE(parent.IsChild(&child));
    // An owned window names its owner through GetParent, yet it does not count as a child.
    EXPECT_FALSE(parent.IsChild(&owned));
    HWND handle = child.GetSafeHwnd();
    parent.DestroyWindow();
    // The first and last places are fixed; the order of child and owned between them is left open.
    ASSERT_EQ(order.size(), 4u);
    EXPECT_EQ(order.front(), "parent");
    EXPECT_EQ(order.back(), "parent nc");
    EXPECT_EQ(child.GetSafeHwnd(), nullptr);
    EXPECT_EQ(owned.GetSafeHwnd(), nullptr);
    // The handle was read before the destruction because the object forgets it. Looking up the old
    // value must find nothing.
    EXPECT_EQ(CWnd::FromHandle(handle), nullptr);
}

TEST_F(CWndTest, CreateFailsWhenOnCreateRefusesAndForChildWithoutParent)
{
    RecordingWnd refusing;
    refusing.createResult = -1;
    EXPECT_FALSE(refusing.CreateEx(0, nullptr, "no", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    EXPECT_EQ(refusing.GetSafeHwnd(), nullptr);
    // The window exists by the time creation is refused, so it is taken down again with a
    // WM_DESTROY.
    EXPECT_EQ(refusing.count(WM_DESTROY), 1);
    RecordingWnd orphan;
    // WS_CHILD needs a parent to lie in, so creation with a null one fails.
    EXPECT_FALSE(orphan.Create(nullptr, "orphan", WS_CHILD, CRect(0, 0, 10, 10), nullptr, 1));
}

TEST_F(CWndTest, DestroyingFromInsideItsOwnHandlersIsSafe)
{
    // Pairs the message whose handler destroys the window with the call that brings that message
    // about.
    struct Trigger
    {
        UINT message;
        std::function<void(RecordingWnd*)> cause;
    };
    const Trigger triggers[] = {
        {WM_LBUTTONDOWN, [](RecordingWnd* w) { EventSynth(w->widget()).press(QPoint(5, 5)); }},
        {WM_SETCURSOR, [](RecordingWnd* w) { EventSynth(w->widget()).move(QPoint(5, 5)); }},
        {WM_PAINT, [](RecordingWnd* w) { w->Invalidate(); w->UpdateWindow(); }},
        {WM_SIZE, [](RecordingWnd* w) { w->MoveWindow(0, 0, 70, 70); }},
        {WM_CHAR, [](RecordingWnd* w) { EventSynth(w->widget()).type(QStringLiteral("ab")); }},
    };
    for (const Trigger& trigger : triggers) {
        SCOPED_TRACE(trigger.message);
        auto* window = new RecordingWnd;
        ASSERT_TRUE(window->CreateEx(0, nullptr, "w", WS_POPUP | WS_VISIBLE, CRect(0, 0, 50, 50), nullptr, 0));
        window->UpdateWindow();
        // Armed after creation and the first paint, as those send some of the same messages and
        // would set the trigger off too early. The object itself survives here and is deleted
        // after the checks.
        window->onMessage = [window, &trigger](UINT message, WPARAM, LPARAM) {
            if (message == trigger.message)
                window->DestroyWindow();
        };
        trigger.cause(window);
        EXPECT_EQ(window->GetSafeHwnd(), nullptr);
        delete window;
        EventSynth::processEvents();  // deferred widget deletions happen here
        EventSynth::releaseAllButtons();
    }
}

// Not a message: the window destroys itself from its paint handler.
constexpr UINT kDestroyInsidePaint = WM_APP + 1;

// Deletes itself once destroyed, as pop-up and tool windows do; destroyed from
// inside one of its own handlers, nothing may touch it afterwards.
class SelfDeletingWnd : public CWnd
{
public:
    // The message that makes the window destroy itself. WM_NULL, the initial value, selects
    // PreTranslateMessage and a left press instead.
    UINT destroyOn = 0;
    // Flag owned by the test. It must be set before the window can be destroyed, because
    // PostNcDestroy writes through it, and it must outlive the window.
    bool* deleted = nullptr;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == destroyOn) {
            // The object is deleted when this returns, so the function leaves at once, without
            // using a member or calling the base class.
            DestroyWindow();
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    BOOL PreTranslateMessage(MSG* msg) override
    {
        if (destroyOn == WM_NULL && msg->message == WM_LBUTTONDOWN) {
            DestroyWindow();
            // TRUE says that the message is dealt with, so that it is not dispatched to the
            // deleted window.
            return TRUE;
        }
        return FALSE;
    }
    // The last call in the window's life. The flag is written first, since no member may be read
    // after delete this.
    void PostNcDestroy() override
    {
        *deleted = true;
        delete this;
    }
    void OnPaint() override
    {
        // Destroyed while its paint and client devices are still open.
        CPaintDC paint(this);
        CClientDC client(this);
        client.FillSolidRect(0, 0, 5, 5, RGB(1, 2, 3));
        // The two device contexts are locals, so their destructors run after this, client first
        // and then paint, when the window has already been deleted. Neither may reach back into
        // it.
        if (destroyOn == kDestroyInsidePaint)
            DestroyWindow();
    }
};

TEST_F(CWndTest, WindowDeletedInsideItsOwnHandlerIsNotTouchedAgain)
{
    struct Trigger
    {
        const char* name;
        UINT message;
        std::function<void(CWnd*)> cause;
    };
    const Trigger triggers[] = {
        {"click", WM_LBUTTONDOWN, [](CWnd* w) { EventSynth(w).press(QPoint(5, 5)); }},
        {"pre-translation", WM_NULL, [](CWnd* w) { EventSynth(w).press(QPoint(5, 5)); }},
        {"key", WM_KEYDOWN, [](CWnd* w) { EventSynth(w).keyVk(VK_F5); }},
        {"character", WM_CHAR, [](CWnd* w) { EventSynth(w).type(QStringLiteral("ab")); }},
        {"timer", WM_TIMER, [](CWnd* w) {
             w->SetTimer(7, 100);
             EventSynth::advance(100);
         }},
        {"sent message", WM_COMMAND, [](CWnd* w) { w->SendMessage(WM_COMMAND, 1, 0); }},
        {"resize", WM_SIZE, [](CWnd* w) { w->MoveWindow(0, 0, 70, 70); }},
        {"hide", WM_SHOWWINDOW, [](CWnd* w) { w->ShowWindow(SW_HIDE); }},
        {"inside a paint", kDestroyInsidePaint, [](CWnd* w) {
             w->Invalidate();
             w->UpdateWindow();
         }},
    };
    for (const Trigger& trigger : triggers) {
        SCOPED_TRACE(trigger.name);
        bool deleted = false;
        auto* window = new SelfDeletingWnd;
        window->deleted = &deleted;
        ASSERT_TRUE(window->CreateEx(0, nullptr, "w", WS_POPUP | WS_VISIBLE, CRect(0, 0, 50, 50), nullptr, 0));
        // Set after creation, which sends messages such as WM_SIZE itself; the last part of this
        // test uses just that.
        window->destroyOn = trigger.message;
        trigger.cause(window);
        EXPECT_TRUE(deleted);
        // The object can no longer be asked anything, so the flag and the global timer count are
        // what is left to check. The timer case is the one that would leave a timer behind.
        EXPECT_EQ(CWndTimers::Count(), 0);
        EventSynth::processEvents();
        EventSynth::releaseAllButtons();
    }
    // Destroyed by its first size message, during creation.
    bool deleted = false;
    auto* window = new SelfDeletingWnd;
    window->deleted = &deleted;
    window->destroyOn = WM_SIZE;
    // Creation fails and the object is already deleted on return, so the pointer must not be used
    // again, not even to delete it.
    EXPECT_FALSE(window->CreateEx(0, nullptr, "w", WS_POPUP | WS_VISIBLE, CRect(0, 0, 50, 50), nullptr, 0));
    EXPECT_TRUE(deleted);
    EventSynth::processEvents();
}

// Wraps a plain widget, as dialogs and their controls do.
class WrapperWnd : public CWnd
{
public:
    // Opens CWnd's AttachWidget to the test. own says whether the wrapper owns the widget.
    BOOL wrap(QWidget* widget, bool own) { return AttachWidget(widget, own); }
};

TEST_F(CWndTest, WrappedWidgetDeletedByQtEndsTheWindow)
{
    RecordingWnd& parent = makeWindow();
    // Qt may delete the widget in either mode, for instance together with its parent. With own
    // set, the wrapper must notice and not delete it a second time.
    for (bool own : {false, true}) {
        SCOPED_TRACE(own);
        auto* widget = new QWidget(parent.widget());
        WrapperWnd wrapper;
        ASSERT_TRUE(wrapper.wrap(widget, own));
        ASSERT_EQ(CWnd::FromWidget(widget), &wrapper);
        HWND handle = wrapper.GetSafeHwnd();
        delete widget;
        EXPECT_EQ(wrapper.GetSafeHwnd(), nullptr);
        EXPECT_EQ(CWnd::FromHandle(handle), nullptr);
        EXPECT_EQ(wrapper.widget(), nullptr);
    }
}

TEST_F(CWndTest, CoordinatesAndWindowRects)
{
    RecordingWnd& window = makeWindow(CRect(100, 50, 300, 250));
    RecordingWnd& child = makeChild(window, CRect(10, 20, 60, 70));
    CPoint p(5, 5);
    child.ClientToScreen(&p);
    // The child starts at (100 + 10, 50 + 20) = (110, 70) on the screen, and adding (5, 5) gives
    // (115, 75).
    EXPECT_EQ(p, CPoint(115, 75));
    child.ScreenToClient(&p);
    EXPECT_EQ(p, CPoint(5, 5));
    CRect r;
    child.GetWindowRect(&r);
    EXPECT_EQ(r, CRect(110, 70, 160, 120));
    window.ScreenToClient(&r);
    EXPECT_EQ(r, CRect(10, 20, 60, 70));
    // SWP_NOMOVE makes the two zeros meaningless, so just the size changes: the right edge becomes
    // 110 + 30 = 140 and the bottom 70 + 40 = 110.
    child.SetWindowPos(nullptr, 0, 0, 30, 40, SWP_NOMOVE | SWP_NOZORDER);
    child.GetWindowRect(&r);
    EXPECT_EQ(r, CRect(110, 70, 140, 110));
}

TEST_F(CWndTest, TextEnableAndVisibility)
{
    RecordingWnd& window = makeWindow();
    window.SetWindowText("Graph");
    char small[4];
    // Four bytes hold three characters and the closing zero, and the returned length leaves the
    // zero out.
    EXPECT_EQ(window.GetWindowText(small, 4), 3);
    EXPECT_STREQ(small, "Gra");
    CString text;
    window.GetWindowText(text);
    EXPECT_EQ(text, "Graph");
    // The result tells whether the window was disabled before the call, not whether the call
    // worked: FALSE here, TRUE when it is enabled again.
    EXPECT_FALSE(window.EnableWindow(FALSE));
    EXPECT_FALSE(window.IsWindowEnabled());
    EXPECT_TRUE(window.EnableWindow(TRUE));
    // Likewise, ShowWindow returns whether the window was visible before.
    EXPECT_TRUE(window.ShowWindow(SW_HIDE));
    EXPECT_FALSE(window.IsWindowVisible());
    EXPECT_FALSE(window.ShowWindow(SW_SHOWNA));
    EXPECT_TRUE(window.IsWindowVisible());
}

TEST(SysColorsTest, ClassicValues)
{
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
    EXPECT_EQ(GetSysColor(COLOR_WINDOWTEXT), RGB(0, 0, 0));
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(192, 192, 192));
    EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW), RGB(128, 128, 128));
    EXPECT_EQ(GetSysColor(COLOR_BTNHIGHLIGHT), RGB(255, 255, 255));
    EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), RGB(0, 0, 128));
    EXPECT_EQ(GetSysColor(COLOR_INFOBK), RGB(255, 255, 225));
    // An index outside the table gives 0. That is also the value of black, as for
    // COLOR_WINDOWTEXT, so 0 does not identify a bad index.
    EXPECT_EQ(GetSysColor(-1), 0u);
    EXPECT_EQ(GetSysColor(99), 0u);
    // A valid and an unknown index in one call: the first is set, the second is skipped, and the
    // call still succeeds.
    const int indices[] = {COLOR_BTNFACE, 99};
    const COLORREF colours[] = {RGB(1, 2, 3), RGB(4, 5, 6)};
    EXPECT_TRUE(SetSysColors(2, indices, colours));
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(1, 2, 3));
    EXPECT_EQ(GetSysColor(99), 0u);
    // The colours are shared by the whole process, so they are put back for the tests that follow.
    ResetSysColors();
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(192, 192, 192));
}

} // namespace
