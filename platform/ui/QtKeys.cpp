/*
 * Converts keys between Qt's codes and virtual-key codes, and works out the characters a key press
 * yields. Digits, letters and function keys are converted by arithmetic because both sides number
 * them consecutively; the rest go through the constant tables, searched from the front. Several Qt
 * keys can share one virtual key, so going to a virtual key and back may give a different Qt key.
 * Nothing here keeps state.
 */
#include "platform/ui/QtKeys.h"

#include <array>
#include <utility>

namespace {

struct KeyPair
{
    int qt;
    UINT vk;
};

// Keys off the keypad with their own virtual key.
constexpr std::array<KeyPair, 53> kMainKeys = {{
    {Qt::Key_Backspace, VK_BACK},     {Qt::Key_Tab, VK_TAB},
    {Qt::Key_Backtab, VK_TAB},        {Qt::Key_Clear, VK_CLEAR},
    {Qt::Key_Return, VK_RETURN},      {Qt::Key_Enter, VK_RETURN},
    {Qt::Key_Shift, VK_SHIFT},        {Qt::Key_Control, VK_CONTROL},
    {Qt::Key_Alt, VK_MENU},           {Qt::Key_AltGr, VK_MENU},
    {Qt::Key_Pause, VK_PAUSE},        {Qt::Key_CapsLock, VK_CAPITAL},
    {Qt::Key_Escape, VK_ESCAPE},      {Qt::Key_Space, VK_SPACE},
    {Qt::Key_PageUp, VK_PRIOR},       {Qt::Key_PageDown, VK_NEXT},
    {Qt::Key_End, VK_END},            {Qt::Key_Home, VK_HOME},
    {Qt::Key_Left, VK_LEFT},          {Qt::Key_Up, VK_UP},
    {Qt::Key_Right, VK_RIGHT},        {Qt::Key_Down, VK_DOWN},
    {Qt::Key_Select, VK_SELECT},      {Qt::Key_Printer, VK_PRINT},
    {Qt::Key_Execute, VK_EXECUTE},    {Qt::Key_Print, VK_SNAPSHOT},
    {Qt::Key_Insert, VK_INSERT},      {Qt::Key_Delete, VK_DELETE},
    {Qt::Key_Help, VK_HELP},          {Qt::Key_Meta, VK_LWIN},
    {Qt::Key_Super_L, VK_LWIN},       {Qt::Key_Super_R, VK_RWIN},
    {Qt::Key_Menu, VK_APPS},          {Qt::Key_NumLock, VK_NUMLOCK},
    {Qt::Key_ScrollLock, VK_SCROLL},  {Qt::Key_Semicolon, VK_OEM_1},
    {Qt::Key_Colon, VK_OEM_1},        {Qt::Key_Equal, VK_OEM_PLUS},
    {Qt::Key_Plus, VK_OEM_PLUS},      {Qt::Key_Comma, VK_OEM_COMMA},
    {Qt::Key_Less, VK_OEM_COMMA},     {Qt::Key_Minus, VK_OEM_MINUS},
    {Qt::Key_Underscore, VK_OEM_MINUS}, {Qt::Key_Period, VK_OEM_PERIOD},
    {Qt::Key_Greater, VK_OEM_PERIOD}, {Qt::Key_Slash, VK_OEM_2},
    {Qt::Key_Question, VK_OEM_2},     {Qt::Key_QuoteLeft, VK_OEM_3},
    {Qt::Key_AsciiTilde, VK_OEM_3},   {Qt::Key_BracketLeft, VK_OEM_4},
    {Qt::Key_BraceLeft, VK_OEM_4},    {Qt::Key_Backslash, VK_OEM_5},
    {Qt::Key_Bar, VK_OEM_5},
}};

// Searched after kMainKeys in both directions; a key present in both tables would take its
// kMainKeys entry.
constexpr std::array<KeyPair, 4> kMoreMainKeys = {{
    {Qt::Key_BracketRight, VK_OEM_6}, {Qt::Key_BraceRight, VK_OEM_6},
    {Qt::Key_Apostrophe, VK_OEM_7},   {Qt::Key_QuoteDbl, VK_OEM_7},
}};

// Shifted digits on a US layout keep the digit's virtual key.
constexpr std::array<KeyPair, 10> kShiftedDigits = {{
    {Qt::Key_ParenRight, '0'}, {Qt::Key_Exclam, '1'},     {Qt::Key_At, '2'},
    {Qt::Key_NumberSign, '3'}, {Qt::Key_Dollar, '4'},     {Qt::Key_Percent, '5'},
    {Qt::Key_AsciiCircum, '6'}, {Qt::Key_Ampersand, '7'}, {Qt::Key_Asterisk, '8'},
    {Qt::Key_ParenLeft, '9'},
}};

// Kept apart because the same Qt key means something else off the keypad: Key_Asterisk is
// VK_MULTIPLY here but '8' among the shifted digits.
constexpr std::array<KeyPair, 7> kKeypadOperators = {{
    {Qt::Key_Asterisk, VK_MULTIPLY}, {Qt::Key_Plus, VK_ADD},      {Qt::Key_Comma, VK_SEPARATOR},
    {Qt::Key_Minus, VK_SUBTRACT},    {Qt::Key_Period, VK_DECIMAL}, {Qt::Key_Slash, VK_DIVIDE},
    {Qt::Key_Enter, VK_RETURN},
}};

// Returns the first match. 0 can stand for "not found" because no table entry has virtual key 0.
template <std::size_t N>
UINT lookup(const std::array<KeyPair, N>& table, int qtKey)
{
    for (const KeyPair& pair : table)
        if (pair.qt == qtKey)
            return pair.vk;
    return 0;
}

} // namespace

UINT wavemill::detail::VirtualKeyFromQt(int qtKey, Qt::KeyboardModifiers modifiers)
{
    // A keypad key found neither here nor among the operators falls through to the general tables,
    // so Key_Home with the keypad modifier still gives VK_HOME.
    if (modifiers & Qt::KeypadModifier) {
        if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
            return VK_NUMPAD0 + UINT(qtKey - Qt::Key_0);
        if (UINT vk = lookup(kKeypadOperators, qtKey))
            return vk;
    }
    // Qt's codes for digits and capital letters are their ASCII values, which are also the virtual
    // keys, so they pass unchanged.
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return UINT(qtKey);
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return UINT(qtKey);
    // Relies on both ranges being consecutive: Key_F5 is 4 past Key_F1 and gives 0x70 + 4 = 0x74,
    // VK_F5.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return VK_F1 + UINT(qtKey - Qt::Key_F1);
    if (UINT vk = lookup(kMainKeys, qtKey))
        return vk;
    if (UINT vk = lookup(kShiftedDigits, qtKey))
        return vk;
    return lookup(kMoreMainKeys, qtKey);
}

int wavemill::detail::QtKeyFromVirtualKey(UINT vk, Qt::KeyboardModifiers* modifiers)
{
    // Adds the flag to whatever the caller's modifiers already hold, so the caller must initialise
    // them; a null pointer is allowed.
    auto keypad = [&](int key) {
        if (modifiers)
            *modifiers |= Qt::KeypadModifier;
        return key;
    };
    if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z'))
        return int(vk);
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9)
        return keypad(Qt::Key_0 + int(vk - VK_NUMPAD0));
    if (vk >= VK_F1 && vk <= VK_F24)
        return Qt::Key_F1 + int(vk - VK_F1);
    // VK_RETURN is skipped here so that it resolves to the main Return key below instead of the
    // keypad's Enter.
    for (const KeyPair& pair : kKeypadOperators)
        if (pair.vk == vk && vk != VK_RETURN)
            return keypad(pair.qt);
    // Table order decides the answer for shared codes: VK_TAB gives Key_Tab, not Key_Backtab, and
    // VK_OEM_1 gives the unshifted semicolon. Moving entries changes these results.
    for (const KeyPair& pair : kMainKeys)
        if (pair.vk == vk)
            return pair.qt;
    for (const KeyPair& pair : kMoreMainKeys)
        if (pair.vk == vk)
            return pair.qt;
    // The sided codes such as VK_LSHIFT end here, as the tables hold only the combined keys.
    return Qt::Key_unknown;
}

bool wavemill::detail::IsExtendedKey(int qtKey, Qt::KeyboardModifiers modifiers)
{
    // On the keypad only Enter and the slash are extended; its arrows and Home, End and the like
    // are not, which tells them from the separate navigation keys.
    if (modifiers & Qt::KeypadModifier)
        return qtKey == Qt::Key_Enter || qtKey == Qt::Key_Slash;
    switch (qtKey) {
    case Qt::Key_Insert:
    case Qt::Key_Delete:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        return true;
    default:
        return false;
    }
}

std::vector<UINT> wavemill::detail::CharactersOfKey(int qtKey, Qt::KeyboardModifiers modifiers, const QString& text)
{
    std::vector<UINT> chars;
    // Tested before the text is read, so a DEL character delivered with the key produces no
    // character message.
    if (qtKey == Qt::Key_Delete)
        return chars;
    // A character outside the basic plane yields two entries, one for each surrogate.
    for (QChar c : text)
        chars.push_back(c.unicode());
    // Fills in the control character only when the text is empty: Ctrl+C gives 67 - 65 + 1 = 3.
    // With Alt also held, nothing is added.
    if (chars.empty() && (modifiers & Qt::ControlModifier) && !(modifiers & Qt::AltModifier)
        && qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        chars.push_back(UINT(qtKey - Qt::Key_A + 1));
    return chars;
}

QString wavemill::detail::TextOfKey(int qtKey, Qt::KeyboardModifiers modifiers)
{
    bool shift = modifiers & Qt::ShiftModifier;
    bool ctrl = modifiers & Qt::ControlModifier;
    // Ctrl takes precedence over Shift. For Key_C (67), Ctrl gives 3, Shift gives 'C' and no
    // modifier gives 67 - 65 + 97 = 99, 'c'.
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) {
        if (ctrl)
            return QString(QChar(char16_t(qtKey - Qt::Key_A + 1)));
        return QString(QChar(char16_t(shift ? qtKey : qtKey - Qt::Key_A + 'a')));
    }
    switch (qtKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return QStringLiteral("\r");
    case Qt::Key_Backspace: return QStringLiteral("\b");
    case Qt::Key_Tab: return QStringLiteral("\t");
    case Qt::Key_Escape: return QString(QChar(char16_t(27)));
    case Qt::Key_Delete:
    case Qt::Key_Backtab: return QString();
    default: break;
    }
    if (ctrl)
        return QString();
    // Shift needs no handling here: a shifted symbol has its own Qt key, such as Key_Exclam for
    // Shift+1, whose code is already the character.
    if (qtKey >= 0x20 && qtKey < 0x7F)
        return QString(QChar(char16_t(qtKey)));
    return QString();
}
