#pragma once
// Keyboard and mouse-button state as the window messages delivered so far left
// it: the host widget records every key and button it translates, so the state
// read while handling a message is the state at the time of that message.
#include "platform/core/WavemillExport.h"
#include "platform/ui/WinMessages.h"

// High bit (negative value) while the key is down; low bit toggled by each press.
WAVEMILL_EXPORT SHORT GetKeyState(int virtualKey);
// The same table: the platform gives no portable way to ask the hardware.
WAVEMILL_EXPORT SHORT GetAsyncKeyState(int virtualKey);

class WAVEMILL_EXPORT CKeyState
{
public:
    // Records a key or mouse button (VK_LBUTTON ...) as down or up; VK_LSHIFT and
    // VK_RSHIFT (and the Ctrl and Alt pairs) also set the combined key.
    static void SetKeyDown(UINT virtualKey, bool down);
    static bool IsKeyDown(UINT virtualKey);
    // Everything up and untoggled (tests start from here).
    static void Reset();
};
