#pragma once
#include "framework/KxContainer.h"
#include "platform/core/WavemillExport.h"

// A row of buttons at their own widths and the bar's full height. A press on
// one of its buttons comes out of the bar as the bar's own action event, the
// button as its source.
class WAVEMILL_EXPORT KxToolBar : public KxContainer
{
    DECLARE_SERIAL(KxToolBar)
public:
    KxToolBar();
    ~KxToolBar() override;

    CSize getMinimumSize() override;
    CSize getMaximumSize() override;
    bool onCommand(KxEvent& e) override;
};
