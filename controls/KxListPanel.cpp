/*
 * Keeps a list of components in a form layout, reports additions and removals as action events,
 * and limits drawing to its own extents. The item limit is stored, copied and archived here, but
 * adding a component does not check it. create() must run before a filled list is measured,
 * because it installs the layout that getPreferredSize() asks.
 */
#include "controls/KxListPanel.h"

#include "framework/KxLayout.h"
#include "layouts/KxFormLayout.h"
#include "platform/core/CArchive.h"
#include "platform/gdi/CDC.h"

IMPLEMENT_SERIAL(KxListPanel, KxPanel, 0)

namespace {
constexpr int LIST_PANEL_VERSION = 1;

CDC* clippedTo(CDC* device, const CRect& extents)
{
    if (device) {
        // The extents are copied because the clip call takes a pointer to a rectangle it may
        // change.
        CRect clip = extents;
        device->IntersectClipRect(&clip);
    }
    return device;
}
} // namespace

KxListPanel::KxListPanel() : maximumItems(32) {}

KxListPanel::~KxListPanel() = default;

void KxListPanel::create()
{
    setName("list");
    setBorder(false);
    setEnabled(false);
    setLayout(new KxFormLayout(0, 0));
}

void KxListPanel::setMaximumItems(int n)
{
    if (n >= 1 && n <= 64)
        maximumItems = n;
}

CSize KxListPanel::getPreferredSize()
{
    return children.empty() ? KxPanel::getPreferredSize() : getLayout()->preferredLayoutSize(this);
}

void KxListPanel::componentAdded(KxComponent* c)
{
    // The panel handles the child first, so listeners hear of it afterwards.
    KxPanel::componentAdded(c);
    actionEvent("component_added");
}

void KxListPanel::componentRemoved(KxComponent* c)
{
    KxPanel::componentRemoved(c);
    actionEvent("component_removed");
}

CDC* KxListPanel::getGraphics(int index) { return clippedTo(KxPanel::getGraphics(index), getExtents()); }

CDC* KxListPanel::getGraphics(CWnd* window) { return clippedTo(KxPanel::getGraphics(window), getExtents()); }

void KxListPanel::Serialize(CArchive& archive)
{
    KxPanel::Serialize(archive);
    if (archive.IsStoring()) {
        archive << int(LIST_PANEL_VERSION) << maximumItems;
        return;
    }
    int version = 0;
    archive >> version;
    if (version <= 0)
        return;
    int items = 32;
    archive >> items;
    // Goes through the setter, so an archived limit outside 1..64 leaves the present one.
    setMaximumItems(items);
}

void KxListPanel::copy(const KxObject& other)
{
    KxPanel::copy(other);
    if (const auto* list = dynamic_cast<const KxListPanel*>(&other))
        maximumItems = list->maximumItems;
}
