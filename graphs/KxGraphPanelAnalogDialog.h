/*
 * Declares the modal editor for a KxGraphPanelAnalog, which loads its controls from the graph when
 * it opens and stores them on OK.
 */
#pragma once
#include "controls/KxFieldDialog.h"
#include "platform/core/WavemillExport.h"

class KxGraphPanelAnalog;
class KxGraphFrame;

// "Analog Graph Properties" ("KXGRAPHPANELANALOG"): colours, legend, the
// frame's display flags, the offset control, the cross hair and both ranges.
class WAVEMILL_EXPORT KxGraphPanelAnalogDialog : public KxFieldDialog
{
public:
    // Control ids, which have to match those in the dialog template, since the controls are looked
    // up by them.
    enum {
        INVERT = 3001, AUTO_COLORS = 3002, LEGEND_LEFT = 3003, SHOW_MARKERS = 3005, SHOW_GRID = 3006,
        SHOW_GLYPHS = 3007, SHOW_Y_INTERCEPT = 3008, SHOW_TICKS = 3009, SHOW_X_INTERCEPT = 3010,
        SHOW_OFFSET = 3011, OFFSET_LEFT = 3012, SHOW_CROSS_HAIR = 3013, Y_UNITS = 1003, Y_MIN = 1004,
        Y_MAX = 1005, Y_INTERCEPT = 1006, MANUAL_SCALING = 1007, X_UNITS = 5002, X_MIN = 5004, X_MAX = 5006,
        X_INTERCEPT = 5008
    };

    KxGraphPanelAnalogDialog(KxGraphPanelAnalog& graph, CWnd* parent);

    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    KxGraphFrame* advancedFrame() const;
    void check(int id, bool on);
    void enable(int id, bool on);

    // Held by reference and edited in place, so the graph must outlive the dialog.
    KxGraphPanelAnalog& graph;
};
