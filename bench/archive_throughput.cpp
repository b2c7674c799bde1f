// Archive write and read throughput: many small objects, and one object
// holding a long array of doubles written element by element.
#include "platform/core/CArchive.h"
#include "platform/core/CMemFile.h"
#include <benchmark/benchmark.h>
#include <vector>

namespace {

class BenchPoint : public CObject
{
    DECLARE_SERIAL(BenchPoint)
public:
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
            ar << x << y << value;
        else
            ar >> x >> y >> value;
    }
    int x = 1, y = 2;
    double value = 3.5;
};

class BenchSeries : public CObject
{
    DECLARE_SERIAL(BenchSeries)
public:
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) {
            ar << int(samples.size());
            for (double sample : samples)
                ar << sample;
        } else {
            int count = 0;
            ar >> count;
            samples.resize(size_t(count));
            for (double& sample : samples)
                ar >> sample;
        }
    }
    std::vector<double> samples;
};

IMPLEMENT_SERIAL(BenchPoint, CObject, 0)
IMPLEMENT_SERIAL(BenchSeries, CObject, 0)

constexpr int smallObjectCount = 100000;
constexpr size_t sampleCount = 10000000;

std::vector<BYTE> storeAll(const std::vector<const CObject*>& objects)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    for (const CObject* object : objects)
        ar << object;
    ar.Close();
    return file.Detach();
}

void reportBytes(benchmark::State& state, size_t bytesPerIteration)
{
    double total = double(bytesPerIteration) * double(state.iterations());
    state.SetBytesProcessed(int64_t(total));
    state.counters["MB/s"] = benchmark::Counter(total / 1e6, benchmark::Counter::kIsRate);
}

std::vector<BenchPoint> makePoints()
{
    std::vector<BenchPoint> points(smallObjectCount);
    for (int i = 0; i < smallObjectCount; ++i) {
        points[size_t(i)].x = i;
        points[size_t(i)].value = i * 0.5;
    }
    return points;
}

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
        for (CObject*& object : read)
            object = ar.ReadObject(RUNTIME_CLASS(BenchPoint));
        state.PauseTiming();
        for (CObject* object : read)
            delete object;
        state.ResumeTiming();
    }
    reportBytes(state, stored.size());
    state.counters["objects/s"] = benchmark::Counter(double(smallObjectCount) * double(state.iterations()),
                                                     benchmark::Counter::kIsRate);
}

void BM_WriteTenMillionDoubles(benchmark::State& state)
{
    BenchSeries series;
    series.samples.assign(sampleCount, 1.25);
    size_t bytes = 0;
    for (auto _ : state) {
        std::vector<BYTE> stored = storeAll({&series});
        bytes = stored.size();
        benchmark::DoNotOptimize(stored.data());
    }
    reportBytes(state, bytes);
}

void BM_ReadTenMillionDoubles(benchmark::State& state)
{
    BenchSeries series;
    series.samples.assign(sampleCount, 1.25);
    const std::vector<BYTE> stored = storeAll({&series});
    for (auto _ : state) {
        CMemFile file(stored);
        CArchive ar(&file, CArchive::load);
        CObject* object = ar.ReadObject(RUNTIME_CLASS(BenchSeries));
        benchmark::DoNotOptimize(object);
        delete object;
    }
    reportBytes(state, stored.size());
}

} // namespace

BENCHMARK(BM_WriteSmallObjects)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadSmallObjects)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteTenMillionDoubles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadTenMillionDoubles)->Unit(benchmark::kMillisecond);
