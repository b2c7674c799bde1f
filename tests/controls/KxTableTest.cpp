/*
 * Builds tables of label cells and checks that lookups by row and column stay within the grid,
 * that large tables lay out and scroll, and that contents survive an archive round trip. The grid
 * is built by create() from the counts set before it, and positions are meaningful only after
 * layout. Further tests cover the list panel's item limit and its add and remove actions, and the
 * extended table, whose column titles are kept apart from its cells.
 */
#include "controls/KxLabel.h"
#include "controls/KxListPanel.h"
#include "controls/KxTable.h"
#include "controls/KxTableExt.h"
#include "controls/KxTableLabel.h"
#include "controls/KxScrollbar.h"
#include "controls/KxViewport.h"

#include "tests/support/FrameworkTestSupport.h"
#include "framework/KxCanvas.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using wavemill_test::ComponentLeakCheck;

namespace {

// The counts go in before create(), since changing them later adds no cells. Bounds come before
// layoutAll(), which needs them to place the pane and its contents.
std::unique_ptr<KxTable> makeTable(int rows, int cols)
{
    auto table = std::make_unique<KxTable>();
    table->setNumberofRows(rows);
    table->setNumberofCols(cols);
    table->create();
    table->setBounds(CRect(0, 0, 300, 200));
    table->layoutAll();
    return table;
}

// Returns a marker for an absent cell, so that a failed comparison shows it instead of
// dereferencing null.
std::string cellText(const KxTable& table, int row, int col)
{
    KxLabel* cell = table.getCell(row, col);
    return cell ? cell->getText().GetString() : "<none>";
}

} // namespace

TEST(KxTable, ColumnsRowsAndCellsStayInsideTheTable)
{
    ComponentLeakCheck leaks;
    std::unique_ptr<KxTable> table = makeTable(3, 4);
    struct Case {
        bool column;
        int index;
        int labels;
    };
    // In a table of 3 rows and 4 columns, column 3 is the last and holds 3 labels, row 2 is the
    // last and holds 4. One past the end and -1 give an empty list.
    for (const Case& c : std::vector<Case>{{true, 3, 3}, {true, 4, 0}, {true, -1, 0}, {false, 2, 4},
                                           {false, 3, 0}, {false, -1, 0}}) {
        // A new list on each pass, so its size counts only what this call added.
        KxVector<KxLabel> labels;
        if (c.column)
            table->getColumn(labels, c.index);
        else
            table->getRow(labels, c.index);
        EXPECT_EQ(labels.size(), c.labels) << (c.column ? "column " : "row ") << c.index;
    }
    EXPECT_EQ(table->getCell(-1, 0), nullptr);
    EXPECT_EQ(table->getCell(0, 4), nullptr);
    EXPECT_EQ(table->getCell(3, 0), nullptr);
    ASSERT_NE(table->getCell(2, 3), nullptr);
    EXPECT_FALSE(table->getCell(2, 3)->isEnabled());

    // Counts larger than the grid that was built find nothing beyond it.
    table->setNumberofRows(10);
    table->setNumberofCols(10);
    EXPECT_EQ(table->getCell(5, 5), nullptr);
    KxVector<KxLabel> row;
    // Row 5 lies within the new count of 10 but beyond the 3 rows that exist, so the count alone
    // must not decide.
    table->getRow(row, 5);
    EXPECT_EQ(row.size(), 0);
}

TEST(KxTable, ALargeTableFillsLaysOutAndSurvivesTheArchive)
{
    ComponentLeakCheck leaks;
    std::unique_ptr<KxTable> table = makeTable(200, 8);
    // Each cell's text names its own place, so a cell restored to the wrong row or column would be
    // noticed.
    for (int r = 0; r < 200; ++r)
        for (int c = 0; c < 8; ++c)
            table->getCell(r, c)->setText((std::to_string(r) + ":" + std::to_string(c)).c_str());
    // The columns lie side by side and the rows stack in each.
    const KxLabel* first = table->getCell(0, 0);
    const KxLabel* below = table->getCell(1, 0);
    const KxLabel* beside = table->getCell(0, 1);
    EXPECT_GE(below->getLocationOnCanvas().y, first->getLocationOnCanvas().y + first->getSize().cy);
    EXPECT_GT(beside->getLocationOnCanvas().x, first->getLocationOnCanvas().x);
    // The view holds every row, so the pane scrolls through them.
    EXPECT_EQ(table->getViewport()->getViewSize().cy, 200 * first->getSize().cy);
    // The table is 200 high. With rows taller than 10 the view exceeds 2000, and the share in
    // sight falls below a tenth.
    EXPECT_LT(table->getVerticalScrollbar()->getAperture(), 0.1);

    std::unique_ptr<KxTable> back(wavemill_test::roundTrip(table.get()));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->getNumberofRows(), 200);
    EXPECT_EQ(back->getNumberofCols(), 8);
    EXPECT_EQ(cellText(*back, 0, 0), "0:0");
    // The last cell, which is right only if all the rows and columns before it were restored in
    // order.
    EXPECT_EQ(cellText(*back, 199, 7), "199:7");
    EXPECT_EQ(cellText(*back, 123, 4), "123:4");
    KxVector<KxLabel> column;
    back->getColumn(column, 7);
    EXPECT_EQ(column.size(), 200);
}

TEST(KxTable, ListPanelLimitAndEvents)
{
    ComponentLeakCheck leaks;
    wavemill_test::ProbeContainer owner("owner");
    auto* list = new KxListPanel;
    list->create();
    owner.add(list);
    for (int n : {0, 65, -1})
        list->setMaximumItems(n);
    // The three values are refused and the default of 32 stays. The next call shows that 64 is
    // still accepted, so the upper bound is inclusive.
    EXPECT_EQ(list->getMaximumItems(), 32);
    list->setMaximumItems(64);
    EXPECT_EQ(list->getMaximumItems(), 64);
    auto* label = new KxTableLabel("cell");
    list->add(label);
    // Deleting the label directly also takes it out of the panel, which reports the removal to its
    // owner.
    delete label;
    EXPECT_EQ(owner.actions, (std::vector<std::string>{"component_added", "component_removed"}));
    const int grid = KxCanvas::getDotsPerGrid();
    KxTableLabel small;
    // Multiplied before dividing, as integer division would turn 2 / 3 into 0. A grid of 20, for
    // example, gives 13 by 15.
    EXPECT_EQ(small.getMinimumSize(), CSize(grid * 2 / 3, grid * 3 / 4));
}

TEST(KxTableExt, TitlesKeepClearOfTheVerticalBar)
{
    ComponentLeakCheck leaks;
    const int grid = KxCanvas::getDotsPerGrid();
    for (int policy : {0, 1}) {
        KxTableExt table(3, 4, policy, 1);
        table.create();
        table.layoutAll();
        KxVector<KxLabel> titles;
        table.getColumnTitles(titles);
        ASSERT_EQ(titles.size(), 4) << policy;
        const KxComponent* bar = table.findComponent("title.titlebar");
        ASSERT_TRUE(bar);
        // Policy 1 gives up one grid at the right, leaving 11 of the 12.
        EXPECT_EQ(bar->getBounds().right, policy ? 12 * grid - grid : 12 * grid) << policy;
        table.setColumnTitle("Phase A", 2);
        // The list was filled before the title was set, so it refers to the live labels and not to
        // copies.
        EXPECT_EQ(std::string(titles.elementAt(2)->getText()), "Phase A");
        table.setColumnTitle("nowhere", 4); // beyond the titles: nothing
        table.setColumnTitle("nowhere", -1);
        EXPECT_NE(table.getCell(2, 3), nullptr);
        // Titles do not count as a row: with 3 rows, row 2 is the last that has cells.
        EXPECT_EQ(table.getCell(3, 0), nullptr);
        EXPECT_EQ(table.getCell(0, -1), nullptr);
    }
    KxTableExt table(2, 2, 1, 1);
    table.create();
    // Set after create(), when the title labels exist.
    table.setColumnTitle("U", 0);
    std::unique_ptr<KxTableExt> back(wavemill_test::roundTrip(&table));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->getNumberofCols(), 2);
    EXPECT_EQ(back->horizontalPolicy, 1);
    KxVector<KxLabel> titles;
    back->getColumnTitles(titles);
    // Stops the test here on a wrong count, before the first element is read.
    ASSERT_EQ(titles.size(), 2);
    EXPECT_EQ(std::string(titles.elementAt(0)->getText()), "U");
}
