#pragma once
#include "platform/core/WavemillExport.h"
#include "records/KxComtradeConfig.h"
#include "records/KxComtradeReader.h"

#include <string>

class KxRecord;

// Writes records as a configuration and data file pair: the 1999 layout for
// ASCII and BINARY data, the 2013 layout for BINARY32 and FLOAT32. ASCII and
// FLOAT32 keep the raw samples as they are; the integer forms keep them when
// they are whole numbers within range and otherwise quantise the engineering
// values anew over the channel's range (a and b chosen to match). Binary time
// stamps are unsigned, so a record whose time begins below zero is written
// with its time counted from the first sample.
class WAVEMILL_EXPORT KxComtradeWriter
{
public:
    explicit KxComtradeWriter(KxComtradeFileType type = KxComtradeFileType::Binary) : fileType(type) {}

    void setFileType(KxComtradeFileType type) { fileType = type; }
    KxComtradeFileType getFileType() const { return fileType; }

    // Writes path's .cfg and .dat (path may end in either or in neither);
    // throws a KxException naming the file it cannot write.
    void write(const KxRecord& record, const char* path) const;
    void write(const KxComtradeConfig& config, const KxComtradeSamples& samples, const char* path) const;

    // The two files' contents. config gives names, units, conversions, ratios,
    // skews, normal states, line frequency and the start and trigger times;
    // the layout, rates, file type and time multiplier are worked out here.
    void format(const KxComtradeConfig& config, const KxComtradeSamples& samples, std::string& cfg,
                std::string& dat) const;

    // The configuration and samples a record stands for (the reader's fill, reversed).
    static void describe(const KxRecord& record, KxComtradeConfig& config, KxComtradeSamples& samples);

private:
    KxComtradeFileType fileType;
};
