#include "foundation/KxTask.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Records its hook calls; run() finishes after a set number of calls.
class ProbeTask : public KxTask
{
public:
    explicit ProbeTask(std::vector<std::string>* log, const char* name, KxTask* parent = nullptr)
        : KxTask(parent), log(log), name(name)
    {
    }
    void taskAdded() override { log->push_back(std::string("added ") + name); }
    void taskRemoved() override { log->push_back(std::string("removed ") + name); }
    bool run() override
    {
        log->push_back(std::string("run ") + name);
        return true;
    }

private:
    std::vector<std::string>* log;
    const char* name;
};

// One idle pass of the queue as the application runs it: busy or unready
// tasks are skipped, finished ones removed.
void runIdlePass()
{
    for (int i = 0; i < KxTask::getTaskCount();) {
        KxTask* task = KxTask::vTasks[i];
        if (task->isBusy() || !task->ready()) {
            ++i;
            continue;
        }
        if (task->run())
            KxTask::removeTask(task);
        else
            ++i;
    }
}

class KxTaskTest : public testing::Test
{
protected:
    void TearDown() override { EXPECT_EQ(KxTask::getTaskCount(), 0); }
    std::vector<std::string> log;
};

TEST_F(KxTaskTest, QueuedOnceOnly)
{
    ProbeTask task(&log, "a");
    KxTask::addTask(&task);
    KxTask::addTask(&task);
    KxTask::addTask(nullptr);
    EXPECT_EQ(KxTask::getTaskCount(), 1);
    runIdlePass();
    runIdlePass();
    EXPECT_EQ(log, (std::vector<std::string>{"added a", "run a", "removed a"}));
}

TEST_F(KxTaskTest, ParentWaitsForQueuedChild)
{
    ProbeTask parent(&log, "parent");
    ProbeTask child(&log, "child", &parent);
    KxTask::addTask(&parent);
    KxTask::addTask(&child);
    EXPECT_EQ(parent.getPendingChildren(), 1);

    KxTask::removeTask(&child); // withdrawn, not run
    EXPECT_FALSE(parent.isBusy());
    KxTask::removeTask(&child); // a second removal must not drive the count below 0
    EXPECT_EQ(parent.getPendingChildren(), 0);

    KxTask::addTask(&child);
    runIdlePass(); // parent skipped while busy; child runs and leaves
    EXPECT_EQ(KxTask::getTaskCount(), 1);
    runIdlePass();
    EXPECT_EQ(KxTask::getTaskCount(), 0);
    const std::vector<std::string> expected = {
        "added parent", "added child", "removed child", "removed child",
        "added child", "run child", "removed child", "run parent", "removed parent"};
    EXPECT_EQ(log, expected);
}

TEST_F(KxTaskTest, DeleteOnRemoveAndDestruction)
{
    auto* owned = new ProbeTask(&log, "owned");
    owned->setDeleteOnRemove(true);
    KxTask::addTask(owned);
    KxTask::removeTask(owned); // deletes it (ASan reports a leak otherwise)

    {
        ProbeTask shortLived(&log, "short");
        KxTask::addTask(&shortLived);
        EXPECT_EQ(KxTask::getTaskCount(), 1);
    } // destruction leaves the queue silently
    EXPECT_EQ(KxTask::getTaskCount(), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"added owned", "removed owned", "added short"}));
}

} // namespace
