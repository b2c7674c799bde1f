/*
 * Shows the state of one analog graph in a property sheet and, on OK, writes the edited values
 * back to the graph and its frame. OnInitDialog fills the boxes and fields from the graph and
 * greys out what does not apply; OnOK reads the six numbers first and changes the graph only once
 * they have been accepted. Both depend on whether the graph sits inside a frame: the display
 * flags, markers and offset control can be edited only there, the X limits and X intercept only
 * outside one.
 */
#include "graphs/KxGraphPanelAnalogDialog.h"

#include "graphs/KxGraphFrame.h"
#include "graphs/KxGraphPanelAnalog.h"

#include <charconv>

namespace {

// "%.3f" without the process locale.
CString fixed3(double v)
{
    char text[64];
    // The end bound leaves one byte free, because to_chars writes no terminator and the next line
    // adds it.
    const auto result = std::to_chars(text, text + sizeof text - 1, v, std::chars_format::fixed, 3);
    *result.ptr = '\0';
    return CString(text);
}

// The frame flag each check box of the display group shows and sets.
struct FlagBox
{
    int id;
    int flag;
};
constexpr FlagBox kFlagBoxes[] = {
    {KxGraphPanelAnalogDialog::SHOW_GRID, KxGraphPanel::GRID_LINES},
    {KxGraphPanelAnalogDialog::SHOW_GLYPHS, KxGraphPanel::CURVE_GLYPHS},
    {KxGraphPanelAnalogDialog::SHOW_Y_INTERCEPT, KxGraphPanel::Y_INTERCEPT},
    {KxGraphPanelAnalogDialog::SHOW_TICKS, KxGraphPanel::TICK_MARKS},
    {KxGraphPanelAnalogDialog::SHOW_X_INTERCEPT, KxGraphPanel::X_INTERCEPT},
};

} // namespace

KxGraphPanelAnalogDialog::KxGraphPanelAnalogDialog(KxGraphPanelAnalog& graph, CWnd* parent)
    : KxFieldDialog("KXGRAPHPANELANALOG", parent), graph(graph)
{
}

// Null means the graph stands alone: either no ancestor is found as "frame" or the one found is
// not a KxGraphFrame.
KxGraphFrame* KxGraphPanelAnalogDialog::advancedFrame() const
{
    return dynamic_cast<KxGraphFrame*>(graph.findAncestor("frame"));
}

void KxGraphPanelAnalogDialog::check(int id, bool on) { CheckDlgButton(id, on ? BST_CHECKED : BST_UNCHECKED); }

void KxGraphPanelAnalogDialog::enable(int id, bool on)
{
    if (CWnd* item = GetDlgItem(id))
        item->EnableWindow(on);
}

BOOL KxGraphPanelAnalogDialog::OnInitDialog()
{
    KxFieldDialog::OnInitDialog();
    SetWindowText("Analog Graph Properties");
    KxGraphFrame* frame = advancedFrame();
    const bool inFrame = frame != nullptr;
    check(INVERT, graph.isInvertColors());
    check(AUTO_COLORS, graph.isAutoColoring());
    // Outside a frame automatic colours can be chosen; inside one only while the frame is an
    // overlay.
    enable(AUTO_COLORS, !inFrame || frame->isOverlay());
    check(LEGEND_LEFT, graph.getLegendMode() == 1);
    enable(LEGEND_LEFT, !inFrame);
    // Checked only when both markers are on, so with just one of them showing the box starts
    // cleared. OnOK compares against this same expression.
    check(SHOW_MARKERS, graph.isMarkerXEnabled() && graph.isMarkerOEnabled());
    enable(SHOW_MARKERS, inFrame);
    for (const FlagBox& box : kFlagBoxes) {
        check(box.id, graph.getFlag(box.flag));
        enable(box.id, inFrame);
    }
    check(SHOW_OFFSET, graph.isOffsetEnabled());
    enable(SHOW_OFFSET, inFrame);
    check(OFFSET_LEFT, graph.getOffsetLocation() == 0);
    enable(OFFSET_LEFT, inFrame);
    check(SHOW_CROSS_HAIR, graph.isCrossHairEnabled());
    // The pair is filled twice, first with the Y range and then with the X range, so the Y fields
    // must be written before getXRange overwrites it.
    double lo = 0, hi = 0;
    graph.getYRange(lo, hi);
    showField(Y_UNITS, graph.getYLabel());
    showField(Y_MIN, fixed3(lo));
    showField(Y_MAX, fixed3(hi));
    showField(Y_INTERCEPT, fixed3(graph.getYIntercept()));
    check(MANUAL_SCALING, graph.isManualRangeY());
    graph.getXRange(lo, hi);
    showField(X_UNITS, graph.getXLabel());
    showField(X_MIN, fixed3(lo));
    showField(X_MAX, fixed3(hi));
    showField(X_INTERCEPT, fixed3(graph.getXIntercept()));
    for (int id : {X_MIN, X_MAX, X_INTERCEPT})
        enable(id, !inFrame);
    return TRUE;
}

void KxGraphPanelAnalogDialog::OnOK()
{
    double yMin = 0, yMax = 0, xMin = 0, xMax = 0;
    graph.getYRange(yMin, yMax);
    graph.getXRange(xMin, xMax);
    double yIntercept = graph.getYIntercept(), xIntercept = graph.getXIntercept();
    // The chain stops at the first number that is refused, and the return leaves both the dialog
    // open and the graph as it was. Any setter moved above this test could leave a half-applied
    // edit.
    if (!readNumber(Y_MIN, "Ymin", yMin) || !readNumber(Y_MAX, "Ymax", yMax) ||
        !readNumber(Y_INTERCEPT, "Y-Intercept", yIntercept) || !readNumber(X_MIN, "Xmin", xMin) ||
        !readNumber(X_MAX, "Xmax", xMax) || !readNumber(X_INTERCEPT, "X-Intercept", xIntercept))
        return;
    KxGraphFrame* frame = advancedFrame();
    graph.setInvertColors(IsDlgButtonChecked(INVERT));
    graph.setAutoColoring(IsDlgButtonChecked(AUTO_COLORS));
    graph.setLegendMode(IsDlgButtonChecked(LEGEND_LEFT) ? 1 : 0);
    if (frame) {
        const bool markers = IsDlgButtonChecked(SHOW_MARKERS);
        // The frame offers a toggle rather than a setter, so it is called only when the box
        // differs from the current state; calling it unconditionally would flip markers the user
        // left alone.
        if (markers != (graph.isMarkerXEnabled() && graph.isMarkerOEnabled()))
            frame->toggleMarkers();
        for (const FlagBox& box : kFlagBoxes)
            frame->setFlag(box.flag, IsDlgButtonChecked(box.id));
        graph.setOffsetEnabled(IsDlgButtonChecked(SHOW_OFFSET));
        graph.setOffsetLocation(IsDlgButtonChecked(OFFSET_LEFT) ? 0 : 1);
    }
    graph.setCrossHairEnabled(IsDlgButtonChecked(SHOW_CROSS_HAIR));
    CString text;
    if (isFieldChanged(Y_UNITS) && readText(Y_UNITS, text))
        graph.setYLabel(text.GetString());
    if (isFieldChanged(X_UNITS) && readText(X_UNITS, text))
        graph.setXLabel(text.GetString());
    // The fields show three decimals, so a limit of 0.12345 appears as 0.123; an untouched pair is
    // not written back. A change to either limit sets both.
    if (isFieldChanged(Y_MIN) || isFieldChanged(Y_MAX))
        graph.setYRange(yMin, yMax);
    if (isFieldChanged(Y_INTERCEPT))
        graph.setYIntercept(yIntercept);
    graph.setManualRangeY(IsDlgButtonChecked(MANUAL_SCALING));
    if (isFieldChanged(X_INTERCEPT))
        graph.setXIntercept(xIntercept);
    if (isFieldChanged(X_MIN) || isFieldChanged(X_MAX))
        graph.setXRange(xMin, xMax);
    KxFieldDialog::OnOK();
}
