#pragma once
#include "controls/KxScrollPane.h"
#include "foundation/KxVector.h"

class KxLabel;
class KxListPanel;

// A grid of labels: one list panel of labels per column, side by side in a
// scrolled panel ("viewportclient"). Owners fetch columns, rows and cells and
// set their texts; indices outside the table give nothing.
class WAVEMILL_EXPORT KxTable : public KxScrollPane
{
    DECLARE_SERIAL(KxTable)
public:
    KxTable();
    ~KxTable() override;

    // Read by create() only.
    void setNumberofRows(int n) { numberofRows = n; }
    int getNumberofRows() const { return numberofRows; }
    void setNumberofCols(int n) { numberofCols = n; }
    int getNumberofCols() const { return numberofCols; }

    void create() override;
    CSize getMinimumSize() override;
    CSize getPreferredSize() override;

    // Appends the labels of column col, top to bottom.
    void getColumn(KxVector<KxLabel>& labels, int col) const;
    // Appends the label at row of every column, left to right.
    void getRow(KxVector<KxLabel>& labels, int row) const;
    // Null outside the table.
    KxLabel* getCell(int row, int col) const;

    void Serialize(CArchive& archive) override;
    void copy(const KxObject& other) override;

    int numberofRows;
    int numberofCols;

protected:
    KxListPanel* columnPanel(int col) const;
};
