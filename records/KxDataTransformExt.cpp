/*
 * Base behaviour for curve and record analyses: both transform overloads refuse with false until a
 * deriving class overrides them, and curveRecord reaches a curve's data through a function pointer
 * shared by the whole program.
 */
#include "records/KxDataTransformExt.h"

#include "foundation/KxDouble.h"

KxRecordProducer* (*KxDataTransformExt::pCurveRecord)(const KxCurve* curve) = nullptr;

// NaN means that no rate has been set; KxFftTransform then numbers its bins instead of giving them
// in hertz.
KxDataTransformExt::KxDataTransformExt() : sampleRate(KxDouble::NaN)
{
    name = "KxDataTransformExt";
}

KxDataTransformExt::KxDataTransformExt(const KxDataTransformExt& other)
    : KxDataTransform(other), sampleRate(other.sampleRate)
{
}

KxDataTransformExt& KxDataTransformExt::operator=(const KxDataTransformExt& other)
{
    KxDataTransform::operator=(other);
    sampleRate = other.sampleRate;
    return *this;
}

KxDataTransformExt::~KxDataTransformExt() = default;

void KxDataTransformExt::setSampleRate(double rate)
{
    sampleRate = rate;
}

double KxDataTransformExt::getSampleRate() const
{
    return sampleRate;
}

bool KxDataTransformExt::transform(KxVector<KxCurve>&, KxVector<KxRecord>&, double, double, bool, bool)
{
    return false;
}

bool KxDataTransformExt::transform(KxRecord*, KxRecord&, int, int, bool, bool)
{
    return false;
}

KxRecordProducer* KxDataTransformExt::curveRecord(const KxCurve* curve)
{
    return curve && pCurveRecord ? pCurveRecord(curve) : nullptr;
}
