// The record viewer's interactive paths on a generated record of 32 analog
// and 16 status channels and 1 000 000 samples, written as a BINARY COMTRADE
// pair: opening it (read, arranged in a graph frame as the viewer arranges
// it, first redraw), and then a zoom, a marker move and a redraw, each with
// the redraw the user sees afterwards, in a 1500 x 1000 image. Goal: every
// interaction within one frame (16 ms); the "frame_ms" counter is the goal
// beside each figure.
#include "foundation/KxException.h"
#include "graphics/KxGraphics.h"
#include "graphs/KxGraphFrame.h"
#include "graphs/KxRecordArrangement.h"
#include "platform/gdi/CDC.h"
#include "records/KxComtradeReader.h"
#include "records/KxRecord.h"

#include <QGuiApplication>
#include <QImage>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

constexpr int kAnalogs = 32;
constexpr int kDigitals = 16;
constexpr int kSamples = 1000000;
constexpr int kWidth = 1500, kHeight = 1000;
constexpr double kFrameMs = 16.0;

QGuiApplication& application()
{
    static int argc = 1;
    static char name[] = "bench_viewer_interaction";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QGuiApplication app(argc, argv);
    return app;
}

// Voltages, currents and a few other quantities, as a recorder writes them.
const char* unitsOf(int channel) { return channel < 12 ? "kV" : channel < 24 ? "A" : "MW"; }

std::string configText()
{
    std::string cfg = "BENCH,GENERATOR,1999\r\n" + std::to_string(kAnalogs + kDigitals) + "," +
                      std::to_string(kAnalogs) + "A," + std::to_string(kDigitals) + "D\r\n";
    for (int i = 1; i <= kAnalogs; ++i)
        cfg += std::to_string(i) + ",CH" + std::to_string(i) + ",A,," + unitsOf(i - 1) +
               ",0.01,0,0,-32767,32767,1000,1,P\r\n";
    for (int j = 1; j <= kDigitals; ++j)
        cfg += std::to_string(j) + ",ST" + std::to_string(j) + ",,,0\r\n";
    cfg += "50\r\n1\r\n10000," + std::to_string(kSamples) +
           "\r\n01/01/2024,00:00:00.000000\r\n01/01/2024,00:00:00.100000\r\nBINARY\r\n1\r\n";
    return cfg;
}

// The record's two files, written once per run into the temporary folder.
struct Files
{
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "wavemill-bench-viewer";
    std::string cfg;

    Files()
    {
        std::filesystem::create_directories(dir);
        cfg = (dir / "record.cfg").string();
        const std::string text = configText();
        std::string binary;
        binary.reserve(size_t(kSamples) * (8 + 2 * kAnalogs + 2));
        for (int row = 0; row < kSamples; ++row) {
            const uint32_t number = uint32_t(row + 1);
            const uint32_t stamp = uint32_t(row) * 100;
            binary.append(reinterpret_cast<const char*>(&number), 4);
            binary.append(reinterpret_cast<const char*>(&stamp), 4);
            for (int channel = 0; channel < kAnalogs; ++channel) {
                const double wave = std::sin(row * 0.0314159 + channel * 0.7);
                const int16_t value = int16_t(std::lround((row % 97 == 0 ? 32000.0 : 30000.0) * wave));
                binary.append(reinterpret_cast<const char*>(&value), 2);
            }
            // Each status channel changes every few thousand samples.
            const uint16_t status = uint16_t((row / 1000) & 0xFFFF);
            binary.append(reinterpret_cast<const char*>(&status), 2);
        }
        for (const auto& [name, bytes] : {std::pair{cfg, text}, std::pair{(dir / "record.dat").string(), binary}}) {
            std::FILE* file = std::fopen(name.c_str(), "wb");
            if (file) {
                std::fwrite(bytes.data(), 1, bytes.size(), file);
                std::fclose(file);
            }
        }
    }
    ~Files()
    {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
};

const Files& files()
{
    static const Files generated;
    return generated;
}

// A record shown as the viewer shows it; the frame goes before the record.
struct Viewer
{
    std::unique_ptr<KxRecord> record;
    std::unique_ptr<KxGraphFrame> frame;
    QImage image{kWidth, kHeight, QImage::Format_RGB32};
    double first = 0, last = 0;

    ~Viewer() { frame.reset(); }

    // False (with the reason) when the record cannot be read.
    bool open(std::string& error)
    {
        frame.reset();
        record = std::make_unique<KxRecord>();
        try {
            KxComtradeReader reader;
            reader.read(files().cfg.c_str(), *record);
        } catch (KxException* e) {
            error = e->getMessage().c_str();
            e->Delete();
            return false;
        }
        frame = std::make_unique<KxGraphFrame>(false, true);
        frame->create();
        frame->setBounds(CRect(0, 0, kWidth, kHeight));
        KxRecordArrangement::arrange(*frame, *record, files().cfg.c_str());
        frame->layoutAll();
        frame->findXExtents(first, last);
        return true;
    }

    void redraw()
    {
        image.fill(Qt::white);
        CDC dc;
        dc.attachImage(&image);
        {
            KxGraphics g(&dc, false);
            frame->paintAll(g);
        }
        dc.detachImage();
        benchmark::DoNotOptimize(image.constBits());
    }
};

Viewer& viewer()
{
    static Viewer shown;
    if (!shown.frame) {
        application();
        std::string error;
        if (!shown.open(error))
            std::fprintf(stderr, "bench_viewer_interaction: %s\n", error.c_str());
        else
            shown.redraw();
    }
    return shown;
}

void counters(benchmark::State& state, const Viewer& v)
{
    state.counters["frame_ms"] = kFrameMs;
    state.counters["graphs"] = v.frame ? v.frame->getGraphCount() : 0;
}

// Read, arranged and drawn once: what File > Open costs.
void BM_OpenRecord(benchmark::State& state)
{
    application();
    Viewer v;
    std::string error;
    for (auto _ : state) {
        if (!v.open(error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        v.redraw();
    }
    KxVector<KxCurve> curves;
    v.frame->getCurveList(curves);
    state.counters["curves"] = curves.size();
    counters(state, v);
}

// A zoom to 1 % of the record at a new place each time, then the redraw.
void BM_ZoomAndRedraw(benchmark::State& state)
{
    Viewer& v = viewer();
    if (!v.frame) {
        state.SkipWithError("record not read");
        return;
    }
    const double span = v.last - v.first;
    int step = 0;
    for (auto _ : state) {
        const double middle = v.first + span * (0.05 + 0.009 * (step++ % 100));
        v.frame->setXRange(middle - span * 0.005, middle + span * 0.005);
        v.redraw();
    }
    v.frame->resetZoomX();
    counters(state, v);
}

// Marker X dragged to a new place over the whole record, then the redraw.
void BM_MarkerMoveAndRedraw(benchmark::State& state)
{
    Viewer& v = viewer();
    if (!v.frame) {
        state.SkipWithError("record not read");
        return;
    }
    v.frame->resetZoomX();
    const double span = v.last - v.first;
    int step = 0;
    for (auto _ : state) {
        v.frame->setMarkerXPosition(v.first + span * ((step++ % 97) + 1) / 100.0);
        v.redraw();
    }
    counters(state, v);
}

// A plain redraw of the whole record (an exposed window).
void BM_Redraw(benchmark::State& state)
{
    Viewer& v = viewer();
    if (!v.frame) {
        state.SkipWithError("record not read");
        return;
    }
    v.frame->resetZoomX();
    for (auto _ : state)
        v.redraw();
    counters(state, v);
}

BENCHMARK(BM_OpenRecord)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ZoomAndRedraw)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_MarkerMoveAndRedraw)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Redraw)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
