#pragma once
#include "platform/core/WavemillExport.h"
#include "foundation/KxObject.h"
#include "foundation/KxRunnable.h"
#include "foundation/KxString.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

// Runs a KxRunnable repeatedly on a thread of its own at the lowest scheduling
// priority until the runnable reports completion or a stop is requested. A stop
// takes effect between two runs. The thread object is owned by its creator;
// destroying it requests a stop and waits for the current run to end. A
// subclass that overrides run() stops the thread in its own destructor: while
// this destructor waits, the subclass's part is already gone.
class WAVEMILL_EXPORT KxThread : public KxObject, public KxRunnable
{
    DECLARE_DYNAMIC(KxThread)
public:
    static constexpr int TIMEOUT = 10000;  // ms that stop() waits
    static constexpr int MAX_SLEEP = 9990; // ms, the longest sleep()

    // A manual-reset event: once set it stays signalled until reset.
    class Event
    {
    public:
        void set();
        void reset();
        bool isSet() const;
        // True when signalled within ms milliseconds.
        bool wait(int ms) const;

    private:
        mutable std::mutex mutex;
        mutable std::condition_variable changed;
        bool signalled = false;
    };

    // When runnable is null the thread runs its own run().
    explicit KxThread(KxRunnable* runnable = nullptr, bool start = false);
    ~KxThread() override;
    KxThread(const KxThread&) = delete;
    KxThread& operator=(const KxThread&) = delete;

    // Starts the work given to the constructor when the thread is not alive;
    // the argument is not used. True when a thread was started.
    bool start(KxRunnable* unused = nullptr);
    // Requests a stop and waits up to TIMEOUT for the thread to end; after a
    // time-out the thread stays alive.
    void stop();
    // Suspends the calling thread for sleepTime(ms) milliseconds.
    static void sleep(int ms);
    // ms limited to MAX_SLEEP; a negative ms also gives MAX_SLEEP.
    static int sleepTime(int ms);

    bool isAlive() const { return alive; }
    bool isStopRequested() const { return stopRequested; }
    // May be called while the thread runs: the worker reads the name for its
    // error reports.
    void setName(const char* text);
    const KxString& getName() const { return name; }
    // 0, or -1 after the work raised an exception.
    int getExitCode() const { return exitCode; }
    // Signalled when the thread ends.
    const Event& getDoneEvent() const { return doneEvent; }

    void initialize() override;
    void finalize() override;
    // The work when there is no runnable: never complete.
    bool run() override { return false; }

private:
    void threadMain();
    // One guarded call: an exception is reported, deleted and sets exitCode -1.
    template <class Step>
    bool guarded(Step step);
    // Writes "name: text" to the error output.
    void report(const char* text) const;

    KxRunnable* runnable; // not owned
    Event doneEvent;
    std::atomic<bool> alive{false};
    std::atomic<bool> stopRequested{false};
    KxString name;
    mutable std::mutex nameMutex; // guards name against the worker's reads
    std::atomic<int> exitCode{0};
    std::thread worker;
};
