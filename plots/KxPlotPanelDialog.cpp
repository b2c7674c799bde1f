/*
 * Shows one plot's settings in a dialog and writes them back on OK. Opening reads the plot and
 * turns its aperture and marker fractions into z values over the plot's extents; accepting reads
 * the number fields first and touches the plot only once all of them are read. Colours, cross hair
 * and snapping go straight to the plot, while the display flags and markers go through its parent
 * frame. The dialog holds a reference, so the plot must outlive it.
 */
#include "plots/KxPlotPanelDialog.h"

#include "plots/KxPlotFrame.h"
#include "plots/KxPlotPanel.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

KxPlotPanelDialog::KxPlotPanelDialog(KxPlotPanel& plot, CWnd* parent) : KxFieldDialog("KXPLOTPANEL", parent), plot(plot)
{
}

// Gives at least six characters, padded with blanks on the left: 1.5 at three decimals is "1.500"
// and comes back as " 1.500", while 12.3456 at six decimals is longer already and stays as it is.
KxString KxPlotPanelDialog::fixed(double v, int decimals)
{
    char text[64];
    // to_chars writes no terminator, so one byte of the buffer is held back for it.
    const auto result = std::to_chars(text, text + sizeof text - 1, v, std::chars_format::fixed, decimals);
    *result.ptr = '\0';
    std::string padded(text);
    if (padded.size() < 6)
        padded.insert(0, 6 - padded.size(), ' ');
    return KxString(padded.c_str());
}

namespace {

// Null when the plot's parent is not a KxPlotFrame; OnOK then skips the flags and markers but
// still applies the rest.
KxPlotFrame* frameOf(KxPlotPanel& plot) { return dynamic_cast<KxPlotFrame*>(plot.getParent()); }

double zeroIfNaN(double v) { return std::isnan(v) ? 0.0 : v; }

} // namespace

BOOL KxPlotPanelDialog::OnInitDialog()
{
    KxFieldDialog::OnInitDialog();
    SetWindowText("Plot Properties");
    CheckRadioButton(PRIMARY_LINE, PRIMARY_SCATTER, plot.isPrimaryScatter() ? PRIMARY_SCATTER : PRIMARY_LINE);
    CheckRadioButton(SECONDARY_LINE, SECONDARY_SCATTER, plot.isSecondaryScatter() ? SECONDARY_SCATTER : SECONDARY_LINE);
    // A plot of type SCATTER offers no choice of drawing, and OnOK leaves both settings alone to
    // match.
    if (plot.getType() == KxPlotPanel::SCATTER)
        for (int id : {PRIMARY_LINE, PRIMARY_SCATTER, SECONDARY_LINE, SECONDARY_SCATTER})
            if (CWnd* item = GetDlgItem(id))
                item->EnableWindow(false);
    check(INVERT_BOX, plot.isInvertColors());
    check(AUTO_COLOR_BOX, plot.isAutoColoring());
    check(CROSSHAIR_BOX, plot.isCrossHairEnabled());
    check(SNAP_BOX, plot.isSnapToGrid());
    check(GRID_BOX, plot.getFlag(0));
    check(GLYPH_BOX, plot.getFlag(2));
    check(TICK_BOX, plot.getFlag(1));
    check(Y_INTERCEPT_BOX, plot.getFlag(6));
    check(X_INTERCEPT_BOX, plot.getFlag(5));
    // One box stands for two flags, so it is checked only when both are set.
    check(MARKERS_BOX, plot.getFlag(7) && plot.getFlag(8));
    double zlo = 0, zhi = 0;
    plot.findZExtents(zlo, zhi);
    const double span = zhi - zlo;
    // With extents 2 to 10 and an aperture from 0.25 to 0.75, the position shows as 4.000 and the
    // width below also as 4.000.
    showField(APERTURE_POSITION, fixed(zeroIfNaN(zlo + span * plot.getApertureStart()), 3));
    showField(APERTURE_WIDTH, fixed(zeroIfNaN(span * (plot.getApertureEnd() - plot.getApertureStart())), 3));
    showField(X_MARKER_FIELD, fixed(zeroIfNaN(zlo + span * plot.getMarkerXPosition()), 6));
    showField(O_MARKER_FIELD, fixed(zeroIfNaN(zlo + span * plot.getMarkerOPosition()), 6));
    return TRUE;
}

void KxPlotPanelDialog::OnOK()
{
    double zlo = 0, zhi = 0;
    plot.findZExtents(zlo, zhi);
    const double span = zhi - zlo;
    double position = zeroIfNaN(zlo + span * plot.getApertureStart());
    double width = zeroIfNaN(span * (plot.getApertureEnd() - plot.getApertureStart()));
    double xTime = zeroIfNaN(zlo + span * plot.getMarkerXPosition());
    double oTime = zeroIfNaN(zlo + span * plot.getMarkerOPosition());
    const bool apertureChanged = isFieldChanged(APERTURE_POSITION) || isFieldChanged(APERTURE_WIDTH);
    const bool xChanged = isFieldChanged(X_MARKER_FIELD), oChanged = isFieldChanged(O_MARKER_FIELD);
    // The four reads come before the first setter, so a failed one returns with the plot unchanged
    // and the dialog not closed.
    if (!readNumber(APERTURE_POSITION, "Position", position) || !readNumber(APERTURE_WIDTH, "Width", width) ||
        !readNumber(X_MARKER_FIELD, "X Marker", xTime) || !readNumber(O_MARKER_FIELD, "O Marker", oTime))
        return;

    if (plot.getType() != KxPlotPanel::SCATTER) {
        plot.setPrimaryScatter(isChecked(PRIMARY_SCATTER));
        plot.setSecondaryScatter(isChecked(SECONDARY_SCATTER));
    }
    plot.setInvertColors(isChecked(INVERT_BOX));
    plot.setAutoColoring(isChecked(AUTO_COLOR_BOX));
    plot.setCrossHairEnabled(isChecked(CROSSHAIR_BOX));
    plot.setSnapToGrid(isChecked(SNAP_BOX));
    if (KxPlotFrame* frame = frameOf(plot)) {
        const std::pair<int, int> flags[] = {{GRID_BOX, 0}, {GLYPH_BOX, 2}, {TICK_BOX, 1},
                                             {Y_INTERCEPT_BOX, 6}, {X_INTERCEPT_BOX, 5}};
        for (auto [id, bit] : flags)
            frame->setFlag(bit, isChecked(id));
        // toggleMarkers takes no target state, so it runs only when the box and the flags
        // disagree.
        if (isChecked(MARKERS_BOX) != (plot.getFlag(7) && plot.getFlag(8)))
            frame->toggleMarkers();
    }
    if (apertureChanged) {
        // A zero or non-finite span cannot be divided by; the width then becomes 0.
        double w = span != 0 && std::isfinite(span) ? width / span : 0.0;
        w = std::clamp(std::isfinite(w) ? w : 0.0, 0.0, 1.0);
        double p = span != 0 && std::isfinite(span) ? (position - zlo) / span : position;
        // The start gives way to the width so that the aperture ends at 1 at the latest: with
        // extents 2 to 10, position 9 and width 4, w is 0.5 and p drops from 0.875 to 0.5.
        p = std::max(std::min(p, 1 - w), 0.0);
        plot.setAperture(p, w);
    }
    if (KxPlotFrame* frame = frameOf(plot)) {
        if (xChanged)
            frame->setMarkerXPosition(xTime);
        if (oChanged)
            frame->setMarkerOPosition(span != 0 && std::isfinite(span) ? (oTime - zlo) / span : oTime);
    }
    if (isChecked(SNAP_BOX)) {
        plot.getXRangeObject().snapToGrid();
        plot.getYRangeObject().snapToGrid();
    }
    plot.doLayout();
    plot.invalidate(false);
    plot.setModified(true);
    CDialog::OnOK();
}
