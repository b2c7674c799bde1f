// Redraw of a digital graph of 64 channels x 1 000 000 samples into 1500 px,
// zoomed out, against the memory-scan floor of the same data: a plain loop
// that reads every sample of the 64 channels once, in the same run. Goal: the
// zoomed-out redraw reads O(width) values per channel, so it stays well below
// the floor, and short pulses (one sample of 1 000 000) are still drawn.
#include "graphics/KxGraphics.h"
#include "graphs/KxCurve.h"
#include "graphs/KxGraphPanelDigital.h"
#include "platform/gdi/CDC.h"
#include "records/KxRecord.h"

#include <QGuiApplication>
#include <QImage>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kChannels = 64, kSamples = 1000000, kWidth = 1500, kHeight = 1200;

QGuiApplication& application()
{
    static int argc = 1;
    static char name[] = "bench_digital_redraw";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QGuiApplication app(argc, argv);
    return app;
}

// Breaker and relay states sampled at 10 kHz: long states, a few trips, and
// bursts of contact chatter, many of them one sample long.
struct Fixture
{
    KxRecord record;
    KxGraphPanelDigital panel;

    Fixture()
    {
        std::vector<double> x(static_cast<size_t>(kSamples));
        for (int i = 0; i < kSamples; ++i)
            x[size_t(i)] = i * 1e-4;
        std::vector<std::vector<double>> ys(kChannels, std::vector<double>(static_cast<size_t>(kSamples), 0.0));
        std::mt19937 random(11);
        std::uniform_int_distribution<int> where(0, kSamples - 1);
        for (int c = 0; c < kChannels; ++c) {
            std::vector<double>& y = ys[size_t(c)];
            int state = c % 2, next = where(random) / 8;
            for (int i = 0; i < kSamples; ++i) {
                if (i == next) {
                    state = 1 - state;
                    next = i + 1 + where(random) / 4;
                }
                y[size_t(i)] = state;
            }
            for (int burst = 0; burst < 20; ++burst)
                for (int i = where(random), k = 0; k < 40 && i < kSamples; ++k, i += 3)
                    y[size_t(i)] = 1.0 - y[size_t(i)];
        }
        KxVector<double> columns;
        for (auto& y : ys)
            columns.addElement(y.data());
        record.setData(x.data(), columns, kSamples);
        panel.create();
        panel.setBounds(CRect(0, 0, kWidth, kHeight));
        // One graph of all 64 rows; the setter stops at the 32 a graph takes
        // from the user.
        panel.maximumCurves = kChannels;
        for (int c = 0; c < kChannels; ++c) {
            record.setTraceName(c, "channel");
            record.selectTrace(c);
            auto* curve = new KxCurve;
            curve->channel = c;
            curve->setProducer(&record);
            panel.addCurve(curve);
        }
        panel.setXRange(0.0, kSamples * 1e-4);
        panel.layoutAll();
    }
};

Fixture& fixture()
{
    static std::unique_ptr<Fixture> f;
    if (!f)
        f = std::make_unique<Fixture>();
    return *f;
}

void redraw(benchmark::State& state)
{
    application();
    Fixture& f = fixture();
    f.panel.setLineThick(state.range(0) == 1);
    f.panel.setBandPainter(state.range(0) != 2);
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    CDC dc;
    dc.attachImage(&image);
    {
        KxGraphics g(&dc, false);
        f.panel.paint(g); // builds the transition indexes once
        for (auto _ : state) {
            f.panel.paint(g);
            benchmark::ClobberMemory();
        }
    }
    dc.detachImage();
    static const char* const labels[] = {"64 x 1 M, zoomed out, levels", "64 x 1 M, zoomed out, thick/thin",
                                         "64 x 1 M, zoomed out, levels, no bands"};
    state.SetLabel(labels[state.range(0)]);
}

// The edges alone, without drawing.
void edges(benchmark::State& state)
{
    application();
    Fixture& f = fixture();
    std::vector<detail::DigitalEdge> out;
    size_t count = 0;
    for (auto _ : state) {
        count = 0;
        for (int c = 0; c < kChannels; ++c) {
            f.panel.computeEdges(f.panel.getCurve(c), 0, -1, out);
            count += out.size();
        }
        benchmark::DoNotOptimize(count);
    }
    state.counters["edges"] = double(count);
    state.SetLabel("edges of 64 x 1 M, zoomed out");
}

// The floor: every sample of the 64 displayed channels read once.
void readEverySample(benchmark::State& state)
{
    application();
    Fixture& f = fixture();
    std::vector<const double*> channels;
    for (int c = 0; c < kChannels; ++c)
        channels.push_back(f.panel.getCurve(c)->getYData());
    for (auto _ : state) {
        double sum = 0.0;
        for (const double* y : channels)
            for (int i = 0; i < kSamples; ++i)
                sum += y[i];
        benchmark::DoNotOptimize(sum);
    }
    state.SetLabel("memory-scan floor, 64 x 1 M");
}

} // namespace

BENCHMARK(readEverySample)->Unit(benchmark::kMillisecond);
BENCHMARK(edges)->Unit(benchmark::kMillisecond);
BENCHMARK(redraw)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
