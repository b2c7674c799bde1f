#pragma once
// The application object. It runs the program's Qt event loop and gives the
// program idle time: whenever the loop has handled every waiting event and is
// about to wait for more, OnIdle(0), OnIdle(1), ... are called while they answer
// TRUE (each call lets waiting events in first). A program that runs its own Qt
// loop (a Qt main window embedding the library) gets the same idle calls as soon
// as one application object exists.
#include "platform/core/WavemillExport.h"
#include "platform/core/CObject.h"
#include "platform/core/CString.h"

#include <memory>

class CWnd;

class WAVEMILL_EXPORT CWinApp : public CObject
{
    DECLARE_DYNAMIC(CWinApp)

public:
    // The newest application object becomes the one AfxGetApp answers.
    explicit CWinApp(LPCTSTR appName = nullptr);
    ~CWinApp() override;
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    // Program start-up; FALSE ends the program before the loop runs.
    virtual BOOL InitInstance();
    // Program shutdown after the loop; the result is the exit code.
    virtual int ExitInstance();
    // Runs the Qt application's event loop until it quits (a QApplication must
    // exist), then ExitInstance. Returns the exit code.
    virtual int Run();
    // Idle work; lCount counts the calls since the last event that was not
    // idle processing. TRUE asks for another call. Nothing to do here.
    virtual BOOL OnIdle(LONG lCount);
    // Commands no window handled end here; FALSE: not handled.
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);

    // Idle processing in the loop: on from construction when a Qt application
    // exists, else from Run. Modal loops (dialogs, popup menus) do not run it.
    void EnableIdleProcessing(bool enable);
    bool IsIdleProcessingEnabled() const;
    // One idle pass now, as the loop would make it: OnIdle with rising counts
    // while it answers TRUE, at most maxCalls times. Returns the calls made.
    int RunIdlePass(int maxCalls = 1000);

    CWnd* m_pMainWnd = nullptr;
    CString m_strAppName;

private:
    class IdleHook;
    friend class IdleHook;
    std::unique_ptr<IdleHook> m_idle;
    LONG m_idleCount = 0;
};

// The current application object, or null.
WAVEMILL_EXPORT CWinApp* AfxGetApp();
