#pragma once
// The one event record of the component framework, built from a window
// message (or by components for commands and named action events). Containers
// move `point` into each component's coordinates as the event travels down.
#include "platform/core/WavemillExport.h"
#include "foundation/KxString.h"
#include "platform/core/CObject.h"
#include "platform/core/CPoint.h"
#include "platform/ui/CWnd.h"

class WAVEMILL_EXPORT KxEvent
{
public:
    // Event kinds.
    enum Kind {
        NONE = 0,
        COMMAND = 1,
        CHARACTER = 2,
        KEY_ROUTED = 3,  // routed like the key kinds; no message maps to it
        KEY_PRESSED = 4,
        MOUSE_PRESSED = 5,
        MOUSE_RELEASED = 6,
        DOUBLE_CLICK = 7,
        MOUSE_MOVED = 8,
        MOUSE_DRAGGED = 9,
        MENU_REQUEST = 10,
        TIMER = 11,
        TOOLTIP_REQUEST = 14,
        RESIZED = 15,
        MOUSE_WHEEL = 16
    };
    // Modifier bits.
    enum Modifier : unsigned {
        LEFT_BUTTON = 0x01,
        MIDDLE_BUTTON = 0x02,
        RIGHT_BUTTON = 0x04,
        SHIFT = 0x08,
        CTRL = 0x10
    };

    // Built from a message of window (may be null). Parameters keep the
    // platform's full width, so a pointer passed as lParam survives.
    KxEvent(CWnd* window = nullptr, unsigned message = 0, WPARAM wParam = 0, LPARAM lParam = 0,
            int extra = 0);
    // Every field but the action name, which stays empty.
    KxEvent(const KxEvent& other);
    KxEvent& operator=(const KxEvent& other);
    ~KxEvent();

    // Press, release, double click, move, drag, menu request.
    bool isMouseAction() const { return kind >= MOUSE_PRESSED && kind <= MENU_REQUEST; }

    unsigned message;
    WPARAM wParam;
    LPARAM lParam;
    int extra;
    CWnd* window;
    int kind;
    unsigned code;
    unsigned modifiers;
    KxString action;
    CPoint point;
    int time;
    CObject* source;

    // Tick count of the first event (0 until then) and the logical point of the
    // last mouse message.
    static DWORD iStartTime;
    static CPoint ptLast;

private:
    void copyFrom(const KxEvent& other);
};
