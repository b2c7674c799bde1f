#pragma once
#include "controls/KxFieldDialog.h"
#include "platform/core/WavemillExport.h"

class KxBarGraphPanel;
class KxComponent;

// The bar graph's properties dialog ("KXBARGRAPHPANEL", "Bar Graph
// Properties"): colours, legend, display switches, the display mode and
// option, and the units, ranges and intercepts of both axes.
class WAVEMILL_EXPORT KxBarGraphPanelDialog : public KxFieldDialog
{
public:
    enum {
        INVERT_BOX = 3001, AUTO_COLOR_BOX = 3002, LEGEND_LEFT_BOX = 3003, MARKERS_BOX = 3005, GRID_BOX = 3006,
        Y_INTERCEPT_BOX = 3008, TICKS_BOX = 3009, X_INTERCEPT_BOX = 3010, HATCH_BOX = 3011, OFFSET_BOX = 3012,
        OFFSET_LEFT_BOX = 3013, CROSS_HAIR_BOX = 3014, OVERLAY_BUTTON = 2005, OFFSET_BUTTON = 2006,
        STACK_BUTTON = 2007, COLUMNS_BUTTON = 2008, BARS_BUTTON = 2009, COLUMNS_FILLED_BUTTON = 2010,
        Y_UNITS_FIELD = 1006, YMIN_FIELD = 1007, YMAX_FIELD = 1008, Y_INTERCEPT_FIELD = 1009, X_UNITS_FIELD = 5002,
        XMIN_FIELD = 5004, XMAX_FIELD = 5006, X_INTERCEPT_FIELD = 5008
    };

    KxBarGraphPanelDialog(KxBarGraphPanel& panel, CWnd* parent);

    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    KxBarGraphPanel& panel;
    KxComponent* frame = nullptr;
    int frameKind = 0;
};
