/*
 * Shows the values of one curve at the two markers, and their difference, in three stacked labels.
 * create builds the labels, and processData later fills them by position, so their number and
 * order must match. A value is read from the curve's record only within the extent of its samples,
 * and NaN carries a missing value through to the text. Formatting follows the parent graph panel's
 * range and precision when there is one.
 */
#include "graphs/KxDefaultMeter.h"

#include "controls/KxLabel.h"
#include "foundation/KxDouble.h"
#include "framework/KxCanvas.h"
#include "graphs/KxCurve.h"
#include "graphs/KxGraphPanel.h"
#include "layouts/KxFlowLayout.h"

#include <cmath>
#include <limits>

IMPLEMENT_SERIAL(KxDefaultMeter, KxGraphMeter, 0)

namespace {

// Stands for a value that is not finite. Without a checked curve the labels are left empty
// instead.
constexpr const char* kNoValue = " ---";

// The value of the curve at x when x lies within its samples.
double valueAt(const KxCurve& curve, double x)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    KxRecordProducer* record = curve.getRecord();
    if (!record)
        return nan;
    double lo = 0, hi = 0;
    curve.getXExtents(lo, hi);
    // Written as a negated range test so that an unset marker, whose position is NaN, also ends
    // here.
    if (!(lo <= x && x <= hi))
        return nan;
    return record->getValueAt(x, curve.isAnalog());
}

} // namespace

KxDefaultMeter::KxDefaultMeter() { setName(nullptr); }

KxDefaultMeter::~KxDefaultMeter() = default;

// The labels start as squares of one grid cell, so three of them ask for a height of three cells
// in getMinimumSize.
void KxDefaultMeter::create()
{
    KxGraphMeter::create();
    setEnabled(false);
    setBorder(false);
    setInsets(CRect(1, 0, 1, 0));
    setLayout(new KxFlowLayout(1, 0, 0));
    const int g = KxCanvas::getDotsPerGrid();
    for (int i = 0; i < 3; ++i) {
        auto* label = new KxLabel;
        label->create();
        label->setEnabled(false);
        label->setBorder(false);
        label->setHorizontalAlignment(0);
        label->setSize(g, g);
        add(label);
    }
}

CSize KxDefaultMeter::getMinimumSize()
{
    // Heights add up as for a vertical stack, while the width is taken from the last label alone.
    const int count = getComponentCount();
    if (count == 0)
        return KxGraphMeter::getMinimumSize();
    int height = 0;
    for (int i = 0; i < count; ++i)
        height += getComponent(i)->getSize().cy;
    return CSize(getComponent(count - 1)->getSize().cx, height);
}

void KxDefaultMeter::processData(KxVector<KxCurve>& curves, double markerX, double markerO)
{
    KxString texts[3];
    KxCurve* active = nullptr;
    // The first checked curve wins, and null entries are passed over.
    for (int i = 0; i < curves.size() && !active; ++i)
        if (curves.elementAt(i) && curves.elementAt(i)->isChecked())
            active = curves.elementAt(i);
    if (active) {
        const double vX = valueAt(*active, markerX);
        const double vO = valueAt(*active, markerO);
        // The difference is O minus X. If either value is NaN the difference is too, so both rows
        // show no value.
        const double values[3] = {vX, vO, vO - vX};
        auto* graph = dynamic_cast<KxGraphPanel*>(getParent());
        // Without a graph panel as parent, the two values themselves serve as the range for
        // formatting.
        double lo = vX, hi = vO;
        if (graph)
            graph->getYRange(lo, hi);
        for (int i = 0; i < 3; ++i) {
            if (!std::isfinite(values[i])) {
                texts[i] = kNoValue;
                continue;
            }
            texts[i] = graph && graph->isManualPrecision()
                           ? KxDouble::toLabelFixed(values[i], graph->getManualPrecision(), lo, hi)
                           : KxDouble::toLabel(values[i], 3, lo, hi);
            texts[i] += active->getUnits();
        }
    }
    const int glyphs[3] = {KxLabel::CROSSING, KxLabel::CIRCLE, KxLabel::TRIANGLE};
    // This runs without an active curve too, so the empty texts clear the readings of a curve that
    // was just unchecked.
    for (int i = 0; i < 3; ++i)
        if (auto* label = dynamic_cast<KxLabel*>(getComponent(i))) {
            label->setImageIndex(glyphs[i]);
            label->setText(texts[i]);
        }
    repaint();
}
