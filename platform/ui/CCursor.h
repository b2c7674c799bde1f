#pragma once
// Mouse cursors: the system's standard shapes and named cursor resources, the
// one current cursor of the process, and the wait cursor.
#include "platform/core/WavemillExport.h"
#include "platform/ui/WinMessages.h"

struct HCURSOR__;
using HCURSOR = HCURSOR__*;

// A standard cursor (IDC_ARROW, IDC_CROSS, IDC_WAIT, IDC_SIZEWE, ...); null for
// an id the system does not have.
WAVEMILL_EXPORT HCURSOR LoadStandardCursor(LPCTSTR id);
// A standard cursor for a standard id, otherwise the cursor resource of that
// name or number ("HAND_OPEN") from the resource modules; null when there is none.
WAVEMILL_EXPORT HCURSOR LoadCursor(LPCTSTR name);
// Makes the cursor current and shows it over the window that has the mouse (or
// the capture); returns the previous one. Null hides the pointer.
WAVEMILL_EXPORT HCURSOR SetCursor(HCURSOR cursor);
WAVEMILL_EXPORT HCURSOR GetCursor();
// Screen position of the pointer: the display's own on a real display, the
// last one a mouse message reported on the offscreen platform (tests).
WAVEMILL_EXPORT BOOL GetCursorPos(LPPOINT point);
WAVEMILL_EXPORT BOOL SetCursorPos(int x, int y);

// Shows the wait cursor for its lifetime (nests).
class WAVEMILL_EXPORT CWaitCursor
{
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
    void Restore();

    // How many wait cursors are showing now.
    static int ActiveCount();

private:
    bool m_active = true;
};
