#pragma once
#include "platform/core/WavemillExport.h"
#include "foundation/KxProperties.h"
#include "layouts/KxLayout.h"

// Places each named child in a box given in division units of the container's
// width and height (percent by default). Each child's constraint is a box text
// "x1, y1, x2, y2": four real numbers separated by exactly three commas.
class WAVEMILL_EXPORT KxGridBagLayout : public KxLayout
{
    DECLARE_SERIAL(KxGridBagLayout)
public:
    // Boxes whose numbers are larger than this (in division units) are refused,
    // so that scaling them can never leave the integer range.
    static constexpr double maxBoxValue = 1.0e6;
    // Divisions above this are refused.
    static constexpr int maxDivisions = 1000000;

    // Throws "KxGridBagLayout Error" for divisions outside 1..maxDivisions.
    explicit KxGridBagLayout(int xDivisions = 100, int yDivisions = 100);
    KxGridBagLayout(const KxGridBagLayout& other);
    KxGridBagLayout& operator=(const KxGridBagLayout& other);

    int getXDivisions() const { return xDivisions; }
    int getYDivisions() const { return yDivisions; }
    // Throws "KxGridBagLayout Error" / "Invalid layout divisions -> x by y" for
    // divisions outside 1..maxDivisions; the layout keeps its old ones then.
    void setDivisions(int xDivisions, int yDivisions);
    const KxProperties& getConstraints() const { return constraints; }

    // The four numbers of a box text; false when the text is not a box: not
    // exactly three commas, a number that is not finite or larger than
    // maxBoxValue. Text without a number reads as 0.
    static bool parseBox(const char* text, double box[4]);

    void layoutContainer(KxContainer* container) override;
    // Throws "<class> Error" with "Layout component must have a name",
    // "Duplicate component name -> '<name>'" or "Invalid constraint -> '<text>'".
    void addLayoutComponent(KxComponent* component, const char* constraint) override;
    void removeLayoutComponent(KxComponent* component) override;
    int getDragConstraint() const override;

    // Version 2 adds the divisions after the constraints; version 1 archives
    // read back with 100 x 100.
    void Serialize(CArchive& archive) override;
    void copy(const KxObject& other) override;

    int xDivisions;
    int yDivisions;
    KxProperties constraints; // child name (or dotted path) -> box text

private:
    static void checkDivisions(int xDivisions, int yDivisions);
};
