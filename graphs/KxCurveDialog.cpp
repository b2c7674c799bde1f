#include "graphs/KxCurveDialog.h"

#include "graphs/KxCurve.h"
#include "platform/gdi/CDC.h"
#include "platform/ui/CColorDialog.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

namespace {

constexpr double largestFactor = 1e12;

bool inFactorRange(double v) { return v > -largestFactor && v < largestFactor; }

} // namespace

KxCurveDialog::KxCurveDialog(KxCurve& curve, CWnd* parent)
    : KxFieldDialog("KXCURVE", parent), curve(curve), swatch(curve.getLineColor())
{
}

KxString KxCurveDialog::fixed3(double v)
{
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text - 1, v, std::chars_format::fixed, 3);
    *result.ptr = '\0';
    std::string padded(text);
    if (padded.size() < 6)
        padded.insert(0, 6 - padded.size(), ' ');
    return KxString(padded.c_str());
}

BOOL KxCurveDialog::OnInitDialog()
{
    KxFieldDialog::OnInitDialog();
    SetWindowText("Curve Properties");
    showField(IDC_NAME, curve.getText());
    showInteger(IDC_WIDTH, curve.getLineWidth());
    CheckRadioButton(IDC_LINE, IDC_LINE_POINT, IDC_LINE + curve.getRenderStyle());
    showField(IDC_Y_MULTIPLIER, fixed3(curve.getYScale()));
    showField(IDC_X_MULTIPLIER, fixed3(1.0));
    showField(IDC_Y_OFFSET, fixed3(curve.getYOffset()));
    showField(IDC_X_OFFSET, fixed3(curve.getXOffset()));
    showField(IDC_THRESHOLD, fixed3(curve.getThreshold()));
    showField(IDC_ABOVE, curve.getAboveThresholdString());
    showField(IDC_BELOW, curve.getBelowThresholdString());
    auto enable = [this](int id, bool on) {
        if (CWnd* item = GetDlgItem(id))
            item->EnableWindow(on);
    };
    enable(IDC_X_MULTIPLIER, false);
    enable(IDC_CHANGE, !curve.isColorLocked());
    if (curve.isDigitalParent()) {
        enable(IDC_WIDTH, false);
        for (int id = IDC_LINE; id <= IDC_LINE_POINT; ++id)
            enable(id, false);
    }
    SetCommandHandler(IDC_CHANGE, [this] { chooseColor(); });
    SetPaintHandler([this](CDC* dc) { paintSwatch(dc); });
    return TRUE;
}

void KxCurveDialog::chooseColor()
{
    CColorDialog chooser(swatch, CC_RGBINIT, this);
    if (chooser.DoModal() != IDOK)
        return;
    swatch = chooser.GetColor();
    Invalidate();
}

void KxCurveDialog::paintSwatch(CDC* dc)
{
    CWnd* item = GetDlgItem(IDC_SWATCH);
    if (dc == nullptr || item == nullptr)
        return;
    CRect box;
    item->GetWindowRect(&box);
    ScreenToClient(&box);
    dc->FillSolidRect(&box, swatch);
    dc->Draw3dRect(&box, 0x808080, 0xFFFFFF);
}

void KxCurveDialog::OnOK()
{
    // Read every field before anything is applied; a number that does not read
    // keeps the dialog open.
    int width = curve.getLineWidth();
    double yScale = curve.getYScale(), yOffset = curve.getYOffset(), xOffset = curve.getXOffset();
    double threshold = curve.getThreshold();
    if (!readInteger(IDC_WIDTH, "Width", width) || !readNumber(IDC_Y_MULTIPLIER, "Y Multiplier", yScale) ||
        !readNumber(IDC_Y_OFFSET, "Y Offset", yOffset) || !readNumber(IDC_X_OFFSET, "X Offset", xOffset) ||
        !readNumber(IDC_THRESHOLD, "Threshold", threshold))
        return;
    CString above = curve.getAboveThresholdString(), below = curve.getBelowThresholdString();
    readText(IDC_ABOVE, above);
    readText(IDC_BELOW, below);

    if (!curve.isDigitalParent()) {
        if (width >= 0 && width <= 10 && width != curve.getLineWidth())
            curve.setLineWidth(width, true);
        int style = KxCurve::LINE;
        for (int id = IDC_LINE; id <= IDC_LINE_POINT; ++id)
            if (IsDlgButtonChecked(id))
                style = id - IDC_LINE;
        curve.setRenderStyle(style);
    }
    if (!curve.isColorLocked() && swatch != curve.getLineColor())
        curve.setLineColor(swatch, true);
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
