#pragma once
#include "platform/core/WavemillExport.h"
#include "foundation/KxString.h"

#include <compare>
#include <type_traits>

// A double value with the library's number texts: short labels with engineering
// prefixes (P, T, G, M, K, m, u, n, p) for axes, tables and meters, and a
// compact general form. Every text is produced without the process locale.
class WAVEMILL_EXPORT KxDouble
{
public:
    static const char* const szClass;
    static const double MIN_VALUE; // the smallest normal positive double
    static const double MAX_VALUE;
    static const double NaN;
    static const double NEGATIVE_INFINITY;
    static const double POSITIVE_INFINITY;

    KxDouble(double value = 0.0) : value(value) {}
    KxDouble(int value) : value(value) {}
    // Decimal conversion of the text; a text without a number gives 0.0.
    KxDouble(const char* text);
    KxDouble(const KxDouble& other) = default;
    KxDouble& operator=(const KxDouble& other) = default;
    KxDouble& operator=(double newValue)
    {
        value = newValue;
        return *this;
    }
    virtual ~KxDouble() = default;

    virtual KxString toString() const;
    // True unless one value is less than or greater than the other (so a NaN
    // on either side compares equal).
    virtual bool equals(const KxDouble& other) const;

    double doubleValue() const { return value; }
    operator double() const { return value; }
    // Adds 0.5 and truncates toward zero (values beyond the int range give its
    // ends, NaN gives 0). Only the explicit forms, int(d) and static_cast<int>(d),
    // convert: an implicit conversion to an integer type (int i = d, an int
    // parameter) would truncate the double instead, so it does not compile.
    explicit operator int() const;
    template <class Integer>
        requires(std::is_integral_v<Integer> && !std::is_same_v<Integer, bool>)
    operator Integer() const = delete;

    // The sum when both values are finite, otherwise NaN.
    KxDouble add(const KxDouble& other) const;
    KxDouble operator+(const KxDouble& other) const { return add(other); }
    template <class Number>
        requires std::is_arithmetic_v<Number>
    KxDouble operator+(Number other) const
    {
        return add(KxDouble(double(other)));
    }

    // Arithmetic and comparisons on the double value, as for a double (the
    // deleted integer conversion would otherwise leave them ambiguous).
    KxDouble operator-() const { return KxDouble(-value); }
    friend double operator-(const KxDouble& a, const KxDouble& b) { return a.value - b.value; }
    friend double operator*(const KxDouble& a, const KxDouble& b) { return a.value * b.value; }
    friend double operator/(const KxDouble& a, const KxDouble& b) { return a.value / b.value; }
    template <class Number>
        requires std::is_arithmetic_v<Number>
    friend double operator+(Number a, const KxDouble& b)
    {
        return double(a) + b.value;
    }
    template <class Number>
        requires std::is_arithmetic_v<Number>
    friend double operator-(const KxDouble& a, Number b)
    {
        return a.value - double(b);
    }
    template <class Number>
        requires std::is_arithmetic_v<Number>
    friend double operator-(Number a, const KxDouble& b)
    {
        return double(a) - b.value;
    }
    template <class Number>
        requires std::is_arithmetic_v<Number>
    friend double operator*(const KxDouble& a, Number b)
    {
        return a.value * double(b);
    }
    template <class Number>
        requires std::is_arithmetic_v<Number>
    friend double operator*(Number a, const KxDouble& b)
    {
        return double(a) * b.value;
    }
    template <class Number>
        requires std::is_arithmetic_v<Number>
    friend double operator/(const KxDouble& a, Number b)
    {
        return a.value / double(b);
    }
    template <class Number>
        requires std::is_arithmetic_v<Number>
    friend double operator/(Number a, const KxDouble& b)
    {
        return double(a) / b.value;
    }
    template <class Number>
        requires std::is_arithmetic_v<Number>
    friend Number& operator+=(Number& a, const KxDouble& b)
    {
        return a = Number(a + b.value);
    }
    template <class Number>
        requires std::is_arithmetic_v<Number>
    friend Number& operator-=(Number& a, const KxDouble& b)
    {
        return a = Number(a - b.value);
    }
    friend bool operator==(const KxDouble& a, const KxDouble& b) { return a.value == b.value; }
    friend std::partial_ordering operator<=>(const KxDouble& a, const KxDouble& b) { return a.value <=> b.value; }
    template <class Number>
        requires std::is_arithmetic_v<Number>
    friend bool operator==(const KxDouble& a, Number b)
    {
        return a.value == double(b);
    }
    template <class Number>
        requires std::is_arithmetic_v<Number>
    friend std::partial_ordering operator<=>(const KxDouble& a, Number b)
    {
        return a.value <=> double(b);
    }

    static bool isNaN(const double& v);
    static bool isInfinite(const double& v);
    static bool isFinite(const double& v);
    static KxDouble valueOf(const char* text);
    // Locale-free decimal conversion with the rules of the standard strtod:
    // leading blanks, optional sign, decimal or hexadecimal digits, "inf" and
    // "nan". Stores in used (when given) the number of characters taken.
    static double parse(const char* text, unsigned* used = nullptr);

    // "%#.12g" with trailing zeros dropped down to one decimal; "NaN", "+INF".
    static KxString toString(const double& v);
    // Adaptive precision: decimals + 1 when a prefix is used.
    static KxString toLabel(double v, int decimals);
    // Prefix chosen by the larger magnitude of lo and hi (none when a bound is
    // NaN or that magnitude is infinite); a blank instead of the prefix for 0.
    static KxString toLabel(double v, int decimals, double lo, double hi);
    // As toLabel with the given decimals in every case.
    static KxString toLabelFixed(double v, int decimals);
    static KxString toLabelFixed(double v, int decimals, double lo, double hi);

private:
    double value;
};
