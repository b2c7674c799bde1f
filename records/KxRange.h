#pragma once
#include "foundation/KxSerializable.h"
#include "platform/core/WavemillExport.h"

// An interval behind an axis: the visible limits, the data bounds, the grid
// step of lines, ticks and labels, and the smallest span a zoom may reach. It
// chooses rounded grid steps (1, 2, 2.5 or 5 times a power of ten) for numeric
// ranges and calendar units for time ranges (values in seconds), widens
// degenerate ranges, snaps to the grid, shifts to bring a value into view and
// tells how many decimals labels need.
class WAVEMILL_EXPORT KxRange : public KxSerializable
{
public:
    enum Mode { NUMERIC = 0, TIME = 1 };
    enum TimeUnit { SECONDS = 0, MINUTES, HOURS, DAYS, MONTHS, YEARS };

    // Seconds per minute, minutes per hour, hours per day, days per month,
    // months per year, then NaN.
    static const double fRatios[6];

    KxRange() = default;
    KxRange(double minimum, double maximum) : minimum(minimum), maximum(maximum) {}
    KxRange(const KxRange&) = default;
    KxRange& operator=(const KxRange&) = default;

    void getLimits(double& min, double& max) const
    {
        min = minimum;
        max = maximum;
    }
    double getMinimum() const { return minimum; }
    double getMaximum() const { return maximum; }
    double getRangeSize() const { return maximum - minimum; }
    // Accepted when both are finite and max - min >= the minimum aperture.
    bool setLimits(double min, double max);

    void getBounds(double& min, double& max) const
    {
        min = boundsMin;
        max = boundsMax;
    }
    // Accepted when both are finite and max >= min.
    bool setBounds(double min, double max);

    double getGrid() const { return grid; }
    // Accepted when step is finite and > 0.
    bool setGrid(double step);
    double getMinAperture() const { return minAperture; }
    void setMinAperture(double v);
    bool isUnitized() const { return unitized; }
    void setUnitized(bool on) { unitized = on; }
    int getMode() const { return mode; }
    void setMode(int m) { mode = m == TIME ? TIME : NUMERIC; }
    int getTimeUnit() const { return timeUnit; }

    // x finite and minimum <= x <= maximum.
    bool contains(double x) const;

    // Chooses the grid step (and for time ranges the unit); a constant or
    // inverted range is first widened or put in order. snap moves numeric
    // limits out to whole grid steps.
    void computeGrid(bool snap);
    void snapToGrid();
    // Zoom out by half the span in total / in by half, then computeGrid(true).
    void expandLimits();
    void compressLimits();
    // Shifts the limits by whole grid steps until their centre is at x or the
    // nearest step above it.
    void containValue(double x);
    // Decimals for labels of this range.
    int getPrecision() const;
    // 0 for x within |maximum - minimum| / 10^power of zero (power 1 ... 6), else x.
    double snapZero(double x, int power) const;

    // Version 3: minimum, maximum, grid, boundsSpan, minAperture, mode.
    void writeObject(CArchive& archive) const override;
    void readObject(CArchive& archive) override;

    // ---- fields, in the documented order ------------------------------------------
    int mode = NUMERIC;
    int timeUnit = SECONDS;
    double minimum = 0.0;
    double maximum = 1.0;
    double grid = 0.1;
    double minAperture = 0.0;
    bool unitized = false;
    double boundsMin = -1.0;
    double boundsMax = 1.0;
    double boundsSpan = 1.0;
};
