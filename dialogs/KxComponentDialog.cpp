/*
 * Finds a dialog template by walking a component's runtime classes, shows the component's name in
 * it and stores the edited name on OK. A namespace-scope object registers componentProperties
 * during static initialization, so KxComponent reaches this dialog through a function pointer.
 * That handler lays out and repaints the component only when the dialog returned IDOK.
 */
#include "dialogs/KxComponentDialog.h"

#include "framework/KxComponent.h"
#include "platform/res/ResourceModule.h"
#include "platform/ui/ResourceIds.h"

#include <cstring>

IMPLEMENT_DYNAMIC(KxComponentDialog, KxDialog)

KxComponentDialog::KxComponentDialog(CWnd* parent, KxComponent* component)
    : KxDialog(findTemplateName(component), parent), component(component)
{
}

KxString KxComponentDialog::findTemplateName(const KxComponent* component)
{
    if (component) {
        // Goes from the derived class to its bases, so the most specific template wins: for a
        // chain B, A, KxComponent where only A has one, B misses and A is returned.
        for (const CRuntimeClass* runtimeClass = component->GetRuntimeClass(); runtimeClass;
             runtimeClass = runtimeClass->m_pBaseClass) {
            if (wavemill::res::findDialog(std::string_view(runtimeClass->m_lpszClassName)))
                return KxString(runtimeClass->m_lpszClassName);
            // Ends the search here, so classes above KxComponent are not looked up; the fallback
            // below returns this same name.
            if (std::strcmp(runtimeClass->m_lpszClassName, "KxComponent") == 0)
                break;
        }
    }
    return KxString("KxComponent");
}

BOOL KxComponentDialog::OnInitDialog()
{
    KxDialog::OnInitDialog();
    if (component)
        SetDlgItemText(IDC_COMPONENT_NAME, component->getName());
    return TRUE;
}

void KxComponentDialog::OnOK()
{
    if (component)
        component->setName(GetDlgItemText(IDC_COMPONENT_NAME));
    KxDialog::OnOK();
}

bool KxComponentDialog::showProperties(KxComponent* component, CWnd* parent)
{
    if (!component)
        return false;
    KxComponentDialog dialog(parent, component);
    // The dialog is a local object and is gone after this call; any result other than IDOK counts
    // as not accepted.
    return component->runPropertiesDialog(dialog) == IDOK;
}

namespace {

// A component's properties command: on OK the component lays itself out and
// repaints; the result is false, so the caller has nothing more to do.
bool componentProperties(KxComponent* component, CWnd* window)
{
    if (component && KxComponentDialog::showProperties(component, window)) {
        component->layoutAll();
        component->invalidate(false);
    }
    return false;
}

struct PropertiesHandlerInstaller {
    PropertiesHandlerInstaller() { KxComponent::setPropertiesHandler(&componentProperties); }
};
const PropertiesHandlerInstaller installer;
} // namespace
