/*
 * Checks how KxApp runs queued tasks during idle time, one pass per executeTasks call.
 * ScriptedTask decides through its script, readiness flag and hook whether it finishes, waits,
 * throws or changes the queue, while its run count shows what a pass did. In these tests a pass
 * returns true while tasks are still queued, which asks for another idle call. The queue is
 * static, so the fixture empties it after each test.
 */
#include "framework/KxApp.h"

#include "foundation/KxException.h"
#include "foundation/KxTask.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CModalDriver.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <vector>

namespace {

// A task whose run answers from a script of results and can throw.
class ScriptedTask : public KxTask
{
public:
    explicit ScriptedTask(std::vector<bool> results, KxTask* parent = nullptr)
        : KxTask(parent), results(std::move(results))
    {
    }
    bool run() override
    {
        // Counted before the hook and the throw, so runs includes calls that fail.
        ++runs;
        if (onRun)
            onRun();
        if (throwOnRun)
            throw new KxException("Task Error", "failed on purpose", nullptr);
        // The script is indexed by run number: with {false, false, true} the third run reads
        // results[2] and finishes. Runs past the end of the script also finish.
        bool result = runs <= int(results.size()) ? results[runs - 1] : true;
        return result;
    }
    bool ready() override { return isReady; }

    std::vector<bool> results;
    int runs = 0;
    bool isReady = true;
    bool throwOnRun = false;
    std::function<void()> onRun;
};

class KxAppTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        while (KxTask::getTaskCount() > 0)
            KxTask::removeTask(KxTask::vTasks[0]);
    }
    KxApp app{"KxAppTest"};
    // Reports of failing tasks are dialogs; the driver closes them.
    CFunctionModalDriver driver;
    // Declared after driver, so it is destroyed first and the driver outlives its installation.
    CModalDriverScope scope{driver};
    int reports = 0;
};

TEST_F(KxAppTest, UnfinishedTaskRunsAgainFinishedTaskOnce)
{
    ScriptedTask again({false, false, true});
    ScriptedTask once({true});
    KxApp::addTask(&again);
    KxApp::addTask(&once);

    EXPECT_TRUE(KxApp::executeTasks());
    EXPECT_EQ(again.runs, 1);
    EXPECT_EQ(once.runs, 1);
    EXPECT_EQ(KxApp::getTaskCount(), 1);

    EXPECT_TRUE(KxApp::executeTasks());
    // The third run answers true, so the task leaves and the queue is empty.
    EXPECT_FALSE(KxApp::executeTasks());
    EXPECT_EQ(again.runs, 3);
    EXPECT_EQ(once.runs, 1);
    EXPECT_FALSE(KxApp::executeTasks());
    EXPECT_EQ(again.runs, 3);
}

TEST_F(KxAppTest, BusyAndUnreadyTasksAreSkipped)
{
    ScriptedTask parent({true});
    ScriptedTask child({true}, &parent);
    ScriptedTask waiting({true});
    waiting.isReady = false;
    KxApp::addTask(&parent);
    KxApp::addTask(&waiting);
    // The child is queued last, so parent is reached first and skipped for being busy, not for its
    // place.
    KxApp::addTask(&child);

    // The parent is busy while its child is queued; the child runs and leaves.
    EXPECT_TRUE(KxApp::executeTasks());
    EXPECT_EQ(parent.runs, 0);
    EXPECT_EQ(child.runs, 1);
    EXPECT_EQ(waiting.runs, 0);

    EXPECT_TRUE(KxApp::executeTasks());
    EXPECT_EQ(parent.runs, 1);
    EXPECT_EQ(KxApp::getTaskCount(), 1);
    waiting.isReady = true;
    EXPECT_FALSE(KxApp::executeTasks());
    EXPECT_EQ(waiting.runs, 1);
}

TEST_F(KxAppTest, ThrowingTaskIsReportedAndLeavesTheQueue)
{
    ScriptedTask failing({false});
    failing.throwOnRun = true;
    ScriptedTask next({true});
    driver.onDialog = [this](CDialog&) { ++reports; };
    KxApp::addTask(&failing);
    KxApp::addTask(&next);
    // The failing task is dropped although its script answers false, and the pass goes on to next.
    EXPECT_FALSE(KxApp::executeTasks());
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(failing.runs, 1);
    EXPECT_EQ(next.runs, 1);
    EXPECT_EQ(KxApp::getTaskCount(), 0);

    // An error of another kind goes on to the caller, but the queue runs again
    // on the next idle call.
    ScriptedTask strange({true});
    strange.onRun = [] { throw std::runtime_error("not a library exception"); };
    KxApp::addTask(&strange);
    // The task stays queued after this error, which is why the later pass can run it again.
    EXPECT_THROW(KxApp::executeTasks(), std::runtime_error);
    strange.onRun = nullptr;
    EXPECT_FALSE(KxApp::executeTasks());
    EXPECT_EQ(strange.runs, 2);
}

TEST_F(KxAppTest, TaskThatChangesTheQueueWhileRunning)
{
    ScriptedTask added({true});
    ScriptedTask selfRemoving({false});
    // The run answers false, which would normally keep the task, but it has already removed itself
    // and is not run again.
    selfRemoving.onRun = [&] {
        KxTask::removeTask(&selfRemoving);
        KxTask::addTask(&added);
    };
    KxApp::addTask(&selfRemoving);
    EXPECT_FALSE(KxApp::executeTasks());
    EXPECT_EQ(selfRemoving.runs, 1);
    EXPECT_EQ(added.runs, 1); // appended during the pass, run in the same pass
}

TEST_F(KxAppTest, OnIdleAsksForMoreWhileTasksRemain)
{
    ScriptedTask task({false, true});
    KxApp::addTask(&task);
    EXPECT_TRUE(app.OnIdle(0));
    EXPECT_FALSE(app.OnIdle(1));
    EXPECT_EQ(task.runs, 2);
}

TEST_F(KxAppTest, EventLoopRunsTasksAtIdle)
{
    ASSERT_TRUE(app.IsIdleProcessingEnabled());
    ScriptedTask task({false, false, true});
    QEventLoop loop;
    int timerTicks = 0;
    // Queued from inside an event handler, as components do.
    QTimer::singleShot(0, [&] {
        ++timerTicks;
        KxApp::addTask(&task);
    });
    // The loop has to end by itself, so the three idle runs must fit into these 200 milliseconds.
    QTimer::singleShot(200, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(timerTicks, 1);
    EXPECT_EQ(task.runs, 3);
    EXPECT_EQ(KxApp::getTaskCount(), 0);
}

TEST_F(KxAppTest, NewestApplicationIsCurrent)
{
    EXPECT_EQ(AfxGetApp(), &app);
    {
        KxApp second("second");
        EXPECT_EQ(AfxGetApp(), &second);
    }
    EXPECT_EQ(AfxGetApp(), &app);
}

} // namespace
