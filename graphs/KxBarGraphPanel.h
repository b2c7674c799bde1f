#pragma once
#include "graphs/KxGraphPanel.h"
#include "platform/core/WavemillExport.h"

#include <vector>

class KxGraphMeter;
class KxSpinControl;

namespace detail {

// One bar or column of a bar graph, in plot coordinates (origin at the plot's
// top-left corner): from (x, yBase) to (xEnd, yTop); curve is the index of
// its curve in the panel, hatch its hatch pattern.
struct Bar
{
    int x, yBase, xEnd, yTop;
    int curve;
    int hatch;
};

} // namespace detail

// A time graph that draws the samples of analog curves as bars from their
// zero level to their value: curves overlaid, side by side ("Offset") or
// stacked, positive values upward and negative ones downward, as lines,
// outlined or filled columns, optionally hatched, with a meter reading the
// curves between the markers.
class WAVEMILL_EXPORT KxBarGraphPanel : public KxGraphPanel
{
    DECLARE_SERIAL(KxBarGraphPanel)
public:
    enum DisplayMode { OVERLAY = 0, OFFSET = 1, STACK = 2 };
    enum DisplayOption { BARS = 3, COLUMNS = 4, COLUMNS_FILLED = 5 };

    explicit KxBarGraphPanel(bool meterEnabled = true);
    ~KxBarGraphPanel() override;

    void setXRangeUpdate(bool on) { xRangeUpdate = on; }
    bool isXRangeUpdate() const { return xRangeUpdate; }
    void setYRangeUpdate(bool on) { yRangeUpdate = on; }
    bool isYRangeUpdate() const { return yRangeUpdate; }
    void setManualRangeY(bool on) { manualRangeY = on; }
    bool isManualRangeY() const { return manualRangeY; }
    void setAutoRangeCtrl(bool on) { autoRangeCtrl = on; }
    bool isAutoRangeCtrl() const { return autoRangeCtrl; }
    void setMeterEnabled(bool on) { meterEnabled = on; }
    bool isMeterEnabled() const { return meterEnabled; }
    void setAutoRangeExtents(double min, double max);
    // The configured extents, each widened to the panel's Y extents.
    void getAutoRangeExtents(double& lo, double& hi) const;
    // 0 ... 2; other values are ignored.
    void setDisplayMode(int mode);
    int getDisplayMode() const { return displayMode; }
    // 3 ... 5; other values are ignored.
    void setDisplayOption(int option);
    int getDisplayOption() const { return displayOption; }
    void setXIntercept(double x);
    void setYIntercept(double y);
    // Replaces (and deletes) the meter; null makes a default meter.
    void setMeter(KxGraphMeter* meter);
    KxGraphMeter* getMeter() const;

    // The range a stack needs: for each curve its own extents, negative lows
    // and positive highs summed.
    void getStackedYRange(double& lo, double& hi) const;
    void getStackedBoundedYRange(double& lo, double& hi) const;
    // The bars of one curve in overlay or offset mode, and of all curves
    // stacked; what drawSegments and drawStackedSegments draw.
    void computeBars(const KxCurve* curve, int first, int last, std::vector<detail::Bar>& bars) const;
    void computeStackedBars(const KxVector<KxCurve>& curves, int first, int last, std::vector<detail::Bar>& bars) const;
    int getBarWidth(const KxCurve* curve) const;
    void drawStackedSegments(KxGraphics& g, const KxVector<KxCurve>& curves, int first, int last) const;
    void drawYLimits(KxGraphics& g) const;

    virtual void updateBuffers();

    // ---- overrides -----------------------------------------------------------------------
    void Serialize(CArchive& archive) override;
    void copy(const KxObject& other) override;
    void create() override;
    CSize getMinimumSize() override;
    bool canContain(KxComponent* component) override;
    void doLayout() override;
    void paint(KxGraphics& g) override;
    bool processKeyEvent(KxEvent& e) override;
    bool onCommand(KxEvent& e) override;
    bool properties(CWnd* window) override;
    void mousePressed(KxEvent& e) override;
    void mouseDragged(KxEvent& e) override;
    void mouseReleased(KxEvent& e) override;
    void resolveAll(CObject* object) override;
    void componentAdded(KxComponent* c) override;
    void componentRemoved(KxComponent* c) override;
    void drawSegments(KxGraphics& g, KxCurve* curve, int first, int last) const override;
    void updateMarkerLabels() override;
    void updateOffsetControl() override;
    void enableManualPrecision(bool on) override;
    void setManualPrecision(int decimals) override;
    bool resetZoomY() override;
    bool resetZoomBoundedY() override;

    // ---- fields, in the documented order ------------------------------------------------
    bool xRangeUpdate = true;
    bool yRangeUpdate = true;
    bool manualRangeY = false;
    bool autoRangeCtrl = false;
    bool meterEnabled = true;
    double archiveScale = 1.0;  // kept for the archive only
    double archiveOffset = 0.0; // kept for the archive only
    int archiveWord = 0;        // kept for the archive and copy only
    double autoRangeMin;
    double autoRangeMax;
    int displayMode = OVERLAY;
    int displayOption = BARS;
    KxGraphMeter* storedMeter = nullptr; // read from the archive, not otherwise used

protected:
    // Draws bars in the shapes of the display option, each in its curve's
    // colour (bar.curve indexes the panel's curves), hatched with flag 2.
    void drawBars(KxGraphics& g, const std::vector<detail::Bar>& bars) const;

private:
    bool fitY(double lo, double hi);
    bool suppressRescale = false; // the base's own rescale while a curve is added
    bool middleTracking = false;
};
