/*
 * Computes limits, scaled extremes, text export and lookups by domain value from a few virtual
 * accessors, and keeps the list of observers to notify. The accessors here answer as a producer
 * without data, and a derived class overrides them to supply samples. The computing methods ask
 * them afresh on each call, so they follow the trace that is selected at that moment. Lookups by x
 * need a domain in ascending order. Observers are held as plain pointers and must take themselves
 * off the list before they go away.
 */
#include "records/KxRecordProducer.h"

#include "records/KxRecordObserver.h"

#include <charconv>
#include <algorithm>
#include <cmath>
#include <limits>

IMPLEMENT_DYNAMIC(KxRecordProducer, KxObject)

namespace {

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

// The shortest text that reads back as exactly v ("nan", "inf" for the others).
void appendNumber(KxString& out, double v)
{
    // The shortest form of a double takes at most 24 characters. to_chars writes no terminator, so
    // one byte is held back for it.
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text - 1, v);
    *result.ptr = '\0';
    out += text;
}

} // namespace

KxRecordProducer::KxRecordProducer() : observers(0, 8) {}

KxRecordProducer::~KxRecordProducer()
{
    // An observer answers setProducer(nullptr) by removing itself; walk a copy.
    KxVector<KxRecordObserver> detached;
    detached.copy(observers);
    // Detaching one observer may take others off the list, so each pointer is checked against the
    // live list before it is used. The derived part is already destroyed here, so an observer that
    // calls back reaches this class's own accessors.
    for (int i = detached.size() - 1; i >= 0; --i)
        if (observers.contains(detached[i]))
            detached[i]->setProducer(nullptr);
    observers.removeAll();
}

KxString KxRecordProducer::getSource() const { return KxString(); }
KxString KxRecordProducer::getDevice() const { return KxString(); }
KxString KxRecordProducer::getName() const { return KxString(); }
void KxRecordProducer::getTraceNames(KxStringArray&) const {}

void KxRecordProducer::getLimits(double& first, double& last) const
{
    first = last = notANumber;
    const int n = getSampleCount();
    const double* x = getXData();
    if (n >= 1 && x != nullptr) {
        first = x[0];
        last = x[n - 1];
    }
}

// A count of -1 fails the range tests in this class just as 0 does, so the other methods need no
// separate case for it.
int KxRecordProducer::getSampleCount() const { return -1; }
void KxRecordProducer::selectTrace(int) {}
int KxRecordProducer::getTraceCount() const { return -1; }
int KxRecordProducer::getTraceIndex() const { return -1; }
KxString KxRecordProducer::getTraceName() const { return KxString(); }
double KxRecordProducer::getTraceScale() const { return 1.0; }
double KxRecordProducer::getTraceOffset() const { return 0.0; }
const double* KxRecordProducer::getXData() const { return nullptr; }
const double* KxRecordProducer::getYData() const { return nullptr; }
double KxRecordProducer::getTriggerValue() const { return 0.0; }

double KxRecordProducer::getMinValue(int first, int count) const
{
    const int n = getSampleCount();
    first = std::max(first, 0);
    const double* y = getYData();
    if (first >= n || y == nullptr)
        return notANumber;
    // Comparing count with n - first keeps first + count from overflowing. With n = 100 and first
    // = 90, a count of 5 ends at 95 and a count of 20 at 100.
    const int end = count > 0 && count < n - first ? first + count : n;
    const double scale = getTraceScale(), offset = getTraceOffset();
    double smallest = notANumber;
    for (int i = first; i < end; ++i) {
        const double v = offset + scale * y[i];
        // smallest starts as NaN, for which >= is false, so the negated test accepts the first
        // finite value. Scaled values are compared, which keeps the result right for a negative
        // scale.
        if (std::isfinite(v) && !(v >= smallest))
            smallest = v;
    }
    return smallest;
}

double KxRecordProducer::getMaxValue(int first, int count) const
{
    const int n = getSampleCount();
    first = std::max(first, 0);
    const double* y = getYData();
    if (first >= n || y == nullptr)
        return notANumber;
    const int end = count > 0 && count < n - first ? first + count : n;
    const double scale = getTraceScale(), offset = getTraceOffset();
    double largest = notANumber;
    for (int i = first; i < end; ++i) {
        const double v = offset + scale * y[i];
        if (std::isfinite(v) && !(v <= largest))
            largest = v;
    }
    return largest;
}

// Appends to out without clearing it. The sample at last is not included, and a last below 0 or
// past the end means the end. x is written as stored, y with scale and offset.
bool KxRecordProducer::copyData(KxString& out, int first, int last) const
{
    const int n = getSampleCount();
    const double* x = getXData();
    const double* y = getYData();
    if (last < 0 || last >= n)
        last = n;
    if (first < 0 || first >= last || x == nullptr || y == nullptr)
        return false;
    const double scale = getTraceScale(), offset = getTraceOffset();
    // The increment is a setting of the KxString class and not of out, so the old value is put
    // back after the loop.
    const unsigned savedIncrement = KxString::getIncrement();
    KxString::setIncrement(4096);
    const unsigned long long reserve = out.length() + 20ull * unsigned(last - first);
    if (reserve < (1ull << 31))
        out.ensureCapacity(unsigned(reserve));
    for (int i = first; i < last; ++i) {
        appendNumber(out, x[i]);
        out += ',';
        appendNumber(out, offset + scale * y[i]);
        out += '\n';
    }
    KxString::setIncrement(savedIncrement);
    return true;
}

void KxRecordProducer::addObserver(KxRecordObserver* observer)
{
    if (observer != nullptr)
        observers.mergeElement(observer);
}

void KxRecordProducer::removeObserver(KxRecordObserver* observer) { observers.removeElement(observer); }

int KxRecordProducer::getObserverCount() const { return observers.size(); }

KxRecordObserver* KxRecordProducer::getObserver(int i) const
{
    return i >= 0 && i < observers.size() ? observers[i] : nullptr;
}

KxRecordObserver* KxRecordProducer::findObserver(int id) const
{
    for (KxRecordObserver* observer : observers)
        if (observer->getId() == id)
            return observer;
    return nullptr;
}

void KxRecordProducer::updateObservers(KxRecordObserver* skip) const
{
    // An observer may detach itself (or others) while it updates.
    for (int i = 0; i < observers.size(); ++i) {
        KxRecordObserver* observer = observers[i];
        if (observer != skip)
            observer->recordUpdate();
        // When an observer removes itself, the next one slides into its slot. With A, B, C, if A
        // leaves during its call, slot 0 holds B, and stepping back makes B the next to be called.
        // Only the pointers are compared, so the observer may be gone by then.
        if (i < observers.size() && observers[i] != observer)
            --i;
    }
}

void KxRecordProducer::resetObservers() const
{
    for (int i = 0; i < observers.size(); ++i) {
        KxRecordObserver* observer = observers[i];
        observer->recordReset();
        if (i < observers.size() && observers[i] != observer)
            --i;
    }
}

void KxRecordProducer::refreshObservers() const
{
    // recordRefresh must leave the list as it is, since this loop does not step back.
    for (int i = 0; i < observers.size(); ++i)
        observers[i]->recordRefresh();
}

int KxRecordProducer::findIndexAtOrBefore(double x) const
{
    const double* xs = getXData();
    const int n = getSampleCount();
    if (xs == nullptr || n <= 0 || !(x >= xs[0] && x <= xs[n - 1]))
        return -1;
    int i = std::clamp(findIndex(x), 0, n - 1);
    // findIndex stops before a sample equal to x, so this walks onto it and past duplicates. For
    // the domain 0, 1, 2, 2, 5 and x = 2 it starts at 1 and ends at 3.
    while (i + 1 < n && xs[i + 1] <= x)
        ++i;
    return i;
}

int KxRecordProducer::findIndex(double x) const
{
    if (!std::isfinite(x))
        return -1;
    const int n = getSampleCount();
    const double* domain = getXData();
    if (n <= 0 || domain == nullptr)
        return -1;
    if (x <= domain[0])
        return 0;
    if (x >= domain[n - 1])
        return n - 1;
    int lo = 0, hi = n - 1;
    int mid = hi / 2;
    // Keeps domain[lo] < x <= domain[hi] and halves the gap until hi is lo + 1, where mid equals
    // lo and the loop ends.
    while (mid > lo) {
        if (domain[mid] < x)
            lo = mid;
        else
            hi = mid;
        mid = lo + (hi - lo) / 2;
    }
    return lo;
}

double KxRecordProducer::getValueAt(int i) const
{
    const double* y = getYData();
    if (i < 0 || i >= getSampleCount() || y == nullptr)
        return notANumber;
    return getTraceOffset() + getTraceScale() * y[i];
}

double KxRecordProducer::getValueAt(double x, bool interpolate) const
{
    const double* domain = getXData();
    const double* y = getYData();
    const int n = getSampleCount();
    if (domain == nullptr || y == nullptr)
        return notANumber;
    const int i = findIndex(x);
    // The last sample has no successor, so an x at or past it gives NaN, as does an x that is not
    // finite.
    if (i < 0 || i >= n - 1)
        return notANumber;
    const double scale = getTraceScale(), offset = getTraceOffset();
    const double here = offset + scale * y[i];
    if (!interpolate)
        return here;
    const double next = offset + scale * y[i + 1];
    // For x above the first sample, findIndex gives domain[i] < x <= domain[i + 1], so the divisor
    // is not zero. Between (0, 4) and (10, 8), x = 2.5 gives 4 + 0.25 * 4 = 5.
    return here + (x - domain[i]) / (domain[i + 1] - domain[i]) * (next - here);
}

double KxRecordProducer::interpolate(double x) const
{
    // Below the first sample nothing brackets x; getValueAt would extrapolate.
    const double* domain = getXData();
    // The negated comparison also turns away a NaN x.
    if (domain == nullptr || getSampleCount() < 2 || !(x >= domain[0]))
        return notANumber;
    return getValueAt(x, true);
}
