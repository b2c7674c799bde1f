#pragma once
#include "controls/KxFieldDialog.h"
#include "platform/core/WavemillExport.h"

class KxComponent;
class KxGraphPanel;
class KxGraphPanelDigital;

namespace detail {

// Which kind of graph frame holds a panel: 0 none, 1 an advanced graph frame,
// 2 a simple graph frame; frame is set to it.
int graphFrameKind(const KxGraphPanel& panel, KxComponent*& frame);
// Sets display flag bit of every graph of the panel's frame (kind and frame
// as graphFrameKind gave them); nothing outside a frame.
void setFrameFlag(const KxGraphPanel& panel, KxComponent* frame, int kind, int bit, bool on);
// The advanced frame's marker switch, when on differs from the panel's.
void setFrameMarkers(const KxGraphPanel& panel, KxComponent* frame, int kind, bool on);
// "%.3f" without the process locale.
KxString fixed3(double v);

} // namespace detail

// The digital graph's properties dialog ("KXGRAPHPANELDIGITAL", "Digital
// Graph Properties"): colours, lines, bands, grid, markers, offset control,
// cross hair, the X units, range and intercept.
class WAVEMILL_EXPORT KxGraphPanelDigitalDialog : public KxFieldDialog
{
public:
    enum {
        INVERT_BOX = 3001, AUTO_COLOR_BOX = 3002, THICK_BOX = 3003, GRID_BOX = 3004, MARKERS_BOX = 3005,
        X_INTERCEPT_BOX = 3006, OFFSET_BOX = 3011, BANDS_BOX = 3012, CROSS_HAIR_BOX = 3013, UNITS_FIELD = 5002,
        XMIN_FIELD = 5004, XMAX_FIELD = 5006, X_INTERCEPT_FIELD = 5008
    };

    KxGraphPanelDigitalDialog(KxGraphPanelDigital& panel, CWnd* parent);

    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    KxGraphPanelDigital& panel;
    KxComponent* frame = nullptr;
    int frameKind = 0;
};
