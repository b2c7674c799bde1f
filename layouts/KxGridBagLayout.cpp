/*
 * Keeps a table from child name to box text and, at layout time, scales each box by the
 * container's size over the divisions to get the child's bounds. A box text is checked when its
 * component is added and parsed again at each layout, because a loaded table is taken in without a
 * look at its texts. Children are found by name during layout, so an entry whose child is gone is
 * skipped. setDivisions and Serialize share one range check, so the divisors they set are at least
 * 1.
 */
#include "layouts/KxGridBagLayout.h"

#include "foundation/KxDouble.h"
#include "foundation/KxException.h"
#include "framework/KxContainer.h"
#include "platform/core/CArchive.h"

#include <cmath>

IMPLEMENT_SERIAL(KxGridBagLayout, KxLayout, 0)

namespace {

constexpr int currentVersion = 2; // 1 had no divisions (read back as 100 x 100)

// Coordinates are kept well inside the int range so that widths, heights and
// offsets computed from them cannot overflow either.
constexpr double coordinateLimit = 1 << 29;

// Throws by pointer, so a handler must catch a KxException pointer, not a reference.
[[noreturn]] void throwLayoutError(const char* title, const char* message)
{
    throw new KxException(title, message, nullptr);
}

// Adds a half, clamps, then truncates: 140.8 becomes 141.3 and so 141. The clamp must come before
// the conversion, because converting a double outside the int range is undefined.
int toCoordinate(double value)
{
    double rounded = value + 0.5;
    if (rounded > coordinateLimit)
        rounded = coordinateLimit;
    if (rounded < -coordinateLimit)
        rounded = -coordinateLimit;
    return int(rounded); // truncation toward zero
}

} // namespace

KxGridBagLayout::KxGridBagLayout(int xDiv, int yDiv) : KxLayout(0, 0), xDivisions(100), yDivisions(100)
{
    setDivisions(xDiv, yDiv);
}

KxGridBagLayout::KxGridBagLayout(const KxGridBagLayout& other)
    : KxLayout(other), xDivisions(other.xDivisions), yDivisions(other.yDivisions),
      constraints(other.constraints)
{
}

KxGridBagLayout& KxGridBagLayout::operator=(const KxGridBagLayout& other)
{
    if (this != &other)
        copy(other);
    return *this;
}

void KxGridBagLayout::checkDivisions(int xDiv, int yDiv)
{
    if (xDiv >= 1 && xDiv <= maxDivisions && yDiv >= 1 && yDiv <= maxDivisions)
        return;
    KxString message;
    message.format("Invalid layout divisions -> %d by %d (each must lie within 1 to %d)", xDiv,
                   yDiv, maxDivisions);
    throwLayoutError("KxGridBagLayout Error", message);
}

void KxGridBagLayout::setDivisions(int xDiv, int yDiv)
{
    // The check throws before either member changes, so the two are replaced together or not at
    // all.
    checkDivisions(xDiv, yDiv);
    xDivisions = xDiv;
    yDivisions = yDiv;
}

// box is filled while the numbers are read, so after a false result it may hold some of them and
// must not be used.
bool KxGridBagLayout::parseBox(const char* text, double box[4])
{
    if (!text)
        return false;
    const KxString whole(text);
    if (whole.enumerate(',') != 3)
        return false;
    for (int k = 0; k < 4; ++k) {
        // The standard decimal conversion in the "C" locale: leading blanks
        // skipped, the longest numeric prefix, 0 for text without a number;
        // a value beyond the double range reads as an infinity.
        double value = KxDouble::parse(whole.token(k, ','));
        // The isfinite test is needed for NaN too: a comparison with NaN is false, so the size
        // test alone would let it through.
        if (!std::isfinite(value) || std::fabs(value) > maxBoxValue)
            return false;
        box[k] = value;
    }
    return true;
}

void KxGridBagLayout::addLayoutComponent(KxComponent* component, const char* constraint)
{
    if (!component)
        return;
    KxString title;
    title.format("%s Error", component->getClassName());
    const char* name = component->getName();
    if (!name || !*name)
        throwLayoutError(title, "Layout component must have a name");
    KxString message;
    if (constraints.getKeyIndex(name) >= 0) {
        message.format("Duplicate component name -> '%s'", name);
        throwLayoutError(title, message);
    }
    // The numbers serve just to refuse bad text early; the text itself is stored. All checks come
    // before addProperty, so a throw leaves the table as it was.
    double box[4];
    if (!parseBox(constraint ? constraint : "", box)) {
        message.format("Invalid constraint -> '%s'", constraint ? constraint : "");
        throwLayoutError(title, message);
    }
    constraints.addProperty(name, constraint);
}

void KxGridBagLayout::removeLayoutComponent(KxComponent* component)
{
    if (!component)
        return;
    int index = constraints.getKeyIndex(component->getName());
    if (index < 0)
        return;
    // KxProperties has no removal: rebuild without the entry.
    KxProperties kept;
    // The other entries keep their order; those after the removed one move down by one index.
    for (int i = 0; i < constraints.getPropertyCount(); ++i)
        if (i != index)
            kept.addProperty(constraints.getKey(i), constraints.getProperty(i));
    constraints = kept;
}

void KxGridBagLayout::layoutContainer(KxContainer* container)
{
    if (!container)
        return;
    CRect extents = container->getExtents();
    // With a width of 400 and 100 divisions a unit is 4, so "10, 0, 35.2, 100" gives a left edge
    // of 40 and a right edge of 141, rounded from 140.8.
    double unitX = double(extents.Width()) / xDivisions;
    double unitY = double(extents.Height()) / yDivisions;
    for (int i = 0; i < constraints.getPropertyCount(); ++i) {
        KxComponent* child = container->findComponent(constraints.getKey(i));
        const char* value = constraints.getProperty(i);
        if (!child || !value || !*value)
            continue;
        double box[4];
        if (!parseBox(value, box))
            continue; // a malformed entry read from an archive places nothing
        CRect bounds(toCoordinate(box[0] * unitX), toCoordinate(box[1] * unitY),
                     toCoordinate(box[2] * unitX), toCoordinate(box[3] * unitY));
        // The corners of a box may come in either order: x values of 60 and 20 are swapped, so the
        // width is not negative.
        bounds.NormalizeRect();
        child->setBounds(bounds);
    }
}

int KxGridBagLayout::getDragConstraint() const { return 0; }

void KxGridBagLayout::Serialize(CArchive& archive)
{
    KxLayout::Serialize(archive);
    if (archive.IsStoring()) {
        archive << currentVersion;
        constraints.writeObject(archive);
        archive << xDivisions << yDivisions;
        return;
    }
    int version = 0;
    archive >> version;
    // Everything is read into locals and the divisions are checked before the members are set, so
    // a failed load keeps the old table and divisions.
    KxProperties loaded;
    loaded.readObject(archive);
    int xDiv = 100;
    int yDiv = 100;
    if (version >= 2)
        archive >> xDiv >> yDiv;
    checkDivisions(xDiv, yDiv);
    constraints = loaded;
    xDivisions = xDiv;
    yDivisions = yDiv;
}

void KxGridBagLayout::copy(const KxObject& other)
{
    KxLayout::copy(other);
    // A source of another layout class hands over just its KxLayout part.
    if (const auto* layout = dynamic_cast<const KxGridBagLayout*>(&other)) {
        xDivisions = layout->xDivisions;
        yDivisions = layout->yDivisions;
        constraints = layout->constraints;
    }
}
