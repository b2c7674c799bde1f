#pragma once
#include "foundation/KxVector.h"
#include "framework/KxFrame.h"
#include "platform/core/WavemillExport.h"

class KxCurve;
class KxGraphClient;
class KxGraphPanel;
class KxLabel;

// The small ready-made frame for one graph: a title line, one analog, digital
// or bar graph in a graph client that holds at most one, and an empty footer.
// Hosts with plain arrays of samples hand them over through insertCurve and
// appendDataToCurve; the display preferences live in the graph itself.
class WAVEMILL_EXPORT KxSimpleGraphFrame : public KxFrame
{
    DECLARE_SERIAL(KxSimpleGraphFrame)
public:
    KxSimpleGraphFrame();
    ~KxSimpleGraphFrame() override;

    static int iInstance; // live simple graph frames
    // The longest title the properties dialog takes.
    static constexpr int kMaxTitleLength = 255;

    // ---- graph ------------------------------------------------------------------------
    // Each replaces whatever graph the frame held by a new, empty one.
    void addAnalogGraph();
    void addDigitalGraph();
    void addBarGraph();
    // The graph: the client's first child when it is a graph panel.
    KxGraphPanel* getActiveGraph() const;
    KxCurve* getActiveCurve() const;
    void getCurveList(KxVector<KxCurve>& list) const;
    bool getFlag(int bit) const;
    void setFlag(int bit, bool on);
    void toggleFlag(int bit);
    void resetZoomX();
    void resetZoomY();
    void resetZoom();
    void setTitle(const char* text);
    // Empty without a header.
    CString getTitle() const;

    // ---- data -------------------------------------------------------------------------
    bool addCurve(KxCurve* curve);
    // A curve of count samples from start to end (steps of 1 unless end > start)
    // with a record of its own, offered to the graph; null when refused.
    KxCurve* insertCurve(const double* data, long count, double start, double end, const char* name);
    // Appends at the curve's last sample spacing; false when nothing was appended.
    bool appendDataToCurve(const double* data, long count, int index);
    // Only the curve of exactly that name; false (nothing appended) otherwise.
    bool appendDataToCurve(const double* data, long count, const char* name);
    // The curve found (first exact name, the pointer among the graph's curves,
    // the index) is deleted; false when there is none.
    bool removeCurve(const char* name);
    bool removeCurve(KxCurve* curve);
    bool removeCurve(int index);

    // ---- overrides ------------------------------------------------------------------------
    void create() override;
    void Serialize(CArchive& archive) override;
    bool canContain(KxComponent* c) override;
    KxContainer* componentPasting(KxComponent* c) override;
    CSize getMinimumSize() override;
    bool processKeyEvent(KxEvent& e) override;
    bool onCommand(KxEvent& e) override;
    // The "Graph Frame Properties" dialog: the title; true on OK.
    bool properties(CWnd* window) override;

private:
    KxGraphClient* graphClient() const;
    KxLabel* header() const;
    void replaceGraph(KxGraphPanel* graph, const char* menu);
    bool forwardingKey = false; // a key handed to the graph is not handed down again
};
