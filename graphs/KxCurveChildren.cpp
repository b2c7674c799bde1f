/*
 * Finds curves by casting each direct child, so children of other types are passed over and nested
 * containers are not searched.
 */
#include "graphs/KxCurveChildren.h"

#include "foundation/KxVector.h"
#include "framework/KxContainer.h"
#include "graphs/KxCurve.h"

namespace detail {

void collectCurves(const KxContainer& container, KxVector<KxCurve>& list)
{
    for (int i = 0; i < container.getComponentCount(); ++i)
        if (auto* curve = dynamic_cast<KxCurve*>(container.getComponent(i)))
            list.addElement(curve);
}

int countCurves(const KxContainer& container)
{
    int count = 0;
    for (int i = 0; i < container.getComponentCount(); ++i)
        count += dynamic_cast<KxCurve*>(container.getComponent(i)) != nullptr;
    return count;
}

KxCurve* curveAt(const KxContainer& container, int index)
{
    if (index < 0)
        return nullptr;
    // The index counts down on curves alone: with a label, curve A and curve B as children and
    // index 1, A lowers it to 0 and B is returned.
    for (int i = 0; i < container.getComponentCount(); ++i)
        if (auto* curve = dynamic_cast<KxCurve*>(container.getComponent(i)))
            if (index-- == 0)
                return curve;
    return nullptr;
}

bool deleteCurve(KxContainer* graph, KxCurve* curve)
{
    if (!graph || !curve || !graph->isChild(curve))
        return false;
    // Removal precedes the delete so that the container holds no pointer to a freed curve.
    graph->remove(curve);
    delete curve;
    graph->invalidate(true);
    return true;
}

} // namespace detail
