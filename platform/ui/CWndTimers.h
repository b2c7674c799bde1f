#pragma once
// The window timers behind CWnd::SetTimer. A timer is due every period of the
// platform clock (GetTickCount). With the real clock a Qt timer delivers due
// timers from the event loop; while the clock is fixed (tests), nothing fires on
// its own and FireDue delivers whatever the moved clock made due, in the order
// the timers were set.
#include "platform/core/WavemillExport.h"
#include "platform/ui/WinMessages.h"

class CWnd;

class WAVEMILL_EXPORT CWndTimers
{
public:
    // Shortest period; smaller ones are raised to it.
    static constexpr UINT kMinimumPeriod = 10;

    // Starts or restarts the timer (window, id); returns id, 0 when id is 0
    // or there is no window.
    static UINT_PTR Set(CWnd* window, UINT_PTR id, UINT periodMs,
                        void (*callback)(struct HWND__*, UINT, UINT_PTR, DWORD));
    static bool Kill(CWnd* window, UINT_PTR id);
    static void KillAll(CWnd* window);
    static bool IsSet(const CWnd* window, UINT_PTR id);
    static int Count();
    // Sends WM_TIMER for every timer due at the current tick count; each fires
    // at most once per call and is next due one period after now. Returns how
    // many fired.
    static int FireDue();
};
