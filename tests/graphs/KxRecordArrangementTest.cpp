/*
 * Checks how KxRecordArrangement::arrange spreads a record's channels over the graphs of a frame.
 * Both tests take the same path: fill() builds a record from a channel table, a created frame goes
 * onto a canvas and gets its bounds, arrange() adds the graphs, and these are read back from the
 * frame. Grouping, order and markers come first, then the width of the left margin.
 */
#include "graphs/KxRecordArrangement.h"

#include "framework/KxCanvas.h"
#include "graphs/KxCurve.h"
#include "graphs/KxGraphFrame.h"
#include "graphs/KxGraphPanel.h"
#include "records/KxRecord.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Channel
{
    const char* name;
    const char* units;
    bool status;
    bool changes;
};

// 100 samples at 1 kHz; analog traces are ramps, status traces 0 or a step.
void fill(KxRecord& record, const std::vector<Channel>& channels)
{
    record.create(int(channels.size()), 0, 1024);
    for (int row = 0; row < 100; ++row) {
        // Time is row / 1000, so the last of the 100 rows stands at 0.099, the value the marker
        // checks build on. The time and the trace values belong to the row that commit() then
        // closes.
        record.setDomainValue(row / 1000.0);
        for (size_t i = 0; i < channels.size(); ++i)
            record.setTraceValue(int(i), channels[i].status ? double(channels[i].changes && row >= 50) : row * 0.5);
        record.commit();
    }
    for (size_t i = 0; i < channels.size(); ++i) {
        KxRecord::Trace* trace = record.getTrace(int(i));
        trace->name = channels[i].name;
        trace->units = channels[i].units;
        trace->properties.addProperty("type", channels[i].status ? "digital" : "analog");
    }
}

} // namespace

// Voltages first, then currents, then other units in the order met; the
// status channels that change in one digital graph below; markers at a
// quarter and a half of the record.
TEST(KxRecordArrangement, GroupsChannelsByUnitsAndShowsChangingStatusBelow)
{
    KxRecord record;
    // The leading blank in UB's units must not split it from UA. IDLE stays 0 throughout, so no
    // graph may show it.
    fill(record, {{"IA", "A", false, false},
                  {"F", "Hz", false, false},
                  {"UA", "kV", false, false},
                  {"TRIP", "", true, true},
                  {"UB", " kV", false, false},
                  {"IDLE", "", true, false},
                  {"P", "MW", false, false}});
    KxCanvas canvas;
    auto* frame = new KxGraphFrame(false, true);
    frame->create();
    canvas.add(frame);
    frame->setBounds(CRect(0, 0, 1200, 900));
    // Seven channels without IDLE leave six curves: 2 + 1 + 1 + 1 in the analog graphs and 1 in
    // the digital one.
    EXPECT_EQ(KxRecordArrangement::arrange(*frame, record, "rec.cfg"), 6);
    KxVector<KxGraphPanel> graphs;
    frame->getGraphList(graphs);
    // Must end the test on failure: the loop indexes expected by graph, and a sixth graph would
    // read past its end.
    ASSERT_EQ(graphs.size(), 5);
    const std::vector<std::vector<std::string>> expected = {{"UA", "UB"}, {"IA"}, {"F"}, {"P"}, {"TRIP"}};
    const char* labels[] = {"Voltages", "Currents", "Hz", "MW"};
    for (int i = 0; i < graphs.size(); ++i) {
        KxGraphPanel* graph = graphs.elementAt(i);
        SCOPED_TRACE(i);
        EXPECT_EQ(graph->isDigitalDisplay(), i == 4);
        if (i < 4)
            EXPECT_STREQ(graph->getYLabel().c_str(), labels[i]);
        ASSERT_EQ(graph->getCurveCount(), int(expected[size_t(i)].size()));
        for (int c = 0; c < graph->getCurveCount(); ++c) {
            EXPECT_STREQ(graph->getCurve(c)->getText().GetString(), expected[size_t(i)][size_t(c)].c_str());
            EXPECT_STREQ(graph->getCurve(c)->getName().GetString(), "rec.cfg");
        }
    }
    EXPECT_DOUBLE_EQ(frame->getMarkerXPosition(), 0.099 * 0.25);
    EXPECT_DOUBLE_EQ(frame->getMarkerOPosition(), 0.099 * 0.5);
    EXPECT_EQ(frame->getActiveGraphIndex(), 0);
    // The focus is static while the canvas is local, so it is dropped before the components it may
    // point to are destroyed.
    KxComponent::setFocus(nullptr);
}

// The legend column widens to the longest channel name, within bounds, and
// the plots of every graph still start where the frame's axis does.
TEST(KxRecordArrangement, LeftMarginFitsTheLongestNameWithinBounds)
{
    const int g = KxCanvas::getDotsPerGrid();
    int margins[3] = {};
    const char* names[] = {"UA", "LINE SUM ILA PHASE", "A CHANNEL NAME FAR TOO LONG FOR ANY LEGEND COLUMN"};
    for (int k = 0; k < 3; ++k) {
        KxRecord record;
        fill(record, {{"UB", "kV", false, false}, {names[k], "kV", false, false}});
        KxCanvas canvas;
        auto* frame = new KxGraphFrame(false, true);
        frame->create();
        canvas.add(frame);
        frame->setBounds(CRect(0, 0, 1200, 600));
        KxRecordArrangement::arrange(*frame, record, "rec.cfg");
        frame->layoutAll();
        margins[k] = frame->getLeftMargin();
        KxVector<KxGraphPanel> graphs;
        frame->getGraphList(graphs);
        ASSERT_EQ(graphs.size(), 1);
        EXPECT_EQ(graphs.elementAt(0)->getPlotRectangle().left, graphs.elementAt(0)->getClientRect().left + margins[k]);
        KxComponent::setFocus(nullptr);
    }
    // Two-letter names get the lower bound of 8 grid units, and the overlong name stops at 14. The
    // middle name need only exceed the lower bound, so no exact text width is assumed.
    EXPECT_EQ(margins[0], 8 * g);
    EXPECT_GT(margins[1], margins[0]);
    EXPECT_EQ(margins[2], 14 * g);
}
