/*
 * Element-wise arithmetic on lists of sample arrays: scaling with an offset, summing, and
 * conversion to magnitude and angle. The transforms check their count first and then append newly
 * allocated arrays to out, so a false return leaves out as it was. doTransform wraps the linear
 * case for records: it borrows the source's arrays, runs transform into a self-releasing list and
 * passes the result to the target.
 */
#include "records/KxDataTransform.h"

#include "foundation/KxAssertion.h"
#include "records/KxRecord.h"


#include <cmath>

KxDataTransform::KxDataTransform() : name("KxDataTransform") {}

KxDataTransform::KxDataTransform(const KxDataTransform& other) : name(other.name) {}

KxDataTransform& KxDataTransform::operator=(const KxDataTransform& other)
{
    if (this != &other)
        name = other.name;
    return *this;
}

KxDataTransform::~KxDataTransform() = default;

bool KxDataTransform::transform(KxVector<double>&, KxVector<double>&, int&)
{
    return false;
}

KxString KxDataTransform::getName() const
{
    return name;
}

void KxDataTransform::setName(const KxString& newName)
{
    name = newName;
}

void KxDataTransform::releaseArrays(KxVector<double>& arrays)
{
    for (int i = arrays.size() - 1; i >= 0; --i)
        delete[] arrays[i];
    arrays.removeAll();
}

KxTransform::Linear::Linear() = default;

KxTransform::Linear::Linear(double scale, double offset) : scale(scale), offset(offset) {}

KxTransform::Linear::Linear(const Linear& other)
    : KxDataTransform(other), scale(other.scale), offset(other.offset)
{
}

KxTransform::Linear& KxTransform::Linear::operator=(const Linear& other)
{
    KxDataTransform::operator=(other);
    scale = other.scale;
    offset = other.offset;
    return *this;
}

void KxTransform::Linear::set(double newScale, double newOffset)
{
    scale = newScale;
    offset = newOffset;
}

bool KxTransform::Linear::transform(KxVector<double>& in, KxVector<double>& out, int& count)
{
    if (count < 1)
        return false;
    // An empty input list still answers true, with nothing appended. With scale 2 and offset 1, a
    // sample of 3 becomes 7.
    for (int a = 0; a < in.size(); ++a) {
        const double* source = in[a];
        double* values = new double[std::size_t(count)];
        for (int i = 0; i < count; ++i)
            values[i] = source[i] * scale + offset;
        out.addElement(values);
    }
    return true;
}

bool KxTransform::Linear::doTransform(KxRecordProducer& source, int traceIndex, KxRecord& target)
{
    KxVector<double> in; // borrowed arrays
    detail::TransformArrays out;
    KxAssertion assertion("Processing linear transform");
    // The selection has to come before the reads, since the sample pointers belong to the selected
    // trace.
    source.selectTrace(traceIndex);
    const double* x = source.getXData();
    const double* y = source.getYData();
    int n = source.getSampleCount();
    // An index that selects no trace would leave the previous selection: it
    // fails like a source without samples.
    const int traces = source.getTraceCount();
    // A negative trace count skips the upper bound check. Setting n to 0 makes transform return
    // false before it reads a y that may be null.
    if (traceIndex < 0 || (traces >= 0 && traceIndex >= traces) || !x || !y)
        n = 0;
    in.addElement(const_cast<double*>(y));
    // A false result raises the assertion before target is touched; out frees its arrays on that
    // path as on the normal one.
    assertion = transform(in, out.list, n);
    in.removeAll();
    target.setData(x, out.list, n);
    return true;
}

bool KxTransform::Add::transform(KxVector<double>& in, KxVector<double>& out, int& count)
{
    if (count < 1)
        return false;
    // An empty input list sums to zeros.
    double* sum = new double[std::size_t(count)]();
    for (int a = 0; a < in.size(); ++a) {
        const double* source = in[a];
        // The first array is copied instead of added to the zeros, so a single input comes back
        // exactly, negative zeros included.
        if (a == 0) {
            for (int i = 0; i < count; ++i)
                sum[i] = source[i];
        } else {
            for (int i = 0; i < count; ++i)
                sum[i] += source[i];
        }
    }
    out.addElement(sum);
    return true;
}

const double PolarTransform::PI = 3.141592653589793;

PolarTransform::~PolarTransform() = default;

bool PolarTransform::transform(KxVector<double>& in, KxVector<double>& out, int& count)
{
    if (count < 1 || in.size() < 2)
        return false;
    const double* x = in[0];
    const double* y = in[1];
    double* magnitude = new double[std::size_t(count)];
    double* angle = new double[std::size_t(count)];
    for (int i = 0; i < count; ++i) {
        // hypot avoids the overflow that squaring large values could cause. For x = 3 and y = 4
        // the magnitude is 5 and the angle about 53.13 degrees.
        magnitude[i] = std::hypot(x[i], y[i]);
        angle[i] = std::atan2(y[i], x[i]) * 180.0 / PI;
    }
    out.addElement(magnitude);
    out.addElement(angle);
    return true;
}
