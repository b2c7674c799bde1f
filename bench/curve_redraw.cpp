// Redraw of one curve of 1 000 000 and of 10 000 000 samples into 1500 px,
// zoomed out and zoomed to 1 % of the record, against the memory-scan floor: a
// plain loop that reads every sample once, in the same run. Goals: the
// zoomed-out redraw does not grow with the record (10 M within 1.2 x the 1 M
// figure) and stays below the floor's time for 1 M samples.
#include "graphics/KxGraphics.h"
#include "graphs/KxCurve.h"
#include "platform/gdi/CDC.h"
#include "records/KxColumnDecimator.h"
#include "records/KxMinMaxPyramid.h"
#include "records/KxRecord.h"

#include <QGuiApplication>
#include <QImage>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1500, kHeight = 400;

QGuiApplication& application()
{
    static int argc = 1;
    static char name[] = "bench_curve_redraw";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QGuiApplication app(argc, argv);
    return app;
}

// A 50 Hz wave with noise and a fault in the middle, sampled at 10 kHz.
struct Fixture
{
    KxRecord record;
    KxCurve curve;

    explicit Fixture(int n)
    {
        std::vector<double> x(static_cast<size_t>(n)), y(static_cast<size_t>(n));
        std::mt19937 random(5);
        std::normal_distribution<double> noise(0.0, 0.05);
        for (int i = 0; i < n; ++i) {
            const double t = i * 1e-4;
            x[size_t(i)] = t;
            const double amplitude = (i > n / 2 && i < n / 2 + 2000) ? 8.0 : 1.0;
            y[size_t(i)] = amplitude * std::sin(2 * M_PI * 50.0 * t) + noise(random);
        }
        KxVector<double> ys;
        ys.addElement(y.data());
        record.setData(x.data(), ys, n);
        record.setTraceName(0, "Ia");
        record.selectTrace(0);
        curve.setProducer(&record);
    }
};

Fixture& fixture(int n)
{
    static std::map<int, std::unique_ptr<Fixture>> fixtures;
    auto& f = fixtures[n];
    if (!f)
        f = std::make_unique<Fixture>(n);
    return *f;
}

void redraw(benchmark::State& state)
{
    application();
    const int n = int(state.range(0));
    const bool zoomed = state.range(1) != 0;
    // 0: no cache (every redraw reduces), 1: the same view from the cache,
    // 2: the cache with the view panned by 5 % of its width every iteration.
    const int mode = int(state.range(2));
    Fixture& f = fixture(n);
    const KxRecordProducer* shown = f.curve.getRecord();
    double first, last;
    shown->getLimits(first, last);
    const double span = last - first;
    const double xMin = zoomed ? first + 0.37 * span : first;
    const double xMax = zoomed ? xMin + 0.01 * span : last;
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(0xFFFFFFFF);
    CDC dc;
    dc.attachImage(&image);
    KxGraphics g(&dc, false);
    KxCurve::WavePainter painter(shown, 0x800000, KxCurve::LINE, 1);
    painter.mapCoords(xMin, xMax, shown->getMinValue(0, -1), shown->getMaxValue(0, -1));
    const double yMin = shown->getMinValue(0, -1), yMax = shown->getMaxValue(0, -1);
    painter.mapCoords(xMin, xMax, yMin, yMax);
    painter.paint(g, CRect(0, 0, kWidth, kHeight)); // builds the pyramid once
    KxCurve::Reduction cache;
    if (mode != 0)
        painter.setReduction(&cache);
    const double shift = (xMax - xMin) / 20.0;
    int step = 0;
    for (auto _ : state) {
        if (mode == 2) {
            const double by = (step++ % 2) * shift;
            painter.mapCoords(xMin + by, xMax + by, yMin, yMax);
        }
        painter.paint(g, CRect(0, 0, kWidth, kHeight));
        benchmark::ClobberMemory();
    }
    dc.detachImage();
    std::string label = zoomed ? "zoomed to 1 %" : "zoomed out";
    label += mode == 0 ? ", no cache" : mode == 1 ? ", same view (cache hit)" : ", view change (cache miss)";
    state.SetLabel(label);
}

// The reduction alone, without drawing.
void reduce(benchmark::State& state)
{
    const int n = int(state.range(0));
    Fixture& f = fixture(n);
    const auto* shown = static_cast<const KxRecord*>(f.curve.getRecord());
    const KxRecord::Trace& trace = *shown->getTrace(0);
    double first, last;
    shown->getLimits(first, last);
    const KxColumnMapping mapping{first, kWidth / (last - first)};
    std::vector<KxDecimatedPoint> points;
    const KxMinMaxPyramid& pyramid = trace.getPyramid();
    for (auto _ : state) {
        KxColumnDecimator::decimate(shown->getXData(), trace.data(), 0, n, mapping, &pyramid, points);
        benchmark::DoNotOptimize(points.data());
    }
    state.SetLabel("reduction only, zoomed out");
}

// The floor: every sample of the displayed trace read once.
void readEverySample(benchmark::State& state)
{
    const int n = int(state.range(0));
    Fixture& f = fixture(n);
    const double* y = f.curve.getYData();
    for (auto _ : state) {
        double sum = 0.0;
        for (int i = 0; i < n; ++i)
            sum += y[i];
        benchmark::DoNotOptimize(sum);
    }
    state.SetLabel("memory-scan floor");
}

} // namespace

BENCHMARK(readEverySample)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(reduce)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(redraw)
    ->ArgsProduct({{1000000, 10000000}, {0, 1}, {0, 1, 2}})
    ->Unit(benchmark::kMicrosecond);
