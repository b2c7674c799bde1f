/*
 * Shows a digital graph panel's settings in dialog controls and writes them back on OK. Grid,
 * intercept line and markers are switched through the enclosing frame rather than on the panel, so
 * the constructor first finds that frame and its kind. The kind then decides which controls
 * OnInitDialog enables and which route the helpers take in OnOK. OnOK reads the number fields
 * before it changes anything, then applies panel settings, frame switches and X values in turn,
 * and finally lays out and invalidates the panel.
 */
#include "graphs/KxGraphPanelDigitalDialog.h"

#include "framework/KxContainer.h"
#include "framework/KxEvent.h"
#include "graphs/KxGraphFrame.h"
#include "graphs/KxGraphPanelDigital.h"
#include "platform/ui/WinMessages.h"

#include <charconv>

// Climbs from the panel's parent and stops at the nearest ancestor of either kind; if there is
// none, frame stays null and the result is 0.
int detail::graphFrameKind(const KxGraphPanel& panel, KxComponent*& frame)
{
    frame = nullptr;
    const CRuntimeClass* simple = CRuntimeClass::FromName("KxSimpleGraphFrame");
    for (KxContainer* p = panel.getParent(); p; p = p->getParent()) {
        if (dynamic_cast<KxGraphFrame*>(p)) {
            frame = p;
            return 1;
        }
        // FromName gives null when no class of that name is registered, so the pointer is tested
        // before IsKindOf uses it.
        if (simple && p->IsKindOf(simple)) {
            frame = p;
            return 2;
        }
    }
    return 0;
}

void detail::setFrameFlag(const KxGraphPanel& panel, KxComponent* frame, int kind, int bit, bool on)
{
    if (kind == 1) {
        static_cast<KxGraphFrame*>(frame)->setFlag(bit, on);
        return;
    }
    // The commands toggle, so a flag that already has the wanted value must return here or it
    // would be flipped away from it. With the grid shown and on false, command 105 goes out; with
    // the grid shown and on true, nothing does.
    if (kind != 2 || panel.getFlag(bit) == on)
        return;
    // The simple frame is reached through its toggle commands.
    int command = 0;
    switch (bit) {
    case KxGraphPanel::GRID_LINES: command = 105; break;
    case KxGraphPanel::TICK_MARKS: command = 106; break;
    case KxGraphPanel::CURVE_GLYPHS: command = 104; break;
    case KxGraphPanel::X_INTERCEPT: command = 112; break;
    case KxGraphPanel::Y_INTERCEPT: command = 113; break;
    default: return;
    }
    KxEvent e(nullptr, WM_COMMAND, WPARAM(command), 0, 0);
    frame->onCommand(e);
}

void detail::setFrameMarkers(const KxGraphPanel& panel, KxComponent* frame, int kind, bool on)
{
    // toggleMarkers takes no target state, so it is called only when the panel's state differs
    // from the wanted one.
    if (kind == 1 && on != panel.isMarkersEnabled())
        static_cast<KxGraphFrame*>(frame)->toggleMarkers();
}

KxString detail::fixed3(double v)
{
    char text[64];
    // to_chars writes no terminator, so one byte of the buffer is held back for it; 1.5 becomes
    // "1.500".
    const auto result = std::to_chars(text, text + sizeof text - 1, v, std::chars_format::fixed, 3);
    *result.ptr = '\0';
    return KxString(text);
}

KxGraphPanelDigitalDialog::KxGraphPanelDigitalDialog(KxGraphPanelDigital& panel, CWnd* parent)
    : KxFieldDialog("KXGRAPHPANELDIGITAL", parent), panel(panel)
{
    frameKind = detail::graphFrameKind(panel, frame);
}

BOOL KxGraphPanelDigitalDialog::OnInitDialog()
{
    KxFieldDialog::OnInitDialog();
    SetWindowText("Digital Graph Properties");
    auto check = [this](int id, bool on) { CheckDlgButton(id, on ? BST_CHECKED : BST_UNCHECKED); };
    auto enable = [this](int id, bool on) {
        if (CWnd* item = GetDlgItem(id))
            item->EnableWindow(on);
    };
    check(INVERT_BOX, panel.isInvertColors());
    check(AUTO_COLOR_BOX, panel.isAutoColoring());
    check(THICK_BOX, panel.isLineThick());
    check(GRID_BOX, panel.isGridEnabled());
    check(X_INTERCEPT_BOX, panel.isXInterEnabled());
    check(MARKERS_BOX, panel.isMarkersEnabled());
    check(OFFSET_BOX, panel.isOffsetEnabled());
    check(BANDS_BOX, panel.isBandPainter());
    check(CROSS_HAIR_BOX, panel.isCrossHairEnabled());
    double xmin = 0, xmax = 0;
    panel.getXRange(xmin, xmax);
    showField(UNITS_FIELD, panel.getXLabel());
    showField(XMIN_FIELD, detail::fixed3(xmin));
    showField(XMAX_FIELD, detail::fixed3(xmax));
    showField(X_INTERCEPT_FIELD, detail::fixed3(panel.getXIntercept()));
    // setFrameFlag does nothing for kind 0, so these two boxes are usable only inside a frame.
    enable(GRID_BOX, frameKind != 0);
    enable(X_INTERCEPT_BOX, frameKind != 0);
    enable(MARKERS_BOX, frameKind == 1);
    enable(OFFSET_BOX, frameKind == 1);
    for (int id : {XMIN_FIELD, XMAX_FIELD, X_INTERCEPT_FIELD})
        enable(id, frameKind != 1);
    return TRUE;
}

void KxGraphPanelDigitalDialog::OnOK()
{
    double xmin = 0, xmax = 0;
    panel.getXRange(xmin, xmax);
    double intercept = panel.getXIntercept();
    // The first field that fails ends OnOK here, before any setter has run and without reaching
    // the base OnOK.
    if (!readNumber(XMIN_FIELD, "Xmin", xmin) || !readNumber(XMAX_FIELD, "Xmax", xmax) ||
        !readNumber(X_INTERCEPT_FIELD, "X-Intercept", intercept))
        return;
    CString units = panel.getXLabel().c_str();
    readText(UNITS_FIELD, units);
    auto checked = [this](int id) { return IsDlgButtonChecked(id) == BST_CHECKED; };

    panel.setInvertColors(checked(INVERT_BOX));
    panel.setAutoColoring(checked(AUTO_COLOR_BOX));
    panel.setLineThick(checked(THICK_BOX));
    panel.setBandPainter(checked(BANDS_BOX));
    if (checked(CROSS_HAIR_BOX) != panel.isCrossHairEnabled())
        panel.setCrossHairEnabled(checked(CROSS_HAIR_BOX));
    // The frame owns these switches: it sets them on all of its graphs.
    detail::setFrameFlag(panel, frame, frameKind, KxGraphPanel::GRID_LINES, checked(GRID_BOX));
    detail::setFrameFlag(panel, frame, frameKind, KxGraphPanel::X_INTERCEPT, checked(X_INTERCEPT_BOX));
    detail::setFrameMarkers(panel, frame, frameKind, checked(MARKERS_BOX));
    if (frameKind == 1) {
        if (checked(OFFSET_BOX) != panel.isOffsetEnabled())
            panel.setOffsetEnabled(checked(OFFSET_BOX));
    }
    panel.setXLabel(units.GetString());
    panel.setXIntercept(intercept);
    // Matches the range fields, which OnInitDialog disables inside an advanced frame: there the
    // panel's range is left alone.
    if (frameKind != 1)
        panel.setXRange(xmin, xmax);
    panel.layoutAll();
    panel.invalidate(false);
    panel.setModified(true);
    KxFieldDialog::OnOK();
}
