/*
 * Supplies compile-time numbers and small packing helpers, and holds no state. Other code computes
 * with some of these values: QtKeys.cpp adds offsets to VK_NUMPAD0 and VK_F1, KeyState.cpp indexes
 * 256-entry tables by virtual key, and SysColors.cpp indexes its array by colour. Those ranges
 * must therefore stay consecutive and within bounds. MK_, SWP_ and RDW_ values are bits to be
 * combined with |, whereas SW_ and SIZE_ values are single choices.
 */
#pragma once
// Window message numbers, mouse-key bits, virtual-key codes, system colour
// indices, show and position flags, standard cursor ids and clipboard formats,
// with the numeric values the library's classes were written against. The host
// widget packs wParam/lParam exactly as the original window system did, so code
// above the platform layer sees the same numbers.
#include "platform/core/WinTypes.h"
#include "platform/res/ResourceStyles.h"

#include <cstdint>

using SHORT = std::int16_t;
using USHORT = std::uint16_t;
using UINT_PTR = std::uintptr_t;
using LONG_PTR = std::intptr_t;

// The high half is widened before the shift so that its top bit survives. A wheel step of -120
// with the left button down packs as 0xFF880001, from which GET_WHEEL_DELTA_WPARAM reads -120
// again.
constexpr WPARAM MAKEWPARAM(WORD low, WORD high) { return WPARAM(DWORD(low) | (DWORD(high) << 16)); }
// The wheel distance travels as a signed 16-bit value in the high half of wParam.
constexpr short GET_WHEEL_DELTA_WPARAM(WPARAM w) { return short(HIWORD(w)); }
// For mouse messages this half holds the MK_ bits; test them with &, since several can be set
// together.
constexpr WORD GET_KEYSTATE_WPARAM(WPARAM w) { return LOWORD(w); }
// Coordinates as two signed 16-bit halves of an lParam.
constexpr LPARAM MAKEPOINTLPARAM(int x, int y) { return MAKELPARAM(WORD(std::int16_t(x)), WORD(std::int16_t(y))); }

// ---- window messages -------------------------------------------------------
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
// Sent while the child windows still exist, so cleanup that needs them belongs here rather than in
// WM_NCDESTROY.
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
// wParam is one of the SIZE_ values below; the new client width and height are the low and high
// halves of lParam.
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_ENABLE = 0x000A;
constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT WM_GETTEXT = 0x000D;
constexpr UINT WM_GETTEXTLENGTH = 0x000E;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
// A nonzero result says the background has been drawn; zero leaves it marked as still to be
// erased.
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_SHOWWINDOW = 0x0018;
// The low half of lParam is the hit-test code, so a handler compares it with HTCLIENT before
// setting a cursor for the client area.
constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_MOUSEACTIVATE = 0x0021;
// The last message a window receives, after its children are gone; an object tied to the window
// can be released here.
constexpr UINT WM_NCDESTROY = 0x0082;
constexpr UINT WM_KEYFIRST = 0x0100;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
// Used instead of WM_KEYDOWN for a key pressed with Alt held, and for F10, so a handler of
// WM_KEYDOWN alone misses those.
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_SYSCHAR = 0x0106;
// Upper bound for range tests, not a message to handle. From WM_KEYFIRST to here lie all the key
// and character messages above.
constexpr UINT WM_KEYLAST = 0x0109;
constexpr UINT WM_INITDIALOG = 0x0110;
// The low half of wParam is the command or control id; for a control, the high half is its
// notification code.
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_HSCROLL = 0x0114;
constexpr UINT WM_VSCROLL = 0x0115;
constexpr UINT WM_INITMENUPOPUP = 0x0117;
constexpr UINT WM_MOUSEFIRST = 0x0200;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
// lParam holds screen coordinates, unlike the button and move messages, which use client
// coordinates; convert before hit testing.
constexpr UINT WM_MOUSEWHEEL = 0x020A;
constexpr UINT WM_MOUSEHWHEEL = 0x020E;
// Equal to WM_MOUSEHWHEEL so that a range test from WM_MOUSEFIRST takes in both wheels.
// WM_CAPTURECHANGED and WM_MOUSELEAVE lie outside the range and need their own test.
constexpr UINT WM_MOUSELAST = 0x020E;
constexpr UINT WM_CAPTURECHANGED = 0x0215;
constexpr UINT WM_MOUSELEAVE = 0x02A3;
constexpr UINT WM_USER = 0x0400;
// Numbers from WM_USER up to here belong to individual window classes; an application's own
// messages start here to avoid clashing with them.
constexpr UINT WM_APP = 0x8000;

// ---- mouse-key bits of wParam ---------------------------------------------
constexpr UINT MK_LBUTTON = 0x0001;
constexpr UINT MK_RBUTTON = 0x0002;
constexpr UINT MK_SHIFT = 0x0004;
constexpr UINT MK_CONTROL = 0x0008;
// Not interchangeable with the key code: VK_MBUTTON is 0x04, which as a wParam bit means MK_SHIFT.
// Alt has no bit here and has to be asked for with GetKeyState(VK_MENU).
constexpr UINT MK_MBUTTON = 0x0010;
constexpr UINT MK_XBUTTON1 = 0x0020;
constexpr UINT MK_XBUTTON2 = 0x0040;

// Fine-grained wheels and touchpads can report less than this at a time, so dividing each message
// by 120 loses movement unless the remainder is carried over.
constexpr int WHEEL_DELTA = 120;  // one notch of the wheel

// ---- size types of WM_SIZE ------------------------------------------------
constexpr UINT SIZE_RESTORED = 0;
constexpr UINT SIZE_MINIMIZED = 1;
constexpr UINT SIZE_MAXIMIZED = 2;

// ---- hit-test code of WM_SETCURSOR ----------------------------------------
constexpr UINT HTCLIENT = 1;

// ---- virtual keys ----------------------------------------------------------
constexpr UINT VK_LBUTTON = 0x01;
constexpr UINT VK_RBUTTON = 0x02;
// Sits between the mouse buttons, so button codes cannot be derived by counting up from
// VK_LBUTTON.
constexpr UINT VK_CANCEL = 0x03;
constexpr UINT VK_MBUTTON = 0x04;
constexpr UINT VK_XBUTTON1 = 0x05;
constexpr UINT VK_XBUTTON2 = 0x06;
constexpr UINT VK_BACK = 0x08;
constexpr UINT VK_TAB = 0x09;
constexpr UINT VK_CLEAR = 0x0C;
constexpr UINT VK_RETURN = 0x0D;
constexpr UINT VK_SHIFT = 0x10;
constexpr UINT VK_CONTROL = 0x11;
// The Alt key, despite the name.
constexpr UINT VK_MENU = 0x12;
constexpr UINT VK_PAUSE = 0x13;
constexpr UINT VK_CAPITAL = 0x14;
constexpr UINT VK_ESCAPE = 0x1B;
constexpr UINT VK_SPACE = 0x20;
constexpr UINT VK_PRIOR = 0x21;
constexpr UINT VK_NEXT = 0x22;
constexpr UINT VK_END = 0x23;
constexpr UINT VK_HOME = 0x24;
constexpr UINT VK_LEFT = 0x25;
constexpr UINT VK_UP = 0x26;
constexpr UINT VK_RIGHT = 0x27;
constexpr UINT VK_DOWN = 0x28;
constexpr UINT VK_SELECT = 0x29;
constexpr UINT VK_PRINT = 0x2A;
constexpr UINT VK_EXECUTE = 0x2B;
// The Print Screen key; VK_PRINT is a different key.
constexpr UINT VK_SNAPSHOT = 0x2C;
constexpr UINT VK_INSERT = 0x2D;
constexpr UINT VK_DELETE = 0x2E;
constexpr UINT VK_HELP = 0x2F;
// '0'..'9' are 0x30..0x39 and 'A'..'Z' are 0x41..0x5A, as their characters.
constexpr UINT VK_LWIN = 0x5B;
constexpr UINT VK_RWIN = 0x5C;
constexpr UINT VK_APPS = 0x5D;
// The ten keypad digits are consecutive, so digit 5 is 0x60 + 5 = 0x65.
constexpr UINT VK_NUMPAD0 = 0x60;
constexpr UINT VK_NUMPAD1 = 0x61;
constexpr UINT VK_NUMPAD2 = 0x62;
constexpr UINT VK_NUMPAD3 = 0x63;
constexpr UINT VK_NUMPAD4 = 0x64;
constexpr UINT VK_NUMPAD5 = 0x65;
constexpr UINT VK_NUMPAD6 = 0x66;
constexpr UINT VK_NUMPAD7 = 0x67;
constexpr UINT VK_NUMPAD8 = 0x68;
constexpr UINT VK_NUMPAD9 = 0x69;
constexpr UINT VK_MULTIPLY = 0x6A;
constexpr UINT VK_ADD = 0x6B;
constexpr UINT VK_SEPARATOR = 0x6C;
constexpr UINT VK_SUBTRACT = 0x6D;
constexpr UINT VK_DECIMAL = 0x6E;
constexpr UINT VK_DIVIDE = 0x6F;
constexpr UINT VK_F1 = 0x70;
constexpr UINT VK_F2 = 0x71;
constexpr UINT VK_F3 = 0x72;
constexpr UINT VK_F4 = 0x73;
constexpr UINT VK_F5 = 0x74;
constexpr UINT VK_F6 = 0x75;
constexpr UINT VK_F7 = 0x76;
constexpr UINT VK_F8 = 0x77;
constexpr UINT VK_F9 = 0x78;
constexpr UINT VK_F10 = 0x79;
constexpr UINT VK_F11 = 0x7A;
constexpr UINT VK_F12 = 0x7B;
// F13 to F23 have no names here but keep their places: VK_F1 + 23 = 0x70 + 0x17 = 0x87.
constexpr UINT VK_F24 = 0x87;
constexpr UINT VK_NUMLOCK = 0x90;
constexpr UINT VK_SCROLL = 0x91;
// CKeyState records the sided codes from here to VK_RMENU under their own number and under the
// combined VK_SHIFT, VK_CONTROL or VK_MENU.
constexpr UINT VK_LSHIFT = 0xA0;
constexpr UINT VK_RSHIFT = 0xA1;
constexpr UINT VK_LCONTROL = 0xA2;
constexpr UINT VK_RCONTROL = 0xA3;
constexpr UINT VK_LMENU = 0xA4;
constexpr UINT VK_RMENU = 0xA5;
constexpr UINT VK_OEM_1 = 0xBA;       // ';:' on a US keyboard
constexpr UINT VK_OEM_PLUS = 0xBB;
constexpr UINT VK_OEM_COMMA = 0xBC;
constexpr UINT VK_OEM_MINUS = 0xBD;
constexpr UINT VK_OEM_PERIOD = 0xBE;
constexpr UINT VK_OEM_2 = 0xBF;       // '/?'
constexpr UINT VK_OEM_3 = 0xC0;       // '`~'
constexpr UINT VK_OEM_4 = 0xDB;       // '[{'
constexpr UINT VK_OEM_5 = 0xDC;       // '\|'
constexpr UINT VK_OEM_6 = 0xDD;       // ']}'
constexpr UINT VK_OEM_7 = 0xDE;       // quote

// ---- system colour indices -------------------------------------------------
constexpr int COLOR_SCROLLBAR = 0;
constexpr int COLOR_BACKGROUND = 1;
constexpr int COLOR_ACTIVECAPTION = 2;
constexpr int COLOR_INACTIVECAPTION = 3;
constexpr int COLOR_MENU = 4;
constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_WINDOWFRAME = 6;
constexpr int COLOR_MENUTEXT = 7;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_CAPTIONTEXT = 9;
constexpr int COLOR_ACTIVEBORDER = 10;
constexpr int COLOR_INACTIVEBORDER = 11;
constexpr int COLOR_APPWORKSPACE = 12;
constexpr int COLOR_HIGHLIGHT = 13;
constexpr int COLOR_HIGHLIGHTTEXT = 14;
constexpr int COLOR_BTNFACE = 15;
constexpr int COLOR_BTNSHADOW = 16;
constexpr int COLOR_GRAYTEXT = 17;
constexpr int COLOR_BTNTEXT = 18;
constexpr int COLOR_INACTIVECAPTIONTEXT = 19;
constexpr int COLOR_BTNHIGHLIGHT = 20;
constexpr int COLOR_3DDKSHADOW = 21;
constexpr int COLOR_3DLIGHT = 22;
constexpr int COLOR_INFOTEXT = 23;
constexpr int COLOR_INFOBK = 24;
// 25 is left out on purpose: SysColors.cpp treats it as an index without a colour.
constexpr int COLOR_HOTLIGHT = 26;
constexpr int COLOR_GRADIENTACTIVECAPTION = 27;
constexpr int COLOR_GRADIENTINACTIVECAPTION = 28;
constexpr int COLOR_MENUHILIGHT = 29;
constexpr int COLOR_MENUBAR = 30;
constexpr int COLOR_DESKTOP = COLOR_BACKGROUND;
// This and the following aliases share an index with the button colours, so setting one name
// changes the other too.
constexpr int COLOR_3DFACE = COLOR_BTNFACE;
constexpr int COLOR_3DSHADOW = COLOR_BTNSHADOW;
constexpr int COLOR_3DHIGHLIGHT = COLOR_BTNHIGHLIGHT;
constexpr int COLOR_3DHILIGHT = COLOR_BTNHIGHLIGHT;
constexpr int COLOR_BTNHILIGHT = COLOR_BTNHIGHLIGHT;

// ---- window styles (one table with the resource scripts) ------------------
using wavemill::res::WS_OVERLAPPED;
using wavemill::res::WS_POPUP;
using wavemill::res::WS_CHILD;
using wavemill::res::WS_VISIBLE;
using wavemill::res::WS_DISABLED;
using wavemill::res::WS_CLIPSIBLINGS;
using wavemill::res::WS_CLIPCHILDREN;
using wavemill::res::WS_CAPTION;
using wavemill::res::WS_BORDER;
using wavemill::res::WS_DLGFRAME;
using wavemill::res::WS_VSCROLL;
using wavemill::res::WS_HSCROLL;
using wavemill::res::WS_SYSMENU;
using wavemill::res::WS_THICKFRAME;
using wavemill::res::WS_TABSTOP;
using wavemill::res::WS_EX_TOPMOST;
using wavemill::res::WS_EX_TOOLWINDOW;
// Combines caption (0x00C00000), system menu (0x00080000), sizing border (0x00040000) and minimize
// and maximize boxes (0x00020000 and 0x00010000).
constexpr DWORD WS_OVERLAPPEDWINDOW = 0x00CF0000;
// An extended style, to be kept apart from the ordinary ones: in the ordinary style word the same
// bit is WS_DISABLED.
constexpr DWORD WS_EX_NOACTIVATE = 0x08000000;

// ---- ShowWindow commands ---------------------------------------------------
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_NORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_MAXIMIZE = 3;
// Shows the window at its normal size without activating it; SW_SHOWNA also leaves activation
// alone but keeps the current size and state.
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWMINNOACTIVE = 7;
constexpr int SW_SHOWNA = 8;
constexpr int SW_RESTORE = 9;

// ---- SetWindowPos flags ----------------------------------------------------
constexpr UINT SWP_NOSIZE = 0x0001;
// Makes the position arguments ignored, as SWP_NOSIZE does the size. Both together (0x0003) leave
// the rectangle alone while stacking order or visibility changes.
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOREDRAW = 0x0008;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_FRAMECHANGED = 0x0020;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;
constexpr UINT SWP_NOOWNERZORDER = 0x0200;

// ---- RedrawWindow flags ----------------------------------------------------
constexpr UINT RDW_INVALIDATE = 0x0001;
// Takes effect only together with RDW_INVALIDATE.
constexpr UINT RDW_ERASE = 0x0004;
constexpr UINT RDW_VALIDATE = 0x0008;
constexpr UINT RDW_ERASENOW = 0x0200;
// Paints before the call returns instead of waiting for the message loop, so a paint handler may
// run inside the caller.
constexpr UINT RDW_UPDATENOW = 0x0100;
constexpr UINT RDW_ALLCHILDREN = 0x0080;

// ---- standard cursors (resource ids of the system's own cursors) ----------
constexpr UINT IDC_ARROW_ID = 32512;
constexpr UINT IDC_IBEAM_ID = 32513;
constexpr UINT IDC_WAIT_ID = 32514;
constexpr UINT IDC_CROSS_ID = 32515;
constexpr UINT IDC_UPARROW_ID = 32516;
constexpr UINT IDC_SIZENWSE_ID = 32642;
constexpr UINT IDC_SIZENESW_ID = 32643;
constexpr UINT IDC_SIZEWE_ID = 32644;
constexpr UINT IDC_SIZENS_ID = 32645;
constexpr UINT IDC_SIZEALL_ID = 32646;
constexpr UINT IDC_NO_ID = 32648;
constexpr UINT IDC_HAND_ID = 32649;
constexpr UINT IDC_APPSTARTING_ID = 32650;
constexpr UINT IDC_HELP_ID = 32651;

// A resource name that is really a 16-bit number travels as a pointer value.
inline LPCTSTR MAKEINTRESOURCE(UINT id) { return reinterpret_cast<LPCTSTR>(std::uintptr_t(WORD(id))); }
// True for values up to 0xFFFF, including null. Test this before reading the name as a string,
// because such a value is a number and not a readable address.
inline bool IS_INTRESOURCE(LPCTSTR name) { return (reinterpret_cast<std::uintptr_t>(name) >> 16) == 0; }

// These are macros because a pointer made from an integer cannot be a constexpr constant; use the
// _ID numbers where a constant expression is needed.
#define IDC_ARROW MAKEINTRESOURCE(IDC_ARROW_ID)
#define IDC_IBEAM MAKEINTRESOURCE(IDC_IBEAM_ID)
#define IDC_WAIT MAKEINTRESOURCE(IDC_WAIT_ID)
#define IDC_CROSS MAKEINTRESOURCE(IDC_CROSS_ID)
#define IDC_UPARROW MAKEINTRESOURCE(IDC_UPARROW_ID)
#define IDC_SIZENWSE MAKEINTRESOURCE(IDC_SIZENWSE_ID)
#define IDC_SIZENESW MAKEINTRESOURCE(IDC_SIZENESW_ID)
#define IDC_SIZEWE MAKEINTRESOURCE(IDC_SIZEWE_ID)
#define IDC_SIZENS MAKEINTRESOURCE(IDC_SIZENS_ID)
#define IDC_SIZEALL MAKEINTRESOURCE(IDC_SIZEALL_ID)
#define IDC_NO MAKEINTRESOURCE(IDC_NO_ID)
#define IDC_HAND MAKEINTRESOURCE(IDC_HAND_ID)
#define IDC_APPSTARTING MAKEINTRESOURCE(IDC_APPSTARTING_ID)
#define IDC_HELP MAKEINTRESOURCE(IDC_HELP_ID)

// ---- clipboard formats -----------------------------------------------------
constexpr UINT CF_TEXT = 1;
constexpr UINT CF_BITMAP = 2;
constexpr UINT CF_METAFILEPICT = 3;
constexpr UINT CF_DIB = 8;
constexpr UINT CF_UNICODETEXT = 13;
constexpr UINT CF_ENHMETAFILE = 14;
// Formats registered by name are numbered from here on.
constexpr UINT CF_REGISTERED_FIRST = 0xC000;
