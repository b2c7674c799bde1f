#pragma once
#include "platform/core/WavemillExport.h"
#include "platform/ui/CWinApp.h"

class KxTask;

// The host's application object: its idle time runs the library's task queue
// (deferred layouts of canvases, analysis views recomputing, viewport buffers).
class WAVEMILL_EXPORT KxApp : public CWinApp
{
    DECLARE_DYNAMIC(KxApp)
public:
    explicit KxApp(LPCTSTR appName = nullptr);
    ~KxApp() override;

    // The application's own idle work first; when it wants no more idle time,
    // the queued tasks. TRUE while either has more to do.
    BOOL OnIdle(LONG lCount) override;

    // Runs each queued task that is neither busy nor unready once. A finished
    // task (or one that threw) leaves the queue; a library exception is reported
    // and deleted. True while tasks remain queued.
    static bool executeTasks();

    static void addTask(KxTask* task);
    static void removeTask(KxTask* task);
    static int getTaskCount();
};
