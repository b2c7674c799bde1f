/*
 * Checks KxSequenceTransform against phasors whose symmetrical components are known in advance.
 * Phasors become sampled cosine records, the records go through the transform, and each result is
 * read back as four phasors: sample 0 is the phase's fundamental, samples 1 to 3 its positive,
 * negative and zero sequence parts. Magnitude is on trace 0 and the angle in degrees on trace 1;
 * reading a phasor leaves trace 1 selected, so a later magnitude needs selectTrace(0). The caller
 * deletes the result records, also after a failed transform.
 */
#include "records/KxSequenceTransform.h"

#include "records/KxRecord.h"
#include "tests/records/CurveTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>
#include <vector>

namespace {

using Phasor = std::complex<double>;
constexpr double kPi = 3.141592653589793;

Phasor degrees(double magnitude, double angleDeg)
{
    return std::polar(magnitude, angleDeg * kPi / 180.0);
}

// Two cycles of 64 samples of the phasor's cosine, one millisecond apart.
std::unique_ptr<KxRecord> phaseRecord(Phasor v)
{
    const int n = 128;
    std::vector<double> x(static_cast<std::size_t>(n)), y(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        x[std::size_t(i)] = 0.001 * i;
        // Time zero is the reference for angles: 2 at 10 degrees starts at 2 cos 10 = 1.97 and
        // repeats after 64 samples.
        y[std::size_t(i)] = std::abs(v) * std::cos(2 * kPi * i / 64 + std::arg(v));
    }
    KxVector<double> ys;
    ys.addElement(y.data());
    auto record = std::make_unique<KxRecord>();
    record->setData(x.data(), ys, n);
    record->selectTrace(0);
    return record;
}

Phasor sampleAt(KxRecord& record, int i)
{
    record.selectTrace(0);
    const double magnitude = record.getValueAt(i);
    record.selectTrace(1);
    return degrees(magnitude, record.getValueAt(i));
}

// Owns the inputs and the raw result pointers, which are freed even when an ASSERT leaves the test
// early. It can be neither copied nor moved, so analyse fills one in place.
struct Analysis
{
    std::unique_ptr<KxRecord> phases[3];
    KxVector<KxRecord> results;
    ~Analysis()
    {
        for (KxRecord* r : results)
            delete r;
    }
};

// The window 0.0005 ... 0.0645 holds samples 0 ... 63, one cycle.
void analyse(Analysis& a, Phasor va, Phasor vb, Phasor vc, bool normY = false)
{
    a.phases[0] = phaseRecord(va);
    a.phases[1] = phaseRecord(vb);
    a.phases[2] = phaseRecord(vc);
    KxRecordProducer* producers[3] = {a.phases[0].get(), a.phases[1].get(), a.phases[2].get()};
    KxSequenceTransform sequence;
    sequence.transformPhases(producers, a.results, 0.0, 0.0645, normY);
}

void expectPhasor(KxRecord& record, int i, Phasor want, const char* what)
{
    // The distance between the phasors is compared, so -180 and 180 degrees count as equal. The
    // tolerance is 1e-9 up to magnitude 1 and relative above it, 1e-7 for a magnitude of 100.
    const Phasor got = sampleAt(record, i);
    EXPECT_NEAR(std::abs(got - want), 0.0, 1e-9 * std::max(1.0, std::abs(want))) << what << ": sample " << i
                                                                                << " reads " << got;
}

// Multiplying by this turns a phasor by 120 degrees; a * a turns it by 240, the same as -120.
const Phasor a = degrees(1.0, 120.0);

} // namespace

TEST(KxSequenceTransform, SymmetricalComponentsOfKnownSets)
{
    struct Case
    {
        const char* what;
        Phasor v1, v2, v0;
    } cases[] = {
        {"balanced, positive sequence only", degrees(100.0, 20.0), 0.0, 0.0},
        {"pure negative sequence", 0.0, degrees(50.0, -30.0), 0.0},
        {"all three sequences", degrees(10.0, 0.0), degrees(2.0, 75.0), degrees(0.5, -140.0)},
    };
    for (const Case& c : cases) {
        // Phase A = V0 + V1 + V2, B = V0 + a^2 V1 + a V2, C = V0 + a V1 + a^2 V2.
        const Phasor va = c.v0 + c.v1 + c.v2;
        const Phasor vb = c.v0 + a * a * c.v1 + a * c.v2;
        const Phasor vc = c.v0 + a * c.v1 + a * a * c.v2;
        Analysis result;
        analyse(result, va, vb, vc);
        ASSERT_EQ(result.results.size(), 3);
        // Each row is a phase's fundamental and its own share of the sequences, so the last three
        // entries add up to the first. In the balanced case V1 is 100 at 20 degrees and phase B's
        // share 100 at -100.
        const Phasor own[3][4] = {{va, c.v1, c.v2, c.v0},
                                  {vb, a * a * c.v1, a * c.v2, c.v0},
                                  {vc, a * c.v1, a * a * c.v2, c.v0}};
        for (int p = 0; p < 3; ++p) {
            KxRecord& record = *result.results[p];
            ASSERT_EQ(record.getSampleCount(), 4);
            for (int i = 0; i < 4; ++i) {
                expectPhasor(record, i, own[p][i], c.what);
                EXPECT_EQ(record.getDomainValue(i), i);
            }
        }
    }

    // A balanced set reads 0, -120 and +120 degrees.
    Analysis balanced;
    analyse(balanced, degrees(1.0, 0.0), degrees(1.0, -120.0), degrees(1.0, 120.0));
    const double angles[3] = {0.0, -120.0, 120.0};
    for (int p = 0; p < 3; ++p) {
        // Reads the raw angle, because a comparison as phasors would also accept 240 for -120.
        balanced.results[p]->selectTrace(1);
        EXPECT_NEAR(balanced.results[p]->getValueAt(1), angles[p], 1e-9);
    }
}

TEST(KxSequenceTransform, SinglePhaseFaultHasEqualSequenceCurrents)
{
    // Phase A to ground: Ia = 3 at -80 degrees, Ib = Ic = 0 gives I1 = I2 = I0 = 1 at -80.
    Analysis fault;
    analyse(fault, degrees(3.0, -80.0), 0.0, 0.0);
    const Phasor i1 = degrees(1.0, -80.0);
    for (int i = 1; i < 4; ++i)
        expectPhasor(*fault.results[0], i, i1, "phase A");
    // Phase B's positive part is I1 turned by 240 degrees, -80 + 240 = 160; its negative part is
    // I2 turned by 120, giving 40.
    expectPhasor(*fault.results[1], 1, degrees(1.0, 160.0), "phase B positive");
    expectPhasor(*fault.results[1], 2, degrees(1.0, 40.0), "phase B negative");
    expectPhasor(*fault.results[2], 1, degrees(1.0, 40.0), "phase C positive");
    expectPhasor(*fault.results[2], 3, i1, "phase C zero");

    // Per-unit of the largest fundamental.
    Analysis perUnit;
    analyse(perUnit, degrees(3.0, -80.0), 0.0, 0.0, true);
    expectPhasor(*perUnit.results[0], 0, degrees(1.0, -80.0), "per-unit phase A");
    // The sequences share the base of the fundamentals: 3 becomes 1, and the sequence current of 1
    // becomes 1/3.
    expectPhasor(*perUnit.results[0], 2, degrees(1.0 / 3.0, -80.0), "per-unit negative");
}

TEST(KxSequenceTransform, IncompleteGroups)
{
    // A phase without data keeps an empty record; the others keep their
    // fundamentals and read NaN sequences.
    auto va = phaseRecord(degrees(2.0, 10.0));
    auto vb = phaseRecord(degrees(2.0, -110.0));
    KxRecordProducer* producers[3] = {va.get(), vb.get(), nullptr};
    KxSequenceTransform sequence;
    EXPECT_EQ(sequence.getName(), KxString("KxSequenceTransform"));
    KxVector<KxRecord> results;
    // False for the incomplete group, yet three records are still handed over, so each result
    // keeps the index of its phase.
    EXPECT_FALSE(sequence.transformPhases(producers, results, 0.0, 0.0645, false));
    ASSERT_EQ(results.size(), 3);
    expectPhasor(*results[0], 0, degrees(2.0, 10.0), "fundamental");
    for (int i = 1; i < 4; ++i) {
        results[0]->selectTrace(0);
        EXPECT_TRUE(std::isnan(results[0]->getValueAt(i)));
    }
    EXPECT_EQ(results[2]->getSampleCount(), 0);
    for (KxRecord* r : results)
        delete r;
}

TEST(KxSequenceTransform, CurvesGoInGroupsOfThree)
{
    CurveTable table;
    std::unique_ptr<KxRecord> phases[4] = {phaseRecord(degrees(1.0, 0.0)), phaseRecord(degrees(1.0, -120.0)),
                                           phaseRecord(degrees(1.0, 120.0)), phaseRecord(degrees(5.0, 45.0))};
    KxVector<KxCurve> curves;
    for (int i = 0; i < 4; ++i) {
        table.records[CurveTable::curve(i)] = phases[i].get();
        curves.addElement(CurveTable::curve(i));
        // The list becomes curve 0, curve 1, null, curve 2, curve 3. The null takes no result slot
        // and does not split the group: curves 0 to 2 still form the balanced set.
        if (i == 1)
            curves.addElement(nullptr);
    }
    KxSequenceTransform sequence;
    KxVector<KxRecord> records;
    ASSERT_TRUE(sequence.transform(curves, records, 0.0, 0.0645, true, false));
    ASSERT_EQ(records.size(), 4);
    expectPhasor(*records[1], 1, degrees(1.0, -120.0), "B of the balanced group");
    expectPhasor(*records[3], 0, degrees(5.0, 45.0), "a fourth curve's fundamental");
    records[3]->selectTrace(0);
    EXPECT_TRUE(std::isnan(records[3]->getValueAt(1))) << "no sequences without a group of three";
    for (KxRecord* r : records)
        delete r;
}
