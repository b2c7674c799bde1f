/*
 * Builds a grid of label cells inside a scrolled panel and hands them out by index. create() makes
 * one list panel per column, fills it with cells top to bottom and installs the column panel as
 * the viewport view. The lookups go back through that view by way of columnPanel, with child order
 * serving as row and column index. The counts must be set before create(), because changing them
 * later resizes nothing.
 */
#include "controls/KxTable.h"

#include "controls/KxLabel.h"
#include "controls/KxListPanel.h"
#include "controls/KxScrollClientPanel.h"
#include "controls/KxTableLabel.h"
#include "framework/KxCanvas.h"
#include "layouts/KxGridLayout.h"
#include "platform/core/CArchive.h"

IMPLEMENT_SERIAL(KxTable, KxScrollPane, 0)

namespace {
constexpr int TABLE_VERSION = 1;
// A table that can be made without running the process out of memory.
constexpr int MAX_CELLS = 1 << 20;
} // namespace

KxTable::KxTable() : KxScrollPane(1, 1), numberofRows(1), numberofCols(1) {}

KxTable::~KxTable() = default;

void KxTable::create()
{
    KxScrollPane::create();
    setName("KxTable");
    auto* columns = new KxScrollClientPanel;
    columns->create();
    columns->setName("viewportclient");
    columns->setLayout(new KxGridLayout(1, 0, 0, 0));
    const int rows = numberofRows > 0 ? numberofRows : 0;
    const int cols = numberofCols > 0 ? numberofCols : 0;
    // Dividing avoids the overflow that rows * cols could hit, and the rows == 0 test avoids
    // dividing by zero. With 1024 rows up to 1024 columns fit; a larger table gets an empty column
    // panel.
    const bool fits = rows == 0 || cols <= MAX_CELLS / rows;
    for (int c = 0; fits && c < cols; ++c) {
        auto* list = new KxListPanel;
        list->create();
        list->setInsets(CRect(1, 0, 1, 0));
        for (int r = 0; r < rows; ++r) {
            auto* cell = new KxTableLabel;
            cell->setEnabled(false);
            cell->setBorder(false);
            cell->setUserBackground(true);
            cell->setBackground(RGB(255, 255, 255));
            cell->setText("");
            cell->setHorizontalAlignment(0);
            list->add(cell);
        }
        columns->add(list);
    }
    // The column panel is as large as its rows and columns need, so that the
    // pane scrolls through a long table instead of squeezing it.
    const KxTableLabel sample;
    // The unattached sample supplies the default cell size. The extra 2 is the left and right
    // inset of each list: three columns of cells 40 wide need 3 * 42 = 126.
    const CSize cell = sample.getSize();
    if (fits)
        columns->setSize(cols * (int(cell.cx) + 2), rows * int(cell.cy));
    setViewportView(columns);
}

CSize KxTable::getMinimumSize()
{
    const int grid = KxCanvas::getDotsPerGrid();
    return CSize(12 * grid, 6 * grid);
}

CSize KxTable::getPreferredSize()
{
    const int grid = KxCanvas::getDotsPerGrid();
    return CSize(40 * grid, 32 * grid);
}

KxListPanel* KxTable::columnPanel(int col) const
{
    if (col < 0 || col >= numberofCols)
        return nullptr;
    auto* columns = dynamic_cast<KxContainer*>(getViewportView());
    return columns ? dynamic_cast<KxListPanel*>(columns->getComponent(col)) : nullptr;
}

void KxTable::getColumn(KxVector<KxLabel>& labels, int col) const
{
    const KxListPanel* list = columnPanel(col);
    if (!list)
        return;
    for (int i = 0; i < list->getComponentCount(); ++i)
        if (auto* label = dynamic_cast<KxLabel*>(list->getComponent(i)))
            labels.addElement(label);
}

void KxTable::getRow(KxVector<KxLabel>& labels, int row) const
{
    if (row < 0 || row >= numberofRows)
        return;
    // Cells that cannot be found are skipped, so the vector may grow by less than numberofCols.
    for (int col = 0; col < numberofCols; ++col)
        if (KxLabel* label = getCell(row, col))
            labels.addElement(label);
}

KxLabel* KxTable::getCell(int row, int col) const
{
    if (row < 0 || row >= numberofRows)
        return nullptr;
    const KxListPanel* list = columnPanel(col);
    return list ? dynamic_cast<KxLabel*>(list->getComponent(row)) : nullptr;
}

void KxTable::Serialize(CArchive& archive)
{
    KxScrollPane::Serialize(archive);
    if (archive.IsStoring()) {
        archive << int(TABLE_VERSION) << numberofRows << numberofCols;
        return;
    }
    int version = 0;
    archive >> version;
    // A version below 1 keeps the current counts. Otherwise the counts alone are read here; no
    // cells are built from them.
    if (version < 1)
        return;
    archive >> numberofRows >> numberofCols;
}

void KxTable::copy(const KxObject& other)
{
    KxScrollPane::copy(other);
    if (const auto* table = dynamic_cast<const KxTable*>(&other)) {
        numberofRows = table->numberofRows;
        numberofCols = table->numberofCols;
    }
}
