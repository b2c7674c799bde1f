#pragma once
#include "controls/KxFieldDialog.h"
#include "platform/core/WavemillExport.h"

class KxCurve;

// The curve's properties dialog ("KXCURVE", "Curve Properties"): name, width,
// colour, render style, Y multiplier and offsets, and the digital threshold
// with its texts.
class WAVEMILL_EXPORT KxCurveDialog : public KxFieldDialog
{
public:
    enum {
        IDC_NAME = 100, IDC_WIDTH = 101, IDC_Y_MULTIPLIER = 110, IDC_X_MULTIPLIER = 111, IDC_CHANGE = 120,
        IDC_Y_OFFSET = 140, IDC_X_OFFSET = 141, IDC_SWATCH = 220, IDC_BELOW = 1005, IDC_THRESHOLD = 1006,
        IDC_ABOVE = 1007, IDC_LINE = 2000, IDC_LINE_POINT = 2003
    };

    KxCurveDialog(KxCurve& curve, CWnd* parent);

    BOOL OnInitDialog() override;
    void OnOK() override;

    COLORREF getSwatchColor() const { return swatch; }

    // "%6.3f" without the process locale.
    static KxString fixed3(double v);

private:
    void chooseColor();
    void paintSwatch(CDC* dc);

    KxCurve& curve;
    COLORREF swatch;
};
