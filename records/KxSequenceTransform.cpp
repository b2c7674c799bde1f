/*
 * Turns curves, taken three at a time, into records of symmetrical components. transform gathers
 * the producers behind the curves and hands each group to transformPhases, which gets one phasor
 * per phase from fundamental, combines the three and rotates the results back to each phase. fill
 * then writes the four phasors of a phase as magnitude and angle. NaN stands for a component that
 * cannot be computed, so a missing phase shows in the samples and does not stop the run.
 */
#include "records/KxSequenceTransform.h"

#include "foundation/KxDouble.h"
#include "records/KxRecord.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

namespace {

using Phasor = std::complex<double>;

constexpr double kDegree = 3.141592653589793 / 180.0;

// The fundamental (harmonic 1) of a window as a phasor; false without one.
bool fundamental(KxFftTransform& spectrum, KxRecordProducer* source, double from, double to, Phasor& phasor)
{
    if (!source)
        return false;
    KxRecord harmonics;
    // Between two samples findIndex gives the lower one, and a bound equal to the domain value of
    // an inner sample 5 gives index 4.
    if (!spectrum.transformTrace(source, harmonics, source->findIndex(from), source->findIndex(to), true, false))
        return false;
    // The fundamental is read from sample 1 of both traces, so two samples are the least that will
    // do.
    if (harmonics.getSampleCount() < 2)
        return false;
    harmonics.selectTrace(0);
    const double magnitude = harmonics.getValueAt(1);
    harmonics.selectTrace(1);
    const double angle = harmonics.getValueAt(1);
    if (!std::isfinite(magnitude) || !std::isfinite(angle))
        return false;
    phasor = std::polar(magnitude, angle * kDegree);
    return true;
}

void fill(KxRecord& record, const Phasor (&samples)[4], double scale)
{
    record.destroy();
    record.create(2, 0, 1024);
    record.ensureCapacity(4);
    for (int i = 0; i < 4; ++i) {
        double magnitude = std::abs(samples[i]) * scale;
        double angle = std::arg(samples[i]) / kDegree;
        // One NaN part makes both traces NaN, so no angle is shown for a component that has no
        // magnitude.
        if (std::isnan(samples[i].real()) || std::isnan(samples[i].imag())) {
            magnitude = KxDouble::NaN;
            angle = KxDouble::NaN;
        } else if (angle <= -180.0) {
            // std::arg can return -180 degrees, which the half-open range excludes; -180 + 360 =
            // 180 names the same direction.
            angle += 360.0;
        }
        record.setDomainValue(i);
        record.setTraceValue(0, magnitude);
        record.setTraceValue(1, angle);
        record.commit();
    }
}

} // namespace

KxSequenceTransform::KxSequenceTransform()
{
    name = "KxSequenceTransform";
}

KxSequenceTransform::KxSequenceTransform(const KxSequenceTransform& other) : KxDataTransformExt(other) {}

KxSequenceTransform& KxSequenceTransform::operator=(const KxSequenceTransform& other)
{
    KxDataTransformExt::operator=(other);
    return *this;
}

KxSequenceTransform::~KxSequenceTransform() = default;

bool KxSequenceTransform::transform(KxVector<KxCurve>& curves, KxVector<KxRecord>& records, double from, double to,
                                    bool, bool normY)
{
    std::vector<KxRecordProducer*> producers;
    // A null curve is dropped and later ones move up: A, null, B, C still form one group. A null
    // producer, by contrast, keeps its place as a missing phase.
    for (KxCurve* curve : curves)
        if (curve)
            producers.push_back(curveRecord(curve));
    for (std::size_t group = 0; group < producers.size(); group += 3) {
        KxRecordProducer* phases[3] = {nullptr, nullptr, nullptr};
        // Five curves give a second group of min(3, 5 - 3) = 2 members, and its third phase stays
        // null.
        const std::size_t members = std::min<std::size_t>(3, producers.size() - group);
        for (std::size_t p = 0; p < members; ++p)
            phases[p] = producers[group + p];
        KxVector<KxRecord> results;
        transformPhases(phases, results, from, to, normY);
        for (std::size_t p = 0; p < members; ++p)
            records.addElement(results[int(p)]);
        // transformPhases makes three records whatever the group's size. Those without a curve are
        // not handed on, so they are freed here.
        for (std::size_t p = members; p < 3; ++p)
            delete results[int(p)];
    }
    return true;
}

bool KxSequenceTransform::transformPhases(KxRecordProducer* const phases[3], KxVector<KxRecord>& results,
                                          double from, double to, bool normY)
{
    Phasor v[3];
    bool present[3];
    bool complete = true;
    double largest = 0.0;
    for (int p = 0; p < 3; ++p) {
        // fundamental runs before the && so that each phase is tried even after another has
        // failed; its own sample does not depend on the others.
        present[p] = fundamental(spectrum, phases[p], from, to, v[p]);
        complete = complete && present[p];
        if (present[p])
            largest = std::max(largest, std::abs(v[p]));
    }
    const Phasor a = std::polar(1.0, 120.0 * kDegree);
    const Phasor a2 = a * a;
    const double nan = KxDouble::NaN;
    Phasor v0(nan, nan), v1(nan, nan), v2(nan, nan);
    if (complete) {
        v0 = (v[0] + v[1] + v[2]) / 3.0;
        // For a balanced set 1 at 0, -120 and 120 degrees, a and a2 turn the last two back to 0,
        // so V1 = 3 / 3 = 1, while V2 and V0 come to 0.
        v1 = (v[0] + a * v[1] + a2 * v[2]) / 3.0;
        v2 = (v[0] + a2 * v[1] + a * v[2]) / 3.0;
    }
    // These undo the rotations above, so that samples 1 to 3 of a phase add up to its sample 0.
    const Phasor rotation1[3] = {1.0, a2, a}; // of V1 per phase
    const Phasor rotation2[3] = {1.0, a, a2}; // of V2 per phase
    // With a largest magnitude of 200 the scale is 0.005 and a phase of 100 reads 0.5. If it is
    // zero, the NaN scale makes the magnitudes NaN and leaves the angles alone.
    const double scale = !normY ? 1.0 : largest > 0.0 ? 1.0 / largest : nan;
    for (int p = 0; p < 3; ++p) {
        auto* record = new KxRecord;
        if (present[p]) {
            const Phasor samples[4] = {v[p], rotation1[p] * v1, rotation2[p] * v2, v0};
            fill(*record, samples, scale);
        }
        results.addElement(record);
    }
    return complete;
}
