/*
 * Holds a normalised position and aperture and converts between position and value with value =
 * position * multiplier + offset. The setters guard the ranges: positions and apertures are
 * clamped, while most other unusable arguments are ignored and leave the old value. Only setRange
 * raises an action event here; setPosition just stores.
 */
#include "controls/KxControl.h"

#include <algorithm>
#include <cmath>
#include <limits>

IMPLEMENT_SERIAL(KxControl, KxComponent, 0)

namespace {

double clampUnit(double v) { return std::clamp(v, 0.0, 1.0); }

} // namespace

KxControl::KxControl(const char* name)
    : KxComponent(name), multiplier(1.0), offset(0.0), position(0.5), aperture(0.0),
      increment(0.1), snap(false), maxValue(0.0), minValue(1.0), stepCount(11),
      minMaxEnabled(false), dataValid(true)
{
    setStretch(2);
}

void KxControl::setPosition(double p)
{
    if (p == position)
        return;
    // A NaN passes the equality test above and ends here as 0, which is also where setValue lands
    // when the multiplier is 0.
    if (std::isnan(p) || p < 0.0)
        p = 0.0;
    else if (p > 1.0)
        p = 1.0;
    position = p;
}

void KxControl::setMultiplier(double m)
{
    if (std::isfinite(m))
        multiplier = m;
}

void KxControl::setOffset(double o)
{
    if (std::isfinite(o))
        offset = o;
}

void KxControl::setIncrement(double d)
{
    if (d >= 0.0 && d <= 1.0)
        increment = d;
}

double KxControl::toPosition(double v) const
{
    if (multiplier == 0.0)
        return std::numeric_limits<double>::quiet_NaN();
    return (v - offset) / multiplier;
}

void KxControl::setAperture(double a)
{
    if (a == aperture || std::isnan(a))
        return;
    aperture = clampUnit(a);
    doLayout();
}

void KxControl::setRange(double a, double b)
{
    if (std::isnan(a) || std::isnan(b))
        return;
    position = clampUnit(a);
    // The aperture stays within 0..1 also for a range that lies outside 0..1.
    aperture = clampUnit(a <= b ? std::min(b, 1.0) - position : a - position);
    actionEvent("");
}

int KxControl::getPrecision(double x)
{
    if (!(x > 0.0) || !std::isfinite(x))
        return 0;
    // Counts decimals from the power of ten: x = 0.01 gives log10(10000) = 4 and so 6 - 4 = 2
    // decimals.
    double digits = std::trunc(std::log10(x * 1.0e6));
    double precision = 6.0 - digits;
    if (precision < 0.0)
        return 0;
    return int(std::min(precision, 340.0));
}

void KxControl::offsetAperture(double d)
{
    if (!std::isfinite(d))
        return;
    // d counts whole apertures: position 0.5 with aperture 0.2 and d = 1 moves to 0.7, and the
    // upper limit 0.8 keeps the window's end within 1.
    if (aperture > 0.0)
        setPosition(std::clamp(position + aperture * d, 0.0, 1.0 - aperture));
    else
        setPosition(position + d * 0.1);
}

void KxControl::setStepCount(int n)
{
    if (n < 2 || n > 16)
        return;
    stepCount = n;
    // n steps span n - 1 gaps, so 11 gives 0.1; the lower limit of 2 also prevents a division by
    // zero.
    increment = 1.0 / (n - 1);
}

void KxControl::setMaxValue(double v)
{
    if (v >= position)
        maxValue = v;
}

void KxControl::setMinValue(double v)
{
    if (v <= position)
        minValue = v;
}

void KxControl::copy(const KxObject& other)
{
    KxComponent::copy(other);
    if (const auto* control = dynamic_cast<const KxControl*>(&other)) {
        multiplier = control->multiplier;
        offset = control->offset;
        position = control->position;
        aperture = control->aperture;
        snap = control->snap;
    }
}
