// The link between the reader's and writer's columns and KxRecord: which
// record fields, trace fields and properties a configuration lands in.
#include "foundation/KxException.h"
#include "records/KxComtradeReader.h"
#include "records/KxComtradeText.h"
#include "records/KxComtradeWriter.h"
#include "records/KxRecord.h"

#include <climits>
#include <cmath>
#include <limits>
#include <string>

namespace {

// The key and value that mark a status trace. fillRecord() writes them and describe() compares
// against them, so a change here must suit both directions.
constexpr const char* traceType = "type";
constexpr const char* digitalType = "digital";

std::string number(double value) { return detail::formatComtradeNumber(value); }

// "[Section]" lines and "key = value" pairs of an information file, as
// "inf.Section.key" properties; other lines are left to the full text.
void addInfoProperties(KxRecord& record, const KxString& text)
{
    // Stays empty until the first heading, so a pair "a = 1" above every section becomes the
    // property "inf..a", with two dots.
    std::string section;
    std::string_view rest(text.c_str(), text.length());
    while (!rest.empty()) {
        const size_t newline = rest.find('\n');
        // Trimming also drops the '\r' of a CRLF line; otherwise the test for a closing ']' would
        // fail on such files.
        std::string_view line = detail::trimField(rest.substr(0, newline));
        rest = newline == std::string_view::npos ? std::string_view() : rest.substr(newline + 1);
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            section = std::string(detail::trimField(line.substr(1, line.size() - 2)));
            continue;
        }
        // Only the first '=' separates, so "formula = a=b" gives the value "a=b". A line without
        // '=' or starting with it is skipped.
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos || equals == 0)
            continue;
        const std::string key = "inf." + section + "." + std::string(detail::trimField(line.substr(0, equals)));
        record.setProperty(key.c_str(), std::string(detail::trimField(line.substr(equals + 1))).c_str());
    }
}

// Joins the rate sections in file order, for example "1200 Hz to sample 2400; 60 Hz to sample
// 3000". A configuration without rates gives an empty text.
std::string ratesText(const KxComtradeConfig& config)
{
    std::string text;
    for (const KxComtradeRate& rate : config.rates) {
        if (!text.empty())
            text += "; ";
        text += number(rate.rateHz) + " Hz to sample " + std::to_string(rate.endSample);
    }
    return text;
}

// Reads a property as a number and gives the fallback when the text is empty, is not wholly a
// number or is not finite. The finite test is needed because from_chars also accepts "inf" and
// "nan".
double propertyNumber(const KxRecord& record, const char* key, double fallback)
{
    double value = 0;
    return detail::parseNumber(record.getProperty(key).c_str(), value) && std::isfinite(value) ? value : fallback;
}

} // namespace

// The file is first read into the reader's own members. The record is touched only after that has
// succeeded, so a cancelled or throwing read leaves it as it was.
bool KxComtradeReader::read(const char* path, KxRecord& record)
{
    if (!read(path))
        return false;
    fillRecord(record, &samples);
    return true;
}

// Passing null makes fillRecord() copy, so the columns stay in the reader and several records can
// be filled from one read.
void KxComtradeReader::fill(KxRecord& record) const
{
    fillRecord(record, nullptr);
}

// Builds the record from config, texts and samples. handOver, when given, must point at this
// reader's own samples: the row count and the status states are read through samples, while the
// time and analog columns are moved out through handOver.
void KxComtradeReader::fillRecord(KxRecord& record, KxComtradeSamples* handOver) const
{
    const size_t rows = samples.size();
    // Record sizes are int. The check comes before create(), so a record that is too long throws
    // while the target is still unchanged.
    if (rows > static_cast<size_t>(INT_MAX))
        detail::throwComtradeError("", 0, -1, "a record of fewer than 2^31 samples");
    // Taken now because the time column, from which size() is computed, may be moved away further
    // down.
    const int n = static_cast<int>(rows);
    const int analogCount = static_cast<int>(config.analogs.size());
    const int digitalCount = static_cast<int>(config.digitals.size());
    // Analog traces come first and status traces follow: with 3 analog channels, the first status
    // channel is trace 3.
    record.create(analogCount + digitalCount, 0, 1024);
    record.setName(config.station.c_str());
    record.setDeviceName(config.device.c_str());
    record.setDescription(headerText.c_str());
    // Starts from an empty set, so that an entry the new record lacks, such as an old "inf." key,
    // does not linger.
    record.getProperties() = KxProperties();
    record.setProperty("station", config.station.c_str());
    record.setProperty("device", config.device.c_str());
    record.setProperty("revision", std::to_string(config.revision).c_str());
    record.setProperty("start time", config.startTime.c_str());
    record.setProperty("trigger time", config.triggerTime.c_str());
    // A trigger offset that is not finite gets no property at all, rather than a text that is no
    // usable number.
    const double triggerOffset = config.triggerOffsetSeconds();
    if (std::isfinite(triggerOffset))
        record.setProperty("trigger offset", number(triggerOffset).c_str());
    // describe() reads this key back, along with "time multiplier", "stamp unit", "revision" and
    // the two times. Renaming one here means renaming it there.
    record.setProperty("line frequency", number(config.lineFrequencyHz).c_str());
    record.setProperty("file type", toString(config.fileType));
    record.setProperty("time multiplier", number(config.timeMultiplier).c_str());
    record.setProperty("stamp unit", config.nanoseconds ? "ns" : "us");
    record.setProperty("sampling rates", ratesText(config).c_str());
    if (config.revision >= 2013) {
        record.setProperty("time code", config.timeCode.c_str());
        record.setProperty("local code", config.localCode.c_str());
        record.setProperty("time quality", config.timeQuality.c_str());
        record.setProperty("leap second", config.leapSecond.c_str());
    }
    record.setProperty("values", valueChoice == Primary ? "primary" : valueChoice == Secondary ? "secondary" : "recorded");
    if (!infoText.isEmpty()) {
        record.setProperty("information", infoText.c_str());
        addInfoProperties(record, infoText);
    }

    // Columns handed over move into the record's traces without a copy.
    if (handOver)
        record.getDomain().samples = std::move(handOver->time);
    else
        record.getDomain().append(samples.time.data(), n);
    record.getDomain().samplesChanged();
    for (int i = 0; i < analogCount; ++i) {
        const KxComtradeAnalog& channel = config.analogs[static_cast<size_t>(i)];
        KxRecord::Trace* trace = record.getTrace(i);
        if (handOver)
            trace->samples = std::move(handOver->analog[static_cast<size_t>(i)]);
        else
            trace->append(samples.analog[static_cast<size_t>(i)].data(), n);
        trace->samplesChanged();
        double scale = 1.0, offset = 0.0;
        // The samples stay raw whichever values were chosen; the choice of primary or secondary
        // takes effect only through this scale and offset.
        getConversion(i, scale, offset);
        record.setTraceName(i, channel.name.c_str());
        record.setTraceScale(i, scale);
        record.setTraceOffset(i, offset);
        trace->units = channel.units;
        trace->phase = channel.phase;
        trace->circuit = channel.circuit;
        // Microseconds to seconds: a skew of 50 becomes 0.00005. describe() multiplies by 1e6 to
        // go back.
        trace->skew = channel.skewUs * 1e-6;
        trace->primaryRatio = channel.primary;
        trace->secondaryRatio = channel.secondary;
        trace->channelNumber = channel.index;
        // An explicit choice of values overrides the channel's own flag, so that the "ps" property
        // agrees with the scale set above.
        const char ps = valueChoice == Primary ? 'P' : valueChoice == Secondary ? 'S' : channel.ps;
        trace->properties.addProperty(traceType, "analog");
        trace->properties.addProperty("ps", ps == 'S' ? "S" : "P");
        trace->properties.addProperty("minimum", number(channel.minimum).c_str());
        trace->properties.addProperty("maximum", number(channel.maximum).c_str());
    }
    for (int j = 0; j < digitalCount; ++j) {
        const KxComtradeDigital& channel = config.digitals[static_cast<size_t>(j)];
        const int index = analogCount + j;
        KxRecord::Trace* trace = record.getTrace(index);
        double* values = trace->extend(n);
        const std::vector<uint8_t>& column = samples.digital[static_cast<size_t>(j)];
        for (int k = 0; k < n; ++k) {
            const uint8_t state = column[static_cast<size_t>(k)];
            // The marker 0xFF must not reach the trace as the number 255, so a missing state
            // becomes NaN. describe() turns NaN back into the marker.
            values[k] = state == KxComtradeSamples::digitalMissing ? std::numeric_limits<double>::quiet_NaN() : state;
        }
        trace->samplesChanged();
        // Swapping with an empty vector frees the bytes at once, which keeps peak memory down
        // while the eight times larger double columns grow. With handOver set, column refers to
        // this same vector and must not be read after this point.
        if (handOver)
            std::vector<uint8_t>().swap(handOver->digital[static_cast<size_t>(j)]);
        record.setTraceName(index, channel.name.c_str());
        record.setTraceScale(index, 1.0);
        record.setTraceOffset(index, 0.0);
        trace->phase = channel.phase;
        trace->circuit = channel.circuit;
        trace->channelNumber = channel.index;
        trace->properties.addProperty(traceType, digitalType);
        trace->properties.addProperty("normal state", channel.normalState ? "1" : "0");
    }
}

// The reverse of fillRecord(): sorts the traces into analog and status channels and brings every
// column to the length of the domain. Trace values are passed on raw, with scale and offset as the
// channel's a and b.
void KxComtradeWriter::describe(const KxRecord& record, KxComtradeConfig& config, KxComtradeSamples& samples)
{
    // Channels and columns are appended below, so both outputs must start empty when the caller
    // reuses them.
    config = KxComtradeConfig();
    samples = KxComtradeSamples();
    config.station = record.name;
    config.device = record.device;
    config.revision = 1999;
    config.startTime = record.getProperty("start time");
    config.triggerTime = record.getProperty("trigger time");
    int64_t revision = 1999;
    if (detail::parseInteger(record.getProperty("revision").c_str(), revision) && revision == 1991)
        config.revision = 1991;  // so that the dates are read month first
    config.lineFrequencyHz = propertyNumber(record, "line frequency", 0.0);
    config.timeMultiplier = propertyNumber(record, "time multiplier", 1.0);
    config.nanoseconds = record.getProperty("stamp unit") == "ns";
    const int n = record.getSampleCount();
    const double* domain = record.getXData();
    samples.time.assign(domain, domain + n);
    for (int i = 0; i < record.getTraceCount(); ++i) {
        const KxRecord::Trace* trace = record.getTrace(i);
        // A trace may differ in length from the domain. With 5 domain samples, a trace of 3 leaves
        // the last two marked missing, and a trace of 7 loses its last two.
        const int size = std::min(trace->size(), n);
        const double* values = trace->data();
        // A trace without this property, such as one not filled from a file, counts as analog.
        if (trace->properties.getProperty(traceType) == digitalType) {
            KxComtradeDigital channel;
            // Channels are numbered afresh from 1 within their kind, in trace order; the trace's
            // channelNumber is not used.
            channel.index = static_cast<int>(config.digitals.size()) + 1;
            channel.name = trace->name;
            channel.phase = trace->phase;
            channel.circuit = trace->circuit;
            channel.normalState = trace->properties.getProperty("normal state") == "1" ? 1 : 0;
            config.digitals.push_back(channel);
            // Prefilled as missing, so the loop only has to set the known states. Any value other
            // than zero counts as 1, for example 0.5.
            std::vector<uint8_t> column(static_cast<size_t>(n), KxComtradeSamples::digitalMissing);
            for (int k = 0; k < size; ++k)
                if (!std::isnan(values[k]))
                    column[static_cast<size_t>(k)] = values[k] != 0.0 ? 1 : 0;
            samples.digital.push_back(std::move(column));
            continue;
        }
        KxComtradeAnalog channel;
        channel.index = static_cast<int>(config.analogs.size()) + 1;
        channel.name = trace->name;
        channel.units = trace->units;
        channel.phase = trace->phase;
        channel.circuit = trace->circuit;
        channel.a = std::isfinite(trace->scale) ? trace->scale : 1.0;
        channel.b = std::isfinite(trace->offset) ? trace->offset : 0.0;
        channel.skewUs = std::isfinite(trace->skew) ? trace->skew * 1e6 : 0.0;
        // A ratio must be positive and finite. Zero, negative, infinite and NaN values become 1,
        // which leaves a conversion by the ratio neutral.
        channel.primary = trace->primaryRatio > 0 && std::isfinite(trace->primaryRatio) ? trace->primaryRatio : 1.0;
        channel.secondary =
            trace->secondaryRatio > 0 && std::isfinite(trace->secondaryRatio) ? trace->secondaryRatio : 1.0;
        channel.ps = trace->properties.getProperty("ps") == "S" ? 'S' : 'P';
        config.analogs.push_back(channel);
        std::vector<double> column(static_cast<size_t>(n), std::numeric_limits<double>::quiet_NaN());
        std::copy(values, values + size, column.begin());
        samples.analog.push_back(std::move(column));
    }
}

void KxComtradeWriter::write(const KxRecord& record, const char* path) const
{
    KxComtradeConfig config;
    KxComtradeSamples samples;
    describe(record, config, samples);
    write(config, samples, path);
}
