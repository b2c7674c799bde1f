#include "foundation/KxTask.h"

KxVector<KxTask> KxTask::vTasks;

KxTask::KxTask(KxTask* parent) : parent(parent), pendingChildren(0), deleteOnRemove(false) {}

KxTask::~KxTask() { vTasks.removeElement(this); }

void KxTask::addTask(KxTask* task)
{
    if (!task || vTasks.contains(task))
        return;
    vTasks.addElement(task);
    if (task->parent)
        ++task->parent->pendingChildren;
    task->taskAdded();
}

void KxTask::removeTask(KxTask* task)
{
    if (!task)
        return;
    // Only a task that was queued gives its parent's count back, so a stray
    // second removal cannot make the parent look idle too early.
    const bool queued = vTasks.contains(task);
    vTasks.removeElement(task);
    if (queued && task->parent && task->parent->pendingChildren > 0)
        --task->parent->pendingChildren;
    task->taskRemoved();
    if (task->deleteOnRemove)
        delete task;
}

int KxTask::getTaskCount() { return vTasks.size(); }
