#pragma once
#include "foundation/KxTask.h"
#include "foundation/KxVector.h"
#include "framework/KxPanel.h"
#include "platform/core/WavemillExport.h"

#include <memory>

class KxCurve;
class KxDataTransformExt;
class KxGraphAxis;
class KxGraphFrame;
class KxPhasorPanel;
class KxRecord;

// A small analog time graph above four phasor diagrams ("Phase", "PosSeq",
// "NegSeq", "ZeroSeq"). While both markers of the graph's axis are shown, the
// samples of the graph's curves between them are analysed (by default into
// fundamental phasors and symmetrical components) and panel k shows sample k
// of each curve's analysis, with a table of magnitudes and angles. The
// analysis runs as a queued task whenever the graph frame reports "update".
class WAVEMILL_EXPORT KxPhasorFrame : public KxPanel
{
    DECLARE_SERIAL(KxPhasorFrame)
public:
    // The most curves a frame analyses: one arrow each per panel.
    static constexpr int MAXIMUM_CURVES = 3;

    KxPhasorFrame();
    // maximumCurves is kept within 1 ... MAXIMUM_CURVES.
    explicit KxPhasorFrame(int maximumCurves);
    ~KxPhasorFrame() override;

    // ---- curves and parts ---------------------------------------------------------------
    // False when the graph is missing or full.
    bool addCurve(KxCurve* curve);
    // Follows the axis markers: analysis on while both are shown; queues the update.
    void updateTransform();
    // "client.frame"; throws "Unable to find graph frame." without it.
    KxGraphFrame* getGraphFrame() const;
    // The graph frame's axis; throws without a graph frame.
    KxContainer* getAxis() const;
    void getCurveList(KxVector<KxCurve>& list) const;
    KxCurve* getActiveCurve() const;
    void getPhasorPanelList(KxVector<KxPhasorPanel>& list) const;
    KxPhasorPanel* getPhasorGraph(int index) const;
    // Takes ownership; null installs a new default (symmetrical components).
    void setDataTransform(KxDataTransformExt* transform);
    KxDataTransformExt* getDataTransform() const { return dataTransform; }
    // The analysis records of the last update, one per curve.
    const KxVector<KxRecord>& getRecords() const { return records; }
    bool isTransformEnabled() const { return transformEnabled; }
    // The update the queued task runs: markers to records to panels.
    void updatePhasorFrame();
    KxTask* getUpdateTask() const { return updateTask.get(); }

    // The small time graph the analysis frames hold: a graph frame of one
    // analog graph taking maximumCurves curves, with a compact footer (the
    // axis beside the marker read-outs). Created; the caller owns it.
    static KxGraphFrame* createGraphFrame(int maximumCurves);

    // ---- delegated to the graph frame (nothing without one) ---------------------------------
    void setGraphFrameTitle(const char* text);
    CString getGraphFrameTitle() const;
    void toggleMarkers();
    void toggleMarkerLockStep();
    bool isMarkerLock() const;
    double getMarkerOPosition() const;
    void setMarkerOPosition(double x);
    double getMarkerXPosition() const;
    void setMarkerXPosition(double x);
    void setPanControl(double position, double width);
    bool setAperture(double position, double width);
    bool getAperture(double& position, double& width) const;
    bool isManualPrecision() const;
    int getManualPrecision() const;
    void toggleAutoColoring();
    bool isAutoColoring() const;
    // Also given to every phasor panel.
    void enableManualPrecision(bool on);
    void setManualPrecision(int decimals);

    // ---- plain fields ---------------------------------------------------------------------------
    void setTitle(const char* text);
    CString getTitle() const;
    void setRegionBounds(double start, double end);
    void getRegionBounds(double& start, double& end) const;
    void setBaseFrequency(double hz) { baseFrequency = hz; }
    double getBaseFrequency() const { return baseFrequency; }
    void setMaximumCurves(int n);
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
    bool transformEnabled;       // both axis markers shown: analysis runs
    KxVector<KxRecord> records;  // owned
    double regionStart, regionEnd;
    int maximumCurves;
    double baseFrequency;        // 1 / window length of the last update
    std::unique_ptr<KxTask> updateTask;
    KxDataTransformExt* dataTransform; // owned

private:
    void initFrame(int curves);
    KxGraphFrame* graphFrame() const;
    KxGraphAxis* axis() const;
};
