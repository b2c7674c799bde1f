/*
 * Specializes the base time graph for curves that report themselves analog, showing either one
 * curve with info labels or several with a legend. The create step builds the children (info
 * labels, an optional meter, the offset spin control), and the layout places them around plotRect,
 * which the painting code shares. Changes to the curves lead to refreshes of what is derived from
 * them: the fitted Y range, the meter's readings between the markers and the span of the spin
 * control. Both Y resets go through one fitting routine, which a manual range switches off.
 * Painting runs from the backdrop to the overlays, so later layers cover earlier ones.
 */
#include "graphs/KxGraphPanelAnalog.h"

#include "controls/KxLabel.h"
#include "controls/KxSpinControl.h"
#include "foundation/KxBitSet.h"
#include "foundation/KxDouble.h"
#include "framework/KxCanvas.h"
#include "framework/KxEvent.h"
#include "graphics/KxGraphics.h"
#include "graphs/KxDefaultMeter.h"
#include "graphs/KxGraphMeter.h"
#include "graphs/KxGraphPanelAnalogDialog.h"
#include "layouts/KxFlowLayout.h"
#include "platform/core/CArchive.h"
#include "platform/gdi/CFont.h"
#include "platform/ui/CMessageBox.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_SERIAL(KxGraphPanelAnalog, KxGraphPanel, 0)

bool KxGraphPanelAnalog::bQuery = true;
// Hides the base class's counter of the same name: this one counts analog graphs and controls the
// lifetime of pFont below, which likewise hides the base's font.
int KxGraphPanelAnalog::iCount = 0;
int KxGraphPanelAnalog::iMarker = 0;
CFont* KxGraphPanelAnalog::pFont = nullptr;

namespace {
// Serialize reads in groups by this number: the flag bits from version 1, the meter link from 2,
// the automatic extents from 3. A new field needs a higher number and its own group at the end, or
// older archives would be read out of step.
constexpr int kAnalogVersion = 3;
}

// The automatic extents start as NaN, meaning not set, and the meter stays null until create or
// setMeter supplies one, so the other methods test it before use.
KxGraphPanelAnalog::KxGraphPanelAnalog(bool multiCurve, bool meterEnabled)
    : KxGraphPanel("KxGraphPanelAnalog"), pastedIntoEmpty(true), multiCurve(multiCurve), manualRangeY(false),
      autoRangeCtrl(false), meterEnabled(meterEnabled), autoMax(KxDouble::NaN), autoMin(KxDouble::NaN),
      meter(nullptr)
{
    setMenu("KXGRAPHPANELANALOG");
    setMeasuringEnabled(true);
    // The first live graph creates the font that all share and the destructor of the last one
    // deletes it, so each constructor must raise the count exactly once.
    if (iCount++ == 0) {
        const int g = KxCanvas::getDotsPerGrid();
        pFont = new CFont;
        pFont->CreateFont(4 * g / 5, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    }
}

KxGraphPanelAnalog::~KxGraphPanelAnalog()
{
    // The children go while this is still an analog graph, so componentRemoved
    // never reaches a half-destroyed one.
    meter = nullptr;
    // With the meter link already null, updateMarkerLabels and doLayout skip the meter if the
    // removal of a curve calls them while the children are being deleted.
    deleteChildren();
    if (--iCount == 0) {
        delete pFont;
        pFont = nullptr;
    }
}

// Builds the children before the base's create runs. Later code finds them by name ("info",
// "meter", "spin"), so renaming one here would cut it off from layout and updates.
void KxGraphPanelAnalog::create()
{
    setName("analog");
    const int g = KxCanvas::getDotsPerGrid();
    auto* info = new KxContainer("info");
    info->create();
    info->setEnabled(false);
    info->setLayout(new KxFlowLayout());
    for (int i = 0; i < 3; ++i) {
        auto* label = new KxLabel;
        label->create();
        label->setEnabled(false);
        label->setBorder(false);
        label->setHorizontalAlignment(0);
        label->setSize(5 * g / 2, g - 4);
        info->add(label);
    }
    add(info);
    if (meterEnabled)
        setMeter(new KxDefaultMeter);
    auto* spin = new KxSpinControl;
    spin->create();
    spin->setName("spin");
    spin->setBorder(false);
    double lo = 0, hi = 0;
    xRange.getBounds(lo, hi);
    // The upper limit is passed first, here and in updateOffsetControl.
    spin->setLimits(hi, lo);
    spin->setVisible(false);
    add(spin);
    KxGraphPanel::create();
}

// ---- curves ------------------------------------------------------------------------------

bool KxGraphPanelAnalog::canContain(KxComponent* c)
{
    // A null or non-curve component fails the cast and is refused, as is a curve that isn't
    // analog.
    auto* curve = dynamic_cast<KxCurve*>(c);
    if (!curve || !curve->isAnalog())
        return false;
    // The maximum counts only with several curves. A single-curve graph accepts a curve even when
    // it holds one, because addCurve and componentPasting remove the old curve first.
    return !(multiCurve && isAtMaximum());
}

bool KxGraphPanelAnalog::addCurve(KxCurve* curve)
{
    // The isChild test keeps a curve that is added again from being removed by the clearing meant
    // for its predecessor. A null curve goes straight to the base.
    if (!multiCurve && curve && !isChild(curve)) {
        if (curve->getRecord())
            clearInfoLabels();
        removeAllCurves();
    }
    return KxGraphPanel::addCurve(curve);
}

// Returns the container that is to receive the pasted component, or null to refuse the paste. In
// single-curve mode an existing curve is removed here, before the new one arrives, and
// pastedIntoEmpty records whether there was none to replace.
KxContainer* KxGraphPanelAnalog::componentPasting(KxComponent* c)
{
    if (!multiCurve && dynamic_cast<KxCurve*>(c)) {
        if (getCurveCount() == 0) {
            pastedIntoEmpty = true;
            return this;
        }
        // With bQuery off the message box is skipped and the curve is replaced without asking; any
        // answer but Yes leaves the graph as it was.
        if (bQuery && MessageBox(nullptr, "Replace existing curve?", "Analog Graph", MB_YESNO) != IDYES)
            return nullptr;
        pastedIntoEmpty = false;
        removeAllCurves();
    }
    return this;
}

void KxGraphPanelAnalog::componentAdded(KxComponent* c)
{
    KxGraphPanel::componentAdded(c);
    // The link is made by type and name, so a meter that arrives by a route other than setMeter is
    // picked up too.
    if (auto* added = dynamic_cast<KxGraphMeter*>(c); added && added->getName() == "meter")
        meter = added;
    if (dynamic_cast<KxCurve*>(c) && !manualRangeY)
        resetZoomY();
}

void KxGraphPanelAnalog::componentRemoved(KxComponent* c)
{
    // The link is dropped before anything else runs, since the caller may delete the meter as soon
    // as it is removed, as setMeter does.
    if (c == meter)
        meter = nullptr;
    // The base stops listening to the curve and fires "curve.removed", so a
    // curve that moves to another graph never calls back into this one.
    KxGraphPanel::componentRemoved(c);
    if (!dynamic_cast<KxCurve*>(c))
        return;
    if (!multiCurve)
        clearInfoLabels();
    // The remaining curves move up in the legend, and the meter and the spin control must stop
    // showing values taken from the removed curve.
    doLayout();
    updateMarkerLabels();
    updateOffsetControl();
}

void KxGraphPanelAnalog::resolve(CObject* object)
{
    KxGraphPanel::resolve(object);
    // The marker readings and the offset span are both computed from curves, so they are worked
    // out again once the base has handled the resolved one.
    if (dynamic_cast<KxCurve*>(object)) {
        updateMarkerLabels();
        updateOffsetControl();
    }
}

void KxGraphPanelAnalog::clearInfoLabels()
{
    // Clears the first two labels; the third label that create adds keeps its text.
    for (int i = 0; i < 2; ++i)
        setExtendedText(i, "", 0, 0);
}

void KxGraphPanelAnalog::setExtendedText(int i, const char* text, int horizontalAlignment, int verticalAlignment)
{
    // Does nothing when the info container is absent or holds no label at index i, so it can be
    // called before create.
    KxContainer* info = findContainer("info");
    auto* label = info ? dynamic_cast<KxLabel*>(info->getComponent(i)) : nullptr;
    if (!label)
        return;
    label->setText(text);
    label->setHorizontalAlignment(horizontalAlignment);
    label->setVerticalAlignment(verticalAlignment);
    label->repaint();
}

// ---- Y range -------------------------------------------------------------------------------

void KxGraphPanelAnalog::setAutoRangeExtents(double min, double max)
{
    autoMin = min;
    autoMax = max;
}

// Widens the stored automatic range to take in the data and never narrows it: with a stored range
// of 0 to 10 and data from -2 to 8 the result is -2 to 10.
void KxGraphPanelAnalog::getAutoRangeExtents(double& min, double& max) const
{
    double dataMin = KxDouble::NaN, dataMax = KxDouble::NaN;
    findYExtents(dataMin, dataMax);
    min = autoMin;
    max = autoMax;
    // The negated test is also true when either side is NaN: without a data minimum the result is
    // autoMin, and without an autoMin it is the data minimum.
    if (!(dataMin >= autoMin))
        min = std::isfinite(dataMin) ? std::min(dataMin, std::isfinite(autoMin) ? autoMin : dataMin) : autoMin;
    if (dataMax > autoMax)
        max = dataMax;
}

// Fits the Y range to the curves and returns whether it changed anything. The automatic range
// takes precedence over the bounded choice, so with autoRangeCtrl on both resets give the same
// result. A manual range, or a limit that isn't finite, leaves the current range untouched.
bool KxGraphPanelAnalog::fitY(bool bounded)
{
    if (manualRangeY)
        return false;
    double lo = KxDouble::NaN, hi = KxDouble::NaN;
    if (autoRangeCtrl)
        getAutoRangeExtents(lo, hi);
    else if (bounded)
        findYBounds(lo, hi);
    else
        findYExtents(lo, hi);
    if (!std::isfinite(lo) || !std::isfinite(hi))
        return false;
    // The padding is a tenth of the value, or 1 at zero: a constant 5 is drawn over 4.5 to 5.5, a
    // constant -20 over -22 to -18, and a constant 0 over -1 to 1.
    if (lo == hi) {
        // A flat trace still gets a range to be drawn in.
        const double pad = lo == 0 ? 1.0 : std::fabs(lo) * 0.1;
        lo -= pad;
        hi += pad;
    }
    yRange.setBounds(lo, hi);
    yRange.setLimits(lo, hi);
    yRange.computeGrid(true);
    repaint();
    return true;
}

bool KxGraphPanelAnalog::resetZoomY() { return fitY(false); }

bool KxGraphPanelAnalog::resetZoomBoundedY() { return fitY(true); }

// ---- meter, spin control ---------------------------------------------------------------------

void KxGraphPanelAnalog::setMeter(KxGraphMeter* newMeter)
{
    if (meter) {
        // The local copy is needed because componentRemoved sets the field to null during remove,
        // before the delete.
        KxGraphMeter* old = meter;
        remove(old);
        delete old;
    }
    meter = nullptr;
    if (!newMeter) {
        newMeter = new KxDefaultMeter;
    }
    // A meter without children is taken as not yet created; one that has them isn't created twice.
    if (newMeter->getComponentCount() == 0)
        newMeter->create();
    // The name must be set before add, because componentAdded and the later lookups recognise the
    // meter by it.
    newMeter->setName("meter");
    add(newMeter);
    meter = newMeter;
}

void KxGraphPanelAnalog::updateMarkerLabels()
{
    if (!meter)
        return;
    // The meter reads values between the two markers, so it is hidden unless both are enabled and
    // there is a curve to read.
    if (getCurveCount() > 0 && isMarkerXEnabled() && isMarkerOEnabled()) {
        meter->setVisible(true);
        KxVector<KxCurve> curves;
        getCurveList(curves);
        meter->processData(curves, markerX, markerO);
    } else {
        meter->setVisible(false);
    }
}

void KxGraphPanelAnalog::updateOffsetControl()
{
    KxSpinControl* spin = getOffsetControl();
    if (!spin)
        return;
    KxCurve* curve = getActiveCurve();
    // These defaults, a span of 0 to 1 with value 0, stand when offsets are off or the active
    // curve has no record; extents that aren't finite fall back to them as well.
    double lo = 0, hi = 1, value = 0;
    if (curve && offsetEnabled && curve->getRecord()) {
        curve->getXExtents(lo, hi);
        value = curve->getXOffset();
        if (!std::isfinite(lo) || !std::isfinite(hi)) {
            lo = 0;
            hi = 1;
            value = 0;
        }
    }
    spin->setLimits(hi, lo);
    spin->setValue(value);
    spin->updateDisplay(false);
}

void KxGraphPanelAnalog::enableManualPrecision(bool on)
{
    KxGraphPanel::enableManualPrecision(on);
    // The spin control shows an X offset, so it follows the graph's precision setting here and in
    // setManualPrecision.
    if (KxSpinControl* spin = getOffsetControl())
        spin->enableManualPrecision(on);
}

void KxGraphPanelAnalog::setManualPrecision(int decimals)
{
    KxGraphPanel::setManualPrecision(decimals);
    if (KxSpinControl* spin = getOffsetControl())
        spin->setPrecision(decimals);
}

// ---- layout -----------------------------------------------------------------------------

CSize KxGraphPanelAnalog::getMinimumSize()
{
    const int g = KxCanvas::getDotsPerGrid();
    int width = 0;
    int meterHeight = 0;
    if (meter && meterEnabled) {
        width = meter->getPreferredSize().cx;
        meterHeight = meter->getMinimumSize().cy;
    }
    if (KxSpinControl* spin = getOffsetControl())
        width = std::max<int>(width, spin->getPreferredSize().cx);
    return CSize(std::max(width + 10 * g, 12 * g), std::max(4 * g, 2 * g + meterHeight * 6 / 5));
}

// Curve i gets the i-th equal slice of the legend column, which ends 3g
// before the plot so that the Y axis labels stay clear of it. When the slices
// are too low for a line of text, only as many entries as fit are shown (the
// active curve always among them); the hidden curves are still drawn.
void KxGraphPanelAnalog::layoutLeftLegend(const CRect& client, bool wide)
{
    const int g = KxCanvas::getDotsPerGrid();
    const int count = getCurveCount();
    if (count == 0)
        return;
    // The early return above guarantees a count of at least 1, which this clamp and the one for
    // shown need, as their upper limit must not fall below the lower.
    const int active = std::clamp(activeIndex, 0, count - 1);
    int height = plotRect.Height();
    // Keeps the foot of the column free for the spin control, which sits there at offset location
    // 0.
    if (offsetEnabled && offsetLocation == 0)
        height -= 3 * g / 2;
    const int lineHeight = 3 * g / 4 + 2;
    const int shown = std::clamp(height / lineHeight, 1, count);
    const int slice = std::max(1, height / shown);
    const int entryHeight = std::min(slice, g + 4);
    const int left = client.left + g / 4;
    const int right = std::max(left, plotRect.left - 3 * g);
    int place = 0;
    for (int i = 0; KxCurve* curve = getCurve(i); ++i) {
        // The last place goes to the active curve if it lies beyond the entries that fit. With 6
        // curves and 4 places, active curve 5 gives entries 0, 1, 2 and 5; active curve 1 gives 0
        // to 3.
        const bool listed = i < shown - 1 || i == active || (i == shown - 1 && active < shown);
        curve->setVisible(wide && listed);
        if (!listed)
            continue;
        const int top = plotRect.top + place * slice;
        curve->setBounds(CRect(left, top, right, top + entryHeight));
        ++place;
    }
}

void KxGraphPanelAnalog::doLayout()
{
    KxGraphPanel::doLayout();
    const int g = KxCanvas::getDotsPerGrid();
    const CRect client = getClientRect();
    // Legend entries end 3g before the plot, so with a left margin of 3g or less they would have
    // no width, and what stands in that column is hidden.
    const bool wide = plotRect.left - client.left > 3 * g;
    const int count = getCurveCount();
    // The meter ends g above the bottom margin, exactly where the spin control begins when it is
    // placed on the right.
    if (meter)
        meter->setBounds(CRect(plotRect.right + g / 2, plotRect.top, client.right, client.bottom - bottomMargin - g));
    if (KxSpinControl* spin = getOffsetControl()) {
        const int bottom = client.bottom - bottomMargin;
        if (offsetLocation == 0) {
            spin->setVisible(count > 0 && offsetEnabled && wide);
            spin->setBounds(CRect(client.left + 2, bottom - g, plotRect.left - 3 * g, bottom));
        } else {
            spin->setVisible(count > 0 && offsetEnabled);
            spin->setBounds(CRect(plotRect.right + g / 2, bottom - g, client.right, bottom));
        }
    }
    if (!multiCurve && count > 0) {
        // A lone curve is the active one by definition, so the index is forced to 0 and its entry
        // shown as checked.
        activeIndex = 0;
        KxCurve* curve = getCurve(0);
        curve->setVisible(wide);
        curve->setBounds(CRect(client.left, client.top + g / 4, plotRect.left - 3 * g,
                               client.top + g / 4 + 3 * g / 2 - 4));
        curve->setChecked(true);
        // Automatic colouring draws the lone curve in black, or in white when the colours are
        // inverted.
        if (isAutoColoring())
            curve->setLineColor(isInvertColors() ? 0xFFFFFF : 0x000000, false);
    } else {
        if (legendMode == 1)
            layoutLeftLegend(client, wide);
        for (int i = 0; KxCurve* curve = getCurve(i); ++i) {
            // The index also staggers the curve's glyphs in drawGlyphs, so it must follow the
            // order of the curves.
            curve->setImageIndex(i);
            curve->setGlyphVisible(isGlyphsEnabled());
            curve->setHatchGlyph(false);
            curve->setBorder(true);
            if (legendMode == 0)
                curve->setIconVisible(true);
            else if (legendMode == 1)
                curve->setIconVisible(wide);
        }
    }
    if (KxContainer* info = findContainer("info")) {
        // The labels share the left column with the spin control, so they give way whenever
        // offsets are on.
        info->setVisible(!multiCurve && !offsetEnabled && wide);
        info->setBounds(CRect(client.left, client.top + 2 * g, plotRect.left - g / 2, plotRect.bottom));
        info->doLayout();
    }
}

// ---- painting ------------------------------------------------------------------------------

void KxGraphPanelAnalog::drawGlyphs(KxGraphics& g, KxCurve* curve, int) const
{
    KxRecordProducer* record = curve ? curve->getRecord() : nullptr;
    if (!record)
        return;
    const int grid = KxCanvas::getDotsPerGrid();
    const int step = std::max(1, 3 * grid / 2);
    const int half = grid / 4;
    double first = 0, last = 0;
    curve->getXExtents(first, last);
    const COLORREF saved = curve->getTextColor();
    // Each image index shifts the start by g/2 so that glyphs of neighbouring curves don't
    // coincide. With g = 16 the spacing is 24 pixels and curves 0, 1 and 2 start at 0, 8 and 16;
    // curve 3 falls in step with curve 0 again.
    for (int x = plotRect.left + grid / 2 * std::max(0, curve->getImageIndex()); x < plotRect.right; x += step) {
        const double xValue = toRealX(x);
        // Written as a negation so that NaN extents skip the glyph too.
        if (!(xValue >= first && xValue <= last))
            continue;
        const double value = record->getValueAt(xValue, true);
        if (!std::isfinite(value))
            continue;
        // toLogicalY gives an offset from the plot's top, whereas x is already a panel coordinate.
        const CPoint point(x, toLogicalY(value) + plotRect.top);
        if (!plotRect.PtInRect(point))
            continue;
        const_cast<KxCurve*>(curve)->setImageColor(curve->getLineColor());
        curve->drawGlyph(g, CRect(point.x - half, point.y - half, point.x + half, point.y + half));
    }
    (void)saved;
}

void KxGraphPanelAnalog::drawYLimits(KxGraphics& g) const
{
    double ymin = 0, ymax = 0;
    yRange.getLimits(ymin, ymax);
    const double span = std::fabs(ymax - ymin);
    const int precision = std::min(3, yRange.getPrecision());
    auto text = [&](double v) {
        // A value under a thousandth of the span is shown as plain 0, so a rounding remnant such
        // as -1e-15 in a range of 10 doesn't produce an odd label.
        if (std::fabs(v) < span / 1000)
            v = 0;
        return KxDouble::toLabel(v, precision, ymin, ymax);
    };
    CDC* dc = g.getDC();
    CFont* old = pMedFont ? dc->SelectObject(pMedFont) : nullptr;
    // Moves the baselines inside the plot's height: with g = 16 and the font present this is 6, so
    // the minimum stands 6 pixels above the bottom and the maximum's baseline 12 below the top.
    const int raise = (pMedFont ? KxCanvas::getDotsPerGrid() : 0) / 3 + 1;
    const int right = plotRect.left - KxCanvas::getDotsPerGrid() / 4;
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(0x000000);
    dc->SetTextAlign(TA_RIGHT | TA_BASELINE);
    dc->TextOut(right, plotRect.bottom - raise, CString(text(ymin).c_str()));
    dc->TextOut(right, plotRect.top + raise * 2, CString(text(ymax).c_str()));
    dc->SetTextAlign(TA_LEFT | TA_TOP);
    // The shared font must not stay selected in the device context, since GDI can't properly
    // delete a font that is still in use.
    if (old)
        dc->SelectObject(old);
}

void KxGraphPanelAnalog::paint(KxGraphics& g)
{
    paintBackdrop(g, true);
    drawCurves(g);
    if (isGlyphsEnabled() && !plotRect.IsRectEmpty()) {
        KxGraphics plot(g);
        // A glyph reaches g/4 beyond its point, so one near the edge would otherwise spill over
        // the axes.
        plot.clipRect(plotRect);
        for (int i = 0; KxCurve* curve = getCurve(i); ++i)
            drawGlyphs(plot, curve, i);
    }
    paintTriggerAndMarkers(g);
    // Focus is shown by a left edge 3 pixels wide instead of 1, growing outwards from the plot; a
    // printout gets the thin edge.
    const int width = inFocus(this) && !g.isPrinting() ? 3 : 1;
    g.getDC()->FillSolidRect(CRect(plotRect.left - width + 1, plotRect.top, plotRect.left + 1, plotRect.bottom),
                             isInvertColors() ? 0xFFFFFF : 0x000000);
    paintOverlays(g);
}

// ---- commands and mouse -----------------------------------------------------------------------

bool KxGraphPanelAnalog::onCommand(KxEvent& e)
{
    if (toggleCrossHairOnCommand(e))
        return true;
    return KxGraphPanel::onCommand(e);
}

void KxGraphPanelAnalog::mousePressed(KxEvent& e) { KxGraphPanel::mousePressed(e); }
void KxGraphPanelAnalog::mouseDragged(KxEvent& e) { KxGraphPanel::mouseDragged(e); }
void KxGraphPanelAnalog::mouseReleased(KxEvent& e) { KxGraphPanel::mouseReleased(e); }

bool KxGraphPanelAnalog::isInsideAdvancedFrame() const
{
    const KxComponent* frame = findAncestor("frame");
    // Compares the exact class name, so a frame of a class derived from KxGraphFrame with its own
    // runtime class doesn't match.
    return frame && frame->GetRuntimeClass() && std::strcmp(frame->GetRuntimeClass()->m_lpszClassName, "KxGraphFrame") == 0;
}

bool KxGraphPanelAnalog::properties(CWnd* window)
{
    KxGraphPanelAnalogDialog dialog(*this, window);
    // Anything but OK returns before the layout, the modified mark and the event, so listeners
    // hear of confirmed changes only.
    if (runPropertiesDialog(dialog) != IDOK)
        return false;
    doLayout();
    repaint();
    setModified(true);
    actionEvent("modified");
    return true;
}

// ---- persistence -------------------------------------------------------------------------------

void KxGraphPanelAnalog::Serialize(CArchive& archive)
{
    KxGraphPanel::Serialize(archive);
    if (archive.IsStoring()) {
        archive << kAnalogVersion;
        // The bit positions are part of the archive format and must match those read below; new
        // flags need unused positions.
        KxBitSet bits;
        bits.set(0, multiCurve);
        bits.set(1, manualRangeY);
        bits.set(2, pastedIntoEmpty);
        bits.set(3, autoRangeCtrl);
        bits.set(4, meterEnabled);
        bits.writeObject(archive);
        archive << static_cast<CObject*>(meter);
        archive << autoMax << autoMin;
        return;
    }
    int version = 0;
    archive >> version;
    if (version > 0) {
        KxBitSet bits;
        bits.readObject(archive);
        multiCurve = bits.isSet(0);
        manualRangeY = bits.isSet(1);
        pastedIntoEmpty = bits.isSet(2);
        autoRangeCtrl = bits.isSet(3);
        meterEnabled = bits.isSet(4);
    }
    if (version > 1) {
        // The meter is stored with the children, so this field only links to
        // it: a link to anything but a meter child of this graph is ignored.
        auto* stored = static_cast<KxGraphMeter*>(archive.ReadLinkedObject(RUNTIME_CLASS(KxGraphMeter)));
        // If the link doesn't lead to a child of this graph, the child named "meter" is used, or
        // null when there is none.
        meter = stored && stored->getParent() == this ? stored
                                                      : dynamic_cast<KxGraphMeter*>(findComponent("meter"));
    }
    // Older archives leave the extents as they are. The maximum comes before the minimum, as it
    // was written.
    if (version > 2)
        archive >> autoMax >> autoMin;
}

// The base copies first because the meter lookup at the end needs the cloned children. A source
// that isn't an analog graph gives its base part only.
void KxGraphPanelAnalog::copy(const KxObject& other)
{
    KxGraphPanel::copy(other);
    const auto* analog = dynamic_cast<const KxGraphPanelAnalog*>(&other);
    if (!analog)
        return;
    pastedIntoEmpty = analog->pastedIntoEmpty;
    multiCurve = analog->multiCurve;
    manualRangeY = analog->manualRangeY;
    autoRangeCtrl = analog->autoRangeCtrl;
    meterEnabled = analog->meterEnabled;
    autoMax = analog->autoMax;
    autoMin = analog->autoMin;
    // The container copy cloned the meter with the other children: that child
    // is the meter, so a copy never ends with two.
    meter = dynamic_cast<KxGraphMeter*>(findComponent("meter"));
}
