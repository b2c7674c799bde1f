#pragma once
#include "foundation/KxObject.h"
#include "foundation/KxString.h"
#include "foundation/KxStringArray.h"
#include "foundation/KxVector.h"
#include "platform/core/WavemillExport.h"

class KxRecordObserver;

// The read side of a record: a domain array (normally time, ascending), the raw
// samples of one selected trace and that trace's scale and offset. On top of
// those it supplies the searches, value lookup, limits, minimum and maximum and
// the text copy, and it keeps the observers that display it.
//
// The engineering value of a raw sample v is offset + scale * v.
class WAVEMILL_EXPORT KxRecordProducer : public KxObject
{
    DECLARE_DYNAMIC(KxRecordProducer)
public:
    KxRecordProducer();
    // Tells every observer, last first, setProducer(nullptr).
    ~KxRecordProducer() override;
    KxRecordProducer(const KxRecordProducer&) = delete;
    KxRecordProducer& operator=(const KxRecordProducer&) = delete;

    virtual KxString getSource() const;
    virtual KxString getDevice() const;
    virtual KxString getName() const;
    // Appends the name of every trace.
    virtual void getTraceNames(KxStringArray& names) const;
    // The first and last domain values; NaN, NaN without samples.
    virtual void getLimits(double& first, double& last) const;
    // -1 when the producer cannot tell.
    virtual int getSampleCount() const;
    virtual void selectTrace(int trace);
    virtual int getTraceCount() const;
    virtual int getTraceIndex() const;
    virtual KxString getTraceName() const;
    virtual double getTraceScale() const;
    virtual double getTraceOffset() const;
    // The domain array and the raw samples of the selected trace; null when
    // absent. Both hold getSampleCount() values.
    virtual const double* getXData() const;
    virtual const double* getYData() const;
    // The smallest / largest finite scaled value of the selected trace over
    // count samples from first (count <= 0: to the end). NaN when the span
    // holds no finite value or first is past the end.
    virtual double getMinValue(int first, int count) const;
    virtual double getMaxValue(int first, int count) const;
    virtual double getTriggerValue() const;
    // Appends one line "x,value\n" per sample first ... last - 1 (last < 0 or
    // past the end: to the end), numbers in their shortest exact form. False
    // when the span is empty.
    virtual bool copyData(KxString& out, int first, int last) const;

    // ---- observers (not owned) ------------------------------------------------
    virtual void addObserver(KxRecordObserver* observer);
    virtual void removeObserver(KxRecordObserver* observer);
    virtual int getObserverCount() const;
    virtual KxRecordObserver* getObserver(int i) const;
    virtual KxRecordObserver* findObserver(int id) const;
    // recordUpdate on every observer but skip (null: all), in list order.
    virtual void updateObservers(KxRecordObserver* skip = nullptr) const;
    virtual void resetObservers() const;
    virtual void refreshObservers() const;

    // ---- searches over the domain ---------------------------------------------
    // The largest index i with domain[i] < x (so domain[i] < x <= domain[i + 1]);
    // 0 at or below the first value, n - 1 at or above the last, -1 for a
    // non-finite x or no samples.
    int findIndex(double x) const;
    // The last sample whose domain value is at or before x; -1 when x lies
    // outside the samples' own domain (or is not finite).
    int findIndexAtOrBefore(double x) const;
    // The scaled value of sample i; NaN outside the samples.
    double getValueAt(int i) const;
    // The value at the sample below x, or interpolated between the two that
    // bracket it; NaN unless 0 <= findIndex(x) < n - 1.
    double getValueAt(double x, bool interpolate) const;
    // The interpolated value between the two samples that bracket x; NaN when
    // no two do.
    double interpolate(double x) const;

protected:
    KxVector<KxRecordObserver> observers;
};
