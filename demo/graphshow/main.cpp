// Graphshow: a dialog program that shows the graph controls, each created by
// its class identifier through the platform's control container.
//
//   graphshow                         the main dialog
//   graphshow --snapshot out.png [N]  renders the main dialog, or graph dialog
//                                     N (130 ... 136) after pressing its data
//                                     buttons and its second button, into a
//                                     PNG file and exits (works off screen)
#include "GraphDialog.h"
#include "GraphshowResources.h"
#include "MainDialog.h"

#include "platform/ui/CModalDriver.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/PlatformApplication.h"
#include "platform/ui/WindowPicture.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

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

// Answers the dialogs instead of a user and writes the picture asked for.
int snapshot(const char* path, int templateId)
{
    const graphshow::GraphDialogSpec* spec = templateId ? graphshow::findGraphDialog(templateId) : nullptr;
    if (templateId && !spec) {
        std::fprintf(stderr, "graphshow: no graph dialog %d (130 ... 136)\n", templateId);
        return 2;
    }
    bool written = false;
    CFunctionModalDriver driver;
    driver.onDialog = [&](CDialog& dialog) {
        const auto* tmpl = dialog.GetTemplate();
        const int number = tmpl && tmpl->name.numeric ? tmpl->name.number : 0;
        if (number == int(graphshow::kMainDialogId) && spec) {
            dialog.PressButton(1001 + (spec->templateId - 130));
        } else if (spec && number == spec->templateId) {
            for (int b = 0; b < 4; ++b)
                if (spec->buttons[std::size_t(b)].kind == graphshow::GraphCall::Kind::Data)
                    dialog.PressButton(1001 + b);
            if (spec->buttons[1].kind != graphshow::GraphCall::Kind::Data)
                dialog.PressButton(1002);
            written = SaveWindowPicture(&dialog, path);
        } else if (!spec && number == int(graphshow::kMainDialogId)) {
            written = SaveWindowPicture(&dialog, path);
        }
        dialog.EndDialog(IDOK);
    };
    CModalDriverScope scope(driver);
    graphshow::RegisterResources();
    graphshow::CGraphshowDlg dialog;
    dialog.DoModal();
    if (!written) {
        std::fprintf(stderr, "graphshow: cannot write %s\n", path);
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    EnsurePlatformApplication("graphshow");
    if (argc >= 3 && std::strcmp(argv[1], "--snapshot") == 0) {
        int templateId = 0;
        if (argc >= 4) {
            const char* text = argv[3];
            const auto [end, error] = std::from_chars(text, text + std::strlen(text), templateId);
            if (error != std::errc() || *end != '\0') {
                std::fprintf(stderr, "graphshow: not a dialog number: %s\n", text);
                return 2;
            }
        }
        return snapshot(argv[2], templateId);
    }
    if (argc > 1) {
        std::fprintf(stderr, "usage: graphshow [--snapshot out.png [130 ... 136]]\n");
        return 2;
    }
    CGraphshowApp app;
    app.InitInstance();
    return app.ExitInstance();
}
