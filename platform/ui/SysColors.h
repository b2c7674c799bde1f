#pragma once
// System colours (COLOR_WINDOW, COLOR_BTNFACE, ...) with the classic values, so
// that drawings look the same on every desktop and pixel tests are stable.
#include "platform/core/WavemillExport.h"
#include "platform/ui/WinMessages.h"

// 0x00BBGGRR; 0 for an index the system does not have.
WAVEMILL_EXPORT DWORD GetSysColor(int index);
// Replaces some colours for the rest of the process (a host may follow its
// desktop); unknown indices are skipped. ResetSysColors brings back the classic set.
WAVEMILL_EXPORT BOOL SetSysColors(int count, const int* indices, const COLORREF* colours);
WAVEMILL_EXPORT void ResetSysColors();
