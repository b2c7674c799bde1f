/*
 * Keeps four margins and one component name per region and turns them into bounds on each layout
 * pass. addLayoutComponent() records the name, and layoutContainer() looks it up again through
 * findComponent(), so a name that leads to no component is passed over. The edges go through
 * placeEdge(), which hides a component whose margin is not positive and notes that in
 * hiddenByLayout. Margins and names are archived, while the flags are reset on loading but carried
 * over by copying.
 */
#include "layouts/KxBorderLayout.h"

#include "foundation/KxException.h"
#include "framework/KxContainer.h"
#include "platform/core/CArchive.h"

#include <string>

IMPLEMENT_SERIAL(KxBorderLayout, KxLayout, 0)

namespace {
// In the order of the Region enum, since regionOf() returns the index found here.
const char* const regionNames[KxBorderLayout::RegionCount] = {"North", "South", "West", "East",
                                                              "Center"};
}

KxBorderLayout::KxBorderLayout(int west, int north, int east, int south)
    : KxLayout(0, 0), west(west), north(north), east(east), south(south)
{
}

// A new field has to be added here and in copy(), as both list the members by hand.
KxBorderLayout& KxBorderLayout::operator=(const KxBorderLayout& other)
{
    KxLayout::operator=(other);
    west = other.west;
    north = other.north;
    east = other.east;
    south = other.south;
    for (int r = 0; r < RegionCount; ++r) {
        names[r] = other.names[r];
        hiddenByLayout[r] = other.hiddenByLayout[r];
    }
    return *this;
}

void KxBorderLayout::setMargins(int w, int n, int e, int s)
{
    if (w >= 0)
        west = w;
    if (n >= 0)
        north = n;
    if (e >= 0)
        east = e;
    if (s >= 0)
        south = s;
}

int KxBorderLayout::regionOf(const char* constraint)
{
    if (!constraint)
        return -1;
    const KxString text(constraint);
    for (int r = 0; r < RegionCount; ++r)
        if (text.equals(regionNames[r]))
            return r;
    return -1;
}

void KxBorderLayout::addLayoutComponent(KxComponent* component, const char* constraint)
{
    if (!component)
        return;
    const int region = regionOf(constraint);
    // Checked before anything is recorded, so a throw leaves the layout unchanged.
    if (region < 0) {
        // Both texts come from outside (archives, host code): they are joined as
        // data and never used as a format.
        const std::string title =
            std::string("'") + component->getClassName() + "' Border Layout Error";
        const std::string message = std::string("Adding component with invalid constraint value -> '") +
                                    (constraint ? constraint : "") + "'";
        throw new KxException(title.c_str(), message.c_str(), nullptr);
    }
    // A second component for the same region replaces the first one's name, so the first is no
    // longer placed through it. The flag is cleared because it belonged to the former component.
    names[region] = component->getName();
    hiddenByLayout[region] = false;
}

void KxBorderLayout::removeLayoutComponent(KxComponent* component)
{
    if (!component)
        return;
    KxContainer* container = component->getParent();
    for (int r = 0; r < RegionCount; ++r) {
        if (names[r].IsEmpty())
            continue;
        // With a parent the component itself is compared, not just its name. Once it is detached
        // only the name is left to go by. All regions are checked, as one component may be
        // recorded in several.
        const bool leadsToIt = container ? container->findComponent(names[r]) == component
                                         : names[r] == component->getName();
        if (leadsToIt) {
            names[r].Empty();
            hiddenByLayout[r] = false;
        }
    }
}

void KxBorderLayout::placeEdge(KxContainer* container, Region region, int margin,
                               const CRect& bounds)
{
    if (names[region].IsEmpty())
        return;
    KxComponent* component = container->findComponent(names[region]);
    if (!component)
        return;
    if (margin <= 0) {
        // A component that is already invisible is not flagged, so one hidden by other code stays
        // hidden when the margin grows again.
        if (component->isVisible()) {
            component->setVisible(false);
            hiddenByLayout[region] = true;
        }
        return;
    }
    // Bounds are set before showing, so the component appears in its new place.
    component->setBounds(bounds);
    if (hiddenByLayout[region]) {
        hiddenByLayout[region] = false;
        component->setVisible(true);
    }
}

void KxBorderLayout::layoutContainer(KxContainer* container)
{
    if (!container)
        return;
    const CRect client = container->getClientRect();
    // Margins may come from an archive: coordinates wrap as 32-bit values instead
    // of overflowing.
    const int L = client.left, T = client.top, R = client.right, B = client.bottom;
    auto add = wavemill_detail::addWrap;
    auto sub = wavemill_detail::subWrap;
    // With margins west 10, north 20, east 30 and south 40 in a client area of 200 by 100 at the
    // origin, North gets (10, 0, 170, 20), South (10, 60, 170, 100), West (0, 20, 10, 60), East
    // (170, 20, 200, 60) and Center (10, 20, 170, 60).
    placeEdge(container, North, north, CRect(add(L, west), T, sub(R, east), add(T, north)));
    placeEdge(container, South, south, CRect(add(L, west), sub(B, south), sub(R, east), B));
    placeEdge(container, West, west, CRect(L, add(T, north), add(L, west), sub(B, south)));
    placeEdge(container, East, east, CRect(sub(R, east), add(T, north), R, sub(B, south)));

    if (names[Center].IsEmpty())
        return;
    KxComponent* center = container->findComponent(names[Center]);
    if (!center)
        return;
    // The centre has an area only when it is left both some width and some height.
    const bool hasArea = (long long)west + east < client.Width() &&
                         (long long)north + south < client.Height();
    // The sums are taken in 64 bits, so large margins cannot overflow the test. Margins of 10 and
    // 30 need a width above 40; at exactly 40 the centre is hidden.
    if (hasArea) {
        center->setBounds(CRect(add(L, west), add(T, north), sub(R, east), sub(B, south)));
        // Unlike the edges, the centre has its visibility set on each pass, whatever hid or showed
        // it before.
        center->setVisible(true);
    } else {
        center->setVisible(false);
    }
}

void KxBorderLayout::Serialize(CArchive& archive)
{
    KxLayout::Serialize(archive);
    if (archive.IsStoring()) {
        // The leading 1 is the version number. The margins and names must keep the order in which
        // the loading branch reads them.
        archive << 1 << west << north << east << south;
        for (const CString& regionName : names)
            archive << regionName;
    } else {
        int version = 0;
        archive >> version;
        // A version below 1 leaves the present margins and names as they are.
        if (version >= 1) {
            archive >> west >> north >> east >> south;
            for (CString& regionName : names)
                archive >> regionName;
        }
        // With the flags cleared, an edge component that is still hidden after loading is not
        // shown by a later positive margin.
        for (bool& hidden : hiddenByLayout)
            hidden = false;
    }
}

void KxBorderLayout::copy(const KxObject& other)
{
    KxLayout::copy(other);
    // From an object of another type only the base class part is copied.
    if (auto* layout = dynamic_cast<const KxBorderLayout*>(&other)) {
        west = layout->west;
        north = layout->north;
        east = layout->east;
        south = layout->south;
        for (int r = 0; r < RegionCount; ++r) {
            names[r] = layout->names[r];
            // Cloned children keep their visibility, so the clone knows which of
            // them it hid.
            hiddenByLayout[r] = layout->hiddenByLayout[r];
        }
    }
}
