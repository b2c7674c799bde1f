/*
 * Draws each curve as a two-level trace on its own row, and shows the curves' states at the X
 * marker in an optional read-out column. Samples are first reduced to a cached list of the indices
 * where the state flips; painting turns that list into pixel-column edges and then into lines or
 * bars. Legend, read-out and traces share the same row arithmetic, so they line up only while they
 * work from the same plot rectangle and curve count. The cache compares the data pointer and
 * settings, not the sample values, so it has to be dropped when samples change in place.
 */
#include "graphs/KxGraphPanelDigital.h"

#include "controls/KxLabel.h"
#include "controls/KxSpinControl.h"
#include "foundation/KxDouble.h"
#include "framework/KxCanvas.h"
#include "framework/KxEvent.h"
#include "graphics/KxGraphics.h"
#include "graphs/KxAnnotationPane.h"
#include "graphs/KxCurve.h"
#include "graphs/KxGraphPanelDigitalDialog.h"
#include "platform/core/CArchive.h"
#include "platform/gdi/CDC.h"
#include "platform/ui/WinMessages.h"
#include "records/KxRecord.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_SERIAL(KxGraphPanelDigital, KxGraphPanel, 0)

int KxGraphPanelDigital::iCount = 0;

namespace {

// Written after the base data. From version 2 on a bit set follows the number, with showBands in
// bit 0.
constexpr int kDigitalVersion = 2;
constexpr COLORREF kBandGrey = 0xC0C0C0;
constexpr COLORREF kBandGreyInverted = 0x808080;

// Keeps far-off columns of a zoomed-in trace within reach of the device.
int clampColumn(int x, int width) { return std::clamp(x, -2, width + 2); }

} // namespace

// ---- edges --------------------------------------------------------------------------------

void detail::DigitalTransitions::build(const double* y, int n, double scale, double offset, double threshold)
{
    // Non-finite samples neither flip the state nor count as first or last. For the sequence NaN,
    // low, low, high, NaN, low the result is firstFinite 1, firstHigh false, changes {3, 5} and
    // lastFinite 5.
    changes.clear();
    firstFinite = lastFinite = -1;
    firstHigh = false;
    bool state = false;
    for (int i = 0; i < n; ++i) {
        const double v = scale * y[i] + offset;
        if (!std::isfinite(v))
            continue;
        const bool high = isDigitalHigh(v, threshold);
        if (firstFinite < 0) {
            firstFinite = i;
            firstHigh = state = high;
        } else if (high != state) {
            changes.push_back(i);
            state = high;
        }
        lastFinite = i;
    }
}

// Produces the edges of samples first to end - 1, where each edge gives a column and the level
// held from there to the next edge. The output is either empty or has at least two entries, the
// last one only closing the final level. The index must have been built from the same y, scale,
// offset and threshold, and x must not decrease, because the changes are searched by bisection.
void detail::digitalEdges(const double* x, const double* y, int first, int end, double scale, double offset,
                          double threshold, bool analog, const KxColumnMapping& mapping,
                          const DigitalTransitions& index, std::vector<DigitalEdge>& out)
{
    out.clear();
    if (!x || !y || index.firstFinite < 0)
        return;
    // The window's first and last finite samples (non-finite ones are skipped).
    const int a = std::max(first, index.firstFinite);
    const int b = std::min(end - 1, index.lastFinite);
    if (a > b)
        return;
    const std::vector<int>& changes = index.changes;
    // The state flips at each listed change, so the parity of the number of changes up to a gives
    // the level there. With changes {3, 5}, firstHigh false and a = 4, j is 1 and the state is
    // high.
    auto j = size_t(std::upper_bound(changes.begin(), changes.end(), a) - changes.begin());
    bool state = index.firstHigh != (j % 2 == 1);
    out.push_back({mapping.column(x[a]), state});
    while (j < changes.size() && changes[j] <= b) {
        const int i = changes[j];
        const int column = mapping.column(x[i]);
        // Every change up to the end of this column, found by bisection.
        const auto rest = changes.begin() + std::ptrdiff_t(j);
        const auto last = changes.begin() + std::ptrdiff_t(std::upper_bound(changes.begin(), changes.end(), b) - changes.begin());
        // The change at j lies in this column itself, so count is at least 1 and the loop always
        // moves on.
        const auto next = std::partition_point(rest, last, [&](int k) { return mapping.column(x[k]) <= column; });
        const size_t count = size_t(next - rest);
        // The first change, between the finite sample before it and itself.
        int at = column;
        int before = i - 1;
        // A change is never the first finite sample, so this walk ends on a finite one, which may
        // lie before the window.
        while (before >= 0 && !std::isfinite(scale * y[before] + offset))
            --before;
        // An analog trace crosses the threshold somewhere between two samples, so the edge is
        // interpolated and rounded to a column. From value 0 in column 10 to value 4 in column 20
        // with threshold 1, 0.25 * 10 + 0.5 gives 3 and the edge falls in column 13. Adjacent
        // columns leave nothing to interpolate.
        if (analog && before >= 0) {
            const int previousColumn = mapping.column(x[before]);
            const double vPrevious = scale * y[before] + offset, v = scale * y[i] + offset;
            if (column - previousColumn > 1 && v != vPrevious)
                at = std::clamp(previousColumn + int(std::trunc((threshold - vPrevious) / (v - vPrevious) *
                                                                    (column - previousColumn) + 0.5)),
                                previousColumn, column);
        }
        state = !state;
        out.push_back({at, state});
        // More changes in the same column: shown there, at most two more edges.
        if (count > 1) {
            // The state already includes the first change, so an odd count ends on that same level
            // and an even count on the opposite one.
            const bool final = (count % 2 == 1) ? state : !state;
            if (final == state) {
                // Three, five or more changes end where the first one led; a there-and-back pair
                // in the same column keeps the pulse visible without one edge per sample.
                out.push_back({column, !state});
                out.push_back({column, state});
            } else {
                out.push_back({column, final});
                state = final;
            }
        }
        j += count;
    }
    // Ends the last level at the last finite sample; drawSegments takes only the column from this
    // entry.
    out.push_back({mapping.column(x[b]), state});
}

// ---- construction -------------------------------------------------------------------------

KxGraphPanelDigital::KxGraphPanelDigital()
{
    showBands = true;
    yRange.setLimits(-1.0, 1.0);
    setMenu("KxGraphPanelDigital");
    ++iCount;
}

KxGraphPanelDigital::~KxGraphPanelDigital()
{
    if (middleTracking && isCaptured(this))
        middleTracking = false;
    --iCount;
}

void KxGraphPanelDigital::create()
{
    // The option is tested only here, so it has to be set before create for the panel to have a
    // read-out. The column has no layout of its own, because layoutReadout places its labels.
    if (getOption(READOUT_COLUMN)) {
        auto* readout = new KxContainer("readout");
        readout->setEnabled(false);
        const int u = getUnitSize();
        readout->setInsets(CRect(u / 2, 0, 2, 0));
        readout->setLayout(nullptr);
        add(readout);
    }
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
    setName("digital");
}

// Null when the panel was created without READOUT_COLUMN, so callers have to test it.
KxContainer* KxGraphPanelDigital::getReadout() const
{
    return dynamic_cast<KxContainer*>(findComponent("readout"));
}

// A non-finite value is ignored and the previous intercept stays.
void KxGraphPanelDigital::setXIntercept(double x)
{
    if (std::isfinite(x))
        xIntercept = x;
}

bool KxGraphPanelDigital::canContain(KxComponent* component)
{
    return dynamic_cast<KxCurve*>(component) != nullptr && !isAtMaximum();
}

CSize KxGraphPanelDigital::getMinimumSize()
{
    const int u = getUnitSize();
    return CSize(12 * u, 7 * u);
}

void KxGraphPanelDigital::enableManualPrecision(bool on)
{
    KxGraphPanel::enableManualPrecision(on);
    // The spin control shows offsets along the same axis, so it follows the panel's precision
    // setting.
    if (KxSpinControl* spin = getOffsetControl())
        spin->enableManualPrecision(on);
}

void KxGraphPanelDigital::setManualPrecision(int decimals)
{
    KxGraphPanel::setManualPrecision(decimals);
    if (KxSpinControl* spin = getOffsetControl())
        spin->setPrecision(decimals);
}

// ---- persistence ----------------------------------------------------------------------------

void KxGraphPanelDigital::Serialize(CArchive& archive)
{
    // The base data comes first in both directions, and loading must mirror the storing order
    // exactly.
    KxGraphPanel::Serialize(archive);
    if (archive.IsStoring()) {
        archive << kDigitalVersion;
        KxBitSet bits;
        bits.set(0, showBands);
        bits.writeObject(archive);
        return;
    }
    int version = 0;
    archive >> version;
    // Older data has no bit set to read, so showBands keeps the value it already had.
    if (version > 1) {
        KxBitSet bits;
        bits.readObject(archive);
        showBands = bits.isSet(0);
    }
}

void KxGraphPanelDigital::copy(const KxObject& other)
{
    KxGraphPanel::copy(other);
    if (const auto* panel = dynamic_cast<const KxGraphPanelDigital*>(&other))
        showBands = panel->showBands;
}

// ---- layout -----------------------------------------------------------------------------------

int KxGraphPanelDigital::rowCentre(int plotHeight, int k, int c)
{
    // The result is relative to the plot's top. The lower bound of 1 avoids dividing by zero when
    // there are no curves. A height of 100 with row 1 of 3 gives 33 + 16 = 49.
    c = std::max(c, 1);
    return plotHeight * k / c + plotHeight / c / 2;
}

void KxGraphPanelDigital::doLayout()
{
    // The base layout has to run first, since the steps below read the margins and shorten
    // plotRect from what it leaves.
    KxGraphPanel::doLayout();
    const int u = getUnitSize();
    const CRect client = getClientRect();
    const int count = getCurveCount();
    // 1.-2. The offset control under the legend.
    const bool legendShown = leftMargin > 3 * u;
    if (KxSpinControl* spin = getOffsetControl()) {
        spin->setVisible(count > 0 && offsetEnabled && legendShown);
        if (offsetEnabled) {
            // Takes a strip off the bottom of the plot, 20 pixels for a unit of 12, without
            // letting the bottom rise above the top. The read-out and legend rows are computed
            // afterwards and so use the shortened plot.
            plotRect.bottom = std::max(plotRect.top, plotRect.bottom - (3 * u / 2 + 2));
            spin->setBounds(CRect(client.left + 2, client.bottom - bottomMargin - u, leftMargin - 3 * u,
                                  client.bottom - 5 * bottomMargin / 4));
            // The annotations keep their place: the base compares its own
            // plot with the one it saw last, so only the pane follows here.
            if (KxAnnotationPane* pane = getAnnotationPane())
                pane->setBounds(plotRect);
        }
    }
    // 3. The read-out column.
    if (KxContainer* readout = getReadout()) {
        int bottom = client.bottom - bottomMargin;
        if (offsetEnabled)
            bottom = client.bottom - u - bottomMargin;
        readout->setBounds(CRect(client.right - rightMargin + u / 2, client.top + topMargin, client.right, bottom));
        layoutReadout();
    }
    // 4. One legend row per curve.
    if (count == 0)
        return;
    // The active curve may have been removed since the last layout. The clamp needs count to be at
    // least 1, which the return above ensures.
    activeIndex = std::clamp(activeIndex, 0, count - 1);
    const int right = legendMode == 0 ? plotRect.left : plotRect.left - 3 * u;
    const std::vector<RowBox> rows = rowBoxes(plotRect.top, plotRect.Height(), count);
    for (int i = 0; KxCurve* curve = getCurve(i); ++i) {
        const RowBox& row = rows[size_t(i)];
        if (legendMode != 2)
            curve->setBounds(CRect(client.left, row.top, right, row.bottom));
        curve->setChecked(i == activeIndex);
        curve->setImageIndex(-1);
        curve->setHatchGlyph(false);
        curve->setBorder(true);
        curve->setVisible(legendShown && row.shown);
        // Six colours repeat, so the seventh curve has the same colour as the first.
        if (isAutoColoring())
            curve->setLineColor((isInvertColors() ? cColors2 : cColors1)[i % 6], false);
    }
}

// Gives one box per curve, for both the legend and the read-out. If each row is at least a text
// line high, the boxes tile the height without gaps; otherwise they are one line high, centred on
// the traces, and some are hidden.
std::vector<KxGraphPanelDigital::RowBox> KxGraphPanelDigital::rowBoxes(int top, int height, int count)
{
    std::vector<RowBox> rows;
    const int line = 3 * getUnitSize() / 4 + 2;
    const bool roomy = count > 0 && height / count >= line;
    // Starting a full line above the top lets the first box pass the overlap test even though it
    // may begin slightly above the plot. With a unit of 12 a line is 11 pixels; eight curves in a
    // height of 40 from top 0 put the boxes at -3, 2, 7, 12 and so on, and rows 0, 3 and 6 are
    // shown.
    int lastBottom = top - line;
    for (int i = 0; i < count; ++i) {
        if (roomy) {
            rows.push_back({top + height * i / count, top + height * (i + 1) / count, true});
            continue;
        }
        // A text line centred on the row, left out where it would overlap
        // the one listed above it.
        const int centre = top + rowCentre(height, i, count);
        const int boxTop = centre - line / 2;
        const bool shown = boxTop >= lastBottom;
        if (shown)
            lastBottom = boxTop + line;
        rows.push_back({boxTop, boxTop + line, shown});
    }
    return rows;
}

void KxGraphPanelDigital::layoutReadout()
{
    KxContainer* readout = getReadout();
    if (!readout)
        return;
    // Each state text on its curve's row, in the read-out's coordinates.
    const CRect area = readout->getClientRect();
    const int n = readout->getComponentCount();
    // The plot is measured in the panel's coordinates and the labels in the read-out's, so the
    // read-out's own top is subtracted: a plot at 30 beside a read-out at 10 starts its rows at
    // 20. The rows match the traces when there is one label per curve, which updateMarkerLabels
    // arranges.
    const int offset = readout->getBounds().top;
    const std::vector<RowBox> rows = rowBoxes(plotRect.top - offset, plotRect.Height(), n);
    for (int i = 0; i < n; ++i) {
        KxComponent* label = readout->getComponent(i);
        label->setBounds(CRect(area.left, rows[size_t(i)].top, area.right, rows[size_t(i)].bottom));
        label->setVisible(rows[size_t(i)].shown);
    }
}

// ---- painting -----------------------------------------------------------------------------------

void KxGraphPanelDigital::drawBands(KxGraphics& g) const
{
    const int count = getCurveCount();
    if (count == 0 || !isShowing())
        return;
    if (CDC* dc = g.getDC()) {
        // Bands are left out on devices of at most 4 bits per pixel that report 0 to 7 colours.
        // GetDeviceCaps gives -1 for NUMCOLORS on deeper devices, hence the test for a negative
        // count.
        const int colours = dc->GetDeviceCaps(NUMCOLORS);
        if (colours >= 0 && colours <= 7 && dc->GetDeviceCaps(BITSPIXEL) <= 4)
            return;
    }
    const int t = plotRect.top, b = plotRect.bottom;
    for (int i = 1; i < count; i += 2)
        g.fillShadedRect(CRect(plotRect.left, t + i * (b - t) / count, plotRect.right, t + (i + 1) * (b - t) / count),
                         isInvertColors() ? kBandGreyInverted : kBandGrey);
}

void KxGraphPanelDigital::paint(KxGraphics& g)
{
    // The order is the stacking order: bands lie under the axis, grid and intercept, the traces go
    // over those, and the markers and overlays come last.
    drawBackground(g);
    if (showBands)
        drawBands(g);
    if (xAxisVisible)
        drawXAxis(g);
    if (isGridEnabled())
        drawXGrid(g);
    if (isXInterEnabled())
        drawXIntercept(g);
    if (isShowing() && !plotRect.IsRectEmpty()) {
        // The clip is set on this separate object, while the markers and the left axis line are
        // drawn through g.
        KxGraphics plot(g);
        plot.clipRect(plotRect);
        for (int i = 0; KxCurve* curve = getCurve(i); ++i)
            drawSegments(plot, curve, 0, -1);
    }
    paintTriggerAndMarkers(g);
    if (isShowing()) {
        // A thicker left axis line marks the focus on screen; print-outs keep the thin one.
        const int width = (inFocus(this) && !g.isPrinting()) ? 3 : 1;
        g.setColor(0x000000, width, 0);
        g.drawLine(plotRect.left, plotRect.top, plotRect.left, plotRect.bottom);
    }
    paintOverlays(g);
}

// Limits the sample range, maps it to plot columns and leaves the edges in the caller's vector,
// which stays empty if the curve has no record or fewer than two samples. A last of -1, as paint
// passes, stands for the sample count.
void KxGraphPanelDigital::computeEdges(const KxCurve* curve, int first, int last,
                                       std::vector<detail::DigitalEdge>& edges) const
{
    edges.clear();
    const KxRecordProducer* record = curve ? curve->getRecord() : nullptr;
    const double* x = curve ? curve->getXData() : nullptr;
    const double* y = curve ? curve->getYData() : nullptr;
    const int n = curve ? curve->getSampleCount() : 0;
    // 1. Two samples at least.
    if (!record || !x || !y || n < 2)
        return;
    // 2. The window: one sample before the view and two after it.
    double xmin = 0, xmax = 0;
    getXRange(xmin, xmax);
    // The sample just before the view is kept so that the level entering from the left is drawn up
    // to the first visible change.
    const int lo = curve->findIndex(xmin) - 1;
    if (lo >= first)
        first = lo;
    const int hi = curve->findIndex(xmax) + 2;
    if (last >= hi)
        last = hi;
    if (last < 0 || last > n)
        last = n;
    else if (last < 1)
        last = 1;
    first = std::max(first, 0);
    // Keeps at least one sample in the range; last is 1 or more by now, so first cannot become
    // negative.
    if (last < first + 1)
        first = last - 1;
    // 3.-4. Columns over the plot's width, edges from the trace's transitions.
    const double span = xmax - xmin;
    // A range with no width would divide by zero, so the scale falls back to 1.
    const KxColumnMapping mapping{xmin, span > 0 ? plotRect.Width() / span : 1.0};
    detail::digitalEdges(x, y, first, last, curve->getYScale(), curve->getYOffset(), curve->getThreshold(),
                         curve->isAnalog(), mapping, transitionsOf(curve), edges);
}

// The cached index is rebuilt when the data pointer, sample count, scale, offset or threshold
// differs from the last build. Repainting or scrolling an unchanged curve therefore does not scan
// its samples again.
const detail::DigitalTransitions& KxGraphPanelDigital::transitionsOf(const KxCurve* curve) const
{
    CachedTransitions& cached = transitions[curve];
    const double* y = curve->getYData();
    const int n = curve->getSampleCount();
    const double scale = curve->getYScale(), offset = curve->getYOffset(), threshold = curve->getThreshold();
    if (cached.y != y || cached.n != n || cached.scale != scale || cached.offset != offset ||
        cached.threshold != threshold) {
        cached.index.build(y, n, scale, offset, threshold);
        cached.y = y;
        cached.n = n;
        cached.scale = scale;
        cached.offset = offset;
        cached.threshold = threshold;
    }
    return cached.index;
}

void KxGraphPanelDigital::componentRemoved(KxComponent* c)
{
    // The cache is keyed by the curve's address, which a later curve could be given again after
    // this one is deleted.
    forget(c);
    KxGraphPanel::componentRemoved(c);
}

void KxGraphPanelDigital::drawSegments(KxGraphics& g, KxCurve* curve, int first, int last) const
{
    std::vector<detail::DigitalEdge> edges;
    computeEdges(curve, first, last, edges);
    if (edges.size() < 2)
        return;
    // 5. The row of the curve.
    int k = 0;
    // A curve's row is its position among the panel's curves, the same order the legend and
    // read-out use.
    for (; KxCurve* c = getCurve(k); ++k)
        if (c == curve)
            break;
    const int w = plotRect.Width();
    const int left = plotRect.left, top = plotRect.top;
    const int y = top + rowCentre(plotRect.Height(), k, getCurveCount());
    const COLORREF colour = curve->getLineColor();
    g.setColor(colour, curve->getLineWidth(), 0);
    CDC* dc = g.getDC();
    for (size_t j = 1; j < edges.size(); ++j) {
        // Columns are limited to two pixels beyond either side of the plot; the excess is cut off
        // by the clip set in paint.
        const int x0 = left + clampColumn(edges[j - 1].column, w);
        const int x1 = left + clampColumn(edges[j].column, w);
        // The level between two edges belongs to the left one.
        const bool high = edges[j - 1].high;
        if (isLineThick()) {
            // 6. High as a bar; a pulse inside one column still gets a pixel.
            if (high) {
                g.drawRect(CRect(x0, y - 2, std::max(x1, x0 + 1), y + 2));
                if (dc)
                    dc->FillSolidRect(x0, y - 2, std::max(x1 - x0, 1), 4, colour);
            } else {
                g.drawLine(x0, y, x1, y);
            }
        } else {
            // 7. An edge, then the level to the next edge.
            g.drawLine(x0, y - 5, x0, y + 6);
            const int level = high ? y - 5 : y + 5;
            g.drawLine(x0, level, x1, level);
        }
    }
}

// ---- read-out, tooltip, offset control ------------------------------------------------------------

int KxGraphPanelDigital::stateAt(const KxCurve* curve, double x)
{
    // Returns 1 for high, 0 for low and -1 when there is no state: no curve or record, no samples,
    // x outside the curve's extents or no finite value there.
    const KxRecordProducer* record = curve ? curve->getRecord() : nullptr;
    if (!record || !std::isfinite(x) || record->getSampleCount() <= 0)
        return -1;
    double lo = 0, hi = 0;
    curve->getXExtents(lo, hi);
    if (!(x >= lo && x <= hi))
        return -1;
    double value = record->getValueAt(x, curve->isAnalog());
    // Exactly at the right end the lookup by x may give no finite value, so the last sample is
    // taken by its index instead.
    if (!std::isfinite(value) && x == hi)
        value = record->getValueAt(record->getSampleCount() - 1);
    if (!std::isfinite(value))
        return -1;
    return detail::isDigitalHigh(value, curve->getThreshold()) ? 1 : 0;
}

CString KxGraphPanelDigital::readoutText(const KxCurve* curve, double x)
{
    // A null curve gives -1 and so ends in the default case, which does not touch the curve.
    switch (stateAt(curve, x)) {
    case 1: return curve->getAboveThresholdString();
    case 0: return curve->getBelowThresholdString();
    default: return CString(" ---");
    }
}

// Keeps label i of the read-out on the state of curve i at marker X. Existing labels are reused,
// missing ones added and surplus ones deleted from the end; without the marker the column is
// emptied.
void KxGraphPanelDigital::updateMarkerLabels()
{
    KxContainer* readout = getReadout();
    if (!readout)
        return;
    if (!isMarkerXEnabled()) {
        readout->removeAll();
        readout->repaint();
        return;
    }
    const int count = getCurveCount();
    bool made = false;
    for (int i = 0; i < count; ++i) {
        auto* label = dynamic_cast<KxLabel*>(readout->getComponent(i));
        if (!label) {
            label = new KxLabel;
            label->setHorizontalAlignment(0);
            label->setBorder(false);
            label->setEnabled(false);
            readout->add(label);
            made = true;
        }
        label->setText(readoutText(getCurve(i), markerX));
    }
    while (readout->getComponentCount() > count) {
        KxComponent* extra = readout->getComponent(readout->getComponentCount() - 1);
        readout->remove(extra);
        delete extra;
        made = true;
    }
    // Row positions depend on the number of labels, so a change of text alone needs no new layout.
    if (made)
        layoutReadout();
    readout->repaint();
}

CString KxGraphPanelDigital::getTooltipText(const CPoint& point)
{
    if (!plotContains(point) || crossHairEnabled || !toolTipEnabled)
        return KxGraphPanel::getTooltipText(point);
    const double x = toRealX(point.x);
    KxString text("x:\t");
    text += manualPrecisionEnabled ? KxDouble::toLabelFixed(x, manualPrecision)
                                   : KxDouble::toLabel(x, std::max(2, xRange.getPrecision()));
    for (int i = 0; KxCurve* curve = getCurve(i); ++i) {
        const int state = stateAt(curve, x);
        // A curve without a state at x is left out but the numbering is kept, so y1 may be
        // followed directly by y3.
        if (state < 0)
            continue;
        KxString line;
        line.format("\ny%d:\t", i + 1);
        text += line;
        text += state ? curve->getAboveThresholdString().GetString() : curve->getBelowThresholdString().GetString();
    }
    return CString(text.c_str());
}

KxString KxGraphPanelDigital::getCrossHairText(const CPoint& point)
{
    double xmin = 0, xmax = 0;
    getXRange(xmin, xmax);
    const double x = toRealX(point.x);
    // One decimal more than the axis, and at least 2: an axis precision of 0 or 1 gives 2, and 3
    // gives 4.
    const int precision = xRange.getPrecision() >= 1 ? xRange.getPrecision() + 1 : 2;
    KxString text = xLabel;
    text += ": ";
    text += manualPrecisionEnabled ? toLabelFixed(x, manualPrecision, xmin, xmax, xRange.getMode() == 1)
                                   : toLabel(x, precision, xmin, xmax, xRange.getMode() == 1);
    return text;
}

void KxGraphPanelDigital::updateOffsetControl() { updateOffsetOverRecord(); }

// ---- keys, commands, mouse ---------------------------------------------------------------------

bool KxGraphPanelDigital::processKeyEvent(KxEvent& e)
{
    if (toggleMeasuringOnKey(e))
        return true;
    return KxGraphPanel::processKeyEvent(e);
}

// The index must be dropped here because transitionsOf cannot notice samples rewritten in the same
// buffer. The event is not used up by this and still goes on to the cross-hair toggle and the
// base.
bool KxGraphPanelDigital::onCommand(KxEvent& e)
{
    // A curve whose samples changed is indexed again on the next paint.
    if (auto* curve = dynamic_cast<KxCurve*>(e.source); curve && !e.action.isEmpty())
        forget(curve);
    if (toggleCrossHairOnCommand(e))
        return true;
    return KxGraphPanel::onCommand(e);
}

bool KxGraphPanelDigital::properties(CWnd* window)
{
    KxGraphPanelDigitalDialog dialog(*this, window);
    // Listeners are told of a modification only when the dialog was closed with OK.
    if (runPropertiesDialog(dialog) != IDOK)
        return false;
    actionEvent("modified");
    return true;
}

void KxGraphPanelDigital::mousePressed(KxEvent& e)
{
    // The zoom is horizontal only: the box starts as the base's X-only box,
    // with the left or the middle button.
    const bool button = (e.modifiers & (KxEvent::LEFT_BUTTON | KxEvent::MIDDLE_BUTTON)) != 0;
    if (button && !crossHairEnabled && iTrack == 0 && plotContains(e.point)) {
        KxEvent press = e;
        // Works on a copy, so the caller's event keeps its real modifiers. Shift and the middle
        // button are removed and Ctrl and the left button added, whatever the user held.
        press.modifiers = (e.modifiers & ~(KxEvent::SHIFT | KxEvent::MIDDLE_BUTTON)) | KxEvent::LEFT_BUTTON |
                          KxEvent::CTRL;
        // Set only when the left button is not down, so with both buttons held the drag counts as
        // a left one.
        middleTracking = (e.modifiers & KxEvent::LEFT_BUTTON) == 0;
        KxGraphPanel::mousePressed(press);
        return;
    }
    KxGraphPanel::mousePressed(e);
}

void KxGraphPanelDigital::mouseDragged(KxEvent& e) { KxGraphPanel::mouseDragged(e); }

void KxGraphPanelDigital::mouseReleased(KxEvent& e)
{
    // A middle press was passed to the base as a left one, so its release has to be translated as
    // well for the base to see a matching pair and finish the box.
    if (iTrack != 0 && isCaptured(this) && middleTracking && e.message == WM_MBUTTONUP) {
        KxEvent release = e;
        release.message = WM_LBUTTONUP;
        middleTracking = false;
        KxGraphPanel::mouseReleased(release);
        return;
    }
    if (e.message == WM_LBUTTONUP)
        middleTracking = false;
    KxGraphPanel::mouseReleased(e);
}
