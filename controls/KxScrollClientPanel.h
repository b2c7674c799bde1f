#pragma once
#include "framework/KxPanel.h"
#include "platform/core/WavemillExport.h"

// The panel that plots and tables put into their viewports: borderless,
// disabled (its children still get events) and laid out as a form.
class WAVEMILL_EXPORT KxScrollClientPanel : public KxPanel
{
    DECLARE_SERIAL(KxScrollClientPanel)
public:
    KxScrollClientPanel();
    ~KxScrollClientPanel() override;

    void create() override;
    // What the layout needs.
    CSize getPreferredSize() override;
    CSize getMaximumSize() override;
};
