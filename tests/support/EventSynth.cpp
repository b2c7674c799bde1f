/*
 * Builds Qt mouse, wheel and key events and hands them straight to the target widget with
 * sendEvent, so the handlers have finished when a call returns. Clicks, drags and typing are made
 * up of the single press, move, release and key calls. Held buttons live in one process-wide value
 * that each mouse and wheel event reads. With no target nothing is sent, though the held buttons
 * still change.
 */
#include "EventSynth.h"

#include "platform/core/PlatformClock.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/CWndTimers.h"
#include "platform/ui/QtKeys.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

namespace wavemill::test {

namespace {

Qt::MouseButtons& heldButtons()
{
    static Qt::MouseButtons held;
    return held;
}

// Qt events built by hand carry timestamp 0; the tick count gives them a time that handlers can
// compare.
void stamp(QInputEvent& e)
{
    e.setTimestamp(GetTickCount());
}

} // namespace

EventSynth::EventSynth(QWidget* target) : m_target(target) {}

EventSynth::EventSynth(CWnd* window) : m_target(window ? window->widget() : nullptr) {}

void EventSynth::sendMouse(int type, QPoint at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    if (!m_target)
        return;
    QPointF local(at);
    QPointF global(m_target->mapToGlobal(at));
    QMouseEvent e(QEvent::Type(type), local, local, global, button, heldButtons(), modifiers);
    stamp(e);
    QCoreApplication::sendEvent(m_target, &e);
}

void EventSynth::press(QPoint at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    // Changed before sending because Qt reports the state after the event: a press includes its
    // own button, a release no longer does.
    heldButtons() |= button;
    sendMouse(QEvent::MouseButtonPress, at, button, modifiers);
}

void EventSynth::release(QPoint at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    heldButtons() &= ~Qt::MouseButtons(button);
    sendMouse(QEvent::MouseButtonRelease, at, button, modifiers);
}

void EventSynth::move(QPoint at, Qt::KeyboardModifiers modifiers)
{
    sendMouse(QEvent::MouseMove, at, Qt::NoButton, modifiers);
}

void EventSynth::click(QPoint at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    press(at, button, modifiers);
    release(at, button, modifiers);
}

void EventSynth::doubleClick(QPoint at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    click(at, button, modifiers);
    // Held by hand, since press() would send another plain press in place of the double click.
    heldButtons() |= button;
    sendMouse(QEvent::MouseButtonDblClick, at, button, modifiers);
    release(at, button, modifiers);
}

void EventSynth::drag(QPoint from, QPoint to, int steps, Qt::MouseButton button,
                      Qt::KeyboardModifiers modifiers, DWORD msPerStep)
{
    press(from, button, modifiers);
    steps = std::max(1, steps);
    for (int i = 1; i <= steps; ++i) {
        // Due timers fire here with the button still held and the pointer at its previous
        // position.
        if (msPerStep)
            advance(msPerStep);
        // Multiplying before dividing makes the last move land exactly on the end point: x from 0
        // to 10 in 4 steps gives 3, 5, 8 and 10, rounded by QPoint.
        QPoint at = from + (to - from) * i / steps;
        move(at, modifiers);
    }
    if (msPerStep)
        advance(msPerStep);
    release(to, button, modifiers);
}

void EventSynth::wheel(QPoint at, int notches, Qt::KeyboardModifiers modifiers)
{
    wheelDelta(at, notches * 120, modifiers);
}

void EventSynth::wheelDelta(QPoint at, int angleDelta, Qt::KeyboardModifiers modifiers)
{
    if (!m_target)
        return;
    QPointF local(at);
    QPointF global(m_target->mapToGlobal(at));
    QWheelEvent e(local, global, QPoint(), QPoint(0, angleDelta), heldButtons(), modifiers,
                  Qt::NoScrollPhase, false);
    stamp(e);
    QCoreApplication::sendEvent(m_target, &e);
}

Qt::MouseButtons EventSynth::buttons()
{
    return heldButtons();
}

void EventSynth::releaseAllButtons()
{
    heldButtons() = Qt::NoButton;
}

void EventSynth::keyPress(int qtKey, Qt::KeyboardModifiers modifiers, const QString* text, bool autoRepeat)
{
    if (!m_target)
        return;
    // A null text means the key's usual text; a pointer to an empty string sends a key that types
    // nothing.
    QString typed = text ? *text : wavemill::detail::TextOfKey(qtKey, modifiers);
    QKeyEvent e(QEvent::KeyPress, qtKey, modifiers, typed, autoRepeat);
    stamp(e);
    QCoreApplication::sendEvent(m_target, &e);
}

void EventSynth::keyRelease(int qtKey, Qt::KeyboardModifiers modifiers)
{
    if (!m_target)
        return;
    QKeyEvent e(QEvent::KeyRelease, qtKey, modifiers, wavemill::detail::TextOfKey(qtKey, modifiers));
    stamp(e);
    QCoreApplication::sendEvent(m_target, &e);
}

void EventSynth::key(int qtKey, Qt::KeyboardModifiers modifiers)
{
    keyPress(qtKey, modifiers);
    keyRelease(qtKey, modifiers);
}

void EventSynth::keyVk(UINT virtualKey, Qt::KeyboardModifiers modifiers)
{
    int qtKey = wavemill::detail::QtKeyFromVirtualKey(virtualKey, &modifiers);
    key(qtKey, modifiers);
}

namespace {

// Control characters are typed with their own keys, as a keyboard does.
int controlKey(QChar c)
{
    switch (c.unicode()) {
    case '\t': return Qt::Key_Tab;
    // A carriage return followed by a line feed presses Return twice.
    case '\r':
    case '\n': return Qt::Key_Return;
    case '\b': return Qt::Key_Backspace;
    case 27: return Qt::Key_Escape;
    default: return 0;
    }
}

} // namespace

void EventSynth::type(const QString& text)
{
    for (QChar c : text) {
        if (int qtKey = controlKey(c)) {
            key(qtKey);
            continue;
        }
        QString one(c);
        // Qt's key code for a Latin letter is its upper-case character: 'a' and 'A' both send 65,
        // and only 'A' adds Shift. The character typed travels separately as text.
        int qtKey = c.isLetter() ? int(c.toUpper().unicode()) : int(c.unicode());
        Qt::KeyboardModifiers modifiers = c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier;
        keyPress(qtKey, modifiers, &one);
        keyRelease(qtKey, modifiers);
    }
}

void EventSynth::setClock(DWORD ms)
{
    PlatformClock::setFixed(ms);
}

int EventSynth::advance(DWORD ms)
{
    // The clock makes the whole jump before timers are checked, so they run at the new time;
    // setClock alone fires none.
    PlatformClock::advance(ms);
    return CWndTimers::FireDue();
}

void EventSynth::processEvents()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

} // namespace wavemill::test
