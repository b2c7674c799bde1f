#pragma once
#include "foundation/KxString.h"
#include "platform/core/WavemillExport.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The configuration (.cfg) of a power-system record in the common format for
// transient data exchange, revisions 1991, 1999 and 2013, as read from the text.
// Text fields are kept as the bytes of the file (any encoding), trimmed of blanks.

// One analog channel line: index, name, phase, circuit, units, a, b, skew,
// min, max and (from 1999) primary, secondary and the P/S flag. The value of
// raw sample x is a * x + b in the units the flag names.
struct WAVEMILL_EXPORT KxComtradeAnalog
{
    int index = 0;
    KxString name;
    KxString phase;
    KxString circuit;
    KxString units;
    double a = 1.0;
    double b = 0.0;
    double skewUs = 0.0;        // time skew of the channel within a sample period
    double minimum = 0.0;
    double maximum = 0.0;
    double primary = 1.0;       // transformer ratio factors; 1.0 when not given
    double secondary = 1.0;
    char ps = 'P';              // 'P' when a * x + b gives primary values, 'S' secondary
};

// One status (digital) channel line: index, name, phase, circuit, normal state.
struct WAVEMILL_EXPORT KxComtradeDigital
{
    int index = 0;
    KxString name;
    KxString phase;
    KxString circuit;
    int normalState = 0;
};

// One line of the sampling-rate table: the rate in Hz and the number of the
// last sample taken at it (1-based, counted over the whole record).
struct WAVEMILL_EXPORT KxComtradeRate
{
    double rateHz = 0.0;
    int64_t endSample = 0;
};

enum class KxComtradeFileType { Ascii, Binary, Binary32, Float32 };

// A remark about a file that bends the format but could still be read.
// line is 1-based in text files (0 when none applies); offset is the byte
// offset in the file (-1 when a line is given instead).
struct WAVEMILL_EXPORT KxComtradeWarning
{
    KxString file;
    int line = 0;
    int64_t offset = -1;
    KxString message;

    // "file, line N: message" or "file, byte N: message".
    KxString toString() const;
};

struct WAVEMILL_EXPORT KxComtradeConfig
{
    KxString station;
    KxString device;
    int revision = 1991;        // 1991, 1999 or 2013 (the layout the file follows)
    KxString revisionText;      // the year as written ("" in the 1991 layout)
    std::vector<KxComtradeAnalog> analogs;
    std::vector<KxComtradeDigital> digitals;
    double lineFrequencyHz = 0.0;
    std::vector<KxComtradeRate> rates;  // empty when the file gives time stamps only
    int64_t declaredSamples = 0;        // last endsamp of the table
    KxString startTime;                 // "date,time" as written
    KxString triggerTime;
    KxComtradeFileType fileType = KxComtradeFileType::Ascii;
    double timeMultiplier = 1.0;
    bool nanoseconds = false;           // the date stamps carry nine decimals: stamps count ns
    KxString timeCode;                  // 2013 only
    KxString localCode;
    KxString timeQuality;
    KxString leapSecond;

    // Bytes of one binary data record (sample number, stamp, analogs, status words).
    int recordSize() const;
    // Width of one analog value in the binary data (2 or 4).
    int analogWidth() const;
    // Seconds from the start stamp to the trigger stamp; NaN when either cannot be read.
    double triggerOffsetSeconds() const;
    // Seconds per stamp unit (the multiplier included).
    double stampUnitSeconds() const { return timeMultiplier * (nanoseconds ? 1e-9 : 1e-6); }
};

WAVEMILL_EXPORT const char* toString(KxComtradeFileType type);

namespace detail {

// A date and time stamp of the configuration, split so that microseconds
// survive: days since 1970-01-01 and seconds within the day.
struct ComtradeStamp
{
    int64_t days = 0;
    double secondsOfDay = 0.0;
    int fractionDigits = 0;
};

// "dd/mm/yyyy,hh:mm:ss.ffffff" (monthFirst: "mm/dd/yy", the 1991 layout);
// two-digit years are 1970 to 2069. False when the text is not a stamp.
bool parseComtradeStamp(std::string_view text, bool monthFirst, ComtradeStamp& stamp);
// "dd/mm/yyyy,hh:mm:ss.ffffff", or nine decimals when digits > 6.
std::string formatComtradeStamp(const ComtradeStamp& stamp, int digits = 6);

// Parses configuration text. Tolerable faults append warnings naming fileName
// and the line; a text that cannot be understood throws a KxException naming
// the file, the line and what was expected. firstLine numbers the text's first
// line (a combined file holds it further down).
KxComtradeConfig parseComtradeConfig(const char* text, size_t length, const char* fileName,
                                     std::vector<KxComtradeWarning>& warnings, int firstLine = 1);

// Writes cfg text in the layout of config.revision (1999 or 2013), CRLF line ends.
std::string formatComtradeConfig(const KxComtradeConfig& config);

// Throws the reader's error: "<file>, line <n>: expected <what>" (or byte offset).
[[noreturn]] void throwComtradeError(const char* file, int line, int64_t offset, const char* what);

// Shortest text that reads back as the same double.
std::string formatComtradeNumber(double value);

// Case-blind comparison of ASCII text.
bool equalsNoCase(const char* a, const char* b);

} // namespace detail
