#pragma once
#include "records/KxFftTransform.h"

// Symmetrical components of three-phase curves. The curves are taken in
// groups of three (phases A, B, C); each gets a record of four samples, in
// trace 0 the magnitude (in the curves' units, amplitude) and in trace 1 the
// angle in degrees, cosine convention, (-180, 180]:
//   sample 0: the phase's fundamental phasor over the window,
//   samples 1 to 3: that phase's own positive-, negative- and zero-sequence
//   components, with a = 1 at 120 degrees: A gets V1, V2, V0; B a^2 V1, a V2,
//   V0; C a V1, a^2 V2, V0.
// The domain values are the sample numbers 0 to 3. With normY the magnitudes
// are per-unit of the largest fundamental of the group. A curve without a
// fundamental keeps an empty record, and the other curves of its group (or of
// a group of fewer than three) get NaN sequence samples.
class WAVEMILL_EXPORT KxSequenceTransform : public KxDataTransformExt
{
public:
    KxSequenceTransform();
    KxSequenceTransform(const KxSequenceTransform& other);
    KxSequenceTransform& operator=(const KxSequenceTransform& other);
    ~KxSequenceTransform() override;

    using KxDataTransformExt::transform;
    bool transform(KxVector<KxCurve>& curves, KxVector<KxRecord>& records, double from, double to, bool normX,
                   bool normY) override;

    // The same over three producers (their selected traces) and the window
    // from ... to; results receives three new records owned by the caller.
    bool transformPhases(KxRecordProducer* const phases[3], KxVector<KxRecord>& results, double from, double to,
                         bool normY);

private:
    KxFftTransform spectrum; // the fundamentals
};
