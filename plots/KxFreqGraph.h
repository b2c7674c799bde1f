#pragma once
#include "foundation/KxVector.h"
#include "graphs/KxBarGraphPanel.h"
#include "platform/core/WavemillExport.h"

#include <vector>

class KxRecord;

// The bar graph of the harmonic view: for each of its curves (invisible
// clones of a time graph's curves) the magnitudes, or the angles, of
// harmonics 1, 2, 3, ... as side-by-side columns. Its data are the analysis
// records the harmonic frame computes into records, one per curve, not the
// curves' own records; harmonic 0 (the mean) is never drawn.
class WAVEMILL_EXPORT KxFreqGraph : public KxBarGraphPanel
{
    DECLARE_SERIAL(KxFreqGraph)
public:
    KxFreqGraph();
    ~KxFreqGraph() override;

    // Harmonic numbers instead of hertz on X; a change asks for an X rescale.
    void setNormXAxis(bool on);
    bool isXAxisNorm() const { return normX; }
    // Magnitudes per unit of harmonic 1; a change asks for a Y rescale.
    void setNormYAxis(bool on);
    bool isYAxisNorm() const { return normY; }
    // The two are kept opposite; each fires "display_switch" and rescales Y.
    void setMagnitudePlot(bool on);
    bool isMagnitudePlot() const { return magnitudePlot; }
    void setPhasePlot(bool on);
    bool isPhasePlot() const { return phasePlot; }
    // Flips display flag bit and invalidates.
    void toggleFlag(int bit);

    // The analysis records, one per curve; owned.
    KxVector<KxRecord>& getRecords() { return records; }
    const KxVector<KxRecord>& getRecords() const { return records; }
    void deleteRecords();
    // The trace the bars show: 1 (angles) for a phase plot, else 0.
    int getSelectedTrace() const;

    // The columns of the curve at index k of the curve list, as drawSegments
    // draws them (plot coordinates), and of all curves stacked.
    void computeFreqBars(int k, int first, int last, std::vector<detail::Bar>& bars) const;
    void computeStackedFreqBars(int first, int last, std::vector<detail::Bar>& bars) const;
    // The text the data copy puts on the clipboard: "Harmonic", then a
    // magnitude and a phase column per record, rows from..to.
    bool formatHarmonics(double from, double to, KxString& text) const;

    // ---- overrides --------------------------------------------------------------------------
    void Serialize(CArchive& archive) override;
    void copy(const KxObject& other) override;
    void create() override;
    bool canContain(KxComponent* component) override;
    void doLayout() override;
    void paint(KxGraphics& g) override;
    bool processKeyEvent(KxEvent& e) override;
    bool onCommand(KxEvent& e) override;
    bool properties(CWnd* window) override;
    void mousePressed(KxEvent& e) override;
    void mouseDragged(KxEvent& e) override;
    void mouseReleased(KxEvent& e) override;
    void drawSegments(KxGraphics& g, KxCurve* curve, int first, int last) const override;
    void findXExtents(double& lo, double& hi) const override;
    void findYExtents(double& lo, double& hi) const override;
    bool resetZoomX() override;
    bool resetZoomY() override;
    bool copyData(double from, double to) const override;

    // ---- fields, in the documented order ---------------------------------------------------------
    bool normX;
    bool normY;
    bool magnitudePlot;
    bool phasePlot;
    KxVector<KxRecord> records; // owned

private:
    int curveIndex(const KxCurve* curve) const;
    // The record of curve k; null outside the list or where k has none.
    KxRecord* recordAt(int k) const;
    // The records of the child curves in component order, each on the selected
    // trace, up to the first curve that has none.
    std::vector<KxRecord*> curveRecords() const;
};
