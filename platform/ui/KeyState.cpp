/*
 * Keeps one process-wide table of which virtual keys are down and toggled. CKeyState writes it as
 * input arrives, and the two query functions read it in their packed form.
 */
#include "platform/ui/KeyState.h"

#include <array>

namespace {

struct KeyTable
{
    std::array<bool, 256> down{};
    std::array<bool, 256> toggled{};
};

KeyTable& table()
{
    static KeyTable keys;
    return keys;
}

UINT combinedKey(UINT virtualKey)
{
    switch (virtualKey) {
    case VK_LSHIFT:
    case VK_RSHIFT:
        return VK_SHIFT;
    case VK_LCONTROL:
    case VK_RCONTROL:
        return VK_CONTROL;
    case VK_LMENU:
    case VK_RMENU:
        return VK_MENU;
    default:
        return virtualKey;
    }
}

} // namespace

void CKeyState::SetKeyDown(UINT virtualKey, bool down)
{
    if (virtualKey >= 256)
        return;
    KeyTable& keys = table();
    // Only a change from up to down flips the toggle, so the repeated presses of a held key leave
    // it alone.
    if (down && !keys.down[virtualKey])
        keys.toggled[virtualKey] = !keys.toggled[virtualKey];
    keys.down[virtualKey] = down;
    UINT combined = combinedKey(virtualKey);
    // The recursion is one level deep, since a combined key maps to itself.
    if (combined != virtualKey)
        SetKeyDown(combined, down);
}

bool CKeyState::IsKeyDown(UINT virtualKey)
{
    return virtualKey < 256 && table().down[virtualKey];
}

void CKeyState::Reset()
{
    table() = KeyTable{};
}

SHORT GetKeyState(int virtualKey)
{
    if (virtualKey < 0 || virtualKey >= 256)
        return 0;
    const KeyTable& keys = table();
    // Down and toggled packs to 0x8001, negative as a SHORT.
    unsigned value = (keys.down[virtualKey] ? 0x8000u : 0u) | (keys.toggled[virtualKey] ? 1u : 0u);
    return SHORT(std::uint16_t(value));
}

SHORT GetAsyncKeyState(int virtualKey)
{
    if (virtualKey < 0 || virtualKey >= 256)
        return 0;
    return table().down[virtualKey] ? SHORT(std::uint16_t(0x8000u)) : SHORT(0);
}
