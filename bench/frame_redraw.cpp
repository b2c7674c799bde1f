// Redraw of an advanced graph frame of 10 analog graphs, each with one curve of
// 1 000 000 samples, into a 1500 x 1400 image: zoomed out (the whole record)
// and zoomed to 1 % of it, and in the same run the read floor: one pass over
// the samples in the visible window of all ten curves, the least any drawing
// that looked at every visible sample could cost. Goals: the zoomed-out
// redraw stays within a frame's time (3 ms median) because each curve is
// reduced per pixel column; zoomed to 1 % it stays within twice the floor.
#include "graphics/KxGraphics.h"
#include "graphs/KxCurve.h"
#include "graphs/KxGraphFrame.h"
#include "graphs/KxGraphPanel.h"
#include "platform/gdi/CDC.h"

#include <QGuiApplication>
#include <QImage>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int kWidth = 1500, kHeight = 1400;
constexpr int kGraphs = 10;
constexpr int kSamples = 1000000;
constexpr double kRateHz = 10000.0;

QGuiApplication& application()
{
    static int argc = 1;
    static char name[] = "bench_frame_redraw";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QGuiApplication app(argc, argv);
    return app;
}

struct Stack
{
    std::unique_ptr<KxGraphFrame> frame;
    double first = 0, last = 0;
};

// Built once: ten graphs, each a 50 Hz wave of its own phase with a little noise.
Stack& stack()
{
    static Stack s;
    if (s.frame)
        return s;
    application();
    s.frame = std::make_unique<KxGraphFrame>(false, true);
    s.frame->create();
    s.frame->setBounds(CRect(0, 0, kWidth, kHeight));
    std::vector<double> y(kSamples);
    unsigned noise = 12345;
    for (int graph = 0; graph < kGraphs; ++graph) {
        s.frame->addAnalogGraph();
        for (int i = 0; i < kSamples; ++i) {
            noise = noise * 1103515245u + 12345u;
            const double t = i / kRateHz;
            y[size_t(i)] = std::sin(2 * 3.14159265358979 * 50 * t + graph) + (noise >> 16) / 65536.0 * 0.05;
        }
        s.frame->insertCurve(y.data(), kSamples, 0.0, (kSamples - 1) / kRateHz, "wave");
    }
    s.frame->layoutAll();
    s.frame->resetZoom();
    s.frame->findXExtents(s.first, s.last);
    return s;
}

void zoomTo(Stack& s, double percent)
{
    const double span = s.last - s.first;
    const double middle = s.first + span / 2;
    const double half = span * percent / 200.0;
    s.frame->setXRange(middle - half, middle + half);
    s.frame->layoutAll();
}

// The reductions the frame's curves have computed so far: the counter
// "reductions" shows per redraw how many curves reduced afresh.
double reductions(Stack& s)
{
    KxVector<KxCurve> curves;
    s.frame->getCurveList(curves);
    double built = 0;
    for (KxCurve* curve : curves)
        built += curve->getReduction().getBuildCount();
    return built;
}

void BM_FrameRedraw(benchmark::State& state)
{
    Stack& s = stack();
    zoomTo(s, double(state.range(0)));
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    const double builtBefore = reductions(s);
    for (auto _ : state) {
        image.fill(Qt::white);
        CDC dc;
        dc.attachImage(&image);
        {
            KxGraphics g(&dc, false);
            s.frame->paintAll(g);
        }
        dc.detachImage();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["graphs"] = kGraphs;
    state.counters["zoom_percent"] = double(state.range(0));
    state.counters["reductions"] = benchmark::Counter(reductions(s) - builtBefore, benchmark::Counter::kAvgIterations);
}

// The redraw after a view change: each iteration pans between two views a
// twentieth of the span apart, so no curve finds its last reduction again.
void BM_FrameRedrawViewChange(benchmark::State& state)
{
    Stack& s = stack();
    const double span = (s.last - s.first) * double(state.range(0)) / 100.0;
    const double middle = s.first + (s.last - s.first) / 2;
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    const double builtBefore = reductions(s);
    int step = 0;
    for (auto _ : state) {
        const double shift = (step++ % 2) * span / 20.0;
        s.frame->setXRange(middle - span / 2 + shift, middle + span / 2 + shift);
        image.fill(Qt::white);
        CDC dc;
        dc.attachImage(&image);
        {
            KxGraphics g(&dc, false);
            s.frame->paintAll(g);
        }
        dc.detachImage();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["graphs"] = kGraphs;
    state.counters["zoom_percent"] = double(state.range(0));
    state.counters["reductions"] = benchmark::Counter(reductions(s) - builtBefore, benchmark::Counter::kAvgIterations);
}

// One pass over the visible samples of every curve of the frame.
void BM_ReadFloor(benchmark::State& state)
{
    Stack& s = stack();
    zoomTo(s, double(state.range(0)));
    double xmin = 0, xmax = 0;
    s.frame->getXRange(xmin, xmax);
    KxVector<KxCurve> curves;
    s.frame->getCurveList(curves);
    struct Span
    {
        const double* y;
        int first, last;
    };
    std::vector<Span> spans;
    double read = 0;
    for (KxCurve* curve : curves) {
        KxRecordProducer* record = curve->getRecord();
        const int first = std::max(0, record->findIndex(xmin));
        const int last = std::max(first, record->findIndex(xmax));
        spans.push_back({record->getYData(), first, last});
        read += last - first + 1;
    }
    for (auto _ : state) {
        for (const Span& span : spans) {
            double lo = span.y[span.first], hi = lo;
            for (int i = span.first; i <= span.last; ++i) {
                lo = span.y[i] < lo ? span.y[i] : lo;
                hi = span.y[i] > hi ? span.y[i] : hi;
            }
            benchmark::DoNotOptimize(lo);
            benchmark::DoNotOptimize(hi);
        }
    }
    state.counters["zoom_percent"] = double(state.range(0));
    state.counters["read"] = read;
}

// A marker moved by the user: the axis value copied into every graph, the
// read-outs and each graph's meter refreshed (the repaint is the redraw above).
void BM_MarkerMove(benchmark::State& state)
{
    Stack& s = stack();
    zoomTo(s, 100);
    if (!(s.frame->getMarkerXPosition() == s.frame->getMarkerXPosition()))
        s.frame->toggleMarkers();
    const double span = s.last - s.first;
    int step = 0;
    for (auto _ : state) {
        s.frame->setMarkerXPosition(s.first + span * ((step++ % 97) + 1) / 100.0);
        benchmark::DoNotOptimize(s.frame->getMarkerXPosition());
    }
    state.counters["graphs"] = kGraphs;
}
BENCHMARK(BM_MarkerMove)->Unit(benchmark::kMicrosecond);

void zooms(benchmark::internal::Benchmark* b)
{
    b->Arg(100)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
}

// The same view each iteration (a marker move, a repaint after an overlay):
// every curve draws its cached reduction.
BENCHMARK(BM_FrameRedraw)->Apply(zooms);
BENCHMARK(BM_FrameRedrawViewChange)->Apply(zooms);
BENCHMARK(BM_ReadFloor)->Apply(zooms);

} // namespace
