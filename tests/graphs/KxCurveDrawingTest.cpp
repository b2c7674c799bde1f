#include "graphs/KxCurve.h"

#include "graphics/KxGraphics.h"
#include "platform/gdi/CDC.h"
#include "tests/support/ImageCompare.h"

#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

using wavemill::test::countPixels;
using wavemill::test::imagesMatch;
using wavemill::test::whiteImage;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr QRgb black = 0xFF000000u;

struct Trace
{
    std::vector<double> x, y;
};

Trace noisyTrace(int n, unsigned seed)
{
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(0.0, 0.3);
    Trace t;
    for (int i = 0; i < n; ++i) {
        t.x.push_back(i * 1e-4);
        t.y.push_back(std::sin(i * 2e-3) + noise(random));
    }
    return t;
}

void fill(KxRecord& record, const Trace& t)
{
    KxVector<double> ys;
    ys.addElement(const_cast<double*>(t.y.data()));
    record.setData(t.x.data(), ys, int(t.x.size()));
    record.selectTrace(0);
}

struct View
{
    double xMin, xMax, yMin, yMax;
};

QImage draw(const KxRecord& record, const View& v, bool decimate, int style = KxCurve::LINE, int width = 500,
            int height = 200)
{
    QImage image = whiteImage(width + 20, height + 20);
    CDC dc;
    dc.attachImage(&image);
    {
        KxGraphics g(&dc, false);
        KxCurve::WavePainter painter(&record, 0x000000, style, 1);
        painter.mapCoords(v.xMin, v.xMax, v.yMin, v.yMax);
        painter.setDecimation(decimate);
        painter.paint(g, CRect(10, 10, 10 + width, 10 + height));
    }
    dc.detachImage();
    return image;
}

// Every segment of every run of finite samples as plain polylines, each run's
// last sample included: the drawing the reduction must reproduce.
QImage drawEverySegment(const KxRecord& record, const View& v, int width = 500, int height = 200)
{
    QImage image = whiteImage(width + 20, height + 20);
    CDC dc;
    dc.attachImage(&image);
    {
        KxGraphics g(&dc, false);
        g.setColor(0x000000, 1, 0);
        const double sx = width / (v.xMax - v.xMin), sy = height / (v.yMax - v.yMin);
        std::vector<POINT> run;
        auto flush = [&] {
            if (!run.empty()) {
                run.push_back(POINT{run.back().x + 1, run.back().y});
                dc.Polyline(run.data(), int(run.size()));
            }
            run.clear();
        };
        const double* x = record.getXData();
        const double* y = record.getYData();
        // The painter's window: one sample beyond each edge of the view.
        const int first = std::max(record.findIndex(v.xMin) - 1, 0);
        const int last = std::min(record.findIndex(v.xMax) + 2, record.getSampleCount());
        for (int i = first; i < last; ++i) {
            if (!std::isfinite(y[i])) {
                flush();
                continue;
            }
            run.push_back(POINT{10 + LONG(std::trunc((x[i] - v.xMin) * sx + 0.5)),
                                10 + height - LONG(std::trunc((y[i] - v.yMin) * sy + 0.5))});
        }
        flush();
    }
    dc.detachImage();
    return image;
}

TEST(KxCurveDrawing, ReducedTraceCoversTheSamePixelsAsEverySegment)
{
    Trace t = noisyTrace(100000, 3);
    t.y[31234] = 6.0; // a one-sample spike
    for (int i = 70000; i < 70400; ++i)
        t.y[size_t(i)] = NaN; // missing samples break the line
    KxRecord record;
    fill(record, t);
    const View views[] = {
        {0.0, 10.0, -6.0, 6.0},          // zoomed out: 200 samples a column
        {3.10, 3.20, -6.0, 6.0},         // 1 % around the spike
        {6.95, 7.05, -2.0, 2.0},         // 1 % around the gap
        {-1.0, 11.0, -1.0, 1.0},         // wider than the data, clipped values
        {3.1233, 3.1236, 5.9, 6.1},      // a few samples across the view
    };
    for (const View& v : views) {
        const QImage every = draw(record, v, false);
        const QImage reduced = draw(record, v, true);
        EXPECT_TRUE(imagesMatch(every, reduced)) << v.xMin << " ... " << v.xMax;
        EXPECT_GT(countPixels(reduced, black), 20) << v.xMin << " ... " << v.xMax;
    }
    // The same as plain polylines through every sample (views whose samples all
    // map to modest coordinates).
    for (const View& v : {views[0], views[1], views[2]})
        EXPECT_TRUE(imagesMatch(drawEverySegment(record, v), draw(record, v, true))) << v.xMin << " ... " << v.xMax;

    // The spike reaches its row at full zoom-out.
    const QImage out = draw(record, views[0], true);
    const int spikeColumn = 10 + int(3.1234 * 50 + 0.5);
    EXPECT_EQ(out.pixel(spikeColumn, 10), black);
    // The gap is empty.
    const QImage gap = draw(record, views[2], true);
    EXPECT_EQ(countPixels(gap, black, QRect(10 + 260, 0, 120, 220)), 0);

    const QImage areaEvery = draw(record, views[1], false, KxCurve::AREA);
    const QImage areaReduced = draw(record, views[1], true, KxCurve::AREA);
    EXPECT_TRUE(imagesMatch(areaEvery, areaReduced));
}

TEST(KxCurveDrawing, EdgesZoomAndConstantTraces)
{
    // A segment whose ends both lie far outside crosses the view: it is drawn.
    KxRecord steep;
    fill(steep, Trace{{0.0, 1.0, 2.0}, {0.0, 1.0, 0.0}});
    const QImage crossing = draw(steep, View{0.5 - 1e-7, 0.5 + 1e-7, 0.0, 1.0}, true);
    EXPECT_GT(countPixels(crossing, black, QRect(10, 10, 500, 200)), 100);

    // The last sample sits in the last pixel column and is drawn.
    KxRecord ramp;
    fill(ramp, Trace{{0.0, 1.0, 2.0}, {0.0, 1.0, 2.0}});
    const QImage last = draw(ramp, View{0.0, 2.0, 0.0, 2.0}, true);
    EXPECT_EQ(last.pixel(10 + 500, 10), black);
    EXPECT_EQ(last.pixel(10, 10 + 200), black);

    // A constant trace (zero value span) lies on the bottom edge.
    KxRecord constant;
    fill(constant, Trace{{0.0, 1.0, 2.0}, {-3.0, -3.0, -3.0}});
    const QImage flat = draw(constant, View{0.0, 2.0, -3.0, -3.0}, true);
    EXPECT_EQ(countPixels(flat, black, QRect(10, 10 + 200, 501, 1)), 501);

    // Values far beyond the view in y are clipped, not wrapped around.
    KxRecord huge;
    fill(huge, Trace{{0.0, 1.0}, {-1e300, 1e300}});
    const QImage tall = draw(huge, View{0.0, 1.0, 0.0, 1.0}, true);
    EXPECT_GT(countPixels(tall, black, QRect(10, 10, 500, 200)), 0);
}

TEST(KxCurveDrawing, CurveDrawsItsDisplayCopyOverItsOwnExtent)
{
    KxRecord record;
    fill(record, noisyTrace(20000, 9));
    KxCurve curve;
    curve.setProducer(&record);
    curve.setYScale(-1.0);
    QImage image = whiteImage(300, 120);
    CDC dc;
    dc.attachImage(&image);
    {
        KxGraphics g(&dc, false);
        curve.drawWaveform(g, CRect(0, 0, 300, 120), 0, -1);
    }
    dc.detachImage();
    const QRect drawn = wavemill::test::boundsOfOtherPixels(image, 0xFFFFFFFFu);
    // Shrunk by a pixel, the trace spans the rectangle inside that border.
    EXPECT_EQ(drawn.left(), 1);
    EXPECT_EQ(drawn.right(), 299);
    EXPECT_EQ(drawn.top(), 1);
    EXPECT_EQ(drawn.bottom(), 119);
}

} // namespace
