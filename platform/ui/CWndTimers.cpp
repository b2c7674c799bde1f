#include "platform/ui/CWndTimers.h"

#include "platform/core/PlatformClock.h"
#include "platform/ui/CWndHost.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <vector>

namespace {

struct Entry
{
    CWnd* window;
    UINT_PTR id;
    UINT period;
    DWORD due;
    TIMERPROC callback;
    unsigned long long serial;  // new with every SetTimer, so a restart is seen
};

unsigned long long nextSerial()
{
    static unsigned long long serial = 0;
    return ++serial;
}

std::vector<Entry>& entries()
{
    static std::vector<Entry> list;
    return list;
}

std::vector<Entry>::iterator find(const CWnd* window, UINT_PTR id)
{
    auto& list = entries();
    return std::find_if(list.begin(), list.end(),
                        [&](const Entry& e) { return e.window == window && e.id == id; });
}

// Signed distance from now to the due time, so a wrapped tick count still works.
int msUntil(DWORD due, DWORD now)
{
    return int(std::int32_t(due - now));
}

void schedule();

QTimer* driver()
{
    static QPointer<QTimer> timer;
    if (!timer && QCoreApplication::instance()) {
        timer = new QTimer(QCoreApplication::instance());
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, [] {
            CWndTimers::FireDue();
            schedule();
        });
    }
    return timer;
}

// Only the real clock drives timers from the event loop; a fixed clock is moved
// by the test, which then calls FireDue.
void schedule()
{
    QTimer* timer = driver();
    if (!timer)
        return;
    if (entries().empty() || PlatformClock::isFixed()) {
        timer->stop();
        return;
    }
    DWORD now = GetTickCount();
    int wait = INT_MAX;
    for (const Entry& e : entries())
        wait = std::min(wait, std::max(0, msUntil(e.due, now)));
    timer->start(wait);
}

} // namespace

UINT_PTR CWndTimers::Set(CWnd* window, UINT_PTR id, UINT periodMs, TIMERPROC callback)
{
    if (!window || id == 0)
        return 0;
    UINT period = std::max(periodMs, kMinimumPeriod);
    DWORD due = GetTickCount() + period;
    auto it = find(window, id);
    if (it != entries().end())
        *it = Entry{window, id, period, due, callback, nextSerial()};
    else
        entries().push_back(Entry{window, id, period, due, callback, nextSerial()});
    schedule();
    return id;
}

bool CWndTimers::Kill(CWnd* window, UINT_PTR id)
{
    auto it = find(window, id);
    if (it == entries().end())
        return false;
    entries().erase(it);
    schedule();
    return true;
}

void CWndTimers::KillAll(CWnd* window)
{
    auto& list = entries();
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const Entry& e) { return e.window == window; }),
               list.end());
    schedule();
}

bool CWndTimers::IsSet(const CWnd* window, UINT_PTR id)
{
    return find(window, id) != entries().end();
}

int CWndTimers::Count()
{
    return int(entries().size());
}

int CWndTimers::FireDue()
{
    DWORD now = GetTickCount();
    struct Due
    {
        CWnd* window;
        UINT_PTR id;
        unsigned long long serial;
    };
    // Every due timer is next due one period from now before any handler runs:
    // a handler may run a modal loop, in which the other timers keep firing.
    std::vector<Due> due;
    for (Entry& e : entries())
        if (msUntil(e.due, now) <= 0) {
            e.due = now + e.period;
            due.push_back(Due{e.window, e.id, e.serial});
        }
    if (!due.empty())
        schedule();
    int fired = 0;
    for (const Due& d : due) {
        // A handler may have killed or restarted timers meanwhile.
        auto it = find(d.window, d.id);
        if (it == entries().end() || it->serial != d.serial)
            continue;
        TIMERPROC callback = it->callback;
        ++fired;
        if (callback)
            CWndPlatform::guarded([callback, handle = CWndPlatform::handleOf(d.window), timer = d.id, now] {
                callback(handle, WM_TIMER, timer, now);
            });
        else
            CWndPlatform::deliver(d.window, WM_TIMER, d.id, 0, false);
    }
    return fired;
}
