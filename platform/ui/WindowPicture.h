#pragma once
// A window's picture as it is shown now (its child windows included), for
// programs that render off screen.
#include "platform/core/WavemillExport.h"
#include "platform/core/WinTypes.h"

class CWnd;

// Writes the picture as a PNG file; FALSE when the window does not exist or
// the file cannot be written.
WAVEMILL_EXPORT BOOL SaveWindowPicture(CWnd* window, LPCTSTR pngPath);
