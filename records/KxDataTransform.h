#pragma once
#include "foundation/KxString.h"
#include "foundation/KxVector.h"
#include "platform/core/WavemillExport.h"

class KxRecord;
class KxRecordProducer;

// A function object that turns a list of sample arrays of equal length into
// another list of arrays of that length. Every array a transform appends to
// out is allocated with new[] and belongs to the caller, who releases it with
// delete[] (releaseArrays does that for a whole list). Input arrays are only
// read. The count is passed by reference so that a transform could change it.
class WAVEMILL_EXPORT KxDataTransform
{
public:
    KxDataTransform();
    KxDataTransform(const KxDataTransform& other);
    KxDataTransform& operator=(const KxDataTransform& other);
    virtual ~KxDataTransform();

    // Does nothing and answers false at this level.
    virtual bool transform(KxVector<double>& in, KxVector<double>& out, int& count);

    KxString getName() const;
    void setName(const KxString& newName);

    // delete[] of every array of the list, last first, and an empty list.
    static void releaseArrays(KxVector<double>& arrays);

protected:
    KxString name;
};

namespace detail {
// Releases a list of transform output arrays when it goes out of scope.
struct TransformArrays
{
    KxVector<double> list;
    TransformArrays() = default;
    TransformArrays(const TransformArrays&) = delete;
    TransformArrays& operator=(const TransformArrays&) = delete;
    ~TransformArrays() { KxDataTransform::releaseArrays(list); }
};
} // namespace detail

// Groups the transforms that work element by element.
class WAVEMILL_EXPORT KxTransform
{
public:
    // scale and offset applied to every array: element i becomes in[i] * scale + offset.
    class WAVEMILL_EXPORT Linear : public KxDataTransform
    {
    public:
        Linear();
        Linear(double scale, double offset);
        Linear(const Linear& other);
        Linear& operator=(const Linear& other);

        void set(double newScale, double newOffset);
        double getScale() const { return scale; }
        double getOffset() const { return offset; }

        bool transform(KxVector<double>& in, KxVector<double>& out, int& count) override;
        // Rebuilds target with the source's domain and one trace holding this
        // transform of the trace at traceIndex; throws the "Processing linear
        // transform" assertion when there is nothing to transform.
        bool doTransform(KxRecordProducer& source, int traceIndex, KxRecord& target);

    private:
        double scale = 1.0;
        double offset = 0.0;
    };

    // The element-wise sum of all input arrays, in one new array.
    class WAVEMILL_EXPORT Add : public KxDataTransform
    {
    public:
        bool transform(KxVector<double>& in, KxVector<double>& out, int& count) override;
    };
};

// (x, y) pairs to magnitude and angle in degrees, (-180, 180]: in[0] holds x
// (real parts), in[1] y (imaginary parts); out receives magnitude, then angle.
class WAVEMILL_EXPORT PolarTransform
{
public:
    static const double PI;

    virtual ~PolarTransform();
    virtual bool transform(KxVector<double>& in, KxVector<double>& out, int& count);
};
