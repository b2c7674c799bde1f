#pragma once
// Synthetic three-phase curves for the analysis views.
#include "graphs/KxCurve.h"
#include "records/KxRecord.h"

#include <cmath>
#include <vector>

namespace plots_test {

constexpr double kPi = 3.141592653589793;
constexpr double kDegree = kPi / 180.0;

struct Tone
{
    int harmonic;     // 0 for a constant
    double amplitude; // peak
    double degrees;   // cosine phase at the window start
};

// 50 Hz sampled 32 times per cycle over three cycles; the window of the tests
// starts at sample 8 (samples 7 ... 38 for markers at t(8) and t(40)).
constexpr int kPerCycle = 32;
constexpr double kStep = 0.02 / kPerCycle;
constexpr int kSamples = 3 * kPerCycle;
constexpr int kWindowStart = 7;
inline double sampleTime(int i) { return i * kStep; }

// A curve over its own record: the sum of the tones, phases counted from
// sample kWindowStart.
inline KxCurve* makeToneCurve(const char* name, const std::vector<Tone>& tones, COLORREF colour,
                              int samples = kSamples)
{
    auto* curve = new KxCurve;
    curve->setName(name);
    KxRecord& record = curve->getOwnRecord();
    record.create(1, 0, 1024);
    record.ensureCapacity(samples);
    for (int i = 0; i < samples; ++i) {
        double y = 0.0;
        for (const Tone& t : tones)
            y += t.amplitude *
                 std::cos(2 * kPi * t.harmonic * (i - kWindowStart) / kPerCycle + t.degrees * kDegree);
        record.setDomainValue(sampleTime(i));
        record.setTraceValue(0, y);
        record.commit();
    }
    record.setTraceName(0, name);
    record.selectTrace(0);
    curve->setProducer(&record);
    curve->setLineColor(colour, false);
    return curve;
}

// The difference of two angles in degrees, in (-180, 180].
inline double angleBetween(double a, double b)
{
    double d = std::fmod(a - b, 360.0);
    if (d <= -180.0)
        d += 360.0;
    if (d > 180.0)
        d -= 360.0;
    return d;
}

} // namespace plots_test
