/*
 * Queues a harmonic analysis when markers, curves or normalisation change, and spreads its result
 * over bars, table, base frequency label and meter. create() builds the component tree, and the
 * other methods look their parts up in it by path, name or position. onCommand() and
 * updateTransform() only queue the update task; the task reads the markers, clones the time curves
 * into the frequency graph, fills that graph's records and then writes the table from them.
 * Drawing and table share those records, so code that selects another trace has to select the
 * displayed one again.
 */
#include "plots/KxHarmonicFrame.h"

#include "controls/KxHeaderDialog.h"
#include "controls/KxLabel.h"
#include "controls/KxSpinControl.h"
#include "controls/KxTableExt.h"
#include "foundation/KxBitSet.h"
#include "foundation/KxDouble.h"
#include "framework/KxEvent.h"
#include "graphs/KxCurve.h"
#include "graphs/KxGraphAxis.h"
#include "graphs/KxGraphFrame.h"
#include "graphs/KxGraphMeter.h"
#include "graphs/KxGraphPanel.h"
#include "layouts/KxBorderLayout.h"
#include "layouts/KxGridBagLayout.h"
#include "platform/core/CArchive.h"
#include "platform/ui/CCursor.h"
#include "plots/KxFreqGraph.h"
#include "plots/AnalysisFrameSupport.h"
#include "plots/KxPhasorAnalysis.h"
#include "plots/KxPhasorFrame.h"
#include "plots/KxPhasorPanel.h"
#include "records/KxFftTransform.h"
#include "records/KxRecord.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

IMPLEMENT_SERIAL(KxHarmonicFrame, KxPanel, 0)

namespace {

// Version 1 holds the region bounds and the flag bits, 2 adds reserved, 3 adds maximumCurves and
// the link to the meter. Serialize reads each part only from the version that introduced it, so a
// new field needs a higher number and its own test.
constexpr int frameVersion = 3;
constexpr const char* kMagnitudeTitle = "Frequency Graph Magnitude";
constexpr const char* kPhaseTitle = "Frequency Graph Phase";

int unit() { return KxComponent::getUnitSize(); }

// Puts the update off until the task queue runs it, so that an event handler returns without
// waiting for the analysis. It refers to the frame without owning it.
class UpdateTask : public KxTask
{
public:
    explicit UpdateTask(KxHarmonicFrame& frame) : frame(frame) {}
    bool run() override
    {
        CWaitCursor wait;
        frame.updateHarmonicFrame();
        frame.invalidate(false);
        return true;
    }

private:
    KxHarmonicFrame& frame;
};

KxPanel* plainPanel(const char* name, KxLayout* layout)
{
    auto* panel = new KxPanel(name);
    panel->setBorder(false);
    panel->setEnabled(false);
    panel->setLayout(layout);
    return panel;
}

KxLabel* plainLabel(const char* name, const char* text)
{
    auto* label = new KxLabel(name);
    label->setEnabled(false);
    label->setBorder(false);
    label->setText(text);
    return label;
}

// A number with a fixed count of decimals, without the process locale.
std::string fixed(double v, int decimals)
{
    // The largest double has 309 digits before the point, so with a sign, the point and the 2
    // decimals asked for in this file 313 characters are enough.
    char digits[400];
    const auto end = std::to_chars(digits, digits + sizeof digits, v, std::chars_format::fixed, decimals).ptr;
    return std::string(digits, end);
}

} // namespace

KxHarmonicFrame::KxHarmonicFrame() : KxPanel("harmonicframe") { initFrame(3); }

KxHarmonicFrame::KxHarmonicFrame(int curves) : KxPanel("harmonicframe") { initFrame(curves); }

// Shared by both constructors, this sets only the fields and the size. The parts come from
// create(), and until then the lookups find nothing. A curve count below 1 is raised to 1, so the
// table has at least one pair of columns.
void KxHarmonicFrame::initFrame(int curves)
{
    reserved = 0;
    transformEnabled = false;
    regionStart = regionEnd = 0.0;
    maximumCurves = std::max(curves, 1);
    baseFrequency = 0.0;
    updateTask = std::make_unique<UpdateTask>(*this);
    meter = nullptr;
    dataTransform = new KxFftTransform;
    setStretch(3);
    const int u = unit();
    setSize(31 * u, 33 * u);
}

KxHarmonicFrame::~KxHarmonicFrame()
{
    // The task holds a reference to this frame, so it goes before anything it would use.
    updateTask.reset();
    // The meter goes with the tree.
    meter = nullptr;
    delete dataTransform;
}

// ---- tree -------------------------------------------------------------------------------------

void KxHarmonicFrame::create()
{
    // The names given here are the paths the finders search, such as "client.midclient.eastpanel".
    // Renaming a panel makes its lookup return null, and most methods then quietly do nothing.
    const int u = unit();
    setName("harmonicframe");
    setBorder(false);
    setLayout(new KxBorderLayout(0, u, 0, u));
    add(plainLabel("header", "Harmonic Frame"), "North");

    KxPanel* client = plainPanel("client", new KxGridBagLayout(100, 100));
    add(client, "Center");
    // Has to be added before the other children of "client", because graphFrame() takes component
    // 0.
    client->add(KxPhasorFrame::createGraphFrame(maximumCurves), "0, 0, 100, 55");

    KxPanel* middle = plainPanel("midclient", new KxBorderLayout(0, u, 5 * u, u));
    client->add(middle, "0, 55, 100, 80");
    auto* graph = new KxFreqGraph;
    graph->setBorder(false);
    graph->create();
    middle->add(graph, "Center");
    middle->add(plainLabel("freqgraphtitle", kMagnitudeTitle), "North");
    middle->add(plainLabel("freqgraphunits", "Harmonics"), "South");
    middle->add(plainPanel("eastpanel", new KxBorderLayout(0, 0, 0, u)), "East");

    KxPanel* lower = plainPanel("lowclient", new KxBorderLayout(u, 0, 2 * u, 0));
    client->add(lower, "0, 80, 100, 100");
    // Column 0 numbers the harmonics and each curve takes a magnitude and a phase column: 3 curves
    // give 2 * 3 + 1 = 7 columns, with the curve at index 1 in columns 3 and 4.
    auto* harmonics = new KxTableExt(TABLE_ROWS, 2 * maximumCurves + 1, 1, 1);
    harmonics->create();
    harmonics->setEnabled(false);
    harmonics->setHorizontalScrollPolicy(0);
    harmonics->setHorizontalTracking(true);
    harmonics->setVerticalTracking(true);
    // table() finds the table by this name.
    harmonics->setName("KxTable");
    lower->add(harmonics, "Center");

    add(plainPanel("footer", nullptr), "South");
    // Goes through graphFrame(), so it would have no effect before the graph frame is in the tree.
    toggleMarkers();
}

// The quiet lookup: null when the panel is missing or its first child is of another type. The
// update and nearly all delegating methods use it, so they work on an incomplete tree.
KxGraphFrame* KxHarmonicFrame::graphFrame() const
{
    KxContainer* client = findContainer("client");
    return client ? dynamic_cast<KxGraphFrame*>(client->getComponent(0)) : nullptr;
}

KxGraphFrame* KxHarmonicFrame::getGraphFrame() const { return detail::requireGraphFrame(*this, graphFrame()); }

KxGraphAxis* KxHarmonicFrame::axis() const { return detail::graphFrameAxis(graphFrame()); }

KxFreqGraph* KxHarmonicFrame::frequencyGraph() const
{
    KxContainer* middle = findContainer("client.midclient");
    return middle ? dynamic_cast<KxFreqGraph*>(middle->findComponent("KxFreqGraph")) : nullptr;
}

KxFreqGraph* KxHarmonicFrame::getFrequencyGraph() const
{
    if (!findContainer("client.midclient"))
        throwError(nullptr, "%s", "Unable to find frequency graph.");
    return frequencyGraph();
}

KxTableExt* KxHarmonicFrame::table() const
{
    KxContainer* lower = findContainer("client.lowclient");
    return lower ? dynamic_cast<KxTableExt*>(lower->findComponent("KxTable")) : nullptr;
}

KxTableExt* KxHarmonicFrame::getTable() const
{
    if (!findContainer("client.lowclient"))
        throwError(nullptr, "%s", "Unable to find table.");
    return table();
}

void KxHarmonicFrame::getTableColumnTitles(KxVector<KxLabel>& labels) const
{
    if (KxTableExt* harmonics = getTable())
        harmonics->getColumnTitles(labels);
}

void KxHarmonicFrame::setFrequencyGraphTitle(const char* text)
{
    if (auto* title = dynamic_cast<KxLabel*>(findComponent("client.midclient.freqgraphtitle")))
        title->setText(text);
}

CString KxHarmonicFrame::getFrequencyGraphTitle() const
{
    auto* title = dynamic_cast<KxLabel*>(findComponent("client.midclient.freqgraphtitle"));
    return title ? title->getText() : CString();
}

void KxHarmonicFrame::setPhasePlot(bool on)
{
    if (KxFreqGraph* graph = frequencyGraph())
        graph->setPhasePlot(on);
}

bool KxHarmonicFrame::isPhasePlot() const
{
    KxFreqGraph* graph = frequencyGraph();
    return graph && graph->isPhasePlot();
}

void KxHarmonicFrame::setMagnitudePlot(bool on)
{
    if (KxFreqGraph* graph = frequencyGraph())
        graph->setMagnitudePlot(on);
}

bool KxHarmonicFrame::isMagnitudePlot() const
{
    KxFreqGraph* graph = frequencyGraph();
    return graph && graph->isMagnitudePlot();
}

// Searches the panel by type, so the meter's name does not matter and the first one found counts.
// The field meter may point to a component that has since been removed, which is why callers ask
// here.
KxGraphMeter* KxHarmonicFrame::getMeter() const
{
    KxContainer* east = findContainer("client.midclient.eastpanel");
    for (int i = 0; east && i < east->getComponentCount(); ++i)
        if (auto* found = dynamic_cast<KxGraphMeter*>(east->getComponent(i)))
            return found;
    return nullptr;
}

// Takes ownership of newMeter: it ends up in the east panel, or is deleted when there is no such
// panel. Passing the meter already in place changes nothing, since going on would delete it and
// then add it again.
void KxHarmonicFrame::setMeter(KxGraphMeter* newMeter)
{
    meter = getMeter();
    if (newMeter && newMeter == meter)
        return;
    if (meter) {
        // Detached from its parent first, so the tree keeps no pointer to the deleted meter.
        if (KxContainer* holder = meter->getParent())
            holder->remove(meter);
        delete meter;
        meter = nullptr;
    }
    if (!newMeter) {
        newMeter = new KxGraphMeter;
        newMeter->create();
    }
    KxContainer* east = findContainer("client.midclient.eastpanel");
    if (!east) {
        delete newMeter;
        return;
    }
    east->add(newMeter, "Center");
    meter = newMeter;
}

void KxHarmonicFrame::setDataTransform(KxDataTransformExt* transform)
{
    // Without this test, setting the current transform again would delete it and then keep the
    // dangling pointer.
    if (transform && transform == dataTransform)
        return;
    delete dataTransform;
    dataTransform = transform ? transform : new KxFftTransform;
}

// Sample h of trace 0 is the magnitude of harmonic h, so three samples are the least that reach
// harmonic 2. Magnitudes of 10, 3 and 4 for harmonics 1 to 3 give sqrt(9 + 16) / 10 = 0.5.
// Harmonics that are not finite are left out of the sum, while a fundamental that is zero,
// negative or not finite gives NaN.
double KxHarmonicFrame::getThd(int k) const
{
    KxFreqGraph* graph = frequencyGraph();
    KxRecord* record = graph && k >= 0 && k < graph->getRecords().size() ? graph->getRecords()[k] : nullptr;
    if (!record || record->getTraceCount() < 2 || record->getSampleCount() < 3)
        return KxDouble::NaN;
    record->selectTrace(0);
    const double fundamental = record->getValueAt(1);
    double sum = 0.0;
    for (int h = 2; h < record->getSampleCount(); ++h) {
        const double m = record->getValueAt(h);
        if (std::isfinite(m))
            sum += m * m;
    }
    // The graph draws from the same record, so a phase plot would show magnitudes if trace 0
    // stayed selected.
    record->selectTrace(graph->getSelectedTrace());
    return fundamental > 0.0 && std::isfinite(fundamental) ? std::sqrt(sum) / fundamental : KxDouble::NaN;
}

// ---- curves and the update cycle ------------------------------------------------------------------

bool KxHarmonicFrame::addCurve(KxCurve* curve)
{
    KxGraphFrame* frame = graphFrame();
    if (!frame)
        return false;
    KxVector<KxGraphPanel> graphs;
    frame->getGraphList(graphs);
    if (graphs.isEmpty() || graphs[0]->isAtMaximum() || !graphs[0]->addCurve(curve))
        return false;
    updateTransform();
    return true;
}

// With both markers shown, every call queues an update. Once one is hidden, the first call queues
// a last update, which runs with transformEnabled false and so deletes the records without making
// new ones, leaving bars and table empty. Further calls do nothing until both markers are back.
void KxHarmonicFrame::updateTransform()
{
    KxGraphAxis* shared = axis();
    if (!shared)
        return;
    if (shared->isMarkerXEnabled() && shared->isMarkerOEnabled()) {
        transformEnabled = true;
        KxTask::addTask(updateTask.get());
    } else if (transformEnabled) {
        transformEnabled = false;
        KxTask::addTask(updateTask.get());
        invalidate(false);
    }
}

// The graph is updated before the labels, because the labels read its new records and its Y range.
void KxHarmonicFrame::updateHarmonicFrame()
{
    // 4.
    KxGraphAxis* shared = axis();
    if (!shared)
        return;
    // While a marker is being dragged and calculation on drag is off, the previous results stay in
    // place.
    if (isCaptured(shared) && KxGraphAxis::iMarkerTracking >= 0 && !isCalcOnDrag())
        return;
    // Marker O gives the start and marker X the end, in whichever order they lie on the axis; the
    // analysis sorts them itself.
    regionStart = shared->getMarkerOPosition();
    regionEnd = shared->getMarkerXPosition();
    // 5.
    if (KxFreqGraph* graph = frequencyGraph())
        updateFrequencyGraph(*graph);
    // 7.
    updateHarmonicLabels();
}

void KxHarmonicFrame::updateFrequencyGraph(KxFreqGraph& graph)
{
    // The clones replace the graph's curves; its own parts (the offset
    // control) stay.
    graph.removeAllCurves();
    // The list comes from the time graph. Each clone is hidden because the frequency graph shows
    // the records as bars, not the curve's own samples.
    KxVector<KxCurve> curves;
    getCurveList(curves);
    for (KxCurve* curve : curves) {
        if (auto* clone = dynamic_cast<KxCurve*>(curve->clone())) {
            clone->setVisible(false);
            graph.add(clone);
        }
    }
    // 6.
    graph.deleteRecords();
    // Markers at 0.05 and 0.03 give a = 0.03 and b = 0.05, hence a base frequency of 1 / 0.02 =
    // 50. Equal or non-finite positions skip the division and the analysis: the records stay empty
    // and baseFrequency keeps its previous value.
    const double a = std::min(regionStart, regionEnd), b = std::max(regionStart, regionEnd);
    if (a != b && std::isfinite(a) && std::isfinite(b)) {
        baseFrequency = 1.0 / (b - a);
        if (transformEnabled) {
            KxVector<KxCurve> clones;
            graph.getCurveList(clones);
            KxPhasorAnalysis::analyse(dataTransform, clones, graph.getRecords(), a, b, graph.isXAxisNorm(),
                                      graph.isYAxisNorm());
        }
    }
    // A changed normalisation rescales the axes it changed, over the new records.
    if (rezoomPending) {
        rezoomPending = false;
        if (graph.isXRangeUpdate())
            graph.resetZoomX();
        if (graph.isYRangeUpdate())
            graph.resetZoomY();
    }
    // Y is fitted again on every update, whereas X is only reset after a change of normalisation,
    // so an X zoom outlasts a marker move.
    graph.resetZoomY();
    graph.invalidate(false);
}

// Fills the table from the records of the last update. Colours and titles come from the time
// graph's curves, matched to the records by index. Cells with no curve or no finite value get a
// single space, which also clears what an earlier update left there.
void KxHarmonicFrame::updateHarmonicLabels()
{
    KxFreqGraph* graph = frequencyGraph();
    KxTableExt* harmonics = table();
    KxGraphFrame* frame = graphFrame();
    if (!graph || !harmonics || !frame)
        return;
    KxVector<KxCurve> curves;
    frame->getCurveList(curves);
    const int rows = harmonics->getNumberofRows(), columns = harmonics->getNumberofCols();
    // a.
    for (int r = 1; r < rows; ++r)
        if (KxLabel* cell = harmonics->getCell(r, 0)) {
            cell->setText(std::to_string(r).c_str());
            cell->setHorizontalAlignment(1);
        }
    KxVector<KxLabel> titles;
    harmonics->getColumnTitles(titles);
    double ylo = 0, yhi = 0;
    // The Y range is passed to the label formatting below, so it has to be read after the graph
    // has been rescaled.
    graph->getYRange(ylo, yhi);
    const bool manual = frame->isManualPrecision();
    const int precision = frame->getManualPrecision();
    // b., c.
    bool anyThd = false;
    for (int i = 1; i < columns; ++i) {
        // Columns 1 and 2 give k = 0, columns 3 and 4 give k = 1. Odd columns hold magnitudes,
        // even ones angles.
        const int k = (i - 1) / 2;
        const bool angles = i % 2 == 0;
        KxRecord* record = k < graph->getRecords().size() ? graph->getRecords()[k] : nullptr;
        const double* y = nullptr;
        int count = 0;
        double scale = 1.0, offset = 0.0;
        if (record && record->getTraceCount() >= 2) {
            // The trace has to be selected before the data, scale and offset are fetched, since
            // all of them belong to the selected trace.
            record->selectTrace(angles ? 1 : 0);
            y = record->getYData();
            count = record->getSampleCount();
            scale = record->getTraceScale();
            offset = record->getTraceOffset();
        }
        KxCurve* curve = k < curves.size() ? curves[k] : nullptr;
        KxLabel* title = i < titles.size() ? titles[i] : nullptr;
        for (int r = 1; r < rows; ++r) {
            KxLabel* cell = harmonics->getCell(r, i);
            if (!cell || !title)
                continue;
            KxString text(" ");
            cell->setTextColor(RGB(0, 0, 0));
            title->setVisible(false);
            if (y && r < count) {
                // The samples are used unscaled from the data array, so the trace's scale and
                // offset are applied by hand.
                const double v = scale * y[r] + offset;
                if (std::isfinite(v)) {
                    if (angles) {
                        text = KxPhasorPanel::angleText(v, true);
                    } else {
                        text = " ";
                        text += manual ? KxDouble::toLabelFixed(v, precision, ylo, yhi)
                                       : KxDouble::toLabel(v, 3, ylo, yhi);
                    }
                }
            }
            if (curve) {
                title->setText(angles ? "Phase" : "Mag");
                title->setVisible(true);
                title->setHorizontalAlignment(0);
                title->setTextColor(curve->getLineColor());
                title->setImageIndex(curve->isGlyphVisible() ? k : 4);
                cell->setTextColor(curve->getLineColor());
            }
            cell->setText(text.c_str());
        }
        // Row 0 (harmonic 0 is not listed) holds each curve's distortion.
        if (KxLabel* cell = harmonics->getCell(0, i)) {
            // Only the magnitude column shows the distortion; a fraction of 0.0512 reads " 5.12
            // %". getThd() changes the selected trace, which does no harm here because the
            // column's values have already been written.
            const double thd = angles ? KxDouble::NaN : getThd(k);
            std::string text(" ");
            if (std::isfinite(thd)) {
                text += fixed(100.0 * thd, 2);
                text += " %";
            }
            cell->setText(text.c_str());
            if (curve)
                cell->setTextColor(curve->getLineColor());
            anyThd = anyThd || std::isfinite(thd);
        }
        // Puts back the trace the bars show, after this column selected its own.
        if (record)
            record->selectTrace(graph->getSelectedTrace());
    }
    if (KxLabel* corner = harmonics->getCell(0, 0)) {
        // The heading appears only if at least one curve has a distortion to show.
        corner->setText(anyThd ? "THD" : " ");
        corner->setHorizontalAlignment(1);
    }
    // d.
    harmonics->invalidate(false);
    // e.
    KxGraphAxis* shared = axis();
    const bool markers = shared && shared->isMarkerXEnabled() && shared->isMarkerOEnabled();
    if (KxContainer* east = findContainer("client.midclient.eastpanel"); east && shared) {
        // create() adds no such label, so it is looked up each time and skipped when absent.
        if (auto* label = dynamic_cast<KxLabel*>(east->findComponent("basefq"))) {
            std::string text(" ");
            // baseFrequency keeps its last value after a marker is hidden, so the markers are
            // tested as well. At 50 the label reads "Hz 50.00".
            if (markers && std::isfinite(baseFrequency)) {
                text = "Hz ";
                text += fixed(baseFrequency, 2);
            }
            label->setText(text.c_str());
            label->invalidate(false);
        }
    }
    // f.
    meter = getMeter();
    if (meter) {
        // Without curves or with a marker hidden there is no window to measure, so the meter is
        // hidden instead of showing old values.
        if (!curves.isEmpty() && markers) {
            meter->setVisible(true);
            meter->processData(curves, shared->getMarkerXPosition(), shared->getMarkerOPosition());
        } else {
            meter->setVisible(false);
        }
    }
}

// ---- delegation ------------------------------------------------------------------------------------------

void KxHarmonicFrame::setGraphFrameTitle(const char* text)
{
    if (KxGraphFrame* frame = graphFrame())
        frame->setTitle(text);
}

CString KxHarmonicFrame::getGraphFrameTitle() const
{
    KxGraphFrame* frame = graphFrame();
    return frame ? frame->getTitle() : CString();
}

void KxHarmonicFrame::toggleMarkers()
{
    if (KxGraphFrame* frame = graphFrame())
        frame->toggleMarkers();
}

void KxHarmonicFrame::toggleMarkerLockStep()
{
    if (KxGraphFrame* frame = graphFrame())
        frame->toggleMarkerLockStep();
}

bool KxHarmonicFrame::isMarkerLock() const
{
    KxGraphFrame* frame = graphFrame();
    return frame && frame->isMarkerLock();
}

void KxHarmonicFrame::toggleAutoColoring() { detail::toggleGraphFrameAutoColoring(graphFrame()); }

bool KxHarmonicFrame::isAutoColoring() const { return detail::isGraphFrameAutoColoring(graphFrame()); }

// NaN rather than 0 without a graph frame, because 0 is a possible marker position.
double KxHarmonicFrame::getMarkerOPosition() const
{
    KxGraphFrame* frame = graphFrame();
    return frame ? frame->getMarkerOPosition() : KxDouble::NaN;
}

void KxHarmonicFrame::setMarkerOPosition(double x)
{
    if (KxGraphFrame* frame = graphFrame())
        frame->setMarkerOPosition(x);
}

double KxHarmonicFrame::getMarkerXPosition() const
{
    KxGraphFrame* frame = graphFrame();
    return frame ? frame->getMarkerXPosition() : KxDouble::NaN;
}

void KxHarmonicFrame::setMarkerXPosition(double x)
{
    if (KxGraphFrame* frame = graphFrame())
        frame->setMarkerXPosition(x);
}

void KxHarmonicFrame::setPanControl(double position, double width)
{
    if (KxGraphAxis* shared = axis())
        shared->setPanControl(position, width);
}

bool KxHarmonicFrame::setAperture(double position, double width)
{
    KxGraphFrame* frame = graphFrame();
    return frame && frame->setAperture(position, width);
}

bool KxHarmonicFrame::getAperture(double& position, double& width) const
{
    KxGraphFrame* frame = graphFrame();
    return frame && frame->getAperture(position, width);
}

void KxHarmonicFrame::enableManualPrecision(bool on)
{
    if (KxGraphFrame* frame = graphFrame())
        frame->enableManualPrecision(on);
}

bool KxHarmonicFrame::isManualPrecision() const
{
    KxGraphFrame* frame = graphFrame();
    return frame && frame->isManualPrecision();
}

void KxHarmonicFrame::setManualPrecision(int decimals)
{
    if (KxGraphFrame* frame = graphFrame())
        frame->setManualPrecision(decimals);
}

int KxHarmonicFrame::getManualPrecision() const
{
    KxGraphFrame* frame = graphFrame();
    return frame ? frame->getManualPrecision() : 0;
}

// Unlike the delegating methods around it, this one uses getGraphFrame() and so throws when there
// is no graph frame.
KxContainer* KxHarmonicFrame::getAxis() const { return getGraphFrame()->getAxis(); }

void KxHarmonicFrame::getCurveList(KxVector<KxCurve>& list) const
{
    if (KxGraphFrame* frame = graphFrame())
        frame->getCurveList(list);
}

KxCurve* KxHarmonicFrame::getActiveCurve() const { return detail::graphFrameActiveCurve(graphFrame()); }

// ---- plain fields ------------------------------------------------------------------------------------------

void KxHarmonicFrame::setTitle(const char* text) { detail::setHeaderTitle(*this, text); }

CString KxHarmonicFrame::getTitle() const { return detail::getHeaderTitle(*this); }

// Starts no analysis, and the values last only until the next completed update replaces them with
// the marker positions.
void KxHarmonicFrame::setRegionBounds(double start, double end)
{
    regionStart = start;
    regionEnd = end;
}

void KxHarmonicFrame::getRegionBounds(double& start, double& end) const
{
    start = regionStart;
    end = regionEnd;
}

// ---- overrides -------------------------------------------------------------------------------------------------

CSize KxHarmonicFrame::getMinimumSize()
{
    const int u = unit();
    return CSize(16 * u, 16 * u);
}

CSize KxHarmonicFrame::getMaximumSize()
{
    const int u = unit();
    return CSize(250 * u, 250 * u);
}

bool KxHarmonicFrame::canContain(KxComponent*) { return false; }

// Sorts actions by their source. "update" from a graph frame or spin control goes to
// updateTransform(), and other actions from these are consumed without effect. The frame's own
// frequency graph may ask for a new analysis or report a switch between magnitude and phase.
// Everything else goes to the base panel.
bool KxHarmonicFrame::onCommand(KxEvent& e)
{
    if (!e.action.isEmpty() && e.source) {
        if (dynamic_cast<KxGraphFrame*>(e.source) || dynamic_cast<KxSpinControl*>(e.source)) {
            if (e.action == "update")
                updateTransform();
            return true;
        }
        if (auto* graph = dynamic_cast<KxFreqGraph*>(e.source); graph && graph == frequencyGraph()) {
            if (e.action == "update") {
                if (axis()) {
                    // The rescale waits for the records of the new normalisation.
                    rezoomPending = true;
                    // Queued directly, because updateTransform() may queue nothing while a marker
                    // is hidden, and the rescale would then stay pending.
                    KxTask::addTask(updateTask.get());
                }
                return true;
            }
            if (e.action == "display_switch") {
                // The title follows the graph's state, so it is right whether the dialog or a
                // setter made the switch.
                setFrequencyGraphTitle(graph->isMagnitudePlot() ? kMagnitudeTitle : kPhaseTitle);
                invalidate(false);
                return true;
            }
        }
    }
    return KxPanel::onCommand(e);
}

bool KxHarmonicFrame::properties(CWnd* window) { return editFrameHeader(*this, window); }

// Reading has to follow the order of writing exactly. The base call comes first because it handles
// the tree in which the meter is looked up. baseFrequency and the transform are not stored.
void KxHarmonicFrame::Serialize(CArchive& archive)
{
    KxPanel::Serialize(archive);
    if (archive.IsStoring()) {
        archive << frameVersion << regionStart << regionEnd;
        KxBitSet bits;
        bits.set(0, transformEnabled);
        bits.set(1, bCalcOnDrag);
        bits.writeObject(archive);
        archive << reserved << maximumCurves;
        // Asks the tree rather than the field, so a meter that was cut is not written.
        archive.WriteObject(getMeter());
        return;
    }
    int version = 0;
    archive >> version;
    // Nothing more is read for a version below 1, and the fields keep the values they had.
    if (version < 1)
        return;
    archive >> regionStart >> regionEnd;
    KxBitSet bits;
    bits.readObject(archive);
    transformEnabled = bits.isSet(0);
    bCalcOnDrag = bits.isSet(1);
    if (version >= 2)
        archive >> reserved;
    if (version >= 3) {
        int curves = maximumCurves;
        archive >> curves;
        // The same lower limit as in initFrame(), so a stored 0 or negative count becomes 1.
        maximumCurves = std::max(curves, 1);
        // The meter was read with the tree; this is a link to it.
        auto* linked = static_cast<KxGraphMeter*>(archive.ReadLinkedObject(RUNTIME_CLASS(KxGraphMeter)));
        // A link to a meter outside this frame's tree is dropped, since the frame could not tell
        // when that meter is deleted.
        meter = linked && isDescendent(linked) ? linked : nullptr;
    }
}

// The base copy runs first, as it brings the tree along. The transform is left out because each
// frame deletes its own; sharing the pointer would delete it twice. baseFrequency is not copied
// either, and no update is queued.
void KxHarmonicFrame::copy(const KxObject& other)
{
    KxPanel::copy(other);
    const auto* frame = dynamic_cast<const KxHarmonicFrame*>(&other);
    if (!frame)
        return;
    regionStart = frame->regionStart;
    regionEnd = frame->regionEnd;
    transformEnabled = frame->transformEnabled;
    reserved = frame->reserved;
    maximumCurves = frame->maximumCurves;
    // The panel's copy cloned the meter with the tree: that clone is the meter.
    meter = getMeter();
}
