#pragma once
#include "platform/core/WavemillExport.h"
#include "layouts/KxLayout.h"

#include <cstdint>
#include <vector>

// Stacks the children top to bottom at the full client width, giving each a
// height between its minimum and preferred height by the room available. The
// gaps are stored but not used.
class WAVEMILL_EXPORT KxFormLayout : public KxLayout
{
    DECLARE_SERIAL(KxFormLayout)
public:
    explicit KxFormLayout(int hgap = 0, int vgap = 0);
    KxFormLayout(const KxFormLayout& other) = default;
    KxFormLayout& operator=(const KxFormLayout& other) = default;

    // The heights the children get in a client of the given height, from their
    // minimum and preferred heights (the computation behind layoutContainer).
    static std::vector<int> computeHeights(const std::vector<int>& minimum,
                                           const std::vector<int>& preferred, int height);

    void layoutContainer(KxContainer* container) override;
    CSize minimumLayoutSize(KxContainer* container) override;
    CSize preferredLayoutSize(KxContainer* container) override;
};
