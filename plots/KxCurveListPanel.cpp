/*
 * Keeps curves as child components and adapts each one as it enters or leaves the list. The add
 * and remove hooks set the curve's menu and look, then raise an action event unless the list is
 * silent.
 */
#include "plots/KxCurveListPanel.h"

#include "graphs/KxCurveChildren.h"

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

void KxCurveListPanel::getCurves(KxVector<KxCurve>& list) const { detail::collectCurves(*this, list); }

int KxCurveListPanel::getCurveCount() const { return detail::countCurves(*this); }

KxCurve* KxCurveListPanel::getCurveAt(int index) const { return detail::curveAt(*this, index); }

int KxCurveListPanel::indexOfCurve(const KxCurve* curve) const
{
    // Counts curves only, so other children leave no gap: with a label, curve A and curve B, B has
    // index 1.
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
    // The menu is chosen when the curve is added; a later setPlotType does not change curves
    // already here.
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
    // Takes back the list's menu, so the curve can live elsewhere with the menu of its own class.
    curve->setMenu(curve->getClassName());
    curve->setBorder(true);
    if (!silent)
        actionEvent("curve.removed");
}
