// Redraw of an XY plot of one pair of 1 000 000-sample curves (a voltage and a
// current of 50 Hz sampled at 10 kHz, with a little noise) into an 800 x 800
// image, with the aperture at 10 % of the record and at the whole record, and
// in the same run the read floor: one pass over the X and Y samples inside the
// aperture, the least any drawing that looked at every sample could cost. The
// plot reads only the samples in the aperture (index search) and draws at most
// one segment per pair of pixels, so its cost follows the aperture's samples,
// and the device gets a number of segments bounded by the pixels the path
// covers, not by the sample count.
#include "graphics/KxGraphics.h"
#include "graphs/KxCurve.h"
#include "plots/KxPlotPanel.h"
#include "records/KxRecord.h"

#include <QGuiApplication>
#include <QImage>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

constexpr int kSamples = 1000000;
constexpr int kSize = 800;

QGuiApplication& application()
{
    static int argc = 1;
    static char name[] = "bench_xy_redraw";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QGuiApplication app(argc, argv);
    return app;
}

KxCurve* makeCurve(const char* name, double phase, unsigned seed)
{
    auto* curve = new KxCurve;
    KxRecord& record = curve->getOwnRecord();
    record.create(1, 0, 1024);
    record.ensureCapacity(kSamples);
    unsigned noise = seed;
    for (int i = 0; i < kSamples; ++i) {
        noise = noise * 1103515245u + 12345u;
        const double t = i * 1e-4;
        record.setDomainValue(t);
        record.setTraceValue(0, 100 * std::sin(2 * 3.14159265358979 * 50 * t + phase) + (noise >> 16) / 65536.0);
        record.commit();
    }
    record.setTraceName(0, name);
    record.selectTrace(0);
    curve->setProducer(&record);
    return curve;
}

KxPlotPanel& plot()
{
    static std::unique_ptr<KxPlotPanel> panel;
    if (panel)
        return *panel;
    application();
    panel = std::make_unique<KxPlotPanel>(0);
    panel->create();
    panel->setBounds(CRect(0, 0, kSize, kSize));
    panel->layoutAll();
    panel->getXAxisList()->add(makeCurve("VA", 0.0, 12345));
    panel->getYAxisList()->add(makeCurve("IA", -0.6, 54321));
    return *panel;
}

// 10 % from the middle of the record, or the whole record.
void setAperture(double percent) { plot().setAperture(percent >= 100 ? 0.0 : 0.45, percent / 100.0); }

void BM_XYRedraw(benchmark::State& state)
{
    KxPlotPanel& panel = plot();
    setAperture(double(state.range(0)));
    QImage image(kSize, kSize, QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(Qt::white);
        CDC dc;
        dc.attachImage(&image);
        {
            KxGraphics g(&dc, false);
            panel.paint(g);
        }
        dc.detachImage();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["aperture_percent"] = double(state.range(0));
}

// One pass over the X and Y samples inside the same aperture.
void BM_ReadFloor(benchmark::State& state)
{
    KxPlotPanel& panel = plot();
    setAperture(double(state.range(0)));
    double from = 0, to = 0;
    panel.getTimeWindow(from, to);
    const KxRecordProducer* rx = panel.getXAxisList()->getCurveAt(0)->getRecord();
    const KxRecordProducer* ry = panel.getYAxisList()->getCurveAt(0)->getRecord();
    const int first = std::max(0, rx->findIndex(from));
    const int last = std::max(first, rx->findIndex(to));
    const double* x = rx->getYData();
    const double* y = ry->getYData();
    for (auto _ : state) {
        double lx = x[first], hx = x[first], ly = y[first], hy = y[first];
        for (int i = first; i <= last; ++i) {
            lx = x[i] < lx ? x[i] : lx;
            hx = x[i] > hx ? x[i] : hx;
            ly = y[i] < ly ? y[i] : ly;
            hy = y[i] > hy ? y[i] : hy;
        }
        benchmark::DoNotOptimize(lx + hx + ly + hy);
    }
    state.counters["aperture_percent"] = double(state.range(0));
    state.counters["read"] = double(last - first + 1);
}

void apertures(benchmark::internal::Benchmark* b)
{
    for (int percent : {10, 100})
        b->Arg(percent);
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_XYRedraw)->Apply(apertures);
BENCHMARK(BM_ReadFloor)->Apply(apertures);

} // namespace
