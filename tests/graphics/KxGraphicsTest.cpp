// The drawing context: state restored when it ends, inverting modes suppress
// fills, pens and brushes follow the colour, arcs and fills land as documented.
#include "graphics/KxGraphics.h"
#include "platform/gdi/CMetaFileDC.h"
#include "platform/gdi/GdiInternal.h"
#include "platform/ui/SysColors.h"
#include "platform/ui/WinMessages.h"
#include "tests/support/ImageCompare.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

using namespace wavemill::test;

namespace {

// A device context that draws on a white image in memory, so tests can look at the pixels. The
// image is declared before the context, so it is still there when the context is destroyed.
struct Surface
{
    // The context keeps the address of the image member, so a Surface has to stay where it was
    // made and must not be copied.
    explicit Surface(int w = 80, int h = 60) : image(whiteImage(w, h)) { dc.attachImage(&image); }
    // Forces the alpha byte to 0xFF, so that a pixel compares equal to a qRgb value whatever alpha
    // the image stores.
    QRgb at(int x, int y) const { return image.pixel(x, y) | 0xFF000000u; }
    QImage image;
    CDC dc;
};

} // namespace

TEST(KxGraphics, EndingRestoresTheDeviceState)
{
    Surface s;
    CPen pen(PS_DOT, 1, RGB(1, 2, 3));
    CBrush brush(RGB(4, 5, 6));
    CFont font;
    font.CreatePointFont(90, "Arial");
    s.dc.SelectObject(&pen);
    s.dc.SelectObject(&brush);
    s.dc.SelectObject(&font);
    s.dc.SetWindowOrg(3, 7);
    s.dc.IntersectClipRect(5, 10, 60, 50);
    s.dc.SetBkMode(OPAQUE);
    s.dc.SetTextAlign(TA_BASELINE | TA_RIGHT);
    s.dc.SetTextColor(RGB(7, 8, 9));
    CRect clipBefore;
    s.dc.GetClipBox(&clipBefore);
    {
        KxGraphics g(&s.dc, false);
        // The context starts with its own text settings, whatever the caller had chosen on the
        // device.
        EXPECT_EQ(s.dc.GetBkMode(), TRANSPARENT);
        EXPECT_EQ(s.dc.GetTextAlign(), TA_LEFT | TA_TOP);
        g.setColor(RGB(255, 0, 0), 2);
        g += CPoint(10, 10);
        g.clipRect(CRect(0, 0, 5, 5));
        {
            // The nested context works on the same device. When it ends it must bring back the
            // colour, origin and clip of g, not those the device had before g.
            KxGraphics nested(g);
            nested.setColor(RGB(0, 0, 255));
            nested.setFont(nullptr);
            nested += CPoint(1, 1);
            nested.setClip(CRect(-100, -100, 100, 100));
            EXPECT_EQ(nested.getColor(), RGB(0, 0, 255));
        }
        // Moving by (10, 10) is subtracted from the window origin: (3, 7) becomes (-7, -3).
        EXPECT_EQ(g.getOrigin(), CPoint(-7, -3));
        // The caller's clip covers device pixels 2 to 57 across and 3 to 43 down, taken at origin
        // (3, 7). The new one, at origin (-7, -3), covers 7 to 12 and 3 to 8. It lies wholly
        // inside, so nothing of it is cut off.
        EXPECT_EQ(g.getClipBounds(), CRect(0, 0, 5, 5));
        EXPECT_EQ(s.dc.GetTextColor(), RGB(255, 0, 0));
        g.fillRect(0, 0, 3, 3);
    }
    EXPECT_EQ(s.dc.GetCurrentPen(), &pen);
    EXPECT_EQ(s.dc.GetCurrentBrush(), &brush);
    EXPECT_EQ(s.dc.GetCurrentFont(), &font);
    EXPECT_EQ(s.dc.GetWindowOrg(), CPoint(3, 7));
    CRect clipAfter;
    s.dc.GetClipBox(&clipAfter);
    EXPECT_EQ(clipAfter, clipBefore);
    EXPECT_EQ(s.dc.GetBkMode(), OPAQUE);
    EXPECT_EQ(s.dc.GetTextAlign(), TA_BASELINE | TA_RIGHT);
    EXPECT_EQ(s.dc.GetTextColor(), RGB(7, 8, 9));
    // iCount, pFont and pShadeBitmap are static. Once both contexts have ended, the count is back
    // at zero and the shared pointers are null.
    EXPECT_EQ(KxGraphics::iCount, 0);
    EXPECT_EQ(KxGraphics::pFont, nullptr);
    EXPECT_EQ(KxGraphics::pShadeBitmap, nullptr);

    // A device without a clip has none afterwards: a larger bitmap selected
    // later is drawn on in full.
    CDC memory;
    memory.CreateCompatibleDC(&s.dc);
    CBitmap small, large;
    small.CreateCompatibleBitmap(&s.dc, 4, 4);
    large.CreateCompatibleBitmap(&s.dc, 40, 40);
    CBitmap* original = memory.SelectObject(&small);
    {
        KxGraphics g(&memory, false);
        g.setColor(RGB(0, 0, 0));
        g.clipRect(CRect(0, 0, 2, 2));
    }
    CRgn region;
    // GetClipRgn returns 0 when the device has no clip region. A region left over from the small
    // bitmap would keep the pixel at (30, 30) from being drawn.
    EXPECT_EQ(memory.GetClipRgn(&region), 0);
    memory.SelectObject(&large);
    memory.SetPixelV(30, 30, RGB(255, 0, 0));
    EXPECT_EQ(large.GetPixel(30, 30), RGB(255, 0, 0));
    // Puts the first bitmap back, because small and large are destroyed before the device and must
    // not still be selected in it.
    memory.SelectObject(original);
}

TEST(KxGraphics, SetColorMakesPensAndBrushesOnlyWhenSomethingChanges)
{
    Surface s;
    KxGraphics g(&s.dc, false);
    // No RGB value equals this start value, since RGB leaves the top byte zero, so the first
    // setColor counts as a change.
    EXPECT_EQ(g.getColor(), COLORREF(-1));
    g.setColor(RGB(10, 20, 30));
    CPen* pen = s.dc.GetCurrentPen();
    CBrush* brush = s.dc.GetCurrentBrush();
    g.setColor(RGB(10, 20, 30));
    EXPECT_EQ(s.dc.GetCurrentPen(), pen);
    EXPECT_EQ(s.dc.GetCurrentBrush(), brush);
    g.setColor(RGB(10, 20, 30), 3);  // width only: a new pen, the same brush
    EXPECT_NE(s.dc.GetCurrentPen(), pen);
    EXPECT_EQ(s.dc.GetCurrentBrush(), brush);
    // The lock is static and not tied to g, so it has to be released again or later colour changes
    // would be ignored too.
    KxGraphics::setColorLock(true);
    g.setColor(RGB(1, 1, 1));
    EXPECT_EQ(g.getColor(), RGB(10, 20, 30));
    KxGraphics::setColorLock(false);
    // A wide dashed pen keeps its pattern.
    g.setColor(RGB(0, 0, 0), 3, 1);
    // Style and width are both read back, because a GDI pen made with plain CreatePen is solid
    // once it is wider than 1.
    LOGPEN logPen;
    s.dc.GetCurrentPen()->GetLogPen(&logPen);
    EXPECT_EQ(int(logPen.lopnStyle), PS_DASH);
    EXPECT_EQ(logPen.lopnWidth.x, 3);
}

TEST(KxGraphics, ToGray)
{
    // The low byte is red, and it alone gives 0x4C, which is 76 of 255 or about 30 %. The same
    // level is then repeated in all three bytes.
    EXPECT_EQ(KxGraphics::toGray(0x0000FF), 0x4C4C4Cu);
    EXPECT_EQ(KxGraphics::toGray(0xFFFFFF), 0xFFFFFFu);
    EXPECT_EQ(KxGraphics::toGray(0x000000), 0x000000u);
    EXPECT_EQ(KxGraphics::toGray(0xFF0000), 0x1C1C1Cu);  // blue: 11 %
}

TEST(KxGraphics, MonochromeMetafilesDrawInGrey)
{
    CMetaFileDC recorder;
    ASSERT_TRUE(recorder.CreateEnhanced(nullptr, nullptr, nullptr, nullptr));
    {
        KxGraphics g(&recorder, false);
        EXPECT_TRUE(g.isPrintPreview());
        g.setColor(RGB(255, 0, 0));
        EXPECT_EQ(g.getColor(), RGB(255, 0, 0));  // colour device: unchanged
    }
    // The context has ended by now, so its restoring calls reach the device before the recording
    // is closed. CloseEnhanced hands over a handle that the caller must delete.
    DeleteEnhMetaFile(recorder.CloseEnhanced());

    // A recording device that reports two colours gets grey levels, pen and
    // text colour included; an ordinary two-colour device does not.
    CMetaFileDC mono;
    ASSERT_TRUE(mono.CreateEnhanced(nullptr, nullptr, nullptr, nullptr));
    // Set before the context is made, so that it sees a device with two colours from the start.
    mono.impl()->caps.numColors = 2;
    {
        KxGraphics g(&mono, false);
        ASSERT_FALSE(g.isHighColor());
        g.setColor(RGB(255, 0, 0));
        // getColor reports the grey level in use, not the red that was asked for.
        EXPECT_EQ(g.getColor(), 0x4C4C4Cu);
        LOGPEN logPen;
        mono.GetCurrentPen()->GetLogPen(&logPen);
        EXPECT_EQ(logPen.lopnColor, 0x4C4C4Cu);
        EXPECT_EQ(mono.GetTextColor(), 0x4C4C4Cu);
    }
    DeleteEnhMetaFile(mono.CloseEnhanced());
    CDC memory;
    memory.CreateCompatibleDC(nullptr);  // a monochrome bitmap selected, same handles
    {
        KxGraphics g(&memory, false);
        EXPECT_FALSE(g.isPrintPreview());
        g.setColor(RGB(255, 0, 0));
        EXPECT_EQ(g.getColor(), RGB(255, 0, 0));
    }
}

// In an inverting mode, fills draw nothing and outlines stand in for the rest.
TEST(KxGraphics, InvertingModeSuppressesFills)
{
    struct Case
    {
        const char* name;
        void (*draw)(KxGraphics&);
        bool drawsSomething;
    };
    const Case cases[] = {
        {"fillRect", [](KxGraphics& g) { g.fillRect(CRect(10, 10, 40, 30)); }, false},
        {"fillHatchedRect", [](KxGraphics& g) { g.fillHatchedRect(CRect(10, 10, 40, 30), 0, 0xFFFFFF, HS_CROSS); }, false},
        {"fillShadedRect", [](KxGraphics& g) { g.fillShadedRect(CRect(10, 10, 40, 30), 0); }, false},
        {"fillHatchedOval", [](KxGraphics& g) { g.fillHatchedOval(CRect(10, 10, 40, 30), 0, 0xFFFFFF, 0, false); }, false},
        {"drawRect", [](KxGraphics& g) { g.drawRect(CRect(10, 10, 40, 30)); }, true},
        {"fillOval", [](KxGraphics& g) { g.fillOval(CRect(10, 10, 40, 30)); }, true},
    };
    for (const Case& c : cases) {
        Surface s;
        // R2_NOT ignores the pen colour and inverts what is there, so on white paper a drawn pixel
        // turns black, and drawing it again turns it white.
        s.dc.SetROP2(R2_NOT);
        {
            KxGraphics g(&s.dc, false);
            g.setColor(RGB(0, 0, 0));
            c.draw(g);
        }
        // The image has 80 * 60 = 4800 pixels, all white at first, so fewer white ones mean that
        // something was drawn. For fillOval that is the outline.
        EXPECT_EQ(countPixels(s.image, 0xFFFFFFFF) < 80 * 60, c.drawsSomething) << c.name;
    }
    // draw3DRect and drawMetalRect: a plain outline of the rectangle, drawn
    // twice it is gone.
    for (bool metal : {false, true}) {
        Surface s;
        s.dc.SetROP2(R2_NOT);
        KxGraphics g(&s.dc, false);
        auto frame = [&] {
            if (metal)
                g.drawMetalRect(CRect(10, 10, 40, 30));
            else
                g.draw3DRect(CRect(10, 10, 40, 30), true);
        };
        frame();
        // The rectangle is 30 wide and 20 high: two rows of 30 and two columns of 18 between them,
        // 96 pixels. A corner drawn twice would be white again and missing from the count.
        EXPECT_EQ(countPixels(s.image, 0xFF000000), 2 * 30 + 2 * 18) << metal;
        frame();
        EXPECT_EQ(countPixels(s.image, 0xFF000000), 0) << metal;
    }
    // drawString: the outline of the text's box at the point.
    Surface text;
    text.dc.SetROP2(R2_NOT);
    {
        KxGraphics g(&text.dc, false);
        const CSize extent = text.dc.GetTextExtent("Xy", 2);
        g.drawString("Xy", 5, 6);
        // The box has the size that the device measures for the text, with its top left corner at
        // the given point.
        EXPECT_EQ(boundsOfOtherPixels(text.image, 0xFFFFFFFF), QRect(5, 6, extent.cx, extent.cy));
        EXPECT_EQ(text.at(6, 7), 0xFFFFFFFFu);
        CRect box(20, 30, 70, 50);
        g.drawString("Xy", box);
        // With a rectangle, the outline follows that rectangle and not the size of the text. Its
        // right and bottom edges are exclusive, so the last pixel is (69, 49).
        EXPECT_EQ(text.at(20, 30), 0xFF000000u);
        EXPECT_EQ(text.at(69, 49), 0xFF000000u);
    }
}

TEST(KxGraphics, FillRectOutlinesWithThePenAndDrawRectIsHollow)
{
    Surface s;
    KxGraphics g(&s.dc, false);
    g.setColor(RGB(0, 0, 255));
    g.fillRect(CRect(5, 5, 15, 15));
    // Fill and outline together cover 10 by 10 pixels, so the pen stays inside the exclusive right
    // and bottom edges.
    EXPECT_EQ(countPixels(s.image, qRgb(0, 0, 255)), 100);
    g.drawRect(CRect(20, 5, 30, 15));
    EXPECT_EQ(s.at(25, 10), 0xFFFFFFFFu);
    EXPECT_EQ(s.at(20, 5), qRgb(0, 0, 255));
    g.draw3DRect(CRect(40, 5, 50, 15), true);
    EXPECT_EQ(s.at(40, 5), toQRgb(GetSysColor(COLOR_BTNHIGHLIGHT)) | 0xFF000000u);
    EXPECT_EQ(s.at(49, 14), toQRgb(GetSysColor(COLOR_BTNSHADOW)) | 0xFF000000u);
}

TEST(KxGraphics, ArcWithNegativeSweepMatchesTheMirroredPositiveOne)
{
    const CRect box(10, 10, 60, 50);
    Surface negative, positive;
    {
        KxGraphics g(&negative.dc, false);
        // Starting at 90 and sweeping -90 ends at 0, so it covers the same quarter as starting at
        // 0 and sweeping 90.
        g.drawArc(box, 90, -90);
    }
    {
        KxGraphics g(&positive.dc, false);
        g.drawArc(box, 0, 90);
    }
    EXPECT_TRUE(imagesMatch(negative.image, positive.image));
    // The quarter from 0 to 90 degrees is the upper right one.
    const QRect ink = boundsOfOtherPixels(positive.image, 0xFFFFFFFF);
    // The centre of the box is (35, 30). The limits 34 and 31 leave one pixel for rounding.
    EXPECT_GE(ink.left(), 34);
    EXPECT_LE(ink.bottom(), 31);
    // A pie is closed to the centre and filled.
    Surface pie;
    {
        KxGraphics g(&pie.dc, false);
        g.setColor(RGB(255, 0, 0));
        // From 180 the sweep of 90 ends at 270, which is the lower left quarter. (25, 38) lies in
        // it, and (45, 20) in the opposite one.
        g.drawPie(box, 180, 90);
    }
    EXPECT_EQ(pie.at(25, 38), qRgb(255, 0, 0));
    EXPECT_EQ(pie.at(45, 20), 0xFFFFFFFFu);
    // Angles that are not numbers have no rays: nothing is drawn.
    Surface none;
    {
        KxGraphics g(&none.dc, false);
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        g.drawArc(box, nan, 90);
        g.drawPie(box, 0, inf);
        // Both angles are finite here, but their sum overflows to infinity. The width of this
        // rectangle does not fit into an int either.
        g.drawChord(CRect(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX), 1e308, 1e308);
    }
    EXPECT_TRUE(boundsOfOtherPixels(none.image, 0xFFFFFFFF).isEmpty());
}

TEST(KxGraphics, HatchedAndShadedFills)
{
    Surface hatched;
    {
        KxGraphics g(&hatched.dc, false);
        g.fillHatchedRect(CRect(0, 0, 16, 16), RGB(255, 0, 0), RGB(0, 0, 255), HS_HORIZONTAL);
    }
    // The horizontal hatch draws one row in eight in the first colour, so 16 rows hold 2 lines of
    // 16 pixels. The second colour fills the rest.
    EXPECT_EQ(countPixels(hatched.image, qRgb(255, 0, 0)), 32);
    EXPECT_EQ(countPixels(hatched.image, qRgb(0, 0, 255)), 256 - 32);
    EXPECT_EQ(hatched.dc.GetBkMode(), OPAQUE);  // restored by the context

    Surface shaded;
    shaded.image.fill(qRgb(0, 255, 0));
    {
        KxGraphics g(&shaded.dc, false);
        g.fillShadedRect(CRect(0, 0, 8, 8), RGB(255, 0, 0));
    }
    // The shade paints every other pixel like a chessboard, 32 of the 64, and leaves the others as
    // they were. That is why (0, 0) matches (1, 1) but not (1, 0).
    EXPECT_EQ(countPixels(shaded.image, qRgb(255, 0, 0)), 32);
    EXPECT_EQ(countPixels(shaded.image, qRgb(0, 255, 0)), 80 * 60 - 32);
    EXPECT_NE(shaded.at(0, 0), shaded.at(1, 0));
    EXPECT_EQ(shaded.at(0, 0), shaded.at(1, 1));

    Surface ovals;
    {
        KxGraphics g(&ovals.dc, false);
        // A hatch of -2 draws nothing at all, not even the outline.
        g.fillHatchedOval(CRect(0, 0, 30, 30), RGB(0, 0, 0), RGB(0, 0, 0), -2, false);
        EXPECT_EQ(countPixels(ovals.image, 0xFFFFFFFF), 80 * 60);
        g.setColor(RGB(0, 0, 255));
        // A hatch of -1 fills solidly with the first colour.
        g.fillHatchedOval(CRect(0, 0, 30, 30), RGB(255, 0, 0), RGB(0, 0, 0), -1, false);
        EXPECT_EQ(ovals.at(15, 15), qRgb(255, 0, 0));
        EXPECT_EQ(ovals.at(15, 0), qRgb(0, 0, 255));  // outlined with the current pen
        g.fillHatchedOval(CRect(40, 0, 70, 30), RGB(0, 0, 0), RGB(0, 255, 0), HS_CROSS, false);
        // The oval covers about 700 pixels, so with the background filled in, well over 300 show
        // between the hatch lines.
        EXPECT_GT(countPixels(ovals.image, qRgb(0, 255, 0)), 300);
        // With true as the last argument the gaps between the hatch lines stay unpainted, so the
        // background colour must not appear.
        g.fillHatchedOval(CRect(40, 30, 70, 60), RGB(0, 0, 0), RGB(0, 255, 255), HS_CROSS, true);
        EXPECT_EQ(countPixels(ovals.image, qRgb(0, 255, 255)), 0);
    }
}

TEST(KxGraphics, MaskPaintsTheBlackPixelsInTheColour)
{
    const WORD rows[2] = {0x0040, 0x00FF};  // rows of bytes, leftmost pixel in the high bit
    CBitmap mask;
    ASSERT_TRUE(mask.CreateBitmap(4, 2, 1, 1, rows));
    Surface s;
    s.image.fill(qRgb(0, 255, 0));
    s.dc.SetTextColor(RGB(1, 1, 1));
    // Copying a monochrome bitmap to a colour device uses the device's text and background
    // colours. They are set to odd values here to show that the mask does not depend on them.
    s.dc.SetBkColor(RGB(2, 2, 2));
    KxGraphics g(&s.dc, false);
    g.drawMask(&mask, nullptr, CPoint(10, 10), RGB(255, 0, 0));
    // Row 0 is 0100: only pixel 1 is white, the others black and painted.
    EXPECT_EQ(s.at(10, 10), qRgb(255, 0, 0));
    EXPECT_EQ(s.at(11, 10), qRgb(0, 255, 0));
    EXPECT_EQ(s.at(12, 10), qRgb(255, 0, 0));
    EXPECT_EQ(s.at(10, 11), qRgb(0, 255, 0));
    EXPECT_EQ(s.dc.GetBkColor(), RGB(255, 255, 255));  // the context's own background
    // Pixels 0, 2 and 3 of row 0 are painted. Row 1 is all white and adds none.
    EXPECT_EQ(countPixels(s.image, qRgb(255, 0, 0)), 3);
}

TEST(KxGraphics, TextExtentsAndImages)
{
    Surface s;
    KxGraphics g(&s.dc, false);
    TEXTMETRIC tm;
    s.dc.GetTextMetrics(&tm);
    const CRect extents = g.computeTextExtents("Hello");
    // The box is relative to the baseline with y counted upwards: it begins at minus the descent
    // and, being tmHeight high, ends at the ascent.
    EXPECT_EQ(extents.top, -tm.tmDescent);
    EXPECT_EQ(extents.Height(), tm.tmHeight);
    const CRect bounds = g.computeTextBounds("one\ntwo");
    EXPECT_EQ(bounds.TopLeft(), CPoint(0, 0));
    EXPECT_EQ(bounds.Height(), 2 * tm.tmHeight);

    CBitmap picture;
    picture.CreateCompatibleBitmap(&s.dc, 4, 3);
    CDC memory;
    memory.CreateCompatibleDC(&s.dc);
    CBitmap* previous = memory.SelectObject(&picture);
    memory.FillSolidRect(CRect(0, 0, 4, 3), RGB(9, 9, 9));
    // A bitmap can be selected into only one device at a time, so it is released here before
    // drawImage uses it.
    memory.SelectObject(previous);
    // A null picture is accepted and draws nothing, as the bounds checked below confirm.
    g.drawImage(nullptr, nullptr, 0, 0);
    g += CPoint(20, 20);
    g.drawImage(&picture, nullptr, 1, 1);
    // The origin (20, 20) plus the point (1, 1) puts the picture at (21, 21).
    EXPECT_EQ(boundsOfOtherPixels(s.image, 0xFFFFFFFF), QRect(21, 21, 4, 3));
    const CRect part(1, 1, 3, 2);
    g.drawImage(&picture, &part, CPoint(10, 10));
    // The whole picture is 4 * 3 = 12 pixels, and the part from (1, 1) to (3, 2) adds 2 * 1. It
    // lands at (30, 30), clear of the first.
    EXPECT_EQ(countPixels(s.image, qRgb(9, 9, 9)), 12 + 2);
    g.drawPixel(CPoint(0, 0), RGB(5, 5, 5));
    EXPECT_EQ(s.at(20, 20), qRgb(5, 5, 5));

    // Text in a rectangle: centred, shortened to fit, the caller's text intact.
    Surface boxed(200, 40);
    KxGraphics t(&boxed.dc, false);
    t.setColor(RGB(0, 0, 0));
    // A writable array, so that a change made in place while the text is shortened would show in
    // the comparison below.
    char caption[] = "A caption\tmuch too wide for its box";
    const CRect box(50, 5, 110, 35);
    t.drawString(caption, box);
    EXPECT_STREQ(caption, "A caption\tmuch too wide for its box");
    const QRect ink = boundsOfOtherPixels(boxed.image, 0xFFFFFFFF);
    ASSERT_FALSE(ink.isNull());
    EXPECT_GE(ink.left(), box.left);
    EXPECT_LT(ink.right(), box.right);
    EXPECT_NEAR((ink.top() + ink.bottom()) / 2.0, (box.top + box.bottom) / 2.0, 3);
    Surface centred(200, 40);
    KxGraphics c(&centred.dc, false);
    c.drawString("Mid", CRect(0, 0, 200, 40));
    const QRect mid = boundsOfOtherPixels(centred.image, 0xFFFFFFFF);
    // The box is 200 wide, so the ink should be centred on 100. The tolerance of 2 allows for the
    // blank space around the letters.
    EXPECT_NEAR((mid.left() + mid.right()) / 2.0, 100, 2);
}
