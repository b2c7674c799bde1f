#pragma once
#include "platform/core/WavemillExport.h"
#include "layouts/KxLayout.h"

// Places nothing: children keep the bounds that code or the user's mouse
// editing gives them, and may be moved and resized freely.
class WAVEMILL_EXPORT KxBagLayout : public KxLayout
{
    DECLARE_SERIAL(KxBagLayout)
public:
    KxBagLayout();
    KxBagLayout(const KxBagLayout& other) = default;
    KxBagLayout& operator=(const KxBagLayout& other) = default;

    void layoutContainer(KxContainer* container) override;
    int getDragConstraint() const override; // 2
};
