#pragma once
// Mouse cursors: the system's standard shapes and named cursor resources, the
// one current cursor of the process, and the wait cursor.
#include "platform/ui/WinMessages.h"

struct HCURSOR__;
using HCURSOR = HCURSOR__*;

// A standard cursor (IDC_ARROW, IDC_CROSS, IDC_WAIT, IDC_SIZEWE, ...); null for
// an id the system does not have.
HCURSOR LoadStandardCursor(LPCTSTR id);
// A standard cursor for a standard id, otherwise the cursor resource of that
// name or number ("HAND_OPEN"); null when there is none.
HCURSOR LoadCursor(LPCTSTR name);
// Makes the cursor current and shows it over the window that has the mouse (or
// the capture); returns the previous one. Null hides the pointer.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
// Screen position of the pointer: the display's own on a real display, the
// last one a mouse message reported on the offscreen platform (tests).
BOOL GetCursorPos(LPPOINT point);
BOOL SetCursorPos(int x, int y);

// Named cursor resources come from the resource layer, which registers its
// lookup when the library loads; without one only standard cursors load. The
// loader returns image file bytes (PNG, XPM, CUR) and the hot spot for a name,
// false when it has none.
using CursorResourceLoader = bool (*)(LPCTSTR name, const unsigned char** bytes,
                                      unsigned* size, int* hotX, int* hotY);
void SetCursorResourceLoader(CursorResourceLoader loader);

// Shows the wait cursor for its lifetime (nests).
class CWaitCursor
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
