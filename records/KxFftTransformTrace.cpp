#include "records/KxFftTransform.h"

#include "foundation/KxAssertion.h"
#include "foundation/KxDouble.h"
#include "foundation/KxException.h"
#include "records/KxRecord.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

namespace {
// Below this fraction of the largest bin a magnitude is rounding noise.
constexpr double kRoundingLevel = 1e-12;
} // namespace

bool KxFftTransform::transform(KxVector<KxCurve>& curves, KxVector<KxRecord>& records, double from, double to,
                               bool normX, bool normY)
{
    for (KxCurve* curve : curves) {
        if (!curve)
            continue;
        auto* result = new KxRecord;
        if (KxRecordProducer* source = curveRecord(curve))
            transformTrace(source, *result, source->findIndex(from), source->findIndex(to), normX, normY);
        records.addElement(result);
    }
    return true;
}

bool KxFftTransform::transformTrace(KxRecordProducer* source, KxRecord& result, int first, int last, bool normX,
                                    bool normY)
{
    // 1. The window must lie inside the samples (a NaN marker gives -1).
    const int n = last - first;
    if (!source || n <= 0 || first < 0 || last > source->getSampleCount())
        return false;
    const double* xData = source->getXData();
    const double* yData = source->getYData();
    if (!xData || !yData)
        return false;
    const double* x = xData + first;
    const double* y = yData + first;
    const double scale = source->getTraceScale(), offset = source->getTraceOffset();

    // 2., 3. The sample rate from the first step, unless the domain is normalised.
    const double dt = n >= 2 ? x[1] - x[0] : 0.0;
    const double rate = !normX && dt != 0.0 ? 1.0 / dt : KxDouble::NaN;

    KxVector<double> in; // borrowed arrays
    detail::TransformArrays values, spectrum, polar;
    try {
        KxAssertion assertion("Processing transform");
        // 5. Physical values.
        KxTransform::Linear linear(scale, offset);
        in.addElement(const_cast<double*>(y));
        int count = n;
        assertion = linear.transform(in, values.list, count);
        in.removeAll();

        // 6. The values as the real part; the positive exponent then yields the
        // conjugate of the usual spectrum, undone below so that a cosine of
        // phase phi reads phi.
        setSampleRate(rate);
        std::vector<double> zeros(std::size_t(n), 0.0);
        in.addElement(values.list[0]);
        in.addElement(zeros.data());
        assertion = transform(in, spectrum.list, count);
        in.removeAll();
        const int bins = count;
        double* re = spectrum.list[1];
        double* im = spectrum.list[2];
        for (int i = 0; i < bins; ++i)
            im[i] = -im[i];

        // 7. Magnitudes and angles.
        in.addElement(re);
        in.addElement(im);
        assertion = PolarTransform().transform(in, polar.list, count);
        in.removeAll();
        const double* freq = spectrum.list[0];
        const double* magnitude = polar.list[0];
        double* angle = polar.list[1];

        // 8. A harmonic of amplitude A sums to A n / 2, the mean to n times
        // itself. Per-unit of harmonic 1 needs one; a missing fundamental, or
        // one at the rounding level of the spectrum, leaves nothing to refer to.
        const double harmonicScale = 2.0 / n, meanScale = 1.0 / n;
        double norm = 1.0;
        if (normY) {
            double largest = 0.0;
            for (int i = 0; i < bins; ++i)
                largest = std::max(largest, magnitude[i]);
            const bool present = bins >= 2 && std::isfinite(magnitude[1]) && magnitude[1] > kRoundingLevel * largest;
            norm = present ? 1.0 / (harmonicScale * magnitude[1]) : KxDouble::NaN;
        }

        // 9. The result record.
        result.destroy();
        result.create(2, 0, 1024);
        result.ensureCapacity(bins);
        for (int i = 0; i < bins; ++i) {
            if (angle[i] <= -180.0)
                angle[i] += 360.0;
            result.setDomainValue(freq[i]);
            result.setTraceValue(0, (i == 0 ? meanScale : harmonicScale) * magnitude[i] * norm);
            result.setTraceValue(1, angle[i]);
            result.commit();
        }
        for (int t = 0; t < 2; ++t) {
            result.setTraceOffset(t, 0.0);
            result.setTraceScale(t, 1.0);
        }
    } catch (KxException* e) {
        // A refused step abandons the analysis and leaves result as it was.
        e->Delete();
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}
