#pragma once
#include "foundation/KxTask.h"
#include "foundation/KxVector.h"
#include "framework/KxPanel.h"
#include "platform/core/WavemillExport.h"

#include <memory>

class KxCurve;
class KxDataTransformExt;
class KxFreqGraph;
class KxGraphAxis;
class KxGraphFrame;
class KxGraphMeter;
class KxLabel;
class KxTableExt;

// A small analog time graph above a frequency graph of harmonic bars and a
// table of harmonic magnitudes and angles. While both markers of the graph's
// axis are shown, every curve is analysed over the window between them (taken
// as one cycle) and harmonics 1, 2, 3, ... show as bars and table rows, with
// the total harmonic distortion of each curve in the table's first row, the
// base frequency in an optional label "basefq" and an optional meter.
class WAVEMILL_EXPORT KxHarmonicFrame : public KxPanel
{
    DECLARE_SERIAL(KxHarmonicFrame)
public:
    static constexpr int TABLE_ROWS = 61; // harmonics above 60 are not listed

    KxHarmonicFrame();
    explicit KxHarmonicFrame(int maximumCurves);
    ~KxHarmonicFrame() override;

    // ---- curves and parts ---------------------------------------------------------------
    bool addCurve(KxCurve* curve);
    void updateTransform();
    // The update the queued task runs: markers to records to bars and table.
    void updateHarmonicFrame();
    KxTask* getUpdateTask() const { return updateTask.get(); }
    bool isTransformEnabled() const { return transformEnabled; }
    // The first child of "client"; throws "Unable to find graph frame." otherwise.
    KxGraphFrame* getGraphFrame() const;
    // Throws "Unable to find frequency graph." without "client.midclient";
    // null when that panel holds no frequency graph.
    KxFreqGraph* getFrequencyGraph() const;
    // Throws "Unable to find table." without "client.lowclient".
    KxTableExt* getTable() const;
    void getTableColumnTitles(KxVector<KxLabel>& labels) const;
    void setFrequencyGraphTitle(const char* text);
    CString getFrequencyGraphTitle() const;
    void setPhasePlot(bool on);
    bool isPhasePlot() const;
    void setMagnitudePlot(bool on);
    bool isMagnitudePlot() const;
    // Replaces (and deletes) the meter beside the frequency graph; null makes a plain one.
    void setMeter(KxGraphMeter* meter);
    // The meter in the tree (the user may have cut it), or null.
    KxGraphMeter* getMeter() const;
    // Takes ownership; null installs a new built-in spectral transform.
    void setDataTransform(KxDataTransformExt* transform);
    KxDataTransformExt* getDataTransform() const { return dataTransform; }
    // Total harmonic distortion of curve k in the last update, as a fraction
    // of harmonic 1 over the harmonics the window gives; NaN without one.
    double getThd(int k) const;

    // ---- delegated to the graph frame (nothing without one) ---------------------------------
    void setGraphFrameTitle(const char* text);
    CString getGraphFrameTitle() const;
    void toggleMarkers();
    void toggleMarkerLockStep();
    bool isMarkerLock() const;
    void toggleAutoColoring();
    bool isAutoColoring() const;
    double getMarkerOPosition() const;
    void setMarkerOPosition(double x);
    double getMarkerXPosition() const;
    void setMarkerXPosition(double x);
    void setPanControl(double position, double width);
    bool setAperture(double position, double width);
    bool getAperture(double& position, double& width) const;
    void enableManualPrecision(bool on);
    bool isManualPrecision() const;
    void setManualPrecision(int decimals);
    int getManualPrecision() const;
    KxContainer* getAxis() const;
    void getCurveList(KxVector<KxCurve>& list) const;
    KxCurve* getActiveCurve() const;

    // ---- plain fields ---------------------------------------------------------------------------
    void setTitle(const char* text);
    CString getTitle() const;
    void setRegionBounds(double start, double end);
    void getRegionBounds(double& start, double& end) const;
    void setBaseFrequency(double hz) { baseFrequency = hz; }
    double getBaseFrequency() const { return baseFrequency; }
    void setMaximumCurves(int n) { maximumCurves = n; }
    int getMaximumCurves() const { return maximumCurves; }

    // ---- overrides --------------------------------------------------------------------------------
    void Serialize(CArchive& archive) override;
    void copy(const KxObject& other) override;
    void create() override;
    CSize getMinimumSize() override;
    CSize getMaximumSize() override;
    bool canContain(KxComponent* component) override;
    void doLayout() override { KxContainer::doLayout(); }
    bool onCommand(KxEvent& e) override;
    bool properties(CWnd* window) override;

    // ---- fields, in the documented order ------------------------------------------------------------
    int reserved;            // stored and copied, no other use
    bool transformEnabled;   // both axis markers shown: analysis runs
    double regionStart, regionEnd;
    int maximumCurves;
    double baseFrequency;    // 1 / marker distance of the last update
    std::unique_ptr<KxTask> updateTask;
    KxGraphMeter* meter;     // in the tree beside the frequency graph; refreshed from it before use
    KxDataTransformExt* dataTransform; // owned

private:
    void initFrame(int curves);
    KxGraphFrame* graphFrame() const;
    KxGraphAxis* axis() const;
    KxFreqGraph* frequencyGraph() const;
    KxTableExt* table() const;
    void updateFrequencyGraph(KxFreqGraph& graph);
    void updateHarmonicLabels();

    bool rezoomPending = false; // the frequency graph changed its normalisation
};
