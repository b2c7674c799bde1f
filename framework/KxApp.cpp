#include "framework/KxApp.h"

#include "foundation/KxTask.h"
#include "platform/core/CException.h"

IMPLEMENT_DYNAMIC(KxApp, CWinApp)

KxApp::KxApp(LPCTSTR appName) : CWinApp(appName) {}

KxApp::~KxApp() = default;

BOOL KxApp::OnIdle(LONG lCount)
{
    if (CWinApp::OnIdle(lCount))
        return TRUE;
    return executeTasks() ? TRUE : FALSE;
}

namespace {
// A task may start a modal loop; the queue is not walked twice at once.
bool executing = false;

// Runs one task; an exception counts as a finished run.
bool runGuarded(KxTask* task)
{
    try {
        return task->run();
    } catch (CException* e) {
        e->ReportError();
        e->Delete();
        return true;
    }
}
} // namespace

bool KxApp::executeTasks()
{
    if (executing)
        return KxTask::getTaskCount() > 0;
    // Cleared however the walk ends: an error that is no library exception
    // must not leave the queue stopped for good.
    struct Walk {
        Walk() { executing = true; }
        ~Walk() { executing = false; }
    } walk;
    int i = 0;
    while (i < KxTask::vTasks.size()) {
        KxTask* task = KxTask::vTasks[i];
        if (task->isBusy() || !task->ready()) {
            ++i;
            continue;
        }
        const bool finished = runGuarded(task);
        // The run may have changed the queue (added tasks, removed this one).
        const int now = KxTask::vTasks.indexOf(task);
        if (now < 0)
            continue; // it left the queue on its own; position i holds the next
        if (finished) {
            KxTask::removeTask(task);
            i = now;
        } else {
            i = now + 1;
        }
    }
    return KxTask::getTaskCount() > 0;
}

void KxApp::addTask(KxTask* task) { KxTask::addTask(task); }

void KxApp::removeTask(KxTask* task) { KxTask::removeTask(task); }

int KxApp::getTaskCount() { return KxTask::getTaskCount(); }
