/*
 * Drives a worker thread through initialize, repeated run calls and finalize, with each step
 * wrapped by guarded so that no exception leaves the thread. The creator's side and the worker
 * share the atomic flags alive and stopRequested, the exit code and doneEvent. start sets these up
 * before the worker exists; stop and the destructor raise stopRequested, which the worker looks at
 * between two runs. Name reads for error reports take nameMutex.
 */
#include "foundation/KxThread.h"
#include "platform/core/CException.h"

#include <chrono>
#include <cstdio>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

IMPLEMENT_DYNAMIC(KxThread, KxObject)

namespace {

// SCHED_IDLE when the system allows it, else the weakest nice level.
void lowerOwnPriority()
{
    sched_param param{};
    param.sched_priority = 0;
    // On Linux a nice value set for a thread id affects that thread alone, so the rest of the
    // process keeps its priority.
    if (pthread_setschedparam(pthread_self(), SCHED_IDLE, &param) != 0)
        setpriority(PRIO_PROCESS, id_t(gettid()), 19);
}

// Back to the normal policy so that a stopping thread finishes quickly. An
// unprivileged process may not be allowed to; the stop then simply waits.
void raisePriority(std::thread& worker)
{
    if (!worker.joinable())
        return;
    sched_param param{};
    param.sched_priority = 0;
    pthread_setschedparam(worker.native_handle(), SCHED_OTHER, &param);
}

} // namespace

void KxThread::Event::set()
{
    {
        std::lock_guard lock(mutex);
        signalled = true;
    }
    changed.notify_all();
}

void KxThread::Event::reset()
{
    std::lock_guard lock(mutex);
    signalled = false;
}

bool KxThread::Event::isSet() const
{
    std::lock_guard lock(mutex);
    return signalled;
}

bool KxThread::Event::wait(int ms) const
{
    std::unique_lock lock(mutex);
    // The predicate makes an already set event return at once and filters out spurious wake-ups. A
    // negative ms counts as 0 and merely polls.
    return changed.wait_for(lock, std::chrono::milliseconds(ms < 0 ? 0 : ms),
                            [this] { return signalled; });
}

KxThread::KxThread(KxRunnable* runnable, bool startNow) : runnable(runnable), name("<unknown>")
{
    if (startNow)
        start();
}

KxThread::~KxThread()
{
    stopRequested = true;
    // Unlike stop, this join has no time limit. It also releases a thread that ended by itself,
    // since a std::thread destroyed while joinable terminates the process.
    if (worker.joinable())
        worker.join();
}

bool KxThread::start(KxRunnable*)
{
    if (alive)
        return false;
    if (worker.joinable())
        worker.join(); // the previous thread has ended; release it
    stopRequested = false;
    exitCode = 0;
    // Must follow the join: setting this event is the old worker's last step, and a reset made
    // earlier could be undone by it.
    doneEvent.reset();
    // Set before the thread is created, so isAlive already holds when start returns; the catch
    // below takes it back if creation fails.
    alive = true;
    try {
        worker = std::thread(&KxThread::threadMain, this);
    } catch (...) {
        alive = false;
        doneEvent.set();
        return false;
    }
    return true;
}

void KxThread::stop()
{
    if (!alive)
        return;
    stopRequested = true;
    raisePriority(worker);
    // Joins only once the worker has signalled its end, so the join is short. After a time-out
    // stopRequested stays set and the worker still ends after its current run.
    if (doneEvent.wait(TIMEOUT) && worker.joinable())
        worker.join();
}

void KxThread::setName(const char* text)
{
    std::lock_guard lock(nameMutex);
    name = text;
}

// For example, 500 stays 500, while 12000 and -1 both give 9990.
int KxThread::sleepTime(int ms) { return ms < 0 || ms > MAX_SLEEP ? MAX_SLEEP : ms; }

void KxThread::sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(sleepTime(ms))); }

void KxThread::initialize()
{
    if (runnable)
        runnable->initialize();
}

void KxThread::finalize()
{
    if (runnable)
        runnable->finalize();
}

template <class Step>
bool KxThread::guarded(Step step)
{
    try {
        step();
        return true;
    } catch (CException* e) {
        // No dialog may be shown from a worker thread: the error goes to stderr.
        char text[512];
        if (e->GetErrorMessage(text, sizeof text))
            report(text);
        e->Delete();
    } catch (...) {
        report("unexpected exception");
    }
    exitCode = -1;
    return false;
}

void KxThread::report(const char* text) const
{
    std::lock_guard lock(nameMutex);
    std::fprintf(stderr, "%s: %s\n", name.c_str(), text);
}

void KxThread::threadMain()
{
    lowerOwnPriority();
    alive = true;
    if (guarded([this] { initialize(); })) {
        bool finished = false;
        while (!finished && !stopRequested) {
            if (!guarded([this, &finished] { finished = runnable ? runnable->run() : run(); }))
                break;
            std::this_thread::yield();
        }
    }
    // Runs even when initialize or a run has failed, so finalize must cope with a partly
    // initialized state.
    guarded([this] { finalize(); });
    // Cleared before the event is set, so whoever wakes on doneEvent sees the thread as no longer
    // alive.
    alive = false;
    doneEvent.set();
}
