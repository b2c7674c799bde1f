/*
 * Puts a row of title labels above a table and forwards cell lookups and scroll settings to it.
 * create() builds both parts from the stored counts and policies, so these must be set first.
 * Afterwards the parts are found again by name, "table" and "title.titlebar", rather than through
 * kept pointers; until create() has run, the forwarding methods do nothing.
 */
#include "controls/KxTableExt.h"

#include "controls/KxLabel.h"
#include "controls/KxTable.h"
#include "framework/KxCanvas.h"
#include "layouts/KxBorderLayout.h"
#include "layouts/KxGridLayout.h"
#include "platform/core/CArchive.h"

IMPLEMENT_SERIAL(KxTableExt, KxPanel, 0)

namespace {
constexpr int TABLE_EXT_VERSION = 1;
constexpr int MAX_TITLES = 1 << 16;
int gridUnit() { return KxCanvas::getDotsPerGrid(); }
} // namespace

// Vertical comes before horizontal in the parameters, while the members and the archive hold
// horizontal first; both are int, so a swap compiles.
KxTableExt::KxTableExt(int rows, int cols, int verticalPolicy, int horizontalPolicy)
    : KxPanel("KxTableExt"), numberofRows(rows), numberofCols(cols), horizontalPolicy(horizontalPolicy),
      verticalPolicy(verticalPolicy)
{
}

KxTableExt::~KxTableExt() = default;

void KxTableExt::create()
{
    const int grid = gridUnit();
    setSize(12 * grid, 12 * grid);
    setName("KxTableExt");
    setEnabled(false);
    setBorder(false);
    setLayout(new KxBorderLayout(0, grid, 0, 0));

    auto* table = new KxTable;
    table->setNumberofRows(numberofRows);
    table->setNumberofCols(numberofCols);
    table->setHorizontalScrollPolicy(horizontalPolicy);
    table->setVerticalScrollPolicy(verticalPolicy);
    table->create();
    // Named after create(), since KxTable::create() sets its own name and getTable() looks for
    // this one.
    table->setName("table");
    add(table, "Center");

    auto* title = new KxPanel("title");
    title->setEnabled(false);
    title->setBorder(false);
    // Clear of the vertical scroll bar when there is one.
    if (verticalPolicy != 0)
        title->setLayout(new KxBorderLayout(0, 0, grid, 0));
    else
        title->setLayout(new KxGridLayout(1, 0, 0, 0));
    auto* titlebar = new KxPanel("titlebar");
    titlebar->setEnabled(false);
    titlebar->setBorder(false);
    titlebar->setLayout(new KxGridLayout(1, 0, 0, 0));
    // Columns past 65536 get no title, so a huge count cannot make an endless row of labels.
    for (int c = 0; c < numberofCols && c < MAX_TITLES; ++c) {
        auto* label = new KxLabel;
        label->setEnabled(false);
        label->setBorder(false);
        label->setText("");
        titlebar->add(label);
    }
    // The constraint must suit the layout chosen above: "Center" leaves the east strip of one grid
    // free, while the grid layout is given none.
    title->add(titlebar, verticalPolicy != 0 ? "Center" : nullptr);
    add(title, "North");
}

// One grid more in height than KxTable asks for, 6 + 1 here and 32 + 1 in the preferred size, to
// make room for the title bar.
CSize KxTableExt::getMinimumSize() { return CSize(12 * gridUnit(), 7 * gridUnit()); }

CSize KxTableExt::getPreferredSize() { return CSize(40 * gridUnit(), 33 * gridUnit()); }

KxTable* KxTableExt::getTable() const { return dynamic_cast<KxTable*>(findComponent("table")); }

void KxTableExt::getColumn(KxVector<KxLabel>& labels, int col) const
{
    if (col < 0 || col >= numberofCols)
        return;
    if (const KxTable* table = getTable())
        table->getColumn(labels, col);
}

void KxTableExt::getRow(KxVector<KxLabel>& labels, int row) const
{
    if (row < 0 || row >= numberofRows)
        return;
    if (const KxTable* table = getTable())
        table->getRow(labels, row);
}

KxLabel* KxTableExt::getCell(int row, int col) const
{
    // Tested against this object's own counts; the table then tests again with the counts it was
    // given in create().
    if (row < 0 || row >= numberofRows || col < 0 || col >= numberofCols)
        return nullptr;
    const KxTable* table = getTable();
    return table ? table->getCell(row, col) : nullptr;
}

void KxTableExt::getColumnTitles(KxVector<KxLabel>& labels) const
{
    const KxContainer* titlebar = findContainer("title.titlebar");
    if (!titlebar)
        return;
    for (int i = 0; i < titlebar->getComponentCount(); ++i)
        if (auto* label = dynamic_cast<KxLabel*>(titlebar->getComponent(i)))
            labels.addElement(label);
}

void KxTableExt::setColumnTitle(const char* text, int col)
{
    const KxContainer* titlebar = findContainer("title.titlebar");
    auto* label = titlebar ? dynamic_cast<KxLabel*>(titlebar->getComponent(col)) : nullptr;
    if (!label)
        return;
    label->setText(text);
    label->repaint();
}

void KxTableExt::setVerticalScrollPolicy(int p)
{
    // The title layout was chosen in create() and is not redone here, so the strip kept free for
    // the scroll bar stays as it was.
    if (KxTable* table = getTable())
        table->setVerticalScrollPolicy(p);
}

void KxTableExt::setHorizontalScrollPolicy(int p)
{
    if (KxTable* table = getTable())
        table->setHorizontalScrollPolicy(p);
}

void KxTableExt::setHorizontalTracking(bool on)
{
    if (KxTable* table = getTable())
        table->setHorizontalTracking(on);
}

void KxTableExt::setVerticalTracking(bool on)
{
    if (KxTable* table = getTable())
        table->setVerticalScrollPolicy(on ? 1 : 0);
}

void KxTableExt::Serialize(CArchive& archive)
{
    KxPanel::Serialize(archive);
    if (archive.IsStoring()) {
        archive << int(TABLE_EXT_VERSION) << numberofRows << numberofCols << horizontalPolicy << verticalPolicy;
        return;
    }
    int version = 0;
    archive >> version;
    if (version <= 0)
        return;
    // Read in the order written above; with version 0 or less the current values stay.
    archive >> numberofRows >> numberofCols >> horizontalPolicy >> verticalPolicy;
}

void KxTableExt::copy(const KxObject& other)
{
    KxPanel::copy(other);
    if (const auto* table = dynamic_cast<const KxTableExt*>(&other)) {
        numberofRows = table->numberofRows;
        numberofCols = table->numberofCols;
        horizontalPolicy = table->horizontalPolicy;
        verticalPolicy = table->verticalPolicy;
    }
}
