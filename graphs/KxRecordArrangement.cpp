/*
 * Fills a graph frame with curves from a record, analog channels grouped by unit and changing
 * status channels together on one digital graph. groupChannels plans the analog graphs without
 * touching the frame; arrange then creates each graph, binds its curves through newCurve and adds
 * the digital graph if the frame still has room. Margin, zoom and marker positions come last
 * because they depend on the curves already being in place.
 */
#include "graphs/KxRecordArrangement.h"

#include "controls/KxLabel.h"
#include "framework/KxCanvas.h"
#include "graphs/KxCurve.h"
#include "graphs/KxGraphFrame.h"
#include "graphs/KxGraphPanel.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CFont.h"
#include "records/KxRecord.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace {

// The type property the record readers give status channels.
bool isStatusTrace(const KxRecord::Trace& trace)
{
    return trace.properties.getProperty("type") == "digital";
}

std::string trimmedLower(const std::string& text)
{
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::string();
    const size_t last = text.find_last_not_of(' ');
    std::string result = text.substr(first, last - first + 1);
    // tolower is undefined for negative values, which a plain char above 127 can have, hence the
    // cast to unsigned char.
    for (char& c : result)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

KxCurve* newCurve(KxRecord& record, int trace, const char* curveName, bool analog)
{
    auto* curve = new KxCurve;
    curve->setName(curveName ? curveName : "");
    curve->setAnalogState(analog);
    // The scale and offset getters take no trace index, so the trace has to be selected before
    // they are called.
    record.selectTrace(trace);
    if (analog) {
        curve->setUnits(record.getTrace(trace)->units.c_str());
        // A curve shows yScale x raw + yOffset: the channel's own conversion
        // goes there before binding, so the display copy is made once.
        curve->yScale = record.getTraceScale();
        curve->yOffset = record.getTraceOffset();
    }
    curve->setProducer(&record);
    return curve;
}

// The frame's left margin that fits the longest legend entry (its icon, its
// text and the 3g the Y axis labels take before the plot), within 8 to 14
// grid units so that the plots keep most of the width.
int legendMargin(const KxGraphFrame& frame)
{
    const int g = KxCanvas::getDotsPerGrid();
    KxVector<KxCurve> curves;
    frame.getCurveList(curves);
    int widest = 0;
    CDC dc;
    if (dc.CreateCompatibleDC(nullptr)) {
        if (CFont* font = KxLabel::getFont(0))
            dc.SelectObject(font);
        for (KxCurve* curve : curves)
            widest = std::max(widest, int(dc.GetTextExtent(curve->getText()).cx));
    }
    const int entry = g / 4 + 2 * g / 3 + widest + g / 2;
    // With g = 16 the fixed parts of an entry are 4 + 10 + 8 = 22; a widest text of 100 gives 122
    // + 48 = 170, inside the limits 128 and 224. If no device context could be made, widest stays
    // 0 and the lower limit applies.
    return std::clamp(entry + 3 * g, 8 * g, 14 * g);
}

} // namespace

namespace KxRecordArrangement {

// Matching ignores case and surrounding spaces, so " kV " gives "Voltages", while blank units give
// "Other". Units that match neither list come back exactly as written and serve as their own group
// name.
std::string groupOf(const std::string& units)
{
    const std::string u = trimmedLower(units);
    if (u == "v" || u == "kv" || u == "mv" || u == "volt" || u == "volts")
        return "Voltages";
    if (u == "a" || u == "ka" || u == "ma" || u == "amp" || u == "amps" || u == "ampere" || u == "amperes")
        return "Currents";
    return u.empty() ? std::string("Other") : units;
}

std::vector<ChannelGroup> groupChannels(const KxRecord& record, int maximumGraphs)
{
    std::vector<ChannelGroup> groups;
    // Tries three places in order: a group of the same name with room, a new group while fewer
    // than maximumGraphs exist, then the last group with room whatever its name. A full "Voltages"
    // group is therefore followed by a second one of the same name. A channel that finds no room
    // in any of them is left out of the result.
    auto place = [&](const std::string& name, int channel) {
        for (ChannelGroup& g : groups)
            if (g.name == name && int(g.channels.size()) < maximumCurvesPerGraph) {
                g.channels.push_back(channel);
                return;
            }
        if (int(groups.size()) < maximumGraphs) {
            groups.push_back({name, {channel}});
            return;
        }
        for (auto g = groups.rbegin(); g != groups.rend(); ++g)
            if (int(g->channels.size()) < maximumCurvesPerGraph) {
                g->channels.push_back(channel);
                return;
            }
    };
    std::vector<std::pair<int, std::string>> analogs;
    for (int i = 0; i < record.getTraceCount(); ++i) {
        const KxRecord::Trace* trace = record.getTrace(i);
        if (trace && !isStatusTrace(*trace))
            analogs.emplace_back(i, groupOf(trace->units.c_str()));
    }
    // Voltages are placed first and currents second, so they claim graphs before other units do;
    // within a group the channels keep their record order.
    for (const char* first : {"Voltages", "Currents"})
        for (const auto& [channel, group] : analogs)
            if (group == first)
                place(group, channel);
    for (const auto& [channel, group] : analogs)
        if (group != "Voltages" && group != "Currents")
            place(group, channel);
    return groups;
}

int arrange(KxGraphFrame& frame, KxRecord& record, const char* curveName)
{
    int added = 0;
    for (const ChannelGroup& group : groupChannels(record, frame.getMaximumGraphs())) {
        frame.addAnalogGraph();
        // The new graph is reached as the frame's active graph, so this must directly follow
        // addAnalogGraph.
        KxGraphPanel* graph = frame.getActiveGraph();
        if (!graph)
            break;
        graph->setMaximumCurves(maximumCurvesPerGraph);
        graph->setYLabel(group.name.c_str());
        for (int channel : group.channels) {
            KxCurve* curve = newCurve(record, channel, curveName, true);
            // A curve that the graph refuses still belongs to this function and is deleted here;
            // only accepted curves count towards the result.
            if (graph->addCurve(curve))
                ++added;
            else
                delete curve;
        }
    }
    // Steady status channels say nothing at a glance: only those that change
    // during the record get a row.
    std::vector<int> changing;
    for (int i = 0; i < record.getTraceCount() && int(changing.size()) < maximumCurvesPerGraph; ++i) {
        const KxRecord::Trace* trace = record.getTrace(i);
        if (!trace || !isStatusTrace(*trace))
            continue;
        const int n = trace->size();
        // Equal minimum and maximum over all samples mean that the channel never changes.
        if (n > 0 && trace->findMinValue(0, n) != trace->findMaxValue(0, n))
            changing.push_back(i);
    }
    // Analog groups are placed first and may use up every graph the frame allows, in which case
    // the status channels get none.
    if (!changing.empty() && frame.getGraphCount() < frame.getMaximumGraphs()) {
        frame.addDigitalGraph();
        KxGraphPanel* graph = frame.getActiveGraph();
        // Keeps status curves off an analog graph should the active graph not be a digital one.
        if (graph && graph->isDigitalDisplay()) {
            graph->setMaximumCurves(maximumCurvesPerGraph);
            for (int trace : changing) {
                KxCurve* curve = newCurve(record, trace, curveName, false);
                if (graph->addCurve(curve))
                    ++added;
                else
                    delete curve;
            }
        }
    }
    // legendMargin measures the texts of the frame's curves, so it has to run after they have been
    // added.
    frame.setLeftMarginDyn(legendMargin(frame));
    frame.resetZoom();
    double lo = 0, hi = 0;
    frame.findXExtents(lo, hi);
    frame.toggleMarkers();
    if (std::isfinite(lo) && std::isfinite(hi)) {
        // Over a range of 0 to 2 the X marker lands at 0.5 and the O marker at 1.0; extents that
        // are not finite leave both positions unset.
        frame.setMarkerXPosition(lo + (hi - lo) * 0.25);
        frame.setMarkerOPosition(lo + (hi - lo) * 0.5);
    }
    KxVector<KxGraphPanel> graphs;
    frame.getGraphList(graphs);
    // Adding graphs moved the active one along, so the first graph is made active again at the
    // end.
    if (graphs.size() > 0)
        frame.setActiveGraph(graphs.elementAt(0));
    return added;
}

} // namespace KxRecordArrangement
