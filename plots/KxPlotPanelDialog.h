#pragma once
#include "controls/KxFieldDialog.h"
#include "platform/core/WavemillExport.h"

class KxPlotPanel;

// "Plot Properties" ("KXPLOTPANEL"): line or dot drawing of both sets, colours,
// cross hair, grid snapping, the display flags, the aperture in seconds and the
// two markers' times.
class WAVEMILL_EXPORT KxPlotPanelDialog : public KxFieldDialog
{
public:
    enum {
        SNAP_BOX = 200, PRIMARY_LINE = 1002, PRIMARY_SCATTER = 1003, SECONDARY_LINE = 1004, SECONDARY_SCATTER = 1005,
        APERTURE_POSITION = 2008, APERTURE_WIDTH = 2009, INVERT_BOX = 3001, AUTO_COLOR_BOX = 3002,
        GRID_BOX = 3004, GLYPH_BOX = 3007, CROSSHAIR_BOX = 3008, TICK_BOX = 3009, Y_INTERCEPT_BOX = 3010,
        X_INTERCEPT_BOX = 3011, MARKERS_BOX = 3012, X_MARKER_FIELD = 5005, O_MARKER_FIELD = 5007
    };

    KxPlotPanelDialog(KxPlotPanel& plot, CWnd* parent);

    BOOL OnInitDialog() override;
    void OnOK() override;

    // "%6.3f" / "%6.6f" without the process locale.
    static KxString fixed(double v, int decimals);

private:
    bool isChecked(int id) { return IsDlgButtonChecked(id) == BST_CHECKED; }
    void check(int id, bool on) { CheckDlgButton(id, on ? BST_CHECKED : BST_UNCHECKED); }

    KxPlotPanel& plot;
};
