/*
 * Supplies the neutral layout: it places nothing, accepts any constraint and allows no mouse
 * editing, so derived managers override just what they need. Its only state is the two gaps.
 */
#include "framework/KxLayout.h"

#include "framework/KxContainer.h"
#include "platform/core/CArchive.h"

IMPLEMENT_SERIAL(KxLayout, KxObject, 0)

KxLayout::KxLayout(int hgap, int vgap) : hgap(hgap), vgap(vgap) {}

KxLayout& KxLayout::operator=(const KxLayout& other)
{
    hgap = other.hgap;
    vgap = other.vgap;
    return *this;
}

void KxLayout::layoutContainer(KxContainer*) {}

void KxLayout::addLayoutComponent(KxComponent*, const char*) {}

void KxLayout::removeLayoutComponent(KxComponent*) {}

int KxLayout::getDragConstraint() const { return 0; }

// Reports the size the container already has, whatever its children would need.
CSize KxLayout::minimumLayoutSize(KxContainer* container)
{
    return container ? container->getClientRect().Size() : CSize();
}

CSize KxLayout::preferredLayoutSize(KxContainer* container)
{
    return container ? container->getClientRect().Size() : CSize();
}

void KxLayout::Serialize(CArchive& archive)
{
    KxObject::Serialize(archive);
    if (archive.IsStoring()) {
        archive << 1 << hgap << vgap;
    } else {
        int version = 0;
        // The version precedes the gaps in the archive, so it has to be read to reach them.
        archive >> version >> hgap >> vgap;
    }
}

void KxLayout::copy(const KxObject& other)
{
    KxObject::copy(other);
    // A source that is not a layout leaves both gaps as they are.
    if (auto* layout = dynamic_cast<const KxLayout*>(&other)) {
        hgap = layout->hgap;
        vgap = layout->vgap;
    }
}
