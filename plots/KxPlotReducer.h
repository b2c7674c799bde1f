#pragma once
#include "platform/core/WavemillExport.h"

#include <cstdint>
#include <vector>

// One trace as the XY plot reads it: ascending sample times, raw samples and
// the trace's scale and offset (value = offset + scale * sample).
struct WAVEMILL_EXPORT KxPlotTrace
{
    const double* time = nullptr;
    const double* values = nullptr;
    int count = 0;
    double scale = 1.0;
    double offset = 0.0;

    double value(int i) const { return offset + scale * values[i]; }
    // The first index whose time is at least t (count when none is).
    int lowerIndex(double t) const;
    // The last index whose time is at most t (-1 when none is).
    int upperIndex(double t) const;
};

// From plot values to pixels relative to the plot's top-left corner:
// column trunc((x - xMin) * xScale + 0.5), row height - trunc((y - yMin) * yScale + 0.5).
struct WAVEMILL_EXPORT KxPlotMapping
{
    double xMin = 0.0, yMin = 0.0;
    double xScale = 1.0, yScale = 1.0;
    int width = 0, height = 0;
};

struct WAVEMILL_EXPORT KxPlotSegment
{
    int x0, y0, x1, y1;
};

// Pairs two traces by time and reduces the trajectory they draw to what the
// plot's pixels can show.
//
// Pairing: the trace with fewer samples (the Y trace on a tie) gives the
// times; the other trace is interpolated linearly at each of them, so traces of
// different rates, lengths or offsets meet at equal times, never at equal
// sample numbers. A time outside the other trace's span has no partner.
//
// Only the samples whose time lies in the window are read: the ends are found
// by binary search and the other trace is walked with a cursor.
//
// Lines: consecutive samples in the same pixel collapse into one vertex,
// segments are clipped to the plot (one pixel beyond it), so segments crossing
// the plot are kept even when both ends lie outside, and a segment is kept only
// when it reaches a pixel no kept segment has reached (each segment's pixels
// are walked on a coverage map of the plot). A sample whose X or Y is not
// finite breaks the line. So every pixel the whole path touches is touched by
// a kept segment, no extreme is lost, and the device gets at most one segment
// per pixel of the plot however many samples lie in the window.
class WAVEMILL_EXPORT KxPlotReducer
{
public:
    // Calls visit(time, x, y) for every paired sample with from <= time <= to, in
    // time order; x or y is NaN where a value is not finite or has no partner.
    template <class Visit>
    static void forEachPair(const KxPlotTrace& xs, const KxPlotTrace& ys, double from, double to, Visit&& visit);

    void reduceLines(const KxPlotTrace& xs, const KxPlotTrace& ys, double from, double to, const KxPlotMapping& m,
                     std::vector<KxPlotSegment>& out);
    // Distinct pixels of the used samples that lie inside the plot.
    void reduceDots(const KxPlotTrace& xs, const KxPlotTrace& ys, double from, double to, const KxPlotMapping& m,
                    std::vector<KxPlotSegment>& out);

    // How many paired samples the last reduction read.
    long long getSamplesRead() const { return samplesRead; }

    // Clips the segment (x0, y0)-(x1, y1) to the rectangle [left, right] x [top, bottom];
    // false when nothing of it lies inside.
    static bool clip(double& x0, double& y0, double& x1, double& y1, double left, double top, double right,
                     double bottom);

private:
    // Marks a segment's pixels; true when one of them was not marked yet.
    bool cover(const KxPlotSegment& s);
    void resetCoverage(const KxPlotMapping& m);

    std::vector<std::uint8_t> coverage;
    // Segments walked already (direct-mapped by a hash of their ends): a
    // retraced path repeats them, and a repeat adds no pixel.
    std::vector<std::uint64_t> walked;
    int coverageWidth = 0, coverageHeight = 0;
    int coverageShift = 0; // cells of 2^shift pixels
    long long samplesRead = 0;
};

template <class Visit>
void KxPlotReducer::forEachPair(const KxPlotTrace& xs, const KxPlotTrace& ys, double from, double to, Visit&& visit)
{
    if (!xs.time || !ys.time || !xs.values || !ys.values || xs.count <= 0 || ys.count <= 0 || !(from <= to))
        return;
    const bool xGivesTime = xs.count < ys.count;
    const KxPlotTrace& base = xGivesTime ? xs : ys;
    const KxPlotTrace& other = xGivesTime ? ys : xs;
    const double nan = __builtin_nan("");
    const int first = base.lowerIndex(from);
    const int last = base.upperIndex(to);
    if (first > last)
        return;
    // The other trace's cursor: other.time[k] <= t < other.time[k + 1].
    int k = other.upperIndex(base.time[first]);
    for (int j = first; j <= last; ++j) {
        const double t = base.time[j];
        while (k + 1 < other.count && other.time[k + 1] <= t)
            ++k;
        double partner = nan;
        if (k >= 0 && k < other.count) {
            if (other.time[k] == t)
                partner = other.value(k);
            else if (k + 1 < other.count) {
                const double t0 = other.time[k], t1 = other.time[k + 1];
                const double v0 = other.value(k), v1 = other.value(k + 1);
                partner = t1 > t0 ? v0 + (v1 - v0) * (t - t0) / (t1 - t0) : v0;
            }
        }
        const double own = base.value(j);
        if (xGivesTime)
            visit(t, own, partner);
        else
            visit(t, partner, own);
    }
}
