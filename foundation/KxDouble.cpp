/*
 * Converts doubles to and from text without depending on the process locale, and builds the short
 * prefixed labels. Both label families pick a row from one prefix table, scale the value and print
 * it in fixed notation; one picks the row by the value itself, the other by its range. The general
 * text form first prints in scientific notation to learn the decimal exponent, then chooses
 * between that text and a fixed one.
 */
#include "foundation/KxDouble.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <string>

const char* const KxDouble::szClass = "KxDouble";
const double KxDouble::MIN_VALUE = std::numeric_limits<double>::min();
const double KxDouble::MAX_VALUE = std::numeric_limits<double>::max();
const double KxDouble::NaN = std::numeric_limits<double>::quiet_NaN();
const double KxDouble::NEGATIVE_INFINITY = -std::numeric_limits<double>::infinity();
const double KxDouble::POSITIVE_INFINITY = std::numeric_limits<double>::infinity();

namespace {

// Beyond this many decimals a double prints only zeros, so longer requests are
// padded instead of asking the converter for an unbounded buffer.
constexpr int kMaxDigits = 1100;
// Labels never need more decimals than this; larger requests are cut to it.
constexpr int kMaxDecimals = 4096;

// printf "%.*f" in the "C" locale; a negative precision means 6, as in printf.
std::string fixedText(double v, int precision)
{
    if (precision < 0)
        precision = 6;
    if (precision > kMaxDecimals)
        precision = kMaxDecimals;
    const int converted = precision > kMaxDigits ? kMaxDigits : precision;
    // The largest double has 309 digits before the point, so 330 extra characters also cover the
    // sign and the point.
    std::string text(size_t(converted) + 330, '\0');
    auto result = std::to_chars(text.data(), text.data() + text.size(), v,
                                std::chars_format::fixed, converted);
    // The converter writes no terminator, so the returned end pointer alone gives the length.
    text.resize(size_t(result.ptr - text.data()));
    if (precision > converted)
        text.append(size_t(precision - converted), '0');
    return text;
}

std::string scientificText(double v, int precision)
{
    // Enough for the one precision used here, 11: sign, digit, point, decimals and a three-digit
    // exponent take 19 characters.
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, v,
                                std::chars_format::scientific, precision);
    return std::string(buffer, result.ptr);
}

// printf "%#.12g": general notation that keeps trailing zeros and the point.
std::string alternateGeneral12(double v)
{
    constexpr int precision = 12;
    const std::string scientific = scientificText(v, precision - 1);
    // The exponent is read from the rounded text, so a carry is already counted: 9.9999999999999
    // prints as 1.00000000000e+01 and has exponent 1, not 0.
    const int exponent = std::atoi(scientific.c_str() + scientific.find('e') + 1);
    if (exponent < -4 || exponent >= precision)
        return scientific;
    // Keeps 12 significant digits in total: 1234.5 has exponent 3, so 8 decimals give
    // 1234.50000000.
    std::string fixed = fixedText(v, precision - 1 - exponent);
    // With exponent 11 no decimals remain. The point must still be there, since it stops the zero
    // trimming in toString from eating integer digits of 100000000000.
    if (fixed.find('.') == std::string::npos)
        fixed += '.';
    return fixed;
}

KxString toKx(const std::string& text)
{
    return KxString(text.c_str(), 0, unsigned(text.size()));
}

struct Prefix
{
    char symbol; // 0 when the row has no prefix
    double factor; // multiplier of the adaptive table
    double divisor; // divisor of the range table
};

// The rows of the label table, first match wins, by the magnitude m.
Prefix prefixFor(double m)
{
    if (m >= 1e15)
        return {'P', 1e-15, 1e15};
    if (m >= 1e12)
        return {'T', 1e-12, 1e12};
    if (m >= 1e9)
        return {'G', 1e-9, 1e9};
    if (m >= 1e6)
        return {'M', 1e-6, 1e6};
    if (m >= 1000)
        return {'K', 0.001, 1000};
    // The comparison is strict, so exactly 0.001 takes the next row and is shown as 1 with the
    // prefix m.
    if (m > 0.001)
        return {0, 1.0, 1.0};
    if (m >= 1e-6)
        return {'m', 1000, 0.001};
    if (m >= 1e-9)
        return {'u', 1e6, 1e-6};
    if (m >= 1e-12)
        return {'n', 999999999.9999999, 1e-9};
    // Zero and magnitudes under 1e-15 are printed unscaled, without a prefix.
    if (m < 1e-15)
        return {0, 1.0, 1.0};
    return {'p', 1e12, 1e-12};
}

int withPrefixPrecision(int decimals, bool oneMore)
{
    // The limit is tested before adding, so a huge request cannot overflow the int.
    return oneMore && decimals < kMaxDecimals ? decimals + 1 : decimals;
}

KxString adaptiveLabel(double v, int decimals, bool fixedDecimals)
{
    if (!std::isfinite(v))
        return KxString(" ");
    const Prefix prefix = prefixFor(std::fabs(v));
    // Scaling leaves fewer digits before the point, and the extra decimal makes up for some of
    // them: 1500 with 1 decimal becomes 1.50K, or 1.5K in the fixed form.
    const int precision = withPrefixPrecision(decimals, prefix.symbol && !fixedDecimals);
    std::string text = fixedText(v * prefix.factor, precision);
    if (prefix.symbol)
        text += prefix.symbol;
    return toKx(text);
}

KxString rangeLabel(double v, int decimals, double lo, double hi, bool fixedDecimals)
{
    if (!std::isfinite(v))
        return KxString(" ");
    // A NaN bound leaves the range's magnitude unknown: no prefix, as for an
    // infinite one (fmax would quietly take the other bound instead).
    const double m = std::isnan(lo) || std::isnan(hi) ? KxDouble::NaN
                                                       : std::fmax(std::fabs(lo), std::fabs(hi));
    Prefix prefix{0, 1.0, 1.0};
    // This also turns away the NaN magnitude set above.
    if (std::isfinite(m))
        prefix = prefixFor(m);
    const int precision = withPrefixPrecision(decimals, prefix.symbol && !fixedDecimals);
    // The range picks the unit, so labels on one axis share it: 500 in the range 0 to 2000 with 1
    // decimal becomes 0.50K.
    std::string text = fixedText(v / prefix.divisor, precision);
    // A blank stands in for a missing prefix, so a label has the same number of trailing
    // characters either way.
    text += (prefix.symbol && v != 0.0) ? prefix.symbol : ' ';
    return toKx(text);
}

locale_t cLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return locale;
}

} // namespace

KxDouble::KxDouble(const char* text) : value(parse(text)) {}

KxString KxDouble::toString() const { return toString(value); }

bool KxDouble::equals(const KxDouble& other) const
{
    // Differs from operator== for NaN, which compares equal here and unequal there.
    return !(value < other.value) && !(value > other.value);
}

KxDouble::operator int() const
{
    const double rounded = value + 0.5;
    // NaN must be tested first, because the negated comparison below would also accept it and
    // return the smallest int.
    if (std::isnan(rounded))
        return 0;
    if (!(rounded > double(std::numeric_limits<int>::min()) - 1.0))
        return std::numeric_limits<int>::min();
    if (!(rounded < double(std::numeric_limits<int>::max()) + 1.0))
        return std::numeric_limits<int>::max();
    return int(rounded);
}

KxDouble KxDouble::add(const KxDouble& other) const
{
    if (isFinite(value) && isFinite(other.value))
        return KxDouble(value + other.value);
    return KxDouble(NaN);
}

bool KxDouble::isNaN(const double& v) { return std::isnan(v); }
bool KxDouble::isInfinite(const double& v) { return std::isinf(v); }
bool KxDouble::isFinite(const double& v) { return std::isfinite(v); }

KxDouble KxDouble::valueOf(const char* text) { return KxDouble(text); }

double KxDouble::parse(const char* text, unsigned* used)
{
    if (used)
        *used = 0;
    if (!text)
        return 0.0;
    char* end = nullptr;
    const double v = strtod_l(text, &end, cLocale());
    // Without a number the end pointer stays at the start, so used is 0; this tells such a text
    // from a real zero.
    if (used)
        *used = unsigned(end - text);
    return v;
}

KxString KxDouble::toString(const double& v)
{
    if (std::isnan(v))
        return KxString("NaN");
    if (std::isinf(v))
        return KxString("+INF");
    const std::string text = alternateGeneral12(v);
    const size_t exponentAt = text.find('e');
    // Only the mantissa is trimmed, which protects zeros in the exponent: 1.00000000000e+20
    // becomes 1.0e+20.
    std::string mantissa = text.substr(0, exponentAt);
    const std::string exponent = exponentAt == std::string::npos ? "" : text.substr(exponentAt);
    // Keep one digit after the point.
    while (mantissa.size() >= 2 && mantissa.back() == '0' && mantissa[mantissa.size() - 2] != '.')
        mantissa.pop_back();
    return toKx(mantissa + exponent);
}

KxString KxDouble::toLabel(double v, int decimals) { return adaptiveLabel(v, decimals, false); }

KxString KxDouble::toLabelFixed(double v, int decimals) { return adaptiveLabel(v, decimals, true); }

KxString KxDouble::toLabel(double v, int decimals, double lo, double hi)
{
    return rangeLabel(v, decimals, lo, hi, false);
}

KxString KxDouble::toLabelFixed(double v, int decimals, double lo, double hi)
{
    return rangeLabel(v, decimals, lo, hi, true);
}
