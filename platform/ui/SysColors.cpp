/*
 * Serves system colours from a process-wide table that starts as a copy of the constant classic
 * set. Setting colours changes only the copy, so a reset can restore the originals by assigning
 * the constant set back.
 */
#include "platform/ui/SysColors.h"

#include <array>

namespace {

// The position in the array is the colour index, so the order must follow the COLOR_ constants in
// WinMessages.h.
constexpr std::array<COLORREF, 31> kClassic = {
    RGB(192, 192, 192), // COLOR_SCROLLBAR
    RGB(0, 128, 128),   // COLOR_BACKGROUND
    RGB(0, 0, 128),     // COLOR_ACTIVECAPTION
    RGB(128, 128, 128), // COLOR_INACTIVECAPTION
    RGB(192, 192, 192), // COLOR_MENU
    RGB(255, 255, 255), // COLOR_WINDOW
    RGB(0, 0, 0),       // COLOR_WINDOWFRAME
    RGB(0, 0, 0),       // COLOR_MENUTEXT
    RGB(0, 0, 0),       // COLOR_WINDOWTEXT
    RGB(255, 255, 255), // COLOR_CAPTIONTEXT
    RGB(192, 192, 192), // COLOR_ACTIVEBORDER
    RGB(192, 192, 192), // COLOR_INACTIVEBORDER
    RGB(128, 128, 128), // COLOR_APPWORKSPACE
    RGB(0, 0, 128),     // COLOR_HIGHLIGHT
    RGB(255, 255, 255), // COLOR_HIGHLIGHTTEXT
    RGB(192, 192, 192), // COLOR_BTNFACE
    RGB(128, 128, 128), // COLOR_BTNSHADOW
    RGB(128, 128, 128), // COLOR_GRAYTEXT
    RGB(0, 0, 0),       // COLOR_BTNTEXT
    RGB(192, 192, 192), // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255), // COLOR_BTNHIGHLIGHT
    RGB(0, 0, 0),       // COLOR_3DDKSHADOW
    RGB(223, 223, 223), // COLOR_3DLIGHT
    RGB(0, 0, 0),       // COLOR_INFOTEXT
    RGB(255, 255, 225), // COLOR_INFOBK
    RGB(181, 181, 181), // 25: unused index
    RGB(0, 0, 255),     // COLOR_HOTLIGHT
    RGB(16, 132, 208),  // COLOR_GRADIENTACTIVECAPTION
    RGB(181, 181, 181), // COLOR_GRADIENTINACTIVECAPTION
    RGB(0, 0, 128),     // COLOR_MENUHILIGHT
    RGB(192, 192, 192), // COLOR_MENUBAR
};

// Built on first use, so colours can be read even while other static objects are being
// constructed.
std::array<COLORREF, 31>& current()
{
    static std::array<COLORREF, 31> colours = kClassic;
    return colours;
}

bool known(int index)
{
    // Index 25 has a slot only to keep later colours in position; reading it gives 0, not the
    // filler.
    return index >= 0 && index < int(kClassic.size()) && index != 25;
}

} // namespace

DWORD GetSysColor(int index)
{
    return known(index) ? current()[std::size_t(index)] : 0;
}

BOOL SetSysColors(int count, const int* indices, const COLORREF* colours)
{
    if (count < 0 || (count > 0 && (!indices || !colours)))
        return FALSE;
    // Entries apply in order, so the last of a repeated index wins. The mask clears the top byte,
    // leaving 0x00BBGGRR.
    for (int i = 0; i < count; ++i)
        if (known(indices[i]))
            current()[std::size_t(indices[i])] = colours[i] & 0x00FFFFFFu;
    return TRUE;
}

void ResetSysColors()
{
    current() = kClassic;
}
