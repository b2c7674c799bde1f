/*
 * Keeps a stack of graph panels in step with one shared X axis in the footer. The axis holds the
 * master copy of the range, markers and flags: a change is made there and pushed to the graphs by
 * the syncronize functions, while a graph that changed its own range is first read back into the
 * axis. Events from graphs, the client, the axis and menus meet in onCommand(), which picks the
 * updates each one needs. Children are looked up by name on each use, so create() must have built
 * them first. The active graph is kept as an index into the graph list and must be worked out
 * again whenever that list changes.
 */
#include "graphs/KxGraphFrame.h"

#include "graphs/KxCurveChildren.h"

#include "controls/KxHeaderDialog.h"
#include "controls/KxLabel.h"
#include "controls/KxScrollPane.h"
#include "controls/KxScrollbar.h"
#include "foundation/KxBitSet.h"
#include "foundation/KxDouble.h"
#include "framework/KxEvent.h"
#include "graphs/KxBarGraphPanel.h"
#include "graphs/KxCurve.h"
#include "graphs/KxCurveSamples.h"
#include "graphs/KxGraphClient.h"
#include "graphs/KxGraphPanel.h"
#include "graphs/KxGraphPanelAnalog.h"
#include "graphs/KxGraphPanelDigital.h"
#include "layouts/KxBorderLayout.h"
#include "layouts/KxGridLayout.h"
#include "platform/core/CArchive.h"
#include "platform/ui/CCursor.h"
#include "platform/ui/WinMessages.h"
#include "records/KxDataTransform.h"
#include "records/KxRecord.h"

#include <algorithm>
#include <cmath>
#include <cstring>

IMPLEMENT_SERIAL(KxGraphFrame, KxFrame, 0)

namespace {

// Written by Serialize() ahead of the frame's own fields. When a field is appended there, raise
// this number and guard the new read with the old one, so that archives of lower versions still
// load.
constexpr int kFrameVersion = 4;
constexpr const char* kDefaultTitle = "Time Graph";

// lo/hi merge of one graph's (l, h) into the running extents.
void mergeExtents(double l, double h, double& lo, double& hi)
{
    // The running value starts as NaN, so the first finite l is taken whatever it is, and later
    // ones only if smaller. Values 2, NaN, -1 in turn leave lo at -1; a graph without data (NaN)
    // changes nothing.
    if (std::isfinite(l) && (!std::isfinite(lo) || lo > l))
        lo = l;
    if (std::isfinite(h) && (!std::isfinite(hi) || !(hi >= h)))
        hi = h;
}

// Builds a column of three empty, borderless labels that belongs to no container yet; the caller
// has to add it to one.
KxContainer* readoutColumn(const char* name, const CRect& insets, bool centred)
{
    auto* column = new KxContainer(name);
    column->create();
    column->setInsets(insets);
    column->setEnabled(false);
    column->setLayout(new KxGridLayout(0, 1, 0, 0));
    for (int i = 0; i < 3; ++i) {
        auto* label = new KxLabel;
        label->create();
        label->setEnabled(false);
        label->setBorder(false);
        if (centred)
            label->setHorizontalAlignment(0);
        column->add(label);
    }
    return column;
}

} // namespace

KxGraphFrame::KxGraphFrame() : KxFrame("frame") { initFrame(false, false); }

KxGraphFrame::KxGraphFrame(bool scrollable, bool overlay) : KxFrame("frame") { initFrame(scrollable, overlay); }

// Common part of both constructors. It sets only fields, sizes and the outer layout; the child
// components come later in create(), which reads scrollable and mode from here. Everything scales
// with the unit size: with u = 10 the margins start at 80 and 60 and the frame at 320 by 160.
void KxGraphFrame::initFrame(bool scrollableStack, bool overlayGraphs)
{
    const int u = getUnitSize();
    leftMargin = 8 * u;
    rightMargin = 6 * u;
    mode = 0;
    scrollable = scrollableStack;
    overlay = overlayGraphs;
    // Makes the first "curve.added" event zoom X to the data. Later curves leave the range alone,
    // and Serialize() clears the flag on loading.
    resetXOnFirstCurve = true;
    activeGraphIndex = -1;
    equation = nullptr;
    setStretch(3);
    setMenu("KXGRAPHFRAME");
    setInsets(CRect(0, 0, 0, 0));
    setLayout(new KxBorderLayout(0, u, 0, 5 * u / 2));
    setSize(32 * u, 16 * u);
}

KxGraphFrame::~KxGraphFrame()
{
    // The graphs go first, while this is still a graph frame, so the reports
    // they send on the way out find a whole frame.
    deleteChildren();
    // The frame owns its transform; see setEquation().
    delete equation;
}

// ---- structure ---------------------------------------------------------------------------------

void KxGraphFrame::create()
{
    KxFrame::create();
    setName("frame");
    auto* header = new KxLabel("header");
    header->create();
    header->setName("header");
    header->setText("Advanced Graph Frame");
    header->setEnabled(false);
    add(header, "North");

    auto* client = new KxGraphClient;
    client->create();
    // In a scrollable frame the pane takes the name "client" and the real client sits in its
    // viewport. Code that needs the client must therefore go through graphClient(), and code that
    // needs the pane looks up "client" and casts.
    if (scrollable) {
        auto* pane = new KxScrollPane(1, 1);
        pane->create();
        pane->setName("client");
        pane->setHorizontalScrollPolicy(0);
        pane->setHorizontalTracking(true);
        pane->setVerticalTracking(true);
        pane->setViewBuffering(true);
        pane->setViewportView(client);
        add(pane, "Center");
    } else {
        add(client, "Center");
    }

    auto* footer = new KxPanel("footer");
    footer->create();
    footer->setName("footer");
    footer->setEnabled(false);
    footer->setForeground(0xFFFFFF);
    // The layout goes in before the children, because they are added by the region names of that
    // layout. resizeMargins() keeps the same order.
    buildFooter(footer);
    const int u = getUnitSize();
    // West, Center, East is also the order in which resizeMargins() hands the regions out again,
    // so a change to the order here has to be made there too.
    footer->add(readoutColumn("cn1", CRect(2, 0, 2, 0), false), "West");
    auto* axisPanel = new KxGraphAxis("axis");
    axisPanel->setInsets(CRect(3 * u / 2, 0, 3 * u / 2, 0));
    axisPanel->create();
    axisPanel->setName("axis");
    axisPanel->getRangeObject().setMode(mode);
    footer->add(axisPanel, "Center");
    footer->add(readoutColumn("cn3", CRect(1, 0, 2, 0), true), "East");
    add(footer, "South");
}

// Derives the widths of the two readout columns from the margins, so it must run again after a
// margin changes. With u = 10 and margins 80 and 60, west is 80 - 10 - 5 = 65 and east is 60 - 5 -
// 10 = 45. A scrollable frame adds 30 / 4 + 2 = 9 in integer arithmetic, giving 54.
void KxGraphFrame::buildFooter(KxContainer* footer)
{
    const int u = getUnitSize();
    const int west = leftMargin - u - u / 2;
    const int east = rightMargin - u / 2 - u + (scrollable ? 3 * u / 4 + 2 : 0);
    footer->setLayout(new KxBorderLayout(west, 0, east, 0));
}

// For callers that cannot do without the axis: a missing one is reported through throwError().
// Inside the frame axis() is used instead, which returns null and leaves the test to the caller.
KxContainer* KxGraphFrame::getAxis() const
{
    auto* found = dynamic_cast<KxContainer*>(findComponent("footer.axis"));
    if (!found)
        throwError(nullptr, "%s", "Unable to find axis panel.");
    return found;
}

// Searched anew on each call, so there is no cached pointer to go stale. Null as long as the
// footer has no axis.
KxGraphAxis* KxGraphFrame::axis() const { return dynamic_cast<KxGraphAxis*>(findComponent("footer.axis")); }

// Finds the container that really holds the graphs, looking through the scroll pane if there is
// one. Null if neither form is present.
KxContainer* KxGraphFrame::graphClient() const
{
    KxComponent* client = findComponent("client");
    if (auto* pane = dynamic_cast<KxScrollPane*>(client))
        return dynamic_cast<KxContainer*>(pane->getViewportView());
    return dynamic_cast<KxContainer*>(client);
}

CString KxGraphFrame::getTitle() const
{
    auto* header = dynamic_cast<KxLabel*>(findComponent("header"));
    return header ? header->getText() : CString();
}

void KxGraphFrame::setTitle(const char* text)
{
    if (auto* header = dynamic_cast<KxLabel*>(findComponent("header"))) {
        header->setText(text);
        header->repaint();
    }
}

int KxGraphFrame::getMaximumGraphs() const
{
    auto* client = dynamic_cast<KxGraphClient*>(graphClient());
    return client ? client->getMaximumItems() : 0;
}

void KxGraphFrame::setMaximumGraphs(int n)
{
    if (auto* client = dynamic_cast<KxGraphClient*>(graphClient()))
        client->setMaximumItems(n);
}

// Appends nothing if there is no client, so callers can loop over the list without testing for
// one.
void KxGraphFrame::getGraphList(KxVector<KxGraphPanel>& list) const
{
    if (auto* client = dynamic_cast<KxGraphClient*>(graphClient()))
        client->getGraphList(list);
}

int KxGraphFrame::getGraphCount() const
{
    KxVector<KxGraphPanel> graphs;
    getGraphList(graphs);
    return graphs.size();
}

void KxGraphFrame::getCurveList(KxVector<KxCurve>& list) const
{
    KxVector<KxGraphPanel> graphs;
    getGraphList(graphs);
    for (KxGraphPanel* graph : graphs)
        graph->getCurveList(list);
}

int KxGraphFrame::curveCount() const
{
    KxVector<KxCurve> curves;
    getCurveList(curves);
    return curves.size();
}

CSize KxGraphFrame::getMinimumSize()
{
    const int u = getUnitSize();
    return CSize(16 * u, 8 * u);
}

// The frame has no rule of its own; the client decides, including on the number of graphs it
// accepts.
bool KxGraphFrame::canContain(KxComponent* c)
{
    KxContainer* client = graphClient();
    return client && client->canContain(c);
}

// Runs before the component is added, so curveCount() covers only the graphs already here. While
// they hold no curve, the shared axis takes over the X range of the incoming graph. Once there is
// a curve the axis keeps its range, and the new graph receives it when "component_added" arrives.
KxContainer* KxGraphFrame::componentPasting(KxComponent* c)
{
    KxGraphAxis* shared = axis();
    if (auto* graph = dynamic_cast<KxGraphPanel*>(c); graph && shared && curveCount() == 0)
        shared->getRangeObject() = graph->getXRangeObject();
    KxContainer* client = graphClient();
    return client ? client->componentPasting(c) : nullptr;
}

bool KxGraphFrame::properties(CWnd* window) { return editFrameHeader(*this, window); }

// ---- graphs ------------------------------------------------------------------------------------

void KxGraphFrame::adoptGraph(KxGraphPanel* graph)
{
    // Takes ownership of the new graph: it ends up in the client or is deleted here, so callers
    // must not use their pointer afterwards.
    graph->create();
    // Must come before componentPasting(), which may assign this range object, mode included, to
    // the shared axis.
    graph->getXRangeObject().setMode(mode);
    // Both precision settings are read from the graph that is active now, as the new one is not in
    // the list yet. Without an active graph they are 0 and off.
    graph->setManualPrecision(getManualPrecision());
    graph->enableManualPrecision(isManualPrecision());
    if (!canContain(graph)) {
        delete graph;
        return;
    }
    // The container that takes the graph may differ from the one asked, so the graph is added to
    // whatever is returned here. Null is a refusal, and the graph still has no other owner.
    KxContainer* target = componentPasting(graph);
    if (!target) {
        delete graph;
        return;
    }
    target->add(graph);
    target->invalidate(true);
    target->setModified(true);
    // Only after add(), because the graph is found by its place in the list.
    focusGraph(graph);
}

void KxGraphFrame::addAnalogGraph() { adoptGraph(new KxGraphPanelAnalog(overlay, true)); }

void KxGraphFrame::addDigitalGraph()
{
    adoptGraph(new KxGraphPanelDigital());
    // adoptGraph() may have deleted the graph, so the flags are pushed through the graph list and
    // not through a kept pointer.
    syncronizeFlags();
}

void KxGraphFrame::addBarGraph()
{
    adoptGraph(new KxBarGraphPanel(true));
    syncronizeFlags();
}

// Makes the given graph the only active one and records its index. Null, or a graph that is not in
// the list, deactivates them all and leaves the index at -1.
void KxGraphFrame::setActiveGraph(KxGraphPanel* graph)
{
    KxVector<KxGraphPanel> graphs;
    getGraphList(graphs);
    activeGraphIndex = -1;
    for (int i = 0; i < graphs.size(); ++i) {
        KxGraphPanel* g = graphs.elementAt(i);
        g->setActive(g == graph);
        if (g == graph)
            activeGraphIndex = i;
    }
    invalidate(true);
}

void KxGraphFrame::focusGraph(KxGraphPanel* graph)
{
    KxVector<KxGraphPanel> graphs;
    getGraphList(graphs);
    if (graphs.size() == 0)
        return;
    setActiveGraph(graph);
    if (activeGraphIndex >= 0)
        setFocus(graph);
    // Scroll positions run from 0 at the bottom upwards. With 4 graphs the first (index 0) gives 1
    // - 1/4 = 0.75 and the last gives 0.
    if (scrollable && activeGraphIndex >= 0)
        if (auto* pane = dynamic_cast<KxScrollPane*>(findComponent("client")))
            pane->setVerticalScrollbarPosition(1.0 - (activeGraphIndex + 1) * (1.0 / graphs.size()));
    invalidate(true);
}

KxGraphPanel* KxGraphFrame::getActiveGraph() const
{
    KxVector<KxGraphPanel> graphs;
    getGraphList(graphs);
    // The index can come from an archive or a copied frame and outlive the list it was taken from,
    // so it is checked on each use.
    if (activeGraphIndex < 0 || activeGraphIndex >= graphs.size())
        return nullptr;
    return graphs.elementAt(activeGraphIndex);
}

KxCurve* KxGraphFrame::getActiveCurve() const
{
    KxGraphPanel* graph = getActiveGraph();
    return graph ? graph->getActiveCurve() : nullptr;
}

// False means there is no active graph or it refused the curve. The caller then still has to free
// it, as insertCurve() does.
bool KxGraphFrame::addCurve(KxCurve* curve)
{
    KxGraphPanel* graph = getActiveGraph();
    return graph && graph->addCurve(curve);
}

void KxGraphFrame::activateAfterRemoval(int oldIndex)
{
    KxVector<KxGraphPanel> graphs;
    getGraphList(graphs);
    if (graphs.size() == 0) {
        activeGraphIndex = -1;
        return;
    }
    // The active graph may still be there at another place.
    for (int i = 0; i < graphs.size(); ++i)
        if (graphs.elementAt(i)->isActive()) {
            activeGraphIndex = i;
            return;
        }
    // The graph that moved into the freed place becomes active, wrapping to the first if the last
    // one went. Removing index 2 of 3 leaves two graphs, and 2 % 2 = 0. An old index of -1 counts
    // as 0.
    setActiveGraph(graphs.elementAt(std::max(oldIndex, 0) % graphs.size()));
}

void KxGraphFrame::setOpModeOfGraphs(int mode)
{
    // The parameter hides the member of the same name: this is the operation mode of the graphs,
    // not the axis mode that setMode() stores.
    KxVector<KxGraphPanel> graphs;
    getGraphList(graphs);
    for (KxGraphPanel* graph : graphs) {
        graph->setOpMode(mode);
        graph->updateMarkerLabels();
    }
}

// Passing false does nothing. To leave this mode, call enableDefaultOperations(true), which sets
// the other one.
void KxGraphFrame::enableUserOperations(bool on)
{
    if (on)
        setOpModeOfGraphs(1);
}

void KxGraphFrame::enableDefaultOperations(bool on)
{
    if (on)
        setOpModeOfGraphs(0);
}

void KxGraphFrame::enableManualPrecision(bool on)
{
    KxVector<KxGraphPanel> graphs;
    getGraphList(graphs);
    for (KxGraphPanel* graph : graphs)
        graph->enableManualPrecision(on);
}

void KxGraphFrame::setManualPrecision(int decimals)
{
    KxVector<KxGraphPanel> graphs;
    getGraphList(graphs);
    for (KxGraphPanel* graph : graphs)
        graph->setManualPrecision(decimals);
}

// The setters reach all graphs but the getters ask only the active one, so without an active graph
// they return false and 0 even if graphs exist.
bool KxGraphFrame::isManualPrecision() const
{
    KxGraphPanel* graph = getActiveGraph();
    return graph && graph->isManualPrecision();
}

int KxGraphFrame::getManualPrecision() const
{
    KxGraphPanel* graph = getActiveGraph();
    return graph ? graph->getManualPrecision() : 0;
}

// Values other than 0 and 1 are ignored. The mode is stored here for graphs added later, set on
// the shared axis, and reaches the present graphs as part of the axis range object.
void KxGraphFrame::setMode(int m)
{
    if (m != 0 && m != 1)
        return;
    mode = m;
    if (KxGraphAxis* shared = axis())
        shared->getRangeObject().setMode(m);
    syncronizeRanges(nullptr);
}

// Takes ownership of the transform and deletes the previous one. Null installs a default
// transform, so equation is not null after this call.
void KxGraphFrame::setEquation(KxDataTransform* transform)
{
    if (!transform)
        transform = new KxDataTransform;
    // Setting the same transform again must not delete it, since it is stored again just below.
    if (transform != equation)
        delete equation;
    equation = transform;
}

// ---- margins -----------------------------------------------------------------------------------

void KxGraphFrame::setLeftMargin(int m) { leftMargin = std::max(m, 3 * getUnitSize()); }

// Only stores the value; a negative one is ignored. The footer keeps its old column widths until
// resizeMargins() runs, which setRightMarginDyn() takes care of.
void KxGraphFrame::setRightMargin(int m)
{
    if (m >= 0)
        rightMargin = m;
}

void KxGraphFrame::setLeftMarginDyn(int m)
{
    if (!graphClient())
        return;
    // The lower bound is applied before the width test, so that the test sees the value that would
    // really be stored.
    m = std::max(m, 3 * getUnitSize());
    // Refuses margins that together exceed the frame width by a unit or more. With u = 10, a width
    // of 400 and a right margin of 60, 349 is accepted (409 < 410) and 350 leaves everything as it
    // was.
    if (m + rightMargin < getSize().cx + getUnitSize()) {
        leftMargin = m;
        resizeMargins();
    }
}

void KxGraphFrame::setRightMarginDyn(int m)
{
    if (m >= 0 && m + leftMargin < getSize().cx + getUnitSize()) {
        rightMargin = m;
        resizeMargins();
    }
}

void KxGraphFrame::resizeMargins()
{
    auto* footer = dynamic_cast<KxContainer*>(findComponent("footer"));
    if (footer && dynamic_cast<KxPanel*>(footer)) {
        // The footer's own children go back into the new layout, so the axis
        // stays the same object and pointers to it stay valid.
        std::vector<KxComponent*> kept;
        while (footer->getComponentCount() > 0) {
            // Index 0 each time, because removing a child moves the others down. The children are
            // held only in kept until they are added again below.
            KxComponent* c = footer->getComponent(0);
            footer->remove(c);
            kept.push_back(c);
        }
        buildFooter(footer);
        static const char* const regions[] = {"West", "Center", "East"};
        // Regions are given out by position, which is right only for the three children from
        // create() in their original order. With any other number no region is named.
        for (size_t i = 0; i < kept.size(); ++i)
            footer->add(kept[i], kept.size() == 3 ? regions[i] : nullptr);
    }
    layoutAll();
    invalidate(true);
}

// ---- X range, aperture and zoom ------------------------------------------------------------------

void KxGraphFrame::findXExtents(double& lo, double& hi) const
{
    // Stays NaN if no graph reports a finite value. The callers test for that, and it is how an
    // empty frame is recognised.
    lo = hi = KxDouble::NaN;
    KxVector<KxGraphPanel> graphs;
    getGraphList(graphs);
    for (KxGraphPanel* graph : graphs) {
        double l = KxDouble::NaN, h = KxDouble::NaN;
        graph->findXExtents(l, h);
        mergeExtents(l, h, lo, hi);
    }
}

void KxGraphFrame::findXBounds(double& lo, double& hi) const
{
    lo = hi = KxDouble::NaN;
    KxVector<KxGraphPanel> graphs;
    getGraphList(graphs);
    for (KxGraphPanel* graph : graphs) {
        double l = KxDouble::NaN, h = KxDouble::NaN;
        graph->findXBounds(l, h);
        mergeExtents(l, h, lo, hi);
    }
}

// Expresses the visible X range as a fraction of the data extents. With data from 0 to 10 and an
// axis from 2 to 7, pos is 0.2 and width 0.5. Nothing is clamped: an axis from 0 to 20 gives a
// width of 2. On false, pos and width keep the caller's values.
bool KxGraphFrame::getAperture(double& pos, double& width)
{
    KxGraphAxis* shared = axis();
    double lo = 0, hi = 0;
    findXExtents(lo, hi);
    if (!shared || !std::isfinite(lo) || !std::isfinite(hi) || !(hi > lo))
        return false;
    const double d = hi - lo;
    double a = 0, b = 0;
    shared->getRangeObject().getLimits(a, b);
    pos = (a - lo) / d;
    width = (b - lo) / d - pos;
    return true;
}

// The inverse of getAperture(), with both ends held inside the data. With data from 0 to 10, pos
// 0.8 and width 0.5 give 8 to 10, as the end is cut at 1.0. Only the shared axis changes; the
// caller has to follow with syncronizeRanges(nullptr) to reach the graphs.
bool KxGraphFrame::setAperture(double pos, double width)
{
    KxGraphAxis* shared = axis();
    double lo = 0, hi = 0;
    findXExtents(lo, hi);
    if (!shared || !std::isfinite(lo) || !std::isfinite(hi) || !std::isfinite(pos) || !std::isfinite(width))
        return false;
    const double d = hi - lo;
    KxRange& range = shared->getRangeObject();
    const bool ok = range.setLimits(lo + d * std::max(pos, 0.0), lo + d * std::min(pos + width, 1.0));
    // The grid has to be computed for the new limits before they can snap to it. The limits may
    // therefore differ a little from the ones asked for.
    if (shared->isSnapToGrid()) {
        range.computeGrid(true);
        range.snapToGrid();
    }
    return ok;
}

// Brings the pan control in line with the axis range. With report it goes through setPanControl(),
// the way panDisplay() also takes; otherwise the position goes straight to updateScrollbar().
// Without usable data extents the control is left as it is.
void KxGraphFrame::updatePanFromAperture(bool report)
{
    double pos = 0, width = 1;
    if (!getAperture(pos, width))
        return;
    if (report)
        setPanControl(pos, width);
    else if (KxGraphAxis* shared = axis())
        shared->updateScrollbar(pos, width);
}

void KxGraphFrame::setPanControl(double pos, double width)
{
    if (KxGraphAxis* shared = axis())
        shared->setPanControl(pos, width);
}

void KxGraphFrame::getXRange(double& lo, double& hi) const
{
    lo = hi = KxDouble::NaN;
    if (KxGraphAxis* shared = axis())
        shared->getRangeObject().getLimits(lo, hi);
}

// The axis decides whether the range is valid; if it refuses, no graph is touched. The scrollbar
// comes last because its position is computed from the new limits.
bool KxGraphFrame::setXRange(double lo, double hi)
{
    KxGraphAxis* shared = axis();
    if (!shared || !shared->setRange(lo, hi))
        return false;
    syncronizeRanges(nullptr);
    updatePanFromAperture(false);
    return true;
}

double KxGraphFrame::getXGrid() const
{
    KxGraphAxis* shared = axis();
    return shared ? shared->getGrid() : KxDouble::NaN;
}

bool KxGraphFrame::setXGrid(double step)
{
    KxGraphAxis* shared = axis();
    if (!shared || !shared->setGrid(step))
        return false;
    syncronizeRanges(nullptr);
    updatePanFromAperture(false);
    return true;
}

void KxGraphFrame::panDisplay(double step)
{
    KxGraphAxis* shared = axis();
    double pos = 0, width = 0;
    if (!shared || !shared->getAperture(pos, width))
        return;
    // The step is a fraction of the visible width, so panning feels alike at any zoom. With pos
    // 0.2, width 0.5 and step 0.1 the window moves to 0.25, and it stops at 0.5, where its end
    // reaches 1.0. A window without width moves by a tenth of the step instead.
    if (width > 0) {
        pos += width * step;
        pos = std::max(pos, 0.0);
        pos = std::min(pos, 1.0 - width);
    } else {
        pos += 0.1 * step;
    }
    // Only the pan control is moved here. A pan position becomes axis limits where onCommand()
    // handles PAN_CONTROL_ID.
    setPanControl(pos, width);
}

void KxGraphFrame::showXSpan(double lo, double hi)
{
    KxGraphAxis* shared = axis();
    // NaN extents arrive here when no graph has data, so a zoom reset on an empty frame keeps the
    // present range.
    if (!shared || !std::isfinite(lo) || !std::isfinite(hi))
        return;
    KxRange& range = shared->getRangeObject();
    shared->setDataBounds(lo, hi);
    range.setLimits(lo, hi);
    // Has to follow setLimits(), since the grid depends on the limits, and to precede
    // syncronizeRanges(), which copies the finished range object to the graphs.
    range.computeGrid(true);
    shared->updateStatusLabels();
    // The span shown is now the whole span, so the scrollbar is set to full width.
    shared->updateScrollbar(0.0, 1.0);
    syncronizeRanges(nullptr);
    invalidate(true);
}

void KxGraphFrame::resetZoomX()
{
    double lo = 0, hi = 0;
    findXExtents(lo, hi);
    showXSpan(lo, hi);
}

void KxGraphFrame::resetZoomBoundedX()
{
    double lo = 0, hi = 0;
    findXBounds(lo, hi);
    showXSpan(lo, hi);
}

void KxGraphFrame::resetZoomY()
{
    KxVector<KxGraphPanel> graphs;
    getGraphList(graphs);
    // Unlike X, the Y range is not shared, so each graph resets its own.
    for (KxGraphPanel* graph : graphs)
        graph->resetZoomY();
    invalidate(true);
}

void KxGraphFrame::resetZoomBoundedY()
{
    KxVector<KxGraphPanel> graphs;
    getGraphList(graphs);
    for (KxGraphPanel* graph : graphs)
        graph->resetZoomBoundedY();
    invalidate(true);
}

void KxGraphFrame::resetZoom()
{
    resetZoomX();
    resetZoomY();
}

// ---- synchronisation ------------------------------------------------------------------------------

void KxGraphFrame::syncronizeRanges(KxGraphPanel* from)
{
    KxGraphAxis* shared = axis();
    if (!shared)
        return;
    // With a graph given, its range becomes the master first; with null the axis range is pushed
    // as it stands. The whole range object is assigned, so anything set on a single graph's X
    // range and not passed in through here is overwritten.
    if (from)
        shared->getRangeObject() = from->getXRangeObject();
    KxVector<KxGraphPanel> graphs;
    getGraphList(graphs);
    for (KxGraphPanel* graph : graphs)
        graph->getXRangeObject() = shared->getRangeObject();
}

void KxGraphFrame::syncronizeGraphs(KxGraphPanel* from)
{
    // First, because the status labels and the scrollbar position below are computed from the
    // shared range.
    syncronizeRanges(from);
    if (KxGraphAxis* shared = axis())
        shared->updateStatusLabels();
    updatePanFromAperture(false);
    syncronizeFlags();
    updateMarkerLabels();
    updateOffsetControls();
}

void KxGraphFrame::syncronizeMarkers()
{
    KxGraphAxis* shared = axis();
    if (!shared)
        return;
    KxVector<KxGraphPanel> graphs;
    getGraphList(graphs);
    for (KxGraphPanel* graph : graphs) {
        // Markers travel one way, from axis to graphs. A marker position has to be set on the
        // axis, or the next call here overwrites it.
        graph->markerX = shared->getMarkerXPosition();
        graph->markerO = shared->getMarkerOPosition();
        graph->triggerTime = shared->getTriggerPosition();
        graph->setMarkerOEnabled(shared->isMarkerOEnabled());
        graph->setMarkerXEnabled(shared->isMarkerXEnabled());
        graph->setTriggerEnabled(shared->isTriggerEnabled());
    }
}

void KxGraphFrame::syncronizeFlags()
{
    KxGraphAxis* shared = axis();
    if (!shared)
        return;
    KxVector<KxGraphPanel> graphs;
    getGraphList(graphs);
    for (KxGraphPanel* graph : graphs)
        graph->setFlags(shared->getFlags());
}

void KxGraphFrame::updateMarkerLabels()
{
    if (KxGraphAxis* shared = axis())
        shared->updateMarkerLabels();
    KxVector<KxGraphPanel> graphs;
    getGraphList(graphs);
    for (KxGraphPanel* graph : graphs)
        graph->updateMarkerLabels();
    // Sent once, after the labels of the axis and all graphs are up to date, so a listener can
    // read consistent values.
    actionEvent("update");
}

void KxGraphFrame::updateOffsetControls()
{
    KxVector<KxGraphPanel> graphs;
    getGraphList(graphs);
    for (KxGraphPanel* graph : graphs)
        graph->updateOffsetControl();
    actionEvent("update");
}

void KxGraphFrame::drawVertHair(double x)
{
    KxVector<KxGraphPanel> graphs;
    getGraphList(graphs);
    for (KxGraphPanel* graph : graphs)
        graph->drawVertHair(x);
}

// Follows a graph whose X range was changed in place, reached through "axis.modified" and command
// 501. A null graph does nothing here, whereas syncronizeGraphs(nullptr) would push the axis
// range.
void KxGraphFrame::axisFromGraph(KxGraphPanel* graph)
{
    KxGraphAxis* shared = axis();
    if (!shared || !graph)
        return;
    shared->getRangeObject() = graph->getXRangeObject();
    shared->updateStatusLabels();
    updatePanFromAperture(false);
    syncronizeRanges(nullptr);
    syncronizeFlags();
    updateMarkerLabels();
    updateOffsetControls();
}

// ---- markers and flags ------------------------------------------------------------------------------

bool KxGraphFrame::getFlag(int bit) const
{
    KxGraphAxis* shared = axis();
    return shared && shared->getFlag(bit);
}

// The axis must be changed first, as syncronizeFlags() copies its flags to the graphs.
void KxGraphFrame::setFlag(int bit, bool on)
{
    if (KxGraphAxis* shared = axis())
        shared->setFlag(bit, on);
    syncronizeFlags();
    invalidate(true);
}

void KxGraphFrame::toggleFlag(int bit) { setFlag(bit, !getFlag(bit)); }

void KxGraphFrame::toggleGlyphs()
{
    // Flag 2 is followed by a new layout, both here and for the K key; for the other flags the
    // redraw in setFlag() is enough.
    toggleFlag(2);
    layoutAll();
}

void KxGraphFrame::toggleMarkers()
{
    KxGraphAxis* shared = axis();
    if (shared) {
        // One visible marker is enough to turn both off; both come on only when neither was shown.
        const bool on = shared->isMarkerOEnabled() || shared->isMarkerXEnabled();
        shared->setMarkersEnabled(!on);
        shared->invalidate(true);
        double lo = 0, hi = 0;
        findXExtents(lo, hi);
        // Without data the left end of the visible range serves as the starting place.
        if (!std::isfinite(lo) || !std::isfinite(hi))
            shared->getRangeObject().getLimits(lo, hi);
        // Only a marker that never had a position is placed. One that was hidden comes back where
        // it was.
        if (!std::isfinite(shared->markerX))
            shared->markerX = lo;
        if (!std::isfinite(shared->markerO))
            shared->markerO = lo;
        // Positions and enabled states must reach the graphs before their labels are rebuilt
        // below.
        syncronizeMarkers();
        KxVector<KxGraphPanel> graphs;
        getGraphList(graphs);
        for (KxGraphPanel* graph : graphs) {
            graph->updateMarkerLabels();
            graph->invalidate(true);
        }
        shared->updateMarkerLabels();
    }
    actionEvent("update");
}

void KxGraphFrame::toggleTrigger()
{
    KxGraphAxis* shared = axis();
    if (shared) {
        shared->setTriggerEnabled(!shared->isTriggerEnabled());
        shared->invalidate(true);
        // A trigger without a time starts at 0, not at the start of the data as the markers do.
        if (!std::isfinite(shared->triggerTime))
            shared->triggerTime = 0.0;
        syncronizeMarkers();
        KxVector<KxGraphPanel> graphs;
        getGraphList(graphs);
        for (KxGraphPanel* graph : graphs) {
            graph->updateMarkerLabels();
            graph->invalidate(true);
        }
        shared->updateMarkerLabels();
    }
    actionEvent("update");
}

void KxGraphFrame::toggleMarkerLockStep()
{
    if (KxGraphAxis* shared = axis())
        shared->toggleMarkerLockStep();
}

bool KxGraphFrame::isMarkerLock() const
{
    KxGraphAxis* shared = axis();
    return shared && shared->isMarkerLock();
}

void KxGraphFrame::focusMarkerX()
{
    if (KxGraphAxis* shared = axis())
        shared->focusMarkerX();
}

void KxGraphFrame::focusMarkerO()
{
    if (KxGraphAxis* shared = axis())
        shared->focusMarkerO();
}

void KxGraphFrame::focusMarkerT()
{
    if (KxGraphAxis* shared = axis())
        shared->focusMarkerT();
}

double KxGraphFrame::getMarkerXPosition() const
{
    KxGraphAxis* shared = axis();
    return shared ? shared->getMarkerXPosition() : KxDouble::NaN;
}

double KxGraphFrame::getMarkerOPosition() const
{
    KxGraphAxis* shared = axis();
    return shared ? shared->getMarkerOPosition() : KxDouble::NaN;
}

// Position on the axis first, then to the graphs, then the labels, which read the positions just
// copied.
void KxGraphFrame::setMarkerXPosition(double x)
{
    if (KxGraphAxis* shared = axis())
        shared->setMarkerXPosition(x);
    syncronizeMarkers();
    updateMarkerLabels();
    invalidate(true);
}

void KxGraphFrame::setMarkerOPosition(double x)
{
    if (KxGraphAxis* shared = axis())
        shared->setMarkerOPosition(x);
    syncronizeMarkers();
    updateMarkerLabels();
    invalidate(true);
}

// ---- data interface -------------------------------------------------------------------------------

KxCurve* KxGraphFrame::insertCurve(const double* y, long n, double x0, double x1, const char* name)
{
    KxCurve* curve = detail::makeSampleCurve(y, n, x0, x1, name);
    if (!curve)
        return nullptr;
    // A curve that was not accepted, for instance because no graph is active, still belongs to
    // this function and is deleted. The caller gets null and must not free anything.
    if (addCurve(curve))
        return curve;
    delete curve;
    return nullptr;
}

KxCurve* KxGraphFrame::curveOfActiveGraph(int index) const
{
    KxGraphPanel* graph = getActiveGraph();
    return graph ? graph->getCurve(index) : nullptr;
}

bool KxGraphFrame::appendDataToCurve(const double* y, long n, int index)
{
    KxGraphPanel* graph = getActiveGraph();
    if (!y || n < 0 || !graph)
        return false;
    KxCurve* curve = graph->getCurve(index);
    auto* record = curve ? dynamic_cast<KxRecord*>(curve->getSourceRecord()) : nullptr;
    const int count = record ? record->getSampleCount() : 0;
    // The spacing of the new samples comes from the last two existing ones, so a curve with fewer
    // cannot be extended.
    if (count < 2)
        return false;
    const double xl = record->getDomainValue(count - 1);
    const double xp = record->getDomainValue(count - 2);
    const double spacing = xl - xp;
    KxRecord* display = curve->displayRecord.get();
    // The display copy grows with the record, so appending costs what is
    // appended, not the length of the record.
    const bool displayInStep = display && display->getSampleCount() == count && display->getTraceCount() == 1 &&
                               record->getTraceIndex() == curve->getChannel() && record->getTraceCount() == 1;
    double x = xl;
    for (long i = 0; i < n; ++i) {
        // Continues the spacing of the last two samples: after 0.8 and 0.9 the new values lie at
        // 1.0, 1.1 and so on.
        x += spacing;
        // Infinities are stored as NaN too, so the record has just one mark for a value that is
        // not there.
        const double v = std::isfinite(y[i]) ? y[i] : KxDouble::NaN;
        record->setDomainValue(x);
        record->setTraceValue(0, v);
        record->commit();
        if (displayInStep) {
            // The display copy holds shifted X values, while the record keeps the unshifted ones.
            display->setDomainValue(x + curve->getXOffset());
            display->setTraceValue(0, v);
            display->commit();
        }
    }
    record->selectTrace(0);
    record->setTraceOffset(0, 0.0);
    record->setTraceScale(0, 1.0);
    // Other observers of the record learn of the rows; the pyramids stay and
    // extend themselves over them.
    record->samplesAppended(curve);
    if (displayInStep)
        curve->actionEvent("update");
    else
        curve->recordUpdate();
    // The active graph's X range becomes the shared one, in case the update changed it.
    syncronizeGraphs(graph);
    // With n = 0 the updates above still run, but the result is false because nothing was
    // appended.
    return n > 0;
}

bool KxGraphFrame::appendDataToCurve(const double* y, long n, const char* name)
{
    KxGraphPanel* graph = getActiveGraph();
    const int index = graph ? graph->findCurveIndex(name) : -1;
    // A name no curve has appends nothing (not to whichever curve is first).
    return index >= 0 && appendDataToCurve(y, n, index);
}

bool KxGraphFrame::removeCurve(const char* name)
{
    KxGraphPanel* graph = getActiveGraph();
    KxCurve* curve = graph ? graph->findCurve(name) : nullptr;
    return curve && removeCurve(curve);
}

bool KxGraphFrame::removeCurve(KxCurve* curve) { return detail::deleteCurve(getActiveGraph(), curve); }

// The index counts within the active graph, not over all the graphs of the frame.
bool KxGraphFrame::removeCurve(int index) { return removeCurve(curveOfActiveGraph(index)); }

// ---- commands, keys, wheel -------------------------------------------------------------------------

bool KxGraphFrame::onCommand(KxEvent& e)
{
    // Code 0 with an action text is a notification from a child; what falls through to the switch
    // is a numbered command.
    if (e.code == 0 && !e.action.isEmpty()) {
        if (auto* graph = dynamic_cast<KxGraphPanel*>(e.source)) {
            if (e.action == "activate") {
                setActiveGraph(graph);
                updateMarkerLabels();
            } else if (e.action == "curve.added") {
                if (resetXOnFirstCurve) {
                    // Cleared before the zoom, so an event raised during it cannot start a second
                    // reset.
                    resetXOnFirstCurve = false;
                    resetZoomX();
                } else {
                    // Later curves must not move the view; the graph is only brought back to the
                    // shared range.
                    syncronizeRanges(nullptr);
                }
                syncronizeMarkers();
                syncronizeFlags();
                setActiveGraph(graph);
                actionEvent("curve.added");
                updateMarkerLabels();
            } else if (e.action == "curve.removed") {
                if (curveCount() == 0)
                    setTitle(kDefaultTitle);
                updateMarkerLabels();
            } else if (e.action == "axis.modified") {
                axisFromGraph(graph);
            }
            // Graph events go on to the base class even when handled, unlike the client events
            // below, which end here.
            return KxContainer::onCommand(e);
        }
        if (e.source && e.source == graphClient()) {
            if (e.action == "component_added") {
                layoutAll();
                // The new graph takes its range, markers and flags from the shared axis; until
                // then it has only its own.
                syncronizeRanges(nullptr);
                syncronizeMarkers();
                updatePanFromAperture(true);
                syncronizeFlags();
                return true;
            }
            if (e.action == "component_removed") {
                // A graph cut by its own command leaves the same way as one
                // deleted by key: some graph is active again afterwards.
                activateAfterRemoval(activeGraphIndex);
                layoutAll();
                invalidate(true);
                return true;
            }
        }
        return KxContainer::onCommand(e);
    }
    switch (e.code) {
    case 100: addAnalogGraph(); return true;
    case 101: addBarGraph(); return true;
    case 102: case 108: toggleMarkers(); return true;
    case 103: addDigitalGraph(); return true;
    case 104: toggleGlyphs(); return true;
    case 105: toggleGrids(); return true;
    case 106: toggleTicks(); return true;
    case 107: toggleTrigger(); return true;
    case 112: toggleXIntercept(); return true;
    case 113: toggleYIntercept(); return true;
    case 120: resetZoomX(); resetZoomY(); return true;
    case 150: resetZoomX(); return true;
    case 160: resetZoomY(); return true;
    case KxGraphAxis::PAN_CONTROL_ID:
        if (KxGraphAxis* shared = axis()) {
            double pos = 0, width = 0;
            // The control has already moved, so its position is read back and turned into axis
            // limits, which are then copied to the graphs. If setAperture() finds no data, the
            // graphs still receive the unchanged range.
            if (shared->getAperture(pos, width))
                setAperture(pos, width);
            syncronizeRanges(nullptr);
            if (e.action == "drag")
                repaint();
            else
                invalidate(true);
        }
        return true;
    case KxGraphAxis::AXIS_ID:
        if (KxGraphAxis* shared = axis()) {
            // The user worked on the axis itself, so it is already right and everything is pushed
            // outwards from it.
            syncronizeRanges(nullptr);
            syncronizeMarkers();
            updateMarkerLabels();
            updateOffsetControls();
            updatePanFromAperture(false);
            invalidate(true);
            (void)shared;
        }
        return true;
    case 501:
        // Command 501 is handled only when it comes from a graph, as its range is what gets
        // copied.
        if (auto* graph = dynamic_cast<KxGraphPanel*>(e.source)) {
            axisFromGraph(graph);
            return true;
        }
        return KxContainer::onCommand(e);
    default: return KxContainer::onCommand(e);
    }
}

bool KxGraphFrame::processKeyEvent(KxEvent& e)
{
    if (e.kind == KxEvent::KEY_PRESSED) {
        KxGraphPanel* graph = getActiveGraph();
        // Fractions of the visible width for panDisplay(): a tenth per key press, or a hundredth
        // with Ctrl held.
        const double step = (e.modifiers & KxEvent::CTRL) ? 0.01 : 0.1;
        switch (e.code) {
        case VK_PRIOR:
        case VK_NEXT:
            if (graph) {
                if (e.code == VK_PRIOR)
                    graph->raiseGraph();
                else
                    graph->lowerGraph();
                // The active graph keeps being the one that moved.
                setActiveGraph(graph);
                layoutAll();
            }
            return true;
        case VK_LEFT: panDisplay(-step); return true;
        case VK_RIGHT: panDisplay(step); return true;
        case VK_INSERT: addAnalogGraph(); return true;
        case VK_DELETE:
            if (graph) {
                // Saved because a "component_removed" event during removeGraph() may already
                // change the index. The call after it then finds the active graph and keeps it.
                // The graph pointer must not be used after the removal.
                const int old = activeGraphIndex;
                graph->removeGraph();
                activateAfterRemoval(old);
            }
            return true;
        default: return KxContainer::processKeyEvent(e);
        }
    }
    if (e.kind != KxEvent::CHARACTER)
        return KxContainer::processKeyEvent(e);
    switch (e.code) {
    case '+': case '-': case 'c': case 'C': case 'h': case 'H': case 'n': case 'N': case 'o': case 'O': case 'p':
    case 'P': {
        // The graph's own keys. A key the graph does not take comes back up
        // the tree to this frame; it is not handed down a second time.
        static int handingDown = 0;
        // The counter is static and so shared by all graph frames. Above zero means a key is on
        // its way down, and the event that came back up is simply swallowed.
        if (handingDown > 0)
            return true;
        KxGraphPanel* graph = getActiveGraph();
        if (!graph)
            return true;
        ++handingDown;
        const bool taken = graph->processKeyEvent(e);
        --handingDown;
        return taken || true;
    }
    case 'G': case 'g': toggleFlag(0); return true;
    case 'I': case 'i': toggleFlag(1); return true;
    case 'K': case 'k':
        toggleFlag(2);
        actionEvent("update");
        layoutAll();
        return true;
    case 'Q': case 'q': toggleFlag(5); return true;
    case 'W': case 'w': toggleFlag(6); return true;
    case 'M': case 'm': toggleMarkers(); return true;
    case 'T': case 't': toggleTrigger(); return true;
    case 'R': case 'r': resetZoomX(); resetZoomY(); return true;
    case 'X': case 'x': resetZoomX(); return true;
    case 'Y': case 'y': resetZoomY(); return true;
    default: return KxContainer::processKeyEvent(e);
    }
}

void KxGraphFrame::mouseWheel(KxEvent& e)
{
    auto* pane = dynamic_cast<KxScrollPane*>(findComponent("client"));
    if (!pane) {
        KxContainer::mouseWheel(e);
        return;
    }
    // The high word carries the signed wheel movement, so it has to go through short: 0xFF88 is
    // -120 (down), not 65416.
    const short delta = short(HIWORD(e.wParam));
    KxScrollbar* bar = pane->getVerticalScrollbar();
    if (!bar || delta == 0)
        return;
    const double increment = bar->getIncrement();
    // Adding moves up, as position 0 is the bottom. Each event moves by one increment, however
    // large its delta.
    pane->setVerticalScrollbarPosition(pane->getVerticalScrollbarPosition() + (delta > 0 ? increment : -increment));
    bar->actionEvent(delta > 0 ? "up" : "down");
    repaint();
}

// ---- persistence ------------------------------------------------------------------------------------

void KxGraphFrame::Serialize(CArchive& archive)
{
    KxContainer::Serialize(archive);
    if (archive.IsStoring()) {
        archive << kFrameVersion;
        KxBitSet flags;
        flags.set(0, scrollable);
        flags.set(1, overlay);
        flags.writeObject(archive);
        // The reading side must take the fields in exactly this order.
        archive << mode << leftMargin << rightMargin << activeGraphIndex;
        return;
    }
    int version = 0;
    archive >> version;
    // Each version added to the tail: 1 the flags, 2 the mode, 3 the margins, 4 the active index.
    // A version 2 archive thus sets flags and mode, and the other fields keep the values they had.
    if (version > 0) {
        KxBitSet flags;
        flags.readObject(archive);
        scrollable = flags.isSet(0);
        overlay = flags.isSet(1);
    }
    if (version > 1)
        archive >> mode;
    if (version > 2)
        archive >> leftMargin >> rightMargin;
    if (version > 3)
        archive >> activeGraphIndex;
    // A loaded frame keeps the X range it was saved with, so the next curve added must not zoom it
    // away.
    resetXOnFirstCurve = false;
}

void KxGraphFrame::copy(const KxObject& other)
{
    KxContainer::copy(other);
    // Another kind of container gives only what the base class copies. The equation pointer is not
    // taken over: each frame deletes its own, and a shared one would be freed twice.
    if (const auto* frame = dynamic_cast<const KxGraphFrame*>(&other)) {
        scrollable = frame->scrollable;
        overlay = frame->overlay;
        mode = frame->mode;
        leftMargin = frame->leftMargin;
        rightMargin = frame->rightMargin;
        activeGraphIndex = frame->activeGraphIndex;
    }
}
