/*
 * Gives hosts one object through which they feed curves to a plot panel and steer its zoom,
 * aperture and markers. Ready-made curves enter through the add functions and raw sample arrays
 * through the insert functions, and curves leave again by name or by index. The private helpers
 * are told which add function or which curve list to work on, so the primary, secondary, X and Y
 * variants can share one path. Call create() before feeding curves, as the usage example does.
 */
#pragma once
#include "foundation/KxString.h"
#include "foundation/KxVector.h"
#include "framework/KxFrame.h"
#include "platform/core/WavemillExport.h"
#include "plots/KxPlotPanel.h"

// Only pointers to these classes appear below, so forward declarations are enough and users of the
// frame need not pull in the headers of the controls.
class MarkerBar;
class KxScrollbar;
class KxSpinControl;

// The frame around one XY, polar or scatter plot: a title, the plot, and a
// footer with the aperture controls (a scroll bar moving the window, a spin
// control giving its width in seconds, time labels) and a read-out row for
// each marker. It keeps the plot's aperture, the controls, the marker bars and
// the plot's markers in step, and offers hosts a curve interface.
//
// Feeding two curves and following markers:
//     frame->create();
//     frame->insertXCurve(voltage, n, t0, t1, "VA");
//     frame->insertYCurve(current, n, t0, t1, "IA");
//     frame->setAperture(xFraction, oFraction - xFraction); // the marker window
class WAVEMILL_EXPORT KxPlotFrame : public KxFrame
{
    // Run-time creation from an archive builds an empty object first and fills it through
    // Serialize() afterwards, which is why the class needs the constructor without arguments
    // beside the one that takes a type.
    DECLARE_SERIAL(KxPlotFrame)
public:
    KxPlotFrame();
    explicit KxPlotFrame(int type);
    ~KxPlotFrame() override;

    KxPlotPanel* getPlot() const;
    CString getTitle() const;
    void setType(int t);
    // Reads the frame's own field without asking the panel. The panel holds a type of its own and
    // ignores values outside 0 to 2 when one is set.
    int getType() const { return type; }
    void setPlotType(int t);

    // The result goes into the caller's vector. The panel's functions of the same names append
    // without clearing, so start with an empty vector when only these curves are wanted.
    void getCurveList(KxVector<KxCurve>& list) const;
    void getSecondaryCurveList(KxVector<KxCurve>& list) const;
    void getXAxisCurveList(KxVector<KxCurve>& list) const;
    void getYAxisCurveList(KxVector<KxCurve>& list) const;
    void getSecondaryXAxisCurveList(KxVector<KxCurve>& list) const;
    void getSecondaryYAxisCurveList(KxVector<KxCurve>& list) const;
    KxCurveListPanel* getXAxisList() const;
    KxCurveListPanel* getYAxisList() const;
    KxCurveListPanel* getSecondaryXAxisList() const;
    KxCurveListPanel* getSecondaryYAxisList() const;
    KxCurve* getActiveXAxisCurve() const;
    KxCurve* getActiveYAxisCurve() const;

    // The results come back through both references. The panel's versions leave NaN in both when
    // there is no curve to measure, so test them before doing arithmetic.
    void findXExtents(double& lo, double& hi) const;
    void findYExtents(double& lo, double& hi) const;
    void findZExtents(double& lo, double& hi) const;
    void findXBounds(double& lo, double& hi) const;
    void findYBounds(double& lo, double& hi) const;
    void findZBounds(double& lo, double& hi) const;
    void findSecondaryXExtents(double& lo, double& hi) const;
    void findSecondaryYExtents(double& lo, double& hi) const;
    void findSecondaryZExtents(double& lo, double& hi) const;
    void findSecondaryXBounds(double& lo, double& hi) const;
    void findSecondaryYBounds(double& lo, double& hi) const;
    void findSecondaryZBounds(double& lo, double& hi) const;

    void resetZoomX();
    void resetZoomY();
    void resetZoomBoundedX();
    void resetZoomBoundedY();
    void resetZoom();
    void resetZoomZ();
    // The second argument is a width, not an end position: the window from 0.25 to 0.75 of the
    // time span is passed as 0.25 and 0.5.
    void setAperture(double position, double width);
    void getAperture(double& position, double& width) const;

    bool getFlag(int i) const;
    void setFlag(int i, bool on);
    void toggleFlag(int i);
    void toggleMarkers();

    void setMarkerPositions(double x, double o);
    void getMarkerPositions(double& x, double& o) const;
    // Takes a time.
    void setMarkerXPosition(double t);
    // Takes a fraction of the time span.
    void setMarkerOPosition(double f);
    double getMarkerXPosition() const;
    double getMarkerOPosition() const;
    void syncronizeMarkers();
    void syncronizeMarkerBars();
    void updateMarkerLabels();
    void updateTimeLabels(bool immediate);

    bool addCurve(KxCurve* c);
    bool addSecondaryCurve(KxCurve* c);
    bool addXCurve(KxCurve* c);
    bool addYCurve(KxCurve* c);
    bool addSecondaryXCurve(KxCurve* c);
    bool addSecondaryYCurve(KxCurve* c);
    KxCurve* insertCurve(const double* y, int n, double x0, double x1, const char* name);
    KxCurve* insertXCurve(const double* y, int n, double x0, double x1, const char* name);
    KxCurve* insertYCurve(const double* y, int n, double x0, double x1, const char* name);
    KxCurve* insertSecondaryCurve(const double* y, int n, double x0, double x1, const char* name);
    KxCurve* insertSecondaryXCurve(const double* y, int n, double x0, double x1, const char* name);
    KxCurve* insertSecondaryYCurve(const double* y, int n, double x0, double x1, const char* name);
    bool removeCurve(const char* name);
    // A literal 0 selects this overload, because int is an exact match; nullptr selects the one
    // that takes a name.
    bool removeCurve(int index);
    bool removeSecondaryCurve(const char* name);
    bool removeSecondaryCurve(int index);
    bool removeXCurve(const char* name);
    bool removeXCurve(int index);
    bool removeYCurve(const char* name);
    bool removeYCurve(int index);
    bool removeSecondaryXCurve(const char* name);
    bool removeSecondaryXCurve(int index);
    bool removeSecondaryYCurve(const char* name);
    bool removeSecondaryYCurve(int index);

    void setMaximumCurves(int n);
    int getMaximumCurves() const;
    void setSecondaryMarkerSync(bool on);
    bool isSecondaryMarkerSync() const;
    void enableManualPrecision(bool on);
    void setManualPrecision(int p);
    bool isManualPrecision() const;
    int getManualPrecision() const;

    void setShowCurveIcons(bool on) { showCurveIcons = on; }
    bool isShowingCurveIcons() const { return showCurveIcons; }
    // Like the other inline setters here, this only stores the value; it starts no layout and no
    // repaint by itself.
    void setTimeDomainControlLabel(const KxString& text) { timeDomainControlLabel = text; }
    const KxString& getTimeDomainControlLabel() const { return timeDomainControlLabel; }
    void setApertureControlLabel(const KxString& text) { apertureControlLabel = text; }
    const KxString& getApertureControlLabel() const { return apertureControlLabel; }
    void setAuxLabel2(const KxString& text) { auxLabel2 = text; }
    const KxString& getAuxLabel2() const { return auxLabel2; }

    MarkerBar* getMarkerBar(int kind) const;
    KxScrollbar* getApertureScrollbar() const;
    KxSpinControl* getApertureSpin() const;

    void Serialize(CArchive& archive) override;
    void copy(const KxObject& other) override;
    void create() override;
    CSize getMinimumSize() override;
    CSize getMaximumSize() override;
    void doLayout() override;
    bool processKeyEvent(KxEvent& e) override;
    bool onCommand(KxEvent& e) override;

    bool showCurveIcons;
    int type;
    KxString apertureControlLabel;
    KxString timeDomainControlLabel;
    KxString auxLabel2;

protected:
    // Takes the same arguments as the panel's function of this name, where first and last are
    // sample positions and a negative last means up to the end of the data.
    void drawCurveSegments(KxGraphics& g, KxCurve* x, KxCurve* y, int first, int last, bool scatter,
                           bool secondary) const;

private:
    bool adjustAperture();
    // The pointer to member chooses the destination. The six add functions share the signature
    // bool(KxCurve*), so each can be passed here while the sample arguments stay the same.
    KxCurve* insertWith(bool (KxPlotFrame::*add)(KxCurve*), const double* y, int n, double x0, double x1,
                        const char* name);
    bool removeFrom(const KxVector<KxCurve>& list, const char* name);
    bool removeAt(const KxVector<KxCurve>& list, int index);
    KxString formatNumber(double v) const;
};
