/*
 * Runs the program's main dialog, whose buttons open the graph dialogs modally and whose about
 * button posts no separate command of its own: it sends a system command that the window procedure
 * routes to the about box. Other system commands go on to the base class.
 */
#include "MainDialog.h"

#include "GraphDialog.h"

#include "platform/res/ResourceModule.h"
#include "platform/ui/WindowIcon.h"

#include <string>

namespace graphshow {

CGraphshowDlg::CGraphshowDlg(CWnd* parent) : CDialog(kMainDialogId, parent) {}

BOOL CGraphshowDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The about item goes where a Linux user finds it: a button of its own
    // takes the text and the command of the window menu's item.
    const std::string* about = wavemill::res::findString(int(kAboutStringId));
    if (CDialogItem* button = GetDlgItem(kAboutButtonId)) {
        if (about && !about->empty()) {
            button->SetText(about->c_str());
            SetCommandHandler(UINT(kAboutButtonId), [this] { SendMessage(WM_SYSCOMMAND, kAboutCommand, 0); });
        } else {
            // Without a caption text the button is hidden and gets no handler.
            button->ShowWindow(0);
        }
    }
    SetWindowIconResource(this, std::to_string(kIconId).c_str());
    for (int id = 1001; id <= 1007; ++id)
        SetCommandHandler(UINT(id), [this, id] { OnGraphButton(id); });
    return TRUE;
}

LRESULT CGraphshowDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SYSCOMMAND) {
        OnSysCommand(UINT(wParam), lParam);
        return 0;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

void CGraphshowDlg::OnSysCommand(UINT command, LPARAM lParam)
{
    // The mask drops the low four bits, so 0x10 and 0x13 both match.
    if ((command & 0xFFF0) == kAboutCommand) {
        CAboutDlg about(this);
        about.DoModal();
        return;
    }
    // The base is named explicitly, because the override would route the message straight back
    // here and recurse without end.
    CDialog::WindowProc(WM_SYSCOMMAND, command, lParam);
}

void CGraphshowDlg::OnGraphButton(int buttonId)
{
    // Button 1003 gives template 132; a number without a table row does nothing.
    const GraphDialogSpec* spec = findGraphDialog(130 + (buttonId - 1001));
    if (!spec)
        return;
    CGraphDialog dialog(*spec, this);
    dialog.DoModal();
}

} // namespace graphshow
