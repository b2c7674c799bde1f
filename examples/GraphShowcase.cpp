/*
 * Shows three generated phase voltages in a graph and keeps a separate time axis with markers in
 * step with it. Range and marker data take opposite paths: zooming the graph sends its X range to
 * the axis through graphToAxis, while panning the axis goes back through axisToGraph. Marker state
 * belongs to the axis and is copied to the graph by syncronizeMarkers. The children are looked up
 * by name on each use, so create must have made them before fillWithPhases or a layout can have an
 * effect. The curves read from one record that the frame owns.
 */
#include "GraphShowcase.h"

#include "controls/KxLabel.h"
#include "foundation/KxVector.h"
#include "framework/KxCanvas.h"
#include "framework/KxEvent.h"
#include "graphs/KxCurve.h"
#include "graphs/KxGraphPanel.h"
#include "records/KxRecord.h"

#include <algorithm>
#include <cmath>
#include <numbers>

IMPLEMENT_SERIAL(ExampleGraphFrame, KxContainer, 0)

namespace {

constexpr int kPanCommand = KxGraphAxis::PAN_CONTROL_ID;

} // namespace

ExampleGraphFrame::ExampleGraphFrame() : KxContainer("frame") {}

void ExampleGraphFrame::create()
{
    // A frame read from a worksheet gets its children from the archive instead.
    if (getComponentCount() == 0)
        build();
    KxContainer::create();
}

ExampleGraphFrame::~ExampleGraphFrame()
{
    // The curves let go of the record when it goes.
    delete record;
}

void ExampleGraphFrame::build()
{
    // The names given here are the keys for getGraph, getAxis and doLayout ("graph",
    // "footer.axis", "footer.cn3"). Renaming one makes its lookup return null, and the methods
    // that need it then return early.
    auto* graph = new KxGraphPanel("graph");
    graph->create();
    graph->setXAxisVisible(false);
    graph->setMarkersEnabled(true);
    graph->setXLabel("t");
    graph->setYLabel("V");
    add(graph);
    auto* footer = new KxContainer("footer");
    add(footer);
    auto* axis = new KxGraphAxis("axis");
    axis->create();
    axis->setMarkersEnabled(true);
    axis->setTooltipText("Drag the X and O symbols to measure; L locks them together");
    footer->add(axis);
    auto* readouts = new KxContainer("cn3");
    footer->add(readouts);
    for (const char* name : {"x", "o", "difference"}) {
        auto* label = new KxLabel(name);
        label->setBorder(false);
        label->setHorizontalAlignment(0);
        readouts->add(label);
    }
}

KxGraphPanel* ExampleGraphFrame::getGraph() const { return dynamic_cast<KxGraphPanel*>(findComponent("graph")); }

KxGraphAxis* ExampleGraphFrame::getAxis() const { return dynamic_cast<KxGraphAxis*>(findComponent("footer.axis")); }

void ExampleGraphFrame::fillWithPhases(int samples, double sampleRateHz)
{
    KxGraphPanel* graph = getGraph();
    KxGraphAxis* axis = getAxis();
    // Writing the rate test as a negation also rejects NaN, which would pass a plain "<= 0" check.
    if (!graph || !axis || samples < 2 || !(sampleRateHz > 0))
        return;
    // The curves use the record as their producer, so they are removed before it is deleted.
    graph->removeAllCurves();
    delete record;
    record = new KxRecord;
    record->create(3, 0, 1024);
    record->ensureCapacity(samples);
    const double frequencyHz = 50.0;
    // With 5000 samples at 5000 Hz, t runs from 0 to 0.9998 s and each 50 Hz period takes 100
    // samples.
    for (int i = 0; i < samples; ++i) {
        const double t = i / sampleRateHz;
        record->setDomainValue(t);
        // A sag in phase A half-way through makes something worth measuring.
        const double sag = (t > 0.3 && t < 0.42) ? 0.55 : 1.0;
        for (int phase = 0; phase < 3; ++phase) {
            // Each phase lags the one before by a third of a turn, or 120 degrees. During the sag
            // phase 0 has an amplitude of 325 * 0.55 = 178.75, while the other two stay at 325.
            const double angle = 2 * std::numbers::pi * frequencyHz * t - phase * 2 * std::numbers::pi / 3;
            record->setTraceValue(phase, 325.0 * (phase == 0 ? sag : 1.0) * std::sin(angle));
        }
        // Closes one sample, so the domain value and all three traces have to be set before it.
        record->commit();
    }
    const char* names[] = {"Va", "Vb", "Vc"};
    const COLORREF colours[] = {0x0000C0, 0x008000, 0xC00000};
    for (int phase = 0; phase < 3; ++phase) {
        record->setTraceName(phase, names[phase]);
        // The three curves share one record, so the trace selected just before setProducer is what
        // tells them apart; keep these calls in this order.
        record->selectTrace(phase);
        auto* curve = new KxCurve;
        curve->setName(names[phase]);
        // COLORREF keeps red in the lowest byte, so the three colours are red, green and blue.
        curve->setLineColor(colours[phase], false);
        curve->setProducer(record);
        graph->addCurve(curve);
    }
    graph->resetZoomX();
    graph->resetZoomY();
    double lo = 0, hi = 0;
    graph->findXExtents(lo, hi);
    axis->setDataBounds(lo, hi);
    // The markers start at a quarter and half of the range: for 0 to 0.9998 that is 0.24995 and
    // 0.4999.
    axis->setMarkerXPosition(lo + (hi - lo) * 0.25);
    axis->setMarkerOPosition(lo + (hi - lo) * 0.5);
    // The axis takes the graph's range first, then the graph takes the axis's markers, and the
    // read-outs are refreshed last from the final state.
    graphToAxis();
    syncronizeMarkers();
    updateMarkerLabels();
}

void ExampleGraphFrame::doLayout()
{
    const int g = KxCanvas::getDotsPerGrid();
    const CRect client = getClientRect();
    KxGraphPanel* graph = getGraph();
    KxGraphAxis* axis = getAxis();
    KxContainer* footer = findContainer("footer");
    KxContainer* readouts = findContainer("footer.cn3");
    if (!graph || !axis || !footer || !readouts)
        return;
    // Three grid rows: two for the axis and one for the read-outs. With g = 10 the footer is 30
    // high, the axis takes 0 to 20 and the read-outs 20 to 30.
    const int footerHeight = 3 * g;
    graph->setBounds(CRect(client.left, client.top, client.right, client.bottom - footerHeight));
    // The graph is laid out at once because its plot rectangle, read below, decides where the axis
    // and the read-outs go.
    graph->layoutAll();
    footer->setBounds(CRect(client.left, client.bottom - footerHeight, client.right, client.bottom));
    // The axis spans the plot, so its markers sit over the graph's lines.
    const CRect plot = graph->getPlotRectangle();
    axis->setBounds(CRect(plot.left, 0, plot.right, 2 * g));
    axis->layoutAll();
    readouts->setBounds(CRect(plot.left, 2 * g, plot.right, 3 * g));
    // Integer division can leave up to two units unused at the right: a plot 500 wide gives three
    // labels of 166.
    const int width = plot.Width() / 3;
    for (int i = 0; i < readouts->getComponentCount(); ++i)
        readouts->getComponent(i)->setBounds(CRect(i * width, 0, (i + 1) * width, g));
}

void ExampleGraphFrame::graphToAxis()
{
    KxGraphPanel* graph = getGraph();
    KxGraphAxis* axis = getAxis();
    if (!graph || !axis)
        return;
    // Assigns through the returned reference, replacing the axis's range in place.
    axis->getRangeObject() = graph->getXRangeObject();
    double start = 0, width = 1;
    // When the graph reports no aperture, the scroll bar keeps its previous state.
    if (graph->getApeture(start, width))
        axis->updateScrollbar(start, width);
    axis->repaint();
}

void ExampleGraphFrame::axisToGraph()
{
    KxGraphPanel* graph = getGraph();
    KxGraphAxis* axis = getAxis();
    double position = 0, aperture = 1;
    if (!graph || !axis || !axis->getAperture(position, aperture))
        return;
    graph->setApeture(position, aperture);
    // Copies the range back from the graph, so the axis shows what the graph holds after the
    // change rather than what was asked for.
    axis->getRangeObject() = graph->getXRangeObject();
    syncronizeMarkers();
    axis->repaint();
}

void ExampleGraphFrame::toggleMarkers()
{
    KxGraphAxis* axis = getAxis();
    if (!axis)
        return;
    // Markers are switched on only when both are off; if just one is showing, the toggle hides
    // them.
    axis->setMarkersEnabled(!(axis->isMarkerXEnabled() || axis->isMarkerOEnabled()));
    syncronizeMarkers();
    updateMarkerLabels();
    repaint();
}

bool ExampleGraphFrame::onCommand(KxEvent& e)
{
    KxGraphPanel* graph = getGraph();
    // The source is compared as well, so the same action from another component does not overwrite
    // the axis range.
    if (e.action == "axis.modified" && graph && e.source == graph) {
        graphToAxis();
        return true;
    }
    // Every pan action except the release moves the graph, so it follows while the user is still
    // scrolling.
    if (e.code == kPanCommand && e.action != "release") {
        axisToGraph();
        return true;
    }
    if (e.code == 102) { // "Toggle Markers" from the axis menu
        toggleMarkers();
        return true;
    }
    return KxContainer::onCommand(e);
}

bool ExampleGraphFrame::processKeyEvent(KxEvent& e)
{
    if (e.kind == KxEvent::CHARACTER && (e.code == 'M' || e.code == 'm')) {
        toggleMarkers();
        return true;
    }
    return KxContainer::processKeyEvent(e);
}

void ExampleGraphFrame::syncronizeMarkers()
{
    KxGraphPanel* graph = getGraph();
    KxGraphAxis* axis = getAxis();
    if (!graph || !axis)
        return;
    // Copies in one direction only: a marker changed directly on the graph is overwritten by the
    // axis's values at the next call.
    graph->setMarkerXEnabled(axis->isMarkerXEnabled());
    graph->setMarkerOEnabled(axis->isMarkerOEnabled());
    graph->setMarkerXPosition(axis->getMarkerXPosition());
    graph->setMarkerOPosition(axis->getMarkerOPosition());
    graph->invalidate(false);
}

void ExampleGraphFrame::updateMarkerLabels()
{
    if (KxGraphAxis* axis = getAxis())
        axis->updateMarkerLabels();
}

void ExampleGraphFrame::drawVertHair(double x)
{
    if (KxGraphPanel* graph = getGraph())
        graph->drawVertHair(x);
}

ExampleGraphFrame* addGraphShowcase(KxContainer* target, int x, int y)
{
    auto* frame = new ExampleGraphFrame;
    frame->create();
    const int u = KxComponent::getUnitSize();
    frame->setBounds(CRect(x, y, x + 36 * u, y + 20 * u));
    if (target)
        target->add(frame);
    frame->layoutAll();
    // Needs the children made by create() above. 5000 samples at 5000 Hz cover one second, long
    // enough to include the sag from 0.3 to 0.42 s.
    frame->fillWithPhases(5000, 5000.0);
    return frame;
}
