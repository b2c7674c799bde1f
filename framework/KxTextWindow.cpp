#include "framework/KxTextWindow.h"

#include "platform/ui/ResourceIds.h"

// The field is the one the resource script names.
static_assert(KxTextWindow::IDC_TEXT == IDC_DEBUG_TEXT);

IMPLEMENT_DYNAMIC(KxTextWindow, CDialog)

KxTextWindow::KxTextWindow(CWnd* parentWindow) : CDialog("DEBUG", parentWindow)
{
    Create("DEBUG", parentWindow);
}

KxTextWindow::~KxTextWindow()
{
    if (widget())
        DestroyWindow();
}

void KxTextWindow::println(const char* text)
{
    CString all = GetDlgItemText(IDC_TEXT);
    all += text ? text : "";
    all += "\r\n";
    SetDlgItemText(IDC_TEXT, all);
}

CString KxTextWindow::getText() const { return GetDlgItemText(IDC_TEXT); }

void KxTextWindow::OnOK()
{
    // The window closes; it is destroyed with the object.
    ShowWindow(SW_HIDE);
}
