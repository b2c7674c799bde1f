/*
 * Turns a configuration and its sample columns into the text of a .cfg file and the bytes of a
 * .dat file. The work is done on a copy of the configuration, in which the dates, the time
 * multiplier and each channel's conversion are settled first. Only then is the .cfg text made and
 * are the rows encoded, because both must use the same multiplier, a and b. Both results are
 * complete in memory before a file is opened.
 */
#include "records/KxComtradeWriter.h"

#include "foundation/KxException.h"
#include "records/KxComtradeText.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>

namespace {

// Shifting the bytes out one by one makes the order independent of the machine: 0x01020304 is
// stored as 04 03 02 01.
void putLe32(std::string& out, uint32_t value)
{
    const char bytes[4] = {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF),
                           static_cast<char>((value >> 16) & 0xFF), static_cast<char>((value >> 24) & 0xFF)};
    out.append(bytes, 4);
}

void putLe16(std::string& out, uint16_t value)
{
    const char bytes[2] = {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
    out.append(bytes, 2);
}

// The time multiplier whose integer stamps give back the times (to a
// billionth of a stamp): the given one, else the step of a uniform record,
// else one stamp per microsecond (coarser only when the record is too long for
// 32-bit stamps). baseUnit is the stamp unit before the multiplier (s).
double chooseMultiplier(const std::vector<double>& time, double shift, double preferred, double baseUnit, bool binary)
{
    // Magnitudes are compared because ASCII stamps may be negative; binary times have been shifted
    // by the caller.
    double largest = 0.0;
    for (double t : time)
        largest = std::max(largest, std::fabs(t + shift));
    // The binary limit is one below 0xFFFFFFFF, which format() writes for a time that is not
    // finite. The ASCII limit lies just under 2^53, up to which a double holds every integer
    // exactly.
    const double limit = binary ? 4294967294.0 : 9e15;
    auto fits = [&](double multiplier) {
        const double unit = multiplier * baseUnit;
        // Written as a negated comparison so that a NaN unit is refused along with zero and
        // negative ones.
        if (!(unit > 0) || !std::isfinite(unit) || largest / unit > limit)
            return false;
        // Every time must fall on a whole stamp. A time of 0.00025 s passes with a unit of 1 us
        // (250 stamps) but fails with 100 us, where 2.5 stamps round to 2.
        return std::all_of(time.begin(), time.end(), [&](double t) {
            return std::fabs(std::nearbyint((t + shift) / unit) * unit - (t + shift)) <= 1e-9 * unit;
        });
    };
    if (preferred > 0 && std::isfinite(preferred) && fits(preferred))
        return preferred;
    if (time.size() >= 2) {
        // The mean step in base units. Times 0, 0.0005 and 0.001 s with a microsecond base give
        // 500 and the stamps 0, 1, 2.
        const double step = (time.back() - time.front()) / static_cast<double>(time.size() - 1) / baseUnit;
        if (fits(step))
            return step;
    }
    const double microsecond = 1e-6 / baseUnit;
    if (largest / (microsecond * baseUnit) <= limit)
        return microsecond;
    // Rounded up so that the last stamp stays within the limit. A binary record of 10000 s needs
    // 1e10 microsecond stamps; divided by 4294967294 that is 2.33, so the multiplier becomes 3.
    return std::ceil(largest / baseUnit / limit);
}

// How one channel is stored. With keepRaw the numbers go out unchanged under the channel's own a
// and b; otherwise a and b are new and each value is recomputed. The minimum and maximum are in
// stored units, not engineering units.
struct Quantised
{
    bool keepRaw = true;
    double a = 1.0, b = 0.0;
    double minimum = 0.0, maximum = 0.0;
};

// Keeps the raw numbers wherever the file type can hold them and rescales only for the integer
// types. NaN samples are ignored throughout.
Quantised quantise(const KxComtradeAnalog& channel, const std::vector<double>& raw, KxComtradeFileType type)
{
    Quantised q;
    q.a = channel.a;
    q.b = channel.b;
    // The range is symmetric because the lowest integer, 0x8000 or 0x80000000, is the code for a
    // missing sample.
    const double range = type == KxComtradeFileType::Binary ? 32767.0 : 2147483647.0;
    // Starting with low above high lets the later comparison detect a column with no values.
    double low = std::numeric_limits<double>::infinity();
    double high = -low;
    bool integral = true;
    for (double x : raw) {
        if (std::isnan(x))
            continue;
        low = std::min(low, x);
        high = std::max(high, x);
        integral = integral && std::isfinite(x) && x == std::trunc(x);
    }
    const bool any = low <= high;
    if (type == KxComtradeFileType::Ascii || type == KxComtradeFileType::Float32) {
        // ASCII limits are widened to whole numbers: a lowest value of -1.5 gives -2 and a highest
        // of 2.3 gives 3.
        q.minimum = any ? (type == KxComtradeFileType::Ascii ? std::floor(low) : low) : 0.0;
        q.maximum = any ? (type == KxComtradeFileType::Ascii ? std::ceil(high) : high) : 0.0;
        return q;
    }
    // Whole numbers within range are stored exactly, so integer samples do not drift when written
    // again. A single 0.5, or 40000 in a 16-bit file, sends the whole channel to the rescaling
    // below.
    if (!any || (integral && low >= -range && high <= range)) {
        q.minimum = any ? low : -range;
        q.maximum = any ? high : range;
        return q;
    }
    // Engineering values spread over the integer range, kept to the finite ones.
    double vLow = std::numeric_limits<double>::infinity();
    double vHigh = -vLow;
    for (double x : raw) {
        const double v = channel.a * x + channel.b;
        if (std::isfinite(v)) {
            vLow = std::min(vLow, v);
            vHigh = std::max(vHigh, v);
        }
    }
    q.keepRaw = false;
    if (!(vLow <= vHigh)) {
        vLow = vHigh = 0.0;
    }
    // The middle of the span becomes zero and its ends reach the ends of the range. Values from 0
    // to 10 in a 16-bit file give b = 5 and a = 10 / 65534, so 10 is stored as 32767. A constant
    // channel takes a = 1 and stores 0, with b holding the value.
    q.b = (vLow + vHigh) / 2;
    q.a = vHigh > vLow ? (vHigh - vLow) / (2 * range) : 1.0;
    q.minimum = -range;
    q.maximum = range;
    return q;
}

// Applies the conversion quantise() chose: the raw number becomes an engineering value through the
// old a and b, then a stored one through the new. An engineering value that is not finite becomes
// NaN and so is written as missing.
double storedValue(const Quantised& q, const KxComtradeAnalog& channel, double raw, double range)
{
    if (q.keepRaw || std::isnan(raw))
        return raw;
    const double v = channel.a * raw + channel.b;
    if (!std::isfinite(v))
        return std::numeric_limits<double>::quiet_NaN();
    return std::clamp(std::nearbyint((v - q.b) / q.a), -range, range);
}

// True when every step is within a millionth of the mean step, so 1 ms steps may be off by 1 ns.
// Fewer than two times, or a mean step that is not positive, give false.
bool isUniform(const std::vector<double>& time)
{
    if (time.size() < 2)
        return false;
    const double mean = (time.back() - time.front()) / static_cast<double>(time.size() - 1);
    if (!(mean > 0))
        return false;
    for (size_t i = 1; i < time.size(); ++i)
        if (std::fabs((time[i] - time[i - 1]) - mean) > 1e-6 * mean)
            return false;
    return true;
}

// A date that cannot be parsed is replaced by a default stamp instead of stopping the write.
std::string normalisedStamp(const KxString& text, bool monthFirst, int digits)
{
    detail::ComtradeStamp stamp;
    if (!detail::parseComtradeStamp(text.c_str(), monthFirst, stamp))
        stamp = detail::ComtradeStamp();
    return detail::formatComtradeStamp(stamp, digits);
}

// Binary mode keeps the bytes as they are on platforms that translate line ends. The result of
// fclose() counts too, since buffered bytes may fail to reach the disk only then.
void writeFile(const std::string& path, const std::string& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        detail::throwComtradeError(path.c_str(), 0, -1, "a file that can be written");
    const size_t written = std::fwrite(bytes.data(), 1, bytes.size(), file);
    const bool closed = std::fclose(file) == 0;
    if (written != bytes.size() || !closed)
        detail::throwComtradeError(path.c_str(), 0, -1, "room to write the whole file");
}

} // namespace

void KxComtradeWriter::format(const KxComtradeConfig& source, const KxComtradeSamples& samples, std::string& cfg,
                              std::string& dat) const
{
    KxComtradeConfig config = source;
    config.fileType = fileType;
    // The 32-bit data types belong to the 2013 layout; ASCII and BINARY are written as 1999.
    config.revision = fileType == KxComtradeFileType::Ascii || fileType == KxComtradeFileType::Binary ? 1999 : 2013;
    // Nanosecond stamps (nine decimals in the dates) exist from the 2013 layout on.
    config.nanoseconds = source.nanoseconds && config.revision >= 2013;
    const int digits = config.nanoseconds ? 9 : 6;
    config.startTime = normalisedStamp(source.startTime, source.revision == 1991, digits).c_str();
    config.triggerTime = normalisedStamp(source.triggerTime, source.revision == 1991, digits).c_str();
    const size_t rows = samples.time.size();
    // A channel needs both a description and a column; whichever list is longer is cut, which also
    // keeps the indexing below in bounds.
    const size_t analogCount = std::min(config.analogs.size(), samples.analog.size());
    const size_t digitalCount = std::min(config.digitals.size(), samples.digital.size());
    config.analogs.resize(analogCount);
    config.digitals.resize(digitalCount);
    const bool binary = fileType != KxComtradeFileType::Ascii;
    // Binary stamps are unsigned, so a record starting at -0.1 s is moved by 0.1 s to begin at
    // stamp 0. ASCII keeps negative stamps.
    const double shift = binary && rows > 0 && samples.time.front() < 0 ? -samples.time.front() : 0.0;
    const double baseUnit = config.nanoseconds ? 1e-9 : 1e-6;
    // Keeps the stamp length when nanoseconds are given up: a multiplier of 500 ns units becomes
    // 0.5 us units.
    const double preferred = source.timeMultiplier * (source.nanoseconds && !config.nanoseconds ? 1e-3 : 1.0);
    config.timeMultiplier = chooseMultiplier(samples.time, shift, preferred, baseUnit, binary);
    config.rates.clear();
    // Only evenly spaced records declare a rate. It counts steps, not rows: 1001 rows over 0.5 s
    // give 1000 / 0.5 = 2000 Hz, ending at sample 1001.
    if (isUniform(samples.time))
        config.rates.push_back({static_cast<double>(rows - 1) / (samples.time.back() - samples.time.front()),
                                static_cast<int64_t>(rows)});
    config.declaredSamples = static_cast<int64_t>(rows);

    std::vector<Quantised> conversions;
    for (size_t i = 0; i < analogCount; ++i) {
        const std::vector<double>& column = samples.analog[i];
        // Takes the channel from source, as storedValue() does below, because a and b in config
        // are overwritten here and the raw samples still follow the old ones.
        conversions.push_back(quantise(source.analogs[i], column, fileType));
        config.analogs[i].a = conversions.back().a;
        config.analogs[i].b = conversions.back().b;
        config.analogs[i].minimum = conversions.back().minimum;
        config.analogs[i].maximum = conversions.back().maximum;
    }
    cfg = detail::formatComtradeConfig(config);

    const double unit = config.stampUnitSeconds();
    const double range = fileType == KxComtradeFileType::Binary ? 32767.0 : 2147483647.0;
    dat.clear();
    if (binary)
        dat.reserve(rows * static_cast<size_t>(config.recordSize()));
    std::string line;
    for (size_t r = 0; r < rows; ++r) {
        const double stamp = std::nearbyint((samples.time[r] + shift) / unit);
        const auto analogAt = [&](size_t i) {
            const std::vector<double>& column = samples.analog[i];
            // A column shorter than the time axis is filled up with missing samples.
            const double raw = r < column.size() ? column[r] : std::numeric_limits<double>::quiet_NaN();
            return storedValue(conversions[i], source.analogs[i], raw, range);
        };
        const auto digitalAt = [&](size_t j) {
            const std::vector<uint8_t>& column = samples.digital[j];
            return r < column.size() ? column[r] : KxComtradeSamples::digitalMissing;
        };
        if (!binary) {
            line = std::to_string(r + 1) + "," + detail::formatComtradeNumber(std::isfinite(stamp) ? stamp : 0.0);
            for (size_t i = 0; i < analogCount; ++i) {
                const double value = analogAt(i);
                line += ",";
                // In ASCII, 99999 stands for a missing analog value, while a missing state below
                // leaves its field empty. A first row may read "1,0,12,99999,1,".
                line += std::isnan(value) ? std::string("99999") : detail::formatComtradeNumber(value);
            }
            for (size_t j = 0; j < digitalCount; ++j) {
                const uint8_t state = digitalAt(j);
                line += state == KxComtradeSamples::digitalMissing ? "," : state ? ",1" : ",0";
            }
            line += "\r\n";
            dat += line;
            continue;
        }
        putLe32(dat, static_cast<uint32_t>(r + 1));
        // Clamped before the cast, because converting a double outside the range of uint32_t is
        // undefined.
        putLe32(dat, std::isfinite(stamp) ? static_cast<uint32_t>(std::clamp(stamp, 0.0, 4294967294.0)) : 0xFFFFFFFFu);
        for (size_t i = 0; i < analogCount; ++i) {
            const double value = analogAt(i);
            switch (fileType) {
            case KxComtradeFileType::Binary:
                // Going through int16_t keeps the two's complement pattern: -2 becomes 0xFFFE.
                putLe16(dat, std::isnan(value) ? 0x8000u : static_cast<uint16_t>(static_cast<int16_t>(value)));
                break;
            case KxComtradeFileType::Binary32:
                putLe32(dat, std::isnan(value) ? 0x80000000u : static_cast<uint32_t>(static_cast<int32_t>(value)));
                break;
            default:
                putLe32(dat, std::bit_cast<uint32_t>(static_cast<float>(value)));
                break;
            }
        }
        // Sixteen states share a word, rounded up: 17 channels take two words, with the last
        // channel in bit 0 of the second. A bit has no third state, so a missing one is written as
        // 0.
        for (size_t word = 0; word < (digitalCount + 15) / 16; ++word) {
            uint16_t bits = 0;
            for (size_t j = word * 16; j < std::min(digitalCount, word * 16 + 16); ++j)
                if (digitalAt(j) == 1)
                    bits = static_cast<uint16_t>(bits | (1u << (j % 16)));
            putLe16(dat, bits);
        }
    }
}

void KxComtradeWriter::write(const KxComtradeConfig& config, const KxComtradeSamples& samples, const char* path) const
{
    std::filesystem::path base(path ? path : "");
    const std::string ext = base.extension().string();
    // "rec", "rec.cfg" and "rec.DAT" all name the same pair. Any other extension is part of the
    // name, so "rec.v1" gives "rec.v1.cfg".
    if (detail::equalsNoCase(ext.c_str(), ".cfg") || detail::equalsNoCase(ext.c_str(), ".dat"))
        base.replace_extension();
    std::string cfg, dat;
    format(config, samples, cfg, dat);
    writeFile(base.string() + ".cfg", cfg);
    writeFile(base.string() + ".dat", dat);
}
