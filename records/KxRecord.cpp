/*
 * Stores sampled data as one domain column and a list of traces of equal length, and answers range
 * queries on the selected trace. Data comes in row by row, through pending values and commit(), or
 * as whole columns through setData(). Samples are kept raw, and scale and offset are applied on
 * reading. Long extreme queries go through a min/max pyramid that each trace builds on demand and
 * drops when its samples are reported changed. Code that edits samples in place must therefore
 * call samplesChanged() or notify the observers. The record owns its traces and its sampling table
 * entries.
 */
#include "records/KxRecord.h"

#include "foundation/KxDouble.h"
#include "foundation/KxException.h"
#include "records/KxMinMaxPyramid.h"

#include <algorithm>
#include <cmath>
#include <limits>

IMPLEMENT_DYNAMIC(KxRecord, KxRecordProducer)

namespace {

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

// The span [first, end) of count samples from first in a column of n samples
// (count <= 0 or too large: to the end); false when first is past the end.
bool spanOf(int n, int first, int count, int& begin, int& end)
{
    // A negative first starts at 0 without shortening count. Comparing count with n - begin avoids
    // overflowing a sum: 100 samples with first 90 and count 50 give 90 ... 100.
    begin = std::max(first, 0);
    if (begin >= n)
        return false;
    end = count > 0 && count < n - begin ? begin + count : n;
    return true;
}

} // namespace

// ---- Trace -------------------------------------------------------------------------

KxRecord::Trace::Trace(int initialSize, int growBy)
    : pendingValue(notANumber), lowerBound(-std::numeric_limits<double>::infinity()),
      upperBound(std::numeric_limits<double>::infinity()), growBy(std::max(growBy, 1))
{
    if (initialSize > 0)
        samples.reserve(size_t(initialSize));
}

// The pyramid is not copied; the new trace builds its own when asked. The owner is copied, so a
// trace put into another record needs its owner set.
KxRecord::Trace::Trace(const Trace& other)
    : samples(other.samples), owner(other.owner), name(other.name), pendingValue(other.pendingValue),
      scale(other.scale), offset(other.offset), lowerBound(other.lowerBound), upperBound(other.upperBound),
      properties(other.properties), units(other.units), phase(other.phase), circuit(other.circuit),
      skew(other.skew), primaryRatio(other.primaryRatio), secondaryRatio(other.secondaryRatio),
      channelNumber(other.channelNumber), growBy(other.growBy)
{
}

KxRecord::Trace& KxRecord::Trace::operator=(const Trace& other)
{
    if (&other == this)
        return *this;
    samples = other.samples;
    owner = other.owner;
    name = other.name;
    pendingValue = other.pendingValue;
    scale = other.scale;
    offset = other.offset;
    lowerBound = other.lowerBound;
    upperBound = other.upperBound;
    properties = other.properties;
    units = other.units;
    phase = other.phase;
    circuit = other.circuit;
    skew = other.skew;
    primaryRatio = other.primaryRatio;
    secondaryRatio = other.secondaryRatio;
    channelNumber = other.channelNumber;
    growBy = other.growBy;
    // The old pyramid describes the replaced samples, and an equal count would hide the change
    // from its update().
    samplesChanged();
    return *this;
}

KxRecord::Trace::~Trace() = default;

// With growBy 1024 the requested capacity goes 1024, 2048, 3072, 4608: fixed steps at first, then
// half as much again.
void KxRecord::Trace::makeRoom(size_t n)
{
    const size_t needed = samples.size() + n;
    if (needed <= samples.capacity())
        return;
    // At least half as much again, so filling n samples one by one is linear.
    const size_t grown = samples.capacity() + std::max(samples.capacity() / 2, size_t(growBy));
    samples.reserve(std::max(needed, grown));
}

// The pyramid can stay, since its update() takes in samples added at the end.
void KxRecord::Trace::append(double value)
{
    makeRoom(1);
    samples.push_back(value);
}

// The values must not lie in this trace's own column, because making room may move it.
void KxRecord::Trace::append(const double* values, int n)
{
    if (values == nullptr || n <= 0)
        return;
    makeRoom(size_t(n));
    samples.insert(samples.end(), values, values + n);
}

// Returns the first of n new NaN samples for the caller to fill; the pointer holds until the
// column next grows or is cleared. If the pyramid is brought up to date before they are filled,
// samplesChanged() is needed afterwards.
double* KxRecord::Trace::extend(int n)
{
    n = std::max(n, 0);
    makeRoom(size_t(n));
    const size_t at = samples.size();
    samples.resize(at + size_t(n), notANumber);
    return samples.data() + at;
}

void KxRecord::Trace::reserve(int n)
{
    if (n > 0)
        samples.reserve(size_t(n));
}

void KxRecord::Trace::clear()
{
    // Swapping with an empty vector gives the memory back, which clear() on the vector would not.
    std::vector<double>().swap(samples);
    samplesChanged();
}

// Dropping the pyramid is needed after edits in place, as its update() looks at the count alone.
void KxRecord::Trace::samplesChanged() const { pyramid.reset(); }

// The owner is deliberately not exchanged: the domain stays with its record, and KxRecord::swap()
// sets the owners of the traces.
void KxRecord::Trace::swap(Trace& other)
{
    using std::swap;
    swap(samples, other.samples);
    swap(name, other.name);
    swap(pendingValue, other.pendingValue);
    swap(scale, other.scale);
    swap(offset, other.offset);
    swap(lowerBound, other.lowerBound);
    swap(upperBound, other.upperBound);
    KxProperties held(properties);
    properties = other.properties;
    other.properties = held;
    swap(units, other.units);
    swap(phase, other.phase);
    swap(circuit, other.circuit);
    swap(skew, other.skew);
    swap(primaryRatio, other.primaryRatio);
    swap(secondaryRatio, other.secondaryRatio);
    swap(channelNumber, other.channelNumber);
    swap(growBy, other.growBy);
    // The pyramid travels with the samples it describes, so neither side has to rebuild.
    swap(pyramid, other.pyramid);
}

// Built on first use and then caught up with appended samples. The reference holds until
// samplesChanged(). Although const, this alters the cache without a lock, so calls on one trace
// must not overlap between threads.
const KxMinMaxPyramid& KxRecord::Trace::getPyramid() const
{
    if (!pyramid)
        pyramid = std::make_unique<KxMinMaxPyramid>();
    pyramid->update(samples.data(), size());
    return *pyramid;
}

// Scans physical values directly, without the pyramid. The result is NaN if the span is empty or
// holds no finite value.
double KxRecord::Trace::findMinValue(int first, int count) const
{
    int begin, end;
    if (!spanOf(size(), first, count, begin, end))
        return notANumber;
    double lo = notANumber;
    for (int i = begin; i < end; ++i) {
        const double v = offset + scale * samples[size_t(i)];
        // The negated test is also true while lo is NaN, so the first finite value is taken.
        if (std::isfinite(v) && !(v >= lo))
            lo = v;
    }
    return lo;
}

double KxRecord::Trace::findMaxValue(int first, int count) const
{
    int begin, end;
    if (!spanOf(size(), first, count, begin, end))
        return notANumber;
    double hi = notANumber;
    for (int i = begin; i < end; ++i) {
        const double v = offset + scale * samples[size_t(i)];
        // As in findMinValue(), the initial NaN gives way to the first finite value.
        if (std::isfinite(v) && !(v <= hi))
            hi = v;
    }
    return hi;
}

// Physical values 3 and 4 give the root of 12.5, about 3.54. Non-finite samples are not skipped,
// so a single NaN makes the result NaN. An empty span gives 0.
double KxRecord::Trace::getRMSValue(int first, int count) const
{
    int begin, end;
    if (!spanOf(size(), first, count, begin, end))
        return 0.0;
    double sum = 0.0;
    for (int i = begin; i < end; ++i) {
        const double v = scale * samples[size_t(i)] + offset;
        sum += v * v;
    }
    return std::sqrt(sum / double(end - begin));
}

// A NaN pending value fails both comparisons, so a new trace is not bounded until it gets a value.
bool KxRecord::Trace::isBounded() const { return lowerBound <= pendingValue && pendingValue <= upperBound; }

// ---- KxRecord -------------------------------------------------------------------------

KxRecord::KxRecord() : domain(0, 1024), traces(0, 8), samplingTable(0, 8) { domain.owner = this; }

KxRecord::~KxRecord()
{
    destroy();
    clearSamplingTable();
}

// Gives null for an index out of range, which is what turns the setters below into no-ops for such
// a trace.
KxRecord::Trace* KxRecord::getTrace(int i) const
{
    return i >= 0 && i < traces.size() ? traces[i] : nullptr;
}

void KxRecord::getTraceNames(KxStringArray& names) const
{
    for (const Trace* trace : traces)
        names.add(trace->name);
}

// An index out of range keeps the present selection.
void KxRecord::selectTrace(int trace)
{
    if (trace >= 0 && trace < traces.size())
        traceIndex = trace;
}

KxString KxRecord::getTraceName() const
{
    const Trace* trace = selected();
    return trace ? trace->name : KxString();
}

// Without a selected trace, scale 1 and offset 0 leave values unchanged in offset + scale * x.
double KxRecord::getTraceScale() const
{
    const Trace* trace = selected();
    return trace ? trace->scale : 1.0;
}

double KxRecord::getTraceOffset() const
{
    const Trace* trace = selected();
    return trace ? trace->offset : 0.0;
}

// These are raw samples; the pointer becomes invalid when the column grows or is cleared.
const double* KxRecord::getYData() const
{
    const Trace* trace = selected();
    return trace ? trace->data() : nullptr;
}

// Returns false when the pyramid is not used, and the callers then fall back to the scan of the
// base class. True with none set means that the span holds no finite sample, and lo and hi are
// then not set.
bool KxRecord::extremesOf(int first, int count, double& lo, double& hi, bool& none) const
{
    const Trace* trace = selected();
    int begin, end;
    // Short spans are left to the plain scan, as is a trace whose length differs from the
    // domain's.
    if (trace == nullptr || trace->size() != getSampleCount() || !spanOf(trace->size(), first, count, begin, end) ||
        end - begin < 4096)
        return false;
    const double scale = trace->scale, offset = trace->offset;
    if (!std::isfinite(scale) || !std::isfinite(offset))
        return false;
    double rawLo, rawHi;
    none = !trace->getPyramid().findRange(trace->data(), begin, end, rawLo, rawHi);
    if (none)
        return true;
    // The pyramid holds raw values, so a negative scale reverses the order: raw 1 ... 3 with scale
    // -2 gives -2 and -6, which are then swapped.
    lo = offset + scale * rawLo;
    hi = offset + scale * rawHi;
    if (hi < lo)
        std::swap(lo, hi);
    // Scaling can overflow finite raw values; the base class scan then decides.
    return std::isfinite(lo) && std::isfinite(hi);
}

double KxRecord::getMinValue(int first, int count) const
{
    double lo, hi;
    bool none = false;
    if (!extremesOf(first, count, lo, hi, none))
        return KxRecordProducer::getMinValue(first, count);
    return none ? notANumber : lo;
}

double KxRecord::getMaxValue(int first, int count) const
{
    double lo, hi;
    bool none = false;
    if (!extremesOf(first, count, lo, hi, none))
        return KxRecordProducer::getMaxValue(first, count);
    return none ? notANumber : hi;
}

// The pyramids go first, so that an observer asking for extremes during the notification gets them
// from the present samples.
void KxRecord::updateObservers(KxRecordObserver* skip) const
{
    domain.samplesChanged();
    for (const Trace* trace : traces)
        trace->samplesChanged();
    KxRecordProducer::updateObservers(skip);
}

// Drops the pyramids before notifying, for the same reason as updateObservers().
void KxRecord::resetObservers() const
{
    domain.samplesChanged();
    for (const Trace* trace : traces)
        trace->samplesChanged();
    KxRecordProducer::resetObservers();
}

// Sets the pending value alone; the column gets it with commit(), together with the rest of the
// row.
void KxRecord::setTraceValue(int trace, double value)
{
    if (Trace* t = getTrace(trace)) {
        t->pendingValue = value;
        datumChanged = true;
    }
}

void KxRecord::setTraceName(int trace, const char* text)
{
    if (Trace* t = getTrace(trace))
        t->name = text ? text : "";
}

// The pyramid needs no reset here, because it is built from raw samples.
void KxRecord::setTraceScale(int trace, double value)
{
    if (Trace* t = getTrace(trace))
        t->scale = value;
}

void KxRecord::setTraceOffset(int trace, double value)
{
    if (Trace* t = getTrace(trace))
        t->offset = value;
}

// Reads the pending value, not a stored sample.
double KxRecord::getTraceValue(int trace) const
{
    const Trace* t = getTrace(trace);
    return t ? t->pendingValue : notANumber;
}

// Earlier samples and traces are discarded first. growBy applies to the traces; the domain keeps
// the growth set in the constructor.
void KxRecord::create(int traceCount, int initialSize, int growBy)
{
    destroy();
    domain.reserve(initialSize);
    for (int i = 0; i < traceCount; ++i) {
        auto* trace = new Trace(initialSize, growBy);
        trace->owner = this;
        traces.addElement(trace);
    }
}

// The vector holds plain pointers, so the traces are deleted before removeAll() forgets them.
// Pointers from getTrace() dangle afterwards. The sampling table and the domain's scale and offset
// are kept.
void KxRecord::destroy()
{
    domain.clear();
    for (int i = traces.size() - 1; i >= 0; --i)
        delete traces[i];
    traces.removeAll();
}

// Domain and traces advance together, which keeps the columns equally long, as extremesOf()
// requires.
void KxRecord::commit()
{
    domain.commit();
    for (Trace* trace : traces)
        trace->commit();
    datumChanged = false;
}

void KxRecord::ensureCapacity(int n)
{
    domain.reserve(n);
    for (Trace* trace : traces)
        trace->reserve(n);
}

// Exchanges whole columns without copying samples. Observers are not notified here.
void KxRecord::swap(KxRecord& other)
{
    using std::swap;
    swap(name, other.name);
    swap(device, other.device);
    swap(description, other.description);
    swap(scale, other.scale);
    swap(offset, other.offset);
    domain.swap(other.domain);
    swap(traces, other.traces);
    swap(samplingTable, other.samplingTable);
    KxProperties held(properties);
    properties = other.properties;
    other.properties = held;
    swap(traceIndex, other.traceIndex);
    swap(datumChanged, other.datumChanged);
    // The traces changed records, so their owner pointers must follow. The domains kept theirs,
    // because Trace::swap() leaves the owner alone.
    for (Trace* trace : traces)
        trace->owner = this;
    for (Trace* trace : other.traces)
        trace->owner = &other;
}

// Copies whole columns, so the arrays stay the caller's. x and each non-null ys[j] must hold n
// values and must not point into this record, whose old columns are freed first. A null x leaves
// empty traces.
void KxRecord::setData(const double* x, KxVector<double>& ys, int n)
{
    destroy();
    create(ys.size(), 0, 1024);
    n = std::max(n, 0);
    if (x == nullptr)
        return;
    ensureCapacity(n);
    domain.append(x, n);
    // A missing column is filled with NaN, so that its trace is still as long as the domain.
    for (int j = 0; j < ys.size(); ++j)
        if (ys[j] != nullptr)
            traces[j]->append(ys[j], n);
        else
            traces[j]->extend(n);
}

// Unlike setData(), this sends each row through the pending values and commit(). The arrays must
// not belong to this record, since its columns are destroyed first.
void KxRecord::setData2(const double* x, KxVector<double>& ys, int n)
{
    destroy();
    create(ys.size(), 0, 1024);
    if (x == nullptr)
        return;
    ensureCapacity(n);
    for (int i = 0; i < n; ++i) {
        setDomainValue(x[i]);
        for (int j = 0; j < ys.size(); ++j)
            setTraceValue(j, ys[j] ? ys[j][i] : notANumber);
        commit();
    }
}

void KxRecord::getGroupNames(KxStringArray& names) const
{
    for (const Trace* trace : traces) {
        // The group is the part before the first dot: "bus1.Va" gives "bus1". A name without a dot
        // is its own group.
        const unsigned dot = trace->name.indexOf('.');
        names.merge(dot == KxString::NULL_INDEX ? trace->name : trace->name.substring(0, dot));
    }
}

// Scale and offset stay as they are, so a second call would apply them again; setDomainRaw() is
// the inverse.
void KxRecord::setDomainReal()
{
    for (double& x : domain.samples)
        x = domain.offset + domain.scale * x;
    domain.samplesChanged();
}

void KxRecord::setDomainRaw()
{
    // A scale that is zero, negative or NaN leaves the samples untouched, which also rules out
    // dividing by zero.
    if (!(domain.scale > 0.0))
        return;
    for (double& x : domain.samples)
        x = (x - domain.offset) / domain.scale;
    domain.samplesChanged();
}

// Splits the domain into stretches of even spacing. Domain values 0, 1, 2, 4, 6 with a small
// tolerance give rate 1 with endIndex 3, then rate 0.5 with endIndex 5. With fewer than two
// samples it throws before clearing, so the old table survives.
void KxRecord::computeSamplingTable(double tolerance)
{
    const int n = getSampleCount();
    if (n < 2)
        throw new KxException("KxRecord Error", "There must be at least two samples!", nullptr);
    clearSamplingTable();
    const double* x = domain.data();
    int i = 1;
    while (i < n) {
        // A stretch starts at the last sample of the one before, so the step between them is
        // counted in the new stretch.
        const double start = x[i - 1];
        double period = 0.0;
        // The first step equals its own mean, so d is 0 and i advances on each outer pass. That
        // needs a tolerance of 0 or more; with a negative one the outer loop would not end.
        for (int k = 1; i < n; ++k) {
            const double p = (x[i] - start) / k;
            // Compares the newest step with the mean step since the start, so rounding in single
            // samples does not add up.
            const double d = (x[i] - x[i - 1]) - p;
            if (d < -tolerance || d > tolerance)
                break;
            period = p;
            ++i;
        }
        auto* info = new SampleInfo;
        info->rate = 1.0 / period;
        // One past the last sample of the stretch.
        info->endIndex = i;
        samplingTable.addElement(info);
    }
}

// The table owns its entries, so pointers from getSampleInfo() end here and with each new
// computeSamplingTable().
void KxRecord::clearSamplingTable()
{
    for (int i = samplingTable.size() - 1; i >= 0; --i)
        delete samplingTable[i];
    samplingTable.removeAll();
}

KxRecord::SampleInfo* KxRecord::getSampleInfo(int i) const
{
    return i >= 0 && i < samplingTable.size() ? samplingTable[i] : nullptr;
}
