/*
 * Turns COMTRADE recordings into a configuration, time axis, analog and digital columns, optional
 * header and info texts, and warnings. The input may be separate partner files, buffers in memory,
 * or one combined file cut into sections at its marker lines. In each case the configuration is
 * parsed first, because it fixes the channel counts, record size and data format that DataParser
 * needs. The data then goes through DataParser in chunks into RawData, and computeTime derives the
 * seconds once the last row is in. A whole read is gathered in a ComtradeResult and moved into the
 * reader at the end, so a thrown error or a cancelled progress callback leaves the reader's
 * earlier contents in place.
 */
#include "records/KxComtradeReader.h"

#include "foundation/KxException.h"
#include "records/KxComtradeText.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>

namespace {

// Stands for a missing stamp or analog value. It compares unequal even to itself, so tests for it
// must go through std::isnan.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
// 4 MiB per piece. Data already in memory is cut up the same way, so this also sets how often the
// progress callback runs and can cancel.
constexpr size_t chunkBytes = size_t(4) << 20;
constexpr size_t maxWarningsPerFile = 50;
// Text files (.cfg, .hdr, .inf, .cff) are read whole; nothing legitimate comes
// near this size, and it keeps a device or a huge file from exhausting memory.
constexpr int64_t maxTextFileBytes = int64_t(1) << 30;

// Goes through memcpy because a field can start at any byte address: record sizes and chunk
// borders guarantee no 4-byte alignment.
uint32_t readLe32(const char* p)
{
    uint32_t value;
    std::memcpy(&value, p, 4);
    if constexpr (std::endian::native == std::endian::big)
        value = (value >> 24) | ((value >> 8) & 0xFF00u) | ((value << 8) & 0xFF0000u) | (value << 24);
    return value;
}

uint16_t readLe16(const char* p)
{
    uint16_t value;
    std::memcpy(&value, p, 2);
    if constexpr (std::endian::native == std::endian::big)
        value = static_cast<uint16_t>((value >> 8) | (value << 8));
    return value;
}

// Collects the warnings of one file, at most maxWarningsPerFile of them, then
// one line that says how many more were left out.
class WarningSink
{
public:
    WarningSink(std::vector<KxComtradeWarning>& warnings, std::string file) : warnings(warnings), file(std::move(file)) {}
    ~WarningSink() = default;

    // Counts the messages past the limit too, because finish needs the full number. A warning
    // carries either a line or a byte offset: with a line above 0 the offset is forced to -1.
    void warn(int line, int64_t offset, const std::string& message)
    {
        if (count++ >= maxWarningsPerFile)
            return;
        KxComtradeWarning warning;
        warning.file = file.c_str();
        warning.line = line;
        warning.offset = line > 0 ? -1 : offset;
        warning.message = message.c_str();
        warnings.push_back(warning);
    }
    // To be called once, after the last warn. The summary is pushed directly and so does not fall
    // under the limit itself: 53 warnings give 50 entries and then "3 further warnings left out".
    void finish()
    {
        if (count > maxWarningsPerFile) {
            KxComtradeWarning warning;
            warning.file = file.c_str();
            warning.message = (std::to_string(count - maxWarningsPerFile) + " further warnings left out").c_str();
            warnings.push_back(warning);
        }
    }
    const std::string& fileName() const { return file; }

private:
    // Belongs to the caller and must outlive the sink. Several sinks may append to the same
    // vector, each with its own count.
    std::vector<KxComtradeWarning>& warnings;
    std::string file;
    size_t count = 0;
};

// Raw columns as the data file gives them; the time is worked out afterwards
// from the stamps or the rate table.
struct RawData
{
    std::vector<double> stamps;   // NaN where the stamp is missing
    // One column per channel in configuration order, unscaled, NaN where missing. After each
    // decoded block or parsed line the columns are again as long as stamps, so an index means the
    // same row in all of them.
    std::vector<std::vector<double>> analog;
    // Values are 0, 1 or digitalMissing; the last comes from text data alone, as a binary status
    // bit has no missing state.
    std::vector<std::vector<uint8_t>> digital;
    int64_t firstStampFault = -1; // line or offset where stamps went backwards
    bool stampFaultIsLine = false;
};

// Decodes data that arrives in pieces of any size. Call reserve at most once before the data, feed
// for the pieces in file order, then finish, without which a last line lacking its newline would
// be lost. The configuration, sink and RawData are held by reference and must outlive the parser.
class DataParser
{
public:
    // firstLine and baseOffset place the data within its file, so that warnings about the data
    // section of a combined file give positions in the whole file.
    DataParser(const KxComtradeConfig& config, WarningSink& sink, RawData& raw, int firstLine, int64_t baseOffset)
        : config(config), sink(sink), raw(raw), lineNumber(firstLine), baseOffset(baseOffset),
          analogCount(config.analogs.size()), digitalCount(config.digitals.size()),
          recordSize(static_cast<size_t>(config.recordSize())), ascii(config.fileType == KxComtradeFileType::Ascii)
    {
        raw.analog.assign(analogCount, {});
        raw.digital.assign(digitalCount, {});
        analogRow.resize(analogCount);
        digitalRow.resize(digitalCount);
    }

    // Sets capacity only, so a wrong estimate costs memory or regrowth but no rows.
    void reserve(int64_t dataBytes)
    {
        int64_t rows = 0;
        if (ascii) {
            // Each row holds at least one character and a comma per field.
            const int64_t minimumRow = 2 * static_cast<int64_t>(2 + analogCount + digitalCount);
            // The declared count is capped by what the bytes could hold, so a wildly wrong count
            // in the configuration cannot ask for huge columns. With 4 analog and 16 digital
            // channels minimumRow is 2 * 22 = 44, and 4400 bytes allow at most 101 rows.
            rows = std::min<int64_t>(config.declaredSamples + 1, dataBytes / minimumRow + 1);
        } else {
            rows = dataBytes / static_cast<int64_t>(recordSize) + 1;
        }
        // A negative declared count would otherwise turn into an enormous size_t.
        rows = std::max<int64_t>(rows, 0);
        raw.stamps.reserve(static_cast<size_t>(rows));
        for (auto& column : raw.analog)
            column.reserve(static_cast<size_t>(rows));
        for (auto& column : raw.digital)
            column.reserve(static_cast<size_t>(rows));
    }

    void feed(const char* data, size_t size)
    {
        if (ascii)
            feedAscii(data, size);
        else
            feedBinary(data, size);
        // Advanced after the piece is handled, because both feed methods compute file offsets as
        // baseOffset + consumed + position in the piece.
        consumed += static_cast<int64_t>(size);
    }

    // Handles what is left in carry once no more data follows: the last text line, or a binary
    // tail shorter than a record.
    void finish();

private:
    void feedBinary(const char* data, size_t size);
    void decodeBlock(const char* data, size_t count, int64_t offset);
    void feedAscii(const char* data, size_t size);
    void parseLine(const char* begin, const char* end, int64_t offset);
    void pushStamp(double stamp, int line, int64_t offset);

    const KxComtradeConfig& config;
    WarningSink& sink;
    RawData& raw;
    int lineNumber;
    int64_t baseOffset;
    int64_t consumed = 0;   // bytes fed before the current chunk
    size_t analogCount;
    size_t digitalCount;
    size_t recordSize;
    bool ascii;
    // The unfinished line or record at the end of the previous chunk; empty when the chunk ended
    // on a border.
    std::string carry;
    // File offset of the first byte in carry. It stays put while further chunks extend the same
    // line or record.
    int64_t carryOffset = 0;
    // Scratch for the row being parsed, sized once so that parseLine does not allocate it per
    // line.
    std::vector<double> analogRow;
    std::vector<uint8_t> digitalRow;
    // The latest stamp that was not missing, with wrapAdd already in it.
    double previousStamp = nan;
    // Added to every later stamp; grows by 2^32 at each wrap of the binary counter.
    double wrapAdd = 0.0;
    bool wrapWarned = false;
    int blankLines = 0;
    int firstBlankLine = 0;
    bool paddingSeen = false;
    bool shortRowWarned = false;
    bool longRowWarned = false;
};

// Appends exactly one entry per row, NaN included, which keeps stamps in step with the channel
// columns. Missing stamps take no part in the order check: the next valid one is compared with the
// last valid one before the gap.
void DataParser::pushStamp(double stamp, int line, int64_t offset)
{
    if (!std::isnan(stamp)) {
        stamp += wrapAdd;
        if (!std::isnan(previousStamp) && stamp < previousStamp) {
            // An unsigned 32-bit counter that overflows restarts near zero.
            if (!ascii && previousStamp - stamp > 2147483648.0) {
                wrapAdd += 4294967296.0;
                stamp += 4294967296.0;
                if (!wrapWarned)
                    sink.warn(line, offset, "time stamp wraps around the 32-bit range; continued past it");
                wrapWarned = true;
            } else if (raw.firstStampFault < 0) {
                // Only the first fault is kept, and it is reported later by computeTime, which
                // knows whether the rate table can replace the stamps.
                raw.firstStampFault = line > 0 ? line : offset;
                raw.stampFaultIsLine = line > 0;
            }
        }
        previousStamp = stamp;
    }
    raw.stamps.push_back(stamp);
}

// Decodes count whole records channel by channel, so that every column is
// written in one run while the block's bytes stay in the cache.
void DataParser::decodeBlock(const char* data, size_t count, int64_t offset)
{
    // Must be taken before the stamps are pushed, since that loop makes raw.stamps longer. It is
    // the row where this block starts in every column.
    const size_t base = raw.stamps.size();
    for (size_t r = 0; r < count; ++r) {
        // A record holds a 4-byte sample number, which is skipped, a 4-byte stamp, the analog
        // values, then the status bits in 16-bit words. A stamp with all bits set means missing.
        const uint32_t stamp = readLe32(data + r * recordSize + 4);
        pushStamp(stamp == 0xFFFFFFFFu ? nan : static_cast<double>(stamp), 0,
                  offset + static_cast<int64_t>(r * recordSize));
    }
    const size_t width = config.fileType == KxComtradeFileType::Binary ? 2 : 4;
    for (size_t i = 0; i < analogCount; ++i) {
        std::vector<double>& column = raw.analog[i];
        column.resize(base + count);
        double* out = column.data() + base;
        const char* p = data + 8 + i * width;
        switch (config.fileType) {
        case KxComtradeFileType::Binary:
            for (size_t r = 0; r < count; ++r, p += recordSize) {
                // The lowest 16-bit value marks a missing sample, so it becomes NaN instead of a
                // reading of -32768. The 32-bit case below does the same with its own minimum.
                const int16_t value = static_cast<int16_t>(readLe16(p));
                out[r] = value == INT16_MIN ? nan : static_cast<double>(value);
            }
            break;
        case KxComtradeFileType::Binary32:
            for (size_t r = 0; r < count; ++r, p += recordSize) {
                const int32_t value = static_cast<int32_t>(readLe32(p));
                out[r] = value == INT32_MIN ? nan : static_cast<double>(value);
            }
            break;
        // Reached for 32-bit floats, as feed sends text data elsewhere. The bits are taken over
        // unchanged, so a NaN in the file stays a missing value.
        default:
            for (size_t r = 0; r < count; ++r, p += recordSize)
                out[r] = static_cast<double>(std::bit_cast<float>(readLe32(p)));
            break;
        }
    }
    const size_t statusAt = 8 + width * analogCount;
    for (size_t j = 0; j < digitalCount; ++j) {
        std::vector<uint8_t>& column = raw.digital[j];
        column.resize(base + count);
        uint8_t* out = column.data() + base;
        // Sixteen channels share a status word, lowest bit first: channel index 17 is bit 1 of the
        // second word, 2 bytes past statusAt.
        const char* p = data + statusAt + 2 * (j / 16);
        const unsigned bit = static_cast<unsigned>(j % 16);
        for (size_t r = 0; r < count; ++r, p += recordSize)
            out[r] = static_cast<uint8_t>((readLe16(p) >> bit) & 1u);
    }
}

// Completes the record left over from the previous chunk, decodes the whole records in place, and
// keeps the rest in carry. With 20-byte records, a first chunk of 50 bytes decodes two and carries
// 10; the next chunk gives its first 10 bytes to finish the third.
void DataParser::feedBinary(const char* data, size_t size)
{
    size_t at = 0;
    if (!carry.empty()) {
        const size_t take = std::min(recordSize - carry.size(), size);
        carry.append(data, take);
        at = take;
        // The chunk was too small to complete the record. carryOffset is left alone, as it still
        // marks where that record began.
        if (carry.size() < recordSize)
            return;
        decodeBlock(carry.data(), 1, carryOffset);
        carry.clear();
    }
    constexpr size_t blockRecords = 2048;
    while (size - at >= recordSize) {
        const size_t count = std::min(blockRecords, (size - at) / recordSize);
        decodeBlock(data + at, count, baseOffset + consumed + static_cast<int64_t>(at));
        at += count * recordSize;
    }
    carryOffset = baseOffset + consumed + static_cast<int64_t>(at);
    carry.assign(data + at, size - at);
}

// Works like feedBinary with lines in place of records. Only a line that crosses a chunk border is
// copied into carry; the others are parsed directly in the caller's buffer.
void DataParser::feedAscii(const char* data, size_t size)
{
    const char* p = data;
    const char* end = data + size;
    if (!carry.empty()) {
        const char* newline = static_cast<const char*>(std::memchr(p, '\n', size));
        if (!newline) {
            carry.append(p, size);
            return;
        }
        // The newline itself is not appended, so parseLine sees the same kind of range here as for
        // a line found within one chunk.
        carry.append(p, static_cast<size_t>(newline - p));
        parseLine(carry.data(), carry.data() + carry.size(), carryOffset);
        carry.clear();
        p = newline + 1;
    }
    while (p < end) {
        const char* newline = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
        if (!newline)
            break;
        parseLine(p, newline, baseOffset + consumed + (p - data));
        p = newline + 1;
    }
    carryOffset = baseOffset + consumed + (p - data);
    carry.assign(p, static_cast<size_t>(end - p));
}

// The end of one comma-separated field.
inline const char* fieldEnd(const char* p, const char* end)
{
    const void* comma = std::memchr(p, ',', static_cast<size_t>(end - p));
    return comma ? static_cast<const char*>(comma) : end;
}

// Accepts a field only if the whole of it, apart from surrounding blanks, is a number. On failure
// value may already have been overwritten: "12abc" stores 12 and returns false, so callers for
// whom that matters must reset it.
inline bool numberIn(const char* begin, const char* end, double& value)
{
    while (begin < end && detail::isBlank(*begin))
        ++begin;
    while (end > begin && detail::isBlank(end[-1]))
        --end;
    if (begin == end)
        return false;
    bool negative = false;
    // std::from_chars takes no leading plus, so the sign is handled here. The second sign check
    // rejects "+-5", whose minus from_chars would otherwise accept.
    if (*begin == '+' || *begin == '-') {
        negative = *begin == '-';
        ++begin;
        if (begin == end || *begin == '+' || *begin == '-')
            return false;
    }
    const auto [stop, ec] = std::from_chars(begin, end, value);
    if (ec != std::errc() || stop != end)
        return false;
    if (negative)
        value = -value;
    return true;
}

inline bool isEmptyField(const char* begin, const char* end)
{
    while (begin < end && detail::isBlank(*begin))
        ++begin;
    return begin == end;
}

// Turns one text line into one row, or into none if it is blank or padding. Faulty fields lead to
// warnings and missing values, but the row itself is kept, so the following rows do not shift in
// time.
void DataParser::parseLine(const char* begin, const char* end, int64_t offset)
{
    // Counts blank and padding lines as well, so that reported numbers match the file.
    const int line = lineNumber++;
    if (end > begin && end[-1] == '\r')
        --end;
    const char* content = begin;
    while (content < end && detail::isBlank(*content))
        ++content;
    if (content == end) {
        // Blank lines are tallied here and reported once by finish, at the first of them, so they
        // cannot use up the warning limit.
        if (blankLines++ == 0)
            firstBlankLine = line;
        return;
    }
    if (std::all_of(content, end, [](char c) { return c == '\x1a' || detail::isBlank(c); })) {
        if (!paddingSeen)
            sink.warn(0, offset, "padding bytes (0x1A) after the last line ignored");
        paddingSeen = true;
        return;
    }
    if (paddingSeen) {
        sink.warn(line, offset, "data after the padding bytes");
        // Cleared so that a later run of padding is reported again. The line at hand is still
        // parsed as data.
        paddingSeen = false;
    }
    // Sample number: read for its shape only.
    const char* p = begin;
    const char* stop = fieldEnd(p, end);
    size_t fieldCount = 1;
    double number = 0.0;
    if (!numberIn(p, stop, number))
        sink.warn(line, -1, "sample number \"" + std::string(p, stop) + "\" is not a number");
    double stamp = nan;
    // Here and in the loops below, stop < end means that a comma follows and so another field
    // exists, possibly an empty one. Once a row runs out of commas, the remaining channels keep
    // their missing value.
    if (stop < end) {
        p = stop + 1;
        stop = fieldEnd(p, end);
        ++fieldCount;
        if (!numberIn(p, stop, stamp) && !isEmptyField(p, stop)) {
            sink.warn(line, -1, "time stamp \"" + std::string(p, stop) + "\" is not a number");
            // numberIn may have stored the leading digits of a bad field. An empty field needs no
            // reset, as it leaves the NaN untouched.
            stamp = nan;
        }
    }
    for (size_t i = 0; i < analogCount; ++i) {
        double value = nan;
        if (stop < end) {
            p = stop + 1;
            stop = fieldEnd(p, end);
            ++fieldCount;
            if (!numberIn(p, stop, value)) {
                if (!isEmptyField(p, stop))
                    sink.warn(line, -1, "analog value \"" + std::string(p, stop) + "\" is not a number");
                value = nan;
            } else if (value == 99999.0 || value == 999999.0) {
                value = nan;  // the format's marker of a missing sample
            }
        }
        analogRow[i] = value;
    }
    for (size_t j = 0; j < digitalCount; ++j) {
        uint8_t state = KxComtradeSamples::digitalMissing;
        if (stop < end) {
            p = stop + 1;
            stop = fieldEnd(p, end);
            ++fieldCount;
            double value = 0.0;
            // The value is checked before the cast, so nothing but 0 and 1 gets into the column
            // from the file. An empty field stays missing without a warning.
            if (numberIn(p, stop, value) && (value == 0.0 || value == 1.0))
                state = static_cast<uint8_t>(value);
            else if (!isEmptyField(p, stop))
                sink.warn(line, -1, "status value \"" + std::string(p, stop) + "\" is not 0 or 1");
        }
        digitalRow[j] = state;
    }
    const size_t expected = 2 + analogCount + digitalCount;
    // Reported once per parser, since a writer that omits a field tends to do so in every row.
    if (fieldCount < expected && !shortRowWarned) {
        shortRowWarned = true;
        sink.warn(line, -1, std::to_string(fieldCount) + " fields where " + std::to_string(expected) +
                                " are expected; the missing values are left empty");
    }
    // A comma still stands after the last expected field. One trailing comma is enough for this.
    if (stop < end && !longRowWarned) {
        longRowWarned = true;
        sink.warn(line, -1, "more fields than the configuration declares; the rest ignored");
    }
    // The row is stored in one go after parsing, one entry in stamps and in each channel column,
    // so that all stay equally long.
    pushStamp(stamp, line, offset);
    for (size_t i = 0; i < analogCount; ++i)
        raw.analog[i].push_back(analogRow[i]);
    for (size_t j = 0; j < digitalCount; ++j)
        raw.digital[j].push_back(digitalRow[j]);
}

void DataParser::finish()
{
    if (ascii) {
        if (!carry.empty())
            parseLine(carry.data(), carry.data() + carry.size(), carryOffset);
        carry.clear();
        if (blankLines > 0)
            sink.warn(firstBlankLine, -1, std::to_string(blankLines) + " blank lines in the data ignored");
        return;
    }
    if (carry.empty())
        return;
    // carry is shorter than a record here. If it is nothing but 0x1A it is end-of-file padding,
    // otherwise a cut-off record; both are dropped, with different warnings.
    const bool padding = std::all_of(carry.begin(), carry.end(), [](char c) { return c == '\x1a'; });
    if (padding)
        sink.warn(0, carryOffset, "padding bytes (0x1A) after the last record: " + std::to_string(carry.size()) +
                                      " bytes ignored");
    else
        sink.warn(0, carryOffset, "data size is not a whole number of " + std::to_string(recordSize) +
                                      "-byte records: " + std::to_string(carry.size()) + " trailing bytes ignored");
    carry.clear();
}

// Works out the time of every sample in seconds: from the stamps when every
// sample has one and they agree with the rate table, else from the table.
std::vector<double> computeTime(const KxComtradeConfig& config, const RawData& raw, WarningSink& sink)
{
    const size_t rows = raw.stamps.size();
    std::vector<double> time;
    time.reserve(rows);
    // A single rate of zero or less rules out the whole table, because the later segments count on
    // from the time reached in the earlier ones.
    bool ratesUsable = !config.rates.empty();
    for (const KxComtradeRate& rate : config.rates)
        ratesUsable = ratesUsable && rate.rateHz > 0;
    size_t missing = 0;
    for (double stamp : raw.stamps)
        missing += std::isnan(stamp) ? 1 : 0;
    bool useStamps = rows > 0 && missing == 0;
    // One lone row is exempt: its stamp trivially equals itself and is still used.
    if (useStamps && rows > 1 && std::all_of(raw.stamps.begin(), raw.stamps.end(),
                                             [&](double s) { return s == raw.stamps.front(); }))
        useStamps = false;  // all stamps equal: the writer left them unset
    if (missing > 0 && missing < rows)
        sink.warn(0, -1, std::to_string(missing) + " samples without a time stamp");
    const double unit = config.stampUnitSeconds();
    if (useStamps && raw.firstStampFault >= 0) {
        sink.warn(raw.stampFaultIsLine ? static_cast<int>(raw.firstStampFault) : 0,
                  raw.stampFaultIsLine ? -1 : raw.firstStampFault,
                  ratesUsable ? "time stamps go backwards; time taken from the sampling rates"
                              : "time stamps go backwards");
        // Without usable rates the stamps are kept although they go backwards, as they are still
        // the best time available.
        useStamps = !ratesUsable;
    }
    if (useStamps && ratesUsable) {
        // Stamps of the first segment against its rate: a wrong unit or
        // multiplier shows as a duration off by orders of magnitude.
        const size_t last = static_cast<size_t>(std::min<int64_t>(config.rates.front().endSample, static_cast<int64_t>(rows))) - 1;
        if (last >= 1) {
            const double fromStamps = (raw.stamps[last] - raw.stamps[0]) * unit;
            const double fromRate = static_cast<double>(last) / config.rates.front().rateHz;
            const double ratio = fromStamps / fromRate;
            // Written as a negated range so that a NaN ratio also counts as a mismatch. For
            // example, 4001 samples at 4000 Hz span 1 s; stamps that come out as 1000 s give a
            // ratio of 1000, and the rates are used.
            if (!(ratio > 0.5 && ratio < 2.0)) {
                sink.warn(0, -1, "time stamps do not match the sampling rate; time taken from the sampling rates");
                useStamps = false;
            }
        }
    }
    if (useStamps) {
        for (double stamp : raw.stamps)
            time.push_back(stamp * unit);
        return time;
    }
    if (!ratesUsable) {
        if (rows > 0)
            sink.warn(0, -1, "neither time stamps nor a sampling rate; the sample index taken as time");
        for (size_t i = 0; i < rows; ++i)
            time.push_back(static_cast<double>(i));
        return time;
    }
    // Segment k ends at row endSample(k) - 1; the step into a row uses the rate
    // of the segment that holds it. Time is counted from each segment's start
    // so that rounding does not build up over long records.
    size_t segment = 0;
    double segmentStartTime = 0.0;
    size_t segmentStartRow = 0;
    const size_t segments = config.rates.size();
    for (size_t i = 0; i < rows; ++i) {
        // endSample counts from 1, so the row with index endSample is the first of the next
        // segment. The last segment has no upper limit here: rows beyond its end go on at its
        // rate. A loop rather than an if, to step over segments that hold no rows.
        while (segment + 1 < segments && static_cast<int64_t>(i) >= config.rates[segment].endSample) {
            // The new segment is anchored at the last row of the old one. With 1000 Hz up to
            // sample 3 and then 500 Hz, row 2 lies at 0.002 s, and row 3 becomes 0.002 + 1/500 =
            // 0.004 s.
            segmentStartTime = time.empty() ? 0.0 : time.back();
            segmentStartRow = i == 0 ? 0 : i - 1;
            ++segment;
        }
        time.push_back(i == 0 ? 0.0
                              : segmentStartTime + static_cast<double>(i - segmentStartRow) / config.rates[segment].rateHz);
    }
    return time;
}

void checkCounts(const KxComtradeConfig& config, size_t rows, WarningSink& sink)
{
    if (static_cast<int64_t>(rows) != config.declaredSamples)
        sink.warn(0, -1, std::to_string(rows) + " samples in the data where the configuration declares " +
                             std::to_string(config.declaredSamples));
    for (size_t k = 0; k + 1 < config.rates.size(); ++k) {
        // If segment k reaches to the last row or beyond, no rows are left for those after it.
        // With segments ending at 100, 200 and 300 and 150 rows, this holds at k = 1 and 3 - 1 - 1
        // = 1 segment is unused.
        if (config.rates[k].endSample >= static_cast<int64_t>(rows)) {
            sink.warn(0, -1, std::to_string(config.rates.size() - k - 1) +
                                 " rate segments start after the last sample and are unused");
            break;
        }
    }
}

// Owns the stream and closes it on every way out, exceptions included. It cannot be copied, as two
// owners would close the same stream twice. A failed open gives a null get(), which callers must
// check.
class FileHandle
{
public:
    explicit FileHandle(const std::string& path) : file(std::fopen(path.c_str(), "rb")) {}
    ~FileHandle()
    {
        if (file)
            std::fclose(file);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    std::FILE* get() const { return file; }

private:
    std::FILE* file;
};

std::string readTextFile(const std::string& path)
{
    std::error_code error;
    // Refuses directories and devices before anything is opened, since their size says nothing
    // about how much could be read.
    if (!std::filesystem::is_regular_file(path, error))
        detail::throwComtradeError(path.c_str(), 0, -1, "a readable file");
    const auto size = std::filesystem::file_size(path, error);
    if (error || static_cast<int64_t>(size) > maxTextFileBytes)
        detail::throwComtradeError(path.c_str(), 0, -1, "a text file of less than 1 GB");
    FileHandle file(path);
    if (!file.get())
        detail::throwComtradeError(path.c_str(), 0, -1, "a readable file");
    std::string text(static_cast<size_t>(size), '\0');
    const size_t got = std::fread(text.data(), 1, text.size(), file.get());
    // Fewer bytes than file_size reported may arrive, for instance if the file shrank in between;
    // the zero filling must not pass for text.
    text.resize(got);
    return text;
}

// True for ".CFG" but not for ".Cfg", ".cfg", or a path without extension; any character outside A
// to Z after the dot makes it false.
bool isUpperExtension(const std::filesystem::path& path)
{
    const std::string ext = path.extension().string();
    return ext.size() > 1 && std::all_of(ext.begin() + 1, ext.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

// The partner file of base with extension ext ("cfg"), preferring the case
// of the path the caller gave; empty when neither case exists.
std::string findPartner(const std::filesystem::path& base, const char* ext, bool upperFirst)
{
    std::string lower = ext;
    std::string upper = ext;
    // Holds for lower-case letters only, so ext must be made of those: "cfg" gives "CFG". Mixed
    // spellings such as "Cfg" are not tried.
    for (char& c : upper)
        c = static_cast<char>(c - 32);
    for (const std::string& candidate : upperFirst ? std::vector<std::string>{upper, lower}
                                                   : std::vector<std::string>{lower, upper}) {
        std::filesystem::path path = base;
        // Appended instead of using replace_extension, which would cut a base such as "run.1" down
        // to "run".
        path += "." + candidate;
        std::error_code error;
        if (std::filesystem::is_regular_file(path, error))
            return path.string();
    }
    return {};
}

// One marker line of a combined file: "--- file type: DAT BINARY: 4214 ---".
struct Marker
{
    std::string kind;      // CFG, INF, HDR, DAT
    // Empty when the marker names no format.
    std::string format;    // of DAT: ASCII, BINARY ...
    // -1 when the marker gives no readable count.
    int64_t byteCount = -1;
    // True when the line has the strict form; a looser marker is still accepted, but the caller
    // warns about it.
    bool exact = false;
};

// Recognises a marker leniently and notes separately whether it was exact. At least two leading
// dashes, the words in any case and a known section kind are enough; the colon and the trailing
// dashes may be absent. The contents of marker count only when the result is true.
bool parseMarker(std::string_view line, Marker& marker)
{
    line = detail::trimField(line);
    size_t at = 0;
    while (at < line.size() && line[at] == '-')
        ++at;
    if (at < 2)
        return false;
    std::string rest(line.substr(at));
    std::string upper = rest;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 32);
    const size_t typeAt = upper.find("FILE TYPE");
    if (typeAt == std::string::npos || !detail::trimField(std::string_view(upper).substr(0, typeAt)).empty())
        return false;
    // 9 is the length of "FILE TYPE". The closing dashes go next, so that they do not end up as a
    // word of their own.
    std::string tail = upper.substr(typeAt + 9);
    while (!tail.empty() && tail.back() == '-')
        tail.pop_back();
    std::string_view words = detail::trimField(tail);
    const bool colon = !words.empty() && words[0] == ':';
    if (colon)
        words = detail::trimField(words.substr(1));
    std::vector<std::string> parts;
    std::string current;
    for (char c : words) {
        // Colons split words just as blanks do, so "DAT BINARY: 4214" becomes DAT, BINARY and
        // 4214, with or without a space after the colon.
        if (c == ' ' || c == '\t' || c == ':') {
            if (!current.empty())
                parts.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty())
        parts.push_back(current);
    if (parts.empty())
        return false;
    marker.kind = parts[0];
    if (marker.kind != "CFG" && marker.kind != "INF" && marker.kind != "HDR" && marker.kind != "DAT")
        return false;
    if (marker.kind == "DAT" && parts.size() > 1)
        marker.format = parts[1];
    if (marker.kind == "DAT" && parts.size() > 2) {
        int64_t count = 0;
        if (detail::parseInteger(parts[2], count) && count >= 0)
            marker.byteCount = count;
    }
    const bool binary = marker.format == "BINARY" || marker.format == "BINARY32" || marker.format == "FLOAT32";
    // Exact means three leading dashes, the colon and three closing dashes. A DAT marker must also
    // name a known format, and for the binary ones a byte count.
    marker.exact = colon && at == 3 && line.size() >= 3 && line.substr(line.size() - 3) == "---" &&
                   (marker.kind != "DAT" || marker.format == "ASCII" || (binary && marker.byteCount >= 0));
    return true;
}

} // namespace

namespace detail {

// Everything one read produces; handed to the reader only when complete.
struct ComtradeResult
{
    KxComtradeConfig config;
    KxComtradeSamples samples;
    KxString headerText;
    KxString infoText;
    std::vector<KxComtradeWarning> warnings;
};

// Feeds the data of one file to the parser and builds the samples. The data
// comes from memory (data != null) or from the open file, read in large
// sequential chunks; false when the progress callback cancels.
bool readData(ComtradeResult& result, const char* data, size_t size, std::FILE* file, int64_t fileSize,
              const std::string& fileName, int firstLine, int64_t baseOffset,
              const KxComtradeReader::Progress& progress)
{
    WarningSink sink(result.warnings, fileName);
    RawData raw;
    DataParser parser(result.config, sink, raw, firstLine, baseOffset);
    // Serves the capacity estimate and the progress display. When reading from a file, the end
    // comes from fread and not from this number.
    const int64_t total = data ? static_cast<int64_t>(size) : fileSize;
    parser.reserve(total);
    if (progress && !progress(0, total))
        return false;
    int64_t done = 0;
    // A non-null data pointer selects the memory source even when size is 0. Callers without a
    // file must therefore pass an empty string rather than null.
    if (data) {
        while (done < total) {
            const size_t piece = std::min<size_t>(chunkBytes, static_cast<size_t>(total - done));
            parser.feed(data + done, piece);
            done += static_cast<int64_t>(piece);
            if (progress && !progress(done, total))
                return false;
        }
    } else {
        std::unique_ptr<char[]> buffer(new char[chunkBytes]);
        for (;;) {
            const size_t got = std::fread(buffer.get(), 1, chunkBytes, file);
            if (got == 0)
                break;
            parser.feed(buffer.get(), got);
            done += static_cast<int64_t>(got);
            // The total may be 0 if the file size could not be found, or too small if the file is
            // growing, so it is raised to keep done from exceeding it.
            if (progress && !progress(done, std::max(total, done)))
                return false;
        }
        // fread returns 0 both at the end and on an error; without this check a read error would
        // look like a shorter recording.
        if (std::ferror(file))
            throwComtradeError(fileName.c_str(), 0, done, "readable data");
    }
    // Has to come before the row count is taken, since the last text line may still wait in the
    // parser and add a row.
    parser.finish();
    checkCounts(result.config, raw.stamps.size(), sink);
    result.samples.time = computeTime(result.config, raw, sink);
    result.samples.analog = std::move(raw.analog);
    result.samples.digital = std::move(raw.digital);
    sink.finish();
    return true;
}

// Scans the marker lines to cut the bytes into sections, parses the CFG section, then passes the
// DAT section to readData. The sections point into bytes, which must stay valid throughout the
// call.
bool readCombinedBytes(ComtradeResult& result, const char* bytes, size_t size, const std::string& name,
                       const KxComtradeReader::Progress& progress)
{
    WarningSink sink(result.warnings, name);
    struct Section
    {
        Marker marker;
        size_t begin = 0;   // first byte after the marker line
        size_t end = 0;
        int firstLine = 0;  // line number of the section's first line
    };
    std::vector<Section> sections;
    size_t at = 0;
    int line = 1;
    size_t dataStart = std::string::npos;
    while (at < size) {
        const void* found = std::memchr(bytes + at, '\n', size - at);
        const size_t stop = found ? static_cast<size_t>(static_cast<const char*>(found) - bytes) : size;
        std::string_view text(bytes + at, stop - at);
        if (!text.empty() && text.back() == '\r')
            text.remove_suffix(1);
        Marker marker;
        // A cheap search that spares ordinary lines the string copies made in parseMarker.
        if (text.find("ile type") != std::string_view::npos || text.find("ILE TYPE") != std::string_view::npos) {
            if (parseMarker(text, marker)) {
                if (!marker.exact)
                    sink.warn(line, -1, "section marker \"" + std::string(text) + "\" is not of the form \"--- file type: " +
                                            marker.kind + " ---\"");
                // A section runs until the next marker line begins; until one is found, its end is
                // the end of the file.
                if (!sections.empty())
                    sections.back().end = at;
                // The minimum covers a marker on a last line without newline, where stop + 1 would
                // lie past the end.
                sections.push_back({marker, std::min(stop + 1, size), size, line + 1});
                if (marker.kind == "DAT") {
                    dataStart = sections.back().begin;
                    break;  // the data section is the last; binary data has no lines
                }
            }
        } else if (sections.empty() && !detail::trimField(text).empty()) {
            throwComtradeError(name.c_str(), line, -1, "the section marker \"--- file type: CFG ---\"");
        }
        at = stop + 1;
        ++line;
    }
    const Section* cfg = nullptr;
    const Section* dat = nullptr;
    for (const Section& section : sections) {
        const std::string& kind = section.marker.kind;
        // The first CFG section counts and further ones are skipped, whereas a repeated HDR or INF
        // replaces the one before. There is at most one DAT, because the scan stops there. The
        // section texts are copied because the bytes have no terminator where a section ends.
        if (kind == "CFG" && !cfg)
            cfg = &section;
        else if (kind == "DAT")
            dat = &section;
        else if (kind == "HDR")
            result.headerText = std::string(bytes + section.begin, section.end - section.begin).c_str();
        else if (kind == "INF")
            result.infoText = std::string(bytes + section.begin, section.end - section.begin).c_str();
    }
    if (!cfg)
        throwComtradeError(name.c_str(), line, -1, "a CFG section");
    // Passing the section's first line makes the parser's messages refer to lines of the combined
    // file.
    result.config = parseComtradeConfig(bytes + cfg->begin, cfg->end - cfg->begin, name.c_str(), result.warnings,
                                        cfg->firstLine);
    if (!dat || dataStart == std::string::npos)
        throwComtradeError(name.c_str(), line, -1, "a DAT section");
    const Marker& marker = dat->marker;
    const char* declared = toString(result.config.fileType);
    // On a conflict the configuration wins over the marker, since the record layout is derived
    // from it.
    if (!marker.format.empty() && marker.format != declared)
        sink.warn(dat->firstLine - 1, -1, "data section of type " + marker.format + " where the configuration says " +
                                              declared + "; " + declared + " read");
    size_t dataSize = size - dataStart;
    // The byte count is applied to binary data only; text is read to the end of the file. A count
    // that is too large brings a warning, and the bytes present are read.
    if (result.config.fileType != KxComtradeFileType::Ascii && marker.byteCount >= 0) {
        if (static_cast<uint64_t>(marker.byteCount) > dataSize) {
            sink.warn(0, static_cast<int64_t>(size), "data section holds " + std::to_string(dataSize) +
                                                       " bytes where its marker declares " +
                                                       std::to_string(marker.byteCount));
        } else if (static_cast<uint64_t>(marker.byteCount) < dataSize) {
            // With data starting at 900 in a file of 5200 bytes there are 4300 bytes; a marker
            // count of 4214 leaves 86 to ignore, from offset 5114 on.
            sink.warn(0, static_cast<int64_t>(dataStart) + marker.byteCount,
                      std::to_string(dataSize - static_cast<size_t>(marker.byteCount)) +
                          " bytes after the data section ignored");
            dataSize = static_cast<size_t>(marker.byteCount);
        }
    }
    // Closed before readData, which makes its own sink with a fresh limit, so the summary line
    // stands ahead of the data warnings.
    sink.finish();
    return readData(result, bytes + dataStart, dataSize, nullptr, 0, name, dat->firstLine,
                    static_cast<int64_t>(dataStart), progress);
}

} // namespace detail

namespace {

// Must be the last step of a read, after everything that can cancel or reject the input. The
// result is partly moved from and must not be used afterwards.
void commitResult(detail::ComtradeResult& result, KxComtradeConfig& config, KxComtradeSamples& samples,
                  KxString& header, KxString& info, std::vector<KxComtradeWarning>& warnings)
{
    config = std::move(result.config);
    samples = std::move(result.samples);
    header = result.headerText;
    info = result.infoText;
    warnings = std::move(result.warnings);
}

} // namespace

// Any file of the set may be given, even the header, and the partners are found from its name. A
// missing configuration or data file is an error, while header and info files are optional.
// Returns false only when the progress callback cancels; a null path counts as an empty one and
// ends in the extension error.
bool KxComtradeReader::read(const char* path)
{
    namespace fs = std::filesystem;
    const std::string given = path ? path : "";
    const fs::path filePath(given);
    std::string ext = filePath.extension().string();
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    detail::ComtradeResult result;
    // Taken from the path as given, because ext has been lowered for the comparisons. It decides
    // which case findPartner tries first: "run.1.DAT" looks for "run.1.CFG" and then "run.1.cfg".
    const bool upper = isUpperExtension(filePath);
    if (ext == ".cff") {
        const std::string bytes = readTextFile(given);
        if (upper)
            result.warnings.push_back({given.c_str(), 0, -1, "upper-case file extension"});
        if (!detail::readCombinedBytes(result, bytes.data(), bytes.size(), given, progress))
            return false;
        commitResult(result, config, samples, headerText, infoText, warnings);
        return true;
    }
    if (ext != ".cfg" && ext != ".dat" && ext != ".hdr" && ext != ".inf")
        detail::throwComtradeError(given.c_str(), 0, -1, "a .cfg, .dat or .cff file");
    fs::path base = filePath;
    base.replace_extension();
    const std::string cfgPath = findPartner(base, "cfg", upper);
    if (cfgPath.empty())
        detail::throwComtradeError((base.string() + (upper ? ".CFG" : ".cfg")).c_str(), 0, -1,
                                   "the configuration file beside the data");
    const std::string datPath = findPartner(base, "dat", upper);
    if (datPath.empty())
        detail::throwComtradeError((base.string() + (upper ? ".DAT" : ".dat")).c_str(), 0, -1,
                                   "the data file beside the configuration");
    const std::string cfgText = readTextFile(cfgPath);
    for (const std::string* name : {&cfgPath, &datPath})
        if (isUpperExtension(*name))
            result.warnings.push_back({name->c_str(), 0, -1, "upper-case file extension"});
    result.config = detail::parseComtradeConfig(cfgText.data(), cfgText.size(), cfgPath.c_str(), result.warnings);
    const std::string hdrPath = findPartner(base, "hdr", upper);
    if (!hdrPath.empty())
        result.headerText = readTextFile(hdrPath).c_str();
    const std::string infPath = findPartner(base, "inf", upper);
    if (!infPath.empty())
        result.infoText = readTextFile(infPath).c_str();
    FileHandle file(datPath);
    if (!file.get())
        detail::throwComtradeError(datPath.c_str(), 0, -1, "a readable data file");
    std::error_code error;
    // A failed size query is not fatal: 0 is passed on, which affects just the reserved capacity
    // and the progress total.
    const int64_t size = static_cast<int64_t>(fs::file_size(datPath, error));
    if (!detail::readData(result, nullptr, 0, file.get(), error ? 0 : size, datPath, 1, 0, progress))
        return false;
    commitResult(result, config, samples, headerText, infoText, warnings);
    return true;
}

// Same steps as read, on buffers. name serves only to label messages, with ".cfg" or ".dat" added.
// A null cfg or dat is treated as empty input, and a null hdr or inf is skipped.
bool KxComtradeReader::readPair(const char* cfg, size_t cfgSize, const char* dat, size_t datSize, const char* name,
                                const char* hdr, size_t hdrSize, const char* inf, size_t infSize)
{
    const std::string base = name ? name : "";
    detail::ComtradeResult result;
    result.config = detail::parseComtradeConfig(cfg ? cfg : "", cfg ? cfgSize : 0, (base + ".cfg").c_str(),
                                                result.warnings);
    if (hdr)
        result.headerText = std::string(hdr, hdrSize).c_str();
    if (inf)
        result.infoText = std::string(inf, infSize).c_str();
    // The empty string in place of null matters: with null, readData would turn to the file
    // pointer, which is null here.
    if (!detail::readData(result, dat ? dat : "", dat ? datSize : 0, nullptr, 0, base + ".dat", 1, 0, progress))
        return false;
    commitResult(result, config, samples, headerText, infoText, warnings);
    return true;
}

// Null bytes are taken as an empty input, which then fails for want of a CFG section.
bool KxComtradeReader::readCombined(const char* bytes, size_t size, const char* name)
{
    detail::ComtradeResult result;
    if (!detail::readCombinedBytes(result, bytes ? bytes : "", bytes ? size : 0, name ? name : "", progress))
        return false;
    commitResult(result, config, samples, headerText, infoText, warnings);
    return true;
}

// Gives the factors for value = scale * raw + offset in the chosen primary or secondary terms. An
// index out of range yields 1 and 0, which leave raw values as they are.
void KxComtradeReader::getConversion(int channel, double& scale, double& offset) const
{
    scale = 1.0;
    offset = 0.0;
    if (channel < 0 || channel >= static_cast<int>(config.analogs.size()))
        return;
    const KxComtradeAnalog& analog = config.analogs[static_cast<size_t>(channel)];
    scale = analog.a;
    offset = analog.b;
    double factor = 1.0;
    // A conversion is needed only if the channel's data is on the other side from the one asked
    // for; in the remaining cases the factor stays 1.
    if (valueChoice == Primary && analog.ps == 'S')
        factor = analog.primary / analog.secondary;
    else if (valueChoice == Secondary && analog.ps == 'P')
        factor = analog.secondary / analog.primary;
    // The ratio applies to the whole a * raw + b, so the offset is scaled as well. With a = 0.5, b
    // = 2 and a ratio of 1000 to 5, the factor 200 gives 100 and 400; raw 10 becomes 1400, which
    // is 200 times 7.
    scale *= factor;
    offset *= factor;
}
