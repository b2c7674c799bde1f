/*
 * Shows the frame's title for editing and writes it back through setTitle on OK. The frame is held
 * by reference and must outlive the dialog.
 */
#include "graphs/KxSimpleGraphFrameDialog.h"

#include "graphs/KxSimpleGraphFrame.h"
#include "platform/ui/CMessageBox.h"

#include <string>

IMPLEMENT_DYNAMIC(KxSimpleGraphFrameDialog, KxFieldDialog)

KxSimpleGraphFrameDialog::KxSimpleGraphFrameDialog(KxSimpleGraphFrame& frame, CWnd* parent)
    : KxFieldDialog("KXSIMPLEGRAPHFRAME", parent), frame(frame)
{
}

BOOL KxSimpleGraphFrameDialog::OnInitDialog()
{
    KxFieldDialog::OnInitDialog();
    showField(TITLE_FIELD, frame.getTitle());
    return TRUE;
}

void KxSimpleGraphFrameDialog::OnOK()
{
    CString title = frame.getTitle();
    readText(TITLE_FIELD, title);
    // Only an edited title is measured, so one that was already longer than 255 characters does
    // not block OK when left untouched.
    if (isFieldChanged(TITLE_FIELD) && title.GetLength() > KxSimpleGraphFrame::kMaxTitleLength) {
        // Cutting the title down would lose what the user typed without a word.
        const std::string message = "The Title is too long: it may hold at most " +
                                    std::to_string(KxSimpleGraphFrame::kMaxTitleLength) + " characters, not " +
                                    std::to_string(title.GetLength()) + ".";
        MessageBox(this, message.c_str(), GetWindowText().GetString(), MB_OK | MB_ICONEXCLAMATION);
        if (CDialogItem* item = GetDlgItem(TITLE_FIELD))
            item->SetFocus();
        // Leaving without the base class OnOK is what keeps the dialog open, with the typed text
        // still in the field.
        return;
    }
    if (isFieldChanged(TITLE_FIELD))
        frame.setTitle(title);
    KxFieldDialog::OnOK();
}
