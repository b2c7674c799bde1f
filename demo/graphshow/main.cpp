// Graphshow: a dialog program that shows the graph controls, each created by
// its class identifier through the platform's control container.
#include "GraphshowResources.h"
#include "MainDialog.h"

#include "platform/ui/CWinApp.h"
#include "platform/ui/PlatformApplication.h"

namespace {

class CGraphshowApp : public CWinApp
{
public:
    CGraphshowApp() : CWinApp("Graphshow") {}

    // Runs the main dialog and ends: the program has no message loop of its own.
    BOOL InitInstance() override
    {
        graphshow::RegisterResources();
        graphshow::CGraphshowDlg dialog;
        m_pMainWnd = &dialog;
        dialog.DoModal();
        m_pMainWnd = nullptr;
        return FALSE;
    }
};

} // namespace

int main()
{
    EnsurePlatformApplication("graphshow");
    CGraphshowApp app;
    app.InitInstance();
    return app.ExitInstance();
}
