/*
 * Defines typed compile-time constants for C++ code and declares a lookup that turns a symbol's
 * text into its number. A 32-bit style word is built in two halves: the WS_ values sit in the
 * upper 16 bits, while the values special to a dialog or a control class sit in the lower 16,
 * LBS_STANDARD being the one constant that mixes both. The lower half has no meaning without the
 * class: 0x01 is DS_ABSALIGN on a dialog, SS_CENTER on a static and BS_DEFPUSHBUTTON on a button.
 * Extended styles form a separate word with its own numbering, and results and control ids are
 * plain signed ints.
 */
#pragma once
// Window, dialog and control style bits, dialog result codes and message-box
// flags with their documented numeric values. Resource scripts name them
// symbolically; the resource compiler and the dialog builder read the same table.
#include "platform/core/WavemillExport.h"
#include <cstdint>
#include <string_view>

namespace wavemill::res {

// Window styles.
inline constexpr std::uint32_t WS_OVERLAPPED = 0x00000000u;
// This is the top bit, so the value needs an unsigned or wider type: as a signed 32-bit int it
// would turn negative. The 64-bit result of lookupStyleSymbol can hold both this (2147483648) and
// the -1 of IDC_STATIC.
inline constexpr std::uint32_t WS_POPUP = 0x80000000u;
inline constexpr std::uint32_t WS_CHILD = 0x40000000u;
inline constexpr std::uint32_t WS_MINIMIZE = 0x20000000u;
inline constexpr std::uint32_t WS_VISIBLE = 0x10000000u;
inline constexpr std::uint32_t WS_DISABLED = 0x08000000u;
inline constexpr std::uint32_t WS_CLIPSIBLINGS = 0x04000000u;
inline constexpr std::uint32_t WS_CLIPCHILDREN = 0x02000000u;
inline constexpr std::uint32_t WS_MAXIMIZE = 0x01000000u;
// Equals WS_BORDER | WS_DLGFRAME (0x00800000 | 0x00400000). To detect a caption, compare (style &
// WS_CAPTION) with WS_CAPTION; a mere nonzero test also succeeds for a window that has just a
// border.
inline constexpr std::uint32_t WS_CAPTION = 0x00C00000u;
inline constexpr std::uint32_t WS_BORDER = 0x00800000u;
inline constexpr std::uint32_t WS_DLGFRAME = 0x00400000u;
inline constexpr std::uint32_t WS_VSCROLL = 0x00200000u;
inline constexpr std::uint32_t WS_HSCROLL = 0x00100000u;
inline constexpr std::uint32_t WS_SYSMENU = 0x00080000u;
inline constexpr std::uint32_t WS_THICKFRAME = 0x00040000u;
inline constexpr std::uint32_t WS_GROUP = 0x00020000u;
inline constexpr std::uint32_t WS_TABSTOP = 0x00010000u;
// Same bit as WS_GROUP, and WS_MAXIMIZEBOX below shares its bit with WS_TABSTOP. On a control
// these bits steer keyboard navigation, on a framed window they add caption buttons, so the kind
// of window must be known before reading them.
inline constexpr std::uint32_t WS_MINIMIZEBOX = 0x00020000u;
inline constexpr std::uint32_t WS_MAXIMIZEBOX = 0x00010000u;

// The WS_EX_ values belong in exStyle, not style. Mixing the two words compiles without complaint
// but changes the meaning: WS_EX_STATICEDGE has the same number as WS_GROUP.
inline constexpr std::uint32_t WS_EX_DLGMODALFRAME = 0x00000001u;
inline constexpr std::uint32_t WS_EX_TOPMOST = 0x00000008u;
inline constexpr std::uint32_t WS_EX_TRANSPARENT = 0x00000020u;
inline constexpr std::uint32_t WS_EX_TOOLWINDOW = 0x00000080u;
inline constexpr std::uint32_t WS_EX_WINDOWEDGE = 0x00000100u;
inline constexpr std::uint32_t WS_EX_CLIENTEDGE = 0x00000200u;
inline constexpr std::uint32_t WS_EX_CONTEXTHELP = 0x00000400u;
inline constexpr std::uint32_t WS_EX_STATICEDGE = 0x00020000u;

// Dialog styles.
inline constexpr std::uint32_t DS_ABSALIGN = 0x01u;
inline constexpr std::uint32_t DS_SYSMODAL = 0x02u;
inline constexpr std::uint32_t DS_3DLOOK = 0x04u;
inline constexpr std::uint32_t DS_FIXEDSYS = 0x08u;
inline constexpr std::uint32_t DS_NOFAILCREATE = 0x10u;
inline constexpr std::uint32_t DS_LOCALEDIT = 0x20u;
inline constexpr std::uint32_t DS_SETFONT = 0x40u;
inline constexpr std::uint32_t DS_MODALFRAME = 0x80u;
inline constexpr std::uint32_t DS_NOIDLEMSG = 0x100u;
inline constexpr std::uint32_t DS_SETFOREGROUND = 0x200u;
inline constexpr std::uint32_t DS_CONTROL = 0x400u;
inline constexpr std::uint32_t DS_CENTER = 0x800u;
inline constexpr std::uint32_t DS_CENTERMOUSE = 0x1000u;
inline constexpr std::uint32_t DS_CONTEXTHELP = 0x2000u;

// Static controls.
inline constexpr std::uint32_t SS_LEFT = 0x00u;
// From here to SS_ETCHEDFRAME the values are numbered types, not independent flags, so a static
// has exactly one. Combining two yields a different type: SS_CENTER | SS_RIGHT is 0x03, which is
// SS_ICON.
inline constexpr std::uint32_t SS_CENTER = 0x01u;
inline constexpr std::uint32_t SS_RIGHT = 0x02u;
inline constexpr std::uint32_t SS_ICON = 0x03u;
inline constexpr std::uint32_t SS_BLACKRECT = 0x04u;
inline constexpr std::uint32_t SS_GRAYRECT = 0x05u;
inline constexpr std::uint32_t SS_WHITERECT = 0x06u;
inline constexpr std::uint32_t SS_BLACKFRAME = 0x07u;
inline constexpr std::uint32_t SS_GRAYFRAME = 0x08u;
inline constexpr std::uint32_t SS_WHITEFRAME = 0x09u;
inline constexpr std::uint32_t SS_SIMPLE = 0x0Bu;
inline constexpr std::uint32_t SS_LEFTNOWORDWRAP = 0x0Cu;
inline constexpr std::uint32_t SS_BITMAP = 0x0Eu;
inline constexpr std::uint32_t SS_ETCHEDHORZ = 0x10u;
inline constexpr std::uint32_t SS_ETCHEDVERT = 0x11u;
inline constexpr std::uint32_t SS_ETCHEDFRAME = 0x12u;
// Isolates the type before comparing: 0x50000203 & 0x1F gives 0x03, SS_ICON, with WS_CHILD,
// WS_VISIBLE and SS_CENTERIMAGE stripped off. The SS_ values after this one lie outside the mask
// and can be combined freely with a type.
inline constexpr std::uint32_t SS_TYPEMASK = 0x1Fu;
inline constexpr std::uint32_t SS_NOPREFIX = 0x80u;
inline constexpr std::uint32_t SS_NOTIFY = 0x100u;
inline constexpr std::uint32_t SS_CENTERIMAGE = 0x200u;
inline constexpr std::uint32_t SS_SUNKEN = 0x1000u;

// Buttons.
inline constexpr std::uint32_t BS_PUSHBUTTON = 0x00u;
// Button types are also numbered values up to BS_OWNERDRAW. BS_AUTOCHECKBOX (0x03) contains the
// bits of both this and BS_CHECKBOX, so testing single bits would mistake it for a default push
// button.
inline constexpr std::uint32_t BS_DEFPUSHBUTTON = 0x01u;
inline constexpr std::uint32_t BS_CHECKBOX = 0x02u;
inline constexpr std::uint32_t BS_AUTOCHECKBOX = 0x03u;
inline constexpr std::uint32_t BS_RADIOBUTTON = 0x04u;
inline constexpr std::uint32_t BS_3STATE = 0x05u;
inline constexpr std::uint32_t BS_AUTO3STATE = 0x06u;
inline constexpr std::uint32_t BS_GROUPBOX = 0x07u;
inline constexpr std::uint32_t BS_USERBUTTON = 0x08u;
inline constexpr std::uint32_t BS_AUTORADIOBUTTON = 0x09u;
inline constexpr std::uint32_t BS_PUSHBOX = 0x0Au;
inline constexpr std::uint32_t BS_OWNERDRAW = 0x0Bu;
// Covers the low four bits; a type must be masked with this and compared for equality.
inline constexpr std::uint32_t BS_TYPEMASK = 0x0Fu;
inline constexpr std::uint32_t BS_LEFTTEXT = 0x20u;
// A second name for the BS_LEFTTEXT bit, so a number alone cannot tell which name a script used.
inline constexpr std::uint32_t BS_RIGHTBUTTON = 0x20u;
inline constexpr std::uint32_t BS_LEFT = 0x100u;
inline constexpr std::uint32_t BS_RIGHT = 0x200u;
// Both horizontal bits together, BS_LEFT | BS_RIGHT; BS_VCENTER likewise is BS_TOP | BS_BOTTOM.
// Check for the centered value first, or compare the whole two-bit field.
inline constexpr std::uint32_t BS_CENTER = 0x300u;
inline constexpr std::uint32_t BS_TOP = 0x400u;
inline constexpr std::uint32_t BS_BOTTOM = 0x800u;
inline constexpr std::uint32_t BS_VCENTER = 0xC00u;
inline constexpr std::uint32_t BS_PUSHLIKE = 0x1000u;
inline constexpr std::uint32_t BS_MULTILINE = 0x2000u;
inline constexpr std::uint32_t BS_NOTIFY = 0x4000u;
inline constexpr std::uint32_t BS_FLAT = 0x8000u;

// Edit controls.
inline constexpr std::uint32_t ES_LEFT = 0x0000u;
// Alignment takes the low two bits, with ES_LEFT being zero: left alignment shows as the absence
// of both ES_CENTER and ES_RIGHT.
inline constexpr std::uint32_t ES_CENTER = 0x0001u;
inline constexpr std::uint32_t ES_RIGHT = 0x0002u;
inline constexpr std::uint32_t ES_MULTILINE = 0x0004u;
inline constexpr std::uint32_t ES_UPPERCASE = 0x0008u;
inline constexpr std::uint32_t ES_LOWERCASE = 0x0010u;
inline constexpr std::uint32_t ES_PASSWORD = 0x0020u;
inline constexpr std::uint32_t ES_AUTOVSCROLL = 0x0040u;
inline constexpr std::uint32_t ES_AUTOHSCROLL = 0x0080u;
inline constexpr std::uint32_t ES_NOHIDESEL = 0x0100u;
inline constexpr std::uint32_t ES_OEMCONVERT = 0x0400u;
inline constexpr std::uint32_t ES_READONLY = 0x0800u;
inline constexpr std::uint32_t ES_WANTRETURN = 0x1000u;
inline constexpr std::uint32_t ES_NUMBER = 0x2000u;

// List boxes.
inline constexpr std::uint32_t LBS_NOTIFY = 0x0001u;
inline constexpr std::uint32_t LBS_SORT = 0x0002u;
inline constexpr std::uint32_t LBS_NOREDRAW = 0x0004u;
inline constexpr std::uint32_t LBS_MULTIPLESEL = 0x0008u;
inline constexpr std::uint32_t LBS_OWNERDRAWFIXED = 0x0010u;
inline constexpr std::uint32_t LBS_OWNERDRAWVARIABLE = 0x0020u;
inline constexpr std::uint32_t LBS_HASSTRINGS = 0x0040u;
inline constexpr std::uint32_t LBS_USETABSTOPS = 0x0080u;
inline constexpr std::uint32_t LBS_NOINTEGRALHEIGHT = 0x0100u;
inline constexpr std::uint32_t LBS_MULTICOLUMN = 0x0200u;
inline constexpr std::uint32_t LBS_WANTKEYBOARDINPUT = 0x0400u;
inline constexpr std::uint32_t LBS_EXTENDEDSEL = 0x0800u;
inline constexpr std::uint32_t LBS_DISABLENOSCROLL = 0x1000u;
inline constexpr std::uint32_t LBS_NOSEL = 0x4000u;
// Works out to 0x00A00003. It reaches into the upper half through WS_VSCROLL and WS_BORDER, so
// masking a list box style to 16 bits would lose its scroll bar and border.
inline constexpr std::uint32_t LBS_STANDARD = LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER;

// Combo boxes.
inline constexpr std::uint32_t CBS_SIMPLE = 0x0001u;
inline constexpr std::uint32_t CBS_DROPDOWN = 0x0002u;
inline constexpr std::uint32_t CBS_DROPDOWNLIST = 0x0003u;
// Same number as CBS_DROPDOWNLIST, which has the bits of both CBS_SIMPLE and CBS_DROPDOWN. Mask
// and compare for equality, since a drop-down list also passes a bit test for either of the
// others.
inline constexpr std::uint32_t CBS_TYPEMASK = 0x0003u;
inline constexpr std::uint32_t CBS_OWNERDRAWFIXED = 0x0010u;
inline constexpr std::uint32_t CBS_OWNERDRAWVARIABLE = 0x0020u;
inline constexpr std::uint32_t CBS_AUTOHSCROLL = 0x0040u;
inline constexpr std::uint32_t CBS_OEMCONVERT = 0x0080u;
inline constexpr std::uint32_t CBS_SORT = 0x0100u;
inline constexpr std::uint32_t CBS_HASSTRINGS = 0x0200u;
inline constexpr std::uint32_t CBS_NOINTEGRALHEIGHT = 0x0400u;
inline constexpr std::uint32_t CBS_DISABLENOSCROLL = 0x0800u;

// Scroll bars.
inline constexpr std::uint32_t SBS_HORZ = 0x0000u;
// SBS_HORZ is zero, so orientation is decided by testing this bit alone.
inline constexpr std::uint32_t SBS_VERT = 0x0001u;

// Dialog results and standard control ids.
inline constexpr int IDC_STATIC = -1;
// These numbers serve both as button ids and as the results a dialog or message box reports, so a
// control given one of them for another purpose can be mistaken for that button.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;
inline constexpr int IDCLOSE = 8;
inline constexpr int IDHELP = 9;

// The value of a symbol a resource script may use (the names above), or false.
WAVEMILL_EXPORT bool lookupStyleSymbol(std::string_view name, std::int64_t& value);

} // namespace wavemill::res
