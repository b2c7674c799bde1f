// Memory devices and bit-block transfers: raster operations, monochrome
// conversions and stretching.
#include "platform/gdi/CDC.h"
#include "tests/support/ImageCompare.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace wavemill::test;

// Follows one memory device through selecting, drawing and restoring. The order matters: the clip
// box and the first colour count describe the bitmap the device starts with, so they are read
// before another is selected.
TEST(MemoryDevice, StartsWithAMonochromeBitmapAndDrawsIntoTheSelectedOne)
{
    CDC screen;
    CDC memory;
    ASSERT_TRUE(memory.CreateCompatibleDC(&screen));
    CRect box;
    memory.GetClipBox(&box);
    EXPECT_EQ(box, CRect(0, 0, 1, 1));
    EXPECT_EQ(memory.GetDeviceCaps(NUMCOLORS), 2);
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&screen, 20, 10));
    CBitmap* previous = memory.SelectObject(&bitmap);
    ASSERT_NE(previous, nullptr);
    EXPECT_TRUE(previous->IsMonochrome());
    EXPECT_EQ(memory.GetDeviceCaps(NUMCOLORS), -1);
    memory.FillSolidRect(CRect(0, 0, 5, 5), RGB(10, 20, 30));
    EXPECT_EQ(bitmap.GetPixel(4, 4), RGB(10, 20, 30));
    // The fill leaves out its right and bottom edges: (0, 0, 5, 5) covers pixels 0 to 4, and (5,
    // 5) still shows the white a new bitmap is expected to start with.
    EXPECT_EQ(bitmap.GetPixel(5, 5), RGB(255, 255, 255));
    // Selecting the old bitmap back returns the current one. It also takes bitmap out of the
    // device before bitmap is destroyed, which happens ahead of memory because locals go in
    // reverse order.
    EXPECT_EQ(memory.SelectObject(previous), &bitmap);
}

TEST(Transfers, RasterOperationsCombineSourceAndDestination)
{
    // Expected values combine the two colours bit by bit in each channel. For red, F0 and 3C give
    // 30 with AND, FC with OR and CC with XOR; inverting the source gives 0F, inverting the
    // destination C3.
    const QRgb source = qRgb(0xF0, 0x0F, 0x33), destination = qRgb(0x3C, 0x3C, 0xFF);
    const struct
    {
        DWORD rop;
        QRgb expected;
    } cases[] = {
        {SRCCOPY, source},
        {SRCAND, qRgb(0x30, 0x0C, 0x33)},
        {SRCPAINT, qRgb(0xFC, 0x3F, 0xFF)},
        {SRCINVERT, qRgb(0xCC, 0x33, 0xCC)},
        {NOTSRCCOPY, qRgb(0x0F, 0xF0, 0xCC)},
        {DSTINVERT, qRgb(0xC3, 0xC3, 0x00)},
        {BLACKNESS, qRgb(0, 0, 0)},
        {WHITENESS, qRgb(255, 255, 255)},
    };
    for (const auto& c : cases) {
        CDC memory;
        memory.CreateCompatibleDC(nullptr);
        CBitmap bitmap;
        bitmap.CreateCompatibleBitmap(nullptr, 4, 4);
        memory.SelectObject(&bitmap);
        memory.FillSolidRect(CRect(0, 0, 4, 4), RGB(qRed(source), qGreen(source), qBlue(source)));
        QImage target = whiteImage(8, 8);
        target.fill(destination);
        CDC dc;
        dc.attachImage(&target);
        dc.BitBlt(2, 2, 4, 4, &memory, 0, 0, c.rop);
        // The block covers pixels 2 to 5 both ways, so (3, 3) lies inside and (1, 1) outside.
        // Setting the top byte on both sides keeps alpha out of the comparison.
        EXPECT_EQ(target.pixel(3, 3) | 0xFF000000u, c.expected | 0xFF000000u) << std::hex << c.rop;
        EXPECT_EQ(target.pixel(1, 1) | 0xFF000000u, destination | 0xFF000000u) << std::hex << c.rop;
    }
}

TEST(Transfers, MonochromeConversionsUseTheDeviceColours)
{
    // Colour to monochrome: the source background colour becomes white (1).
    CDC colour;
    colour.CreateCompatibleDC(nullptr);
    CBitmap picture;
    picture.CreateCompatibleBitmap(nullptr, 4, 1);
    colour.SelectObject(&picture);
    colour.FillSolidRect(CRect(0, 0, 4, 1), RGB(255, 0, 255));
    colour.SetPixel(1, 0, RGB(0, 255, 0));
    // In this direction the source device's background colour decides; the opposite transfer below
    // takes both its colours from the destination device.
    colour.SetBkColor(RGB(255, 0, 255));
    CDC mono;
    mono.CreateCompatibleDC(nullptr);
    CBitmap mask;
    mask.CreateBitmap(4, 1, 1, 1, nullptr);
    mono.SelectObject(&mask);
    mono.BitBlt(0, 0, 4, 1, &colour, 0, 0, SRCCOPY);
    EXPECT_EQ(mask.GetPixel(0, 0), RGB(255, 255, 255));
    EXPECT_EQ(mask.GetPixel(1, 0), RGB(0, 0, 0));

    // Monochrome to colour: 0 bits in the text colour, 1 bits in the background colour.
    QImage target = whiteImage(4, 1);
    CDC dc;
    dc.attachImage(&target);
    dc.SetTextColor(RGB(255, 0, 0));
    dc.SetBkColor(RGB(0, 0, 255));
    // The mask now holds the bits 1, 0, 1, 1, so pixel 0 turns background blue and pixel 1 text
    // red.
    dc.BitBlt(0, 0, 4, 1, &mono, 0, 0, SRCCOPY);
    EXPECT_EQ(target.pixel(0, 0) | 0xFF000000u, qRgb(0, 0, 255));
    EXPECT_EQ(target.pixel(1, 0) | 0xFF000000u, qRgb(255, 0, 0));
}

TEST(Transfers, StretchScalesAndMirrors)
{
    CDC memory;
    memory.CreateCompatibleDC(nullptr);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(nullptr, 2, 2);
    memory.SelectObject(&bitmap);
    memory.SetPixel(0, 0, RGB(255, 0, 0));
    memory.SetPixel(1, 0, RGB(0, 255, 0));
    memory.SetPixel(0, 1, RGB(0, 0, 255));
    memory.SetPixel(1, 1, RGB(0, 0, 0));
    QImage target = whiteImage(10, 10);
    CDC dc;
    dc.attachImage(&target);
    dc.StretchBlt(0, 0, 8, 8, &memory, 0, 0, 2, 2, SRCCOPY);
    // Each source pixel grows to 4 by 4. Exactly 16 red ones also means that colours are not
    // blended where the cells meet.
    EXPECT_EQ(countPixels(target, qRgb(255, 0, 0)), 16);
    EXPECT_EQ(target.pixel(7, 0) | 0xFF000000u, qRgb(0, 255, 0));
    EXPECT_EQ(target.pixel(0, 7) | 0xFF000000u, qRgb(0, 0, 255));
    // A negative width mirrors.
    QImage mirrored = whiteImage(10, 10);
    CDC other;
    other.attachImage(&mirrored);
    // Going -8 from x = 8 still fills columns 0 to 7, but the left source column lands on the
    // right: red ends at x = 7 and green at x = 0.
    other.StretchBlt(8, 0, -8, 8, &memory, 0, 0, 2, 2, SRCCOPY);
    EXPECT_EQ(mirrored.pixel(0, 0) | 0xFF000000u, qRgb(0, 255, 0));
    EXPECT_EQ(mirrored.pixel(7, 0) | 0xFF000000u, qRgb(255, 0, 0));
    // A source that is not a bitmap device fails.
    CDC empty;
    // This device has neither an image attached nor a bitmap selected, so there is nothing to read
    // from. A null source has to be refused in the same way.
    EXPECT_FALSE(dc.BitBlt(0, 0, 2, 2, &empty, 0, 0, SRCCOPY));
    EXPECT_FALSE(dc.BitBlt(0, 0, 2, 2, nullptr, 0, 0, SRCCOPY));
}
