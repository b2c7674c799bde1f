#include "plots/KxCurveListPanel.h"

#include "framework/KxComponent.h"
#include "layouts/KxFormLayout.h"

IMPLEMENT_SERIAL(KxCurveListPanel, KxListPanel, 0)

KxCurveListPanel::KxCurveListPanel() : KxCurveListPanel(0) {}

KxCurveListPanel::KxCurveListPanel(int type) : plotType(type), autoColoring(true), showIcons(true), showBorders(false)
{
}

KxCurveListPanel::~KxCurveListPanel()
{
    // Deleted while still a curve list, so componentRemoved sees one.
    deleteChildren();
}

void KxCurveListPanel::create()
{
    setName("list");
    setBorder(false);
    setEnabled(false);
    setLayout(new KxFormLayout(0, 0));
}

void KxCurveListPanel::getCurves(KxVector<KxCurve>& list) const
{
    for (KxComponent* child : children)
        if (auto* curve = dynamic_cast<KxCurve*>(child))
            list.addElement(curve);
}

int KxCurveListPanel::getCurveCount() const
{
    int count = 0;
    for (KxComponent* child : children)
        count += dynamic_cast<KxCurve*>(child) != nullptr;
    return count;
}

KxCurve* KxCurveListPanel::getCurveAt(int index) const
{
    if (index < 0)
        return nullptr;
    for (KxComponent* child : children)
        if (auto* curve = dynamic_cast<KxCurve*>(child))
            if (index-- == 0)
                return curve;
    return nullptr;
}

int KxCurveListPanel::indexOfCurve(const KxCurve* curve) const
{
    int index = 0;
    for (KxComponent* child : children)
        if (auto* c = dynamic_cast<KxCurve*>(child)) {
            if (c == curve)
                return index;
            ++index;
        }
    return -1;
}

void KxCurveListPanel::componentAdded(KxComponent* c)
{
    KxPanel::componentAdded(c);
    auto* curve = dynamic_cast<KxCurve*>(c);
    if (!curve)
        return;
    curve->setChecked(false);
    curve->setSize(curve->getSize().cx, KxComponent::getUnitSize());
    curve->setMenu(plotType == 1 ? "KXPLOTCURVEXR" : "KXPLOTCURVEXY");
    if (!silent)
        actionEvent("curve.added");
}

void KxCurveListPanel::componentRemoved(KxComponent* c)
{
    KxPanel::componentRemoved(c);
    auto* curve = dynamic_cast<KxCurve*>(c);
    if (!curve)
        return;
    curve->setMenu(curve->getClassName());
    curve->setBorder(true);
    if (!silent)
        actionEvent("curve.removed");
}
