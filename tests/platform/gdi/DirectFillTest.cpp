// Solid fills and rectangles in copy mode on an image, written straight into
// the pixels: the same pixels as the general path, clipped alike.
#include "platform/gdi/CBrush.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CPen.h"
#include "platform/gdi/CRgn.h"
#include "tests/support/ImageCompare.h"

#include <QImage>
#include <gtest/gtest.h>

#include <functional>

using namespace wavemill::test;

namespace {

// Draws on a fresh white 60 x 40 image, with clip and mode set before the callback runs. A null
// clip leaves the whole image open. The result is turned into RGB32, so pictures drawn in other
// formats can be compared with the same colours.
QImage drawOn(const std::function<void(CDC&)>& draw, int mode, CRgn* clip = nullptr,
              QImage::Format format = QImage::Format_RGB32)
{
    QImage image = whiteImage(60, 40).convertToFormat(format);
    CDC dc;
    dc.attachImage(&image);
    if (clip)
        dc.SelectClipRgn(clip);
    dc.SetROP2(mode);
    draw(dc);
    dc.detachImage();
    return image.convertToFormat(QImage::Format_RGB32);
}

} // namespace

// R2_MASKPEN over white paints the pen's and brush's own colours through the
// general path; copy mode must give the same picture.
TEST(DirectFills, RectanglesMatchTheGeneralPath)
{
    CRgn left, right, pair;
    left.CreateRectRgn(0, 0, 25, 40);
    right.CreateRectRgn(32, 5, 60, 30);
    // CombineRgn needs a target that already exists as a region, so an empty one is made first.
    pair.CreateRectRgn(0, 0, 0, 0);
    pair.CombineRgn(&left, &right, RGN_OR);
    const struct
    {
        const char* name;
        int penStyle; // -1: no pen
        int brush;    // 0 solid, 1 hollow, 2 hatched
    } cases[] = {{"solid pen, solid brush", PS_SOLID, 0}, {"no pen, solid brush", -1, 0},
                 {"solid pen, hollow", PS_SOLID, 1},      {"dashed pen, solid brush", PS_DASH, 0},
                 {"solid pen, hatched", PS_SOLID, 2},     {"inside frame, solid brush", PS_INSIDEFRAME, 0}};
    // Beside an ordinary box: one of 2 x 2 that a one-pixel frame covers entirely, one reaching
    // past all four image edges, one a single pixel wide, and one of no width.
    const CRect boxes[] = {{5, 4, 50, 33}, {10, 10, 12, 12}, {-5, -5, 70, 50}, {20, 8, 21, 30}, {3, 3, 3, 9}};
    for (const auto& c : cases)
        for (const CRect& box : boxes)
            for (CRgn* clip : {static_cast<CRgn*>(nullptr), &pair}) {
                auto draw = [&](CDC& dc) {
                    // The pen and brushes live only for this call, so stock objects are selected
                    // again at the end, before the locals are destroyed while still in use by the
                    // dc.
                    CPen pen(c.penStyle < 0 ? PS_NULL : c.penStyle, 1, RGB(200, 0, 40));
                    CBrush solid(RGB(10, 120, 250)), hatched(HS_CROSS, RGB(0, 140, 0));
                    dc.SelectObject(&pen);
                    if (c.brush == 1)
                        dc.SelectStockObject(NULL_BRUSH);
                    else
                        dc.SelectObject(c.brush == 0 ? &solid : &hatched);
                    dc.Rectangle(box);
                    dc.SelectStockObject(BLACK_PEN);
                    dc.SelectStockObject(WHITE_BRUSH);
                };
                // Each picture is drawn twice on separate images, once per mode. Six styles, five
                // boxes and two clips make 60 comparisons.
                EXPECT_TRUE(imagesMatch(drawOn(draw, R2_MASKPEN, clip), drawOn(draw, R2_COPYPEN, clip)))
                    << c.name << " " << box.left << "," << box.top << " clip " << (clip != nullptr);
            }
}

TEST(DirectFills, SolidFillsKeepToTheVisibleRegion)
{
    CRgn left, right, pair;
    left.CreateRectRgn(0, 0, 20, 40);
    right.CreateRectRgn(30, 10, 60, 20);
    pair.CreateRectRgn(0, 0, 0, 0);
    pair.CombineRgn(&left, &right, RGN_OR);
    for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
        // The mode is XOR, yet the plain colour is expected: a solid fill must not follow the
        // drawing mode. Combined with white, this green would come out as 255, 127, 255.
        const QImage image = drawOn([](CDC& dc) { dc.FillSolidRect(CRect(10, 5, 45, 35), RGB(0, 128, 0)); },
                                    R2_XORPEN, &pair, format);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 60; ++x) {
                // Right and bottom are outside, so the box covers columns 10 to 44 and rows 5 to
                // 34. The region leaves columns 10 to 19 in all those rows, and columns 30 to 44
                // in rows 10 to 19.
                const bool inside = x >= 10 && x < 45 && y >= 5 && y < 35 && pair.PtInRegion(x, y);
                ASSERT_EQ(image.pixel(x, y), inside ? qRgb(0, 128, 0) : qRgb(255, 255, 255)) << x << "," << y;
            }
    }
}
