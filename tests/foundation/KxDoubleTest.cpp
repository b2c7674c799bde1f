#include "foundation/KxDate.h"
#include "foundation/KxDouble.h"

#include <type_traits>

#include <gtest/gtest.h>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

namespace {

struct LabelCase
{
    double value;
    int decimals;
    const char* adaptive; // toLabel
    const char* fixed;    // toLabelFixed
};

const LabelCase kLabelCases[] = {
    {1234.5, 2, "1.234K", "1.23K"},
    {0.0005, 1, "0.50m", "0.5m"},
    {0.0, 3, "0.000", "0.000"},
    {1000.0, 1, "1.00K", "1.0K"},      // exactly 1000 takes K
    {999.9, 1, "999.9", "999.9"},
    {0.001, 2, "1.000m", "1.00m"},     // exactly 0.001 takes m
    {1e-6, 1, "0.00m", "0.0m"},        // exactly 1e-6 takes m
    {1e15, 0, "1.0P", "1P"},
    {2.5e12, 1, "2.50T", "2.5T"},
    {-2.5e6, 1, "-2.50M", "-2.5M"},
    {7.25e9, 1, "7.25G", "7.3G"},    // the product is 7.250000000000001
    {5e-9, 1, "0.01u", "0.0u"},
    {3.3e-10, 1, "0.33n", "0.3n"},
    {5e-13, 1, "0.50p", "0.5p"},
    {1e-16, 1, "0.0", "0.0"},          // below 1e-15: plain
    {-1e-16, 2, "-0.00", "-0.00"},
    // Every lower row boundary belongs to its row.
    {1e6, 1, "1.00M", "1.0M"},
    {1e9, 0, "1.0G", "1G"},
    {1e12, 0, "1.0T", "1T"},
    {1e-9, 1, "0.00u", "0.0u"},
    {1e-12, 1, "0.00n", "0.0n"},
    {1e-15, 1, "0.00p", "0.0p"},
    {999999.0, 1, "1000.00K", "1000.0K"}, // rounding up does not move to the next row
    // The printed value is v times the row's factor, rounded as printf does;
    // dividing instead (or using 1e9 for n) prints the other neighbour.
    {1150.0, 0, "1.2K", "1K"},
    {1.35e6, 0, "1.3M", "1M"},
    {1.15e9, 0, "1.2G", "1G"},
    {1.35e12, 0, "1.3T", "1T"},
    {1.15e15, 0, "1.2P", "1P"},
    {0.00045, 0, "0.5m", "0m"},
    {8.5e-7, 0, "0.8u", "1u"},
    {4.5e-10, 0, "0.4n", "0n"},
    {5.5e-13, 0, "0.5p", "1p"},
    {1234.5, -1, "1K", "1.234500K"}, // a negative precision means 6, as in printf
};

TEST(KxDoubleLabel, AdaptiveAndFixedTable)
{
    for (const LabelCase& c : kLabelCases) {
        SCOPED_TRACE(c.adaptive);
        EXPECT_STREQ(KxDouble::toLabel(c.value, c.decimals).c_str(), c.adaptive);
        EXPECT_STREQ(KxDouble::toLabelFixed(c.value, c.decimals).c_str(), c.fixed);
    }
}

TEST(KxDoubleLabel, NonFiniteGivesOneBlank)
{
    for (double v : {KxDouble::NaN, KxDouble::POSITIVE_INFINITY, KxDouble::NEGATIVE_INFINITY}) {
        EXPECT_STREQ(KxDouble::toLabel(v, 3).c_str(), " ");
        EXPECT_STREQ(KxDouble::toLabelFixed(v, 3).c_str(), " ");
        EXPECT_STREQ(KxDouble::toLabel(v, 1, 0.0, 10.0).c_str(), " ");
    }
}

struct RangeCase
{
    double value, lo, hi;
    int decimals;
    const char* adaptive;
    const char* fixed;
};

const RangeCase kRangeCases[] = {
    {250.0, 0.0, 5000.0, 1, "0.25K", "0.2K"},
    {0.0, 0.0, 5000.0, 1, "0.00 ", "0.0 "},       // zero drops the prefix
    {250.0, 0.0, 500.0, 1, "250.0 ", "250.0 "},    // no prefix: trailing blank
    {250.0, -5e6, 10.0, 0, "0.0M", "0M"},         // magnitude of lo counts
    {0.002, 0.0, 0.005, 1, "0.0 ", "0.0 "},        // 0.005 is above 0.001: no prefix
    {0.0005, 0.0, 0.0009, 1, "0.50m", "0.5m"},
    {4e-10, 0.0, 1e-9, 2, "0.000u", "0.00u"},     // exactly 1e-9 takes u
    {4e-10, 0.0, 9e-10, 2, "0.400n", "0.40n"},
    {250.0, 0.0, KxDouble::POSITIVE_INFINITY, 1, "250.0 ", "250.0 "},
    {1e-13, 0.0, 1e-13, 1, "0.10p", "0.1p"},
    {1000.0, 0.0, 1000.0, 1, "1.00K", "1.0K"},    // exactly 1000 takes K
    {1e-6, 0.0, 1e-6, 1, "0.00m", "0.0m"},        // exactly 1e-6 takes m
    {1e-16, 0.0, 1e-16, 1, "0.0 ", "0.0 "},       // below 1e-15: no prefix
    {0.5, 0.0, 0.0, 1, "0.5 ", "0.5 "},           // an empty range has no prefix
    {-250.0, -5000.0, 0.0, 1, "-0.25K", "-0.2K"},
    {250.0, KxDouble::NaN, 5000.0, 1, "250.0 ", "250.0 "}, // a NaN bound: no prefix
    {250.0, 5000.0, KxDouble::NaN, 1, "250.0 ", "250.0 "},
    // Here the value is divided by the row's divisor, unlike the adaptive table.
    {1150.0, 0.0, 1150.0, 0, "1.1K", "1K"},
    {1.35e6, 0.0, 2e6, 0, "1.4M", "1M"},
    {1.15e9, 0.0, 2e9, 0, "1.1G", "1G"},
    {1.35e12, 0.0, 2e12, 0, "1.4T", "1T"},
    {1.15e15, 0.0, 2e15, 0, "1.1P", "1P"},
    {0.00045, 0.0, 0.0005, 0, "0.4m", "0m"},
    {8.5e-7, 0.0, 9e-7, 0, "0.9u", "1u"},
    {7.5e-10, 0.0, 9e-10, 0, "0.8n", "1n"},
    {5.5e-13, 0.0, 9e-13, 0, "0.6p", "1p"},
};

TEST(KxDoubleLabel, PrefixChosenByRange)
{
    for (const RangeCase& c : kRangeCases) {
        SCOPED_TRACE(c.adaptive);
        EXPECT_STREQ(KxDouble::toLabel(c.value, c.decimals, c.lo, c.hi).c_str(), c.adaptive);
        EXPECT_STREQ(KxDouble::toLabelFixed(c.value, c.decimals, c.lo, c.hi).c_str(), c.fixed);
    }
}

TEST(KxDoubleLabel, HugePrecisionIsBounded)
{
    const KxString text = KxDouble::toLabel(1.5, 1 << 30);
    EXPECT_GT(text.length(), 1000u);
    EXPECT_LT(text.length(), 10000u);
    EXPECT_TRUE(std::string(text.c_str()).starts_with("1.5000"));
}

TEST(KxDoubleText, ToString)
{
    const std::pair<double, const char*> cases[] = {
        {2.0, "2.0"},
        {1.5e20, "1.5e+20"},
        {0.1, "0.1"},
        {0.0, "0.0"},
        {-3.25, "-3.25"},
        {123456.789, "123456.789"},
        {1e-5, "1.0e-05"},
        {1.0 / 3.0, "0.333333333333"},
        {1e11, "100000000000."},      // twelve digits: fixed form, the point kept
        {1e12, "1.0e+12"},
        {999999999999.5, "1.0e+12"},  // rounds up into the exponent form
        {0.0001, "0.0001"},
        {1.234e-5, "1.234e-05"},
        {-0.0, "-0.0"},
        {KxDouble::NaN, "NaN"},
        {KxDouble::POSITIVE_INFINITY, "+INF"},
        {KxDouble::NEGATIVE_INFINITY, "+INF"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_STREQ(KxDouble::toString(value).c_str(), text);
    EXPECT_STREQ(KxDouble(2.5).toString().c_str(), "2.5");
}

// Switches the process to a German locale (decimal comma, German day names),
// compiling it into a temporary directory when the system lacks it.
bool useGermanLocale()
{
    if (std::setlocale(LC_ALL, "de_DE.UTF-8"))
        return true;
    const std::string dir = (std::filesystem::temp_directory_path() / "wavemill-locales").string();
    const std::string build = "localedef -i de_DE -f UTF-8 " + dir + "/de_DE.UTF-8 >/dev/null 2>&1";
    std::filesystem::create_directories(dir);
    if (std::system(build.c_str()) != 0 && !std::filesystem::exists(dir + "/de_DE.UTF-8"))
        return false;
    setenv("LOCPATH", dir.c_str(), 1);
    return std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
}

TEST(KxDoubleText, IgnoresProcessLocale)
{
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    const char* tz = std::getenv("TZ");
    const std::string savedTz = tz ? tz : "";
    if (!useGermanLocale())
        GTEST_SKIP() << "no German locale available";
    ASSERT_EQ(*std::localeconv()->decimal_point, ',');
    EXPECT_STREQ(KxDouble::toLabel(1234.5, 2).c_str(), "1.234K");
    EXPECT_STREQ(KxDouble::toLabel(250.0, 1, 0.0, 5000.0).c_str(), "0.25K");
    EXPECT_STREQ(KxDouble::toString(0.5).c_str(), "0.5");
    EXPECT_DOUBLE_EQ(KxDouble::parse("2.5"), 2.5);
    setenv("TZ", "UTC", 1);
    tzset();
    EXPECT_STREQ(KxDate(951782400).toString("%a %b").c_str(), "Tue Feb");
    std::setlocale(LC_ALL, saved.c_str());
    if (tz)
        setenv("TZ", savedTz.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST(KxDoubleValue, ParseAndArithmetic)
{
    EXPECT_DOUBLE_EQ(KxDouble("  -12.5e1xyz").doubleValue(), -125.0);
    EXPECT_EQ(KxDouble("abc").doubleValue(), 0.0);
    EXPECT_EQ(KxDouble(static_cast<const char*>(nullptr)).doubleValue(), 0.0);
    unsigned used = 0;
    EXPECT_DOUBLE_EQ(KxDouble::parse("3.5 rest", &used), 3.5);
    EXPECT_EQ(used, 3u);

    EXPECT_EQ(int(KxDouble(2.5)), 3);
    EXPECT_EQ(int(KxDouble(-2.5)), -2); // truncation toward zero after adding 0.5
    EXPECT_EQ(int(KxDouble(1e300)), 2147483647);
    EXPECT_EQ(int(KxDouble(KxDouble::NaN)), 0);

    EXPECT_DOUBLE_EQ(KxDouble(1.0).add(2.0).doubleValue(), 3.0);
    EXPECT_TRUE(std::isnan((KxDouble(1.0) + KxDouble::POSITIVE_INFINITY).doubleValue()));
    EXPECT_TRUE(KxDouble(KxDouble::NaN).equals(KxDouble(1.0)));
    EXPECT_TRUE(KxDouble(1.0).equals(KxDouble(1.0)));
    EXPECT_FALSE(KxDouble(1.0).equals(KxDouble(2.0)));
    EXPECT_EQ(KxDouble::MIN_VALUE, 2.2250738585072014e-308);
    EXPECT_TRUE(KxDouble::isInfinite(KxDouble::NEGATIVE_INFINITY));
    EXPECT_FALSE(KxDouble::isInfinite(KxDouble::NaN));
    EXPECT_FALSE(KxDouble::isFinite(KxDouble::NaN));
}

// Converting to an integer type either rounds as documented or does not compile.
static_assert(!std::is_convertible_v<KxDouble, int>);
static_assert(!std::is_convertible_v<KxDouble, long long>);
static_assert(!std::is_invocable_v<void (*)(int), KxDouble>);
static_assert(std::is_convertible_v<KxDouble, double>);
static_assert(std::is_invocable_v<void (*)(double), KxDouble>);

TEST(KxDoubleValue, IntegerConversionRoundsAndArithmeticKeepsTheDouble)
{
    const KxDouble d(2.7);
    EXPECT_EQ(int(d), 3);
    EXPECT_EQ(static_cast<int>(d), 3);
    const double asDouble = d;
    EXPECT_EQ(asDouble, 2.7);

    EXPECT_DOUBLE_EQ(d * 2, 5.4);
    EXPECT_DOUBLE_EQ(2.0 * d, 5.4);
    EXPECT_DOUBLE_EQ(d - 1, 1.7);
    EXPECT_DOUBLE_EQ(1 - d, -1.7);
    EXPECT_DOUBLE_EQ(d / 2, 1.35);
    EXPECT_DOUBLE_EQ(d * KxDouble(2.0), 5.4);
    EXPECT_DOUBLE_EQ((d + 1).doubleValue(), 3.7);
    EXPECT_DOUBLE_EQ(1 + d, 3.7);
    EXPECT_DOUBLE_EQ((-d).doubleValue(), -2.7);
    double sum = 1.0;
    sum += d;
    EXPECT_DOUBLE_EQ(sum, 3.7);

    EXPECT_TRUE(d < 3 && d > 2.5 && 3 > d && d == 2.7 && d != KxDouble(1.0));
    const KxDouble nan(KxDouble::NaN);
    EXPECT_FALSE(nan < 1.0 || nan >= 1.0 || nan == nan);
    EXPECT_TRUE(std::isnan(nan));
}

} // namespace
