// Archive write and read throughput: many small objects, and one object
// holding ten million doubles, written in one block (and, for comparison, value
// by value), against a memcpy of the same bytes into fresh memory in the same
// run. The goal: the block forms move at least 1 GB/s both ways.
#include "foundation/KxArray.h"
#include "platform/core/CArchive.h"
#include "platform/core/CMemFile.h"
#include <benchmark/benchmark.h>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Each object carries 16 bytes of its own (two ints and a double), so with objects this small the
// archive's work per object weighs heavily in the measured time.
class BenchPoint : public CObject
{
    DECLARE_SERIAL(BenchPoint)
public:
    void Serialize(CArchive& ar) override
    {
        // One method serves both directions, so the two branches must list the fields in the same
        // order; the archive holds no field names that could sort out a mismatch.
        if (ar.IsStoring())
            ar << x << y << value;
        else
            ar >> x >> y >> value;
    }
    int x = 1, y = 2;
    double value = 3.5;
};

// Hands the whole vector to the archive in one call. The member has to be called samples, because
// the general makeSeries fills it by that name.
class BenchSeries : public CObject
{
    DECLARE_SERIAL(BenchSeries)
public:
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
            ar.WriteVector(samples);
        else
            ar.ReadVector(samples);
    }
    std::vector<double> samples;
};

// The same layout value by value.
class BenchSeriesByValue : public CObject
{
    DECLARE_SERIAL(BenchSeriesByValue)
public:
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) {
            // The count goes first because the loading branch must size its vector before it can
            // read a value. The cast to DWORD holds for the 10,000,000 samples used here.
            ar.WriteCount(DWORD(samples.size()));
            for (double sample : samples)
                ar << sample;
        } else {
            // Resizing first gives the loop exactly as many slots as were stored; a count of 0
            // leaves the vector empty and reads nothing more.
            samples.resize(ar.ReadCount());
            for (double& sample : samples)
                ar >> sample;
        }
    }
    std::vector<double> samples;
};

// Keeps its data in a KxArray named values instead of a vector named samples, which is why
// makeSeries needs a specialization for it.
class BenchTrace : public CObject
{
    DECLARE_SERIAL(BenchTrace)
public:
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
            values.writeValues(ar);
        else
            values.readValues(ar);
    }
    KxArray<double> values;
};

// Each of these lines completes the DECLARE_SERIAL of its class. Loading creates objects through
// the runtime class, so the classes must stay default constructible.
IMPLEMENT_SERIAL(BenchPoint, CObject, 0)
IMPLEMENT_SERIAL(BenchSeries, CObject, 0)
IMPLEMENT_SERIAL(BenchSeriesByValue, CObject, 0)
IMPLEMENT_SERIAL(BenchTrace, CObject, 0)

constexpr int smallObjectCount = 100000;
constexpr size_t sampleCount = 10000000;

// Writes through object pointers instead of calling Serialize directly, so that the class
// information goes into the bytes and ReadObject can create the objects again.
std::vector<BYTE> storeAll(const std::vector<const CObject*>& objects)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    for (const CObject* object : objects)
        ar << object;
    // Close comes before Detach, since the archive may still buffer the last bytes and the file
    // gives up its memory in the next step.
    ar.Close();
    return file.Detach();
}

// Expects the bytes of one iteration and multiplies them by the iteration count. The MB/s counter
// uses 10^6 bytes: 80,000,000 bytes in 10 iterations are 800 MB, divided by the elapsed time
// because of kIsRate.
void reportBytes(benchmark::State& state, size_t bytesPerIteration)
{
    double total = double(bytesPerIteration) * double(state.iterations());
    state.SetBytesProcessed(int64_t(total));
    state.counters["MB/s"] = benchmark::Counter(total / 1e6, benchmark::Counter::kIsRate);
}

// Gives each point its own x and value, while y keeps its default of 2.
std::vector<BenchPoint> makePoints()
{
    std::vector<BenchPoint> points(smallObjectCount);
    for (int i = 0; i < smallObjectCount; ++i) {
        points[size_t(i)].x = i;
        points[size_t(i)].value = i * 0.5;
    }
    return points;
}

// The result points into the given vector, which must therefore outlive it and must not be resized
// meanwhile.
std::vector<const CObject*> pointers(const std::vector<BenchPoint>& points)
{
    std::vector<const CObject*> result;
    for (const BenchPoint& point : points)
        result.push_back(&point);
    return result;
}

void BM_WriteSmallObjects(benchmark::State& state)
{
    std::vector<BenchPoint> points = makePoints();
    std::vector<const CObject*> objects = pointers(points);
    size_t bytes = 0;
    for (auto _ : state) {
        // The memory file starts empty in every iteration, so growing it and freeing the result
        // belong to the measured time.
        std::vector<BYTE> stored = storeAll(objects);
        bytes = stored.size();
        benchmark::DoNotOptimize(stored.data());
    }
    reportBytes(state, bytes);
    state.counters["objects/s"] = benchmark::Counter(double(smallObjectCount) * double(state.iterations()),
                                                     benchmark::Counter::kIsRate);
}

void BM_ReadSmallObjects(benchmark::State& state)
{
    std::vector<BenchPoint> points = makePoints();
    const std::vector<BYTE> stored = storeAll(pointers(points));
    std::vector<CObject*> read(smallObjectCount);
    for (auto _ : state) {
        CMemFile file(stored);
        CArchive ar(&file, CArchive::load);
        // The caller owns the objects that come back; they have to be deleted before the next
        // iteration overwrites the pointers.
        for (CObject*& object : read)
            object = ar.ReadObject(RUNTIME_CLASS(BenchPoint));
        // Deleting 100,000 objects would otherwise be counted as reading time.
        state.PauseTiming();
        for (CObject* object : read)
            delete object;
        state.ResumeTiming();
    }
    reportBytes(state, stored.size());
    state.counters["objects/s"] = benchmark::Counter(double(smallObjectCount) * double(state.iterations()),
                                                     benchmark::Counter::kIsRate);
}

template <class Series>
Series makeSeries()
{
    Series series;
    series.samples.assign(sampleCount, 1.25);
    return series;
}

// Builds the same ten million values of 1.25 as the general template, so the block forms differ
// only in container.
template <>
BenchTrace makeSeries<BenchTrace>()
{
    BenchTrace trace;
    trace.values.resize(int(sampleCount));
    for (double& value : trace.values)
        value = 1.25;
    return trace;
}

template <class Series>
void BM_WriteTenMillionDoubles(benchmark::State& state)
{
    const Series series = makeSeries<Series>();
    size_t bytes = 0;
    for (auto _ : state) {
        // The list holds a single pointer, so the stored bytes are one object: 80,000,000 bytes of
        // samples plus a little archive data.
        std::vector<BYTE> stored = storeAll({&series});
        bytes = stored.size();
        benchmark::DoNotOptimize(stored.data());
    }
    reportBytes(state, bytes);
}

template <class Series>
void BM_ReadTenMillionDoubles(benchmark::State& state)
{
    const Series series = makeSeries<Series>();
    const std::vector<BYTE> stored = storeAll({&series});
    CMemFile file(stored);
    for (auto _ : state) {
        // The file is filled once and only rewound here, while the archive is new each time
        // because it keeps its own buffer and record of loaded objects.
        file.SeekToBegin();
        CArchive ar(&file, CArchive::load);
        CObject* object = ar.ReadObject(series.GetRuntimeClass());
        benchmark::DoNotOptimize(object);
        // This delete is inside the timed region, unlike the one for the small objects, so
        // releasing the samples counts as well.
        delete object;
    }
    reportBytes(state, stored.size());
}

// The floor: the same bytes copied into freshly allocated memory, as a write
// into a memory file and a read into a new vector both do ("fresh"), and into
// memory already in use (the machine's copy bandwidth, "reused").
void BM_MemcpyTenMillionDoubles(benchmark::State& state)
{
    const bool fresh = state.range(0) != 0;
    const std::vector<double> samples(sampleCount, 1.25);
    const size_t bytes = samples.size() * sizeof(double);
    std::unique_ptr<BYTE[]> reused(new BYTE[bytes]);
    // Writing the block once makes the system supply its pages before the timing starts, so the
    // reused case measures copying alone.
    std::memset(reused.get(), 0, bytes);
    for (auto _ : state) {
        // The new array is not zeroed, so in the fresh case its pages may first be touched by the
        // memcpy itself. In the reused case this pointer stays null.
        std::unique_ptr<BYTE[]> copy(fresh ? new BYTE[bytes] : nullptr);
        BYTE* target = fresh ? copy.get() : reused.get();
        std::memcpy(target, samples.data(), bytes);
        benchmark::DoNotOptimize(target);
        benchmark::ClobberMemory();
    }
    reportBytes(state, bytes);
}

} // namespace

BENCHMARK(BM_WriteSmallObjects)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadSmallObjects)->Unit(benchmark::kMillisecond);
// The argument selects the target: 1 copies into fresh memory, 0 into the reused block.
BENCHMARK(BM_MemcpyTenMillionDoubles)->ArgName("fresh")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
// The explicit names share a prefix per direction, so one filter can pick all three storage forms.
BENCHMARK(BM_WriteTenMillionDoubles<BenchSeries>)->Name("BM_WriteTenMillionDoubles/vector_block")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadTenMillionDoubles<BenchSeries>)->Name("BM_ReadTenMillionDoubles/vector_block")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteTenMillionDoubles<BenchTrace>)->Name("BM_WriteTenMillionDoubles/KxArray_block")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadTenMillionDoubles<BenchTrace>)->Name("BM_ReadTenMillionDoubles/KxArray_block")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteTenMillionDoubles<BenchSeriesByValue>)->Name("BM_WriteTenMillionDoubles/value_by_value")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadTenMillionDoubles<BenchSeriesByValue>)->Name("BM_ReadTenMillionDoubles/value_by_value")->Unit(benchmark::kMillisecond);
