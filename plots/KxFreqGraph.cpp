/*
 * Draws harmonics held in records as bars, either magnitude or phase, side by side for each curve
 * or stacked for each harmonic. Record k belongs to curve k by position. Painting turns records
 * into pixel bars through a PlotView, and the zoom resets fit the ranges to the same records.
 * Trace selection is state kept in the record and changes even in const methods, so code must
 * select the trace it wants before it reads values. Sample 0 is left out of bars, Y extents and
 * copied data.
 */
#include "plots/KxFreqGraph.h"

#include "foundation/KxBitSet.h"
#include "foundation/KxDouble.h"
#include "framework/KxCanvas.h"
#include "framework/KxEvent.h"
#include "graphics/KxGraphics.h"
#include "graphs/KxCurve.h"
#include "platform/core/CArchive.h"
#include "platform/ui/CMessageBox.h"
#include "platform/ui/WinMessages.h"
#include "plots/GridAndAxes.h"
#include "plots/KxFreqGraphDialog.h"
#include "plots/KxPhasorAnalysis.h"
#include "plots/PlotRanges.h"
#include "records/KxCoordinates.h"
#include "records/KxRecord.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

IMPLEMENT_SERIAL(KxFreqGraph, KxBarGraphPanel, 0)

namespace {

constexpr int graphVersion = 1;

int unit() { return KxCanvas::getDotsPerGrid(); }

// "%f" without the process locale.
void appendFixed(std::string& text, double v)
{
    // The longest finite double needs 317 characters here: a sign, 309 digits, the point and six
    // decimals.
    char digits[400];
    const auto end = std::to_chars(digits, digits + sizeof digits, v, std::chars_format::fixed, 6).ptr;
    text.append(digits, end);
}

// Pixels per unit of [lo, hi] spread over pixels; 1 for an empty range.
double pixelsPerUnit(int pixels, double lo, double hi) { return hi > lo ? pixels / (hi - lo) : 1.0; }

// The plot area as the bar passes see it: the axis limits, its size and the
// pixels per unit along each axis.
struct PlotView
{
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    int width = 0, height = 0;
    double xScale = 1.0, yScale = 1.0;
};

PlotView plotView(const KxGraphPanel& graph)
{
    PlotView view;
    graph.getXRange(view.xmin, view.xmax);
    graph.getYRange(view.ymin, view.ymax);
    const CRect area = graph.getPlotRectangle();
    view.width = area.Width();
    view.height = area.Height();
    // A plot 600 pixels wide over 0 to 25 gives 24 pixels per unit.
    view.xScale = pixelsPerUnit(view.width, view.xmin, view.xmax);
    view.yScale = pixelsPerUnit(view.height, view.ymin, view.ymax);
    return view;
}

// The width of bars w pixels apart: one pixel of gap, never under one pixel.
int barWidthFor(int w) { return w <= 1 ? 1 : w - 1; }

// Zooms range of graph out to [lo, hi] and repaints; false, leaving the range,
// when either end is not finite.
bool resetZoomTo(KxComponent& graph, KxRange& range, double lo, double hi)
{
    // The extent finders leave NaN when no record contributes, so a graph without data keeps its
    // range.
    if (!std::isfinite(lo) || !std::isfinite(hi))
        return false;
    detail::resetRange(range, lo, hi);
    graph.invalidate(false);
    return true;
}

// Sample r of the record's trace in physical values.
double physical(KxRecord& record, int trace, int r)
{
    // The selection outlasts this call; a caller that needs the former trace must select it again.
    record.selectTrace(trace);
    return record.getValueAt(r);
}

} // namespace

KxFreqGraph::KxFreqGraph() : KxBarGraphPanel(true)
{
    normX = true;
    normY = false;
    magnitudePlot = true;
    phasePlot = false;
    setStretch(2);
    setMenu("KXFREQGRAPH");
    const int u = unit();
    setSize(22 * u, 10 * u);
    setLegendMode(2);
    setDisplayMode(OFFSET);
    setDisplayOption(COLUMNS_FILLED);
    setMeterEnabled(false);
    // The starting view, which stands until a zoom reset finds finite extents in the records.
    xRange.setBounds(0.0, 25.0);
    xRange.setLimits(0.0, 25.0);
    xRange.computeGrid(false);
    xRange.setUnitized(true);
    yRange.setBounds(0.0, 1.0);
    yRange.setLimits(0.0, 1.0);
    yRange.computeGrid(false);
}

KxFreqGraph::~KxFreqGraph() { deleteRecords(); }

void KxFreqGraph::create()
{
    KxBarGraphPanel::create();
    setName("KxFreqGraph");
    setLayout(nullptr);
}

void KxFreqGraph::deleteRecords() { KxPhasorAnalysis::deleteRecords(records); }

// ---- switches ----------------------------------------------------------------------------------

void KxFreqGraph::setNormXAxis(bool on)
{
    // Must come before the assignment, because it compares the new switch with the stored one; an
    // unchanged switch passes false.
    setXRangeUpdate(on != normX);
    normX = on;
}

void KxFreqGraph::setNormYAxis(bool on)
{
    setYRangeUpdate(on != normY);
    normY = on;
}

void KxFreqGraph::setMagnitudePlot(bool on)
{
    magnitudePlot = on;
    // The two switches stay opposite, so passing false here turns the phase plot on.
    phasePlot = !on;
    // Listeners are told after the switch but before the Y range is fitted to the other trace, so
    // they still see the old range.
    actionEvent("display_switch");
    resetZoomY();
}

void KxFreqGraph::setPhasePlot(bool on)
{
    phasePlot = on;
    magnitudePlot = !on;
    actionEvent("display_switch");
    resetZoomY();
}

void KxFreqGraph::toggleFlag(int bit)
{
    KxGraphPanel::toggleFlag(bit);
    invalidate(false);
}

// Trace 0 is the magnitude and trace 1 the phase. Serialize reads the two switches separately;
// should both be set or both clear, magnitude is shown.
int KxFreqGraph::getSelectedTrace() const { return phasePlot && !magnitudePlot ? 1 : 0; }

int KxFreqGraph::curveIndex(const KxCurve* curve) const
{
    for (int k = 0; const KxCurve* c = getCurve(k); ++k)
        if (c == curve)
            return k;
    // recordAt turns this -1 into null, so the two calls can be chained without a check between
    // them.
    return -1;
}

KxRecord* KxFreqGraph::recordAt(int k) const { return k >= 0 && k < records.size() ? records[k] : nullptr; }

std::vector<KxRecord*> KxFreqGraph::curveRecords() const
{
    std::vector<KxRecord*> found;
    for (int c = 0; c < getComponentCount(); ++c) {
        auto* curve = dynamic_cast<const KxCurve*>(getComponent(c));
        if (!curve)
            continue;
        KxRecord* record = recordAt(curveIndex(curve));
        // The first curve without a record ends the walk: with three curves and two records, two
        // records are returned.
        if (!record)
            break;
        // The records go back with the shown trace selected, which the extent finders rely on.
        record->selectTrace(getSelectedTrace());
        found.push_back(record);
    }
    return found;
}

// ---- bars -----------------------------------------------------------------------------------------

void KxFreqGraph::computeFreqBars(int k, int first, int last, std::vector<detail::Bar>& bars) const
{
    // Cleared before the early returns, so a curve without usable data gives no bars and the
    // caller can reuse one vector for all curves.
    bars.clear();
    // 1.
    KxRecord* record = recordAt(k);
    if (!record || record->getTraceCount() < 2)
        return;
    // Must come before the values, scale and offset are read, since they belong to the selected
    // trace.
    record->selectTrace(getSelectedTrace());
    const double* x = record->getXData();
    const double* y = record->getYData();
    const int n = record->getSampleCount();
    // Two samples are the minimum: the spacing needs x[1], and sample 0 is not drawn.
    if (!x || !y || n <= 1)
        return;
    const double scale = record->getTraceScale(), offset = record->getTraceOffset();
    // 2. One harmonic's spacing shared by the curves side by side.
    const PlotView view = plotView(*this);
    const double xmin = view.xmin, xmax = view.xmax, ymin = view.ymin;
    const int width = view.width, height = view.height;
    const double xScale = view.xScale, yScale = view.yScale;
    const int curves = std::max(1, getCurveCount());
    const double spacing = std::fabs(x[1] - x[0]);
    // The room for one harmonic is divided among the curves. At 24 pixels per unit, a spacing of 1
    // and two curves, w is 12 and each bar is 11 wide.
    const int w = KxCoordinates::truncate(spacing * xScale + 0.5) / curves;
    const int barWidth = barWidthFor(w);
    // 3. The samples in view.
    if (last < 0)
        last = n;
    // Samples outside the view are cut off with a small margin, so bars that are partly visible at
    // the edges remain. If findIndex gives 10 for xmin and 20 for xmax, a full request shrinks to
    // samples 9 to 21. The request is only narrowed, never widened.
    const int lo = record->findIndex(xmin) - 1;
    if (lo >= first)
        first = lo;
    const int hi = record->findIndex(xmax) + 2;
    if (last >= hi)
        last = hi;
    // Last is limited before first, because first is held below it; afterwards first lies in 0 to
    // last - 1 and every index is inside the record.
    last = std::clamp(last, 1, n);
    first = std::clamp(first, 0, last - 1);
    // 4., 5.
    const int u = unit();
    const CRect reach(-u, -u, width + u, height + u);
    // Bars stand on the level of a raw value of 0, which is the trace offset. Pixel rows grow
    // downwards, hence the subtraction from height: with a height of 200, ymin 0 and yScale 200, a
    // value of 0.75 has its top at row 50.
    const int yBase = height - KxCoordinates::truncate((offset - ymin) * yScale);
    for (int i = std::max(first, 1); i < last; ++i) {
        const double v = scale * y[i] + offset;
        if (!std::isfinite(v))
            continue;
        int px = KxCoordinates::truncate((x[i] - xmin) * xScale + 0.5);
        // Curve k moves right by k bar widths, so with bars 11 wide the second curve starts 11
        // pixels after the first. In other modes the curves share one position.
        if (displayMode == OFFSET)
            px += barWidth * k;
        const int yTop = height - KxCoordinates::truncate(yScale * (v - ymin));
        // A bar is dropped when neither its foot nor its tip lies within one grid unit of the
        // plot.
        if (!reach.PtInRect(CPoint(px, yBase)) && !reach.PtInRect(CPoint(px, yTop)))
            continue;
        // BARS gives a line without width at px; otherwise the bar gets a width, drawn in by one
        // pixel on each side.
        if (displayOption == BARS)
            bars.push_back({px, yBase, px, yTop, k, (k + 3) % 6});
        else
            bars.push_back({px + 1, yBase, px + barWidth - 1, yTop, k, (k + 3) % 6});
    }
}

void KxFreqGraph::computeStackedFreqBars(int first, int last, std::vector<detail::Bar>& bars) const
{
    bars.clear();
    // The harmonics of the longest record, each stacked over every record.
    int n = 0;
    const KxRecord* reference = nullptr;
    for (const KxRecord* record : records)
        if (record && record->getTraceCount() >= 2 && record->getSampleCount() > n) {
            n = record->getSampleCount();
            reference = record;
        }
    if (!reference || n <= 1)
        return;
    const int trace = getSelectedTrace();
    const PlotView view = plotView(*this);
    const double xmin = view.xmin, ymin = view.ymin;
    const int width = view.width, height = view.height;
    const double xScale = view.xScale, yScale = view.yScale;
    const double* x = reference->getXData();
    // Not divided by the number of curves, because a stack uses one column for each harmonic.
    const int w = KxCoordinates::truncate(std::fabs(x[1] - x[0]) * xScale + 0.5);
    const int barWidth = barWidthFor(w);
    auto baseline = [&](double v) { return (height - 1) - KxCoordinates::truncate((v - ymin) * yScale); };
    if (last < 0 || last > n)
        last = n;
    // First may end up equal to last or above it; the loop then does nothing and bars stays empty.
    first = std::clamp(first, 1, std::max(1, last));
    const int u = unit();
    const CRect reach(-u, -u, width + u, height + u);
    for (int p = first; p < last; ++p) {
        const int px = KxCoordinates::truncate((x[p] - xmin) * xScale + 0.5);
        // Each harmonic has two stacks that start at zero, one growing up from positive values and
        // one growing down from negative ones.
        CPoint positiveTop(px, baseline(0.0)), negativeTop = positiveTop;
        double positive = 0.0, negative = 0.0;
        for (int k = 0; k < records.size(); ++k) {
            KxRecord* record = records[k];
            // A record that ends before this harmonic adds nothing, and the others stack as if it
            // were absent.
            if (!record || record->getTraceCount() < 2 || p >= record->getSampleCount())
                continue;
            const double v = physical(*record, trace, p);
            if (!std::isfinite(v))
                continue;
            // The reference picks the stack by the sign of the value. For 3, -1 and 2 the positive
            // sum goes 3, then 5, and the negative sum is -1, so the third bar spans 3 to 5.
            double& sum = v >= 0 ? positive : negative;
            sum += v;
            CPoint& top = sum >= 0 ? positiveTop : negativeTop;
            const CPoint base = top;
            const CPoint end(displayOption == BARS ? px : px + barWidth, baseline(sum));
            if (reach.PtInRect(base) || reach.PtInRect(CPoint(px, end.y)))
                bars.push_back({base.x, base.y, end.x, end.y, k, (p + 3) % 6});
            // The top moves on even when the bar was out of reach, so the next record still starts
            // at the right height.
            top = CPoint(px, end.y);
        }
    }
}

void KxFreqGraph::drawSegments(KxGraphics& g, KxCurve* curve, int first, int last) const
{
    std::vector<detail::Bar> bars;
    // A curve that is not in this graph has index -1 and so draws nothing.
    computeFreqBars(curveIndex(curve), first, last, bars);
    drawBars(g, bars);
}

// ---- extents and zoom -------------------------------------------------------------------------------

void KxFreqGraph::findXExtents(double& lo, double& hi) const
{
    // NaN marks "nothing found yet"; the callers test for it before they touch a range.
    lo = hi = KxDouble::NaN;
    for (KxRecord* record : curveRecords()) {
        double first = 0, last = 0;
        record->getLimits(first, last);
        // The limits are put in order first, so a record whose x values fall still gives a proper
        // range.
        detail::mergeExtents(lo, hi, std::min(first, last), std::max(first, last));
    }
}

void KxFreqGraph::findYExtents(double& lo, double& hi) const
{
    lo = hi = KxDouble::NaN;
    double xmin = 0, xmax = 0;
    // Only harmonics inside the present X range count, so the Y fit depends on the X zoom.
    getXRange(xmin, xmax);
    for (KxRecord* record : curveRecords()) {
        // Harmonic 0, never drawn, does not set the scale either.
        const int i = std::max(record->findIndex(xmin), 1), j = record->findIndex(xmax);
        // Nothing but harmonic 0, or nothing at all, is in view for this record.
        if (j < i)
            continue;
        // The second argument is a count, not an end index: i = 1 and j = 25 cover 25 samples.
        const double min = record->getMinValue(i, j - i + 1), max = record->getMaxValue(i, j - i + 1);
        // Each end is merged by itself, so an infinite maximum does not discard a finite minimum.
        if (std::isfinite(min))
            lo = std::isfinite(lo) ? std::min(lo, min) : min;
        if (std::isfinite(max))
            hi = std::isfinite(hi) ? std::max(hi, max) : max;
    }
}

bool KxFreqGraph::resetZoomX()
{
    double lo = 0, hi = 0;
    findXExtents(lo, hi);
    return resetZoomTo(*this, xRange, lo, hi);
}

bool KxFreqGraph::resetZoomY()
{
    // A range set by hand is left alone; the switches between magnitude and phase come through
    // here too.
    if (isManualRangeY())
        return false;
    double lo = 0, hi = 0;
    findYExtents(lo, hi);
    return resetZoomTo(*this, yRange, lo, hi);
}

// ---- data copy ----------------------------------------------------------------------------------------

bool KxFreqGraph::formatHarmonics(double from, double to, KxString& text) const
{
    // The first record is required, because it supplies the harmonic column and the row limits for
    // the whole table.
    KxRecord* first = records.isEmpty() ? nullptr : records[0];
    if (!first || first->getTraceCount() < 2)
        return false;
    const int trace = getSelectedTrace();
    first->selectTrace(trace);
    const int start = first->findIndex(from);
    // Starts at 1 at the earliest, so harmonic 0 is not copied.
    const int i = start > 0 ? start : 1;
    const int j = first->findIndex(to);
    std::string out;
    // An estimate of 24 characters a cell that saves regrowing the text. The inner maximum keeps
    // an empty span, where j is below i, from turning into a huge unsigned size.
    out.reserve(std::size_t(records.size() + 1) * std::size_t(std::max(j - i + 1, 0) + 1) * 24 + 64);
    // 1.
    out += "Harmonic";
    for (int k = 0; k < records.size(); ++k) {
        const KxCurve* curve = getCurve(k);
        KxRecordProducer* producer = curve ? curve->getRecord() : nullptr;
        if (!records[k] || !producer)
            continue;
        const KxString name = producer->getTraceName();
        for (const char* quantity : {"Magnitude", "Phase"}) {
            out += ',';
            out += name.c_str();
            out += '_';
            out += quantity;
        }
    }
    out += '\n';
    // 2. Every index within its own record; a shorter record leaves its cells empty.
    for (int r = i; r <= j; ++r) {
        for (int k = 0; k < records.size(); ++k) {
            KxRecord* record = records[k];
            if (!record)
                continue;
            // A cell without data still gets its comma, so columns stay aligned. When a second
            // record has ended, a row reads "3.000000,0.500000,30.000000,,".
            const bool inside = record->getTraceCount() >= 2 && r < record->getSampleCount();
            if (k == 0)
                appendFixed(out, first->getXData()[r]);
            out += ',';
            if (inside)
                appendFixed(out, physical(*record, 0, r));
            out += ',';
            if (inside)
                appendFixed(out, physical(*record, 1, r));
        }
        out += '\n';
    }
    // The rows left the phase trace selected on this record, so the shown trace is put back.
    first->selectTrace(trace);
    text = KxString(out.c_str());
    return true;
}

bool KxFreqGraph::copyData(double from, double to) const
{
    KxString text;
    if (!formatHarmonics(from, to, text))
        return false;
    copyToClipboard(text);
    return true;
}

// ---- layout and painting ----------------------------------------------------------------------------------

void KxFreqGraph::doLayout()
{
    KxBarGraphPanel::doLayout();
    const int u = unit();
    CRect client = getClientRect();
    // Set after the base layout, so that this rectangle is the one that stands. With a unit of 10
    // and a client area of 220 by 100 at the origin, the plot runs from (30, 5) to (215, 90).
    plotRect = CRect(client.left + 3 * u, client.top + u / 2, client.right - u / 2, client.bottom - u);
}

void KxFreqGraph::paint(KxGraphics& g)
{
    // 1.
    drawBackground(g);
    // 2.
    detail::drawGridInterceptsAndAxes(*this, g);
    // 3.
    if (isShowing() && !plotRect.IsRectEmpty()) {
        KxGraphics plot(g);
        // The clip is set on a second KxGraphics made from g, not on g itself, which still has to
        // draw the overlays.
        plot.clipRect(plotRect);
        std::vector<detail::Bar> bars;
        if (displayMode == STACK) {
            // A stack needs all records at once, while the other modes make one pass for each
            // curve and reuse the same vector.
            computeStackedFreqBars(1, -1, bars);
            drawBars(plot, bars);
        } else {
            for (int k = 0; getCurve(k); ++k) {
                computeFreqBars(k, 1, -1, bars);
                drawBars(plot, bars);
            }
        }
    }
    // Comes last, so the overlays lie on top of the bars.
    paintOverlays(g);
}

// ---- keys and commands --------------------------------------------------------------------------------------

bool KxFreqGraph::processKeyEvent(KxEvent& e)
{
    if (e.kind == KxEvent::KEY_PRESSED && (e.code == VK_TAB || e.code == VK_SPACE)) {
        // Without curves there is nothing to step to.
        if (const int count = getCurveCount(); count > 0) {
            // Wraps around: with three curves, index 2 is followed by index 0.
            setActiveCurve(getCurve((getActiveIndex() + 1) % count));
            repaint();
        }
        // The key counts as handled even without curves, so it goes no further.
        return true;
    }
    if (e.kind != KxEvent::CHARACTER)
        return KxBarGraphPanel::processKeyEvent(e);
    switch (e.code) {
    case '1': case '!': setMagnitudePlot(true); return true;
    case '2': case '@': setPhasePlot(true); return true;
    case 'G': case 'g': toggleFlag(GRID_LINES); return true;
    case 'K': case 'k':
        toggleFlag(CURVE_GLYPHS);
        // Glyphs need a new layout as well as the repaint that toggleFlag asks for.
        layoutAll();
        return true;
    case 'N': case 'n':
        // Beeps when there is no later zoom to go to; P does the same for earlier ones.
        if (!redoZoom())
            MessageBeep(MB_OK);
        return true;
    case 'P': case 'p':
        if (!undoZoom())
            MessageBeep(MB_OK);
        return true;
    case 'Q': case 'q': toggleFlag(X_INTERCEPT); return true;
    case 'W': case 'w': toggleFlag(Y_INTERCEPT); return true;
    case 'R': case 'r':
        resetZoomY();
        resetZoomX();
        return true;
    case 'X': case 'x': resetZoomX(); return true;
    case 'Y': case 'y': resetZoomY(); return true;
    // The key press above has already done the step, so the character that follows it is
    // swallowed.
    case ' ': case '\t': return true;
    default: return KxBarGraphPanel::processKeyEvent(e);
    }
}

bool KxFreqGraph::onCommand(KxEvent& e)
{
    // The codes below apply only to an event with neither action text nor a source; any other goes
    // to the base class.
    if (!e.action.isEmpty() || e.source)
        return KxBarGraphPanel::onCommand(e);
    switch (e.code) {
    case 100: resetZoomX(); return true;
    case 110: resetZoomY(); return true;
    case 120:
        resetZoomY();
        resetZoomX();
        return true;
    case 101:
        if (!undoZoom())
            MessageBeep(MB_OK);
        return true;
    case 111:
        if (!redoZoom())
            MessageBeep(MB_OK);
        return true;
    case 104:
        toggleFlag(CURVE_GLYPHS);
        layoutAll();
        return true;
    case 105: toggleFlag(GRID_LINES); return true;
    case 106: toggleFlag(TICK_MARKS); return true;
    case 112: toggleFlag(X_INTERCEPT); return true;
    case 113: toggleFlag(Y_INTERCEPT); return true;
    case 420: setMagnitudePlot(true); return true;
    case 421: setPhasePlot(true); return true;
    default: return KxBarGraphPanel::onCommand(e);
    }
}

bool KxFreqGraph::properties(CWnd* window)
{
    KxFreqGraphDialog dialog(*this, window);
    if (runPropertiesDialog(dialog) != IDOK)
        return false;
    // Sent only after the dialog ends with OK, so a cancelled dialog reports no change.
    actionEvent("modified");
    return true;
}

void KxFreqGraph::mousePressed(KxEvent& e) { KxBarGraphPanel::mousePressed(e); }
void KxFreqGraph::mouseDragged(KxEvent& e) { KxBarGraphPanel::mouseDragged(e); }
void KxFreqGraph::mouseReleased(KxEvent& e) { KxBarGraphPanel::mouseReleased(e); }

bool KxFreqGraph::canContain(KxComponent*) { return false; }

// ---- persistence ------------------------------------------------------------------------------------------------

void KxFreqGraph::Serialize(CArchive& archive)
{
    // The base part comes first in both directions; reading must follow the order of writing
    // exactly.
    KxBarGraphPanel::Serialize(archive);
    if (archive.IsStoring()) {
        archive << graphVersion;
        KxBitSet bits;
        // The bit numbers are part of the stored format and must match those read below.
        bits.set(0, normX);
        bits.set(1, normY);
        bits.set(2, magnitudePlot);
        bits.set(3, phasePlot);
        bits.writeObject(archive);
        return;
    }
    int version = 0;
    archive >> version;
    // Nothing more is read for such a version, and the switches keep their present values.
    if (version < 1)
        return;
    KxBitSet bits;
    bits.readObject(archive);
    // Assigned directly and not through the setters, so loading sends no "display_switch" event
    // and leaves the zoom alone.
    normX = bits.isSet(0);
    normY = bits.isSet(1);
    magnitudePlot = bits.isSet(2);
    phasePlot = bits.isSet(3);
}

void KxFreqGraph::copy(const KxObject& other)
{
    KxBarGraphPanel::copy(other);
    const auto* graph = dynamic_cast<const KxFreqGraph*>(&other);
    // Another kind of object gives only what the base class copies.
    if (!graph)
        return;
    // Beyond the base part only the four switches are taken over; this method does not touch the
    // records.
    normX = graph->normX;
    normY = graph->normY;
    magnitudePlot = graph->magnitudePlot;
    phasePlot = graph->phasePlot;
}
