#pragma once
#include "controls/KxListPanel.h"
#include "graphs/KxCurve.h"
#include "platform/core/WavemillExport.h"

// One of the curve lists of an XY plot (the X or the Y list of a set). It gives
// each curve the plot's curve menu and announces curves coming and going.
class WAVEMILL_EXPORT KxCurveListPanel : public KxListPanel, public KxCurveHost
{
    DECLARE_SERIAL(KxCurveListPanel)
public:
    KxCurveListPanel();
    explicit KxCurveListPanel(int plotType);
    ~KxCurveListPanel() override;

    void setAutoColoring(bool on) { autoColoring = on; }
    bool isAutoColoring() const override { return autoColoring; }
    void setShowIcons(bool on) { showIcons = on; }
    bool isShowingIcons() const { return showIcons; }
    void setShowBorders(bool on) { showBorders = on; }
    bool isShowingBorders() const { return showBorders; }
    int getPlotType() const { return plotType; }
    void setPlotType(int type) { plotType = type; }

    // The curves of the list, in order.
    void getCurves(KxVector<KxCurve>& list) const;
    int getCurveCount() const;
    KxCurve* getCurveAt(int index) const;
    int indexOfCurve(const KxCurve* curve) const;

    void create() override;
    void componentAdded(KxComponent* c) override;
    void componentRemoved(KxComponent* c) override;

    // While set, curves taken out and put back (a pair swapped) are not announced.
    void setSilent(bool on) { silent = on; }

    int plotType;
    bool autoColoring;
    bool showIcons;
    bool showBorders;
    bool silent = false;
};
