/*
 * Serves a millisecond count either from the steady clock or from a stored value, chosen by
 * clockFixed. The controls change those two atomics, which GetTickCount reads on each call.
 */
#include "platform/core/PlatformClock.h"
#include <atomic>
#include <chrono>

namespace {
std::atomic<bool> clockFixed{false};
std::atomic<DWORD> fixedTicks{0};

DWORD realTicks()
{
    auto since = std::chrono::steady_clock::now().time_since_epoch();
    return DWORD(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}
} // namespace

DWORD GetTickCount()
{
    return clockFixed.load() ? fixedTicks.load() : realTicks();
}

void PlatformClock::setFixed(DWORD ms)
{
    // The value is stored before the flag, so a reader that sees the flag set does not get an
    // older value.
    fixedTicks.store(ms);
    clockFixed.store(true);
}

void PlatformClock::advance(DWORD ms)
{
    if (!clockFixed.load())
        setFixed(realTicks());
    fixedTicks.fetch_add(ms); // unsigned: wraps
}

void PlatformClock::useRealClock()
{
    clockFixed.store(false);
}

bool PlatformClock::isFixed()
{
    return clockFixed.load();
}
