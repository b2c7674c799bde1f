// Pixel behaviour of the drawing device on an image: raster modes, end points,
// outlines, brushes and clipping.
#include "platform/gdi/CDC.h"
#include "tests/support/ImageCompare.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

using namespace wavemill::test;

namespace {

// Both constants carry alpha 0xFF, as qRgb values and Canvas::at results do, because a QRgb
// comparison covers all 32 bits.
constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kBlack = 0xFF000000;

// Each test draws through dc and reads the result from image. A new canvas is white and its device
// is in the default state, so tests that select nothing rely on the black stock pen, the white
// stock brush and R2_COPYPEN.
struct Canvas
{
    explicit Canvas(int w = 64, int h = 48) : image(whiteImage(w, h)) { dc.attachImage(&image); }
    // Forcing the alpha byte to 0xFF makes a comparison depend on colour alone. The point must lie
    // inside the image.
    QRgb at(int x, int y) const { return image.pixel(x, y) | 0xFF000000u; }
    // Must stay declared before dc: members are destroyed in reverse order, so the device goes
    // first, while the image it points to still exists.
    QImage image;
    CDC dc;
};

// Fills a canvas with a colourful pattern so raster modes have something to combine with.
void paintBackdrop(QImage& image)
{
    // The three channels step at different rates and wrap at 256, so neighbouring pixels differ:
    // (1, 1) gives 37, 53, 38, and at x = 7 red wraps from 259 to 3.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb((x * 37) & 0xFF, (y * 53) & 0xFF, ((x + y) * 19) & 0xFF));
}

} // namespace

TEST(DrawingConstants, KeepTheirDocumentedValues)
{
    // The numbers are written out because the other tests use the names and would still pass if a
    // value changed. The hatch loop further down also relies on the styles running from 0 to 5.
    EXPECT_EQ(R2_NOT, 6);
    EXPECT_EQ(R2_XORPEN, 7);
    EXPECT_EQ(R2_NOTXORPEN, 10);
    EXPECT_EQ(R2_COPYPEN, 13);
    EXPECT_EQ(HS_HORIZONTAL, 0);
    EXPECT_EQ(HS_DIAGCROSS, 5);
    EXPECT_EQ(SRCCOPY, 0x00CC0020u);
    EXPECT_EQ(SRCAND, 0x008800C6u);
    EXPECT_EQ(SRCPAINT, 0x00EE0086u);
    EXPECT_EQ(SRCINVERT, 0x00660046u);
}

// Drawing the same figure twice in an inverting mode restores every pixel.
TEST(RasterModes, DrawingTwiceRestoresThePixels)
{
    // The drawing is a std::function since one of the lambdas captures the pen and brush below,
    // which a plain function pointer could not hold.
    struct Figure
    {
        const char* name;
        std::function<void(CDC&)> draw;
    };
    // Declared outside the loops so that they outlive each canvas they are selected into.
    CPen widePen(PS_SOLID, 3, RGB(200, 30, 90));
    CBrush hatch(HS_DIAGCROSS, RGB(0, 120, 255));
    const Figure figures[] = {
        {"line", [](CDC& dc) { dc.MoveTo(3, 4); dc.LineTo(50, 40); }},
        {"polyline", [](CDC& dc) {
             POINT pts[] = {{2, 2}, {60, 10}, {10, 40}, {55, 44}};
             dc.Polyline(pts, 4);
         }},
        {"hollow rectangle", [](CDC& dc) {
             // Selected inside the figure, since the white brush is put back before the second
             // pass.
             dc.SelectStockObject(NULL_BRUSH);
             dc.Rectangle(5, 6, 40, 30);
         }},
        {"filled ellipse", [](CDC& dc) { dc.Ellipse(8, 3, 50, 45); }},
        {"wide pen polygon with hatch", [&](CDC& dc) {
             dc.SelectObject(&widePen);
             dc.SelectObject(&hatch);
             POINT pts[] = {{10, 2}, {60, 20}, {30, 46}, {4, 30}};
             dc.Polygon(pts, 4);
         }},
        {"pie", [](CDC& dc) { dc.Pie(4, 4, 44, 44, 44, 24, 24, 4); }},
    };
    // Each mode undoes itself: (d ^ p) ^ p, ~~d and ~(~(d ^ p) ^ p) all give d. This holds only if
    // both passes touch the same pixels equally often. A joint drawn twice would cancel here as
    // well; the R2_NOT polyline in the Lines test checks for that.
    for (int mode : {R2_XORPEN, R2_NOT, R2_NOTXORPEN}) {
        for (const Figure& figure : figures) {
            Canvas canvas;
            paintBackdrop(canvas.image);
            // copy() gives the snapshot its own pixels; plain assignment would share them with the
            // image being drawn on.
            const QImage before = canvas.image.copy();
            CPen pen(PS_SOLID, 1, RGB(255, 0, 0));
            canvas.dc.SelectObject(&pen);
            canvas.dc.SetROP2(mode);
            figure.draw(canvas.dc);
            // Without this check a figure that draws nothing would pass the restore check below.
            EXPECT_FALSE(imagesMatch(before, canvas.image)) << figure.name << " drew nothing in mode " << mode;
            // A figure may have selected its own pen or brush, so the second pass starts again
            // from the red pen and the white default brush. Different colours in the two passes
            // would not cancel.
            canvas.dc.SelectObject(&pen);
            canvas.dc.SelectStockObject(WHITE_BRUSH);
            figure.draw(canvas.dc);
            EXPECT_TRUE(imagesMatch(before, canvas.image)) << figure.name << " in mode " << mode;
        }
    }
}

TEST(RasterModes, CombineLikeTheirTruthTables)
{
    // Pen 0x0000FF (red) over a destination of 0x00FF00FF-ish green-blue.
    const COLORREF pen = RGB(255, 0, 0);
    const QRgb dst = qRgb(0x10, 0xF0, 0x55);
    // The expected values apply the mode to each channel, with pen FF 00 00 and destination 10 F0
    // 55. R2_NOT complements the destination to EF 0F AA. XOR flips only red, 10 ^ FF = EF, and
    // R2_NOTXORPEN is the complement of that result. R2_MASKPEN is AND, leaving 10 00 00;
    // R2_MERGEPEN is OR, giving FF F0 55.
    const struct
    {
        int mode;
        QRgb expected;
    } cases[] = {
        {R2_COPYPEN, qRgb(255, 0, 0)},
        {R2_NOT, qRgb(0xEF, 0x0F, 0xAA)},
        {R2_XORPEN, qRgb(0xEF, 0xF0, 0x55)},
        {R2_NOTXORPEN, qRgb(0x10, 0x0F, 0xAA)},
        {R2_MASKPEN, qRgb(0x10, 0, 0)},
        {R2_MERGEPEN, qRgb(0xFF, 0xF0, 0x55)},
        {R2_BLACK, qRgb(0, 0, 0)},
        {R2_WHITE, qRgb(255, 255, 255)},
        {R2_NOP, dst},
    };
    for (const auto& c : cases) {
        Canvas canvas(8, 8);
        canvas.image.fill(dst);
        CPen p(PS_SOLID, 1, pen);
        canvas.dc.SelectObject(&p);
        canvas.dc.SetROP2(c.mode);
        canvas.dc.MoveTo(0, 3);
        // The end point is left out, so ending at x = 8 covers the whole row 0 to 7. Row 4 must
        // keep the destination colour, as the pen is one pixel wide.
        canvas.dc.LineTo(8, 3);
        EXPECT_EQ(canvas.at(2, 3), c.expected | 0xFF000000u) << "mode " << c.mode;
        EXPECT_EQ(canvas.at(2, 4), dst | 0xFF000000u) << "mode " << c.mode;
    }
}

TEST(Lines, LeaveOutTheirEndPoint)
{
    // One horizontal, one vertical and one diagonal line, then one that runs up and to the left,
    // where the end point has the smaller coordinates.
    const struct
    {
        int x1, y1, x2, y2;
    } lines[] = {{2, 5, 20, 5}, {7, 2, 7, 30}, {3, 3, 23, 23}, {20, 20, 4, 10}};
    for (const auto& l : lines) {
        Canvas canvas;
        canvas.dc.MoveTo(l.x1, l.y1);
        canvas.dc.LineTo(l.x2, l.y2);
        EXPECT_EQ(canvas.at(l.x1, l.y1), kBlack) << "start of " << l.x1 << "," << l.y1;
        EXPECT_EQ(canvas.at(l.x2, l.y2), kWhite) << "end of " << l.x2 << "," << l.y2;
        // The position moves to the end point although that pixel is not drawn, so a following
        // LineTo draws it as its own start.
        EXPECT_EQ(canvas.dc.GetCurrentPosition(), CPoint(l.x2, l.y2));
    }
    // A polyline leaves out only its last point; joints are drawn once.
    Canvas canvas;
    // Over white, R2_NOT gives black after one touch and white again after two, so a joint drawn
    // twice would show up as a hole.
    canvas.dc.SetROP2(R2_NOT);
    POINT pts[] = {{2, 2}, {12, 2}, {12, 12}};
    canvas.dc.Polyline(pts, 3);
    EXPECT_EQ(canvas.at(12, 2), kBlack);
    EXPECT_EQ(canvas.at(12, 11), kBlack);
    EXPECT_EQ(canvas.at(12, 12), kWhite);
    // Two segments of 10 pixels: x 2 to 11 on row 2, then y 2 to 11 in column 12. The joint (12,
    // 2) belongs to the second.
    EXPECT_EQ(countPixels(canvas.image, kBlack), 20);
    // A closed outline keeps its first corner, which its first segment drew.
    for (int mode : {R2_COPYPEN, R2_NOT}) {
        Canvas closed;
        closed.dc.SetROP2(mode);
        // The last point repeats the first, giving four segments of 10 pixels, 40 in all. If the
        // last segment also drew (2, 2), R2_NOT would turn it white again and the count would be
        // 39; R2_COPYPEN alone would not show it.
        POINT square[] = {{2, 2}, {12, 2}, {12, 12}, {2, 12}, {2, 2}};
        closed.dc.Polyline(square, 5);
        EXPECT_EQ(closed.at(2, 2), kBlack) << mode;
        EXPECT_EQ(countPixels(closed.image, kBlack), 40) << mode;
    }
}

TEST(Shapes, RectangleIsOutlinedByThePenAndFilledInside)
{
    Canvas canvas;
    CPen pen(PS_SOLID, 1, RGB(255, 0, 0));
    CBrush brush(RGB(0, 0, 255));
    canvas.dc.SelectObject(&pen);
    canvas.dc.SelectObject(&brush);
    // Right and bottom are exclusive: the outline runs over x 10 to 19 and y 10 to 15.
    canvas.dc.Rectangle(10, 10, 20, 16);
    EXPECT_EQ(canvas.at(10, 10), qRgb(255, 0, 0));
    EXPECT_EQ(canvas.at(19, 15), qRgb(255, 0, 0));
    EXPECT_EQ(canvas.at(20, 16), kWhite);
    EXPECT_EQ(canvas.at(20, 12), kWhite);
    EXPECT_EQ(canvas.at(15, 13), qRgb(0, 0, 255));
    // QRect built from two points includes both corners, so this is the 10 x 6 pixel box.
    EXPECT_EQ(boundsOfOtherPixels(canvas.image, kWhite), QRect(QPoint(10, 10), QPoint(19, 15)));

    // Without a pen the fill is one pixel smaller on the right and bottom; a
    // hollow brush leaves the inside alone.
    Canvas noPen;
    noPen.dc.SelectStockObject(NULL_PEN);
    noPen.dc.SelectObject(&brush);
    noPen.dc.Rectangle(10, 10, 20, 16);
    EXPECT_EQ(boundsOfOtherPixels(noPen.image, kWhite), QRect(QPoint(10, 10), QPoint(18, 14)));
    Canvas hollow;
    hollow.dc.SelectStockObject(NULL_BRUSH);
    hollow.dc.Rectangle(10, 10, 20, 16);
    EXPECT_EQ(hollow.at(15, 13), kWhite);
    // Two full rows of 10 and, between them, two columns of 4, so corners are counted once: 28
    // pixels.
    EXPECT_EQ(countPixels(hollow.image, kBlack), 2 * 10 + 2 * 4);
}

TEST(Shapes, EllipseAndArcStayInsideTheirBox)
{
    Canvas canvas;
    // With exclusive right and bottom edges the outline must reach x 40 and y 29 but not 41 or 30.
    canvas.dc.Ellipse(10, 5, 41, 30);
    EXPECT_EQ(boundsOfOtherPixels(canvas.image, kWhite), QRect(QPoint(10, 5), QPoint(40, 29)));
    // An upper half arc from the right end to the left end counter-clockwise.
    Canvas arc;
    // The last four arguments are two points that give the start and end directions from the
    // centre; they need not lie on the ellipse. A clockwise arc would take the lower half and
    // reach row 40, while the bottom limit of 26 allows only for rounding near the centre row.
    arc.dc.Arc(10, 10, 51, 41, 60, 25, 0, 25);
    const QRect drawn = boundsOfOtherPixels(arc.image, kWhite);
    EXPECT_EQ(drawn.top(), 10);
    EXPECT_LE(drawn.bottom(), 26);
    EXPECT_EQ(drawn.left(), 10);
    EXPECT_EQ(drawn.right(), 50);
}

TEST(Brushes, HatchPatternsRepeatEveryEightPixelsAndHonourTheBackgroundMode)
{
    for (int hatch = HS_HORIZONTAL; hatch <= HS_DIAGCROSS; ++hatch) {
        Canvas canvas(32, 32);
        CBrush brush(hatch, RGB(0, 0, 0));
        canvas.dc.SetBkMode(TRANSPARENT);
        // Green is neither the hatch colour nor the background colour, so black plus green making
        // up all 1024 pixels shows that the gaps were left alone.
        canvas.image.fill(qRgb(0, 255, 0));
        canvas.dc.FillRect(CRect(0, 0, 32, 32), &brush);
        int lines = countPixels(canvas.image, kBlack);
        EXPECT_GT(lines, 0) << hatch;
        EXPECT_EQ(countPixels(canvas.image, qRgb(0, 255, 0)) + lines, 32 * 32) << hatch;
        // Stopping at 24 keeps x + 8 and y + 8 within the 32 pixel canvas.
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x)
                ASSERT_EQ(canvas.at(x, y), canvas.at(x + 8, y + 8)) << "hatch " << hatch;
        // Opaque: gaps take the background colour.
        Canvas opaque(32, 32);
        opaque.dc.SetBkMode(OPAQUE);
        opaque.dc.SetBkColor(RGB(255, 0, 0));
        opaque.dc.FillRect(CRect(0, 0, 32, 32), &brush);
        // The lines must cover as many pixels as in transparent mode, with the background colour
        // on all the others.
        EXPECT_EQ(countPixels(opaque.image, qRgb(255, 0, 0)), 32 * 32 - lines) << hatch;
    }
    // 6 is one past HS_DIAGCROSS, the last hatch style.
    EXPECT_FALSE(CBrush().CreateHatchBrush(6, 0));
}

TEST(Brushes, MonochromePatternUsesTextAndBackgroundColours)
{
    // Each word holds one row of 8 pixels, with the high bit leftmost. A clear bit takes the text
    // colour and a set bit the background colour: 0x55 is 01010101, so row 0 starts red, and 0xAA
    // is 10101010, so row 1 starts blue.
    const WORD rows[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
    CBitmap bits;
    ASSERT_TRUE(bits.CreateBitmap(8, 8, 1, 1, rows));
    CBrush brush;
    ASSERT_TRUE(brush.CreatePatternBrush(&bits));
    Canvas canvas(16, 16);
    canvas.dc.SetTextColor(RGB(255, 0, 0));
    canvas.dc.SetBkColor(RGB(0, 0, 255));
    canvas.dc.FillRect(CRect(0, 0, 16, 16), &brush);
    EXPECT_EQ(canvas.at(0, 0), qRgb(255, 0, 0));  // bit 0 of 0x55 (leftmost pixel)
    EXPECT_EQ(canvas.at(1, 0), qRgb(0, 0, 255));
    EXPECT_EQ(canvas.at(0, 1), qRgb(0, 0, 255));
    // Half of the 256 pixels: each 8 x 8 tile has 32 clear bits and four tiles fit.
    EXPECT_EQ(countPixels(canvas.image, qRgb(255, 0, 0)), 128);
}

TEST(Pens, StylesAndWidths)
{
    Canvas dashed(80, 8);
    CPen dash(PS_DASH, 1, RGB(0, 0, 0));
    dashed.dc.SelectObject(&dash);
    dashed.dc.MoveTo(0, 3);
    dashed.dc.LineTo(80, 3);
    const int dashPixels = countPixels(dashed.image, kBlack);
    // A solid line would give 80 pixels, so fewer proves gaps, and more than 40 means the dashes
    // cover more than the gaps.
    EXPECT_GT(dashPixels, 40);
    EXPECT_LT(dashPixels, 80);

    Canvas none(20, 8);
    none.dc.SelectStockObject(NULL_PEN);
    none.dc.MoveTo(0, 3);
    none.dc.LineTo(20, 3);
    EXPECT_EQ(countPixels(none.image, kBlack), 0);

    Canvas wide(40, 20);
    CPen thick(PS_SOLID, 5, RGB(0, 0, 0));
    wide.dc.SelectObject(&thick);
    wide.dc.MoveTo(10, 10);
    wide.dc.LineTo(30, 10);
    // Width 5 centred on row 10 covers rows 8 to 12. Sampling at x = 20, the middle of the line,
    // keeps the shape of the ends out of the check.
    EXPECT_EQ(wide.at(20, 8), kBlack);
    EXPECT_EQ(wide.at(20, 12), kBlack);
    EXPECT_EQ(wide.at(20, 14), kWhite);

    // A geometric pen keeps its pattern when wide.
    LOGBRUSH solid{BS_SOLID, 0, 0};
    CPen geometricDash(PS_GEOMETRIC | PS_DASH, 3, &solid);
    Canvas geo(120, 10);
    geo.dc.SelectObject(&geometricDash);
    geo.dc.MoveTo(0, 5);
    geo.dc.LineTo(120, 5);
    int gaps = 0;
    // Counts the places where a dash ends: a white pixel whose left neighbour is black. Starting
    // at 1 keeps x - 1 inside the image.
    for (int x = 1; x < 119; ++x)
        gaps += geo.at(x, 5) == kWhite && geo.at(x - 1, 5) == kBlack;
    EXPECT_GE(gaps, 5);
}

TEST(Fills, RectFillsAndFrames)
{
    Canvas canvas;
    canvas.dc.FillSolidRect(CRect(4, 4, 14, 10), RGB(0, 128, 0));
    EXPECT_EQ(countPixels(canvas.image, qRgb(0, 128, 0)), 60);
    CBrush red(RGB(255, 0, 0));
    canvas.dc.FrameRect(CRect(20, 4, 30, 10), &red);
    EXPECT_EQ(countPixels(canvas.image, qRgb(255, 0, 0)), 2 * 10 + 2 * 4);
    // The first colour goes to the top and left edges, the second to the right and bottom. The
    // corners (43, 4) and (34, 9), where the two meet, take the second.
    canvas.dc.Draw3dRect(CRect(34, 4, 44, 10), RGB(255, 255, 0), RGB(0, 0, 255));
    EXPECT_EQ(canvas.at(34, 4), qRgb(255, 255, 0));
    EXPECT_EQ(canvas.at(43, 9), qRgb(0, 0, 255));
    EXPECT_EQ(canvas.at(43, 4), qRgb(0, 0, 255));
    EXPECT_EQ(canvas.at(34, 9), qRgb(0, 0, 255));
    const QImage before = canvas.image.copy();
    canvas.dc.InvertRect(CRect(0, 0, 64, 48));
    EXPECT_EQ(canvas.at(0, 0), kBlack);
    canvas.dc.InvertRect(CRect(0, 0, 64, 48));
    EXPECT_TRUE(imagesMatch(before, canvas.image));
    // Fills ignore the raster mode.
    canvas.dc.SetROP2(R2_XORPEN);
    // Black combined by XOR would leave the white background unchanged, so a black result shows
    // that the fill copied.
    canvas.dc.FillSolidRect(CRect(0, 20, 10, 30), RGB(0, 0, 0));
    EXPECT_EQ(canvas.at(5, 25), kBlack);
    // Pixels.
    EXPECT_EQ(canvas.dc.SetPixel(60, 40, RGB(1, 2, 3)), RGB(1, 2, 3));
    // R2_XORPEN is still set; combined with white, the pixel would read back as FE FD FC instead.
    EXPECT_EQ(canvas.dc.GetPixel(60, 40), RGB(1, 2, 3));
    // Column 64 is one past the last.
    EXPECT_EQ(canvas.dc.GetPixel(64, 40), CLR_INVALID);
}

TEST(Clipping, LimitsDrawingAndIsReportedInLogicalUnits)
{
    Canvas canvas;
    canvas.dc.IntersectClipRect(10, 10, 20, 20);
    canvas.dc.FillSolidRect(CRect(0, 0, 64, 48), 0);
    EXPECT_EQ(boundsOfOtherPixels(canvas.image, kWhite), QRect(10, 10, 10, 10));
    CRect box;
    EXPECT_EQ(canvas.dc.GetClipBox(&box), SIMPLEREGION);
    EXPECT_EQ(box, CRect(10, 10, 20, 20));
    // The clip stays where it is on the device; only its logical coordinates shift, logical being
    // device plus 5.
    canvas.dc.SetWindowOrg(5, 5);
    canvas.dc.GetClipBox(&box);
    EXPECT_EQ(box, CRect(15, 15, 25, 25));
    EXPECT_TRUE(canvas.dc.PtVisible(15, 15));
    EXPECT_FALSE(canvas.dc.PtVisible(14, 15));
    // Logical 15 is device 10, the first clipped-in pixel, so this rectangle overlaps by one
    // pixel. The next one ends a pixel earlier and misses.
    EXPECT_TRUE(canvas.dc.RectVisible(CRect(0, 0, 16, 16)));
    EXPECT_FALSE(canvas.dc.RectVisible(CRect(0, 0, 15, 15)));
    // Null removes the program clip, so the box becomes the whole 64 x 48 image, shifted by the
    // window origin.
    canvas.dc.SelectClipRgn(nullptr);
    canvas.dc.GetClipBox(&box);
    EXPECT_EQ(box, CRect(5, 5, 69, 53));

    CRgn ellipse;
    ellipse.CreateEllipticRgn(0, 0, 20, 20);
    Canvas round;
    round.dc.SelectClipRgn(&ellipse);
    // An ellipse is not a single rectangle, and the corner of its box stays unpainted below.
    EXPECT_EQ(round.dc.GetClipBox(&box), COMPLEXREGION);
    round.dc.FillSolidRect(CRect(0, 0, 64, 48), 0);
    EXPECT_EQ(round.at(0, 0), kWhite);
    EXPECT_EQ(round.at(10, 10), kBlack);

    // Regions spanning the whole coordinate range, and empty ones.
    CRgn whole, none;
    // The width here is 2^32 - 1, which does not fit a signed 32-bit integer.
    whole.CreateRectRgn(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX);
    // Left equals right, so the region is empty.
    none.CreateRectRgn(INT32_MIN, 5, INT32_MIN, 9);
    EXPECT_TRUE(whole.PtInRegion(12345, -6789));
    EXPECT_EQ(none.GetRgnBox(&box), NULLREGION);
    // Left is greater than right; the test must treat the edges as if they were in order.
    const CRect reversed(INT32_MAX, 0, INT32_MIN, 1);
    EXPECT_TRUE(whole.RectInRegion(&reversed));

    // The system clip (a paint's update area) holds even when the program clip is removed.
    Canvas painted;
    painted.dc.setSystemClip(CRect(0, 0, 8, 8));
    painted.dc.SelectClipRgn(nullptr);
    painted.dc.FillSolidRect(CRect(0, 0, 64, 48), 0);
    EXPECT_EQ(countPixels(painted.image, kBlack), 64);
}

TEST(DeviceState, SelectReturnsThePreviousObjectAndRestoreDCBringsStateBack)
{
    Canvas canvas;
    CPen red(PS_SOLID, 1, RGB(255, 0, 0));
    CBrush blue(RGB(0, 0, 255));
    CFont font;
    font.CreatePointFont(100, "Arial");
    CPen* stockPen = canvas.dc.GetCurrentPen();
    EXPECT_EQ(stockPen, CPen::FromStock(BLACK_PEN));
    EXPECT_EQ(canvas.dc.SelectObject(&red), stockPen);
    EXPECT_EQ(canvas.dc.SelectObject(&red), &red);
    CBrush* stockBrush = canvas.dc.SelectObject(&blue);
    EXPECT_EQ(stockBrush, CBrush::FromStock(WHITE_BRUSH));
    // The saved state holds the red pen, the blue brush and the defaults for everything changed
    // below.
    const int level = canvas.dc.SaveDC();
    EXPECT_EQ(level, 1);
    canvas.dc.SelectObject(&font);
    canvas.dc.SelectStockObject(NULL_PEN);
    canvas.dc.SetWindowOrg(3, 4);
    canvas.dc.IntersectClipRect(0, 0, 5, 5);
    canvas.dc.SetROP2(R2_XORPEN);
    canvas.dc.SetTextColor(RGB(9, 9, 9));
    // -1 names the most recent save. It is used up by this call, so the same call fails further
    // down.
    EXPECT_TRUE(canvas.dc.RestoreDC(-1));
    EXPECT_EQ(canvas.dc.GetCurrentPen(), &red);
    EXPECT_EQ(canvas.dc.GetCurrentBrush(), &blue);
    EXPECT_EQ(canvas.dc.GetCurrentFont(), CFont::FromStock(SYSTEM_FONT));
    EXPECT_EQ(canvas.dc.GetWindowOrg(), CPoint(0, 0));
    EXPECT_EQ(canvas.dc.GetROP2(), R2_COPYPEN);
    EXPECT_EQ(canvas.dc.GetTextColor(), 0u);
    CRect box;
    canvas.dc.GetClipBox(&box);
    EXPECT_EQ(box, CRect(0, 0, 64, 48));
    EXPECT_FALSE(canvas.dc.RestoreDC(-1));
    // What SelectStockObject returns can be selected back as it is.
    CGdiObject* previousBrush = canvas.dc.SelectStockObject(NULL_BRUSH);
    // Puts the blue brush back through the base class pointer and returns the hollow brush it
    // replaces.
    EXPECT_EQ(canvas.dc.SelectObject(previousBrush), CBrush::FromStock(NULL_BRUSH));
    EXPECT_EQ(canvas.dc.GetCurrentBrush(), &blue);
    // A pen deleted while selected keeps drawing with its description.
    {
        CPen temporary(PS_SOLID, 1, RGB(0, 255, 0));
        canvas.dc.SelectObject(&temporary);
    }
    // The temporary pen is already destroyed here, yet the line must come out green.
    canvas.dc.MoveTo(0, 0);
    canvas.dc.LineTo(5, 0);
    EXPECT_EQ(canvas.at(2, 0), qRgb(0, 255, 0));
    canvas.dc.SelectObject(&red);
}

TEST(Mapping, OriginsAndExtentsMapBothWays)
{
    CDC dc;
    QImage image = whiteImage(200, 200);
    dc.attachImage(&image);
    dc.SetWindowOrg(10, 20);
    // Device is logical minus window origin plus viewport origin: (10 - 10 + 5, 20 - 20 + 5).
    dc.SetViewportOrg(5, 5);
    CPoint p(10, 20);
    dc.LPtoDP(&p);
    EXPECT_EQ(p, CPoint(5, 5));
    // The mode is set before the extents because MM_TEXT has a fixed scale and ignores them.
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(1000, 1000);
    dc.SetViewportExt(100, -50);
    CRect r(10, 20, 1010, 1020);
    // The scales are 100 / 1000 = 0.1 across and -50 / 1000 = -0.05 down: 1000 * 0.1 + 5 = 105 and
    // 1000 * -0.05 + 5 = -45. Bottom stays less than top, which lets DPtoLP return the original
    // rectangle.
    dc.LPtoDP(&r);
    EXPECT_EQ(r, CRect(5, 5, 105, -45));
    dc.DPtoLP(&r);
    EXPECT_EQ(r, CRect(10, 20, 1010, 1020));
    CSize s(200, 200);
    // A size is only scaled, without the origins: 200 * 0.1 = 20 and 200 * -0.05 = -10.
    dc.LPtoDP(&s);
    EXPECT_EQ(s, CSize(20, -10));
    // Drawing follows the mapping: a logical rectangle lands scaled on the device.
    dc.SetViewportExt(100, 100);
    dc.SetWindowOrg(0, 0);
    dc.SetViewportOrg(0, 0);
    dc.FillSolidRect(CRect(100, 100, 300, 200), 0);
    EXPECT_EQ(boundsOfOtherPixels(image, 0xFFFFFFFF), QRect(10, 10, 20, 10));
    // Isotropic keeps the axes equal.
    dc.SetMapMode(MM_ISOTROPIC);
    dc.SetWindowExt(100, 100);
    // The extents ask for scales of 2 and 0.5. The smaller one is used for both axes, which cuts
    // the viewport to 50 x 50. The window extent has to be set first, as the adjustment depends on
    // it.
    dc.SetViewportExt(200, 50);
    EXPECT_EQ(dc.GetViewportExt(), CSize(50, 50));
    dc.SetMapMode(MM_TEXT);
    CPoint q(7, 8);
    dc.LPtoDP(&q);
    EXPECT_EQ(q, CPoint(7, 8));
}

TEST(Window, ChangedRectangleIsReported)
{
    Canvas canvas;
    EXPECT_TRUE(canvas.dc.takeChangedRect().IsRectEmpty());
    std::vector<CRect> reported;
    canvas.dc.setChangeListener([&](const CRect& r) { reported.push_back(r); });
    canvas.dc.FillSolidRect(CRect(4, 5, 10, 12), 0);
    canvas.dc.FillSolidRect(CRect(30, 30, 31, 31), 0);
    // The result is the bounding box of both fills, while the listener gets each fill separately.
    // Taking it also clears it, as the next check shows.
    EXPECT_EQ(canvas.dc.takeChangedRect(), CRect(4, 5, 31, 31));
    EXPECT_TRUE(canvas.dc.takeChangedRect().IsRectEmpty());
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_EQ(reported[0], CRect(4, 5, 10, 12));
    EXPECT_EQ(CDC::FromHandle(canvas.dc.m_hDC), &canvas.dc);
    // A device on an image uses one handle for drawing and for queries.
    EXPECT_EQ(canvas.dc.m_hDC, canvas.dc.m_hAttribDC);
    EXPECT_FALSE(canvas.dc.IsPrinting());
    // Devices with more than 8 bits per pixel report -1 instead of a colour count.
    EXPECT_EQ(canvas.dc.GetDeviceCaps(NUMCOLORS), -1);
    EXPECT_EQ(canvas.dc.GetDeviceCaps(BITSPIXEL), 32);
    EXPECT_EQ(canvas.dc.GetDeviceCaps(LOGPIXELSY), 96);
    EXPECT_EQ(canvas.dc.GetDeviceCaps(HORZRES), 64);
    EXPECT_EQ(canvas.dc.GetDeviceCaps(VERTRES), 48);
}
