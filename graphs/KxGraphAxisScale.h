#pragma once
#include "foundation/KxString.h"
#include "platform/core/WavemillExport.h"

#include <vector>

class KxRange;

// The numbers a horizontal scale is drawn from: the visible limits, the grid
// step, the label decimals and, for a time scale (values in seconds), the
// calendar unit of its grid. The time axis and the graph panels place their
// ticks, labels and grid lines with it, and map values to pixels through it,
// so every graph of a stack agrees with its axis to the pixel.
struct WAVEMILL_EXPORT KxGraphAxisScale
{
    double minimum = 0.0;
    double maximum = 1.0;
    double grid = 0.1;
    int precision = 2;  // label decimals
    bool time = false;  // values are seconds shown as dates
    int timeUnit = 0;   // 0 seconds, 1 minutes, 2 hours, 3 days, 4 months, 5 years

    // The scale of a range: its limits, grid, precision, mode and time unit.
    static KxGraphAxisScale fromRange(const KxRange& range);

    double span() const { return maximum - minimum; }
    // A time scale of at least a minute labels calendar values.
    bool isCalendar() const { return time && span() >= 60.0; }

    // Pixel offset of value x from the left of a scale width pixels wide
    // (a NaN x counts as the minimum); clamped into the int range, and a scale
    // without span maps everything to its left.
    int toPixel(double x, int width) const;
    // Value at a pixel offset from the left.
    double toValue(int offset, int width) const;

    // The first grid value at or just below the minimum: a whole multiple of
    // the grid, or for a calendar scale the minimum rounded up to its unit.
    double firstGridValue() const;

    struct Tick
    {
        double value;  // 0 for a value within a thousandth of the span of 0
        int offset;    // pixels from the left
        bool labelled;
    };
    struct TickPlan
    {
        std::vector<Tick> major;
        std::vector<int> minor;  // offsets of the half-step ticks
        bool endLabels = false;  // too dense to label: label the two ends instead
    };
    // Ticks of a scale width pixels wide, g pixels per layout grid. A major
    // tick every grid step from firstGridValue up to the maximum (plus a
    // thousandth of the span), at most maxTicks; all labelled when a step is
    // at least the label spacing wide, every second one when it is at least g.
    // Without showTicks only the end-label decision is made.
    TickPlan planTicks(int width, int g, bool showTicks, bool withMinor, int maxTicks) const;
    // Pixels wanted between two labels.
    int labelSpacing(int g) const;
    // Pixels per grid step.
    double pixelsPerStep(int width) const;

    // Label of a value: engineering notation with the scale's decimals for a
    // numeric scale (prefix chosen by lo and hi), the calendar text of the
    // unit for a time scale.
    KxString toLabel(double value, int decimals, double lo, double hi, bool fixed = false) const;
    // The calendar text of a time in seconds for a unit: 0 "%M:%S", 1 "%H:%M",
    // 2 "%d/%H", 3 "%m/%d", 4 "%y/%m", 5 and others empty; empty for a
    // negative or non-finite time.
    static KxString timeLabel(double seconds, int unit);

    // printf's "%.*f" and "%g" without the process locale.
    static KxString formatFixed(double v, int decimals);
    static KxString formatGeneral(double v);
};
