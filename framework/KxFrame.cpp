/*
 * Finds the working containers of a composite display by child name and lets the user rename the
 * frame in a dialog. The lookups run afresh on each call, so a replaced child is picked up at
 * once, and a failed lookup ends in an error instead of a null result.
 */
#include "framework/KxFrame.h"

#include "platform/ui/CDialog.h"
#include "platform/ui/ResourceIds.h"

IMPLEMENT_SERIAL(KxFrame, KxContainer, 0)

namespace {

// "KXFRAME": the frame's name in edit 100.
class FrameDialog : public CDialog
{
public:
    FrameDialog(KxFrame& frame, CWnd* parent) : CDialog("KXFRAME", parent), frame(frame) {}

    BOOL OnInitDialog() override
    {
        BOOL result = CDialog::OnInitDialog();
        SetDlgItemText(IDC_COMPONENT_NAME, frame.getName());
        return result;
    }
    void OnOK() override
    {
        // The name is written back only here, so cancelling leaves the frame unchanged.
        frame.setName(GetDlgItemText(IDC_COMPONENT_NAME));
        CDialog::OnOK();
    }

private:
    KxFrame& frame;
};

} // namespace

KxFrame::KxFrame() : KxContainer("KxFrame") { setStretch(3); }

KxFrame::KxFrame(const char* name) : KxContainer(name) { setStretch(3); }

KxContainer* KxFrame::getClient()
{
    KxComponent* client = findComponent("client");
    // A scroll pane shows its view through its own "client", a viewport whose
    // first child is the view.
    CRuntimeClass* scrollPane = CRuntimeClass::FromName("KxScrollPane");
    // When the scroll pane class is not registered, the lookup gives null and the child is taken
    // as it is.
    if (client && scrollPane && client->IsKindOf(scrollPane)) {
        auto* pane = static_cast<KxContainer*>(client);
        KxContainer* viewport = pane->findContainer("client");
        client = viewport ? viewport->getComponent(0) : nullptr;
    }
    // A missing child, an empty viewport and a child that is no container all become null here and
    // share one error.
    auto* container = dynamic_cast<KxContainer*>(client);
    if (!container)
        throwError(nullptr, "Unable to find client panel.");
    return container;
}

KxContainer* KxFrame::getFooter()
{
    KxContainer* footer = findContainer("footer");
    if (!footer)
        throwError(nullptr, "Unable to find footer panel.");
    return footer;
}

bool KxFrame::properties(CWnd* window)
{
    FrameDialog dialog(*this, window);
    return runPropertiesDialog(dialog) == IDOK;
}

void KxFrame::focusGained()
{
    if (KxContainer* container = getParent())
        container->toTail(this);
}
