/*
 * Gives a container a painted face, an optional border and stored string properties. Both
 * constructors go through initPanel(), which sets the starting size and look and replaces the
 * plain layout when the bag layout can be made. The border flag drives painting as well as the
 * client rectangle, so the two stay in step.
 */
#include "framework/KxPanel.h"

#include "foundation/KxBitSet.h"
#include "framework/KxLayout.h"
#include "platform/core/CArchive.h"

#include "graphics/KxGraphics.h"
#include "platform/ui/SysColors.h"

IMPLEMENT_SERIAL(KxPanel, KxContainer, 0)

int KxPanel::iCount = 0;
bool KxPanel::bCalcOnDrag = false;

namespace {

constexpr int panelVersion = 1;

// The bag layout lives in a folder above the framework; the panel makes it by
// its class name, so the framework needs no header from there. Without it (a
// build without layouts) the panel keeps the plain layout.
KxLayout* makeBagLayout()
{
    CRuntimeClass* bag = CRuntimeClass::FromName("KxBagLayout");
    if (!bag)
        return nullptr;
    CObject* object = bag->CreateObject();
    if (auto* layout = dynamic_cast<KxLayout*>(object))
        return layout;
    // Reached when the class made something other than a layout, or nothing; deleting null is
    // harmless.
    delete object;
    return nullptr;
}

} // namespace

KxPanel::KxPanel() : KxContainer("KxPanel") { initPanel(); }

KxPanel::KxPanel(const char* name) : KxContainer(name) { initPanel(); }

void KxPanel::initPanel()
{
    border = true;
    int unit = getUnitSize();
    setSize(2 * unit, 2 * unit);
    setStretch(0);
    setForeground(0x808080);
    if (KxLayout* bag = makeBagLayout())
        setLayout(bag);
    // Balanced by the decrement in the destructor, so the count follows the panels alive.
    ++iCount;
}

KxPanel::~KxPanel() { --iCount; }

void KxPanel::setProperty(const char* key, const char* value)
{
    // A null value is stored as empty text, which getProperty() cannot tell from an absent key.
    properties.addProperty(key, value ? value : "");
}

KxString KxPanel::getProperty(const char* key) const { return properties.getProperty(key); }

CRect KxPanel::getClientRect() const
{
    CRect client = getExtents();
    // A 100 by 60 panel with a border leaves 96 by 56 for its children.
    if (border)
        client.DeflateRect(2, 2);
    return client;
}

bool KxPanel::canContain(KxComponent*) { return true; }

void KxPanel::paint(KxGraphics& g)
{
    CRect area = getExtents();
    // The panel's own background shows in style 0 only; other styles use the system button colour.
    g.setColor(iStyle == 0 ? getBackground() : COLORREF(GetSysColor(COLOR_BTNFACE)), 1, 0);
    g.fillRect(area);
    if (border) {
        if (iStyle == 0) {
            g.setColor(getForeground(), 1, 0);
            g.drawRect(area);
        } else if (iStyle == 1) {
            g.draw3DRect(area, true);
        } else {
            g.drawMetalRect(area);
        }
    } else if (iStyle == 0 && getParent() && getParent()->getLayout() &&
               getParent()->getLayout()->getDragConstraint() > 0) {
        // A borderless panel still gets a grey outline while the parent's layout lets children be
        // moved or resized (constraint 1 or 2), so its edge can be seen.
        g.setColor(0x808080, 1, 0);
        g.drawRect(area);
    }
    g.setFont(nullptr);
}

void KxPanel::focusGained()
{
    KxContainer* container = getParent();
    if (container && !container->getParent())
        container->toTail(this);
}

void KxPanel::Serialize(CArchive& archive)
{
    KxContainer::Serialize(archive);
    if (archive.IsStoring()) {
        archive << panelVersion;
        KxBitSet bits;
        bits.set(0, border);
        bits.writeObject(archive);
        properties.writeObject(archive);
        return;
    }
    int version = 0;
    archive >> version;
    // Without a positive version, the present border and properties stay.
    if (version <= 0)
        return;
    KxBitSet bits;
    bits.readObject(archive);
    border = bits.isSet(0);
    // Read into a local first: if reading throws, the panel keeps its present properties, and on
    // success they are replaced, not merged.
    KxProperties loaded;
    loaded.readObject(archive);
    properties = loaded;
}

void KxPanel::copy(const KxObject& other)
{
    KxContainer::copy(other);
    // From a source that is not a panel, only the container part is copied.
    if (const auto* panel = dynamic_cast<const KxPanel*>(&other)) {
        border = panel->border;
        properties = panel->properties;
    }
}
