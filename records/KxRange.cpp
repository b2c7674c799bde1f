/*
 * Keeps an axis interval valid and picks its grid step. The setters refuse unusable values and
 * leave the old ones, which lets the zoom methods and readObject() pass candidates through them.
 * computeGrid() is the centre: it orders or widens the limits, chooses the step and may snap the
 * limits to it. The zoom methods call it after changing the limits, whereas containValue(),
 * snapToGrid() and getPrecision() work with the step already there, so it must be current before
 * they run.
 */
#include "records/KxRange.h"

#include "platform/core/CArchive.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

// The closing NaN ends the unit loop in computeGrid(), at the index of YEARS.
const double KxRange::fRatios[6] = {60.0, 60.0, 24.0, 30.0, 12.0, std::numeric_limits<double>::quiet_NaN()};

namespace {

// m * 10^k, correctly rounded for the powers a double holds exactly.
double decimal(double m, int k)
{
    // Negative powers of ten are not exact in a double, so dividing by the positive power rounds
    // once where multiplying would round twice.
    return k >= 0 ? m * std::pow(10.0, k) : m / std::pow(10.0, -k);
}

// The smallest integer p from -15 up (at most 19) with 10^p above (or, with
// orEqual, at least) s.
int decade(double s, bool orEqual)
{
    // For s = 100 this gives 3, or 2 with orEqual. The bounds on p end the search for zero or huge
    // spans.
    int p = -15;
    while (p < 19 && !(orEqual ? decimal(1.0, p) >= s : decimal(1.0, p) > s))
        ++p;
    return p;
}

} // namespace

bool KxRange::setLimits(double min, double max)
{
    // The negated comparison also refuses NaN. With the default aperture of 0 equal limits pass
    // and inverted ones do not.
    if (!std::isfinite(min) || !std::isfinite(max) || !(max - min >= minAperture))
        return false;
    minimum = min;
    maximum = max;
    return true;
}

bool KxRange::setBounds(double min, double max)
{
    if (!std::isfinite(min) || !std::isfinite(max) || !(max - min >= 0.0))
        return false;
    boundsMin = min;
    boundsMax = max;
    // Kept in step with the bounds, because writeObject() stores the span and not the two bounds.
    boundsSpan = max - min;
    return true;
}

bool KxRange::setGrid(double step)
{
    if (!(step > 0.0) || !std::isfinite(step))
        return false;
    grid = step;
    return true;
}

void KxRange::setMinAperture(double v)
{
    if (v >= 0.0 && std::isfinite(v))
        minAperture = v;
}

bool KxRange::contains(double x) const { return std::isfinite(x) && minimum <= x && x <= maximum; }

void KxRange::computeGrid(bool snap)
{
    if (!std::isfinite(minimum) || !std::isfinite(maximum))
        return;
    timeUnit = SECONDS;
    if (maximum < minimum)
        std::swap(minimum, maximum);
    double s = maximum - minimum;
    // Divides the span by one ratio after another until at most 60 units remain: 7200 s becomes
    // 120 minutes, then 2 hours, giving the step 3600 and the unit HOURS. The limits are not
    // snapped here. Time spans under a minute go on to the decimal steps below.
    if (mode == TIME && s >= 60.0) {
        int i = 0;
        double step = 1.0;
        while (std::isfinite(fRatios[i]) && s > 60.0) {
            s /= fRatios[i];
            step *= fRatios[i];
            ++i;
        }
        timeUnit = i;
        grid = step;
        return;
    }
    if (unitized) {
        grid = 1.0;
        return;
    }
    const int p = decade(s, false);
    const double e = decimal(1.0, p - 2);
    // Here p is -15, so each side moves out by 1e-16.
    if (s < 1e-15 && minimum != maximum) {
        maximum += 10.0 * e;
        minimum -= 10.0 * e;
    }
    if (minimum == maximum) {
        // A constant: widen around it (a constant 0 gets -1 ... 1), keeping the
        // range in order for negative values too.
        const double v = minimum;
        // A constant 100 becomes 89.5 ... 110, and -100 becomes -110 ... -89.5.
        const double size = std::fabs(v);
        if (size == 0.0) {
            minimum = -1.0;
            maximum = 1.0;
        } else if (v > 0.0) {
            maximum = v + 2.0 * size * 0.05;
            minimum = v - (size + maximum) * 0.05;
        } else {
            minimum = v - 2.0 * size * 0.05;
            maximum = v + (size - minimum) * 0.05;
        }
    }
    // Measured again, as the limits may just have been widened. Scaled by its decade the span
    // normally lies above 10 and up to 100, and the thresholds then give about 4.5 to 10 steps.
    // For 89.5 ... 110 the ratio is 20.5 and the step 2.5, and snapping yields 87.5 ... 110.
    const double h = maximum - minimum;
    const int q = decade(h, true);
    const double r = h / decimal(1.0, q - 2);
    double m = 10.0;
    if (r <= 9.0)
        m = 1.0;
    else if (r <= 18.0)
        m = 2.0;
    else if (r <= 22.5)
        m = 2.5;
    else if (r <= 45.0)
        m = 5.0;
    grid = decimal(m, q - 2);
    if (snap) {
        minimum = std::floor(minimum / grid) * grid;
        maximum = std::ceil(maximum / grid) * grid;
    }
}

void KxRange::snapToGrid()
{
    // A step as wide as the range is left alone, since rounding outwards could then multiply the
    // span.
    if (mode == TIME || !(grid > 0.0) || grid >= maximum - minimum)
        return;
    minimum = std::floor(minimum / grid) * grid;
    maximum = std::ceil(maximum / grid) * grid;
}

// 0 ... 10 first becomes -2.5 ... 12.5, gets the step 2 and is snapped to -4 ... 14.
void KxRange::expandLimits()
{
    const double s = getRangeSize();
    if (setLimits(minimum - s / 4.0, maximum + s / 4.0))
        computeGrid(true);
}

void KxRange::compressLimits()
{
    // setLimits() stops the zoom at the minimum aperture, and snapping afterwards can only widen
    // the range. 0 ... 10 becomes 2.5 ... 7.5 and then 2 ... 8.
    const double s = getRangeSize();
    if (setLimits(minimum + s / 4.0, maximum - s / 4.0))
        computeGrid(true);
}

// The limits move even if x is already in view: with 0 ... 10, step 1 and x = 7.3 they become 3
// ... 13. The span stays the same.
void KxRange::containValue(double x)
{
    if (!std::isfinite(x) || !(grid > 0.0) || !std::isfinite(grid))
        return;
    const double centre = (minimum + maximum) / 2.0;
    // The fewest whole steps that bring the centre to x or just above it.
    const double steps = std::ceil((x - centre) / grid);
    if (!std::isfinite(steps) || steps == 0.0)
        return;
    const double shift = steps * grid;
    const double newMinimum = minimum + shift, newMaximum = maximum + shift;
    if (std::isfinite(newMinimum) && std::isfinite(newMaximum)) {
        minimum = newMinimum;
        maximum = newMaximum;
    }
}

int KxRange::getPrecision() const
{
    if (unitized)
        return 0;
    if (!(grid > 0.0))
        return 3;
    const double d = std::max(std::fabs(minimum), std::fabs(maximum));
    double f = 0.0;
    // Picks the unit f that the largest limit is counted in; the decimals then follow from the
    // step in that unit. A limit of 5000 with step 100 means 0.1 thousand, so one decimal. The
    // plain band returns directly: step 0.1 gives 4 - 2 = 2 decimals.
    if (d >= 1e15)
        f = 1e15;
    else if (d >= 1e12)
        f = 1e12;
    else if (d >= 1e9)
        f = 1e9;
    else if (d >= 1e6)
        f = 1e6;
    else if (d >= 1e3)
        f = 1e3;
    else if ((d > 0.001 && d < 1e3) || d < 1e-15)
        return std::max(0, 4 - int(std::trunc(std::log10(grid * 1000.0))));
    else if (d >= 1e-6)
        f = 0.001;
    else if (d >= 1e-9)
        f = 1e-6;
    else if (d >= 1e-12)
        f = 1e-9;
    else
        f = 1e-12;
    // A step of one prefixed unit or more needs no decimals (taking the
    // magnitude of a positive logarithm would ask for more, the larger the step).
    if (grid >= f)
        return 0;
    // The step is below f here, so the logarithm is not positive and its magnitude is the number
    // of decimals.
    const double decimals = std::fabs(std::trunc(std::log10(grid / f)));
    return std::isfinite(decimals) ? int(std::min(decimals, 30.0)) : 3;
}

double KxRange::snapZero(double x, int power) const
{
    power = std::min(std::max(power, 1), 6);
    // For a span of 10 and power 3 the threshold is 0.01, so 0.004 becomes 0. This removes
    // rounding residue from a label at zero.
    const double c = std::fabs(maximum - minimum) / decimal(1.0, power);
    return -c < x && x < c ? 0.0 : x;
}

// The order must match readObject(). Bounds, time unit and the unitized flag are not stored.
void KxRange::writeObject(CArchive& archive) const
{
    archive << std::int32_t(3);
    archive << minimum << maximum << grid << boundsSpan;
    archive << minAperture;
    archive << std::int32_t(mode);
}

// Fields came in by version: four doubles, then the aperture, then the mode. Each value is read
// before it is judged, so a refused one does not shift those after it. The time unit is not
// restored and needs computeGrid().
void KxRange::readObject(CArchive& archive)
{
    std::int32_t version = 0;
    archive >> version;
    if (version > 0) {
        double min = 0, max = 0, step = 0, span = 0;
        archive >> min >> max >> step >> span;
        // Damaged values leave the range as it was rather than unusable.
        if (std::isfinite(min) && std::isfinite(max) && min <= max) {
            minimum = min;
            maximum = max;
        }
        setGrid(step);
        if (std::isfinite(span) && span >= 0.0)
            boundsSpan = span;
    }
    if (version > 1) {
        double aperture = 0;
        archive >> aperture;
        setMinAperture(aperture);
    }
    if (version > 2) {
        std::int32_t storedMode = 0;
        archive >> storedMode;
        setMode(storedMode);
    }
}
