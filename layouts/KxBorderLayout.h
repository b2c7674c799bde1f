#pragma once
#include "platform/core/WavemillExport.h"
#include "layouts/KxLayout.h"
#include "platform/core/CString.h"

// Five named regions with fixed margins: North and South span the width between
// the west and east margins, West and East the height between the north and
// south margins, Center the rest. The corners belong to no region. Each region
// records the name of its component, which the container's findComponent leads
// back to.
class WAVEMILL_EXPORT KxBorderLayout : public KxLayout
{
    DECLARE_SERIAL(KxBorderLayout)
public:
    enum Region { North, South, West, East, Center, RegionCount };

    KxBorderLayout(int west = 0, int north = 0, int east = 0, int south = 0);
    KxBorderLayout(const KxBorderLayout& other) = default;
    KxBorderLayout& operator=(const KxBorderLayout& other);

    // Each value >= 0 replaces that margin; a negative one leaves it as it is.
    void setMargins(int west, int north, int east, int south);
    int getWest() const { return west; }
    int getNorth() const { return north; }
    int getEast() const { return east; }
    int getSouth() const { return south; }
    // The name recorded for a region (empty when the region is not used).
    const CString& getRegionName(Region region) const { return names[region]; }

    // The region a constraint names ("North", "South", "West", "East", "Center",
    // compared as KxString equality); -1 for any other text, null included.
    static int regionOf(const char* constraint);

    void layoutContainer(KxContainer* container) override;
    // Throws "'<class>' Border Layout Error" / "Adding component with invalid
    // constraint value -> '<constraint>'" for a constraint that names no region.
    void addLayoutComponent(KxComponent* component, const char* constraint) override;
    void removeLayoutComponent(KxComponent* component) override;

    void Serialize(CArchive& archive) override;
    void copy(const KxObject& other) override;

    int west;
    int north;
    int east;
    int south;
    CString names[RegionCount]; // North, South, West, East, Center

private:
    // Places or hides one edge region; only a component this layout hid itself
    // is shown again when the margin becomes positive.
    void placeEdge(KxContainer* container, Region region, int margin, const CRect& bounds);

    // Edge regions whose component this layout has hidden for a zero margin.
    // Kept by cloning, not by the archive (whose form has no room for it).
    bool hiddenByLayout[RegionCount] = {};
};
