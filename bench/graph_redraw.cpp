// Redraw of a graph panel holding one curve of 1 000 000 or 10 000 000
// samples into a 1500 x 400 image, zoomed out (the whole record) and zoomed to
// 1 % of it, and in the same run the read floor: one pass over the samples of
// the visible window, the least any drawing that looked at every sample could
// cost. Goal: the zoomed-out redraw does not grow with the sample count (the
// curve is reduced per pixel column), so its ratio to the floor falls as N grows.
#include "graphics/KxGraphics.h"
#include "graphs/KxCurve.h"
#include "graphs/KxGraphPanel.h"
#include "records/KxRecord.h"

#include <QGuiApplication>
#include <QImage>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>

namespace {

constexpr int kWidth = 1500, kHeight = 400;

QGuiApplication& application()
{
    static int argc = 1;
    static char name[] = "bench_graph_redraw";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QGuiApplication app(argc, argv);
    return app;
}

// A panel with one curve of n samples (a 50 Hz wave with a little noise at
// 10 kHz), built once per size.
struct Graph
{
    std::unique_ptr<KxRecord> record;
    std::unique_ptr<KxGraphPanel> panel;
    double first = 0, last = 0;
};

Graph& graphOf(int n)
{
    static std::map<int, Graph> graphs;
    Graph& graph = graphs[n];
    if (graph.panel)
        return graph;
    application();
    graph.record = std::make_unique<KxRecord>();
    KxRecord& record = *graph.record;
    record.create(1, 0, 1024);
    record.ensureCapacity(n);
    unsigned noise = 12345;
    for (int i = 0; i < n; ++i) {
        noise = noise * 1103515245u + 12345u;
        const double t = i * 1e-4;
        record.setDomainValue(t);
        record.setTraceValue(0, std::sin(2 * 3.14159265358979 * 50 * t) + (noise >> 16) / 65536.0 * 0.05);
        record.commit();
    }
    record.setTraceName(0, "wave");
    record.selectTrace(0);
    graph.panel = std::make_unique<KxGraphPanel>("graph");
    graph.panel->setBounds(CRect(0, 0, kWidth, kHeight));
    graph.panel->layoutAll();
    auto* curve = new KxCurve;
    curve->setProducer(&record);
    graph.panel->addCurve(curve);
    graph.panel->resetZoomX();
    graph.panel->resetZoomY();
    record.getLimits(graph.first, graph.last);
    return graph;
}

void zoomTo(Graph& graph, double percent)
{
    const double span = graph.last - graph.first;
    const double middle = graph.first + span / 2;
    const double half = span * percent / 200.0;
    graph.panel->setXRange(middle - half, middle + half);
}

void BM_Redraw(benchmark::State& state)
{
    Graph& graph = graphOf(int(state.range(0)));
    zoomTo(graph, double(state.range(1)));
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(Qt::white);
        CDC dc;
        dc.attachImage(&image);
        {
            KxGraphics g(&dc, false);
            graph.panel->paint(g);
        }
        dc.detachImage();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["samples"] = double(state.range(0));
    state.counters["zoom_percent"] = double(state.range(1));
}

// One pass over the samples in the visible window of the same graph.
void BM_ReadFloor(benchmark::State& state)
{
    Graph& graph = graphOf(int(state.range(0)));
    zoomTo(graph, double(state.range(1)));
    double xmin = 0, xmax = 0;
    graph.panel->getXRange(xmin, xmax);
    const KxRecord& record = *graph.record;
    const int first = std::max(0, record.findIndex(xmin));
    const int last = std::max(first, record.findIndex(xmax));
    const double* y = record.getYData();
    for (auto _ : state) {
        double lo = y[first], hi = y[first];
        for (int i = first; i <= last; ++i) {
            lo = y[i] < lo ? y[i] : lo;
            hi = y[i] > hi ? y[i] : hi;
        }
        benchmark::DoNotOptimize(lo);
        benchmark::DoNotOptimize(hi);
    }
    state.counters["samples"] = double(state.range(0));
    state.counters["zoom_percent"] = double(state.range(1));
    state.counters["read"] = double(last - first + 1);
}

// (samples, zoom percent): zoomed out to the whole record and in to 1 %.
void sizes(benchmark::internal::Benchmark* b)
{
    for (int n : {1000000, 10000000})
        for (int zoom : {100, 1})
            b->Args({n, zoom});
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_Redraw)->Apply(sizes);
BENCHMARK(BM_ReadFloor)->Apply(sizes);

} // namespace
