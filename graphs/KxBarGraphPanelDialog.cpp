/*
 * Loads a bar graph panel's settings into dialog controls and, on OK, writes them back to the
 * panel. The frame kind found at construction steers both directions: OnInitDialog enables or
 * greys controls by it, and OnOK uses it to choose which settings to apply. OnOK reads the numeric
 * fields before it calls the first setter, so a field that fails to parse leaves the panel as it
 * was. Setters then run in a deliberate order, ending with layout and repaint.
 */
#include "graphs/KxBarGraphPanelDialog.h"

#include "graphs/KxBarGraphPanel.h"
#include "graphs/KxGraphPanelDigitalDialog.h"
#include "platform/ui/ControlMessages.h"

namespace {

struct FlagBox
{
    int id;
    int flag;
};

// Shared by loading and storing, so a further frame switch needs just one row here. The hatch box
// is tied to CURVE_GLYPHS.
constexpr FlagBox kFrameFlags[] = {
    {KxBarGraphPanelDialog::GRID_BOX, KxGraphPanel::GRID_LINES},
    {KxBarGraphPanelDialog::Y_INTERCEPT_BOX, KxGraphPanel::Y_INTERCEPT},
    {KxBarGraphPanelDialog::TICKS_BOX, KxGraphPanel::TICK_MARKS},
    {KxBarGraphPanelDialog::X_INTERCEPT_BOX, KxGraphPanel::X_INTERCEPT},
    {KxBarGraphPanelDialog::HATCH_BOX, KxGraphPanel::CURVE_GLYPHS},
};

} // namespace

KxBarGraphPanelDialog::KxBarGraphPanelDialog(KxBarGraphPanel& panel, CWnd* parent)
    : KxFieldDialog("KXBARGRAPHPANEL", parent), panel(panel)
{
    // The kind and the frame are kept together because OnOK passes both to the setFrame helpers.
    frameKind = detail::graphFrameKind(panel, frame);
}

BOOL KxBarGraphPanelDialog::OnInitDialog()
{
    KxFieldDialog::OnInitDialog();
    SetWindowText("Bar Graph Properties");
    auto check = [this](int id, bool on) { CheckDlgButton(id, on ? BST_CHECKED : BST_UNCHECKED); };
    // A control absent from the dialog template is skipped, since GetDlgItem then returns null.
    auto enable = [this](int id, bool on) {
        if (CWnd* item = GetDlgItem(id))
            item->EnableWindow(on);
    };
    check(INVERT_BOX, panel.isInvertColors());
    check(AUTO_COLOR_BOX, panel.isAutoColoring());
    check(LEGEND_LEFT_BOX, panel.getLegendMode() == 1);
    check(MARKERS_BOX, panel.isMarkersEnabled());
    for (const FlagBox& box : kFrameFlags)
        check(box.id, panel.getFlag(box.flag));
    check(OFFSET_BOX, panel.isOffsetEnabled());
    check(OFFSET_LEFT_BOX, panel.getOffsetLocation() == 0);
    check(CROSS_HAIR_BOX, panel.isCrossHairEnabled());
    // Works because the three mode buttons are numbered in DisplayMode order: STACK is 2, and 2005
    // + 2 is STACK_BUTTON, 2007.
    CheckRadioButton(OVERLAY_BUTTON, STACK_BUTTON, OVERLAY_BUTTON + panel.getDisplayMode());
    // The option buttons do not follow the enum order (BARS is 3 but its button 2009, COLUMNS is 4
    // with button 2008), so they are mapped one by one.
    const int optionButton = panel.getDisplayOption() == KxBarGraphPanel::BARS      ? BARS_BUTTON
                             : panel.getDisplayOption() == KxBarGraphPanel::COLUMNS ? COLUMNS_BUTTON
                                                                                    : COLUMNS_FILLED_BUTTON;
    CheckRadioButton(COLUMNS_BUTTON, COLUMNS_FILLED_BUTTON, optionButton);
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    panel.getXRange(xmin, xmax);
    panel.getYRange(ymin, ymax);
    showField(Y_UNITS_FIELD, panel.getYLabel());
    showField(YMIN_FIELD, detail::fixed3(ymin));
    showField(YMAX_FIELD, detail::fixed3(ymax));
    showField(Y_INTERCEPT_FIELD, detail::fixed3(panel.getYIntercept()));
    showField(X_UNITS_FIELD, panel.getXLabel());
    showField(XMIN_FIELD, detail::fixed3(xmin));
    showField(XMAX_FIELD, detail::fixed3(xmax));
    showField(X_INTERCEPT_FIELD, detail::fixed3(panel.getXIntercept()));
    enable(LEGEND_LEFT_BOX, frameKind != 1);
    enable(MARKERS_BOX, frameKind == 1);
    for (int id : {GRID_BOX, Y_INTERCEPT_BOX, TICKS_BOX, X_INTERCEPT_BOX})
        enable(id, frameKind != 0);
    enable(OFFSET_BOX, frameKind == 1);
    enable(OFFSET_LEFT_BOX, frameKind == 1);
    // Locked for frame kind 1, matching OnOK, which does not apply the X range for that kind.
    for (int id : {XMIN_FIELD, XMAX_FIELD, X_INTERCEPT_FIELD})
        enable(id, frameKind != 1);
    return TRUE;
}

void KxBarGraphPanelDialog::OnOK()
{
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    panel.getXRange(xmin, xmax);
    panel.getYRange(ymin, ymax);
    double xIntercept = panel.getXIntercept(), yIntercept = panel.getYIntercept();
    // Evaluation stops at the first field that fails, and returning without the base OnOK keeps
    // the dialog open.
    if (!readNumber(YMIN_FIELD, "Ymin", ymin) || !readNumber(YMAX_FIELD, "Ymax", ymax) ||
        !readNumber(Y_INTERCEPT_FIELD, "Y-Intercept", yIntercept) || !readNumber(XMIN_FIELD, "Xmin", xmin) ||
        !readNumber(XMAX_FIELD, "Xmax", xmax) || !readNumber(X_INTERCEPT_FIELD, "X-Intercept", xIntercept))
        return;
    CString yUnits = panel.getYLabel().c_str(), xUnits = panel.getXLabel().c_str();
    readText(Y_UNITS_FIELD, yUnits);
    readText(X_UNITS_FIELD, xUnits);
    auto checked = [this](int id) { return IsDlgButtonChecked(id) == BST_CHECKED; };

    // Taken before the setters run, because the stack check further down must tell a switch into
    // stack mode from a panel already stacked.
    const int oldMode = panel.getDisplayMode();
    panel.setInvertColors(checked(INVERT_BOX));
    panel.setAutoColoring(checked(AUTO_COLOR_BOX));
    if (frameKind != 1)
        panel.setLegendMode(checked(LEGEND_LEFT_BOX) ? 1 : 0);
    detail::setFrameMarkers(panel, frame, frameKind, checked(MARKERS_BOX));
    // The frame owns the display switches: it sets them on all of its graphs.
    for (const FlagBox& box : kFrameFlags)
        detail::setFrameFlag(panel, frame, frameKind, box.flag, checked(box.id));
    if (frameKind == 1) {
        if (checked(OFFSET_BOX) != panel.isOffsetEnabled())
            panel.setOffsetEnabled(checked(OFFSET_BOX));
        // Location 0 is the left side, so a checked box maps to 0 rather than 1.
        panel.setOffsetLocation(checked(OFFSET_LEFT_BOX) ? 0 : 1);
    }
    if (checked(CROSS_HAIR_BOX) != panel.isCrossHairEnabled())
        panel.setCrossHairEnabled(checked(CROSS_HAIR_BOX));
    // Reverses the mapping in OnInitDialog: button 2006 gives 2006 - 2005 = 1, OFFSET.
    for (int id = OVERLAY_BUTTON; id <= STACK_BUTTON; ++id)
        if (checked(id))
            panel.setDisplayMode(id - OVERLAY_BUTTON);
    if (checked(BARS_BUTTON))
        panel.setDisplayOption(KxBarGraphPanel::BARS);
    else if (checked(COLUMNS_BUTTON))
        panel.setDisplayOption(KxBarGraphPanel::COLUMNS);
    else if (checked(COLUMNS_FILLED_BUTTON))
        panel.setDisplayOption(KxBarGraphPanel::COLUMNS_FILLED);
    panel.setYLabel(yUnits.GetString());
    panel.setXLabel(xUnits.GetString());
    panel.setYIntercept(yIntercept);
    panel.setYRange(ymin, ymax);
    panel.setXIntercept(xIntercept);
    if (frameKind != 1)
        panel.setXRange(xmin, xmax);
    // Must follow setYRange: on a switch into stack mode the zoom reset has the last word over the
    // typed Y range. A panel that was stacked before keeps the typed values.
    if (panel.getDisplayMode() == KxBarGraphPanel::STACK && oldMode != KxBarGraphPanel::STACK)
        panel.resetZoomY();
    panel.layoutAll();
    panel.invalidate(false);
    panel.setModified(true);
    KxFieldDialog::OnOK();
}
