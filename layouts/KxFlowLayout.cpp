/*
 * Places a container's children end to end in one row or column by walking them in index order
 * with a running position, and saves, loads and copies the settings behind this. The walk depends
 * on the orientation; the drag mode affects just the drag constraint reported to callers. Each
 * child keeps its own size along the flow and is stretched across it.
 */
#include "layouts/KxFlowLayout.h"

#include "framework/KxContainer.h"
#include "platform/core/CArchive.h"

#include <algorithm>

IMPLEMENT_SERIAL(KxFlowLayout, KxLayout, 0)

namespace {
// Sizes may come from an archive: positions are summed wide and kept in range.
int clampToInt(long long value)
{
    return int(std::clamp<long long>(value, -2147483647LL - 1, 2147483647LL));
}
} // namespace

KxFlowLayout::KxFlowLayout(int orientation, int hgap, int vgap)
    : KxLayout(hgap, vgap), orientation(orientation), dragMode(0)
{
}

KxFlowLayout& KxFlowLayout::operator=(const KxFlowLayout& other)
{
    KxLayout::operator=(other);
    orientation = other.orientation;
    dragMode = other.dragMode;
    return *this;
}

void KxFlowLayout::setDragMode(int mode)
{
    if (mode == 0 || mode == 1)
        dragMode = mode;
}

int KxFlowLayout::getDragConstraint() const { return dragMode == 1 ? 1 : 0; }

void KxFlowLayout::layoutContainer(KxContainer* container)
{
    if (!container)
        return;
    const CRect client = container->getClientRect();
    const int count = container->getComponentCount();
    if (orientation == Column) {
        // The position runs in 64 bits, so adding many large heights cannot wrap; an edge is
        // clamped when it becomes a coordinate.
        long long y = client.top;
        for (int i = 0; i < count; ++i) {
            KxComponent* child = container->getComponent(i);
            const int height = child->getSize().cy;
            child->setBounds(CRect(client.left, clampToInt(y), client.right, clampToInt(y + height)));
            y += height;
            // y is already the child's bottom edge here, so a child that fits in part is hidden
            // too: in a client from 0 to 100, heights 60 and 50 end at 60 and 110, and the second
            // is hidden.
            child->setVisible(y <= client.bottom);
        }
    } else {
        long long x = client.left;
        for (int i = 0; i < count; ++i) {
            KxComponent* child = container->getComponent(i);
            const int width = child->getSize().cx;
            child->setBounds(CRect(clampToInt(x), client.top, clampToInt(x + width), client.bottom));
            x += width;
            child->setVisible(x <= client.right);
        }
    }
}

void KxFlowLayout::Serialize(CArchive& archive)
{
    KxLayout::Serialize(archive);
    if (archive.IsStoring()) {
        archive << 2 << orientation << dragMode;
    } else {
        // Version 1 data holds just the orientation, so the drag mode keeps its present value
        // then.
        int version = 0;
        archive >> version;
        if (version >= 1)
            archive >> orientation;
        if (version >= 2)
            archive >> dragMode;
    }
}

void KxFlowLayout::copy(const KxObject& other)
{
    KxLayout::copy(other);
    if (auto* layout = dynamic_cast<const KxFlowLayout*>(&other))
        orientation = layout->orientation;
}
