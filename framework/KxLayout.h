#pragma once
#include "platform/core/WavemillExport.h"
#include "foundation/KxObject.h"
#include "platform/core/CRect.h"

class KxComponent;
class KxContainer;

// The layout manager every container owns: it places the container's children,
// records a constraint for each child added, forgets a child when it leaves, and
// tells mouse editing whether children may be moved or resized by hand.
//
// The class lives beside the container because the container owns one and makes
// the plain one by default; the managers that derive from it live in layouts/, and
// "layouts/KxLayout.h" is the include for code above the framework.
class WAVEMILL_EXPORT KxLayout : public KxObject
{
    DECLARE_SERIAL(KxLayout)
public:
    explicit KxLayout(int hgap = 0, int vgap = 0);
    KxLayout(const KxLayout& other) = default;
    KxLayout& operator=(const KxLayout& other);
    ~KxLayout() override = default;

    int getHorzGap() const { return hgap; }
    void setHorzGap(int gap) { hgap = gap; }
    int getVertGap() const { return vgap; }
    void setVertGap(int gap) { vgap = gap; }

    // Places the children; nothing here.
    virtual void layoutContainer(KxContainer* container);
    // Records the constraint of a child being added. Throws a KxException for a
    // constraint it cannot accept, before anything has changed, so the container
    // then does not add the child.
    virtual void addLayoutComponent(KxComponent* component, const char* constraint);
    // Forgets everything recorded for a child that leaves the container, so that a
    // later child of the same name is not placed by a stale entry.
    virtual void removeLayoutComponent(KxComponent* component);
    // 0 no mouse editing, 1 children may be moved, 2 moved and resized.
    virtual int getDragConstraint() const;
    // Both the size of the container's client rectangle here.
    virtual CSize minimumLayoutSize(KxContainer* container);
    virtual CSize preferredLayoutSize(KxContainer* container);

    void Serialize(CArchive& archive) override;
    void copy(const KxObject& other) override;

    int hgap; // horizontal gap between cells
    int vgap; // vertical gap between cells
};
