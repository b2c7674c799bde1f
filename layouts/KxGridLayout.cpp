#include "layouts/KxGridLayout.h"

#include "framework/KxContainer.h"
#include "platform/core/CArchive.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_SERIAL(KxGridLayout, KxLayout, 0)

namespace {
// origin + r(offset) + shift: the rounding applies to the distance from the
// client edge only, so a client rectangle that does not start at 0 (negative
// extents, insets) gets the same cells moved, not cells rounded differently.
// Sizes and gaps may come from an archive: the sum is formed exactly (doubles
// hold these integers exactly) and kept inside the int range only at the end, so a huge offset and a huge shift of
// opposite signs still meet where they should.
int cellEdge(int origin, double offset, long long shift)
{
    const double edge = double(origin) + std::trunc(offset + 0.5) + double(shift);
    if (!(edge > -2147483648.0))
        return -2147483647 - 1;
    if (!(edge < 2147483647.0))
        return 2147483647;
    return int(edge);
}
} // namespace

KxGridLayout::KxGridLayout(int rows, int cols, int hgap, int vgap)
    : KxLayout(hgap, vgap), rows(rows), cols(cols), dragMode(0)
{
}

KxGridLayout& KxGridLayout::operator=(const KxGridLayout& other)
{
    KxLayout::operator=(other);
    rows = other.rows;
    cols = other.cols;
    dragMode = other.dragMode;
    return *this;
}

void KxGridLayout::setDragMode(int mode)
{
    if (mode == 0 || mode == 1)
        dragMode = mode;
}

int KxGridLayout::getDragConstraint() const
{
    return dragMode == 1 && !(rows != 0 && cols != 0) ? 1 : 0;
}

CSize KxGridLayout::minimumLayoutSize(KxContainer* container)
{
    CSize size;
    if (!container)
        return size;
    const bool column = cols == 1 && rows == 0;
    const bool row = rows == 1 && cols == 0;
    if (!column && !row)
        return size;
    // Children sized from an archive may ask for a lot: the sum saturates.
    long long across = 0, along = 0;
    for (int i = 0; i < container->getComponentCount(); ++i) {
        const CSize minimum = container->getComponent(i)->getMinimumSize();
        if (column) {
            across = std::max<long long>(across, minimum.cx);
            along = std::min<long long>(along + minimum.cy, 2147483647LL);
        } else {
            along = std::min<long long>(along + minimum.cx, 2147483647LL);
            across = std::max<long long>(across, minimum.cy);
        }
    }
    return column ? CSize(int(across), int(along)) : CSize(int(along), int(across));
}

void KxGridLayout::layoutColumn(KxContainer* container, const CRect& client, int count)
{
    double bottom = client.bottom;
    const int minimumHeight = minimumLayoutSize(container).cy;
    if (client.Height() < minimumHeight)
        bottom = double(client.top) + minimumHeight;
    const double cellHeight = (bottom - client.top - double(count - 1) * vgap) / count;
    for (int i = 0; i < count; ++i) {
        const long long shift = (long long)i * vgap;
        CRect cell(client.left, cellEdge(client.top, i * cellHeight, shift), client.right,
                   cellEdge(client.top, (i + 1) * cellHeight, shift));
        KxComponent* child = container->getComponent(i);
        child->setBounds(cell);
        child->layoutAll();
    }
}

void KxGridLayout::layoutRow(KxContainer* container, const CRect& client, int count)
{
    double right = client.right;
    const int minimumWidth = minimumLayoutSize(container).cx;
    if (client.Width() < minimumWidth)
        right = double(client.left) + minimumWidth;
    const double cellWidth = (right - client.left - double(count - 1) * hgap) / count;
    for (int i = 0; i < count; ++i) {
        const long long shift = (long long)i * hgap;
        CRect cell(cellEdge(client.left, i * cellWidth, shift), client.top,
                   cellEdge(client.left, (i + 1) * cellWidth, shift), client.bottom);
        KxComponent* child = container->getComponent(i);
        child->setBounds(cell);
        child->layoutAll();
    }
}

// rows x cols equal cells filled down each column first; children beyond the
// cells are left where they are.
void KxGridLayout::layoutCells(KxContainer* container, const CRect& client, int count)
{
    const double cellWidth = (double(client.Width()) - double(cols - 1) * hgap) / cols;
    const double cellHeight = (double(client.Height()) - double(rows - 1) * vgap) / rows;
    const int cells = int(std::min<long long>(count, (long long)rows * cols));
    for (int i = 0; i < cells; ++i) {
        const int column = i / rows;
        const int row = i % rows;
        const long long shiftX = (long long)column * hgap;
        const long long shiftY = (long long)row * vgap;
        CRect cell(cellEdge(client.left, column * cellWidth, shiftX),
                   cellEdge(client.top, row * cellHeight, shiftY),
                   cellEdge(client.left, (column + 1) * cellWidth, shiftX),
                   cellEdge(client.top, (row + 1) * cellHeight, shiftY));
        KxComponent* child = container->getComponent(i);
        child->setBounds(cell);
        child->layoutAll();
    }
}

void KxGridLayout::layoutContainer(KxContainer* container)
{
    if (!container)
        return;
    const int count = container->getComponentCount();
    if (count == 0)
        return;
    const CRect client = container->getClientRect();
    if (cols == 1 && rows == 0)
        layoutColumn(container, client, count);
    else if (rows == 1 && cols == 0)
        layoutRow(container, client, count);
    else if (rows > 0 && cols > 0)
        layoutCells(container, client, count);
}

void KxGridLayout::Serialize(CArchive& archive)
{
    KxLayout::Serialize(archive);
    if (archive.IsStoring())
        archive << rows << cols << dragMode;
    else
        archive >> rows >> cols >> dragMode;
}

void KxGridLayout::copy(const KxObject& other)
{
    KxLayout::copy(other);
    if (auto* layout = dynamic_cast<const KxGridLayout*>(&other)) {
        rows = layout->rows;
        cols = layout->cols;
    }
}
