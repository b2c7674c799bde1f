#pragma once
#include "platform/core/WavemillExport.h"
#include "layouts/KxLayout.h"

// A column (rows 0, cols 1) or a row (rows 1, cols 0) of equal cells separated
// by the gaps. A grid with both rows and cols positive fills its cells down each
// column first.
class WAVEMILL_EXPORT KxGridLayout : public KxLayout
{
    DECLARE_SERIAL(KxGridLayout)
public:
    explicit KxGridLayout(int rows = 0, int cols = 1, int hgap = 0, int vgap = 0);
    KxGridLayout(const KxGridLayout& other) = default;
    KxGridLayout& operator=(const KxGridLayout& other);

    int getRows() const { return rows; }
    int getColumns() const { return cols; }
    // Only 0 and 1 are accepted.
    void setDragMode(int mode);
    int getDragMode() const { return dragMode; }

    void layoutContainer(KxContainer* container) override;
    int getDragConstraint() const override;
    CSize minimumLayoutSize(KxContainer* container) override;

    void Serialize(CArchive& archive) override;
    void copy(const KxObject& other) override;

    int rows;
    int cols;
    int dragMode; // 1: children may be moved by hand (not in a two-way grid)

private:
    void layoutColumn(KxContainer* container, const CRect& client, int count);
    void layoutRow(KxContainer* container, const CRect& client, int count);
    void layoutCells(KxContainer* container, const CRect& client, int count);
};
