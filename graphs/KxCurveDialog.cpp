/*
 * Copies a curve's settings into dialog fields when the dialog opens and writes them back on OK. A
 * chosen colour waits in the swatch member until then, so the curve is not changed while the user
 * edits. What the curve's parent controls, colour or digital display, is disabled on opening and
 * skipped again on OK.
 */
#include "graphs/KxCurveDialog.h"

#include "graphs/KxCurve.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

namespace {

constexpr double largestFactor = 1e12;

// Both bounds are exclusive. NaN fails the comparisons as well, so it is rejected along with the
// infinities.
bool inFactorRange(double v) { return v > -largestFactor && v < largestFactor; }

} // namespace

KxCurveDialog::KxCurveDialog(KxCurve& curve, CWnd* parent)
    : KxFieldDialog("KXCURVE", parent), curve(curve), swatch(curve.getLineColor())
{
}

KxString KxCurveDialog::fixed3(double v)
{
    char text[64];
    // One byte is held back because to_chars writes no terminator; the next line adds it.
    const auto result = std::to_chars(text, text + sizeof text - 1, v, std::chars_format::fixed, 3);
    *result.ptr = '\0';
    std::string padded(text);
    // Pads on the left to six characters: 1.0 gives "1.000" and gets one space, while 12.5 gives
    // "12.500" and stays as it is.
    if (padded.size() < 6)
        padded.insert(0, 6 - padded.size(), ' ');
    return KxString(padded.c_str());
}

BOOL KxCurveDialog::OnInitDialog()
{
    KxFieldDialog::OnInitDialog();
    SetWindowText("Curve Properties");
    showField(NAME_FIELD, curve.getText());
    showInteger(WIDTH_FIELD, curve.getLineWidth());
    // The button ids follow the order of RenderStyle, so AREA, which is 2, checks button 2002.
    // OnOK subtracts LINE_BUTTON to get the style back; keep both sequences aligned.
    CheckRadioButton(LINE_BUTTON, LINE_POINT_BUTTON, LINE_BUTTON + curve.getRenderStyle());
    showField(Y_MULTIPLIER_FIELD, fixed3(curve.getYScale()));
    showField(X_MULTIPLIER_FIELD, fixed3(1.0));
    showField(Y_OFFSET_FIELD, fixed3(curve.getYOffset()));
    showField(X_OFFSET_FIELD, fixed3(curve.getXOffset()));
    showField(THRESHOLD_FIELD, fixed3(curve.getThreshold()));
    showField(ABOVE_FIELD, curve.getAboveThresholdString());
    showField(BELOW_FIELD, curve.getBelowThresholdString());
    auto enable = [this](int id, bool on) {
        if (CWnd* item = GetDlgItem(id))
            item->EnableWindow(on);
    };
    // The X multiplier is only displayed, as a constant 1.000, and OnOK does not read it.
    enable(X_MULTIPLIER_FIELD, false);
    enable(CHANGE_BUTTON, !curve.isColorLocked());
    if (curve.isDigitalParent()) {
        enable(WIDTH_FIELD, false);
        for (int id = LINE_BUTTON; id <= LINE_POINT_BUTTON; ++id)
            enable(id, false);
    }
    attachColorSwatch(SWATCH, CHANGE_BUTTON, swatch);
    return TRUE;
}

void KxCurveDialog::OnOK()
{
    // Read every field before anything is applied; a number that does not read
    // keeps the dialog open.
    int width = curve.getLineWidth();
    double yScale = curve.getYScale(), yOffset = curve.getYOffset(), xOffset = curve.getXOffset();
    double threshold = curve.getThreshold();
    // Evaluation stops at the first field that fails, and the return leaves the curve untouched.
    if (!readInteger(WIDTH_FIELD, "Width", width) || !readNumber(Y_MULTIPLIER_FIELD, "Y Multiplier", yScale) ||
        !readNumber(Y_OFFSET_FIELD, "Y Offset", yOffset) || !readNumber(X_OFFSET_FIELD, "X Offset", xOffset) ||
        !readNumber(THRESHOLD_FIELD, "Threshold", threshold))
        return;
    CString above = curve.getAboveThresholdString(), below = curve.getBelowThresholdString();
    readText(ABOVE_FIELD, above);
    readText(BELOW_FIELD, below);

    if (!curve.isDigitalParent()) {
        // A width outside 0 to 10 is dropped here, so typing 15 keeps the old width, whereas the
        // setter would cut it to 10.
        if (width >= 0 && width <= 10 && width != curve.getLineWidth())
            curve.setLineWidth(width, true);
        int style = KxCurve::LINE;
        for (int id = LINE_BUTTON; id <= LINE_POINT_BUTTON; ++id)
            if (IsDlgButtonChecked(id))
                style = id - LINE_BUTTON;
        curve.setRenderStyle(style);
    }
    if (!curve.isColorLocked() && swatch != curve.getLineColor())
        curve.setLineColor(swatch, true);
    // A factor or offset outside the range is skipped without a message and the curve keeps its
    // former value; the other settings are still applied.
    if (inFactorRange(yScale) && yScale != curve.getYScale())
        curve.setYScale(yScale);
    if (inFactorRange(yOffset) && yOffset != curve.getYOffset())
        curve.setYOffset(yOffset);
    if (inFactorRange(xOffset) && xOffset != curve.getXOffset())
        curve.setXOffset(xOffset);
    curve.setThreshold(threshold);
    curve.setAboveThresholdString(above);
    curve.setBelowThresholdString(below);
    KxFieldDialog::OnOK();
}
