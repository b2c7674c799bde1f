/*
 * Builds a frame from a title label, a graph client that holds one item and a footer, and passes
 * calls on to the graph in the middle. No child pointers are stored: the label and client are
 * looked up by component name, and the graph is the client's first child, so create must run
 * before a graph can be added. Adding a graph swaps out the old one, and curves then go to
 * whichever graph is there. The graph reports curve changes back as action events, which onCommand
 * turns into title, zoom and repaint work. Menu numbers in onCommand and letter keys in
 * processKeyEvent end in the same toggle and zoom methods.
 */
#include "graphs/KxSimpleGraphFrame.h"

#include "graphs/KxCurveChildren.h"

#include "controls/KxLabel.h"
#include "graphs/KxBarGraphPanel.h"
#include "framework/KxEvent.h"
#include "framework/KxPanel.h"
#include "graphs/KxCurve.h"
#include "graphs/KxCurveSamples.h"
#include "graphs/KxGraphClient.h"
#include "graphs/KxGraphPanel.h"
#include "graphs/KxGraphPanelAnalog.h"
#include "graphs/KxGraphPanelDigital.h"
#include "graphs/KxSimpleGraphFrameDialog.h"
#include "layouts/KxBorderLayout.h"

#include <cstring>

IMPLEMENT_SERIAL(KxSimpleGraphFrame, KxFrame, 0)

int KxSimpleGraphFrame::iInstance = 0;

namespace {
// Shown from create until a first curve brings its device name, and again once the last curve is
// gone.
constexpr const char* kDefaultTitle = "Simple Graph Frame";
} // namespace

KxSimpleGraphFrame::KxSimpleGraphFrame() : KxFrame("frame")
{
    ++iInstance;
    const int u = getUnitSize();
    setStretch(3);
    setMenu("KxSimpleGraphFrame");
    setInsets(CRect(0, 0, 0, 0));
    setSize(32 * u, 16 * u);
}

KxSimpleGraphFrame::~KxSimpleGraphFrame()
{
    // The graph goes first, while this is still a simple graph frame, so the
    // reports it sends on the way out find a whole frame.
    deleteChildren();
    // The count drops last, so the frame still counts as live while its children are torn down.
    --iInstance;
}

void KxSimpleGraphFrame::create()
{
    KxFrame::create();
    setName("frame");
    const int u = getUnitSize();
    setLayout(new KxBorderLayout(0, u, 0, u));

    auto* title = new KxLabel("header");
    title->create();
    // header() finds the label by this name; under another name the title could be neither read
    // nor set.
    title->setName("header");
    title->setText(kDefaultTitle);
    title->setEnabled(false);
    add(title, "North");

    auto* footer = new KxPanel("footer");
    footer->create();
    footer->setName("footer");
    footer->setEnabled(false);
    footer->setForeground(0xFFFFFF);
    add(footer, "South");

    auto* client = new KxGraphClient;
    client->create();
    // The limit of one item is why getActiveGraph may look at child 0 alone, and why replaceGraph
    // empties the client before it adds.
    client->setMaximumItems(1);
    add(client, "Center");
}

void KxSimpleGraphFrame::Serialize(CArchive& archive) { KxFrame::Serialize(archive); }

// ---- structure -----------------------------------------------------------------------------

KxGraphClient* KxSimpleGraphFrame::graphClient() const
{
    // The name searched for is not set in create() here, so it has to come from the client itself.
    // Callers must expect null.
    return dynamic_cast<KxGraphClient*>(findComponent("client"));
}

KxLabel* KxSimpleGraphFrame::header() const { return dynamic_cast<KxLabel*>(findComponent("header")); }

// Null in three cases: no client, an empty client, or a first child that is not a graph panel. The
// methods below rely on this to do nothing when there is no graph.
KxGraphPanel* KxSimpleGraphFrame::getActiveGraph() const
{
    KxGraphClient* client = graphClient();
    if (!client || client->getComponentCount() == 0)
        return nullptr;
    return dynamic_cast<KxGraphPanel*>(client->getComponent(0));
}

KxCurve* KxSimpleGraphFrame::getActiveCurve() const
{
    KxGraphPanel* graph = getActiveGraph();
    return graph ? graph->getActiveCurve() : nullptr;
}

// Without a graph the list is left as the caller passed it; it is not emptied here.
void KxSimpleGraphFrame::getCurveList(KxVector<KxCurve>& list) const
{
    if (KxGraphPanel* graph = getActiveGraph())
        graph->getCurveList(list);
}

// The frame takes no component on its own account: the client decides, and without a client the
// answer is false.
bool KxSimpleGraphFrame::canContain(KxComponent* c)
{
    KxGraphClient* client = graphClient();
    return client && client->canContain(c);
}

KxContainer* KxSimpleGraphFrame::componentPasting(KxComponent* c)
{
    KxGraphClient* client = graphClient();
    return client ? client->componentPasting(c) : nullptr;
}

// Half the starting size in each direction: 16 by 8 units against the 32 by 16 set in the
// constructor.
CSize KxSimpleGraphFrame::getMinimumSize()
{
    const int u = getUnitSize();
    return CSize(16 * u, 8 * u);
}

// The label's text is the only place this class keeps the title, so without a header the text is
// dropped.
void KxSimpleGraphFrame::setTitle(const char* text)
{
    if (KxLabel* title = header()) {
        title->setText(text);
        title->invalidate(true);
    }
}

CString KxSimpleGraphFrame::getTitle() const
{
    KxLabel* title = header();
    return title ? title->getText() : CString();
}

// ---- graph -----------------------------------------------------------------------------------

void KxSimpleGraphFrame::replaceGraph(KxGraphPanel* graph, const char* menu)
{
    // From here on this method is responsible for the graph: it ends up either in the client or
    // deleted.
    graph->create();
    graph->setMenu(menu);
    KxGraphClient* client = graphClient();
    if (!client) {
        // With no client to take it, the new graph would have no owner.
        delete graph;
        return;
    }
    // The old graph must go first, because the client holds at most one item. Its curves and flags
    // are not carried over to the new graph.
    client->removeAll();
    client->add(graph);
    layoutAll();
    invalidate(true);
    setModified(true);
}

void KxSimpleGraphFrame::addAnalogGraph()
{
    auto* graph = new KxGraphPanelAnalog(true, false);
    graph->setLegendMode(0);
    graph->setXAxisVisible(true);
    graph->setOption(KxGraphPanel::KEEP_RIGHT_MARGIN, false);
    replaceGraph(graph, "KXSGRAPHPANELANALOG");
}

void KxSimpleGraphFrame::addDigitalGraph() { replaceGraph(new KxGraphPanelDigital(), "KXSGRAPHPANELDIGITAL"); }

void KxSimpleGraphFrame::addBarGraph()
{
    auto* graph = new KxBarGraphPanel(false);
    graph->setLegendMode(0);
    replaceGraph(graph, "KXSBARGRAPHPANEL");
}

bool KxSimpleGraphFrame::getFlag(int bit) const
{
    KxGraphPanel* graph = getActiveGraph();
    return graph && graph->getFlag(bit);
}

// The flag is stored in the graph, not in the frame, so without a graph the call has no effect and
// a later graph does not learn of it.
void KxSimpleGraphFrame::setFlag(int bit, bool on)
{
    if (KxGraphPanel* graph = getActiveGraph()) {
        graph->setFlag(bit, on);
        invalidate(true);
    }
}

void KxSimpleGraphFrame::toggleFlag(int bit)
{
    if (KxGraphPanel* graph = getActiveGraph()) {
        graph->toggleFlag(bit);
        invalidate(true);
    }
}

void KxSimpleGraphFrame::resetZoomX()
{
    if (KxGraphPanel* graph = getActiveGraph()) {
        graph->resetZoomX();
        invalidate(true);
    }
}

void KxSimpleGraphFrame::resetZoomY()
{
    if (KxGraphPanel* graph = getActiveGraph()) {
        graph->resetZoomY();
        invalidate(true);
    }
}

// Each half finds the graph and asks for the repaint itself, so nothing is left to do here.
void KxSimpleGraphFrame::resetZoom()
{
    resetZoomX();
    resetZoomY();
}

// ---- data ------------------------------------------------------------------------------------

bool KxSimpleGraphFrame::addCurve(KxCurve* curve)
{
    // False covers a missing graph, a null curve and a refusal by the graph. In each case the
    // curve remains the caller's to delete, as insertCurve does.
    KxGraphPanel* graph = getActiveGraph();
    return graph && curve && graph->addCurve(curve);
}

KxCurve* KxSimpleGraphFrame::insertCurve(const double* data, long count, double start, double end, const char* name)
{
    KxCurve* curve = detail::makeSampleCurve(data, count, start, end, name);
    if (!curve)
        return nullptr;
    if (addCurve(curve))
        return curve;
    // The graph did not take the curve, so it still belongs to this method.
    delete curve;
    return nullptr;
}

bool KxSimpleGraphFrame::appendDataToCurve(const double* data, long count, int index)
{
    KxGraphPanel* graph = getActiveGraph();
    KxCurve* curve = graph ? graph->getCurve(index) : nullptr;
    return curve && detail::appendSamples(*curve, data, count);
}

bool KxSimpleGraphFrame::appendDataToCurve(const double* data, long count, const char* name)
{
    // The name is turned into an index and the other overload does the work. A missing graph and
    // an unknown name both give -1, which stops the call before that.
    KxGraphPanel* graph = getActiveGraph();
    const int index = graph ? graph->findCurveIndex(name) : -1;
    // A name no curve has appends nothing (not to whichever curve is first).
    return index >= 0 && appendDataToCurve(data, count, index);
}

// The removals by name and by index both look up the pointer and pass it to the pointer overload,
// so deletion happens in one place. After true, pointers to that curve are dangling.
bool KxSimpleGraphFrame::removeCurve(const char* name)
{
    KxGraphPanel* graph = getActiveGraph();
    KxCurve* curve = graph ? graph->findCurve(name) : nullptr;
    return curve && removeCurve(curve);
}

bool KxSimpleGraphFrame::removeCurve(KxCurve* curve) { return detail::deleteCurve(getActiveGraph(), curve); }

bool KxSimpleGraphFrame::removeCurve(int index)
{
    KxGraphPanel* graph = getActiveGraph();
    return graph && removeCurve(graph->getCurve(index));
}

// ---- commands and keys ---------------------------------------------------------------------

bool KxSimpleGraphFrame::onCommand(KxEvent& e)
{
    // Code 0 with an action text is a report from a child; numbered commands skip this block and
    // go to the switch.
    if (e.code == 0 && !e.action.isEmpty()) {
        if (auto* graph = dynamic_cast<KxGraphPanel*>(e.source)) {
            if (e.action == "curve.added") {
                // A count of 1 means the first curve has just arrived: it names the frame after
                // its device and resets the X zoom. A second curve makes the count 2 and leaves
                // title and zoom alone.
                if (graph->getCurveCount() == 1) {
                    resetZoomX();
                    setTitle(graph->getCurve(0)->getDevice());
                    invalidate(true);
                }
                return true;
            }
            if (e.action == "curve.removed") {
                // Any title is replaced here, including one entered in the properties dialog, but
                // only when no curve remains.
                if (graph->getCurveCount() == 0)
                    setTitle(kDefaultTitle);
                invalidate(true);
                return true;
            }
            // There is no return here: the event goes on to the switch, where code 0 reaches the
            // default and the base class sees it too.
            if (e.action == "axis.modified")
                graph->invalidate(true);
        } else if (e.source && e.source == graphClient() &&
                   (e.action == "component_added" || e.action == "component_removed")) {
            layoutAll();
            return true;
        }
    }
    switch (e.code) {
    case 100: addAnalogGraph(); return true;
    case 101: addBarGraph(); return true;
    case 103: addDigitalGraph(); return true;
    // Glyphs need a new layout as well as the repaint in toggleFlag; the grid, tick mark and
    // intercept switches below only repaint.
    case 104:
        toggleFlag(KxGraphPanel::CURVE_GLYPHS);
        layoutAll();
        return true;
    case 105: toggleFlag(KxGraphPanel::GRID_LINES); return true;
    case 106: toggleFlag(KxGraphPanel::TICK_MARKS); return true;
    case 112: toggleFlag(KxGraphPanel::X_INTERCEPT); return true;
    case 113: toggleFlag(KxGraphPanel::Y_INTERCEPT); return true;
    case 120: resetZoom(); return true;
    case 150: resetZoomX(); return true;
    case 160: resetZoomY(); return true;
    default: return KxFrame::onCommand(e);
    }
}

bool KxSimpleGraphFrame::processKeyEvent(KxEvent& e)
{
    if (e.kind != KxEvent::CHARACTER)
        return KxFrame::processKeyEvent(e);
    switch (e.code) {
    // These keys are meant for the graph. The frame answers true whether or not the graph uses
    // them, so the base class does not see them.
    case '+': case '-': case 'C': case 'c': case 'H': case 'h': case 'N': case 'n': case 'P': case 'p':
    case 'R': case 'r': case 'X': case 'x': case 'Y': case 'y': {
        // A key the graph does not take travels back up to this frame; it is
        // not handed down a second time.
        if (forwardingKey)
            return true;
        KxGraphPanel* graph = getActiveGraph();
        if (!graph)
            return true;
        // Sets the flag for the length of the call and clears it on every way out, even an
        // exception. A flag left set would make the frame swallow all later graph keys.
        struct Forwarding {
            bool& flag;
            explicit Forwarding(bool& f) : flag(f) { flag = true; }
            ~Forwarding() { flag = false; }
        } forwarding(forwardingKey);
        // If the graph hands a 'c' back up, this method runs again inside this call, finds
        // forwardingKey set and returns true, which ends what would otherwise be endless
        // recursion.
        graph->processKeyEvent(e);
        return true;
    }
    case 'G': case 'g': toggleFlag(KxGraphPanel::GRID_LINES); return true;
    case 'I': case 'i': toggleFlag(KxGraphPanel::TICK_MARKS); return true;
    case 'K': case 'k':
        toggleFlag(KxGraphPanel::CURVE_GLYPHS);
        layoutAll();
        return true;
    case 'Q': case 'q': toggleFlag(KxGraphPanel::X_INTERCEPT); return true;
    case 'W': case 'w': toggleFlag(KxGraphPanel::Y_INTERCEPT); return true;
    default: return KxFrame::processKeyEvent(e);
    }
}

bool KxSimpleGraphFrame::properties(CWnd* window)
{
    KxSimpleGraphFrameDialog dialog(*this, window);
    // The dialog writes the title into the frame itself when OK is accepted, so only the outcome
    // is passed on.
    return runPropertiesDialog(dialog) == IDOK;
}
