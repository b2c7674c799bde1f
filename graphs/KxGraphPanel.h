#pragma once
#include "foundation/KxBitSet.h"
#include "foundation/KxVector.h"
#include "framework/KxPanel.h"
#include "graphs/KxCurve.h"
#include "graphs/KxGraphAxisScale.h"
#include "graphs/KxGraphPanelZoom.h"
#include "platform/core/WavemillExport.h"
#include "records/KxRange.h"

#include <vector>

class CFont;
class KxAnnotation;
class KxAnnotationPane;
class KxFrame;
class KxRecordProducer;
class KxSpinControl;

// The common base of the time graphs: a panel whose children are its curves.
// It keeps the curves and the active one, the X and Y ranges with a history of
// ten views, the markers, the trigger, the intercepts, the display flags and
// options, maps values to the plot's pixels and draws the background, grids,
// axes, intercepts, curves, markers, trigger, zoom box and cross hair. The user
// zooms (keys, box, history), reads values (tooltip, cross hair), copies the
// data of its curves as a table and pastes tables as new curves.
class WAVEMILL_EXPORT KxGraphPanel : public KxPanel, public KxCurveHost
{
    DECLARE_SERIAL(KxGraphPanel)
public:
    KxGraphPanel();
    explicit KxGraphPanel(const char* name);
    ~KxGraphPanel() override;

    // ---- display flags (graphFlags) ----------------------------------------------
    enum Flag {
        GRID_LINES = 0,
        TICK_MARKS = 1,
        CURVE_GLYPHS = 2,
        TRIGGER = 4,
        X_INTERCEPT = 5,
        Y_INTERCEPT = 6,
        MARKER_X = 7,
        MARKER_O = 8
    };
    void setFlag(int bit, bool on) { graphFlags.set(bit, on); }
    bool getFlag(int bit) const { return graphFlags.isSet(bit); }
    void toggleFlag(int bit) { graphFlags.toggle(bit); }
    const KxBitSet& getFlags() const { return graphFlags; }
    void setFlags(const KxBitSet& flags) { graphFlags = flags; }
    void setGridEnabled(bool on) { setFlag(GRID_LINES, on); }
    bool isGridEnabled() const { return getFlag(GRID_LINES); }
    void setTicksEnabled(bool on) { setFlag(TICK_MARKS, on); }
    bool isTicksEnabled() const { return getFlag(TICK_MARKS); }
    void setGlyphsEnabled(bool on) { setFlag(CURVE_GLYPHS, on); }
    bool isGlyphsEnabled() const { return getFlag(CURVE_GLYPHS); }
    void setTriggerEnabled(bool on) { setFlag(TRIGGER, on); }
    bool isTriggerEnabled() const { return getFlag(TRIGGER); }
    void setXInterEnabled(bool on) { setFlag(X_INTERCEPT, on); }
    bool isXInterEnabled() const { return getFlag(X_INTERCEPT); }
    void setYInterEnabled(bool on) { setFlag(Y_INTERCEPT, on); }
    bool isYInterEnabled() const { return getFlag(Y_INTERCEPT); }
    void setMarkerXEnabled(bool on) { setFlag(MARKER_X, on); }
    bool isMarkerXEnabled() const { return getFlag(MARKER_X); }
    void setMarkerOEnabled(bool on) { setFlag(MARKER_O, on); }
    bool isMarkerOEnabled() const { return getFlag(MARKER_O); }
    void setMarkersEnabled(bool on);
    bool isMarkersEnabled() const { return isMarkerXEnabled() && isMarkerOEnabled(); }

    // ---- options ------------------------------------------------------------------
    enum Option { THICK_LINES = 4, INVERT_COLORS = 5, AUTO_COLORING = 6, KEEP_RIGHT_MARGIN = 8 };
    void setOption(int bit, bool on) { options.set(bit, on); }
    bool getOption(int bit) const { return options.isSet(bit); }
    void setInvertColors(bool on) { setOption(INVERT_COLORS, on); }
    bool isInvertColors() const { return getOption(INVERT_COLORS); }
    void setAutoColoring(bool on) { setOption(AUTO_COLORING, on); }
    bool isAutoColoring() const override { return getOption(AUTO_COLORING); }

    // ---- virtual operations of the graphs ----------------------------------------------
    virtual void drawSegments(KxGraphics& g, KxCurve* curve, int first, int last) const;
    virtual void updateMarkerLabels();
    virtual void updateOffsetControl();
    // The offset spin control of the graphs that have one (the child "spin").
    KxSpinControl* getOffsetControl() const;
    virtual void enableManualPrecision(bool on);
    virtual bool isManualPrecision() const;
    virtual void setManualPrecision(int decimals);
    virtual int getManualPrecision() const;
    virtual CPoint calculateCrosshair(const CPoint& point);
    virtual KxString getCrossHairText(const CPoint& point);
    virtual void findXExtents(double& min, double& max) const;
    virtual void findYExtents(double& min, double& max) const;
    virtual void findXBounds(double& min, double& max) const;
    virtual void findYBounds(double& min, double& max) const;
    virtual bool addCurve(KxCurve* curve);
    virtual bool removeCurve(const char* name);
    virtual void setActiveCurve(KxCurve* curve);
    virtual bool resetZoomX();
    virtual bool resetZoomY();
    virtual bool resetZoomBoundedX();
    virtual bool resetZoomBoundedY();
    virtual bool zoomIn();
    virtual bool zoomInX();
    virtual bool zoomInY();
    virtual bool zoomOut();
    virtual bool zoomOutX();
    virtual bool zoomOutY();
    virtual bool canZoom(double a, double b);
    virtual bool copyData(double xFrom, double xTo) const;
    virtual bool copyVisibleData() const;
    virtual bool copyEntireData() const;
    virtual bool copyMarkerBoundedData() const;

    // ---- curves -----------------------------------------------------------------
    void getCurveList(KxVector<KxCurve>& list) const;
    int getCurveCount() const;
    KxCurve* getCurve(int index) const;
    KxCurve* findCurve(const char* curveName) const;
    // The index (as getCurve counts) of the first curve named curveName, or -1.
    int findCurveIndex(const char* curveName) const;
    KxCurve* getActiveCurve() const;
    int getActiveIndex() const { return activeIndex; }
    void removeAllCurves();
    int getMaximumCurves() const { return maximumCurves; }
    void setMaximumCurves(int n);
    int getMinimumCurves() const { return minimumCurves; }
    void setMinimumCurves(int n);
    bool isAtMaximum() const { return getCurveCount() >= maximumCurves; }
    bool isAtMinimum() const { return getCurveCount() <= minimumCurves; }

    // ---- ranges and mapping --------------------------------------------------------
    void getXRange(double& min, double& max) const { xRange.getLimits(min, max); }
    void getYRange(double& min, double& max) const { yRange.getLimits(min, max); }
    bool setXRange(double min, double max);
    bool setYRange(double min, double max);
    double getXGrid() const { return xRange.getGrid(); }
    bool setXGrid(double step) { return xRange.setGrid(step); }
    double getYGrid() const { return yRange.getGrid(); }
    bool setYGrid(double step) { return yRange.setGrid(step); }
    KxRange& getXRangeObject() { return xRange; }
    KxRange& getYRangeObject() { return yRange; }
    // Offsets from the plot's left and top.
    int toLogicalX(double x) const;
    int toLogicalY(double y) const;
    // From panel coordinates.
    double toRealX(int px) const;
    double toRealY(int py) const;
    CRect getPlotRectangle() const { return plotRect; }
    KxFrame* getFrame() const;
    bool setApeture(double start, double width);
    bool getApeture(double& start, double& width) const;
    bool zoomIndex(int px1, int px2);
    bool undoZoom();
    bool redoZoom();
    int getUndoCount() const { return undoStack.size(); }
    int getRedoCount() const { return redoStack.size(); }

    // ---- markers, trigger, display state ------------------------------------------
    double getMarkerXPosition() const { return markerX; }
    double getMarkerOPosition() const { return markerO; }
    void setMarkerXPosition(double x);
    void setMarkerOPosition(double x);
    double getTriggerPosition() const { return triggerTime; }
    void setTriggerPosition(double x);
    void setCrossHairEnabled(bool on);
    bool isCrossHairEnabled() const { return crossHairEnabled; }
    void setMeasuringEnabled(bool on) { measuringEnabled = on; }
    bool isMeasuringEnabled() const { return measuringEnabled; }
    bool isHairShown() const { return hairShown; }
    void setOffsetEnabled(bool on);
    bool isOffsetEnabled() const { return offsetEnabled; }
    void setOffsetLocation(int location);
    int getOffsetLocation() const { return offsetLocation; }
    void setLegendMode(int mode);
    int getLegendMode() const { return legendMode; }
    void setOpMode(int mode);
    int getOpMode() const { return opMode; }
    void setActive(bool on) { active = on; }
    bool isActive() const { return active; }
    void setToolTipEnabled(bool on) { toolTipEnabled = on; }
    bool isToolTipEnabled() const { return toolTipEnabled; }
    void setXLabel(const KxString& text) { xLabel = text; }
    const KxString& getXLabel() const { return xLabel; }
    void setYLabel(const KxString& text) { yLabel = text; }
    const KxString& getYLabel() const { return yLabel; }
    void setXAxisVisible(bool on) { xAxisVisible = on; }
    bool isXAxisVisible() const { return xAxisVisible; }
    double getXIntercept() const { return xIntercept; }
    double getYIntercept() const { return yIntercept; }
    void setExtraText(const KxString& text) { extraText = text; }
    const KxString& getExtraText() const { return extraText; }

    // ---- labels ----------------------------------------------------------------------
    KxString toLabel(double value, int precision, double min, double max, bool asTime) const;
    KxString toLabelFixed(double value, int precision, double min, double max, bool asTime) const;
    // The scale of the X range over the plot's width.
    KxGraphAxisScale getXScale() const;

    // ---- commands ----------------------------------------------------------------------
    // The table text of the curves between two domain values (what copyData
    // puts on the clipboard); false when no curve has a record.
    bool formatData(double xFrom, double xTo, KxString& text) const;
    // Makes one curve per column of a delimited table and appends them to curves.
    bool pasteRawData(KxVector<KxCurve>& curves, const char* text, int length);
    bool pasteClipboardData();
    void removeGraph();
    void raiseGraph();
    void lowerGraph();

    // ---- annotations (in the pane create() adds) -----------------------------------------
    // The child named "KxAnnotationPane", or null.
    KxAnnotationPane* getAnnotationPane() const;
    // These forward to the pane; without one they do nothing and return false.
    bool addAnnotation(KxAnnotation* annotation);
    bool removeAnnotation(const char* name);
    void removeAllAnnotations();
    void getAnnotationList(KxVector<KxAnnotation>& list) const;
    // Hiding an active pane first makes it inactive.
    void setAnnotationPaneVisible(bool on);
    bool isAnnotationPaneVisible() const;
    // Enables or disables the pane and each annotation in it.
    void setAnnotationPaneActive(bool on);
    bool isAnnotationPaneActive() const;

    // ---- overlays drawn in XOR over the finished picture --------------------------------
    // Draws, or erases when drawn already, the vertical hair line at value x in
    // every window showing the panel; a repaint meanwhile keeps it.
    void drawVertHair(double x);
    // Erases every hair line drawn by drawVertHair.
    void clearVertHairs();
    int getVertHairCount() const { return int(vertHairs.size()); }

    // ---- overrides -----------------------------------------------------------------------
    void Serialize(CArchive& archive) override;
    void copy(const KxObject& other) override;
    void create() override;
    CString getTooltipText(const CPoint& point) override;
    CSize getMinimumSize() override;
    CSize getPreferredSize() override;
    bool canContain(KxComponent* component) override;
    void doLayout() override;
    void paint(KxGraphics& g) override;
    bool processKeyEvent(KxEvent& e) override;
    bool onCommand(KxEvent& e) override;
    void mousePressed(KxEvent& e) override;
    void mouseDragged(KxEvent& e) override;
    void mouseReleased(KxEvent& e) override;
    void mouseWheel(KxEvent& e) override;
    // Checks the switches and greys what cannot be done now.
    void updatePopupMenu(CMenu* popup) override;
    void focusGained() override;
    void componentAdded(KxComponent* c) override;
    void componentRemoved(KxComponent* c) override;

    // ---- drawing primitives (subclasses compose their paint of them) --------------------
    void drawBackground(KxGraphics& g);
    void drawXGrid(KxGraphics& g) const;
    void drawYGrid(KxGraphics& g) const;
    void drawXAxis(KxGraphics& g) const;
    void drawYAxis(KxGraphics& g) const;
    // Tick marks across the Y intercept line at every X grid value (black,
    // g/4 each side), when the X grid step is at least minXGridPixels wide.
    void drawTicks(KxGraphics& g) const;
    void drawXIntercept(KxGraphics& g) const;
    void drawYIntercept(KxGraphics& g) const;
    // Each curve with a record, reduced per pixel column, over the X and Y limits.
    void drawCurves(KxGraphics& g) const;
    void drawMarkers(KxGraphics& g) const;
    void drawTrigger(KxGraphics& g) const;
    void drawTracker(KxGraphics& g, const CRect& rect) const;
    void drawHorzHair(KxGraphics& g, const CPoint& point) const;
    void drawVertHair(KxGraphics& g, const CPoint& point) const;

    static int getPanelCount() { return iCount; }

    // ---- fields, in the documented order ------------------------------------------------
    bool active;
    bool offsetEnabled;
    bool toolTipEnabled;
    int maximumCurves;
    int minimumCurves;
    KxBitSet graphFlags;
    int leftMargin, topMargin, rightMargin, bottomMargin;
    int legendMode;
    CRect plotRect;
    CRect previousPlotRect;
    KxBitSet options;
    int opMode;
    int offsetLocation;
    int minXGridPixels, minYGridPixels;
    double xIntercept, yIntercept;
    double markerX, markerO, triggerTime;
    int activeIndex;
    KxRange xRange;
    KxRange yRange;
    struct View
    {
        KxRange x;
        KxRange y;
    };
    KxGraphPanelZoom::Stack<View> undoStack;
    KxGraphPanelZoom::Stack<View> redoStack;
    CPoint crossHairPoint;
    bool crossHairEnabled;
    bool measuringEnabled;
    bool hairShown;
    bool manualPrecisionEnabled;
    int manualPrecision;
    KxString extraText;
    KxString xLabel;
    KxString yLabel;
    bool xAxisVisible;

    static const COLORREF cColors1[6];
    static const COLORREF cColors2[6];
    static CFont* pMedFont;
    static CFont* pFont;
    static CRect rBox;   // the zoom box being dragged, panel coordinates
    static int iTrack;   // 0 idle, 1 X-only box, 2 Y-only box, 3 full box
    static int iCount;

protected:
    void pushView();
    void applyView(const View& view);
    // Fires "axis.modified" for the forms that change X.
    bool zoomStep(bool inward, bool onX, bool onY);
    bool plotContains(const CPoint& point) const;
    int dotsPerGrid() const;
    // Draws on every window showing the panel, in the inverting raster mode.
    template <class Draw>
    void drawInverted(Draw&& draw);
    // Background, grid, tick marks (withTicks and enabled), axes and intercepts.
    void paintBackdrop(KxGraphics& g, bool withTicks);
    // The trigger line and the enabled markers.
    void paintTriggerAndMarkers(KxGraphics& g) const;
    // 'H' (either case) toggles measuring: true when e was that key.
    bool toggleMeasuringOnKey(const KxEvent& e);
    // Command 103 from no source toggles the cross hair: true when e was it.
    bool toggleCrossHairOnCommand(const KxEvent& e);
    // What a repaint must draw again over the finished picture.
    void paintOverlays(KxGraphics& g) const;
    void paintCrossHair(KxGraphics& g) const;
    CRect crossHairBox(const CPoint& point, const KxString& text, KxGraphics& g) const;
    void showCrossHair(const CPoint& point);
    void hideCrossHair();
    void endBoxZoom(const CPoint& point);
    // Legend entries beside (mode 1) or above (mode 0) the plot, coloured
    // from the palette with automatic colouring; mode 2 leaves them alone.
    void layoutLegend();
    void copyToClipboard(const KxString& text) const;
    KxRecordProducer* recordOf(const KxCurve* curve) const;
    // Sets the offset control, while offsets are on, to the span of the active
    // curve's record and the curve's X offset (1 and 0 without finite limits).
    void updateOffsetOverRecord();

    // Overlays on screen: vertical hairs (values), cross hair (point, text, box).
    std::vector<double> vertHairs;
    KxString crossHairText;
    CRect crossHairRect;
    bool trackerShown = false;
    bool crossHairTracking = false; // the button is held with the cross hair on

private:
    void initPanel();
    static void createFonts();
    static void releaseFonts();
};
