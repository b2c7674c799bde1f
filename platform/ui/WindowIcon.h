#pragma once
// The icon a top-level window shows in its title bar and task bar, from an
// icon resource.
#include "platform/core/WavemillExport.h"
#include "platform/core/WinTypes.h"

class CWnd;

// Sets icon resource nameOrNumber ("128") as the window's large and small
// icon; FALSE when the window or the icon does not exist.
WAVEMILL_EXPORT BOOL SetWindowIconResource(CWnd* window, LPCTSTR nameOrNumber);
