/*
 * Runs a dialog that edits the text of a frame's child label. The dialog writes to the label in
 * OnOK, so a cancelled run leaves the old text; the caller then repaints the label and marks the
 * frame.
 */
#include "controls/KxHeaderDialog.h"

#include "controls/KxLabel.h"
#include "framework/KxContainer.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/ResourceIds.h"

namespace {

class HeaderDialog : public CDialog
{
public:
    HeaderDialog(KxLabel& header, CWnd* parent) : CDialog("KXFRAME", parent), header(header) {}

    BOOL OnInitDialog() override
    {
        BOOL result = CDialog::OnInitDialog();
        SetDlgItemText(IDC_COMPONENT_NAME, header.getText());
        return result;
    }
    void OnOK() override
    {
        header.setText(GetDlgItemText(IDC_COMPONENT_NAME));
        CDialog::OnOK();
    }

private:
    KxLabel& header;
};

} // namespace

bool editFrameHeader(KxContainer& frame, CWnd* window)
{
    // The cast gives null both for no component and for one that is not a KxLabel.
    auto* header = dynamic_cast<KxLabel*>(frame.findComponent("header"));
    if (!header)
        return false;
    HeaderDialog dialog(*header, window);
    if (frame.runPropertiesDialog(dialog) != IDOK)
        return false;
    header->repaint();
    frame.setModified(true);
    return true;
}
