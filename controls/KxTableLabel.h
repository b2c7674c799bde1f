#pragma once
#include "controls/KxLabel.h"
#include "platform/core/WavemillExport.h"

// A table cell: a label that can be smaller than a label.
class WAVEMILL_EXPORT KxTableLabel : public KxLabel
{
    DECLARE_SERIAL(KxTableLabel)
public:
    explicit KxTableLabel(const char* name = nullptr);
    ~KxTableLabel() override;

    // Two thirds of a grid wide, three quarters tall.
    CSize getMinimumSize() override;
};
