/*
 * Declares a graph panel that plots curves in pairs taken from an X list and a Y list, with a
 * second set of lists for the legend's pairs. Plot type, zoom ranges, aperture, visibility flags
 * and labels are held in the panel's own fields, and the const drawing methods work from the panel
 * while writing to the graphics object passed in. The X and Y ranges are inherited from the graph
 * panel and are separate from the zoom ranges declared here. A reducer and a segment buffer are
 * kept as mutable members, so a const method may still change them.
 */
#pragma once
#include "foundation/KxString.h"
#include "foundation/KxVector.h"
#include "graphs/KxGraphPanel.h"
#include "platform/core/WavemillExport.h"
#include "plots/KxCurveListPanel.h"
#include "plots/KxPlotReducer.h"
#include "records/KxRange.h"

// Forward declarations are enough here because these three types appear only as pointers. Code
// that calls a method through such a pointer has to include the full definition itself.
class CFont;
class KxScrollPane;
class KxSlider;

// Plots one curve against another: the i-th curve of the X list gives the
// horizontal and the i-th curve of the Y list the vertical coordinate, at equal
// times. Beside these primary pairs a movable legend holds secondary pairs.
// Only the samples inside the aperture window (a fraction of the primary time
// span) are drawn, as an XY plot, a polar plot or dots, with one scale (units per
// pixel) on both axes.
class WAVEMILL_EXPORT KxPlotPanel : public KxGraphPanel
{
    // MFC needs a matching IMPLEMENT_SERIAL in one source file and a default constructor, because
    // the archive first creates an empty panel and then calls Serialize on it. Serialize must load
    // values in the same order and with the same types as it stores them, or every later value in
    // the stream is misread.
    DECLARE_SERIAL(KxPlotPanel)
public:
    // The plot type travels as a plain int through the constructor, setType and getType, so the
    // compiler does not reject a number outside 0 to 2.
    enum Type { XY = 0, POLAR = 1, SCATTER = 2 };

    KxPlotPanel();
    // Being explicit, it keeps an int from silently turning into a panel where a panel is
    // expected.
    explicit KxPlotPanel(int type);
    ~KxPlotPanel() override;

    // ---- lists ----------------------------------------------------------------------
    KxCurveListPanel* getXAxisList() const;
    // These getters are const but return non-const pointers, so a caller holding a const panel can
    // still change its lists.
    KxCurveListPanel* getYAxisList() const;
    KxCurveListPanel* getSecondaryXAxisList() const;
    KxCurveListPanel* getSecondaryYAxisList() const;
    void getCurveLists(KxVector<KxCurveListPanel>& lists) const;
    void getSecondaryCurveLists(KxVector<KxCurveListPanel>& lists) const;
    void getXAxisCurveList(KxVector<KxCurve>& list) const;
    void getYAxisCurveList(KxVector<KxCurve>& list) const;
    void getSecondaryXAxisCurveList(KxVector<KxCurve>& list) const;
    void getSecondaryYAxisCurveList(KxVector<KxCurve>& list) const;
    // X0, Y0, X1, Y1, ... (a missing partner is skipped).
    void getCurveList(KxVector<KxCurve>& list) const;
    void getSecondaryCurveList(KxVector<KxCurve>& list) const;
    void setMaximumPrimaryCurvePairs(int n);
    int getMaximumPrimaryCurvePairs() const;
    KxCurve* getActiveXAxisCurve() const;
    KxCurve* getActiveYAxisCurve() const;
    KxCurve* getActiveSecondaryXAxisCurve() const;
    KxCurve* getActiveSecondaryYAxisCurve() const;
    KxContainer* getSecondaryCurveContainer(KxComponent* c) const;
    void setSecondaryLegendVisible(bool on);
    bool isSecondaryLegendVisible() const;

    // ---- titles and labels -------------------------------------------------------------
    KxString getXAxisTitleLabel() const;
    void setXAxisTitleLabel(const char* text);
    KxString getYAxisTitleLabel() const;
    void setYAxisTitleLabel(const char* text);
    KxString getSecondaryXAxisTitleLabel() const;
    void setSecondaryXAxisTitleLabel(const char* text);
    KxString getSecondaryYAxisTitleLabel() const;
    void setSecondaryYAxisTitleLabel(const char* text);
    // Returns a reference to the member, not a copy: it shows any later change of the label and
    // must not outlive the panel. The axis titles above are returned by value instead.
    const KxString& getXInterceptLabel() const { return xInterceptLabel; }
    void setXInterceptLabel(const KxString& text) { xInterceptLabel = text; }
    const KxString& getYInterceptLabel() const { return yInterceptLabel; }
    void setYInterceptLabel(const KxString& text) { yInterceptLabel = text; }
    const KxString& getNormLabel() const { return normLabel; }
    void setNormLabel(const KxString& text) { normLabel = text; }

    // ---- extents, zoom, aspect, aperture ---------------------------------------------------
    void findZExtents(double& lo, double& hi) const;
    void findSecondaryZExtents(double& lo, double& hi) const;
    // For the time axis, bounds and extents are the same thing: this forwards to findZExtents, so
    // a change there alters both results. The secondary pair below works likewise.
    void findZBounds(double& lo, double& hi) const { findZExtents(lo, hi); }
    void findSecondaryZBounds(double& lo, double& hi) const { findSecondaryZExtents(lo, hi); }
    void findSecondaryXExtents(double& lo, double& hi) const;
    // The secondary pairs have one range for both axes. This call and the two bounds methods below
    // all forward to findSecondaryXExtents, so if that gives -2 and 5, all four give -2 and 5.
    // Separate Y limits would need their own search here and in findSecondaryYBounds.
    void findSecondaryYExtents(double& lo, double& hi) const { findSecondaryXExtents(lo, hi); }
    void findSecondaryXBounds(double& lo, double& hi) const { findSecondaryXExtents(lo, hi); }
    void findSecondaryYBounds(double& lo, double& hi) const { findSecondaryXExtents(lo, hi); }
    // The primary time window [from, to] (NaN without primary curves).
    void getTimeWindow(double& from, double& to) const;
    void setAperture(double position, double width);
    double getApertureStart() const { return apertureStart; }
    double getApertureEnd() const { return apertureEnd; }
    void resetZoomZ();
    void setZoom(double z);
    double getZoom() const;
    void setZoomRanges(const KxRange& x, const KxRange& y);
    void getZoomRanges(KxRange& x, KxRange& y) const;
    bool setXRange(double lo, double hi);
    bool setYRange(double lo, double hi);
    // Reads the inherited xRange, not zoomRangeX. The two are distinct objects, so assigning one
    // does not by itself move the other.
    double getXRangeMin() const { return xRange.getMinimum(); }
    double getXRangeMax() const { return xRange.getMaximum(); }
    double getYRangeMin() const { return yRange.getMinimum(); }
    double getYRangeMax() const { return yRange.getMaximum(); }
    void maintainAspectRatio(bool restore);
    void resetCrossHair();

    // ---- flags ----------------------------------------------------------------------------
    void setType(int t);
    int getType() const { return type; }
    // Like the other inline flag setters below, this only stores the value. It starts no layout or
    // repaint, so a caller that needs the change on screen at once has to ask for that separately.
    void setPrimaryScatter(bool on) { primaryScatter = on; }
    bool isPrimaryScatter() const { return primaryScatter; }
    void setSecondaryScatter(bool on) { secondaryScatter = on; }
    bool isSecondaryScatter() const { return secondaryScatter; }
    void setSnapToGrid(bool on) { snapToGrid = on; }
    bool isSnapToGrid() const { return snapToGrid; }
    void setXDropZone(bool on) { xDropZone = on; }
    bool isXDropZone() const { return xDropZone; }
    void setYDropZone(bool on) { yDropZone = on; }
    bool isYDropZone() const { return yDropZone; }
    void setShowIcons(bool on) { showIcons = on; }
    bool isShowingIcons() const { return showIcons; }
    void setTitlebarVisible(bool on) { titlebarVisible = on; }
    bool isTitlebarVisible() const { return titlebarVisible; }
    void setSecondaryTitlebarVisible(bool on) { secondaryTitlebarVisible = on; }
    bool isSecondaryTitlebarVisible() const { return secondaryTitlebarVisible; }
    void setCurveClientScrollbarVisible(bool on) { curveClientScrollbarVisible = on; }
    bool isCurveClientScrollbarVisible() const { return curveClientScrollbarVisible; }
    void setSecCurveClientScrollbarVisible(bool on) { secCurveClientScrollbarVisible = on; }
    bool isSecCurveClientScrollbarVisible() const { return secCurveClientScrollbarVisible; }
    void setSecondaryMarkerSync(bool on) { secondaryMarkerSync = on; }
    bool isSecondaryMarkerSync() const { return secondaryMarkerSync; }
    int getSecondaryActiveIndex() const { return secondaryActiveIndex; }

    // ---- interaction --------------------------------------------------------------------------
    void focusCurve(KxCurve* c);
    void moveCurvetoXList(KxCurve* c);
    void moveCurvetoYList(KxCurve* c);
    // All three arguments are non-const references and can be overwritten, so keep a copy of x and
    // y if the original position is still needed. As the method is const, the cross hair fields
    // are not updated by it directly.
    void findClosestPoint(double& x, double& y, CString& label) const;
    // Where a release at point (panel coordinates) drops a curve.
    void updateDropZones(const CPoint& point);

    // ---- drawing --------------------------------------------------------------------------------
    void drawCurveSegments(KxGraphics& g, KxCurve* curveX, KxCurve* curveY, int first, int last, bool scatter,
                           bool secondary) const;
    void drawPolarGrid(KxGraphics& g) const;
    void drawMagnitudeGrid(KxGraphics& g) const;
    void drawPhaseGrid(KxGraphics& g) const;
    void drawTicks(KxGraphics& g) const;
    void drawXInterceptLabels(KxGraphics& g) const;
    void drawYInterceptLabels(KxGraphics& g) const;
    void drawPlotMarkers(KxGraphics& g) const;
    void drawPlotTracker(KxGraphics& g, const CRect& rect) const;
    // The pixel mapping of the plot (relative to its top-left corner).
    KxPlotMapping getPlotMapping() const;
    // The rays' labels: "%d" and the degree sign, as UTF-8.
    static KxString degreeLabel(int degrees);

    // ---- overrides --------------------------------------------------------------------------------
    void Serialize(CArchive& archive) override;
    void copy(const KxObject& other) override;
    void create() override;
    CString getTooltipText(const CPoint& point) override;
    bool canContain(KxComponent* c) override;
    void doLayout() override;
    void paint(KxGraphics& g) override;
    bool processKeyEvent(KxEvent& e) override;
    bool onCommand(KxEvent& e) override;
    bool properties(CWnd* window) override;
    void mousePressed(KxEvent& e) override;
    void mouseDragged(KxEvent& e) override;
    void mouseReleased(KxEvent& e) override;
    KxContainer* componentPasting(KxComponent* c) override;
    KxString getCrossHairText(const CPoint& point) override;
    void findXExtents(double& lo, double& hi) const override;
    void findYExtents(double& lo, double& hi) const override;
    void findXBounds(double& lo, double& hi) const override;
    void findYBounds(double& lo, double& hi) const override;
    void setActiveCurve(KxCurve* c) override;
    bool resetZoomX() override;
    bool resetZoomY() override;
    bool resetZoomBoundedX() override;
    bool resetZoomBoundedY() override;
    bool copyData(double from, double to) const override;
    bool copyVisibleData() const override;
    bool copyEntireData() const override;
    KxCurve* getActiveCurve() const;
    // The clipboard text of copyData.
    bool formatPlotData(double from, double to, KxString& text) const;

    // ---- fields, in the documented order ---------------------------------------------------------
    int secondaryActiveIndex;
    // The field is public, so assigning it directly skips whatever setType does. From here to
    // normLabel no field has an initialiser in the class: each int, bool and double must be set
    // during construction, since reading it earlier gives an undefined value. A newly added field
    // needs the same care.
    int type;
    bool secondaryScatter;
    bool primaryScatter;
    KxRange zoomRangeX;
    KxRange zoomRangeY;
    // Start and end are fractions of the primary time window, not times. With a window from 2 to
    // 10, a start of 0.25 and an end of 0.75 stand for 2 + 0.25 * 8 = 4 and 2 + 0.75 * 8 = 8.
    double apertureStart;
    double apertureEnd;
    bool snapToGrid;
    bool archiveFlag; // stored and read back, used by nothing
    bool showIcons;
    double crossHairX;
    double crossHairY;
    KxString crossHairLabel;
    bool yDropZone;
    bool xDropZone;
    bool titlebarVisible;
    bool secondaryTitlebarVisible;
    bool curveClientScrollbarVisible;
    bool secCurveClientScrollbarVisible;
    KxString xInterceptLabel;
    KxString yInterceptLabel;
    bool secondaryMarkerSync;
    KxString normLabel;

    // Static, so there is one count for all panels, not one for each.
    static int iCount;
    // One pointer shared by all panels. The font must not be deleted while another panel can still
    // draw with it.
    static CFont* pFont;
    // Both tables have seven entries, so an index must stay within 0 to 6. A larger number has to
    // be reduced before the lookup; 9 % 7, for example, gives 2.
    static const COLORREF cColors1[7];
    static const COLORREF cColors2[7];

protected:
    KxSlider* getZoomSlider() const;
    KxScrollPane* getPrimaryScrollPane() const;
    KxScrollPane* getSecondaryScrollPane() const;
    KxContainer* getSecondaryCurvePanel() const;
    KxLabel* titleLabel(bool secondary, const char* name) const;
    // The two flags are adjacent bools, so swapping them compiles without a warning; check the
    // order at each call. The result comes back only through lo and hi.
    void findValueExtents(bool primary, bool bounds, double& lo, double& hi) const;
    // Two flags give four combinations, which line up with the four public reset overrides: X or
    // Y, each with or without bounds.
    bool resetZoomAxis(bool onX, bool bounds);
    void styleCurves(KxCurveListPanel* xs, KxCurveListPanel* ys) const;
    void layoutCurvePanel(KxContainer* curvePanel, const char* interName, const char* scrollName, bool titleVisible,
                          bool scrollVisible);
    bool handleAction(KxEvent& e);
    void setActivePair(bool primary, int index);
    void markPair(bool primary, int index, bool on);
    // The zoom box is put on screen by inverting pixels, so drawing the same box a second time
    // removes it. It therefore has to be inverted again at its old place before its corners
    // change, otherwise a trace stays behind.
    void boxZoom();
    // Draws the zoom box on every window showing the panel (inverting).
    void invertTracker();
    void stepActivePair();
    void pasteTo(KxCurveListPanel* list);
    KxString formatValue(double v, int precision) const;

    // Set to false here, so it holds for both constructors unless one of them assigns it.
    bool plotTracking = false;
    // Mutable lets const methods such as drawCurveSegments use the reducer and the buffer below as
    // working storage. Const therefore does not mean free of side effects: two drawing calls on
    // one panel must not overlap if they use these members.
    mutable KxPlotReducer reducer;
    mutable std::vector<KxPlotSegment> segments;

private:
    // Private, so a derived class cannot call it and has to choose its plot type through a
    // constructor or setType.
    void initPlot(int plotType);
};
