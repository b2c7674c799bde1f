/*
 * Reads the text of a COMTRADE configuration into a KxComtradeConfig and writes one back as text.
 * parseComtradeConfig builds a ConfigParser, which cuts the text into numbered lines once and then
 * consumes them in file order, because the revision and counts read early decide how later lines
 * are read. Damage that still leaves a usable value appends a warning to the caller's list; the
 * rest ends in throwComtradeError. The stamp functions convert between written dates and a day
 * count plus seconds, the form in which triggerOffsetSeconds subtracts two stamps.
 */
#include "records/KxComtradeConfig.h"

#include "foundation/KxException.h"
#include "records/KxComtradeText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

KxString KxComtradeWarning::toString() const
{
    std::string text = file.c_str();
    // A line number wins over a byte offset. With neither set, the text is just the file and the
    // message.
    if (line > 0)
        text += ", line " + std::to_string(line);
    else if (offset >= 0)
        text += ", byte " + std::to_string(offset);
    text += ": ";
    text += message.c_str();
    return KxString(text.c_str());
}

// The names double as file syntax: formatComtradeConfig writes them and parseFileType matches the
// same words, so changing one here changes the files produced.
const char* toString(KxComtradeFileType type)
{
    switch (type) {
    case KxComtradeFileType::Ascii: return "ASCII";
    case KxComtradeFileType::Binary: return "BINARY";
    case KxComtradeFileType::Binary32: return "BINARY32";
    case KxComtradeFileType::Float32: return "FLOAT32";
    }
    // Reached only by a value outside the enumerators. Having no default label lets a compiler
    // point out an enumerator missing from the switch.
    return "ASCII";
}

int KxComtradeConfig::analogWidth() const
{
    // Ascii also yields 4, so the result means something only for the three binary types.
    return fileType == KxComtradeFileType::Binary ? 2 : 4;
}

int KxComtradeConfig::recordSize() const
{
    // Status bits are packed 16 to a word and a part-filled word counts whole: 17 channels give
    // (17 + 15) / 16 = 2 words. With 4 analog channels in Binary the record is then 8 + 2 * 4 + 2
    // * 2 = 20 bytes.
    const int statusWords = (static_cast<int>(digitals.size()) + 15) / 16;
    return 8 + analogWidth() * static_cast<int>(analogs.size()) + 2 * statusWords;
}

namespace {

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d)
{
    // Years are counted from March, so a leap day is the last day of its year and January and
    // February belong to the year before. For 1970-01-01, y becomes 1969, era 4, yoe 369, doy 306
    // and doe 135080; 4 * 146097 + 135080 - 719468 = 0.
    y -= m <= 2;
    // Integer division truncates toward zero, so a negative year is shifted by 399 first to round
    // down. January of year 0 arrives as y = -1 and gives era -1, which keeps yoe at 399 and not
    // negative.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

} // namespace

namespace detail {

bool parseComtradeStamp(std::string_view text, bool monthFirst, ComtradeStamp& stamp)
{
    std::vector<std::string_view> parts;
    splitFields(text, parts);
    // Exactly one date and one time are accepted; a third field makes the text unreadable as a
    // stamp.
    if (parts.size() != 2)
        return false;
    const std::string_view date = parts[0];
    const std::string_view time = parts[1];
    int64_t dateParts[3];
    size_t start = 0;
    for (int i = 0; i < 3; ++i) {
        // The first two numbers end at a slash and the third takes the rest of the date, so a date
        // with fewer than two slashes fails here.
        const size_t slash = i < 2 ? date.find('/', start) : date.size();
        if (slash == std::string_view::npos || !parseInteger(date.substr(start, slash - start), dateParts[i]))
            return false;
        start = slash + 1;
    }
    const int64_t day = monthFirst ? dateParts[1] : dateParts[0];
    const int64_t month = monthFirst ? dateParts[0] : dateParts[1];
    int64_t year = dateParts[2];
    // The pivot is 70: 69 becomes 2069 and 70 becomes 1970. This has to come before the range
    // check, which sees the full year.
    if (year < 100)
        year += year < 70 ? 2000 : 1900;
    if (month < 1 || month > 12 || day < 1 || day > 31 || year < 0 || year > 9999)
        return false;
    const size_t colon1 = time.find(':');
    const size_t colon2 = colon1 == std::string_view::npos ? colon1 : time.find(':', colon1 + 1);
    if (colon2 == std::string_view::npos)
        return false;
    int64_t hours = 0, minutes = 0;
    double seconds = 0.0;
    if (!parseInteger(time.substr(0, colon1), hours) ||
        !parseInteger(time.substr(colon1 + 1, colon2 - colon1 - 1), minutes) ||
        !parseNumber(time.substr(colon2 + 1), seconds))
        return false;
    // Seconds up to just under 61 leave room for a leap second, and the negated form also rejects
    // NaN. Hour 24 is let through, so secondsOfDay can reach 86400 or more.
    if (hours < 0 || hours > 24 || minutes < 0 || minutes > 59 || !(seconds >= 0 && seconds < 61))
        return false;
    const std::string_view secondsText = time.substr(colon2 + 1);
    const size_t dot = secondsText.find('.');
    // Counts the characters after the point: "12.500000" has size 9 and its dot at 2, giving 6.
    // parseStamps takes more than six as a sign of nanosecond stamps. The stamp is first written
    // here, after the last check, so a false return leaves it as it was.
    stamp.fractionDigits = dot == std::string_view::npos ? 0 : static_cast<int>(secondsText.size() - dot - 1);
    stamp.days = daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    stamp.secondsOfDay = static_cast<double>(hours * 3600 + minutes * 60) + seconds;
    return true;
}

// Reverses daysFromCivil, with the day always written before the month. Out-of-range values are
// clamped and a seconds value that is not finite becomes 0, so the text always has the fixed
// layout.
std::string formatComtradeStamp(const ComtradeStamp& stamp, int digits)
{
    // Civil date from the day count (proleptic Gregorian).
    const int64_t z = std::clamp<int64_t>(stamp.days, -719468, 2932896) + 719468;
    const int64_t era = z / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned day = doy - (153 * mp + 2) / 5 + 1;
    // mp counts months from March, so 0 to 9 are March to December and 10 and 11 are January and
    // February, which belong to the next calendar year. Day 0 gives doe 135080, yoe 369, doy 306
    // and mp 10, hence 01/01 of 369 + 1600 + 1 = 1970.
    const unsigned month = mp < 10 ? mp + 3 : mp - 9;
    const int64_t year = static_cast<int64_t>(yoe) + era * 400 + (month <= 2);
    const bool nano = digits > 6;
    const int64_t perSecond = nano ? 1000000000LL : 1000000LL;
    const double seconds = std::isfinite(stamp.secondsOfDay) ? std::clamp(stamp.secondsOfDay, 0.0, 86399.999999999) : 0.0;
    // Rounding happens once, on the whole time of day, so a carry runs through seconds, minutes
    // and hours. The upper bound is needed because 86399.999999999 s rounds to 86400000000
    // microseconds, which would print as 24:00:00; it becomes 23:59:59.999999 instead.
    const int64_t ticks = std::min<int64_t>(std::llround(seconds * static_cast<double>(perSecond)), 86400 * perSecond - 1);
    const int64_t whole = ticks / perSecond;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%02u/%02u/%04lld,%02lld:%02lld:%02lld.%0*lld", day, month,
                  static_cast<long long>(std::clamp<int64_t>(year, 0, 9999)), static_cast<long long>(whole / 3600),
                  static_cast<long long>(whole / 60 % 60), static_cast<long long>(whole % 60), nano ? 9 : 6,
                  static_cast<long long>(ticks % perSecond));
    return buffer;
}

} // namespace detail

namespace {

// The view points into the text given to the parser, so that text has to outlive every Line and
// every field split from one.
struct Line
{
    std::string_view text;
    int number;
};

// Holds the reading position and the notes that become summary warnings. An object serves for one
// parse() call, since neither the position nor the notes are reset.
class ConfigParser
{
public:
    ConfigParser(const char* text, size_t length, const char* fileName,
                 std::vector<KxComtradeWarning>& warnings, int firstLine)
        : file(fileName ? fileName : ""), warnings(warnings)
    {
        splitLines(text, length, firstLine);
    }

    KxComtradeConfig parse();

private:
    void splitLines(const char* text, size_t length, int firstLine);
    void warn(int line, const std::string& message)
    {
        KxComtradeWarning warning;
        warning.file = file.c_str();
        warning.line = line;
        warning.message = message.c_str();
        warnings.push_back(warning);
    }
    // The text in what must be a noun phrase, because throwComtradeError puts "expected " in front
    // of it.
    [[noreturn]] void fail(int line, const std::string& what)
    {
        detail::throwComtradeError(file.c_str(), line, -1, what.c_str());
    }
    // Hands out the current line and steps past it. The reference stays valid because lines is not
    // changed after construction. At the end of the text it throws, naming the line after the last
    // one, or the first line number when there are no lines.
    const Line& next(const char* what)
    {
        if (at >= lines.size())
            fail(lines.empty() ? firstLineNumber : lines.back().number + 1, what);
        return lines[at++];
    }
    bool atEnd() const { return at >= lines.size(); }

    void parseHeader(KxComtradeConfig& config);
    void parseCounts(int64_t& analogCount, int64_t& digitalCount);
    // The index in a channel line's first field (fields split), clamped to int
    // into index; the first index of a kind that does not follow the channels
    // read so far gets one warning. Returns the index as read, for messages.
    int64_t parseChannelIndex(const Line& line, const char* article, const char* kind, size_t channelsRead,
                              bool& sequenceWarned, int& index);
    void parseAnalog(const Line& line, KxComtradeConfig& config);
    void parseDigital(const Line& line, KxComtradeConfig& config);
    void parseRates(KxComtradeConfig& config);
    void parseStamps(KxComtradeConfig& config);
    void parseFileType(KxComtradeConfig& config);
    void parseTail(KxComtradeConfig& config);

    std::string file;
    // Belongs to the caller and is appended to as reading goes on, so warnings already given
    // remain there when a later line throws.
    std::vector<KxComtradeWarning>& warnings;
    std::vector<Line> lines;
    size_t at = 0;
    int firstLineNumber = 1;
    // Shared scratch space: each line that is split overwrites the fields of the line before, so
    // needed values must be taken out first.
    std::vector<std::string_view> fields;
    bool emptySkewSeen = false;
    // Remembers the first analog line with a fractional limit. Whether that deserves a warning
    // depends on the file type, which is read only later.
    bool realRangeLine = false;
    int realRangeLineNumber = 0;
    bool analogSequenceWarned = false;
    bool digitalSequenceWarned = false;
    // Lines without a state are counted and reported once by parse(), so a record with hundreds of
    // status channels does not give hundreds of warnings.
    int missingStateLines = 0;
    int firstMissingStateLine = 0;
    int ignoredSegments = 0;
    int firstIgnoredSegmentLine = 0;
};

void ConfigParser::splitLines(const char* text, size_t length, int firstLine)
{
    firstLineNumber = firstLine;
    // Padding (0x1A) after the last line is dropped with a note.
    size_t end = length;
    // NUL bytes at the end are dropped together with 0x1A. The same bytes further up stay part of
    // their line.
    while (end > 0 && (text[end - 1] == '\x1a' || text[end - 1] == '\0'))
        --end;
    if (end < length) {
        KxComtradeWarning warning;
        warning.file = file.c_str();
        // The offset counts from the start of the text passed in. The warning's line stays 0, so
        // toString prints the byte position.
        warning.offset = static_cast<int64_t>(end);
        warning.message = ("padding bytes (0x1A) after the last line: " + std::to_string(length - end) + " bytes ignored").c_str();
        warnings.push_back(warning);
    }
    size_t start = 0;
    int number = firstLine;
    // Blank lines are kept so that numbers match the file, while a newline at the very end adds no
    // empty line. A carriage return is removed only directly before the line break.
    while (start < end) {
        size_t stop = start;
        while (stop < end && text[stop] != '\n')
            ++stop;
        std::string_view line(text + start, stop - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back({line, number++});
        start = stop + 1;
    }
}

void ConfigParser::parseHeader(KxComtradeConfig& config)
{
    const Line& line = next("the station line \"station,device,year\"");
    detail::splitFields(line.text, fields);
    // Taken without a size check here and in other methods, which relies on splitFields yielding
    // at least one field even for an empty line.
    config.station = std::string(fields[0]).c_str();
    config.device = fields.size() > 1 ? std::string(fields[1]).c_str() : "";
    if (fields.size() < 2)
        warn(line.number, "no recording device field");
    // The 1991 layout has no year field, so its absence is what identifies that revision and calls
    // for no warning.
    if (fields.size() < 3) {
        config.revision = 1991;
        return;
    }
    config.revisionText = std::string(fields[2]).c_str();
    int64_t year = 0;
    if (!detail::parseInteger(fields[2], year)) {
        warn(line.number, "revision year \"" + std::string(fields[2]) + "\" is not a number; read as 1999");
        config.revision = 1999;
    } else if (year == 1991 || year == 1999 || year == 2013) {
        config.revision = static_cast<int>(year);
    } else {
        // An unknown year falls back to the nearest earlier known layout, or to 1991 when there is
        // none: 2020 reads as 2013, 2001 as 1999 and 1985 as 1991. Later steps can thus rely on
        // exactly these three values.
        config.revision = year > 2013 ? 2013 : year < 1991 ? 1991 : 1999;
        warn(line.number, "revision year " + std::to_string(year) + " is not 1991, 1999 or 2013; read as " +
                              std::to_string(config.revision));
    }
    if (fields.size() > 3)
        warn(line.number, "extra fields after the revision year");
}

void ConfigParser::parseCounts(int64_t& analogCount, int64_t& digitalCount)
{
    const Line& line = next("the channel counts \"total,nA,nD\"");
    detail::splitFields(line.text, fields);
    const char* what = "the channel counts \"total,nA,nD\"";
    if (fields.size() < 3)
        fail(line.number, what);
    // Reads a count such as "8A": the last character must be the suffix in either case, and what
    // remains must be a number of zero or more.
    auto count = [&](std::string_view field, char suffix, int64_t& value) {
        if (field.empty() || (field.back() != suffix && field.back() != suffix + ('a' - 'A')))
            fail(line.number, what);
        field.remove_suffix(1);
        if (!detail::parseInteger(field, value) || value < 0)
            fail(line.number, what);
    };
    int64_t total = 0;
    if (!detail::parseInteger(fields[0], total))
        fail(line.number, what);
    count(fields[1], 'A', analogCount);
    count(fields[2], 'D', digitalCount);
    // The channel lines must be there, so the counts are bounded by the text.
    const int64_t available = static_cast<int64_t>(lines.size() - at);
    // Each count is compared by itself before the sum, so the addition cannot overflow on huge
    // numbers. With 12 lines left, "14,8A,6D" fails because 8 + 6 exceeds 12. The same bound keeps
    // the reserve calls in parse() in proportion to the text.
    if (analogCount > available || digitalCount > available || analogCount + digitalCount > available)
        fail(line.number, "channel counts that the file holds lines for (" + std::to_string(available) +
                              " lines follow)");
    // The total is used for nothing else, so a mismatch only warns and the two separate counts
    // stand.
    if (total != analogCount + digitalCount)
        warn(line.number, "total channel count " + std::to_string(total) + " is not " +
                              std::to_string(analogCount) + " + " + std::to_string(digitalCount));
}

int64_t ConfigParser::parseChannelIndex(const Line& line, const char* article, const char* kind, size_t channelsRead,
                                        bool& sequenceWarned, int& index)
{
    int64_t read = 0;
    if (!detail::parseInteger(fields[0], read))
        fail(line.number, std::string(article) + " " + kind + " index");
    index = static_cast<int>(std::clamp<int64_t>(read, INT32_MIN, INT32_MAX));
    // With two channels read, the next index should be 3, and a 7 warns. Channels are stored in
    // file order whatever their index says. One gap would put all later indexes out of step, hence
    // the flag that silences further warnings of that kind.
    if (!sequenceWarned && index != static_cast<int>(channelsRead) + 1) {
        sequenceWarned = true;
        warn(line.number, std::string(kind) + " index " + std::to_string(read) + " out of sequence");
    }
    return read;
}

void ConfigParser::parseAnalog(const Line& line, KxComtradeConfig& config)
{
    detail::splitFields(line.text, fields);
    if (fields.size() < 10)
        fail(line.number, "an analog channel line of at least 10 fields (index,name,phase,circuit,units,a,b,skew,min,max)");
    KxComtradeAnalog channel;
    const int64_t index =
        parseChannelIndex(line, "an", "analog channel", config.analogs.size(), analogSequenceWarned, channel.index);
    channel.name = std::string(fields[1]).c_str();
    channel.phase = std::string(fields[2]).c_str();
    channel.circuit = std::string(fields[3]).c_str();
    channel.units = std::string(fields[4]).c_str();
    // The multiplier is the one number here with no substitute: without it samples cannot be
    // scaled, so reading stops. The offset may be empty, and skew and limits fall back to 0.
    if (!detail::parseNumber(fields[5], channel.a) || !std::isfinite(channel.a))
        fail(line.number, "the multiplier a of analog channel " + std::to_string(index));
    if (fields[6].empty()) {
        warn(line.number, "empty offset b; 0 taken");
        channel.b = 0.0;
    } else if (!detail::parseNumber(fields[6], channel.b) || !std::isfinite(channel.b)) {
        fail(line.number, "the offset b of analog channel " + std::to_string(index));
    }
    if (fields[7].empty()) {
        // Empty skew is reported for the first channel only, while unreadable text in the field is
        // reported each time.
        if (!emptySkewSeen)
            warn(line.number, "empty skew field; 0 taken");
        emptySkewSeen = true;
    } else if (!detail::parseNumber(fields[7], channel.skewUs) || !std::isfinite(channel.skewUs)) {
        warn(line.number, "skew \"" + std::string(fields[7]) + "\" is not a number; 0 taken");
        channel.skewUs = 0.0;
    }
    for (int i = 0; i < 2; ++i) {
        double& bound = i == 0 ? channel.minimum : channel.maximum;
        if (!detail::parseNumber(fields[8 + i], bound) || !std::isfinite(bound)) {
            warn(line.number, std::string(i == 0 ? "minimum" : "maximum") + " \"" + std::string(fields[8 + i]) +
                                  "\" is not a number; 0 taken");
            bound = 0.0;
        } else if (bound != std::trunc(bound) && !realRangeLine) {
            realRangeLine = true;
            realRangeLineNumber = line.number;
        }
    }
    // Decided by field count and not by revision, so a 1991 file that carries the factors has them
    // read too. With 10 to 12 fields the extra ones are left alone and the defaults 1, 1 and P
    // stay.
    if (fields.size() >= 13) {
        double primary = 0.0, secondary = 0.0;
        const bool ratiosRead = detail::parseNumber(fields[10], primary) && detail::parseNumber(fields[11], secondary);
        // Both factors are taken or neither, so a readable primary is not paired with a default
        // secondary.
        if (ratiosRead && std::isfinite(primary) && std::isfinite(secondary) && primary > 0 && secondary > 0) {
            channel.primary = primary;
            channel.secondary = secondary;
        } else {
            warn(line.number, "primary and secondary factors unreadable; 1 taken");
        }
        const std::string_view flag = fields[12];
        if (flag.size() == 1 && (flag[0] == 'P' || flag[0] == 'p' || flag[0] == 'S' || flag[0] == 's')) {
            // Clearing bit 0x20 turns the lower-case letter into upper case: 'p' is 0x70 and
            // becomes 0x50, 'P'. Later code need only compare with capitals.
            channel.ps = static_cast<char>(flag[0] & ~0x20);
        } else {
            warn(line.number, "primary/secondary flag \"" + std::string(flag) + "\" is not P or S; P taken");
        }
        if (fields.size() > 13)
            warn(line.number, "extra fields after the primary/secondary flag");
    } else if (config.revision != 1991) {
        warn(line.number, "analog channel line without primary, secondary and P/S fields");
    }
    config.analogs.push_back(channel);
}

void ConfigParser::parseDigital(const Line& line, KxComtradeConfig& config)
{
    detail::splitFields(line.text, fields);
    if (fields.size() < 2)
        fail(line.number, "a status channel line \"index,name,phase,circuit,state\"");
    KxComtradeDigital channel;
    parseChannelIndex(line, "a", "status channel", config.digitals.size(), digitalSequenceWarned, channel.index);
    channel.name = std::string(fields[1]).c_str();
    std::string_view state;
    // The field count picks the layout: 3 fields put the state third, 5 put it after phase and
    // circuit, and 2 or 4 have no state at all.
    if (fields.size() == 3) {
        state = fields[2];  // the 1991 layout: index, name, state
    } else if (fields.size() >= 4) {
        channel.phase = std::string(fields[2]).c_str();
        channel.circuit = std::string(fields[3]).c_str();
        if (fields.size() >= 5)
            state = fields[4];
        if (fields.size() > 5)
            warn(line.number, "extra fields after the normal state");
    }
    // A state field that is missing is only counted, whereas one that is present but empty falls
    // through to the "is not 0 or 1" warning. Both leave normalState at 0.
    if (fields.size() == 2 || fields.size() == 4) {
        if (missingStateLines++ == 0)
            firstMissingStateLine = line.number;
    } else if (state == "1") {
        channel.normalState = 1;
    } else if (state != "0") {
        warn(line.number, "normal state \"" + std::string(state) + "\" is not 0 or 1; 0 taken");
    }
    config.digitals.push_back(channel);
}

void ConfigParser::parseRates(KxComtradeConfig& config)
{
    {
        const Line& line = next("the line frequency");
        detail::splitFields(line.text, fields);
        if (!detail::parseNumber(fields[0], config.lineFrequencyHz) || !std::isfinite(config.lineFrequencyHz)) {
            warn(line.number, "line frequency \"" + std::string(fields[0]) + "\" is not a number; 0 taken");
            config.lineFrequencyHz = 0.0;
        }
    }
    const Line& countLine = next("the number of sampling rates");
    detail::splitFields(countLine.text, fields);
    int64_t rateCount = 0;
    if (!detail::parseInteger(fields[0], rateCount) || rateCount < 0)
        fail(countLine.number, "the number of sampling rates");
    // Every declared rate needs its own line, so this stops an oversized count before the table is
    // read.
    if (rateCount > static_cast<int64_t>(lines.size() - at))
        fail(countLine.number, "a number of sampling rates that the file holds lines for");
    // A count of 0 is still followed by one line, from which only the last sample number is kept.
    // rates then stays empty, which marks a record timed by its stamps alone.
    const int64_t tableLines = rateCount == 0 ? 1 : rateCount;
    int64_t previousEnd = 0;
    for (int64_t i = 0; i < tableLines; ++i) {
        const Line& line = next("a sampling rate line \"rate,endsamp\"");
        detail::splitFields(line.text, fields);
        KxComtradeRate rate;
        if (fields.size() < 2 || !detail::parseNumber(fields[0], rate.rateHz) || !std::isfinite(rate.rateHz) ||
            !detail::parseInteger(fields[1], rate.endSample))
            fail(line.number, "a sampling rate line \"rate,endsamp\"");
        if (rateCount == 0) {
            config.declaredSamples = std::max<int64_t>(rate.endSample, 0);
            break;
        }
        // Keeps the end samples strictly rising from at least 1, so each segment covers one sample
        // or more. Ends of 100, 100 and 300 leave two segments, 1 to 100 and 101 to 300, and the
        // repeated one is counted as ignored.
        if (rate.endSample <= previousEnd) {
            if (ignoredSegments++ == 0)
                firstIgnoredSegmentLine = line.number;
            continue;
        }
        if (rate.rateHz < 0) {
            warn(line.number, "negative sampling rate; 0 taken");
            rate.rateHz = 0;
        }
        previousEnd = rate.endSample;
        config.rates.push_back(rate);
    }
    if (!config.rates.empty())
        config.declaredSamples = config.rates.back().endSample;
    if (ignoredSegments > 0)
        warn(firstIgnoredSegmentLine, std::to_string(ignoredSegments) +
                                          " rate segments do not end after the previous one (repeated or empty); ignored");
}

void ConfigParser::parseStamps(KxComtradeConfig& config)
{
    int digits[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        const Line& line = next(i == 0 ? "the start time \"dd/mm/yyyy,hh:mm:ss.ssssss\""
                                       : "the trigger time \"dd/mm/yyyy,hh:mm:ss.ssssss\"");
        std::string_view text = detail::trimField(line.text);
        (i == 0 ? config.startTime : config.triggerTime) = std::string(text).c_str();
        detail::ComtradeStamp stamp;
        // The revision must be known by now: in a 1991 file "03/04/98" is 4 March, in later ones 3
        // April.
        if (detail::parseComtradeStamp(text, config.revision == 1991, stamp))
            digits[i] = stamp.fractionDigits;
        else
            warn(line.number, std::string(i == 0 ? "start" : "trigger") + " time \"" + std::string(text) +
                                  "\" is not a date and time");
    }
    // One stamp with more than six decimals is enough, but only from revision 2013 on. The flag
    // makes stampUnitSeconds count in 1e-9 s instead of 1e-6 s.
    config.nanoseconds = config.revision >= 2013 && std::max(digits[0], digits[1]) > 6;
}

void ConfigParser::parseFileType(KxComtradeConfig& config)
{
    const Line& line = next("the file type ASCII, BINARY, BINARY32 or FLOAT32");
    const std::string type(detail::trimField(line.text));
    if (detail::equalsNoCase(type.c_str(), "ASCII"))
        config.fileType = KxComtradeFileType::Ascii;
    else if (detail::equalsNoCase(type.c_str(), "BINARY"))
        config.fileType = KxComtradeFileType::Binary;
    else if (detail::equalsNoCase(type.c_str(), "BINARY32"))
        config.fileType = KxComtradeFileType::Binary32;
    else if (detail::equalsNoCase(type.c_str(), "FLOAT32"))
        config.fileType = KxComtradeFileType::Float32;
    else
        fail(line.number, "the file type ASCII, BINARY, BINARY32 or FLOAT32, not \"" + type + "\"");
}

void ConfigParser::parseTail(KxComtradeConfig& config)
{
    // The 1991 layout ends with the file type. Anything after it is left for parse() to report as
    // unexpected lines.
    if (config.revision == 1991)
        return;
    if (atEnd()) {
        warn(lines.empty() ? firstLineNumber : lines.back().number, "no time multiplier line; 1 taken");
        return;
    }
    {
        const Line& line = next("the time multiplier");
        detail::splitFields(line.text, fields);
        double multiplier = 0.0;
        if (!detail::parseNumber(fields[0], multiplier) || !std::isfinite(multiplier) || multiplier <= 0) {
            warn(line.number, "time multiplier \"" + std::string(fields[0]) + "\" is not a positive number; 1 taken");
        } else {
            config.timeMultiplier = multiplier;
        }
    }
    if (config.revision < 2013)
        return;
    for (int i = 0; i < 2; ++i) {
        // The first absent or blank line ends the tail, so a missing time code gives one warning
        // and the quality line is not looked for. The blank line is not consumed; parse() skips
        // it.
        if (atEnd() || detail::trimField(lines[at].text).empty()) {
            warn(atEnd() ? lines.back().number : lines[at].number,
                 i == 0 ? "no time code line" : "no time quality line");
            return;
        }
        // Cannot throw, since the end of the text was ruled out just above, so the message is
        // empty.
        const Line& line = next("");
        detail::splitFields(line.text, fields);
        KxString& first = i == 0 ? config.timeCode : config.timeQuality;
        KxString& second = i == 0 ? config.localCode : config.leapSecond;
        first = std::string(fields[0]).c_str();
        second = fields.size() > 1 ? std::string(fields[1]).c_str() : "";
    }
}

// The steps follow the order of the lines in the file, as each one starts where the last stopped.
// Summary warnings come after the part they sum up, so the list is not sorted by line number.
KxComtradeConfig ConfigParser::parse()
{
    KxComtradeConfig config;
    parseHeader(config);
    int64_t analogCount = 0, digitalCount = 0;
    parseCounts(analogCount, digitalCount);
    config.analogs.reserve(static_cast<size_t>(analogCount));
    config.digitals.reserve(static_cast<size_t>(digitalCount));
    for (int64_t i = 0; i < analogCount; ++i)
        parseAnalog(next("an analog channel line"), config);
    for (int64_t i = 0; i < digitalCount; ++i)
        parseDigital(next("a status channel line"), config);
    if (missingStateLines > 0)
        warn(firstMissingStateLine, std::to_string(missingStateLines) + " status channel lines without a normal-state field; 0 taken");
    parseRates(config);
    parseStamps(config);
    parseFileType(config);
    parseTail(config);
    // Fractional limits are normal for FLOAT32, so the remark made while reading the analog lines
    // is settled only now.
    if (realRangeLine && config.fileType != KxComtradeFileType::Float32)
        warn(realRangeLineNumber, "real-number minimum or maximum where integers are expected");
    int extra = 0;
    int firstExtra = 0;
    for (; at < lines.size(); ++at) {
        if (detail::trimField(lines[at].text).empty())
            continue;
        if (extra++ == 0)
            firstExtra = lines[at].number;
    }
    if (extra > 0)
        warn(firstExtra, std::to_string(extra) + " unexpected lines after the configuration ignored");
    return config;
}

} // namespace

// Whole days and times of day are subtracted separately, which keeps small fractions exact. From
// 31/12/2020,23:59:59.5 to 01/01/2021,00:00:00.25 it is 1 * 86400 + (0.25 - 86399.5) = 0.75 s. A
// trigger before the start gives a negative result.
double KxComtradeConfig::triggerOffsetSeconds() const
{
    const bool monthFirst = revision == 1991;
    detail::ComtradeStamp start, trigger;
    if (!detail::parseComtradeStamp(startTime.c_str(), monthFirst, start) ||
        !detail::parseComtradeStamp(triggerTime.c_str(), monthFirst, trigger))
        return std::numeric_limits<double>::quiet_NaN();
    return static_cast<double>(trigger.days - start.days) * 86400.0 + (trigger.secondsOfDay - start.secondsOfDay);
}

namespace detail {

KxComtradeConfig parseComtradeConfig(const char* text, size_t length, const char* fileName,
                                     std::vector<KxComtradeWarning>& warnings, int firstLine)
{
    ConfigParser parser(text, length, fileName, warnings, firstLine);
    return parser.parse();
}

void throwComtradeError(const char* file, int line, int64_t offset, const char* what)
{
    std::string message = file ? file : "";
    if (line > 0)
        message += ", line " + std::to_string(line);
    else if (offset >= 0)
        message += ", byte " + std::to_string(offset);
    message += ": expected ";
    message += what;
    // The exception is thrown as a pointer, so a handler must catch KxException*; catching by
    // reference does not match it.
    throw new KxException("COMTRADE Error", message.c_str(), nullptr);
}

// Folds only a to z, independent of locale; other bytes must be equal as they are.
bool equalsNoCase(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b) {
        char x = *a, y = *b;
        if (x >= 'a' && x <= 'z')
            x = static_cast<char>(x - 32);
        if (y >= 'a' && y <= 'z')
            y = static_cast<char>(y - 32);
        if (x != y)
            return false;
    }
    // The loop ends with the shorter text, so this test separates "BINARY" from "BINARY32": one
    // side is at its end and the other at '3'.
    return *a == *b;
}

std::string formatComtradeNumber(double value)
{
    char buffer[64];
    // to_chars ignores the locale, so the decimal sign is a point and cannot be mistaken for a
    // field separator. It writes no terminating NUL, which is why the string is built from the end
    // pointer.
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec != std::errc())
        return "0";
    return std::string(buffer, end);
}

// Every revision below 2013 is written in the 1999 layout. Text fields go out unquoted, so they
// must hold no commas or line breaks.
std::string formatComtradeConfig(const KxComtradeConfig& config)
{
    std::string out;
    const char* eol = "\r\n";
    auto field = [](const KxString& s) { return std::string(s.c_str()); };
    const bool v2013 = config.revision >= 2013;
    out += field(config.station) + "," + field(config.device) + "," + (v2013 ? "2013" : "1999") + eol;
    out += std::to_string(config.analogs.size() + config.digitals.size()) + "," +
           std::to_string(config.analogs.size()) + "A," + std::to_string(config.digitals.size()) + "D" + eol;
    for (size_t i = 0; i < config.analogs.size(); ++i) {
        const KxComtradeAnalog& a = config.analogs[i];
        // Channels are renumbered from 1 by position and the stored index is not used, so the
        // output is in sequence even if the source was not.
        out += std::to_string(i + 1) + "," + field(a.name) + "," + field(a.phase) + "," + field(a.circuit) + "," +
               field(a.units) + "," + formatComtradeNumber(a.a) + "," + formatComtradeNumber(a.b) + "," +
               formatComtradeNumber(a.skewUs) + "," + formatComtradeNumber(a.minimum) + "," +
               formatComtradeNumber(a.maximum) + "," + formatComtradeNumber(a.primary) + "," +
               formatComtradeNumber(a.secondary) + "," + (a.ps == 'S' ? "S" : "P") + eol;
    }
    for (size_t i = 0; i < config.digitals.size(); ++i) {
        const KxComtradeDigital& d = config.digitals[i];
        out += std::to_string(i + 1) + "," + field(d.name) + "," + field(d.phase) + "," + field(d.circuit) + "," +
               (d.normalState ? "1" : "0") + eol;
    }
    out += formatComtradeNumber(config.lineFrequencyHz) + eol;
    out += std::to_string(config.rates.size()) + eol;
    // Writes the single line that parseRates expects after a count of 0, so declaredSamples
    // survives a round trip.
    if (config.rates.empty())
        out += "0," + std::to_string(config.declaredSamples) + eol;
    for (const KxComtradeRate& rate : config.rates)
        out += formatComtradeNumber(rate.rateHz) + "," + std::to_string(rate.endSample) + eol;
    // Both stamps are copied as stored, so they must already be day first, as formatComtradeStamp
    // writes them.
    out += field(config.startTime) + eol;
    out += field(config.triggerTime) + eol;
    out += std::string(toString(config.fileType)) + eol;
    out += formatComtradeNumber(config.timeMultiplier) + eol;
    if (v2013) {
        // Empty codes become "0", so both lines have two filled fields and parseTail does not take
        // them for missing.
        out += (config.timeCode.isEmpty() ? std::string("0") : field(config.timeCode)) + "," +
               (config.localCode.isEmpty() ? std::string("0") : field(config.localCode)) + eol;
        out += (config.timeQuality.isEmpty() ? std::string("0") : field(config.timeQuality)) + "," +
               (config.leapSecond.isEmpty() ? std::string("0") : field(config.leapSecond)) + eol;
    }
    return out;
}

} // namespace detail
