#pragma once
#include "graphs/KxGraphPanel.h"
#include "platform/core/WavemillExport.h"
#include "records/KxColumnDecimator.h"

#include <map>
#include <vector>

class KxContainer;
class KxSpinControl;

namespace detail {

// A change of a digital trace's state: from `column` on the state is `high`.
struct DigitalEdge
{
    int column;
    bool high;
};

// The state test of digital traces, the same for drawing, read-out and tooltip:
// high where the value reaches the threshold.
inline bool isDigitalHigh(double value, double threshold) { return value >= threshold; }

// Where a trace changes state: the samples whose state differs from that of
// the finite sample before them. Built in one pass over the samples and kept
// while the samples and the test stay the same, so that a redraw finds the
// edges in view without reading every sample.
struct DigitalTransitions
{
    std::vector<int> changes;  // ascending sample indices
    bool firstHigh = false;    // the state of the first finite sample
    int firstFinite = -1;      // -1: no finite sample
    int lastFinite = -1;

    void build(const double* y, int n, double scale, double offset, double threshold);
};

// The edges of samples [first, end) of a trace (raw y, engineering value
// scale * y + offset) in pixel columns: the first finite sample's state, the
// changes of state, and the last finite sample's state. Changes that fall in
// one column give at most three edges there, so a pulse inside one column
// keeps its two edges, at that column, and the cost follows the columns with
// changes rather than the sample count. An analog curve places an edge
// between two samples more than a column apart where the line between them
// crosses the threshold.
void digitalEdges(const double* x, const double* y, int first, int end, double scale, double offset,
                  double threshold, bool analog, const KxColumnMapping& mapping, const DigitalTransitions& index,
                  std::vector<DigitalEdge>& out);

} // namespace detail

// A time graph of digital (status) channels: one row per curve, top to bottom
// in curve order, each drawn as a two-level signal, optionally on alternating
// bands, with the curve names on the left and, with option 8, a column on the
// right reading each channel's state at the 'X' marker in words. The zoom is
// horizontal only.
class WAVEMILL_EXPORT KxGraphPanelDigital : public KxGraphPanel
{
    DECLARE_SERIAL(KxGraphPanelDigital)
public:
    enum Option { READOUT_COLUMN = 8 };

    KxGraphPanelDigital();
    ~KxGraphPanelDigital() override;

    void setBandPainter(bool on) { showBands = on; }
    bool isBandPainter() const { return showBands; }
    void setLineThick(bool on) { setOption(THICK_LINES, on); }
    bool isLineThick() const { return getOption(THICK_LINES); }
    void setXIntercept(double x);
    KxContainer* getReadout() const;
    bool isDigitalDisplay() const override { return true; }

    // The row centre of curve k of c curves, from the plot's top.
    static int rowCentre(int plotHeight, int k, int c);
    // Where the label of each of count rows goes: the row itself when a line
    // of text fits in every row, else a line-high box centred on it, listed
    // only where it does not overlap the label above.
    struct RowBox
    {
        int top, bottom;
        bool shown;
    };
    static std::vector<RowBox> rowBoxes(int top, int height, int count);
    // The state a curve reads at x: 1 high, 0 low, -1 when x lies outside the
    // curve's data or the value there is not finite.
    static int stateAt(const KxCurve* curve, double x);
    // The read-out text of a curve at x: its above or below text, or " ---".
    static CString readoutText(const KxCurve* curve, double x);

    // ---- overrides -----------------------------------------------------------------------
    void Serialize(CArchive& archive) override;
    void copy(const KxObject& other) override;
    void create() override;
    CString getTooltipText(const CPoint& point) override;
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
    void drawSegments(KxGraphics& g, KxCurve* curve, int first, int last) const override;
    void updateMarkerLabels() override;
    void updateOffsetControl() override;
    void enableManualPrecision(bool on) override;
    void setManualPrecision(int decimals) override;
    KxString getCrossHairText(const CPoint& point) override;
    void componentRemoved(KxComponent* c) override;

    // The edges drawSegments would draw for a curve, in plot columns.
    void computeEdges(const KxCurve* curve, int first, int last, std::vector<detail::DigitalEdge>& edges) const;
    void drawBands(KxGraphics& g) const;

    bool showBands = true;

    static int iCount;

private:
    struct CachedTransitions
    {
        const double* y = nullptr;
        int n = 0;
        double scale = 0, offset = 0, threshold = 0;
        detail::DigitalTransitions index;
    };
    const detail::DigitalTransitions& transitionsOf(const KxCurve* curve) const;
    void forget(const KxComponent* curve) const { transitions.erase(curve); }
    void layoutReadout();
    mutable std::map<const KxComponent*, CachedTransitions> transitions;
    bool middleTracking = false; // the zoom box was started by the middle button
};
