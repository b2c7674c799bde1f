/*
 * Copies a label's text into a dialog's edit field when the dialog opens, and back into the label
 * when it closes with OK. Both copies are static functions that take a plain CDialog, so another
 * dialog with the same field can share them.
 */
#include "controls/KxLabelDialog.h"

#include "controls/KxLabel.h"

KxLabelDialog::KxLabelDialog(KxLabel& label, const char* templateName, CWnd* parent)
    : CDialog(templateName, parent), label(label)
{
}

KxLabelDialog::KxLabelDialog(KxLabel& label, const wavemill::res::DialogTemplate& dialogTemplate,
                             CWnd* parent)
    : CDialog(dialogTemplate, parent), label(label)
{
}

void KxLabelDialog::showFields(CDialog& dialog, const KxLabel& label)
{
    dialog.SetDlgItemText(IDC_LABEL_TEXT, label.getText());
}

void KxLabelDialog::storeFields(const CDialog& dialog, KxLabel& label)
{
    // Without the field (a template that lacks it) the text stays as it was.
    if (!dialog.GetDlgItem(IDC_LABEL_TEXT))
        return;
    label.setText(dialog.GetDlgItemText(IDC_LABEL_TEXT));
}

BOOL KxLabelDialog::OnInitDialog()
{
    BOOL result = CDialog::OnInitDialog();
    showFields(*this, label);
    return result;
}

void KxLabelDialog::OnOK()
{
    // The field is read before the base class handles OK and ends the dialog.
    storeFields(*this, label);
    CDialog::OnOK();
}
