#include "layouts/KxGridBagLayout.h"

#include "foundation/KxException.h"
#include "framework/KxContainer.h"
#include "platform/core/CArchive.h"

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <locale.h>
#include <string>
#include <cmath>
#include <cstring>
#include <string_view>

IMPLEMENT_SERIAL(KxGridBagLayout, KxLayout, 0)

namespace {

constexpr int currentVersion = 2; // 1 had no divisions (read back as 100 x 100)

// Coordinates are kept well inside the int range so that widths, heights and
// offsets computed from them cannot overflow either.
constexpr double coordinateLimit = 1 << 29;

[[noreturn]] void throwLayoutError(const char* title, const char* message)
{
    throw new KxException(title, message, nullptr);
}

// A number as the standard decimal conversion reads it (leading blanks, the
// longest numeric prefix; text without a number is 0), always in the "C"
// locale. False for a value that is not finite or beyond the double range;
// a value too small to represent reads as 0.
bool parseNumber(std::string_view field, double& value)
{
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    std::string text(field);
    char* end = nullptr;
    errno = 0;
    double parsed = strtod_l(text.c_str(), &end, cLocale);
    if (end == text.c_str()) {
        value = 0.0;
        return true;
    }
    if (!std::isfinite(parsed))
        return false;
    if (errno == ERANGE && std::fabs(parsed) >= 1.0)
        return false;
    value = parsed;
    return true;
}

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
    checkDivisions(xDiv, yDiv);
    xDivisions = xDiv;
    yDivisions = yDiv;
}

bool KxGridBagLayout::parseBox(const char* text, double box[4])
{
    if (!text)
        return false;
    std::string_view whole(text);
    size_t commas = 0;
    for (char c : whole)
        commas += c == ',';
    if (commas != 3)
        return false;
    size_t start = 0;
    for (int k = 0; k < 4; ++k) {
        size_t comma = k < 3 ? whole.find(',', start) : whole.size();
        double value = 0.0;
        if (!parseNumber(whole.substr(start, comma - start), value))
            return false;
        if (std::fabs(value) > maxBoxValue)
            return false;
        box[k] = value;
        start = comma + 1;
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
    if (const auto* layout = dynamic_cast<const KxGridBagLayout*>(&other)) {
        xDivisions = layout->xDivisions;
        yDivisions = layout->yDivisions;
        constraints = layout->constraints;
    }
}
