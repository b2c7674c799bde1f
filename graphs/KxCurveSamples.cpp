/*
 * Turns plain arrays of values into curves and extends them later. New curves get their samples in
 * their own record at even X steps, and appended samples continue the spacing found at the
 * record's end. Both paths store NaN for a value that is not finite. The caller receives a new
 * curve with no parent and has to place or delete it.
 */
#include "graphs/KxCurveSamples.h"

#include "foundation/KxDouble.h"
#include "graphs/KxCurve.h"
#include "platform/ui/CCursor.h"
#include "records/KxRecord.h"

#include <algorithm>
#include <cmath>

namespace detail {

KxCurve* makeSampleCurve(const double* y, long n, double x0, double x1, const char* name)
{
    if (!y || n <= 0)
        return nullptr;
    auto* curve = new KxCurve;
    curve->setName(name);
    curve->setText(name ? name : "");
    KxRecord& record = curve->getOwnRecord();
    record.create(1, 0, 1024);
    // The cap at 2^30 keeps the conversion from long to int in range.
    record.ensureCapacity(int(std::min<long>(n, 1L << 30)));
    double step = 1.0;
    if (x1 > x0 && n > 1) {
        // n samples span n - 1 gaps: 0 to 10 with 5 samples gives 2.5, hence 0, 2.5, 5, 7.5 and
        // 10. The quotient can still underflow to zero or overflow, in which case the step returns
        // to 1.
        step = (x1 - x0) / double(n - 1);
        if (step == 0.0 || !std::isfinite(step))
            step = 1.0;
    }
    {
        CWaitCursor wait;
        for (long i = 0; i < n; ++i) {
            record.setDomainValue(x0 + double(i) * step);
            record.setTraceValue(0, std::isfinite(y[i]) ? y[i] : KxDouble::NaN);
            record.commit();
        }
    }
    record.selectTrace(0);
    record.setTraceName(0, name ? name : "");
    record.setTraceOffset(0, 0.0);
    record.setTraceScale(0, 1.0);
    curve->setProducer(&record);
    return curve;
}

bool appendSamples(KxCurve& curve, const double* y, long n)
{
    auto* record = dynamic_cast<KxRecord*>(curve.getSourceRecord());
    const int count = record ? record->getSampleCount() : 0;
    // Two existing samples are needed to derive a spacing. A curve without a producer, or with one
    // that is not a KxRecord, counts as 0 and is refused.
    if (!y || n <= 0 || count < 2)
        return false;
    const double last = record->getDomainValue(count - 1);
    const double spacing = last - record->getDomainValue(count - 2);
    KxRecord* display = curve.displayRecord.get();
    // The display copy grows with the record, so appending costs what is
    // appended, not the length of the record.
    const bool displayInStep = display && display->getSampleCount() == count && display->getTraceCount() == 1 &&
                               record->getTraceIndex() == curve.getChannel() && record->getTraceCount() == 1;
    double x = last;
    for (long i = 0; i < n; ++i) {
        // After samples at 7.5 and 10 the new ones land at 12.5, 15 and so on.
        x += spacing;
        const double v = std::isfinite(y[i]) ? y[i] : KxDouble::NaN;
        record->setDomainValue(x);
        record->setTraceValue(0, v);
        record->commit();
        if (displayInStep) {
            // Rows of the display copy carry the X offset already, while the value goes in
            // unscaled.
            display->setDomainValue(x + curve.getXOffset());
            display->setTraceValue(0, v);
            display->commit();
        }
    }
    record->selectTrace(0);
    record->setTraceOffset(0, 0.0);
    record->setTraceScale(0, 1.0);
    // Other observers of the record learn of the rows; the pyramids stay and
    // extend themselves over them.
    record->samplesAppended(&curve);
    // If the display copy took the rows in the loop, announcing the change is enough; otherwise
    // recordUpdate makes the curve take its samples again.
    if (displayInStep)
        curve.actionEvent("update");
    else
        curve.recordUpdate();
    return true;
}

} // namespace detail
