// From a marker move to updated analysis views: a phasor frame and a harmonic
// frame, each holding the same three phase curves sampled at 4800 samples per
// second (a distorted 50 Hz set over 3 s). Every iteration moves marker X of
// both frames (back and forth by one sample), runs the queued updates (the
// analysis, the phasor panels, the frequency graph's records and bars, the
// table) and, in the "painted" forms, paints both frames into an image. The
// window is one cycle (96 samples) or 1 s (4800 samples).
#include "framework/KxApp.h"
#include "graphics/KxGraphics.h"
#include "graphs/KxCurve.h"
#include "platform/gdi/CDC.h"
#include "plots/KxHarmonicFrame.h"
#include "plots/KxPhasorFrame.h"
#include "records/KxRecord.h"

#include <QGuiApplication>
#include <QImage>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

constexpr double kRate = 4800.0;
constexpr int kSamples = 3 * 4800;
constexpr double kPi = 3.141592653589793;
constexpr int kWidth = 640, kHeight = 600;

QGuiApplication& application()
{
    static int argc = 1;
    static char name[] = "bench_analysis_update";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QGuiApplication app(argc, argv);
    return app;
}

KxCurve* phaseCurve(int phase)
{
    auto* curve = new KxCurve;
    KxRecord& record = curve->getOwnRecord();
    record.create(1, 0, 1024);
    record.ensureCapacity(kSamples);
    for (int i = 0; i < kSamples; ++i) {
        const double t = i / kRate;
        const double angle = 2 * kPi * 50.0 * t - phase * 2 * kPi / 3;
        record.setDomainValue(t);
        record.setTraceValue(0, 100.0 * std::cos(angle) + 12.0 * std::cos(3 * angle) + 5.0 * std::cos(5 * angle));
        record.commit();
    }
    const char* names[3] = {"IA", "IB", "IC"};
    record.setTraceName(0, names[phase]);
    record.selectTrace(0);
    curve->setProducer(&record);
    return curve;
}

struct Views
{
    std::unique_ptr<KxPhasorFrame> phasors = std::make_unique<KxPhasorFrame>(3);
    std::unique_ptr<KxHarmonicFrame> harmonics = std::make_unique<KxHarmonicFrame>(3);
    QImage image{kWidth, 2 * kHeight, QImage::Format_RGB32};

    explicit Views(int windowSamples)
    {
        application();
        phasors->create();
        harmonics->create();
        phasors->toggleMarkers();
        for (int p = 0; p < 3; ++p) {
            phasors->addCurve(phaseCurve(p));
            harmonics->addCurve(phaseCurve(p));
        }
        phasors->setBounds(CRect(0, 0, kWidth, kHeight));
        harmonics->setBounds(CRect(0, kHeight, kWidth, 2 * kHeight));
        phasors->layoutAll();
        harmonics->layoutAll();
        const double start = 1000 / kRate;
        phasors->setMarkerOPosition(start);
        harmonics->setMarkerOPosition(start);
        end = start + windowSamples / kRate;
        moveMarkers(0);
        KxApp::executeTasks();
    }
    void moveMarkers(int step)
    {
        const double x = end + step / kRate;
        phasors->setMarkerXPosition(x);
        harmonics->setMarkerXPosition(x);
    }
    void paint()
    {
        CDC dc;
        dc.attachImage(&image);
        {
            KxGraphics g(&dc, false);
            phasors->paintAll(g);
            harmonics->paintAll(g);
        }
        dc.detachImage();
    }
    double end = 0.0;
};

void update(benchmark::State& state, bool painted)
{
    Views views(int(state.range(0)));
    int step = 0;
    for (auto _ : state) {
        step = 1 - step;
        views.moveMarkers(step);
        KxApp::executeTasks();
        if (painted)
            views.paint();
    }
    if (views.phasors->getRecords().size() != 3 || views.harmonics->getThd(0) != views.harmonics->getThd(0))
        state.SkipWithError("the views were not updated");
    state.counters["window_samples"] = double(state.range(0));
}

void BM_MarkerMoveToUpdatedViews(benchmark::State& state) { update(state, false); }
void BM_MarkerMoveToPaintedViews(benchmark::State& state) { update(state, true); }

} // namespace

BENCHMARK(BM_MarkerMoveToUpdatedViews)->Arg(96)->Arg(4800)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MarkerMoveToPaintedViews)->Arg(96)->Arg(4800)->Unit(benchmark::kMicrosecond);
