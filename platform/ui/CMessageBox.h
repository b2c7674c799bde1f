#pragma once
// Message boxes and the system beep. Through the modal driver when one is
// installed (CModalDriver::messageBox / beep), otherwise a real QMessageBox.
#include "platform/core/WavemillExport.h"
#include "platform/ui/ControlMessages.h"

class CWnd;

// Buttons.
constexpr UINT MB_OK = 0x00000000;
constexpr UINT MB_OKCANCEL = 0x00000001;
constexpr UINT MB_ABORTRETRYIGNORE = 0x00000002;
constexpr UINT MB_YESNOCANCEL = 0x00000003;
constexpr UINT MB_YESNO = 0x00000004;
constexpr UINT MB_RETRYCANCEL = 0x00000005;
constexpr UINT MB_TYPEMASK = 0x0000000F;
// Icons.
constexpr UINT MB_ICONHAND = 0x00000010;
constexpr UINT MB_ICONERROR = MB_ICONHAND;
constexpr UINT MB_ICONSTOP = MB_ICONHAND;
constexpr UINT MB_ICONQUESTION = 0x00000020;
constexpr UINT MB_ICONEXCLAMATION = 0x00000030;
constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr UINT MB_ICONASTERISK = 0x00000040;
constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
constexpr UINT MB_ICONMASK = 0x000000F0;
// Default button.
constexpr UINT MB_DEFBUTTON1 = 0x00000000;
constexpr UINT MB_DEFBUTTON2 = 0x00000100;
constexpr UINT MB_DEFBUTTON3 = 0x00000200;
constexpr UINT MB_DEFMASK = 0x00000F00;
// Modality (all boxes are application-modal here).
constexpr UINT MB_APPLMODAL = 0x00000000;
constexpr UINT MB_SYSTEMMODAL = 0x00001000;
constexpr UINT MB_TASKMODAL = 0x00002000;
constexpr UINT MB_SETFOREGROUND = 0x00010000;
constexpr UINT MB_TOPMOST = 0x00040000;

// Shows text with caption and the buttons of type; returns the id of the button
// pressed (IDOK, IDCANCEL, IDYES, IDNO, ...). The text is shown as it stands
// (never read as a format). A null owner centres the box on the screen.
WAVEMILL_EXPORT int MessageBox(CWnd* owner, LPCTSTR text, LPCTSTR caption, UINT type = MB_OK);
// The box captioned with the application's name.
WAVEMILL_EXPORT int AfxMessageBox(LPCTSTR text, UINT type = MB_OK, UINT helpId = 0);
// The text of string table entry stringId (an empty box text when there is none).
WAVEMILL_EXPORT int AfxMessageBox(UINT stringId, UINT type = MB_OK, UINT helpId = 0);

// 0xFFFFFFFF is the simple beep; MB_ICON* values name the system sounds, all of
// which sound the same beep here.
WAVEMILL_EXPORT BOOL MessageBeep(UINT type);

// The caption AfxMessageBox uses: the application name, "Wavemill" when unset.
WAVEMILL_EXPORT const char* AfxGetAppName();
