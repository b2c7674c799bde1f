// The analyses of records/ take curves but cannot see their class: the curve
// layer hands them the record every data query of a curve goes through.
#include "graphs/KxCurve.h"
#include "records/KxDataTransformExt.h"

namespace {

KxRecordProducer* curveRecord(const KxCurve* curve)
{
    return curve->getRecord();
}

const bool curveRecordInstalled = [] {
    KxDataTransformExt::pCurveRecord = curveRecord;
    return true;
}();

} // namespace
