/*
 * Draws up to 32 independent lights, whose states are the bits of one set. Changes to the bits ask
 * for a repaint; paint() then gets a cell for each light from getLightRect() and leaves the
 * drawing to the light bar's drawLed(). The shape codes 0 and 1 have the same meaning there.
 */
#include "controls/KxLightSet.h"

#include "controls/KxLightBar.h"
#include "graphics/KxGraphics.h"
#include "platform/core/CArchive.h"
#include "platform/ui/SysColors.h"

#include <algorithm>

IMPLEMENT_SERIAL(KxLightSet, KxComponent, 0)

namespace {
constexpr int LIGHT_SET_VERSION = 1;

// Keeps the count within the bits of the set; a negative count becomes 0.
int validCount(int n) { return std::clamp(n, 0, KxLightSet::kMaxLights); }
} // namespace

KxLightSet::KxLightSet() : KxLightSet(0) {}

KxLightSet::KxLightSet(int lightCount)
    : KxComponent("KxLightSet"), shape(1), orientation(0), count(validCount(lightCount)), onColour(0),
      offColour(0)
{
    setStretch(2);
    const int u = getUnitSize();
    // Gives each light a square of one unit and a gap of the same width: 4 lights are 8 units
    // wide.
    setSize(2 * count * u, u);
    KxComponent::setBackground(RGB(192, 192, 192));
    setLEDColors(0, 255, 0);
}

KxLightSet::~KxLightSet() = default;

void KxLightSet::setLEDColors(unsigned long colour)
{
    onColour = COLORREF(colour & 0xFFFFFF);
    offColour = COLORREF(GetSysColor(COLOR_BTNFACE));
}

void KxLightSet::setLEDColors(int red, int green, int blue) { setLEDColors(RGB(red, green, blue)); }

void KxLightSet::setLight(int k, bool on)
{
    if (k < 0 || k >= count || lights.isSet(k) == on)
        return;
    lights.set(k, on);
    invalidate(true);
}

bool KxLightSet::isLight(int k) const { return k >= 0 && k < count && lights.isSet(k); }

void KxLightSet::setLights(int bits)
{
    // Bits at or above count are stored too, but isLight() and paint() stop at count.
    if (bits == lights.getBits())
        return;
    lights.set(bits);
    invalidate(true);
}

void KxLightSet::setShape(int s)
{
    if (s == 0 || s == 1)
        shape = s;
}

void KxLightSet::setOrientation(int o)
{
    if (o == 0 || o == 1)
        orientation = o;
}

CRect KxLightSet::getLightRect(int k) const
{
    // This also keeps an empty set, whose slots would be 0, away from the divisions below.
    if (k < 0 || k >= count)
        return CRect();
    const CRect area = getExtents();
    const int slots = 2 * count;
    CRect cell = area;
    if (orientation == 0) {
        const int w = area.Width();
        // Light k takes slot 2k and the slot after it stays empty. With 3 lights in a width of
        // 120, light 1 runs from 40 to 60, and 100 to 120 is left blank.
        cell.left = area.left + 2 * k * w / slots;
        cell.right = area.left + (2 * k + 1) * w / slots;
    } else {
        const int h = area.Height();
        cell.top = area.top + 2 * k * h / slots;
        cell.bottom = area.top + (2 * k + 1) * h / slots;
    }
    return cell;
}

void KxLightSet::paint(KxGraphics& g)
{
    for (int k = 0; k < count; ++k)
        KxLightBar::drawLed(g, getLightRect(k), lights.isSet(k) ? onColour : offColour, shape);
}

void KxLightSet::Serialize(CArchive& archive)
{
    KxComponent::Serialize(archive);
    if (archive.IsStoring()) {
        archive << int(LIGHT_SET_VERSION) << shape << count << unsigned(onColour) << unsigned(offColour);
        lights.writeObject(archive);
        return;
    }
    int version = 0;
    archive >> version;
    if (version < 1)
        return;
    int readShape = 1, readCount = 0;
    unsigned on = 0, off = 0;
    archive >> readShape >> readCount >> on >> off;
    // The bits follow the colours in the archive, so they must be read at this point.
    lights.readObject(archive);
    shape = readShape == 0 ? 0 : 1;
    count = validCount(readCount);
    onColour = COLORREF(on & 0xFFFFFF);
    offColour = COLORREF(off & 0xFFFFFF);
}

void KxLightSet::copy(const KxObject& other)
{
    KxComponent::copy(other);
    if (const auto* set = dynamic_cast<const KxLightSet*>(&other)) {
        shape = set->shape;
        orientation = set->orientation;
        count = set->count;
        lights = set->lights;
        onColour = set->onColour;
        offColour = set->offColour;
    }
}
