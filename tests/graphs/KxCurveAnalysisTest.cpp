/*
 * Feeds a synthetic three-phase signal through curves into the Fourier and the sequence transform
 * and compares magnitudes and angles with the known phasors. The curves are bound to one record, a
 * trace each, and both transforms work on the same one-cycle window. Results come back as one
 * record per curve, with magnitude in trace 0 and angle in trace 1.
 */
#include "graphs/KxCurve.h"
#include "records/KxFftTransform.h"
#include "records/KxRecord.h"
#include "records/KxSequenceTransform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr double kPi = 3.141592653589793;

// One record of three traces: a balanced set of amplitude 10 over two cycles
// of 32 samples, 0.625 ms apart (50 Hz).
void fillBalanced(KxRecord& record)
{
    const int n = 64;
    std::vector<double> x(static_cast<std::size_t>(n));
    std::vector<std::vector<double>> phases(3, std::vector<double>(static_cast<std::size_t>(n)));
    for (int i = 0; i < n; ++i) {
        x[std::size_t(i)] = 0.000625 * i;
        for (int p = 0; p < 3; ++p)
            phases[std::size_t(p)][std::size_t(i)] = 10.0 * std::cos(2 * kPi * i / 32 - p * 2 * kPi / 3);
    }
    KxVector<double> columns;
    // The record is handed pointers into phases, which dies with this function, so setData() has
    // to copy the samples.
    for (auto& y : phases)
        columns.addElement(y.data());
    record.setData(x.data(), columns, n);
}

double valueAt(KxRecord& record, int trace, int i)
{
    record.selectTrace(trace);
    return record.getValueAt(i);
}

} // namespace

TEST(KxCurveAnalysis, TransformsReachTheCurvesRecords)
{
    KxRecord record;
    fillBalanced(record);
    std::vector<std::unique_ptr<KxCurve>> owned;
    KxVector<KxCurve> curves;
    for (int p = 0; p < 3; ++p) {
        // The curve binds to the trace selected at this moment, so selection has to come before
        // setProducer().
        record.selectTrace(p);
        owned.push_back(std::make_unique<KxCurve>());
        owned.back()->setProducer(&record);
        curves.addElement(owned.back().get());
    }
    // The window ends before sample findIndex(to) = 32: samples 0 ... 31, one cycle.
    const double from = 0.0, to = 32 * 0.000625 + 0.0003125;

    KxFftTransform fft;
    KxVector<KxRecord> spectra;
    ASSERT_TRUE(fft.transform(curves, spectra, from, to, false, false));
    ASSERT_EQ(spectra.size(), 3);
    // Phase p lags by p * 120 degrees; -240 for the third one wraps to 120.
    const double angles[3] = {0.0, -120.0, 120.0};
    for (int p = 0; p < 3; ++p) {
        // 32 samples give 16 bins. The window lasts 32 * 0.000625 = 0.02 s, so bin 1 lies at 1 /
        // 0.02 = 50 Hz.
        ASSERT_EQ(spectra[p]->getSampleCount(), 16);
        EXPECT_NEAR(spectra[p]->getDomainValue(1), 50.0, 1e-9);
        EXPECT_NEAR(valueAt(*spectra[p], 0, 1), 10.0, 1e-9);
        EXPECT_NEAR(valueAt(*spectra[p], 1, 1), angles[p], 1e-9);
        // The caller owns the records that transform() puts in the vector.
        delete spectra[p];
    }

    KxSequenceTransform sequence;
    KxVector<KxRecord> phasors;
    ASSERT_TRUE(sequence.transform(curves, phasors, from, to, true, true));
    ASSERT_EQ(phasors.size(), 3);
    for (int p = 0; p < 3; ++p) {
        EXPECT_NEAR(valueAt(*phasors[p], 0, 1), 1.0, 1e-9) << "positive sequence, per unit";
        EXPECT_NEAR(valueAt(*phasors[p], 1, 1), angles[p], 1e-9);
        EXPECT_NEAR(valueAt(*phasors[p], 0, 2), 0.0, 1e-9);
        EXPECT_NEAR(valueAt(*phasors[p], 0, 3), 0.0, 1e-9);
        delete phasors[p];
    }
}
