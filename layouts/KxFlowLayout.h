#pragma once
#include "platform/core/WavemillExport.h"
#include "layouts/KxLayout.h"

// A row (left to right) or a column (top to bottom) of children at their own
// width or height, each taking the whole client height or width; children that
// pass the far edge are hidden.
class WAVEMILL_EXPORT KxFlowLayout : public KxLayout
{
    DECLARE_SERIAL(KxFlowLayout)
public:
    enum { Row = 0, Column = 1 };

    explicit KxFlowLayout(int orientation = Row, int hgap = 0, int vgap = 0);
    KxFlowLayout(const KxFlowLayout& other) = default;
    KxFlowLayout& operator=(const KxFlowLayout& other);

    int getOrientation() const { return orientation; }
    // Only 0 and 1 are accepted.
    void setDragMode(int mode);
    int getDragMode() const { return dragMode; }

    void layoutContainer(KxContainer* container) override;
    int getDragConstraint() const override;

    void Serialize(CArchive& archive) override;
    void copy(const KxObject& other) override;

    int orientation; // 0 row, 1 column
    int dragMode;    // 1: children may be moved by hand
};
