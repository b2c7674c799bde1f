#pragma once
#include "platform/core/WavemillExport.h"
#include "platform/ui/CDialog.h"

class KxLabel;

// The label's properties dialog ("KXLABEL"): the text in edit 100, stored back
// with setText on OK.
class WAVEMILL_EXPORT KxLabelDialog : public CDialog
{
public:
    static constexpr int IDC_LABEL_TEXT = 100;

    KxLabelDialog(KxLabel& label, const char* templateName, CWnd* parent);
    // With a template given directly (used where the resources are not at hand).
    KxLabelDialog(KxLabel& label, const wavemill::res::DialogTemplate& dialogTemplate, CWnd* parent);

    // The data exchange of the dialog, on any dialog that has the text field.
    static void showFields(CDialog& dialog, const KxLabel& label);
    static void storeFields(const CDialog& dialog, KxLabel& label);

    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    KxLabel& label;
};
