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
        NAME_FIELD = 100, WIDTH_FIELD = 101, Y_MULTIPLIER_FIELD = 110, X_MULTIPLIER_FIELD = 111, CHANGE_BUTTON = 120,
        Y_OFFSET_FIELD = 140, X_OFFSET_FIELD = 141, SWATCH = 220, BELOW_FIELD = 1005, THRESHOLD_FIELD = 1006,
        ABOVE_FIELD = 1007, LINE_BUTTON = 2000, LINE_POINT_BUTTON = 2003
    };

    KxCurveDialog(KxCurve& curve, CWnd* parent);

    BOOL OnInitDialog() override;
    void OnOK() override;

    COLORREF getSwatchColor() const { return swatch; }

    // "%6.3f" without the process locale.
    static KxString fixed3(double v);

private:

    KxCurve& curve;
    COLORREF swatch;
};
