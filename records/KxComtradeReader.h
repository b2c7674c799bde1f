#pragma once
#include "foundation/KxString.h"
#include "platform/core/WavemillExport.h"
#include "records/KxComtradeConfig.h"

#include <cstdint>
#include <functional>
#include <vector>

class KxRecord;

// The samples of a record as read: the time of every sample in seconds, the
// raw value of every analog channel (NaN where the file marks it missing) and
// every status channel as 0 or 1 (digitalMissing where the file gives none).
struct WAVEMILL_EXPORT KxComtradeSamples
{
    std::vector<double> time;
    std::vector<std::vector<double>> analog;
    std::vector<std::vector<uint8_t>> digital;
    static constexpr uint8_t digitalMissing = 0xFF;

    size_t size() const { return time.size(); }
};

// Reads power-system records in the common format for transient data exchange:
// a configuration (.cfg) with its data file (.dat) in ASCII, BINARY, BINARY32
// or FLOAT32 form, the optional header (.hdr) and information (.inf) files, or
// one combined file (.cff). Files that bend the format are read where they can
// be understood; each such point becomes a warning naming the file and the line
// or byte offset. A file that cannot be understood throws a KxException
// naming the file, the line and what was expected; the reader's previous result
// and the target record stay as they were.
class WAVEMILL_EXPORT KxComtradeReader
{
public:
    // Which values the traces' scale and offset give.
    enum Values {
        Recorded,   // as the configuration's P/S flag says
        Primary,    // primary values, converted by the channel's ratio where needed
        Secondary   // secondary values
    };
    // Told the bytes of data read so far and the total; returning false cancels.
    using Progress = std::function<bool(int64_t done, int64_t total)>;

    KxComtradeReader() = default;

    void setValues(Values values) { valueChoice = values; }
    Values getValues() const { return valueChoice; }
    void setProgress(Progress callback) { progress = std::move(callback); }

    // Reads the record a .cfg, .dat or .cff path names (extensions in any case;
    // the partner files are found beside it). False when cancelled.
    bool read(const char* path);
    // Reads and fills record on success; a failed or cancelled read leaves it
    // alone. The sample columns move into the record, so getSamples() is empty
    // afterwards (the configuration, texts and warnings stay).
    bool read(const char* path, KxRecord& record);
    // The same from memory: configuration text and data bytes (hdr and inf may
    // be null). name stands for the files in messages ("name.cfg", "name.dat").
    bool readPair(const char* cfg, size_t cfgSize, const char* dat, size_t datSize, const char* name,
                  const char* hdr = nullptr, size_t hdrSize = 0, const char* inf = nullptr,
                  size_t infSize = 0);
    // A combined file from memory; name is used in messages.
    bool readCombined(const char* bytes, size_t size, const char* name);

    // Fills record from the last successful read: name (station), device,
    // description (header text), properties, one trace per analog channel and
    // one 0/1 trace per status channel, the domain in seconds.
    void fill(KxRecord& record) const;

    const KxComtradeConfig& getConfig() const { return config; }
    const KxComtradeSamples& getSamples() const { return samples; }
    const KxString& getHeaderText() const { return headerText; }
    const KxString& getInfoText() const { return infoText; }
    const std::vector<KxComtradeWarning>& getWarnings() const { return warnings; }
    // Scale and offset of analog channel i for the chosen values.
    void getConversion(int channel, double& scale, double& offset) const;

private:
    // handOver: the columns to move into the record (null: copy them).
    void fillRecord(KxRecord& record, KxComtradeSamples* handOver) const;

    Values valueChoice = Recorded;
    Progress progress;
    KxComtradeConfig config;
    KxComtradeSamples samples;
    KxString headerText;
    KxString infoText;
    std::vector<KxComtradeWarning> warnings;
};
