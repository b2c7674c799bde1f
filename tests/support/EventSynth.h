#pragma once
// Injects real Qt input events into a widget (normally a window's host
// widget) the way the window system delivers them, so tests drive windows,
// canvases and components through the whole message path. Positions are in
// the target's client coordinates. The mouse-button state is one per process,
// like the mouse: a press through one synthesiser and a move through another
// make a drag. Clock helpers fix the platform clock and fire due timers.
#include "platform/ui/WinMessages.h"

#include <QPoint>
#include <QString>
#include <Qt>

class QWidget;
class CWnd;

namespace wavemill::test {

class EventSynth
{
public:
    explicit EventSynth(QWidget* target);
    explicit EventSynth(CWnd* window);

    QWidget* target() const { return m_target; }

    // ---- mouse ------------------------------------------------------------------
    void press(QPoint at, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers modifiers = {});
    void release(QPoint at, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers modifiers = {});
    // Moves with whatever buttons are held.
    void move(QPoint at, Qt::KeyboardModifiers modifiers = {});
    void click(QPoint at, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers modifiers = {});
    // Press, release, double click, release: the order the window system gives.
    void doubleClick(QPoint at, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers modifiers = {});
    // Press at from, `steps` moves ending at to, release at to; the clock moves
    // on msPerStep before every move and before the release (timers fire).
    void drag(QPoint from, QPoint to, int steps = 4, Qt::MouseButton button = Qt::LeftButton,
              Qt::KeyboardModifiers modifiers = {}, DWORD msPerStep = 0);
    // One notch is 120; negative turns towards the user.
    void wheel(QPoint at, int notches, Qt::KeyboardModifiers modifiers = {});
    void wheelDelta(QPoint at, int angleDelta, Qt::KeyboardModifiers modifiers = {});
    static Qt::MouseButtons buttons();
    static void releaseAllButtons();

    // ---- keys -----------------------------------------------------------------------
    // text: what the key types; by default the US-layout text of the key.
    void keyPress(int qtKey, Qt::KeyboardModifiers modifiers = {}, const QString* text = nullptr,
                  bool autoRepeat = false);
    void keyRelease(int qtKey, Qt::KeyboardModifiers modifiers = {});
    void key(int qtKey, Qt::KeyboardModifiers modifiers = {});
    // The same by virtual key (VK_F5, 'A', VK_ADD ...).
    void keyVk(UINT virtualKey, Qt::KeyboardModifiers modifiers = {});
    // Each character as a key press and release carrying it as text; tab,
    // line end, backspace and escape press their own keys (a line end types '\r').
    void type(const QString& text);

    // ---- clock and event loop ---------------------------------------------------------------
    // Fixes the platform clock at ms.
    static void setClock(DWORD ms);
    // Moves the clock on and delivers the timers that became due; returns how many fired.
    static int advance(DWORD ms);
    // Delivers posted messages and pending paints.
    static void processEvents();

private:
    void sendMouse(int type, QPoint at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    QWidget* m_target;
};

} // namespace wavemill::test
