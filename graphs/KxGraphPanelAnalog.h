#pragma once
#include "graphs/KxGraphPanel.h"
#include "platform/core/WavemillExport.h"

class CFont;
class KxGraphMeter;
class KxSpinControl;

// The time graph of analog channels: waveforms over the X and Y ranges, a
// legend beside or above the plot, an optional offset spin control that
// shifts the active curve in time, an optional meter reading the curves at
// the markers and an information area of three labels. A single-curve graph
// replaces its curve with a new or pasted one.
class WAVEMILL_EXPORT KxGraphPanelAnalog : public KxGraphPanel
{
    DECLARE_SERIAL(KxGraphPanelAnalog)
public:
    explicit KxGraphPanelAnalog(bool multiCurve = false, bool meterEnabled = false);
    ~KxGraphPanelAnalog() override;

    void setManualRangeY(bool on) { manualRangeY = on; }
    bool isManualRangeY() const { return manualRangeY; }
    void setAutoRangeCtrl(bool on) { autoRangeCtrl = on; }
    bool isAutoRangeCtrl() const { return autoRangeCtrl; }
    void setMeterEnabled(bool on) { meterEnabled = on; }
    bool isMeterEnabled() const { return meterEnabled; }
    bool isMultiCurve() const { return multiCurve; }
    void setAutoRangeExtents(double min, double max);
    // autoMin and autoMax, each widened to the data.
    void getAutoRangeExtents(double& min, double& max) const;
    void setXIntercept(double x) { xIntercept = x; }
    void setYIntercept(double y) { yIntercept = y; }
    // Replaces (and deletes) the meter; null makes a default meter.
    void setMeter(KxGraphMeter* meter);
    KxGraphMeter* getMeter() const { return meter; }
    void setExtendedText(int i, const char* text, int horizontalAlignment, int verticalAlignment);
    // ymin and ymax beside the plot's bottom and top edge.
    void drawYLimits(KxGraphics& g) const;
    void drawGlyphs(KxGraphics& g, KxCurve* curve, int k) const;

    // ---- overrides -----------------------------------------------------------------------
    void create() override;
    void Serialize(CArchive& archive) override;
    void copy(const KxObject& other) override;
    CSize getMinimumSize() override;
    void componentAdded(KxComponent* c) override;
    void componentRemoved(KxComponent* c) override;
    bool canContain(KxComponent* c) override;
    KxContainer* componentPasting(KxComponent* c) override;
    void doLayout() override;
    void resolve(CObject* object) override;
    void paint(KxGraphics& g) override;
    bool onCommand(KxEvent& e) override;
    void mousePressed(KxEvent& e) override;
    void mouseDragged(KxEvent& e) override;
    void mouseReleased(KxEvent& e) override;
    bool properties(CWnd* window) override;
    void updateMarkerLabels() override;
    void updateOffsetControl() override;
    void enableManualPrecision(bool on) override;
    void setManualPrecision(int decimals) override;
    bool addCurve(KxCurve* curve) override;
    bool resetZoomY() override;
    bool resetZoomBoundedY() override;

    // ---- fields, in the documented order ------------------------------------------------
    bool pastedIntoEmpty;
    bool multiCurve;
    bool manualRangeY;
    bool autoRangeCtrl;
    bool meterEnabled;
    double autoMax;
    double autoMin;
    KxGraphMeter* meter; // a child named "meter", or null

    static bool bQuery; // ask before a pasted curve replaces the curve
    static int iCount;
    static int iMarker;
    static CFont* pFont;

private:
    bool fitY(bool bounded);
    void layoutLeftLegend(const CRect& client, bool wide);
    void clearInfoLabels();
    bool isInsideAdvancedFrame() const;
};
