// Reads arbitrary bytes as power-system record files: the first byte picks a
// combined file (.cff) or a configuration and data pair (two length bytes give
// the size of the configuration, the rest is the data file). A record that
// reads is filled, written in every form and read again.
#include "foundation/KxException.h"
#include "records/KxComtradeReader.h"
#include "records/KxComtradeWriter.h"
#include "records/KxRecord.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Keeps a run to inputs whose channels times rows stay small enough for a
// quick iteration; the reader itself has no such limit.
constexpr size_t maxCells = 4u << 20;

void roundTrip(const KxComtradeReader& reader)
{
    KxRecord record;
    reader.fill(record);
    KxComtradeConfig config;
    KxComtradeSamples samples;
    KxComtradeWriter::describe(record, config, samples);
    for (KxComtradeFileType type : {KxComtradeFileType::Ascii, KxComtradeFileType::Binary,
                                    KxComtradeFileType::Binary32, KxComtradeFileType::Float32}) {
        std::string cfg, dat;
        KxComtradeWriter(type).format(config, samples, cfg, dat);
        KxComtradeReader again;
        // Whatever was written reads back without an error, row for row.
        try {
            if (!again.readPair(cfg.data(), cfg.size(), dat.data(), dat.size(), "again") ||
                again.getSamples().size() != samples.size())
                __builtin_trap();
        } catch (KxException* e) {
            e->Delete();
            __builtin_trap();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const char* bytes = reinterpret_cast<const char*>(data) + 1;
    const size_t length = size - 1;
    if (std::count(bytes, bytes + length, '\n') > 4000)
        return 0;
    KxComtradeReader reader;
    try {
        bool read = false;
        if (data[0] % 2 == 0) {
            read = reader.readCombined(bytes, length, "fuzz.cff");
        } else {
            if (length < 2)
                return 0;
            const size_t cfgSize = std::min<size_t>(length - 2, size_t(uint8_t(bytes[0])) | size_t(uint8_t(bytes[1])) << 8);
            const char* cfg = bytes + 2;
            const char* dat = cfg + cfgSize;
            const size_t datSize = length - 2 - cfgSize;
            KxComtradeReader probe;  // the configuration alone, with no data
            probe.readPair(cfg, cfgSize, "", 0, "fuzz");
            const size_t channels = probe.getConfig().analogs.size() + probe.getConfig().digitals.size();
            if (channels * (datSize / 2 + 1) > maxCells)
                return 0;
            read = reader.readPair(cfg, cfgSize, dat, datSize, "fuzz");
        }
        const KxComtradeSamples& samples = reader.getSamples();
        if (read && (samples.analog.size() + samples.digital.size()) * samples.size() <= maxCells)
            roundTrip(reader);
    } catch (KxException* e) {
        e->Delete();
    }
    return 0;
}
