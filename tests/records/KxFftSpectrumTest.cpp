/*
 * Checks the spectrum of signals whose harmonics are known in advance. fillCycle synthesises a
 * record, transformTrace analyses a window of it, and the result holds magnitudes in trace 0 and
 * angles in degrees in trace 1, one sample per harmonic from the mean upwards. magnitudeAt and
 * angleAt select the trace they need before reading. The later tests cover refused windows and the
 * analysis of a whole list of curves.
 */
#include "records/KxFftTransform.h"

#include "records/KxRecord.h"
#include "tests/records/CurveTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

namespace {

constexpr double kPi = 3.141592653589793;

// The amplitude is the peak of a cosine and the phase is in degrees, so both can be compared
// directly with the spectrum's values.
struct Harmonic
{
    int order;
    double amplitude;
    double phaseDeg;
};

// One cycle of n samples of mean + sum of A cos(2 pi k i / n + phi), the
// samples dt apart, in a record of one trace with the given scale and offset
// (the raw samples are stored so that offset + scale * raw is the signal).
void fillCycle(KxRecord& record, int n, double dt, double mean, const std::vector<Harmonic>& harmonics,
               double scale = 1.0, double offset = 0.0, int cycles = 1)
{
    std::vector<double> x(static_cast<std::size_t>(n * cycles)), y(static_cast<std::size_t>(n * cycles));
    for (int i = 0; i < n * cycles; ++i) {
        double value = mean;
        for (const Harmonic& h : harmonics)
            value += h.amplitude * std::cos(2 * kPi * h.order * i / n + h.phaseDeg * kPi / 180);
        x[std::size_t(i)] = i * dt;
        // Inverts offset + scale * raw. With scale 0.5 and offset 1, a signal value of 5 is stored
        // as 8; a transform that ignored the scaling would see the wrong signal.
        y[std::size_t(i)] = (value - offset) / scale;
    }
    KxVector<double> ys;
    ys.addElement(y.data());
    record.setData(x.data(), ys, n * cycles);
    record.setTraceScale(0, scale);
    record.setTraceOffset(0, offset);
    // Leaves trace 0 selected, so tests may call getValueAt on the source straight away.
    record.selectTrace(0);
}

// Takes the record by non-const reference because selecting a trace changes it; the selection
// stays changed afterwards.
double magnitudeAt(KxRecord& result, int k)
{
    result.selectTrace(0);
    return result.getValueAt(k);
}

double angleAt(KxRecord& result, int k)
{
    result.selectTrace(1);
    return result.getValueAt(k);
}

void expectRelative(double got, double want, const char* what, int n, int k)
{
    // Relative above 1 and absolute below: an expected 250 may be off by 2.5e-7, an expected 0.75
    // by 1e-9.
    EXPECT_NEAR(got, want, 1e-9 * std::max(1.0, std::abs(want))) << what << " of harmonic " << k << ", n = " << n;
}

// Angles compare on the circle: -179.999... and 180 are neighbours.
void expectAngle(double got, double want, int n, int k)
{
    // The remainder brings the difference into -180 to 180: -179.999 against 180 differs by
    // -359.999, which becomes 0.001.
    EXPECT_NEAR(std::remainder(got - want, 360.0), 0.0, 1e-9 * 180.0) << "angle " << got << " of harmonic " << k
                                                                      << ", n = " << n;
}

} // namespace

TEST(KxFftSpectrum, KnownSignalsReadTheirAmplitudesAndPhases)
{
    // DC plus harmonics 1, 3 and 5; 61 and 1009 are primes.
    const std::vector<Harmonic> harmonics{{1, 10.0, 30.0}, {3, 2.5, -100.0}, {5, 0.75, 180.0}};
    // Mixes powers of two with odd, composite and prime lengths. The shortest, 16, gives bins 0 to
    // 7, enough for harmonic 6 checked below.
    for (int n : {16, 63, 64, 128, 1000, 61, 1009}) {
        KxRecord source, result;
        fillCycle(source, n, 0.02 / n, 1.5, harmonics);
        KxFftTransform fft;
        // The window runs from the first index up to but not including the last. The first flag
        // asks for bin numbers instead of frequencies in the domain, the second for per-unit
        // magnitudes.
        ASSERT_TRUE(fft.transformTrace(&source, result, 0, n, false, false)) << n;
        // Odd lengths round down: 63 samples give 31 bins.
        ASSERT_EQ(result.getSampleCount(), n / 2);
        ASSERT_EQ(result.getTraceCount(), 2);
        expectRelative(magnitudeAt(result, 0), 1.5, "mean", n, 0);
        for (const Harmonic& h : harmonics) {
            expectRelative(magnitudeAt(result, h.order), h.amplitude, "magnitude", n, h.order);
            expectAngle(angleAt(result, h.order), h.phaseDeg, n, h.order);
            // One cycle of 20 ms: harmonic k at 50 k Hz.
            expectRelative(result.getDomainValue(h.order), 50.0 * h.order, "frequency", n, h.order);
        }
        for (int k : {2, 4, 6})
            EXPECT_NEAR(magnitudeAt(result, k), 0.0, 1e-9) << "empty harmonic " << k << ", n = " << n;
        // The result holds finished values; the source's scaling must not be applied a second time
        // when they are read.
        EXPECT_EQ(result.getTrace(0)->scale, 1.0);
        EXPECT_EQ(result.getTrace(1)->offset, 0.0);
    }
}

TEST(KxFftSpectrum, TraceScaleOffsetAndNormalisation)
{
    KxRecord source, result;
    fillCycle(source, 64, 1.0 / 3200, 4.0, {{1, 8.0, -45.0}, {2, 2.0, 0.0}}, 0.5, 1.0);
    KxFftTransform fft;
    ASSERT_TRUE(fft.transformTrace(&source, result, 0, 64, true, true));
    // Per-unit of harmonic 1; the domain in bin numbers.
    EXPECT_NEAR(magnitudeAt(result, 1), 1.0, 1e-12);
    // Each magnitude is divided by the fundamental's 8: harmonic 2 gives 2 / 8 = 0.25 and the mean
    // 4 / 8 = 0.5. Angles are not affected.
    EXPECT_NEAR(magnitudeAt(result, 2), 0.25, 1e-12);
    EXPECT_NEAR(magnitudeAt(result, 0), 0.5, 1e-12);
    EXPECT_NEAR(angleAt(result, 1), -45.0, 1e-9);
    for (int k = 0; k < 32; ++k)
        EXPECT_EQ(result.getDomainValue(k), k);

    // A zero fundamental has nothing to refer to.
    fillCycle(source, 64, 1.0 / 3200, 1.0, {{2, 1.0, 0.0}});
    ASSERT_TRUE(fft.transformTrace(&source, result, 0, 64, false, true));
    for (int k : {0, 1, 2})
        EXPECT_TRUE(std::isnan(magnitudeAt(result, k))) << k;
}

TEST(KxFftSpectrum, PositiveSequenceSetReadsZeroMinusAndPlus120)
{
    const double phases[3] = {0.0, -120.0, 120.0};
    KxFftTransform fft;
    for (int p = 0; p < 3; ++p) {
        KxRecord source, result;
        fillCycle(source, 96, 1.0 / 4800, 0.0, {{1, 100.0, phases[p]}});
        ASSERT_TRUE(fft.transformTrace(&source, result, 0, 96, true, false));
        EXPECT_NEAR(angleAt(result, 1), phases[p], 1e-9);
    }
    // The half-turn reads +180, never -180.
    KxRecord source, result;
    fillCycle(source, 8, 1.0, 0.0, {{1, 1.0, 180.0}});
    ASSERT_TRUE(fft.transformTrace(&source, result, 0, 8, true, false));
    // Compared directly instead of through expectAngle, which would accept -180 as well.
    EXPECT_NEAR(angleAt(result, 1), 180.0, 1e-9);
}

TEST(KxFftSpectrum, WindowsOutsideOrTooShort)
{
    KxRecord source;
    fillCycle(source, 16, 0.001, 2.0, {{1, 1.0, 0.0}});
    KxFftTransform fft;

    // A previous result survives every refused window.
    KxRecord result;
    ASSERT_TRUE(fft.transformTrace(&source, result, 0, 16, true, false));
    struct Window
    {
        // In order: a start below zero, an end past the 16 samples, an empty window, a reversed
        // one, and a single sample.
        int first, last;
    } refused[] = {{-1, 8}, {0, 17}, {5, 5}, {9, 3}, {4, 5}};
    for (const Window& w : refused) {
        EXPECT_FALSE(fft.transformTrace(&source, result, w.first, w.last, true, false)) << w.first << " " << w.last;
        // The 8 bins come from the successful run above; a refused call must not clear or resize
        // them.
        EXPECT_EQ(result.getSampleCount(), 8);
    }
    EXPECT_FALSE(fft.transformTrace(nullptr, result, 0, 4, true, false));

    // Two and three samples hold only the mean; per-unit of a missing
    // fundamental is NaN.
    for (int n : {2, 3}) {
        KxRecord shortResult;
        ASSERT_TRUE(fft.transformTrace(&source, shortResult, 0, n, true, false)) << n;
        // Both 2 / 2 and 3 / 2 round down to 1, so bin 0 is the only one and there is no
        // fundamental to divide by.
        ASSERT_EQ(shortResult.getSampleCount(), 1);
        double mean = 0.0;
        for (int i = 0; i < n; ++i)
            mean += source.getValueAt(i) / n;
        EXPECT_NEAR(magnitudeAt(shortResult, 0), mean, 1e-12);
        ASSERT_TRUE(fft.transformTrace(&source, shortResult, 0, n, true, true));
        EXPECT_TRUE(std::isnan(magnitudeAt(shortResult, 0)));
    }
}

TEST(KxFftSpectrum, PerCurveAnalysisGivesOneRecordPerCurve)
{
    CurveTable table;
    KxRecord a, b;
    fillCycle(a, 32, 0.001, 0.0, {{1, 3.0, 10.0}}, 1.0, 0.0, 3);
    fillCycle(b, 40, 0.001, 0.0, {{2, 1.0, 0.0}}, 1.0, 0.0, 2);
    // The table links each curve to a record on the stack, so both records have to stay alive
    // while the transform runs.
    table.records[CurveTable::curve(0)] = &a;
    table.records[CurveTable::curve(1)] = &b;
    // Four entries give three records: the null is dropped without leaving a gap, while the curve
    // without a record still gets an empty result, keeping the others in order.
    KxVector<KxCurve> curves;
    curves.addElement(CurveTable::curve(0));
    curves.addElement(nullptr);
    curves.addElement(CurveTable::curve(1));
    curves.addElement(CurveTable::curve(2)); // no record

    KxFftTransform fft;
    for (double from : {0.0, std::nan("")}) {
        KxVector<KxRecord> records;
        // The window ends before sample findIndex(0.0325) = 32: samples 0 ... 31.
        ASSERT_TRUE(fft.transform(curves, records, from, 0.0325, true, false));
        ASSERT_EQ(records.size(), 3) << "null curves are skipped";
        if (std::isnan(from)) {
            for (KxRecord* r : records)
                EXPECT_EQ(r->getSampleCount(), 0) << "a NaN marker gives an empty result";
        } else {
            EXPECT_EQ(records[0]->getSampleCount(), 16);
            // This curve has 40 samples per cycle, so the 32-sample window cuts it short; only the
            // bin count is checked, not the magnitudes.
            EXPECT_EQ(records[1]->getSampleCount(), 16);
            EXPECT_EQ(records[2]->getSampleCount(), 0);
            // For the first curve the window is exactly one cycle of 32 samples, so its
            // fundamental falls entirely into bin 1.
            EXPECT_NEAR(magnitudeAt(*records[0], 1), 3.0, 1e-9);
            EXPECT_NEAR(angleAt(*records[0], 1), 10.0, 1e-9);
        }
        // The records are allocated by the transform and owned by the caller, so they are deleted
        // on each pass.
        for (KxRecord* r : records)
            delete r;
    }
    KxVector<KxRecord> records;
    KxDataTransformExt plain;
    // The extended base class refuses the request and adds no records, and its sample rate is NaN.
    EXPECT_FALSE(plain.transform(curves, records, 0.0, 1.0, true, true));
    EXPECT_EQ(records.size(), 0);
    EXPECT_TRUE(std::isnan(plain.getSampleRate()));
    EXPECT_EQ(plain.getName(), KxString("KxDataTransformExt"));
}
