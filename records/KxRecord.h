#pragma once
#include "foundation/KxProperties.h"
#include "foundation/KxString.h"
#include "foundation/KxStringArray.h"
#include "foundation/KxVector.h"
#include "platform/core/WavemillExport.h"
#include "records/KxRecordConsumer.h"
#include "records/KxRecordProducer.h"

#include <memory>
#include <vector>

class KxMinMaxPyramid;

// The in-memory record: one domain column and any number of traces of raw
// samples, filled through the consumer protocol or in bulk, read through the
// producer side. NaN is an ordinary sample value (a missing sample).
//
// Filling row by row: create(traces, 0, 1024); optionally ensureCapacity(n);
// per row setDomainValue(t), setTraceValue(i, v) for each trace, commit(); then
// names, scales and offsets per trace. A reader that has whole columns may
// append them per trace instead (Trace::append), as long as every trace and the
// domain end with the same number of samples.
class WAVEMILL_EXPORT KxRecord : public KxRecordProducer, public KxRecordConsumer
{
    DECLARE_DYNAMIC(KxRecord)
public:
    // One column of raw samples with its name, scale and offset.
    class WAVEMILL_EXPORT Trace
    {
    public:
        // initialSize reserves room for that many samples; the storage grows by
        // at least growBy samples and at least geometrically.
        explicit Trace(int initialSize = 0, int growBy = 1024);
        Trace(const Trace& other);
        Trace& operator=(const Trace& other);
        ~Trace();

        int size() const { return int(samples.size()); }
        const double* data() const { return samples.data(); }
        // Writable samples. Changing samples in place (rather than appending)
        // must be followed by samplesChanged().
        double* data() { return samples.data(); }
        // Sample i, 0.0 outside the samples.
        double getSample(int i) const { return i >= 0 && i < size() ? samples[size_t(i)] : 0.0; }

        // Appends pendingValue.
        void commit() { append(pendingValue); }
        void append(double value);
        void append(const double* values, int n);
        // Appends n samples set to NaN and returns the first of them, for a
        // reader that writes them in place (valid until the trace grows again).
        double* extend(int n);
        void reserve(int n);
        void clear();
        // Drops what was derived from the samples (the min/max pyramid).
        void samplesChanged() const;
        // Exchanges every field but the owner.
        void swap(Trace& other);

        // Over count samples from first (count <= 0 or too large: to the end),
        // with this trace's scale and offset; NaN when first is past the end or
        // the span holds no finite value.
        double findMinValue(int first, int count) const;
        double findMaxValue(int first, int count) const;
        // Root mean square of the scaled values; 0.0 when first is past the end.
        double getRMSValue(int first, int count) const;
        // lowerBound <= pendingValue <= upperBound.
        bool isBounded() const;

        // The min/max pyramid of the raw samples, built on first use and
        // extended over appended samples.
        const KxMinMaxPyramid& getPyramid() const;

        // ---- fields, in the documented order ---------------------------------
        std::vector<double> samples;   // raw values
        KxRecord* owner = nullptr;
        KxString name;
        double pendingValue;           // the value commit appends
        double scale = 1.0;
        double offset = 0.0;
        double lowerBound;
        double upperBound;
        KxProperties properties;
        // Carried and copied with the trace; the library does not interpret them.
        KxString units;
        KxString phase;
        KxString circuit;
        double skew = 0.0;
        double primaryRatio = 1.0;
        double secondaryRatio = 1.0;
        int channelNumber = 0;

    private:
        void makeRoom(size_t n);

        int growBy;
        mutable std::unique_ptr<KxMinMaxPyramid> pyramid;
    };

    // A run of constant sampling rate that ends before sample endIndex.
    struct WAVEMILL_EXPORT SampleInfo
    {
        double rate = 0.0; // samples per domain unit
        int endIndex = 0;
    };

    KxRecord();
    ~KxRecord() override;

    // ---- producer side ------------------------------------------------------------
    KxString getDevice() const override { return device; }
    KxString getName() const override { return name; }
    void getTraceNames(KxStringArray& names) const override;
    int getSampleCount() const override { return domain.size(); }
    void selectTrace(int trace) override;
    int getTraceIndex() const override { return traceIndex; }
    KxString getTraceName() const override;
    double getTraceScale() const override;
    double getTraceOffset() const override;
    const double* getXData() const override { return domain.data(); }
    const double* getYData() const override;
    // As the producer's, through the trace's min/max pyramid for long spans.
    double getMinValue(int first, int count) const override;
    double getMaxValue(int first, int count) const override;
    // Also drop the derived data of every trace: whoever changed the samples
    // tells the observers so.
    void updateObservers(KxRecordObserver* skip = nullptr) const override;
    void resetObservers() const override;
    // Tells the observers of samples appended (and nothing else changed) since
    // they were last told: as updateObservers, but each trace keeps its
    // pyramid, which extends itself over the new samples, so streaming costs
    // what is appended.
    void samplesAppended(KxRecordObserver* skip = nullptr) const { KxRecordProducer::updateObservers(skip); }
    virtual double getScale() const { return scale; }
    virtual double getOffset() const { return offset; }
    int getTraceCount() const override { return traces.size(); }

    // ---- consumer side --------------------------------------------------------------
    void setDevice(const char*) override {}
    void setSource(const char*) override {}
    void setName(const char* text) override { name = text ? text : ""; }
    void setDomainValue(double x) override { domain.pendingValue = x; }
    void setTraceValue(int trace, double value) override;
    void setTraceName(int trace, const char* text) override;
    void setTraceScale(int trace, double value) override;
    void setTraceOffset(int trace, double value) override;

    // ---- building -----------------------------------------------------------------------
    // destroy(), then a domain reserving initialSize samples and traceCount new
    // traces built with (initialSize, growBy).
    void create(int traceCount, int initialSize = 0, int growBy = 1024);
    // Empties the domain and deletes every trace (the selection stays).
    void destroy();
    // Appends the pending value of the domain and of every trace (pending
    // values stay, so a trace not set for a row repeats its previous value).
    void commit();
    // Reserves n samples in the domain and in every trace.
    void ensureCapacity(int n);
    // Exchanges the data and description of two records (not their observers),
    // so a reader can fill a scratch record and hand it over only when it
    // succeeded.
    void swap(KxRecord& other);
    // A record of ys.size() traces holding n values of x and of each ys[j].
    void setData(const double* x, KxVector<double>& ys, int n);
    // The same result built row by row through the consumer operations.
    void setData2(const double* x, KxVector<double>& ys, int n);

    // ---- access ---------------------------------------------------------------------------
    int getDomainSize() const { return domain.size(); }
    // Domain value i, 0.0 outside.
    double getDomainValue(int i) const { return domain.getSample(i); }
    // Trace i's pending value, NaN without trace i.
    double getTraceValue(int trace) const;
    bool isEmpty() const { return getSampleCount() == 0; }
    Trace* getTrace(int i) const;
    Trace& getDomain() { return domain; }
    const Trace& getDomain() const { return domain; }
    void setScale(double value) { scale = value; }
    void setOffset(double value) { offset = value; }
    void setDescription(const char* text) { description = text ? text : ""; }
    const KxString& getDescription() const { return description; }
    void setDeviceName(const char* text) { device = text ? text : ""; }
    void setProperty(const char* key, const char* value) { properties.addProperty(key, value); }
    KxString getProperty(const char* key) const { return properties.getProperty(key); }
    KxProperties& getProperties() { return properties; }
    bool isDatumChanged() const { return datumChanged; }
    void setDatumChanged(bool changed) { datumChanged = changed; }
    // Merges the part of every trace name before its first '.'.
    void getGroupNames(KxStringArray& names) const;

    // Every domain value x becomes domain.offset + domain.scale * x, and back.
    void setDomainReal();
    void setDomainRaw();
    // Splits the domain into runs of constant rate (steps within tolerance of
    // the run's mean step). Throws for fewer than two samples.
    void computeSamplingTable(double tolerance);
    void clearSamplingTable();
    int getSampleInfoCount() const { return samplingTable.size(); }
    SampleInfo* getSampleInfo(int i) const;

    // Builds the record from delimited text (cells split by ',' or tab, rows by
    // line feeds): one trace per cell of the first row, the row number as the
    // domain. A cell that is not a finite number is NaN in its own column. False,
    // leaving the record as it was, when the text holds no number.
    bool pasteRawData(const char* text, int length);

    // ---- fields, in the documented order ------------------------------------------------
    KxString name;
    KxString device;
    KxString description;
    double scale = 1.0;
    double offset = 0.0;
    Trace domain;
    KxVector<Trace> traces;            // owned
    KxVector<SampleInfo> samplingTable; // owned
    KxProperties properties;
    int traceIndex = -1;
    bool datumChanged = true;

private:
    Trace* selected() const { return getTrace(traceIndex); }
    // The scaled extremes of the selected trace over a span; false when the
    // span is short (a plain scan is as fast) or the pyramid cannot answer.
    bool extremesOf(int first, int count, double& lo, double& hi, bool& none) const;
};
