/*
 * Draws a graph's curves as vertical lines, outlined columns or filled columns, which are
 * overlaid, set side by side or stacked. Painting works the bars out anew from the records: a
 * compute method turns samples into pixel figures relative to the plot's corner, then drawBars
 * shifts them to the plot and applies the style. Adding a curve can refit the Y range through
 * resetZoomY, unless a manual range or the suppress flag forbids it. Layout puts the meter, the
 * offset control and the legend around the plot. Mouse presses are translated into the buttons and
 * modifiers the base class works with.
 */
#include "graphs/KxBarGraphPanel.h"

#include "controls/KxSpinControl.h"
#include "foundation/KxDouble.h"
#include "framework/KxCanvas.h"
#include "framework/KxEvent.h"
#include "graphics/KxGraphics.h"
#include "graphs/KxBarGraphPanelDialog.h"
#include "graphs/KxCurve.h"
#include "graphs/KxDefaultMeter.h"
#include "graphs/KxGraphMeter.h"
#include "platform/core/CArchive.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CFont.h"
#include "platform/ui/SysColors.h"
#include "platform/ui/WinMessages.h"
#include "records/KxColumnDecimator.h"
#include "records/KxCoordinates.h"
#include "records/KxRecord.h"
#include "records/KxRecordProducer.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_SERIAL(KxBarGraphPanel, KxGraphPanel, 0)

namespace {

// Goes up when fields are appended to the stream. Serialize tests it step by step, so a version 3
// archive yields the flags, scale, offset, word and display mode, and the later fields keep their
// current values.
constexpr int kBarVersion = 6;

struct Scales
{
    double xMin, yMin, xScale, yScale;
    int width, height;
};

// The extremes of a curve's values over [i1, i2]; NaN for none.
void curveExtents(const KxRecordProducer& record, int i1, int i2, double& lo, double& hi)
{
    lo = hi = KxDouble::NaN;
    if (i1 < 0 || i2 < i1)
        return;
    // The record takes a start and a count, hence the + 1 for an inclusive range: indices 4 to 6
    // are three samples.
    const double low = record.getMinValue(i1, i2 - i1 + 1);
    const double high = record.getMaxValue(i1, i2 - i1 + 1);
    // An infinite, NaN or MAX_VALUE result counts as no minimum and leaves lo at NaN. The two ends
    // are judged separately, so one can be set without the other.
    if (std::isfinite(low) && low != KxDouble::MAX_VALUE)
        lo = low;
    if (std::isfinite(high) && high != -KxDouble::MAX_VALUE)
        hi = high;
}

} // namespace

// ---- construction ---------------------------------------------------------------------------

KxBarGraphPanel::KxBarGraphPanel(bool meterEnabled)
    : meterEnabled(meterEnabled), autoRangeMin(KxDouble::NaN), autoRangeMax(KxDouble::NaN)
{
    setMenu("KxBarGraphPanel");
    setMeasuringEnabled(true);
}

// Only the meter read from an archive is deleted here; it is held apart from the child component
// named "meter".
KxBarGraphPanel::~KxBarGraphPanel()
{
    delete storedMeter;
    storedMeter = nullptr;
}

void KxBarGraphPanel::create()
{
    setName("KxBarGraphPanel");
    if (meterEnabled)
        setMeter(new KxDefaultMeter);
    auto* spin = new KxSpinControl;
    spin->setName("spin");
    spin->create();
    spin->setBorder(false);
    spin->setVisible(false);
    double xmin = 0, xmax = 0;
    getXRange(xmin, xmax);
    spin->setRange(xmax, xmin);
    add(spin);
    KxGraphPanel::create();
}

// Takes ownership of the meter and deletes the one it replaces. Passing the current meter changes
// nothing, which keeps it from being deleted and then added again. Null installs a default meter
// instead of leaving the panel without one.
void KxBarGraphPanel::setMeter(KxGraphMeter* meter)
{
    KxGraphMeter* current = getMeter();
    if (meter && meter == current)
        return;
    if (current) {
        remove(current);
        delete current;
    }
    if (!meter)
        meter = new KxDefaultMeter;
    // A meter that already has children, such as a clone, is not built a second time.
    if (meter->getComponentCount() == 0)
        meter->create();
    // getMeter finds the meter by this name, so another name would hide it from layout, marker
    // updates and the next setMeter.
    meter->setName("meter");
    add(meter);
}

KxGraphMeter* KxBarGraphPanel::getMeter() const { return dynamic_cast<KxGraphMeter*>(findComponent("meter")); }

void KxBarGraphPanel::setAutoRangeExtents(double min, double max)
{
    autoRangeMin = min;
    autoRangeMax = max;
}

// Widens the set extents to take in the data but does not narrow them: extents of -1 to 1 with
// data from -0.5 to 3 give -1 to 3. Comparisons with NaN are false, which is why unset extents
// need their own test.
void KxBarGraphPanel::getAutoRangeExtents(double& lo, double& hi) const
{
    lo = autoRangeMin;
    hi = autoRangeMax;
    double ylo = 0, yhi = 0;
    findYExtents(ylo, yhi);
    // Unset extents take the data's.
    if (ylo < autoRangeMin || std::isnan(autoRangeMin))
        lo = ylo;
    if (yhi > autoRangeMax || std::isnan(autoRangeMax))
        hi = yhi;
}

// A value outside the known modes is ignored. Serialize relies on this, so an unknown mode in an
// archive leaves the current one in place.
void KxBarGraphPanel::setDisplayMode(int mode)
{
    if (mode >= OVERLAY && mode <= STACK)
        displayMode = mode;
}

void KxBarGraphPanel::setDisplayOption(int option)
{
    if (option >= BARS && option <= COLUMNS_FILLED)
        displayOption = option;
}

void KxBarGraphPanel::setXIntercept(double x)
{
    if (std::isfinite(x))
        xIntercept = x;
}

void KxBarGraphPanel::setYIntercept(double y)
{
    if (std::isfinite(y))
        yIntercept = y;
}

bool KxBarGraphPanel::canContain(KxComponent* component)
{
    auto* curve = dynamic_cast<KxCurve*>(component);
    return curve && curve->isAnalog() && !isAtMaximum();
}

// Room for the plot plus the wider of meter and offset control, with a fifth added to the meter's
// height. With 10 dots per grid, a preferred width of 40 and a meter height of 50, the result is
// 140 by 80; with neither control it is 120 by 40.
CSize KxBarGraphPanel::getMinimumSize()
{
    const int g = KxCanvas::getDotsPerGrid();
    int width = 0, meterHeight = 0;
    if (KxGraphMeter* meter = getMeter(); meter && meterEnabled) {
        width = meter->getPreferredSize().cx;
        meterHeight = meter->getMinimumSize().cy;
    }
    if (KxSpinControl* spin = getOffsetControl())
        width = std::max<int>(width, spin->getPreferredSize().cx);
    return CSize(std::max(width + 10 * g, 12 * g), std::max(4 * g, 2 * g + meterHeight * 6 / 5));
}

void KxBarGraphPanel::enableManualPrecision(bool on)
{
    KxGraphPanel::enableManualPrecision(on);
    if (KxSpinControl* spin = getOffsetControl())
        spin->enableManualPrecision(on);
}

void KxBarGraphPanel::setManualPrecision(int decimals)
{
    KxGraphPanel::setManualPrecision(decimals);
    if (KxSpinControl* spin = getOffsetControl())
        spin->setPrecision(decimals);
}

void KxBarGraphPanel::updateBuffers() {}

// ---- persistence -----------------------------------------------------------------------------

void KxBarGraphPanel::Serialize(CArchive& archive)
{
    KxGraphPanel::Serialize(archive);
    if (archive.IsStoring()) {
        archive << kBarVersion;
        // The bit numbers are part of the archive format; the reading branch below must use the
        // same ones.
        KxBitSet bits;
        bits.set(0, xRangeUpdate);
        bits.set(1, yRangeUpdate);
        bits.set(2, manualRangeY);
        bits.set(3, autoRangeCtrl);
        bits.set(4, meterEnabled);
        bits.writeObject(archive);
        archive << archiveScale << archiveOffset << archiveWord << displayMode << displayOption;
        archive.WriteObject(storedMeter);
        archive << autoRangeMax << autoRangeMin;
        return;
    }
    int version = 0;
    archive >> version;
    if (version > 0) {
        KxBitSet bits;
        bits.readObject(archive);
        xRangeUpdate = bits.isSet(0);
        yRangeUpdate = bits.isSet(1);
        manualRangeY = bits.isSet(2);
        autoRangeCtrl = bits.isSet(3);
        meterEnabled = bits.isSet(4);
        archive >> archiveScale >> archiveOffset;
    }
    if (version > 1)
        archive >> archiveWord;
    int value = 0;
    if (version > 2) {
        archive >> value;
        setDisplayMode(value);
    }
    if (version > 3) {
        archive >> value;
        setDisplayOption(value);
    }
    // The meter held so far is deleted before the new one is read, so loading into a used panel
    // does not leak it.
    if (version > 4) {
        delete storedMeter;
        storedMeter = nullptr;
        // Owned: a back-reference could give the meter two owners.
        CObject* object = archive.ReadOwnedObject(RUNTIME_CLASS(KxGraphMeter));
        storedMeter = dynamic_cast<KxGraphMeter*>(object);
        // An object of another class is of no use here and, being owned, has to be deleted.
        if (!storedMeter)
            delete object;
    }
    if (version > 5)
        archive >> autoRangeMax >> autoRangeMin;
}

// Copies the settings and gives this panel its own clone of the other's meter. Sharing the pointer
// would not do, since setMeter deletes the meter it replaces.
void KxBarGraphPanel::copy(const KxObject& other)
{
    KxGraphPanel::copy(other);
    const auto* panel = dynamic_cast<const KxBarGraphPanel*>(&other);
    if (!panel)
        return;
    xRangeUpdate = panel->xRangeUpdate;
    yRangeUpdate = panel->yRangeUpdate;
    archiveWord = panel->archiveWord;
    displayMode = panel->displayMode;
    displayOption = panel->displayOption;
    manualRangeY = panel->manualRangeY;
    autoRangeCtrl = panel->autoRangeCtrl;
    autoRangeMax = panel->autoRangeMax;
    autoRangeMin = panel->autoRangeMin;
    meterEnabled = panel->meterEnabled;
    if (KxGraphMeter* meter = panel->getMeter())
        if (auto* clone = dynamic_cast<KxGraphMeter*>(meter->clone()))
            setMeter(clone);
}

// ---- curves and ranges ---------------------------------------------------------------------

void KxBarGraphPanel::resolveAll(CObject* object)
{
    KxGraphPanel::resolveAll(object);
    if (dynamic_cast<KxRecordProducer*>(object))
        updateBuffers();
}

void KxBarGraphPanel::componentAdded(KxComponent* c)
{
    // The base fits Y for every curve; here only the first one, or every one
    // when stacked, does.
    suppressRescale = true;
    KxGraphPanel::componentAdded(c);
    suppressRescale = false;
    // The flag has to be down by now, because resetZoomY refuses while it is set. The new curve is
    // already counted, so a count of 1 means it is the first. Later curves leave the Y range alone
    // unless the graph is stacked.
    if (dynamic_cast<KxCurve*>(c) && !manualRangeY && (displayMode == STACK || getCurveCount() == 1))
        resetZoomY();
}

void KxBarGraphPanel::componentRemoved(KxComponent* c)
{
    // The base stops listening to the curve, fires "curve.removed", lays out
    // and refreshes the meter and the offset control.
    KxGraphPanel::componentRemoved(c);
}

// Adds up the negative minima and the positive maxima of the curves over the visible X range.
// Curves spanning -2 to 5 and 1 to 4 give -2 to 9. Starting from 0 keeps zero in the range. The
// extremes may fall at different times, so the real stack can be smaller than this. Without curves
// both ends are NaN, which fitY turns down.
void KxBarGraphPanel::getStackedYRange(double& lo, double& hi) const
{
    lo = hi = KxDouble::NaN;
    if (getCurveCount() == 0)
        return;
    lo = hi = 0.0;
    double xmin = 0, xmax = 0;
    getXRange(xmin, xmax);
    for (int i = 0; KxCurve* curve = getCurve(i); ++i) {
        const KxRecordProducer* record = curve->getRecord();
        if (!record)
            continue;
        double low = 0, high = 0;
        curveExtents(*record, record->findIndex(xmin), record->findIndex(xmax), low, high);
        // NaN fails both tests, so a curve without usable samples adds nothing.
        if (low < 0)
            lo += low;
        if (high > 0)
            hi += high;
    }
}

// The same sums as getStackedYRange, but over whole records, whatever part of X is in view.
void KxBarGraphPanel::getStackedBoundedYRange(double& lo, double& hi) const
{
    lo = hi = KxDouble::NaN;
    if (getCurveCount() == 0)
        return;
    lo = hi = 0.0;
    for (int i = 0; KxCurve* curve = getCurve(i); ++i) {
        const KxRecordProducer* record = curve->getRecord();
        if (!record)
            continue;
        double low = 0, high = 0;
        // An empty record passes -1 as its last index, which curveExtents answers with NaN.
        curveExtents(*record, 0, record->getSampleCount() - 1, low, high);
        if (low < 0)
            lo += low;
        if (high > 0)
            hi += high;
    }
}

// Common last step of both zoom resets. It returns false when there is nothing finite to fit or
// the range refuses the limits.
bool KxBarGraphPanel::fitY(double lo, double hi)
{
    if (std::isnan(lo) && std::isnan(hi))
        return false;
    // A single missing end takes the value of the other, so NaN and 4 become 4 and 4.
    if (std::isnan(lo))
        lo = hi;
    if (std::isnan(hi))
        hi = lo;
    if (!std::isfinite(lo) || !std::isfinite(hi))
        return false;
    yRange.setBounds(lo, hi);
    if (!yRange.setLimits(lo, hi))
        return false;
    yRange.computeGrid(true);
    invalidate(false);
    return true;
}

// Fits Y to the data and reports whether it did. Stacking comes before the automatic extents,
// because those describe single curves and not their sums.
bool KxBarGraphPanel::resetZoomY()
{
    if (manualRangeY || suppressRescale)
        return false;
    double lo = 0, hi = 0;
    if (displayMode == STACK)
        getStackedYRange(lo, hi);
    else if (autoRangeCtrl)
        getAutoRangeExtents(lo, hi);
    else
        findYExtents(lo, hi);
    return fitY(lo, hi);
}

bool KxBarGraphPanel::resetZoomBoundedY()
{
    if (manualRangeY)
        return false;
    double lo = 0, hi = 0;
    if (displayMode == STACK)
        getStackedBoundedYRange(lo, hi);
    else
        findYBounds(lo, hi);
    return fitY(lo, hi);
}

// ---- layout ---------------------------------------------------------------------------------

void KxBarGraphPanel::doLayout()
{
    KxGraphPanel::doLayout();
    const int u = getUnitSize();
    const CRect client = getClientRect();
    const int count = getCurveCount();
    // Legend and left offset control both end three units short of the plot, so a left margin of
    // that size or less leaves them no width.
    const bool legendShown = leftMargin > 3 * u;
    // 1. The meter in the right margin.
    if (KxGraphMeter* meter = getMeter())
        meter->setBounds(CRect(client.right - rightMargin + u / 2, client.top + topMargin, client.right,
                               client.bottom - bottomMargin - u));
    // 2. The offset control, left or right.
    const bool spinLeft = offsetEnabled && offsetLocation == 0;
    if (KxSpinControl* spin = getOffsetControl()) {
        const int yb = client.bottom - bottomMargin;
        if (offsetLocation == 1) {
            spin->setBounds(CRect(client.right - rightMargin + u / 2, yb - u, client.right, yb));
            spin->setVisible(count > 0 && offsetEnabled);
        } else {
            spin->setBounds(CRect(client.left + 2, yb - u, leftMargin - 3 * u, yb));
            spin->setVisible(count > 0 && offsetEnabled && legendShown);
        }
    }
    // 3. The legend.
    if (count == 0)
        return;
    // Removing curves can leave the active index past the end; it is brought back before the
    // legend marks its entry.
    activeIndex = std::clamp(activeIndex, 0, count - 1);
    const int top = plotRect.top;
    // The legend column ends higher when the offset control sits at the lower left, so the two do
    // not overlap.
    const int bottom = spinLeft ? plotRect.bottom - 3 * u / 2 : plotRect.bottom;
    const int w = plotRect.Width();
    for (int i = 0; KxCurve* curve = getCurve(i); ++i) {
        // Mode 1 stacks the entries left of the plot, mode 0 sets them in a row above it. Both
        // edges come from the same formula, so neighbours meet and rounding leaves no gap: three
        // entries in 100 pixels run 0 to 33, 33 to 66 and 66 to 100.
        if (legendMode == 1) {
            curve->setVisible(legendShown);
            curve->setBounds(CRect(client.left, top + (bottom - top) * i / count, plotRect.left - 3 * u,
                                   top + (bottom - top) * (i + 1) / count));
        } else if (legendMode == 0) {
            curve->setBounds(
                CRect(plotRect.left + w * i / count, client.top, plotRect.left + w * (i + 1) / count, plotRect.top));
        }
        curve->setImageIndex(i);
        curve->setChecked(i == activeIndex);
        curve->setGlyphVisible(isGlyphsEnabled());
        curve->setHatchGlyph(isGlyphsEnabled());
        curve->setBorder(true);
        // The palettes are used in steps of six, so the seventh curve gets the first colour again.
        if (isAutoColoring())
            curve->setLineColor((isInvertColors() ? cColors2 : cColors1)[i % 6], false);
    }
}

// ---- bars ---------------------------------------------------------------------------------------

int KxBarGraphPanel::getBarWidth(const KxCurve* curve) const
{
    const int n = curve ? curve->getSampleCount() : 0;
    const int c = std::max(1, getCurveCount());
    double xmin = 0, xmax = 0, boundsMin = 0, boundsMax = 0;
    getXRange(xmin, xmax);
    xRange.getBounds(boundsMin, boundsMax);
    const double span = xmax - xmin;
    if (n <= 0 || !(span > 0))
        return 1;
    const double xScale = plotRect.Width() / span;
    const int w = KxCoordinates::truncate((boundsMax - boundsMin) / n * xScale + 0.5) / c;
    return w <= 1 ? 1 : w - 1;
}

// Fills bars with one entry per finite sample in view, in pixels from the plot's top-left corner.
// A negative last means up to the end of the view; paint passes 0 and -1 to get all of it.
void KxBarGraphPanel::computeBars(const KxCurve* curve, int first, int last, std::vector<detail::Bar>& bars) const
{
    bars.clear();
    const KxRecordProducer* record = curve ? curve->getRecord() : nullptr;
    const double* x = record ? record->getXData() : nullptr;
    const int n = record ? record->getSampleCount() : 0;
    if (!x || !record->getYData() || n <= 1)
        return;
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    getXRange(xmin, xmax);
    getYRange(ymin, ymax);
    // The window over the visible X range, as the digital graph takes it.
    const int lo = record->findIndex(xmin) - 1;
    // The window takes in one more sample on either side, so bars reaching in from the edge are
    // drawn. If the view's limits are at indices 40 and 60, a call with 0 and -1 ends up with
    // first 39 and last 62, last being exclusive.
    if (lo >= first)
        first = lo;
    const int hi = record->findIndex(xmax) + 2;
    if (last < 0 || last >= hi)
        last = std::min(hi, n);
    // After both clamps at least one valid index remains, even when the view lies beyond the data.
    last = std::clamp(last, 1, n);
    first = std::clamp(first, 0, last - 1);

    const int width = plotRect.Width(), height = plotRect.Height();
    const double xSpan = xmax - xmin, ySpan = ymax - ymin;
    // An empty span falls back to a scale of 1, which avoids dividing by zero.
    const KxColumnMapping columns{xmin, xSpan > 0 ? width / xSpan : 1.0};
    const double yScale = ySpan > 0 ? height / ySpan : 1.0;
    int k = 0;
    // Position of the curve in the panel. It sets the sideways shift in OFFSET mode and the hatch,
    // and drawBars uses it to look up the colour.
    while (getCurve(k) && getCurve(k) != curve)
        ++k;
    const int barWidth = getBarWidth(curve);
    const int u = getUnitSize();
    const CRect reach(-u, -u, width + u, height + u);
    const double offset = record->getTraceOffset();
    // Pixel rows grow downwards, so values are subtracted from the height. With 200 pixels for -1
    // to 1, a trace offset of 0 gives row 100 and a sample of 0.5 gives row 50.
    const int yBase = height - KxCoordinates::truncate((offset - ymin) * yScale);
    for (int i = first; i < last; ++i) {
        const double v = record->getValueAt(i);
        if (!std::isfinite(v))
            continue;
        int px = columns.column(x[i]);
        // Curves stand side by side: with a bar width of 4, the third curve is moved 8 pixels to
        // the right.
        if (displayMode == OFFSET)
            px += k * barWidth;
        const int yTop = height - KxCoordinates::truncate(yScale * (v - ymin));
        if (!reach.PtInRect(CPoint(px, yBase)) && !reach.PtInRect(CPoint(px, yTop)))
            continue;
        // In BARS style the figure is a plain vertical line, so its end column equals its start.
        bars.push_back({px, yBase, displayOption == BARS ? px : px + barWidth, yTop, k, (k + 3) % 6});
    }
}

// Builds one pile of bars per reference sample, positive values upwards and negative ones
// downwards. Bars use the same corner-relative pixels as computeBars, and their curve number is
// the index in the list passed in, which drawBars looks up again with getCurve, so the list must
// keep the panel's order.
void KxBarGraphPanel::computeStackedBars(const KxVector<KxCurve>& curves, int first, int last,
                                         std::vector<detail::Bar>& bars) const
{
    bars.clear();
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    getXRange(xmin, xmax);
    getYRange(ymin, ymax);
    // The stack's positions are the times of the curve with the most samples
    // in view; every curve is read at those times (at or before each), so
    // curves of other lengths, rates or offsets line up by time.
    const KxRecordProducer* reference = nullptr;
    const KxRecordProducer* bottom = nullptr;
    int lo = 0, hi = -1;
    for (int i = 0; i < curves.size(); ++i) {
        const KxRecordProducer* record = curves.elementAt(i) ? curves.elementAt(i)->getRecord() : nullptr;
        if (!record || !record->getXData() || !record->getYData() || record->getSampleCount() <= 0)
            continue;
        // The first curve with data supplies the trace offset from which the piles start.
        if (!bottom)
            bottom = record;
        const int a = std::max(record->findIndex(xmin), 0), b = record->findIndex(xmax);
        // On a tie the earlier curve stays the reference.
        if (!reference || b - a > hi - lo) {
            reference = record;
            lo = a;
            hi = b;
        }
    }
    if (!reference)
        return;
    const int n = reference->getSampleCount();
    // One sample past the view is included, but not beyond the record. Limits at 40 and 60 in a
    // long record give hi 61 and an exclusive last of 62.
    hi = std::min(hi + 1, n - 1);
    if (last < 0 || last > hi + 1)
        last = hi + 1;
    last = std::max(last, 1);
    first = std::clamp(std::max(first, lo), 0, last - 1);

    const int width = plotRect.Width(), height = plotRect.Height();
    const double xSpan = xmax - xmin, ySpan = ymax - ymin;
    const KxColumnMapping columns{xmin, xSpan > 0 ? width / xSpan : 1.0};
    const double yScale = ySpan > 0 ? height / ySpan : 1.0;
    auto baseline = [&](double v) { return (height - 1) - KxCoordinates::truncate((v - ymin) * yScale); };
    int barWidth = 1;
    for (int i = 0; i < curves.size(); ++i)
        if (curves.elementAt(i) && curves.elementAt(i)->getRecord() == reference)
            barWidth = getBarWidth(curves.elementAt(i));
    const int u = getUnitSize();
    const CRect reach(-u, -u, width + u, height + u);
    const double* times = reference->getXData();
    for (int p = first; p < last; ++p) {
        const double t = times[p];
        const int px = columns.column(t);
        // Both tops start on the bottom curve's zero level at this x.
        CPoint positiveTop(px, baseline(bottom->getTraceOffset())), negativeTop = positiveTop;
        // Separate sums keep the signs apart. Values of 3, -2 and 4 give bars from 0 to 3, from 0
        // to -2 and from 3 to 7; a single sum would draw the third one over the first.
        double positive = 0.0, negative = 0.0;
        for (int i = 0; i < curves.size(); ++i) {
            const KxRecordProducer* record = curves.elementAt(i) ? curves.elementAt(i)->getRecord() : nullptr;
            if (!record || !record->getXData() || !record->getYData())
                continue;
            const int j = record->findIndexAtOrBefore(t);
            if (j < 0)
                continue; // this curve has no sample here
            const double v = record->getValueAt(j);
            // A NaN added to the sum would spoil the bars of the curves that follow at this
            // position.
            if (!std::isfinite(v))
                continue;
            double& sum = v >= 0 ? positive : negative;
            sum += v;
            const double s = sum;
            CPoint& top = s >= 0 ? positiveTop : negativeTop;
            const CPoint base = top;
            const CPoint end(displayOption == BARS ? px : px + barWidth, baseline(s));
            if (reach.PtInRect(base) || reach.PtInRect(CPoint(px, end.y)))
                bars.push_back({base.x, base.y, end.x, end.y, i, (p + 3) % 6});
            // Moves on even when the bar was left out, since the next curve's bar has to start
            // where this one ended.
            top = CPoint(px, end.y);
        }
    }
}

// Paints figures from either compute method, adding the plot's corner to their coordinates. BARS
// is settled first; for columns, enabled glyphs give a hatched and outlined box whichever column
// style is set.
void KxBarGraphPanel::drawBars(KxGraphics& g, const std::vector<detail::Bar>& bars) const
{
    CDC* dc = g.getDC();
    const CPoint origin = plotRect.TopLeft();
    const COLORREF back = isInvertColors() ? COLORREF(0x000000) : GetSysColor(COLOR_WINDOW);
    for (const detail::Bar& bar : bars) {
        const KxCurve* curve = getCurve(bar.curve);
        const COLORREF colour = curve ? curve->getLineColor() : 0;
        g.setColor(colour, 3, 0);
        const int x0 = origin.x + bar.x, x1 = origin.x + bar.xEnd;
        const int y0 = origin.y + bar.yBase, y1 = origin.y + bar.yTop;
        if (displayOption == BARS) {
            g.drawLine(x0, y0, x0, y1);
            continue;
        }
        CRect box(x0, y0, x1, y1);
        // A positive value ends above its base, for example base row 100 and end row 50, which
        // makes the box upside down until it is normalised.
        box.NormalizeRect();
        if (isGlyphsEnabled()) {
            g.fillHatchedRect(box, colour, back, bar.hatch);
            g.drawRect(box);
        } else if (displayOption == COLUMNS) {
            g.drawRect(box);
        } else if (dc) {
            dc->FillSolidRect(&box, colour);
        }
    }
}

void KxBarGraphPanel::drawSegments(KxGraphics& g, KxCurve* curve, int first, int last) const
{
    std::vector<detail::Bar> bars;
    computeBars(curve, first, last, bars);
    drawBars(g, bars);
}

void KxBarGraphPanel::drawStackedSegments(KxGraphics& g, const KxVector<KxCurve>& curves, int first, int last) const
{
    std::vector<detail::Bar> bars;
    computeStackedBars(curves, first, last, bars);
    drawBars(g, bars);
}

// Writes the two ends of the Y range to the left of the plot, right-aligned a quarter unit from
// its edge.
void KxBarGraphPanel::drawYLimits(KxGraphics& g) const
{
    double ymin = 0, ymax = 0;
    getYRange(ymin, ymax);
    const double span = std::fabs(ymax - ymin);
    const int precision = std::min(3, yRange.getPrecision());
    auto text = [&](double v) {
        // Values tiny against the span are shown as 0, so a rounding remainder does not appear in
        // a label. For -1 to 1 the threshold is 0.002.
        if (std::fabs(v) < span / 1000)
            v = 0;
        return KxDouble::toLabel(v, precision, ymin, ymax);
    };
    CDC* dc = g.getDC();
    if (!dc)
        return;
    CFont* old = pMedFont ? dc->SelectObject(pMedFont) : nullptr;
    TEXTMETRIC metrics{};
    dc->GetTextMetrics(&metrics);
    const int third = int(metrics.tmHeight) / 3;
    const int right = plotRect.left - getUnitSize() / 4;
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(0x000000);
    dc->SetTextAlign(TA_RIGHT | TA_TOP);
    dc->TextOut(right, plotRect.bottom - third - 1, CString(text(ymin).c_str()));
    dc->TextOut(right, plotRect.top - third - 1, CString(text(ymax).c_str()));
    // Alignment and font belong to the device context, so both are set back for the drawing that
    // follows.
    dc->SetTextAlign(TA_LEFT | TA_TOP);
    if (old)
        dc->SelectObject(old);
}

// The order decides what covers what: backdrop, bars, trigger and markers, the left axis line,
// then the overlays.
void KxBarGraphPanel::paint(KxGraphics& g)
{
    paintBackdrop(g, true);
    if (isShowing() && !plotRect.IsRectEmpty()) {
        KxGraphics plot(g);
        // The compute methods let bars reach a unit beyond the plot; the clip cuts them at its
        // edge.
        plot.clipRect(plotRect);
        if (displayMode == STACK) {
            KxVector<KxCurve> curves;
            getCurveList(curves);
            drawStackedSegments(plot, curves, 0, -1);
        } else {
            // Overlaid curves are painted in panel order, so a later one covers those before it.
            for (int i = 0; KxCurve* curve = getCurve(i); ++i)
                drawSegments(plot, curve, 0, -1);
        }
    }
    paintTriggerAndMarkers(g);
    if (isShowing()) {
        // Keyboard focus shows as a thicker axis line, which is left out of printouts.
        const int width = (inFocus(this) && !g.isPrinting()) ? 3 : 1;
        g.setColor(isInvertColors() ? 0xFFFFFF : 0x000000, width, 0);
        g.drawLine(plotRect.left, plotRect.top, plotRect.left, plotRect.bottom);
    }
    paintOverlays(g);
}

// ---- meter and offset control ----------------------------------------------------------------

void KxBarGraphPanel::updateMarkerLabels()
{
    KxGraphMeter* meter = getMeter();
    if (!meter)
        return;
    // The meter works on the span between the two markers, so it is shown only while both are on
    // and there is a curve to measure.
    if (getCurveCount() > 0 && isMarkerOEnabled() && isMarkerXEnabled()) {
        meter->setVisible(true);
        KxVector<KxCurve> curves;
        getCurveList(curves);
        meter->processData(curves, markerX, markerO);
    } else {
        meter->setVisible(false);
    }
}

void KxBarGraphPanel::updateOffsetControl() { updateOffsetOverRecord(); }

// ---- keys, commands, mouse --------------------------------------------------------------------

bool KxBarGraphPanel::processKeyEvent(KxEvent& e)
{
    if (toggleMeasuringOnKey(e))
        return true;
    return KxGraphPanel::processKeyEvent(e);
}

// A command taken by the cross-hair toggle ends here; the others go on to the base class.
bool KxBarGraphPanel::onCommand(KxEvent& e)
{
    if (toggleCrossHairOnCommand(e))
        return true;
    return KxGraphPanel::onCommand(e);
}

bool KxBarGraphPanel::properties(CWnd* window)
{
    KxBarGraphPanelDialog dialog(*this, window);
    if (runPropertiesDialog(dialog) != IDOK)
        return false;
    actionEvent("modified");
    return true;
}

void KxBarGraphPanel::mousePressed(KxEvent& e)
{
    // Boxes: X only with the middle button, Y only with Ctrl, both otherwise;
    // the base box styles are picked by the modifiers it knows.
    const bool button = (e.modifiers & (KxEvent::LEFT_BUTTON | KxEvent::MIDDLE_BUTTON)) != 0;
    // Only a press that starts a new box inside the plot is translated. With the cross hair on or
    // a drag under way, the event goes to the base unchanged.
    if (button && !crossHairEnabled && iTrack == 0 && plotContains(e.point)) {
        KxEvent press = e;
        // The base gets a left press in each case: the middle button alone becomes left with Ctrl,
        // left with Ctrl becomes left with Shift, and left with Shift becomes plain left. The
        // change is made on a copy, so the caller's event keeps its modifiers.
        unsigned modifiers = (e.modifiers & ~(KxEvent::SHIFT | KxEvent::CTRL | KxEvent::MIDDLE_BUTTON)) |
                             KxEvent::LEFT_BUTTON;
        // With both buttons down the left one wins, and the drag does not count as a middle-button
        // drag.
        middleTracking = (e.modifiers & KxEvent::LEFT_BUTTON) == 0;
        if (middleTracking)
            modifiers |= KxEvent::CTRL;
        else if (e.modifiers & KxEvent::CTRL)
            modifiers |= KxEvent::SHIFT;
        press.modifiers = modifiers;
        KxGraphPanel::mousePressed(press);
        return;
    }
    KxGraphPanel::mousePressed(e);
}

void KxBarGraphPanel::mouseDragged(KxEvent& e) { KxGraphPanel::mouseDragged(e); }

void KxBarGraphPanel::mouseReleased(KxEvent& e)
{
    // The base was told of a left press, so the middle button's release is passed on as a left
    // release to end the same drag.
    if (iTrack != 0 && isCaptured(this) && middleTracking && e.message == WM_MBUTTONUP) {
        KxEvent release = e;
        release.message = WM_LBUTTONUP;
        middleTracking = false;
        KxGraphPanel::mouseReleased(release);
        return;
    }
    // A left release also ends any middle-button tracking, so the flag does not carry over into
    // the next drag.
    if (e.message == WM_LBUTTONUP)
        middleTracking = false;
    KxGraphPanel::mouseReleased(e);
}
