#pragma once
// Translation between Qt keys and virtual-key codes (platform code and tests).
#include "platform/ui/WinMessages.h"

#include <Qt>
#include <QString>

#include <vector>

namespace wavemill::detail {

// The virtual key of a Qt key; 0 for keys without one. Keypad keys (with
// Qt::KeypadModifier) give the VK_NUMPAD*, VK_ADD, VK_SUBTRACT ... codes.
UINT VirtualKeyFromQt(int qtKey, Qt::KeyboardModifiers modifiers);
// A Qt key for a virtual key, with Qt::KeypadModifier added to *modifiers for
// keypad codes; Qt::Key_unknown when there is none.
int QtKeyFromVirtualKey(UINT virtualKey, Qt::KeyboardModifiers* modifiers = nullptr);
// Keys whose key data carry the extended-key bit (navigation keys off the keypad).
bool IsExtendedKey(int qtKey, Qt::KeyboardModifiers modifiers);
// The character messages a key press produces: the text's UTF-16 units, a
// control character for Ctrl+letter when the platform gave no text, nothing
// for Delete.
std::vector<UINT> CharactersOfKey(int qtKey, Qt::KeyboardModifiers modifiers, const QString& text);
// The text Qt gives for a key press on a US layout (for synthesised events).
QString TextOfKey(int qtKey, Qt::KeyboardModifiers modifiers);

} // namespace wavemill::detail
