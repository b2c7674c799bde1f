#include "platform/ui/CWinApp.h"

#include "platform/core/CException.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <vector>

IMPLEMENT_DYNAMIC(CWinApp, CObject)

namespace {
// Every live application object, the newest last; AfxGetApp answers the newest.
std::vector<CWinApp*>& liveApps()
{
    static std::vector<CWinApp*> apps;
    return apps;
}
} // namespace

// Listens to the main thread's event dispatcher: aboutToBlock means every
// waiting event was handled. One OnIdle call per wait; when it asks for more,
// the dispatcher is woken so that new events come in before the next call.
class CWinApp::IdleHook : public QObject
{
public:
    explicit IdleHook(CWinApp* app) : m_app(app)
    {
        QAbstractEventDispatcher* dispatcher =
            QAbstractEventDispatcher::instance(QCoreApplication::instance()->thread());
        if (!dispatcher)
            return;
        m_dispatcher = dispatcher;
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] { onAboutToBlock(); });
        connect(dispatcher, &QAbstractEventDispatcher::awake, this, [this] { onAwake(); });
    }

private:
    void onAboutToBlock()
    {
        // Only the main loop (or the one loop a test runs) gives idle time; the
        // nested loops of dialogs and popup menus do not.
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
            return;
        if (QThread::currentThread()->loopLevel() > 1 || m_running)
            return;
        m_running = true;
        bool more = false;
        try {
            more = m_app->OnIdle(m_app->m_idleCount) != FALSE;
        } catch (CException* e) {
            // Nothing may leave an idle call into the Qt loop.
            e->ReportError();
            e->Delete();
        }
        m_running = false;
        if (more) {
            ++m_app->m_idleCount;
            m_wokenByUs = true;
            if (m_dispatcher)
                m_dispatcher->wakeUp();
        } else {
            m_app->m_idleCount = 0;
        }
    }
    void onAwake()
    {
        if (m_wokenByUs)
            m_wokenByUs = false;
        else
            m_app->m_idleCount = 0; // a real event came in
    }

    CWinApp* m_app;
    QAbstractEventDispatcher* m_dispatcher = nullptr;
    bool m_running = false;
    bool m_wokenByUs = false;
};

CWinApp::CWinApp(LPCTSTR appName) : m_strAppName(appName ? appName : "")
{
    liveApps().push_back(this);
    if (QCoreApplication::instance())
        EnableIdleProcessing(true);
}

CWinApp::~CWinApp()
{
    m_idle.reset();
    auto& apps = liveApps();
    std::erase(apps, this);
}

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::ExitInstance() { return 0; }

int CWinApp::Run()
{
    if (!QCoreApplication::instance())
        return ExitInstance();
    EnableIdleProcessing(true);
    QCoreApplication::exec();
    return ExitInstance();
}

BOOL CWinApp::OnIdle(LONG) { return FALSE; }

BOOL CWinApp::OnCommand(WPARAM, LPARAM) { return FALSE; }

void CWinApp::EnableIdleProcessing(bool enable)
{
    if (!enable) {
        m_idle.reset();
        return;
    }
    if (!m_idle && QCoreApplication::instance())
        m_idle = std::make_unique<IdleHook>(this);
}

bool CWinApp::IsIdleProcessingEnabled() const { return m_idle != nullptr; }

int CWinApp::RunIdlePass(int maxCalls)
{
    int calls = 0;
    LONG count = 0;
    while (calls < maxCalls) {
        ++calls;
        if (!OnIdle(count++))
            break;
    }
    return calls;
}

CWinApp* AfxGetApp()
{
    auto& apps = liveApps();
    return apps.empty() ? nullptr : apps.back();
}
