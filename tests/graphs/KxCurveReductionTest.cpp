/*
 * Checks that a curve's cached reduction saves work without ever changing the picture. draw()
 * paints a view into an image through WavePainter, with or without a Reduction, and the tests
 * compare such images and count the builds. The cache has to notice a changed view or changed
 * samples by itself, and a curve drops its cache when the source record notifies it. The fixture
 * keeps the sample arrays at a fixed address, so a changed pointer cannot give an edit away.
 */
#include "graphs/KxCurve.h"

#include "graphics/KxGraphics.h"
#include "platform/gdi/CDC.h"
#include "tests/support/ImageCompare.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using wavemill::test::imagesMatch;
using wavemill::test::whiteImage;

struct View
{
    double xMin, xMax, yMin, yMax;
    CRect rect;
};

// Draws the producer's trace, through the cache when one is given.
QImage draw(const KxRecordProducer* producer, const View& v, KxCurve::Reduction* cache)
{
    QImage image = whiteImage(420, 220);
    CDC dc;
    dc.attachImage(&image);
    {
        // The inner block ends the painter and the graphics object before the image is detached
        // from the device context they draw on.
        KxGraphics g(&dc, false);
        KxCurve::WavePainter painter(producer, 0x000000, KxCurve::LINE, 1);
        painter.mapCoords(v.xMin, v.xMax, v.yMin, v.yMax);
        painter.setReduction(cache);
        painter.paint(g, v.rect);
    }
    dc.detachImage();
    return image;
}

// 50 000 samples of a sine with a spike every 997 samples, room reserved for
// appends so that they keep the data where it is.
void fill(KxRecord& record)
{
    record.create(1);
    // 50 000 samples plus the 5000 appended by one case fit without a reallocation.
    record.ensureCapacity(60000);
    for (int i = 0; i < 50000; ++i) {
        record.setDomainValue(i * 1e-3);
        record.setTraceValue(0, std::sin(i * 1e-3) + (i % 997 == 0 ? 0.5 : 0.0));
        record.commit();
    }
    record.selectTrace(0);
}

// Reaches to 60 although the data ends at 50, so samples appended up to 55 show in the picture.
const View wide{0.0, 60.0, -2.0, 2.0, CRect(10, 10, 410, 210)};

TEST(KxCurveReduction, SameViewIsDrawnFromTheCacheAndEveryChangeReducesAfresh)
{
    struct Case
    {
        const char* name;
        // Changes the record or the view; true when the drawing must differ.
        std::function<void(KxRecord&, View&)> change;
    };
    const std::vector<Case> cases = {
        {"sample edited in place",
         [](KxRecord& r, View&) {
             r.getTrace(0)->data()[25000] = 1.9;
             // A write through the raw data pointer goes unseen by the record; this call reports
             // it.
             r.getTrace(0)->samplesChanged();
         }},
        {"samples appended",
         [](KxRecord& r, View&) {
             for (int i = 50000; i < 55000; ++i) {
                 r.setDomainValue(i * 1e-3);
                 r.setTraceValue(0, 1.5);
                 r.commit();
             }
         }},
        {"zoomed", [](KxRecord&, View& v) { v.xMin = 20.0, v.xMax = 21.0; }},
        {"panned", [](KxRecord&, View& v) { v.xMin += 3.0, v.xMax += 3.0; }},
        {"rescaled", [](KxRecord&, View& v) { v.yMin = -1.0; }},
        {"resized", [](KxRecord&, View& v) { v.rect = CRect(10, 10, 300, 150); }},
        {"moved", [](KxRecord&, View& v) { v.rect.OffsetRect(5, 3); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KxRecord record;
        fill(record);
        KxCurve::Reduction cache;
        View view = wide;
        const QImage before = draw(&record, view, &cache);
        EXPECT_TRUE(imagesMatch(draw(&record, view, &cache), before));
        // Two draws but one build: the second came from the cache.
        EXPECT_EQ(cache.getBuildCount(), 1) << "an unchanged view is reduced again";

        const double* x = record.getXData();
        c.change(record, view);
        ASSERT_EQ(record.getXData(), x) << "the fixture must keep the data in place";
        const QImage after = draw(&record, view, &cache);
        EXPECT_EQ(cache.getBuildCount(), 2);
        // The uncached drawing is the reference. The next check makes sure that the change was
        // visible at all, as otherwise a stale picture would pass too.
        EXPECT_TRUE(imagesMatch(after, draw(&record, view, nullptr))) << "a stale reduction was drawn";
        EXPECT_FALSE(imagesMatch(after, before));
    }
}

TEST(KxCurveReduction, CurveDropsItsReductionWhenTheRecordTellsOfNewSamples)
{
    KxRecord record;
    fill(record);
    KxCurve curve;
    curve.setProducer(&record);
    KxCurve::Reduction& cache = curve.getReduction();
    const QImage before = draw(curve.getRecord(), wide, &cache);
    ASSERT_TRUE(cache.isValid());

    const std::vector<std::pair<const char*, std::function<void()>>> notices = {
        {"recordUpdate", [&] { record.updateObservers(); }},
        {"samplesAppended", [&] { record.samplesAppended(); }},
        {"resetObservers", [&] { record.resetObservers(); }},
    };
    for (const auto& [name, notify] : notices) {
        SCOPED_TRACE(name);
        // Fills the cache again after the previous notice emptied it, so that each notice is
        // tested by itself.
        draw(curve.getRecord(), wide, &cache);
        notify();
        EXPECT_FALSE(cache.isValid());
    }

    // An edit of the source reaches the drawing through the display copy.
    record.getTrace(0)->data()[30000] = -1.9;
    // Without this notice the curve's display copy would keep the old sample.
    record.updateObservers();
    const QImage after = draw(curve.getRecord(), wide, &cache);
    EXPECT_TRUE(imagesMatch(after, draw(curve.getRecord(), wide, nullptr)));
    EXPECT_FALSE(imagesMatch(after, before));
}

TEST(KxCurveReduction, OneViewIsKept)
{
    KxRecord record;
    fill(record);
    KxCurve::Reduction cache;
    View view = wide;
    draw(&record, view, &cache);
    const std::size_t first = cache.getMemoryBytes();
    for (int k = 0; k < 40; ++k) {
        view.xMin = k * 0.5;
        view.xMax = view.xMin + 30.0;
        draw(&record, view, &cache);
    }
    // One build for the wide view and 40 for the loop, where each xMin is new.
    EXPECT_EQ(cache.getBuildCount(), 41);
    // Some points per column of the 400-pixel rectangle, not one set per view.
    EXPECT_LE(cache.getMemoryBytes(), std::max<std::size_t>(first, 6 * 402 * 32));
}

} // namespace
