/*
 * Carries a frequency graph's display settings into dialog controls and back. OnInitDialog fills
 * the controls from the graph. OnOK parses all six numbers before it calls any setter, so a
 * rejected entry leaves the graph as it was. The plot kind, the ranges and the normalisations are
 * set only when they differ from the graph's state, and the "update" action follows every setter,
 * so whoever handles it finds the final settings.
 */
#include "plots/KxFreqGraphDialog.h"

#include "graphs/KxGraphPanelDigitalDialog.h"
#include "platform/ui/ControlMessages.h"
#include "plots/KxFreqGraph.h"

namespace {

// Pairs a check box with the graph flag it stands for; loading and applying walk the same table,
// so a new flag needs one entry here.
struct FlagBox
{
    int id;
    int flag;
};

// In the order OK applies them.
constexpr FlagBox kFlags[] = {
    {KxFreqGraphDialog::GRID_BOX, KxGraphPanel::GRID_LINES},
    {KxFreqGraphDialog::Y_INTERCEPT_BOX, KxGraphPanel::Y_INTERCEPT},
    {KxFreqGraphDialog::TICKS_BOX, KxGraphPanel::TICK_MARKS},
    {KxFreqGraphDialog::X_INTERCEPT_BOX, KxGraphPanel::X_INTERCEPT},
};

} // namespace

KxFreqGraphDialog::KxFreqGraphDialog(KxFreqGraph& graph, CWnd* parent)
    : KxFieldDialog("KXFREQGRAPH", parent), graph(graph)
{
}

BOOL KxFreqGraphDialog::OnInitDialog()
{
    KxFieldDialog::OnInitDialog();
    auto check = [this](int id, bool on) { CheckDlgButton(id, on ? BST_CHECKED : BST_UNCHECKED); };
    for (const FlagBox& box : kFlags)
        check(box.id, graph.getFlag(box.flag));
    check(MAGNITUDE_BUTTON, graph.isMagnitudePlot());
    // Taken from the magnitude state rather than isPhasePlot(), so exactly one of the two buttons
    // starts checked.
    check(PHASE_BUTTON, !graph.isMagnitudePlot());
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    graph.getXRange(xmin, xmax);
    graph.getYRange(ymin, ymax);
    showField(X_UNITS_FIELD, graph.getXLabel());
    showField(XMIN_FIELD, detail::fixed3(xmin));
    showField(XMAX_FIELD, detail::fixed3(xmax));
    showField(X_INTERCEPT_FIELD, detail::fixed3(graph.getXIntercept()));
    check(NORMALIZE_X_BOX, graph.isXAxisNorm());
    showField(Y_UNITS_FIELD, graph.getYLabel());
    showField(YMIN_FIELD, detail::fixed3(ymin));
    showField(YMAX_FIELD, detail::fixed3(ymax));
    showField(Y_INTERCEPT_FIELD, detail::fixed3(graph.getYIntercept()));
    check(NORMALIZE_Y_BOX, graph.isYAxisNorm());
    check(MANUAL_SCALING_BOX, graph.isManualRangeY());
    return TRUE;
}

void KxFreqGraphDialog::OnOK()
{
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    graph.getXRange(xmin, xmax);
    graph.getYRange(ymin, ymax);
    // Setting a range computes its grid again, so ranges left as shown are not set.
    const double shownXmin = xmin, shownXmax = xmax, shownYmin = ymin, shownYmax = ymax;
    double xIntercept = graph.getXIntercept(), yIntercept = graph.getYIntercept();
    // The chain stops at the first field that fails. Returning before the base OnOK keeps the
    // dialog from closing with half its input applied.
    if (!readNumber(YMIN_FIELD, "Ymin", ymin) || !readNumber(YMAX_FIELD, "Ymax", ymax) ||
        !readNumber(Y_INTERCEPT_FIELD, "Y-Intercept", yIntercept) || !readNumber(XMIN_FIELD, "Xmin", xmin) ||
        !readNumber(XMAX_FIELD, "Xmax", xmax) || !readNumber(X_INTERCEPT_FIELD, "X-Intercept", xIntercept))
        return;
    CString yUnits = graph.getYLabel().c_str(), xUnits = graph.getXLabel().c_str();
    readText(Y_UNITS_FIELD, yUnits);
    readText(X_UNITS_FIELD, xUnits);
    auto checked = [this](int id) { return IsDlgButtonChecked(id) == BST_CHECKED; };

    for (const FlagBox& box : kFlags)
        graph.setFlag(box.flag, checked(box.id));
    // Switching the display rescales Y, so only a switch the user made is applied.
    if (checked(MAGNITUDE_BUTTON) != graph.isMagnitudePlot())
        graph.setMagnitudePlot(checked(MAGNITUDE_BUTTON));
    graph.setYLabel(yUnits.GetString());
    graph.setYIntercept(yIntercept);
    if (ymin != shownYmin || ymax != shownYmax)
        graph.setYRange(ymin, ymax);
    if (checked(NORMALIZE_Y_BOX) != graph.isYAxisNorm()) // a pending rescale is kept when unchanged
        graph.setNormYAxis(checked(NORMALIZE_Y_BOX));
    graph.setManualRangeY(checked(MANUAL_SCALING_BOX));
    graph.setXLabel(xUnits.GetString());
    graph.setXIntercept(xIntercept);
    if (xmin != shownXmin || xmax != shownXmax)
        graph.setXRange(xmin, xmax);
    if (checked(NORMALIZE_X_BOX) != graph.isXAxisNorm()) // a pending rescale is kept when unchanged
        graph.setNormXAxis(checked(NORMALIZE_X_BOX));
    // KxHarmonicFrame::onCommand answers this action from its own frequency graph by queueing a
    // new analysis, which reads the normalisation set above.
    graph.actionEvent("update");
    graph.layoutAll();
    graph.invalidate(false);
    graph.setModified(true);
    KxFieldDialog::OnOK();
}
