// One-pixel solid lines in copy mode on an image, the path every trace takes:
// end points, clipping, and agreement with the general drawing path.
#include "platform/gdi/CDC.h"
#include "platform/gdi/CPen.h"
#include "platform/gdi/CRgn.h"
#include "tests/support/ImageCompare.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <vector>

using namespace wavemill::test;

namespace {

constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kBlack = 0xFF000000;

QImage drawPolyline(const std::vector<POINT>& points, int mode = R2_COPYPEN, int w = 80, int h = 60,
                    CRgn* clip = nullptr, QImage::Format format = QImage::Format_RGB32)
{
    QImage image = whiteImage(w, h).convertToFormat(format);
    CDC dc;
    dc.attachImage(&image);
    if (clip)
        dc.SelectClipRgn(clip);
    dc.SetROP2(mode);
    dc.Polyline(points.data(), int(points.size()));
    dc.detachImage();
    return image;
}

bool onSegment(POINT p, POINT a, POINT b)
{
    return p.x >= std::min(a.x, b.x) && p.x <= std::max(a.x, b.x) && p.y >= std::min(a.y, b.y) &&
           p.y <= std::max(a.y, b.y);
}

} // namespace

// Polylines of horizontal and vertical segments (the shape of a reduced trace)
// cover what the general path covers (R2_MASKPEN of black over white paints
// through it). The general path loses a corner now and then; the direct path
// draws the start of every segment, so corners are the only pixels that may
// differ, and only by being drawn.
TEST(CosmeticLines, AxisPolylinesMatchTheGeneralPath)
{
    std::mt19937 random(7);
    int compared = 0, exact = 0;
    for (int trial = 0; trial < 400; ++trial) {
        std::vector<POINT> points{{LONG(random() % 100) - 10, LONG(random() % 80) - 10}};
        const int n = 2 + int(random() % 12);
        for (int i = 1; i < n; ++i) {
            POINT p = points.back();
            const int step = int(random() % 70) - 35;
            (random() % 2 ? p.x : p.y) += random() % 5 == 0 ? 0 : step;
            points.push_back(p);
        }
        // The general path leaves out the last point even where an earlier
        // segment crosses it (checked apart below).
        bool crossed = false;
        for (size_t i = 0; i + 2 < points.size(); ++i)
            crossed = crossed || onSegment(points.back(), points[i], points[i + 1]);
        if (crossed)
            continue;
        ++compared;
        const QImage general = drawPolyline(points, R2_MASKPEN), direct = drawPolyline(points);
        exact += imagesMatch(general, direct);
        for (int y = 0; y < general.height(); ++y)
            for (int x = 0; x < general.width(); ++x) {
                if (general.pixel(x, y) == direct.pixel(x, y))
                    continue;
                bool corner = false;
                for (size_t i = 0; i + 1 < points.size(); ++i)
                    corner = corner || (points[i].x == x && points[i].y == y);
                ASSERT_TRUE(corner && direct.pixel(x, y) == kBlack) << "trial " << trial << " at " << x << "," << y;
            }
    }
    EXPECT_GT(compared, 200);
    EXPECT_GT(exact, compared / 2);
}

TEST(CosmeticLines, EachSegmentLeavesOutOnlyItsEndPoint)
{
    // A line covers one pixel per step of its longer axis, starting on its
    // first point and within half a pixel of the exact line.
    const struct
    {
        int x1, y1, x2, y2;
    } lines[] = {{5, 5, 60, 5}, {60, 7, 5, 7}, {9, 3, 9, 50}, {11, 50, 11, 3}, {3, 3, 40, 40},
                 {40, 3, 3, 40}, {5, 10, 70, 23}, {70, 50, 6, 41}, {20, 2, 27, 55}, {30, 55, 23, 2}};
    for (const auto& l : lines) {
        const QImage image = drawPolyline({{l.x1, l.y1}, {l.x2, l.y2}});
        const int steps = std::max(std::abs(l.x2 - l.x1), std::abs(l.y2 - l.y1));
        EXPECT_EQ(countPixels(image, kBlack), steps) << l.x1 << "," << l.y1 << " " << l.x2 << "," << l.y2;
        EXPECT_EQ(image.pixel(l.x1, l.y1), kBlack);
        EXPECT_EQ(image.pixel(l.x2, l.y2), kWhite);
        const double dx = l.x2 - l.x1, dy = l.y2 - l.y1, length = std::hypot(dx, dy);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) == kBlack) {
                    const double across = std::abs((x - l.x1) * dy - (y - l.y1) * dx) / length;
                    EXPECT_LE(across, 0.71) << x << "," << y;
                }
    }
    // The last point of a polyline is drawn where an earlier segment covers it.
    const QImage crossing = drawPolyline({{5, 20}, {50, 20}, {50, 40}, {30, 40}, {30, 20}});
    EXPECT_EQ(crossing.pixel(30, 20), kBlack);
    EXPECT_EQ(countPixels(crossing, kBlack), 45 + 20 + 20 + 20);
    // Columns drawn up and down again, and repeated points, cover each pixel once.
    const QImage column = drawPolyline({{10, 10}, {10, 40}, {10, 40}, {10, 5}, {10, 30}, {11, 30}});
    EXPECT_EQ(countPixels(column, kBlack), 36);
    EXPECT_EQ(column.pixel(10, 5), kBlack);
    EXPECT_EQ(column.pixel(11, 30), kWhite);
}

TEST(CosmeticLines, ClippingKeepsThePixelsOfTheWholeLine)
{
    // Lines far outside the image, crossing a clip rectangle, or clipped by a
    // region of two rectangles draw exactly the unclipped pixels inside.
    const std::vector<std::vector<POINT>> figures = {
        {{-100000, -75000}, {100000, 75020}},
        {{40, -5000000}, {41, 5000000}},
        {{-30, 10}, {50, 70}, {90, -20}, {5, 30}},
        {{0, 0}, {79, 59}, {0, 59}, {79, 0}},
    };
    CRgn box, left, right, pair;
    box.CreateRectRgn(12, 9, 61, 44);
    left.CreateRectRgn(0, 0, 30, 60);
    right.CreateRectRgn(50, 10, 80, 40);
    pair.CreateRectRgn(0, 0, 0, 0);
    pair.CombineRgn(&left, &right, RGN_OR);
    for (size_t f = 0; f < figures.size(); ++f) {
        const QImage whole = drawPolyline(figures[f]);
        for (CRgn* clip : {&box, &pair}) {
            const QImage clipped = drawPolyline(figures[f], R2_COPYPEN, 80, 60, clip);
            for (int y = 0; y < 60; ++y)
                for (int x = 0; x < 80; ++x) {
                    const QRgb expected = clip->PtInRegion(x, y) ? whole.pixel(x, y) : kWhite;
                    ASSERT_EQ(clipped.pixel(x, y), expected) << "figure " << f << " at " << x << "," << y;
                }
        }
        EXPECT_GT(countPixels(whole, kBlack), 30) << f;
    }
    // Other pixel formats get the same opaque pixels.
    const QImage argb = drawPolyline(figures[2], R2_COPYPEN, 80, 60, nullptr, QImage::Format_ARGB32);
    EXPECT_TRUE(imagesMatch(argb.convertToFormat(QImage::Format_RGB32), drawPolyline(figures[2])));
}
