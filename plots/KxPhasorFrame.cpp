/*
 * Builds a frame with a time graph above four phasor panels and keeps the panels in step with the
 * graph's markers. An "update" command reaches onCommand, updateTransform reads the markers and
 * queues updateTask, and the task calls updatePhasorFrame, which goes from marker positions to
 * records and from records to panels. The frame owns the task, the records and the transform.
 * Parts are looked up by name path at each use, so create must run before the graph or the panels
 * can be reached.
 */
#include "plots/KxPhasorFrame.h"

#include "controls/KxHeaderDialog.h"
#include "controls/KxLabel.h"
#include "controls/KxSpinControl.h"
#include "foundation/KxBitSet.h"
#include "foundation/KxDouble.h"
#include "framework/KxEvent.h"
#include "graphs/KxCurve.h"
#include "graphs/KxGraphAxis.h"
#include "graphs/KxGraphFrame.h"
#include "graphs/KxGraphPanel.h"
#include "layouts/KxBorderLayout.h"
#include "layouts/KxGridBagLayout.h"
#include "layouts/KxGridLayout.h"
#include "platform/core/CArchive.h"
#include "platform/ui/CCursor.h"
#include "plots/AnalysisFrameSupport.h"
#include "plots/KxPhasorAnalysis.h"
#include "plots/KxPhasorPanel.h"
#include "records/KxRecord.h"
#include "records/KxSequenceTransform.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_SERIAL(KxPhasorFrame, KxPanel, 0)

namespace {

// Version 2 carries maximumCurves, so a frame reloads expecting the curves it
// was made for.
constexpr int frameVersion = 2;

int unit() { return KxComponent::getUnitSize(); }

// Brings any count into range: 0 becomes 1 and 9 becomes 3.
int boundedCurves(int n) { return std::clamp(n, 1, KxPhasorFrame::MAXIMUM_CURVES); }

// Keeps a plain reference to the frame, so it must not outlive it; the frame owns the task and
// destroys it first in its destructor.
class UpdateTask : public KxTask
{
public:
    explicit UpdateTask(KxPhasorFrame& frame) : frame(frame) {}
    bool run() override
    {
        CWaitCursor wait;
        frame.updatePhasorFrame();
        frame.invalidate(false);
        return true;
    }

private:
    KxPhasorFrame& frame;
};

KxLabel* emptyLabel()
{
    auto* label = new KxLabel;
    label->setEnabled(false);
    label->setBorder(false);
    label->setText("");
    return label;
}

// Each child is removed before it is deleted, so the container never holds a pointer to a dead
// component. Working from the end leaves the indices of the remaining children alone.
void removeAndDelete(KxContainer* container)
{
    while (container->getComponentCount() > 0) {
        KxComponent* child = container->getComponent(container->getComponentCount() - 1);
        container->remove(child);
        delete child;
    }
}

} // namespace

KxPhasorFrame::KxPhasorFrame() : KxPanel("phasorframe") { initFrame(MAXIMUM_CURVES); }

KxPhasorFrame::KxPhasorFrame(int curves) : KxPanel("phasorframe") { initFrame(curves); }

void KxPhasorFrame::initFrame(int curves)
{
    transformEnabled = false;
    regionStart = regionEnd = 0.0;
    maximumCurves = boundedCurves(curves);
    baseFrequency = 0.0;
    updateTask = std::make_unique<UpdateTask>(*this);
    dataTransform = new KxSequenceTransform;
    setStretch(3);
    const int u = unit();
    setSize(31 * u, 33 * u);
}

KxPhasorFrame::~KxPhasorFrame()
{
    // Out of the queue before anything it would touch goes.
    updateTask.reset();
    KxPhasorAnalysis::deleteRecords(records);
    delete dataTransform;
}

// ---- tree -------------------------------------------------------------------------------------

KxGraphFrame* KxPhasorFrame::createGraphFrame(int curves)
{
    const int u = unit();
    auto* frame = new KxGraphFrame(false, true);
    frame->setLayout(new KxBorderLayout(0, u, 0, 4 * u));
    frame->setLeftMargin(3 * u);
    frame->setRightMargin(11 * u / 2);
    // The standard parts must exist before the lookups below can find them by name. Each lookup is
    // tested, so a part that is absent just skips its step.
    frame->create();
    frame->setTitle("");
    frame->setMaximumGraphs(1);
    frame->addAnalogGraph();
    frame->setEnabled(false);
    if (auto* header = dynamic_cast<KxLabel*>(frame->findComponent("header")))
        header->setBorder(false);
    if (auto* client = dynamic_cast<KxPanel*>(frame->findComponent("client")))
        client->setBorder(false);
    KxVector<KxGraphPanel> graphs;
    frame->getGraphList(graphs);
    if (!graphs.isEmpty()) {
        KxGraphPanel* graph = graphs[0];
        graph->setBorder(false);
        graph->setOffsetLocation(1);
        graph->setMaximumCurves(curves);
        graph->setLegendMode(0);
    }

    // The footer keeps the axis and its read-outs, without the unit column.
    auto* footer = dynamic_cast<KxPanel*>(frame->findComponent("footer"));
    if (!footer)
        return frame;
    footer->setBorder(false);
    auto* unitColumn = dynamic_cast<KxContainer*>(footer->findComponent("cn1"));
    if (unitColumn) {
        footer->remove(unitColumn);
        // The column itself is kept, with a blank label in place of its old content, and goes back
        // into the footer below.
        removeAndDelete(unitColumn);
        unitColumn->add(emptyLabel());
    }
    KxComponent* axis = footer->findComponent("axis");
    if (axis)
        footer->remove(axis);
    KxComponent* readouts = footer->findComponent("cn3");
    if (readouts)
        footer->remove(readouts);
    // Deletes whatever the footer still holds. The column, the axis and the read-outs had to be
    // taken out first to survive this, and are added again once the new layout is set.
    removeAndDelete(footer);
    footer->setLayout(new KxBorderLayout(3 * u / 2, 0, 4 * u, 3 * u / 2));
    if (unitColumn)
        footer->add(unitColumn, "South");
    if (axis)
        footer->add(axis, "Center");
    if (readouts)
        footer->add(readouts, "East");
    return frame;
}

void KxPhasorFrame::create()
{
    const int u = unit();
    setName("phasorframe");
    setBorder(false);
    setLayout(new KxBorderLayout(0, u, 0, u));

    auto* header = new KxLabel("header");
    header->setText("Phasor Frame");
    header->setEnabled(false);
    add(header, "North");

    // The names client, subclient and centerpanel form the paths that graphFrame and
    // getPhasorPanelList search, so a rename here has to be made there too.
    auto* client = new KxPanel("client");
    client->setLayout(new KxGridBagLayout(100, 100));
    add(client, "Center");
    client->add(createGraphFrame(maximumCurves), "0, 0, 100, 55");

    auto* subclient = new KxPanel("subclient");
    subclient->setLayout(new KxBorderLayout(u, u, u, 0));
    // On the 100 by 100 grid the graph ends where this part begins, at 55; the two constraint
    // strings have to change together.
    client->add(subclient, "0, 55, 100, 100");
    auto* centre = new KxPanel("centerpanel");
    centre->setLayout(new KxGridLayout(1, 0, 0, 0));
    subclient->add(centre, "Center");
    for (int i = 0; i < 4; ++i) {
        auto* panel = new KxPhasorPanel;
        char name[16] = "phasor";
        // The digit replaces the terminator of "phasor", giving phasor0 to phasor3, the names
        // getPhasorPanelList looks for. One character is enough for up to ten panels.
        name[6] = char('0' + i);
        name[7] = '\0';
        panel->setName(name);
        panel->setEnabled(false);
        panel->setBorder(false);
        panel->create();
        panel->setNumbersEnabled(false);
        panel->setDegreesEnabled(true);
        centre->add(panel);
    }

    auto* footer = new KxPanel("footer");
    footer->setBorder(false);
    footer->setEnabled(false);
    add(footer, "South");
}

// The quiet lookup: null when there is no graph frame, which the delegating methods turn into a
// neutral result. getGraphFrame goes through the same lookup but insists on a frame.
KxGraphFrame* KxPhasorFrame::graphFrame() const
{
    return dynamic_cast<KxGraphFrame*>(findComponent("client.frame"));
}

KxGraphFrame* KxPhasorFrame::getGraphFrame() const { return detail::requireGraphFrame(*this, graphFrame()); }

KxGraphAxis* KxPhasorFrame::axis() const { return detail::graphFrameAxis(graphFrame()); }

KxContainer* KxPhasorFrame::getAxis() const { return getGraphFrame()->getAxis(); }

void KxPhasorFrame::getCurveList(KxVector<KxCurve>& list) const
{
    if (KxGraphFrame* frame = graphFrame())
        frame->getCurveList(list);
}

KxCurve* KxPhasorFrame::getActiveCurve() const { return detail::graphFrameActiveCurve(graphFrame()); }

// Finds the panels by number rather than by their place among the children, so list order is panel
// order. The child count only limits the numbers tried. A name that is not found is skipped, and
// later panels then move down one index. Panels are appended to whatever the list already holds.
void KxPhasorFrame::getPhasorPanelList(KxVector<KxPhasorPanel>& list) const
{
    KxContainer* centre = findContainer("client.subclient.centerpanel");
    if (!centre)
        return;
    for (int i = 0; i < centre->getComponentCount(); ++i) {
        KxString name("phasor");
        name += KxString(std::to_string(i).c_str());
        if (auto* panel = dynamic_cast<KxPhasorPanel*>(centre->findComponent(name.c_str())))
            list.addElement(panel);
    }
}

KxPhasorPanel* KxPhasorFrame::getPhasorGraph(int index) const
{
    KxVector<KxPhasorPanel> panels;
    getPhasorPanelList(panels);
    return index >= 0 && index < panels.size() ? panels[index] : nullptr;
}

void KxPhasorFrame::setDataTransform(KxDataTransformExt* transform)
{
    // Installing the current transform again must not delete it. Null goes past this test on
    // purpose and leads to a new default.
    if (transform && transform == dataTransform)
        return;
    // A pointer taken from getDataTransform earlier is dead after this. Records made by the old
    // transform stay until the next update.
    delete dataTransform;
    dataTransform = transform ? transform : new KxSequenceTransform;
}

// ---- curves and the update cycle ----------------------------------------------------------------------

bool KxPhasorFrame::addCurve(KxCurve* curve)
{
    KxGraphFrame* frame = graphFrame();
    if (!frame)
        return false;
    KxVector<KxGraphPanel> graphs;
    frame->getGraphList(graphs);
    if (graphs.isEmpty() || graphs[0]->isAtMaximum())
        return false;
    if (!graphs[0]->addCurve(curve))
        return false;
    // The new curve may complete the set that updatePhasorFrame waits for.
    updateTransform();
    return true;
}

void KxPhasorFrame::updateTransform()
{
    KxGraphAxis* shared = axis();
    if (!shared)
        return;
    // While both markers are shown, each call queues an update. Once one of them is off, the first
    // call queues a last run, which finds transformEnabled false and so blanks the panels; further
    // calls do nothing.
    if (shared->isMarkerXEnabled() && shared->isMarkerOEnabled()) {
        transformEnabled = true;
        KxTask::addTask(updateTask.get());
    } else if (transformEnabled) {
        transformEnabled = false;
        KxTask::addTask(updateTask.get());
        invalidate(false);
    }
}

void KxPhasorFrame::updatePhasorFrame()
{
    // 4.
    KxGraphAxis* shared = axis();
    if (!shared)
        return;
    // While the axis has the capture and a marker is being tracked, the whole update is skipped
    // unless calculation on drag is on. Records, region and panels then keep their last state
    // until another update runs.
    if (isCaptured(shared) && KxGraphAxis::iMarkerTracking >= 0 && !isCalcOnDrag())
        return;
    // The region keeps the markers as O and X, in whichever order they stand; only the local a and
    // b below are sorted.
    regionStart = shared->getMarkerOPosition();
    regionEnd = shared->getMarkerXPosition();
    // 5.
    KxPhasorAnalysis::deleteRecords(records);
    KxVector<KxCurve> curves;
    getCurveList(curves);
    const double a = std::min(regionStart, regionEnd), b = std::max(regionStart, regionEnd);
    // The curve count has to match exactly: a frame made for 3 curves stays blank with 2. When
    // this test fails, baseFrequency keeps its previous value.
    if (curves.size() == maximumCurves && a != b && std::isfinite(a) && std::isfinite(b)) {
        // The window is taken as one period, so on an axis in seconds a width of 0.02 gives 50 Hz.
        // The test above keeps the divisor from being 0.
        baseFrequency = 1.0 / (b - a);
        // Magnitudes stay in the curves' own units.
        if (transformEnabled)
            KxPhasorAnalysis::analyse(dataTransform, curves, records, a, b, true, false);
    }
    // 6.
    KxVector<KxPhasorPanel> panels;
    getPhasorPanelList(panels);
    // Runs on each path that gets here, with or without records, since this is also what clears
    // the panels.
    KxPhasorAnalysis::fillPanels(panels, records, curves);
    // Filling a panel invalidates only its table; the arrows need the panel itself redrawn.
    for (KxPhasorPanel* panel : panels)
        panel->invalidate(false);
}

// ---- delegation ------------------------------------------------------------------------------------------

void KxPhasorFrame::setGraphFrameTitle(const char* text)
{
    if (KxGraphFrame* frame = graphFrame())
        frame->setTitle(text);
}

CString KxPhasorFrame::getGraphFrameTitle() const
{
    KxGraphFrame* frame = graphFrame();
    return frame ? frame->getTitle() : CString();
}

void KxPhasorFrame::toggleMarkers()
{
    if (KxGraphFrame* frame = graphFrame())
        frame->toggleMarkers();
}

void KxPhasorFrame::toggleMarkerLockStep()
{
    if (KxGraphFrame* frame = graphFrame())
        frame->toggleMarkerLockStep();
}

bool KxPhasorFrame::isMarkerLock() const
{
    KxGraphFrame* frame = graphFrame();
    return frame && frame->isMarkerLock();
}

double KxPhasorFrame::getMarkerOPosition() const
{
    KxGraphFrame* frame = graphFrame();
    // NaN stands for "no marker", since 0 is an ordinary position on the axis.
    return frame ? frame->getMarkerOPosition() : KxDouble::NaN;
}

void KxPhasorFrame::setMarkerOPosition(double x)
{
    if (KxGraphFrame* frame = graphFrame())
        frame->setMarkerOPosition(x);
}

double KxPhasorFrame::getMarkerXPosition() const
{
    KxGraphFrame* frame = graphFrame();
    return frame ? frame->getMarkerXPosition() : KxDouble::NaN;
}

void KxPhasorFrame::setMarkerXPosition(double x)
{
    if (KxGraphFrame* frame = graphFrame())
        frame->setMarkerXPosition(x);
}

void KxPhasorFrame::setPanControl(double position, double width)
{
    if (KxGraphAxis* shared = axis())
        shared->setPanControl(position, width);
}

bool KxPhasorFrame::setAperture(double position, double width)
{
    KxGraphFrame* frame = graphFrame();
    return frame && frame->setAperture(position, width);
}

bool KxPhasorFrame::getAperture(double& position, double& width) const
{
    // Without a graph frame the result is false and neither position nor width is written.
    KxGraphFrame* frame = graphFrame();
    return frame && frame->getAperture(position, width);
}

bool KxPhasorFrame::isManualPrecision() const
{
    KxGraphFrame* frame = graphFrame();
    return frame && frame->isManualPrecision();
}

int KxPhasorFrame::getManualPrecision() const
{
    KxGraphFrame* frame = graphFrame();
    return frame ? frame->getManualPrecision() : 0;
}

void KxPhasorFrame::toggleAutoColoring() { detail::toggleGraphFrameAutoColoring(graphFrame()); }

bool KxPhasorFrame::isAutoColoring() const { return detail::isGraphFrameAutoColoring(graphFrame()); }

void KxPhasorFrame::enableManualPrecision(bool on)
{
    if (KxGraphFrame* frame = graphFrame())
        frame->enableManualPrecision(on);
    // The graph frame and the panels are told separately, so the panels get the setting even when
    // there is no graph frame.
    KxVector<KxPhasorPanel> panels;
    getPhasorPanelList(panels);
    for (KxPhasorPanel* panel : panels)
        panel->enableManualPrecision(on);
}

void KxPhasorFrame::setManualPrecision(int decimals)
{
    if (KxGraphFrame* frame = graphFrame())
        frame->setManualPrecision(decimals);
    KxVector<KxPhasorPanel> panels;
    getPhasorPanelList(panels);
    for (KxPhasorPanel* panel : panels)
        panel->setManualPrecision(decimals);
}

// ---- plain fields ------------------------------------------------------------------------------------------

void KxPhasorFrame::setTitle(const char* text) { detail::setHeaderTitle(*this, text); }

CString KxPhasorFrame::getTitle() const { return detail::getHeaderTitle(*this); }

// Changes the two fields only and does not move the markers. The next updatePhasorFrame that is
// not held back by a drag overwrites both with the marker positions.
void KxPhasorFrame::setRegionBounds(double start, double end)
{
    regionStart = start;
    regionEnd = end;
}

void KxPhasorFrame::getRegionBounds(double& start, double& end) const
{
    start = regionStart;
    end = regionEnd;
}

// The graph gets its own curve limit from this value in create. A later call changes only the
// count that updatePhasorFrame compares with.
void KxPhasorFrame::setMaximumCurves(int n) { maximumCurves = boundedCurves(n); }

// ---- overrides -------------------------------------------------------------------------------------------------

CSize KxPhasorFrame::getMinimumSize()
{
    const int u = unit();
    return CSize(16 * u, 16 * u);
}

CSize KxPhasorFrame::getMaximumSize()
{
    const int u = unit();
    return CSize(250 * u, 250 * u);
}

bool KxPhasorFrame::canContain(KxComponent*) { return false; }

bool KxPhasorFrame::onCommand(KxEvent& e)
{
    if (!e.action.isEmpty() && e.source) {
        // From the graph frame only "update" is taken; its other actions go on to KxPanel.
        if (dynamic_cast<KxGraphFrame*>(e.source) && e.action == "update") {
            updateTransform();
            return true;
        }
        // A spin control's commands end here whatever their action, though only "update" leads to
        // a new analysis.
        if (dynamic_cast<KxSpinControl*>(e.source)) {
            if (e.action == "update")
                updateTransform();
            return true;
        }
    }
    return KxPanel::onCommand(e);
}

bool KxPhasorFrame::properties(CWnd* window) { return editFrameHeader(*this, window); }

void KxPhasorFrame::Serialize(CArchive& archive)
{
    KxPanel::Serialize(archive);
    if (archive.IsStoring()) {
        // The order of these writes is the file format, and the reading half below follows it step
        // by step. Records and base frequency are not stored, as updatePhasorFrame works them out
        // again.
        archive << frameVersion << regionStart << regionEnd;
        KxBitSet bits;
        // The bit numbers are part of the format as well: a new flag needs a new number, not one
        // of these.
        bits.set(0, transformEnabled);
        bits.set(1, bCalcOnDrag);
        bits.writeObject(archive);
        archive << maximumCurves;
        return;
    }
    int version = 0;
    archive >> version;
    // Without a valid version nothing more is read, and the fields keep the values they had.
    if (version < 1)
        return;
    archive >> regionStart >> regionEnd;
    KxBitSet bits;
    bits.readObject(archive);
    transformEnabled = bits.isSet(0);
    bCalcOnDrag = bits.isSet(1);
    if (version >= 2) {
        // Version 1 holds no curve count, so the frame then keeps its own. A count that is read
        // goes through the same bounds as one passed to the constructor.
        int curves = maximumCurves;
        archive >> curves;
        maximumCurves = boundedCurves(curves);
    }
}

void KxPhasorFrame::copy(const KxObject& other)
{
    KxPanel::copy(other);
    const auto* frame = dynamic_cast<const KxPhasorFrame*>(&other);
    if (!frame)
        return;
    // Records and transform are owned through plain pointers and would be deleted twice if shared,
    // so the copy keeps its own transform and gets records from its next update.
    regionStart = frame->regionStart;
    regionEnd = frame->regionEnd;
    transformEnabled = frame->transformEnabled;
    maximumCurves = frame->maximumCurves;
}
