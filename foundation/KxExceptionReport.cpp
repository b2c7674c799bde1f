// The expandable error report of KxException: the "KXEXCEPTION" dialog, with a
// plain message box when the template cannot be loaded.
#include "foundation/KxException.h"

#include "platform/core/CResourceException.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CMessageBox.h"
#include "platform/ui/ResourceIds.h"

namespace {

constexpr int kMessageText = IDC_EXCEPTION_TEXT;
constexpr int kDetailText = IDC_EXCEPTION_DETAIL;
constexpr int kDetailsButton = IDC_EXCEPTION_MORE;

class KxExceptionDialog : public CDialog
{
public:
    explicit KxExceptionDialog(const KxException& exception) : CDialog("KxException", nullptr), exception(exception)
    {
        MessageBeep(MB_OK);
    }

    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        SetWindowText(exception.getTitle());
        SetDlgItemText(kDetailText, exception.getDetailText().toDos());
        SetDlgItemText(kMessageText, exception.getMessage().toDos());
        if (CDialogItem* button = GetDlgItem(kDetailsButton))
            button->EnableWindow(exception.getCause() != nullptr);
        expanded = true; // the template is laid out expanded
        showDetails(false);
        return TRUE;
    }

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (LOWORD(wParam) == kDetailsButton && HIWORD(wParam) == BN_CLICKED) {
            showDetails(!expanded);
            return TRUE;
        }
        return CDialog::OnCommand(wParam, lParam);
    }

private:
    // Collapsing halves the window height, expanding doubles it; position and
    // width stay. Asking for the state it is in does nothing.
    void showDetails(bool expand)
    {
        if (expand == expanded)
            return;
        CRect rect;
        GetWindowRect(&rect);
        const int height = expand ? rect.Height() * 2 : rect.Height() / 2;
        MoveWindow(rect.left, rect.top, rect.Width(), height);
        if (CDialogItem* button = GetDlgItem(kDetailsButton))
            button->SetText(expand ? "Less..." : "More...");
        expanded = expand;
    }

    const KxException& exception;
    bool expanded = true;
};

} // namespace

int KxException::ReportError(UINT, UINT)
{
    ReleaseCapture();
    try {
        KxExceptionDialog dialog(*this);
        return int(dialog.DoModal());
    } catch (CResourceException* resourceError) {
        resourceError->ReportError();
        resourceError->Delete();
    }
    return MessageBox(nullptr, getMessage(), getTitle(), MB_OK);
}
