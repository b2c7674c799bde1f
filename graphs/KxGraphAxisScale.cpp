/*
 * Turns a range's limits, grid and precision into ticks, labels and pixel positions. A scale is a
 * plain snapshot taken from a range, so later changes to the range need a new one. Tick planning
 * starts at the first grid value, steps along the grid and sends each value through the same pixel
 * mapping that callers use, which keeps ticks and data aligned. Label text is produced separately,
 * as calendar text or as a number.
 */
#include "graphs/KxGraphAxisScale.h"

#include "foundation/KxDate.h"
#include "foundation/KxDouble.h"
#include "records/KxCoordinates.h"
#include "records/KxRange.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// Keeps the divisor usable: an empty, reversed or non-finite span counts as 1.
double spanOrOne(double span)
{
    return std::isfinite(span) && span > 0 ? span : 1.0;
}

} // namespace

KxGraphAxisScale KxGraphAxisScale::fromRange(const KxRange& range)
{
    KxGraphAxisScale scale;
    range.getLimits(scale.minimum, scale.maximum);
    scale.grid = range.getGrid();
    scale.precision = range.getPrecision();
    scale.time = range.getMode() == 1;
    scale.timeUnit = range.getTimeUnit();
    return scale;
}

int KxGraphAxisScale::toPixel(double x, int width) const
{
    if (std::isnan(x))
        x = minimum;
    return KxCoordinates::round(double(width) / spanOrOne(span()) * (x - minimum));
}

double KxGraphAxisScale::toValue(int offset, int width) const
{
    return span() / double(std::max(1, width)) * double(offset) + minimum;
}

double KxGraphAxisScale::firstGridValue() const
{
    if (isCalendar()) {
        KxDate start(minimum);
        if (start.isValid())
            return start.ceil(timeUnit);
    }
    if (!(grid > 0))
        return minimum;
    // The 0.01 tolerance keeps a grid value that lies just below the minimum: with grid 0.1,
    // minimum 0.3005 gives ceil(2.995) = 3, so 0.3, while 0.25 gives ceil(2.49) = 3 as well.
    return std::ceil(minimum / grid - 0.01) * grid;
}

double KxGraphAxisScale::pixelsPerStep(int width) const
{
    return double(width) / spanOrOne(span()) * grid;
}

int KxGraphAxisScale::labelSpacing(int g) const
{
    if (isCalendar())
        return 2 * g;
    return std::max(precision, 4) * g / 2;
}

KxGraphAxisScale::TickPlan KxGraphAxisScale::planTicks(int width, int g, bool showTicks,
                                                       bool withMinor, int maxTicks) const
{
    TickPlan plan;
    const double stepPixels = pixelsPerStep(width);
    // The negated comparison also picks end labels when the step width is NaN.
    plan.endLabels = !(stepPixels >= g);
    if (!showTicks || !(grid > 0) || !std::isfinite(minimum) || !std::isfinite(maximum))
        return plan;
    const double epsilon = span() * 0.001;
    const double first = firstGridValue();
    const double last = maximum + epsilon;
    if (withMinor) {
        const double half = grid / 2;
        for (int k = 0; k < 2 * maxTicks; ++k) {
            // Multiplying from the first value keeps rounding errors from adding up; even k fall
            // on the major ticks.
            const double x = first + k * half;
            if (x > last)
                break;
            plan.minor.push_back(toPixel(x, width));
        }
    }
    const int spacing = labelSpacing(g);
    for (int k = 0; k < maxTicks; ++k) {
        double x = first + k * grid;
        if (x > last)
            break;
        if (std::fabs(x) < epsilon)
            x = 0.0;
        // With precision 2 and g 8 the spacing is 16: steps of 16 pixels label every tick, 10
        // pixels every second one, 7 pixels none.
        const bool labelled = stepPixels >= spacing || (stepPixels >= g && k % 2 == 0);
        plan.major.push_back(Tick{x, toPixel(x, width), labelled});
    }
    return plan;
}

KxString KxGraphAxisScale::timeLabel(double seconds, int unit)
{
    static const char* const formats[] = {"%M:%S", "%H:%M", "%d/%H", "%m/%d", "%y/%m"};
    // Also guards the index, as unit 5 has no format.
    if (!std::isfinite(seconds) || seconds < 0 || unit < 0 || unit > 4)
        return KxString();
    return KxDate(std::trunc(seconds + 0.5)).toString(formats[unit]);
}

KxString KxGraphAxisScale::toLabel(double value, int decimals, double lo, double hi, bool fixed) const
{
    if (!std::isfinite(value))
        return KxString();
    if (time)
        return timeLabel(value, timeUnit);
    return fixed ? KxDouble::toLabelFixed(value, decimals, lo, hi)
                 : KxDouble::toLabel(value, decimals, lo, hi);
}

KxString KxGraphAxisScale::formatFixed(double v, int decimals)
{
    // The clamp bounds the text: 309 integer digits, sign, point and 30 decimals fit the buffer.
    decimals = std::clamp(decimals, 0, 30);
    char buffer[400];
    // One byte is held back because to_chars writes no terminator.
    auto result = std::to_chars(buffer, buffer + sizeof buffer - 1, v, std::chars_format::fixed, decimals);
    if (result.ec != std::errc())
        return KxString();
    *result.ptr = 0;
    return KxString(buffer);
}

KxString KxGraphAxisScale::formatGeneral(double v)
{
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer - 1, v, std::chars_format::general, 6);
    if (result.ec != std::errc())
        return KxString();
    *result.ptr = 0;
    return KxString(buffer);
}
