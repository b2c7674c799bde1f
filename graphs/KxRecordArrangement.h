#pragma once
#include "platform/core/WavemillExport.h"

#include <string>
#include <vector>

class KxGraphFrame;
class KxRecord;

// How a record viewer lays a record out in an advanced graph frame: one
// analog graph per channel group (voltages, then currents, then one group
// per other unit in the order met), below them one digital graph with the
// status channels that change during the record, the X range over the whole
// record and the markers X and O at a quarter and a half of it.
namespace KxRecordArrangement {

// The most curves one graph of the arrangement holds.
constexpr int maximumCurvesPerGraph = 32;

struct WAVEMILL_EXPORT ChannelGroup
{
    std::string name;          // "Voltages", "Currents", "Other" or the units
    std::vector<int> channels; // trace indices
};

// The group a channel of these units belongs to.
WAVEMILL_EXPORT std::string groupOf(const std::string& units);
// The analog traces of the record (those not marked as status channels) in
// at most maximumGraphs groups; when there are more groups than that, the
// rest share the last graph that has room.
WAVEMILL_EXPORT std::vector<ChannelGroup> groupChannels(const KxRecord& record, int maximumGraphs);
// Fills a created, empty frame with the record's channels. Every curve is
// named curveName (the name worksheets find the record by again) and shows
// its trace with the trace's own scale and offset. Returns the number of
// curves added.
WAVEMILL_EXPORT int arrange(KxGraphFrame& frame, KxRecord& record, const char* curveName);

} // namespace KxRecordArrangement
