#pragma once
#include "platform/core/WavemillExport.h"
#include "foundation/KxVector.h"

// A unit of deferred work of the user-interface thread. Tasks wait in one
// process-wide queue, each at most once, and the application runs them in its
// idle time. A task with queued children (tasks naming it as their parent) is
// busy and is skipped until they have left the queue.
class WAVEMILL_EXPORT KxTask
{
public:
    // The queue, in insertion order. Used on the user-interface thread only.
    static KxVector<KxTask> vTasks;

    explicit KxTask(KxTask* parent = nullptr);
    // Takes the task out of the queue without taskRemoved and without touching
    // the parent's count.
    virtual ~KxTask();
    KxTask(const KxTask&) = delete;
    KxTask& operator=(const KxTask&) = delete;

    virtual void taskAdded() {}
    virtual void taskRemoved() {}
    // The work; true when finished (the queue then drops the task).
    virtual bool run() = 0;
    // Whether the task may run now.
    virtual bool ready() { return true; }

    static void addTask(KxTask* task);
    static void removeTask(KxTask* task);
    static int getTaskCount();

    KxTask* getParent() const { return parent; }
    int getPendingChildren() const { return pendingChildren; }
    bool isBusy() const { return pendingChildren > 0; }
    bool isDeleteOnRemove() const { return deleteOnRemove; }
    void setDeleteOnRemove(bool on) { deleteOnRemove = on; }

private:
    KxTask* parent;       // waits for this task; not owned
    int pendingChildren;  // queued tasks whose parent is this one
    bool deleteOnRemove;  // removeTask deletes the task
};
