/*
 * Drives KxThread with a runnable that counts its calls and sleeps briefly in each. The worker
 * runs on its own thread, so a test waits on the done event or polls the atomic counters until the
 * work has moved, and checks the outcome after the done event or stop. Further tests cover
 * restarting, a throwing step, destruction, the limits on sleep times and the runtime class.
 */
#include "foundation/KxException.h"
#include "foundation/KxThread.h"

#include <gtest/gtest.h>
#include <atomic>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Counts its calls; completes after `limit` runs (never when limit is 0).
class CountingRunnable : public KxRunnable
{
public:
    explicit CountingRunnable(int limit = 0) : limit(limit) {}
    void initialize() override
    {
        ++initialized;
        // Queried inside initialize because both calls describe the calling thread; either the
        // idle policy or nice value 19 counts as idle priority.
        idlePriority = sched_getscheduler(0) == SCHED_IDLE || getpriority(PRIO_PROCESS, id_t(gettid())) == 19;
    }
    void finalize() override { ++finalized; }
    bool run() override
    {
        const int n = ++runs;
        // n counts from 1, so a throwOn of 0 never matches.
        if (throwOn == n)
            throw new KxException("Worker", "step failed", nullptr);
        KxThread::sleep(1);
        return limit != 0 && n >= limit;
    }

    std::atomic<int> runs{0}, initialized{0}, finalized{0};
    std::atomic<bool> idlePriority{false};
    int limit;
    // Not atomic, so it is set before the thread starts.
    int throwOn = 0;
};

TEST(KxThread, RunsUntilCompleteAtIdlePriority)
{
    CountingRunnable work(3);
    KxThread thread(&work, true);
    EXPECT_TRUE(thread.getDoneEvent().wait(KxThread::TIMEOUT));
    EXPECT_EQ(work.runs, 3);
    EXPECT_EQ(work.initialized, 1);
    EXPECT_EQ(work.finalized, 1);
    EXPECT_TRUE(work.idlePriority);
    EXPECT_FALSE(thread.isAlive());
    EXPECT_EQ(thread.getExitCode(), 0);
    EXPECT_TRUE(thread.getDoneEvent().isSet()); // manual reset: stays signalled
    EXPECT_TRUE(thread.getDoneEvent().wait(0));
}

TEST(KxThread, StopEndsANeverEndingWorkBetweenRuns)
{
    CountingRunnable work; // never completes
    KxThread thread(&work);
    EXPECT_STREQ(thread.getName().c_str(), "<unknown>");
    EXPECT_FALSE(thread.isAlive());
    ASSERT_TRUE(thread.start());
    EXPECT_TRUE(thread.isAlive());
    EXPECT_FALSE(thread.start()); // already alive
    while (work.runs < 2)
        KxThread::sleep(1);
    thread.stop();
    EXPECT_FALSE(thread.isAlive());
    EXPECT_TRUE(thread.getDoneEvent().isSet());
    EXPECT_EQ(work.finalized, 1);
    // Twenty milliseconds leave room for many one-millisecond runs, so a worker still going would
    // move the count past this snapshot.
    const int runsAtStop = work.runs;
    KxThread::sleep(20);
    EXPECT_EQ(work.runs, runsAtStop);

    // A stopped thread can be started again.
    ASSERT_TRUE(thread.start());
    EXPECT_FALSE(thread.getDoneEvent().isSet());
    // The counters carry on across the restart, so this waits for the first new run.
    while (work.runs == runsAtStop)
        KxThread::sleep(1);
    thread.stop();
    EXPECT_EQ(work.initialized, 2);
    EXPECT_GT(work.runs, runsAtStop);
}

TEST(KxThread, ExceptionInRunEndsTheThreadWithMinusOne)
{
    CountingRunnable work;
    work.throwOn = 2;
    KxThread thread(&work, true);
    thread.setName("failing");
    ASSERT_TRUE(thread.getDoneEvent().wait(KxThread::TIMEOUT));
    EXPECT_EQ(thread.getExitCode(), -1);
    // The throwing second call was counted before it threw, and finalize still ran.
    EXPECT_EQ(work.runs, 2);
    EXPECT_EQ(work.finalized, 1);
}

TEST(KxThread, WithoutRunnableRunsItsOwnStepUntilStopped)
{
    KxThread thread(nullptr, true);
    EXPECT_TRUE(thread.isAlive());
    thread.stop();
    EXPECT_FALSE(thread.isAlive());
}

TEST(KxThread, DestructionStopsTheWorker)
{
    CountingRunnable work;
    {
        // The inner scope destroys the thread before work is checked, and work outlives the thread
        // that uses it.
        KxThread thread(&work, true);
        while (work.runs < 1)
            KxThread::sleep(1);
    }
    EXPECT_EQ(work.finalized, 1);
}

TEST(KxThread, SleepIsLimited)
{
    EXPECT_EQ(KxThread::sleepTime(20000), 9990);
    EXPECT_EQ(KxThread::sleepTime(-1), 9990);
    EXPECT_EQ(KxThread::sleepTime(9990), 9990);
    EXPECT_EQ(KxThread::sleepTime(0), 0);
    EXPECT_EQ(KxThread::sleepTime(15), 15);
}

TEST(KxThread, RuntimeClassIsNotPersistent)
{
    KxThread thread;
    EXPECT_STREQ(thread.getClassName(), "KxThread");
    EXPECT_EQ(thread.GetRuntimeClass()->m_wSchema, 0xFFFFu);
    EXPECT_EQ(thread.clone(), nullptr);
}

} // namespace
