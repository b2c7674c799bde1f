// A polyline of 1 000 000 points into a 1500 x 400 image, drawn through the
// library's drawing context and, in the same run, with plain QPainter. The
// layer's cost is the ratio of the two (goal: at most 1.10).
#include "graphics/KxGraphics.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// Two fixed point arrays describe the same curve, one as POINT for the drawing context and one as
// QPoint for QPainter, so both paths draw identical coordinates. Each is built on first use and
// then reused. Two benchmarks time one path each, and a third interleaves them and reports their
// ratio. The application object is created before any drawing.
constexpr int kPoints = 1000000;
constexpr int kWidth = 1500, kHeight = 400;

QGuiApplication& application()
{
    // Qt keeps references to argc and argv, so they are static and outlive this call.
    static int argc = 1;
    static char name[] = "bench_polyline";
    static char* argv[] = {name, nullptr};
    // The 0 leaves a platform already set in the environment in force; the variable must be set
    // before the application is constructed, which reads it.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QGuiApplication app(argc, argv);
    return app;
}

const std::vector<POINT>& trace()
{
    static const std::vector<POINT> points = [] {
        std::vector<POINT> p(kPoints);
        for (int i = 0; i < kPoints; ++i) {
            const double t = double(i) / kPoints;
            // The casts truncate: x runs from 0 to 1498, so about 667 successive points share a
            // column, and y stays within 200 ± 180, inside the image height.
            p[std::size_t(i)] = POINT{LONG(t * (kWidth - 1)),
                                      LONG(kHeight / 2 + 180 * std::sin(t * 400.0) * std::cos(t * 7.0))};
        }
        return p;
    }();
    return points;
}

const std::vector<QPoint>& qtTrace()
{
    static const std::vector<QPoint> points = [] {
        std::vector<QPoint> p;
        p.reserve(kPoints);
        for (const POINT& point : trace())
            p.emplace_back(point.x, point.y);
        return p;
    }();
    return points;
}

void drawThroughLayer(QImage& image)
{
    CDC dc;
    dc.attachImage(&image);
    // Declared after dc, so it is destroyed first, while the context it points to still exists.
    KxGraphics g(&dc, false);
    g.setColor(RGB(0, 0, 200));
    g.getDC()->Polyline(trace().data(), kPoints);
}

void drawWithQPainter(QImage& image)
{
    QPainter painter(&image);
    // Width 0 makes a cosmetic pen, one pixel wide under any transform.
    QPen pen(QColor(200, 0, 0), 0);
    pen.setCapStyle(Qt::SquareCap);
    painter.setPen(pen);
    painter.drawPolyline(qtTrace().data(), kPoints);
}

void BM_PolylineKxGraphics(benchmark::State& state)
{
    application();
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (auto _ : state) {
        drawThroughLayer(image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_PolylineKxGraphics)->Unit(benchmark::kMillisecond);

void BM_PolylineQPainter(benchmark::State& state)
{
    application();
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (auto _ : state) {
        drawWithQPainter(image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_PolylineQPainter)->Unit(benchmark::kMillisecond);

// Both in alternation within one run; the counter "ratio" is layer / QPainter.
void BM_PolylineRatio(benchmark::State& state)
{
    application();
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    using Clock = std::chrono::steady_clock;
    double layer = 0, plain = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        drawThroughLayer(image);
        auto t1 = Clock::now();
        drawWithQPainter(image);
        auto t2 = Clock::now();
        // Sums are kept in seconds over all iterations, so the ratio compares totals: 0.33 s
        // against 0.30 s gives 1.1.
        layer += std::chrono::duration<double>(t1 - t0).count();
        plain += std::chrono::duration<double>(t2 - t1).count();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["layer_ms"] = 1000 * layer / double(state.iterations());
    state.counters["qpainter_ms"] = 1000 * plain / double(state.iterations());
    // Guards the division if no time was measured for QPainter.
    state.counters["ratio"] = plain > 0 ? layer / plain : 0;
}
BENCHMARK(BM_PolylineRatio)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace
