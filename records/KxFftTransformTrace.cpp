#include "records/KxFftTransform.h"

bool KxFftTransform::transform(KxVector<KxCurve>&, KxVector<KxRecord>&, double, double, bool, bool)
{
    return false;
}

bool KxFftTransform::transformTrace(KxRecordProducer*, KxRecord&, int, int, bool, bool)
{
    return false;
}
