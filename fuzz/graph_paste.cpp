// Feeds arbitrary bytes to the graph panel's table paste, adds the curves it
// makes to a graph and copies the graph's data as a table again: no paste may
// make more curves than a graph takes, or a table that reads past a record.
#include "graphs/KxCurve.h"
#include "graphs/KxGraphPanel.h"
#include "platform/ui/PlatformApplication.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    EnsurePlatformApplication("fuzz_graph_paste");
    if (size > (1u << 20))
        return 0;
    KxGraphPanel graph;
    KxVector<KxCurve> curves;
    if (!graph.pasteRawData(curves, reinterpret_cast<const char*>(data), int(size)))
        return 0;
    if (curves.size() <= 0 || curves.size() > graph.getMaximumCurves())
        std::abort();
    for (int i = 0; i < curves.size(); ++i) {
        KxCurve* curve = curves.elementAt(i);
        curve->recordUpdate();
        if (!graph.addCurve(curve))
            delete curve;
    }
    double lo = 0, hi = 0;
    graph.findXExtents(lo, hi);
    KxString text;
    if (graph.getCurveCount() > 0 && !graph.formatData(lo, hi, text))
        std::abort();
    graph.resetZoomX();
    graph.resetZoomY();
    graph.zoomIn();
    graph.undoZoom();
    return 0;
}
