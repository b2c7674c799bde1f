#pragma once
#include "foundation/KxVector.h"
#include "framework/KxFrame.h"
#include "graphs/KxGraphAxis.h"
#include "platform/core/WavemillExport.h"

class KxCurve;
class KxDataTransform;
class KxGraphPanel;

// The advanced graph frame: time graphs stacked above one shared horizontal
// axis. The axis is the single master of the visible X range, the markers
// and the display flags; the frame copies them into every graph whenever they
// change, moves the visible window over the data (the aperture), keeps one
// graph active, adds and removes graphs on command and gives host programs a
// small data interface (insert a curve from samples, append, remove).
class WAVEMILL_EXPORT KxGraphFrame : public KxFrame, public KxGraphAxisOwner
{
    DECLARE_SERIAL(KxGraphFrame)
public:
    KxGraphFrame();
    KxGraphFrame(bool scrollable, bool overlay);
    ~KxGraphFrame() override;

    // ---- structure ----------------------------------------------------------------
    KxContainer* getAxis() const;
    CString getTitle() const;
    void setTitle(const char* text);
    int getMaximumGraphs() const;
    void setMaximumGraphs(int n);
    void getGraphList(KxVector<KxGraphPanel>& list) const;
    void getCurveList(KxVector<KxCurve>& list) const;
    int getGraphCount() const;

    // ---- graphs --------------------------------------------------------------------
    virtual bool setAperture(double pos, double width);
    virtual bool getAperture(double& pos, double& width);
    virtual void addAnalogGraph();
    virtual void addDigitalGraph();
    virtual void addBarGraph();
    void focusGraph(KxGraphPanel* graph);
    void setActiveGraph(KxGraphPanel* graph);
    KxGraphPanel* getActiveGraph() const;
    int getActiveGraphIndex() const { return activeGraphIndex; }
    KxCurve* getActiveCurve() const;
    bool addCurve(KxCurve* curve);
    void enableUserOperations(bool on);
    void enableDefaultOperations(bool on);
    void enableManualPrecision(bool on);
    void setManualPrecision(int decimals);
    bool isManualPrecision() const override;
    int getManualPrecision() const override;
    void setOverlay(bool on) { overlay = on; }
    bool isOverlay() const { return overlay; }
    bool isScrollable() const { return scrollable; }
    int getMode() const { return mode; }
    void setMode(int m);
    void setEquation(KxDataTransform* transform);
    KxDataTransform* getEquation() const { return equation; }

    // ---- margins -----------------------------------------------------------------------
    int getLeftMargin() const { return leftMargin; }
    int getRightMargin() const { return rightMargin; }
    void setLeftMargin(int m);
    void setRightMargin(int m);
    void setLeftMarginDyn(int m);
    void setRightMarginDyn(int m);

    // ---- X range, aperture, zoom ----------------------------------------------------------
    void findXExtents(double& lo, double& hi) const;
    void findXBounds(double& lo, double& hi) const;
    void getXRange(double& lo, double& hi) const;
    bool setXRange(double lo, double hi);
    double getXGrid() const;
    bool setXGrid(double step);
    void panDisplay(double step);
    void resetZoomX();
    void resetZoomBoundedX();
    void resetZoomY();
    void resetZoomBoundedY();
    void resetZoom();

    // ---- markers and flags --------------------------------------------------------------------
    bool getFlag(int bit) const;
    void setFlag(int bit, bool on);
    void toggleFlag(int bit);
    void toggleGrids() { toggleFlag(0); }
    void toggleTicks() { toggleFlag(1); }
    void toggleGlyphs();
    void toggleXIntercept() { toggleFlag(5); }
    void toggleYIntercept() { toggleFlag(6); }
    void toggleMarkers();
    void toggleTrigger();
    void toggleMarkerLockStep();
    bool isMarkerLock() const;
    void focusMarkerX();
    void focusMarkerO();
    void focusMarkerT();
    double getMarkerXPosition() const;
    double getMarkerOPosition() const;
    void setMarkerXPosition(double x);
    void setMarkerOPosition(double x);

    // ---- data interface --------------------------------------------------------------------------
    // One curve of n samples from x0 to x1 (step 1 unless x1 > x0); a sample
    // that is not finite stays a gap at its own time.
    KxCurve* insertCurve(const double* y, long n, double x0, double x1, const char* name);
    // Appends at the curve's last sample spacing; false when nothing was appended.
    bool appendDataToCurve(const double* y, long n, int index);
    // Only a curve of that exact name; false (nothing appended) otherwise.
    bool appendDataToCurve(const double* y, long n, const char* name);
    bool removeCurve(const char* name);
    bool removeCurve(KxCurve* curve);
    bool removeCurve(int index);

    // ---- overrides ------------------------------------------------------------------------------
    void Serialize(CArchive& archive) override;
    void copy(const KxObject& other) override;
    void create() override;
    CSize getMinimumSize() override;
    bool canContain(KxComponent* c) override;
    bool processKeyEvent(KxEvent& e) override;
    bool onCommand(KxEvent& e) override;
    bool properties(CWnd* window) override;
    void mouseWheel(KxEvent& e) override;
    KxContainer* componentPasting(KxComponent* c) override;

    // ---- KxGraphAxisOwner -------------------------------------------------------------------------
    void syncronizeMarkers() override;
    void updateMarkerLabels() override;
    void drawVertHair(double x) override;

    // ---- fields, in the documented order ------------------------------------------------------------
    int leftMargin;
    int rightMargin;
    int mode;
    bool scrollable;
    bool overlay;
    bool resetXOnFirstCurve;
    int activeGraphIndex;
    KxDataTransform* equation; // owned

private:
    // Every graph to operation mode mode, its marker labels updated.
    void setOpModeOfGraphs(int mode);
    // Bounds and limits of the shared axis to lo..hi, grid and scrollbar to
    // match, every graph following; nothing for a span that is not finite.
    void showXSpan(double lo, double hi);
    void initFrame(bool scrollable, bool overlay);
    KxGraphAxis* axis() const;
    KxContainer* graphClient() const;
    void buildFooter(KxContainer* footer);
    void adoptGraph(KxGraphPanel* graph);
    void syncronizeRanges(KxGraphPanel* from);
    void syncronizeFlags();
    void syncronizeGraphs(KxGraphPanel* from);
    void updateOffsetControls();
    void setPanControl(double pos, double width);
    void updatePanFromAperture(bool report);
    void axisFromGraph(KxGraphPanel* graph);
    void resizeMargins();
    void activateAfterRemoval(int oldIndex);
    KxCurve* curveOfActiveGraph(int index) const;
    int curveCount() const;
};
