/*
 * Holds a time as whole seconds, with negative values marking an invalid date that every operation
 * here checks for first. Text and calendar fields go through the local time zone, while rounding
 * works directly on the UTC seconds. Invalid input yields an empty text or -1, leaves add without
 * effect, and makes the rounding methods throw.
 */
#include "foundation/KxDate.h"
#include "foundation/KxException.h"

#include <cmath>
#include <cstdint>
#include <ctime>
#include <limits>
#include <locale.h>
#include <string>
#include <vector>

namespace {

constexpr const char* kDefaultFormat = "%a %b %d %H:%M:%S %Z %Y";
// A format whose output does not fit this many bytes is treated as producing nothing.
constexpr size_t kMaxOutput = 1 << 16;

locale_t cLocale()
{
    // Created on first use and kept for the life of the process.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return locale;
}

struct Step
{
    double seconds;
    double offset;
};

Step stepOf(int unit)
{
    switch (unit) {
    case 1: return {60, 0};
    case 2: return {3600, 0};
    case 3: return {86400, 21600};
    default: return {1, 0};
    }
}

[[noreturn]] void throwInvalid()
{
    throw new KxException("Date Error", "Invalid date value", nullptr);
}

bool localTime(int seconds, std::tm& out)
{
    const std::time_t t = seconds;
    return localtime_r(&t, &out) != nullptr;
}

} // namespace

KxDate::KxDate(double seconds) : time(-1)
{
    // The range is tested before the cast, because converting an out-of-range double to int is
    // undefined. A value such as -0.5 stays invalid instead of truncating to 0.
    if (std::isfinite(seconds) && seconds >= 0 && seconds < 2147483648.0)
        time = int(seconds);
}

KxString KxDate::toString(const char* format) const
{
    if (!isValid())
        return KxString();
    std::tm parts{};
    if (!localTime(time, parts))
        return KxString();
    if (!format || !*format)
        format = kDefaultFormat;
    // strftime returns 0 both for an empty result and for a short buffer, so
    // grow the buffer a few times before deciding the result is empty.
    for (size_t size = 256; size <= kMaxOutput; size *= 4) {
        std::vector<char> buffer(size);
        const size_t n = strftime_l(buffer.data(), size, format, &parts, cLocale());
        if (n > 0)
            return KxString(buffer.data(), 0, unsigned(n));
    }
    return KxString();
}

int KxDate::get(int field) const
{
    std::tm parts{};
    if (!isValid() || !localTime(time, parts))
        return -1;
    switch (field) {
    case 0: return parts.tm_sec;
    case 1: return parts.tm_min;
    case 2: return parts.tm_hour;
    case 3: return parts.tm_mday;
    case 4: return parts.tm_mon + 1;
    case 5: return parts.tm_year + 1900;
    default: return -1;
    }
}

void KxDate::add(int unit, int amount)
{
    // The product needs 64 bits: 24856 days are already 2147558400 seconds, beyond the int range.
    static const std::int64_t factors[] = {1, 60, 3600, 86400};
    if (!isValid() || unit < 0 || unit > 3)
        return;
    const std::int64_t sum = std::int64_t(time) + std::int64_t(amount) * factors[unit];
    // Sums are clamped to the int range instead of wrapping. A negative sum makes the date
    // invalid, so later calls to add are ignored.
    if (sum > std::numeric_limits<int>::max())
        time = std::numeric_limits<int>::max();
    else if (sum < std::numeric_limits<int>::min())
        time = std::numeric_limits<int>::min();
    else
        time = int(sum);
}

double KxDate::floor(int unit) const
{
    if (!isValid())
        throwInvalid();
    const Step step = stepOf(unit);
    // The offset is removed before rounding and restored afterwards. For unit 3 and time 100000,
    // (100000 - 21600) / 86400 is about 0.91, which floors to 0 and gives 21600; ceil gives
    // 108000.
    return std::floor((time - step.offset) / step.seconds) * step.seconds + step.offset;
}

double KxDate::ceil(int unit) const
{
    if (!isValid())
        throwInvalid();
    const Step step = stepOf(unit);
    return std::ceil((time - step.offset) / step.seconds) * step.seconds + step.offset;
}
