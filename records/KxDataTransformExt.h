#pragma once
#include "records/KxDataTransform.h"

class KxCurve;

// The extension interface through which the analysis views ask for a
// spectrum or phasors: the samples of each curve between two domain values
// become one result record per curve.
class WAVEMILL_EXPORT KxDataTransformExt : public KxDataTransform
{
public:
    // How the per-curve analysis reaches a curve's data (the curve's
    // getRecord). Curves live in the graph layer above this folder, which
    // installs it; while it is null every curve reads as having no record.
    static KxRecordProducer* (*pCurveRecord)(const KxCurve* curve);

    KxDataTransformExt();
    KxDataTransformExt(const KxDataTransformExt& other);
    KxDataTransformExt& operator=(const KxDataTransformExt& other);
    ~KxDataTransformExt() override;

    void setSampleRate(double rate);
    double getSampleRate() const;

    using KxDataTransform::transform;
    // One new record per curve (the caller owns them); false at this level.
    virtual bool transform(KxVector<KxCurve>& curves, KxVector<KxRecord>& records, double from, double to,
                           bool normX, bool normY);
    // The analysis of samples first ... last - 1 of source into result; false
    // at this level.
    virtual bool transform(KxRecord* source, KxRecord& result, int first, int last, bool normX, bool normY);

protected:
    // The curve's record, or null without one (or without the graph layer).
    static KxRecordProducer* curveRecord(const KxCurve* curve);

    double sampleRate; // samples per second
};
