#pragma once
// The properties dialog of a component: the template of the nearest class of
// the component's class chain that has one ("KxComponent" when none does).
// Control 100 shows the component's name; OK stores it back.
#include "platform/core/WavemillExport.h"
#include "dialogs/KxDialog.h"
#include "foundation/KxString.h"

class KxComponent;

class WAVEMILL_EXPORT KxComponentDialog : public KxDialog
{
    DECLARE_DYNAMIC(KxComponentDialog)
public:
    KxComponentDialog(CWnd* parent, KxComponent* component);

    BOOL OnInitDialog() override;
    void OnOK() override;

    // The template for a component's class chain, from the most derived class
    // toward KxComponent; "KxComponent" when no class of the chain has one.
    static KxString findTemplateName(const KxComponent* component);

    // Runs the dialog of the component; true when closed with OK. A dialog that
    // cannot be created raises the component's "Unable to create dialog '%s'".
    static bool showProperties(KxComponent* component, CWnd* parent);

protected:
    KxComponent* component; // not owned
};
