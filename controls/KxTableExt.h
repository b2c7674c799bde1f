#pragma once
#include "foundation/KxVector.h"
#include "framework/KxPanel.h"
#include "platform/core/WavemillExport.h"

class KxLabel;
class KxTable;

// A table ("table") under a bar of column titles ("title.titlebar").
class WAVEMILL_EXPORT KxTableExt : public KxPanel
{
    DECLARE_SERIAL(KxTableExt)
public:
    KxTableExt(int rows = 1, int cols = 1, int verticalPolicy = 1, int horizontalPolicy = 1);
    ~KxTableExt() override;

    // Read by create() only.
    void setNumberofRows(int n) { numberofRows = n; }
    int getNumberofRows() const { return numberofRows; }
    void setNumberofCols(int n) { numberofCols = n; }
    int getNumberofCols() const { return numberofCols; }

    void create() override;
    CSize getMinimumSize() override;
    CSize getPreferredSize() override;
    void doLayout() override { KxContainer::doLayout(); }

    KxTable* getTable() const;
    void getColumn(KxVector<KxLabel>& labels, int col) const;
    void getRow(KxVector<KxLabel>& labels, int row) const;
    KxLabel* getCell(int row, int col) const;
    void getColumnTitles(KxVector<KxLabel>& labels) const;
    // Nothing for a column beyond the titles.
    void setColumnTitle(const char* text, int col);
    // These act on the existing table; the stored policies stay.
    void setVerticalScrollPolicy(int p);
    void setHorizontalScrollPolicy(int p);
    void setHorizontalTracking(bool on);
    // Shows (on) or hides the table's vertical bar.
    void setVerticalTracking(bool on);

    void Serialize(CArchive& archive) override;
    void copy(const KxObject& other) override;

    int numberofRows;
    int numberofCols;
    int horizontalPolicy;
    int verticalPolicy;
};
