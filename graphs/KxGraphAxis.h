#pragma once
#include "foundation/KxBitSet.h"
#include "foundation/KxStringArray.h"
#include "framework/KxContainer.h"
#include "graphs/KxGraphAxisScale.h"
#include "platform/core/WavemillExport.h"
#include "records/KxRange.h"

#include <limits>

class CFont;
class KxImage;

// What the axis asks of the frame that stacks graphs above it: the frame (an
// ancestor named "frame") copies the axis markers into its graphs, refreshes
// every read-out and draws marker hair lines through the graphs while a marker
// is dragged. Without such a frame the axis keeps to itself.
class WAVEMILL_EXPORT KxGraphAxisOwner
{
public:
    virtual ~KxGraphAxisOwner() = default;
    virtual void syncronizeMarkers() = 0;
    // The axis's read-outs and those of every graph.
    virtual void updateMarkerLabels() = 0;
    // Draws the vertical hair line at value x through every graph in the
    // inverting mode; a second call with the same x erases it.
    virtual void drawVertHair(double x) = 0;
    virtual bool isManualPrecision() const = 0;
    virtual int getManualPrecision() const = 0;
};

// The horizontal (time) axis below a stack of graphs: it owns the visible X
// range they share, draws its ticks and labels, carries the markers 'X' and
// 'O' and the trigger (drawn from "GRAPH_MARKERS", dragged alone or in lock
// step, moved with the arrow keys), fills the footer's marker read-outs and
// holds the scroll bar "Slider1" that pans the window over the data.
class WAVEMILL_EXPORT KxGraphAxis : public KxContainer
{
    DECLARE_SERIAL(KxGraphAxis)
public:
    explicit KxGraphAxis(const char* name = nullptr);
    ~KxGraphAxis() override;

    enum Flag { TRIGGER = 4, MARKER_X = 7, MARKER_O = 8 };
    static constexpr int AXIS_ID = 300;
    static constexpr int PAN_CONTROL_ID = 200;

    // ---- range ------------------------------------------------------------------
    bool getRange(double& min, double& max) const;
    // The limits when the range accepts them, with a new grid (snapped).
    bool setRange(double min, double max);
    double getGrid() const { return range.getGrid(); }
    bool setGrid(double step) { return range.setGrid(step); }
    KxRange& getRangeObject() { return range; }
    const KxRange& getRangeObject() const { return range; }
    // Where the data lies; markers are kept within it once it is known.
    bool setDataBounds(double min, double max);
    bool hasDataBounds() const { return dataBounds; }
    KxGraphAxisScale getScale() const;

    // ---- markers and trigger ------------------------------------------------------
    // Finite values within the data bounds are taken (any finite value while
    // no data has arrived), then the frame synchronises and repaints.
    void setMarkerXPosition(double x);
    void setMarkerOPosition(double x);
    void setTriggerPosition(double x);
    double getTriggerPosition() const { return triggerTime; }
    void getMarkerPositions(double& x, double& o) const;
    double getMarkerXPosition() const { return markerX; }
    double getMarkerOPosition() const { return markerO; }
    void setMarkersEnabled(bool on);
    // Both markers shown.
    bool isMarkersEnabled() const { return isMarkerXEnabled() && isMarkerOEnabled(); }
    void setMarkerXEnabled(bool on) { axisFlags.set(MARKER_X, on); }
    bool isMarkerXEnabled() const { return axisFlags.isSet(MARKER_X); }
    void setMarkerOEnabled(bool on) { axisFlags.set(MARKER_O, on); }
    bool isMarkerOEnabled() const { return axisFlags.isSet(MARKER_O); }
    void setTriggerEnabled(bool on) { axisFlags.set(TRIGGER, on); }
    bool isTriggerEnabled() const { return axisFlags.isSet(TRIGGER); }
    void setFlag(int bit, bool on) { axisFlags.set(bit, on); }
    bool getFlag(int bit) const { return axisFlags.isSet(bit); }
    const KxBitSet& getFlags() const { return axisFlags; }
    void setMinorGrids(bool on) { minorGrids = on; }
    bool isMinorGrids() const { return minorGrids; }
    void setSnapToGrid(bool on) { snapToGrid = on; }
    bool isSnapToGrid() const { return snapToGrid; }
    void setMouseDrag(bool on) { mouseDrag = on; }
    bool isMouseDrag() const { return mouseDrag; }
    bool isMarkerLock() const { return markerLock; }
    double getMarkerLockOffset() const { return markerLockOffset; }
    void toggleMarkerLockStep();
    void focusMarkerX();
    void focusMarkerO();
    void focusMarkerT();
    // Moves marker O (which 1) or X (which 0) by steps of 1 % of the visible
    // span, -9 ... 10 steps, no lower than the visible minimum; fires "update".
    void offsetMarker(int which, int steps);

    // ---- time mode and pan control ---------------------------------------------------
    void setLowSpeed(bool on);
    bool isLowSpeed() const;
    void setDynAperture(bool on);
    bool isApertureDynamic() const;
    bool getAperture(double& position, double& aperture) const;
    void updateScrollbar(double position, double aperture);
    void setPanControl(double position, double aperture);
    int getPanControlKind() const { return panControlKind; }

    // ---- labels and read-outs ------------------------------------------------------------
    KxString toLabel(double value, int precision, double min, double max) const;
    KxString toLabelFixed(double value, int precision, double min, double max) const;
    void updateMarkerLabels();
    void updateStatusLabels();

    // ---- value and pixel ------------------------------------------------------------------
    // Offsets from the left of plotRect.
    int toLogicalX(double x) const;
    double toRealX(int px) const;
    const CRect& getPlotRect() const { return plotRect; }

    // ---- overrides -------------------------------------------------------------------------
    void Serialize(CArchive& archive) override;
    void copy(const KxObject& other) override;
    void create() override;
    CString getTooltipText(const CPoint& point) override;
    void doLayout() override;
    void paint(KxGraphics& g) override;
    bool processKeyEvent(KxEvent& e) override;
    bool onCommand(KxEvent& e) override;
    bool properties(CWnd* window) override;
    void mousePressed(KxEvent& e) override;
    void mouseDragged(KxEvent& e) override;
    void mouseReleased(KxEvent& e) override;
    void mouseWheel(KxEvent& e) override;

    // The frame above, when it is one that stacks graphs over this axis.
    KxGraphAxisOwner* getOwner() const;

    // ---- fields, in the documented order ---------------------------------------------------
    int panControlKind; // 2 scroll bar, 1 slider; also the stored data version
    CRect plotRect;
    KxBitSet axisFlags;
    bool mouseDrag;
    bool minorGrids;
    double markerX, markerO, triggerTime;
    double markerLockOffset; // O - X while locked
    bool snapToGrid;
    bool markerLock;
    KxRange range;

    static int iInstance;
    static KxStringArray* saUnitNames;
    static KxStringArray* saUnitChars;
    static KxImage* pMarkerImages;
    static CFont* pFont;
    static CFont* pMarkerFont;
    static double fMarkerValue;
    static int iMarkerTracking; // -1 idle, 0 X, 1 O
    static bool bMarkerXTracking, bMarkerOTracking, bMarkerTTracking;
    static bool bMarkerLeft, bMarkerRight;

protected:
    void drawGrid(KxGraphics& g);
    void drawMarkers(KxGraphics& g);
    void drawTrigger(KxGraphics& g);
    // Marker symbols and edge arrows in panel coordinates.
    CRect symbolRect(double x, int shift) const;
    CRect edgeRect(bool left) const;
    int markerCellWidth() const;
    int markerCellHeight() const;
    void markersChanged();
    void setMarkerAt(int which, const CPoint& point);
    // Draws (or erases) the dragged hair lines through the frame's graphs.
    void toggleHairs();
    bool inBounds(double x) const;

    bool dataBounds = false; // the range's bounds come from data
    // Hair lines on screen while dragging: their values, NaN when none.
    double hairValue = std::numeric_limits<double>::quiet_NaN();
    double otherHairValue = std::numeric_limits<double>::quiet_NaN();

private:
    void initAxis();
    static void acquireStatics();
    static void releaseStatics();
};
