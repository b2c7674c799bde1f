#pragma once
#include "controls/KxFieldDialog.h"
#include "platform/core/WavemillExport.h"

class KxFreqGraph;

// The frequency graph's properties dialog ("KXFREQGRAPH", "Frequency Graph
// Properties"): display switches, magnitude or phase plot, and the units,
// ranges, intercepts and normalisation of both axes.
class WAVEMILL_EXPORT KxFreqGraphDialog : public KxFieldDialog
{
public:
    enum {
        TICKS_BOX = 3005, Y_INTERCEPT_BOX = 3006, GRID_BOX = 3007, X_INTERCEPT_BOX = 3008,
        MAGNITUDE_BUTTON = 1002, PHASE_BUTTON = 1003,
        X_UNITS_FIELD = 5002, XMIN_FIELD = 5004, XMAX_FIELD = 5006, X_INTERCEPT_FIELD = 5008, NORMALIZE_X_BOX = 2001,
        Y_UNITS_FIELD = 1009, YMIN_FIELD = 1010, YMAX_FIELD = 1011, Y_INTERCEPT_FIELD = 1012, NORMALIZE_Y_BOX = 2000,
        MANUAL_SCALING_BOX = 2004
    };

    KxFreqGraphDialog(KxFreqGraph& graph, CWnd* parent);

    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    KxFreqGraph& graph;
};
