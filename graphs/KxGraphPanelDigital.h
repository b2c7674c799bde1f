#pragma once
#include "graphs/KxGraphPanel.h"
#include "platform/core/WavemillExport.h"
#include "records/KxColumnDecimator.h"

#include <vector>

class KxContainer;
class KxMinMaxPyramid;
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

// The edges of samples [first, end) of a trace (raw y, engineering value
// scale * y + offset): the first finite sample's state, every change of state,
// and the last finite sample's state. The trace is reduced per pixel column
// first (first, lowest, highest and last sample of each column), so a pulse
// inside one column still gives its two edges, at that column, and the cost
// follows the width rather than the sample count. An analog curve places an
// edge between two samples more than a column apart where the line between
// them crosses the threshold.
void digitalEdges(const double* x, const double* y, int first, int end, double scale, double offset,
                  double threshold, bool analog, const KxColumnMapping& mapping, const KxMinMaxPyramid* pyramid,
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
    KxSpinControl* getOffsetControl() const;
    KxContainer* getReadout() const;
    bool isDigitalDisplay() const override { return true; }

    // The row centre of curve k of c curves, from the plot's top.
    static int rowCentre(int plotHeight, int k, int c);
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

    // The edges drawSegments would draw for a curve, in plot columns.
    void computeEdges(const KxCurve* curve, int first, int last, std::vector<detail::DigitalEdge>& edges) const;
    void drawBands(KxGraphics& g) const;

    bool showBands = true;

    static int iCount;

private:
    void layoutReadout();
    bool middleTracking = false; // the zoom box was started by the middle button
};
