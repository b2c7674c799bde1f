// Reading bitmap files: the common layouts decode, damaged files are refused.
#include "platform/gdi/CBitmap.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

// Stores the low byte first, as bitmap files do. The vector must already reach past the offset,
// since nothing grows it.
void put16(std::vector<unsigned char>& b, std::size_t o, unsigned v)
{
    b[o] = (unsigned char)v, b[o + 1] = (unsigned char)(v >> 8);
}
// Low byte first again: 0x00FF8000 is stored as 00 80 FF 00.
void put32(std::vector<unsigned char>& b, std::size_t o, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[o + i] = (unsigned char)(v >> (8 * i));
}

// A bitmap file with an info header; pixels() gives the rows as stored.
std::vector<unsigned char> bmp(int width, int height, int bits, std::uint32_t compression,
                               const std::vector<std::uint32_t>& palette, const std::vector<unsigned char>& pixels)
{
    // A 14-byte file header, a 40-byte info header and four bytes per palette entry come before
    // the pixels, so two colours put them at byte 62. Header fields not set below stay zero from
    // the vector.
    const std::size_t offset = 14 + 40 + 4 * palette.size();
    std::vector<unsigned char> file(offset + pixels.size());
    file[0] = 'B', file[1] = 'M';
    put32(file, 2, std::uint32_t(file.size()));
    put32(file, 10, std::uint32_t(offset));
    put32(file, 14, 40);
    put32(file, 18, std::uint32_t(width));
    // A negative height marks rows stored from the top down. The conversion keeps its bit pattern,
    // so -2 is written as 0xFFFFFFFE.
    put32(file, 22, std::uint32_t(height));
    put16(file, 26, 1);
    put16(file, 28, unsigned(bits));
    put32(file, 30, compression);
    put32(file, 46, std::uint32_t(palette.size()));
    // Entries are given as 0xRRGGBB, which low byte first becomes the blue, green, red, zero order
    // of the file.
    for (std::size_t i = 0; i < palette.size(); ++i)
        put32(file, 54 + 4 * i, palette[i]);
    std::memcpy(file.data() + offset, pixels.data(), pixels.size());
    return file;
}

} // namespace

TEST(BitmapFiles, CommonLayoutsDecode)
{
    // 2 x 2, 24 bits, bottom-up: first stored row is the bottom one.
    const std::vector<unsigned char> rows24 = {0, 0, 255, 0, 255, 0, 0, 0,  // bottom: red, green
                                               255, 0, 0, 255, 255, 255, 0, 0};  // top: blue, white
    // Pixels are stored blue, green, red, so 0, 0, 255 is red. Two of them take 6 bytes, and two
    // more pad the row to a multiple of four.
    CBitmap colour;
    ASSERT_TRUE(colour.LoadFromMemory(bmp(2, 2, 24, 0, {}, rows24).data(), bmp(2, 2, 24, 0, {}, rows24).size()));
    EXPECT_EQ(colour.GetWidth(), 2);
    EXPECT_EQ(colour.GetPixel(0, 1), RGB(255, 0, 0));
    EXPECT_EQ(colour.GetPixel(1, 1), RGB(0, 255, 0));
    EXPECT_EQ(colour.GetPixel(0, 0), RGB(0, 0, 255));
    EXPECT_FALSE(colour.IsMonochrome());

    // Top-down 8 bits with a palette.
    const std::vector<unsigned char> rows8 = {1, 0, 0, 0, 0, 1, 0, 0};
    // With height -2 the first stored row is the top one. Index 1 comes first in the top row and
    // second in the bottom row, so the second colour appears at (0, 0) and (1, 1).
    const auto file8 = bmp(2, -2, 8, 0, {0x000000, 0xFF8000}, rows8);
    CBitmap indexed;
    ASSERT_TRUE(indexed.LoadFromMemory(file8.data(), file8.size()));
    EXPECT_EQ(indexed.GetPixel(0, 0), RGB(0xFF, 0x80, 0x00));
    EXPECT_EQ(indexed.GetPixel(1, 1), RGB(0xFF, 0x80, 0x00));
    EXPECT_EQ(indexed.GetPixel(1, 0), RGB(0, 0, 0));

    // 1 bit black and white is monochrome.
    const std::vector<unsigned char> rows1 = {0x80, 0, 0, 0};
    // The highest bit is the leftmost pixel, so 0x80 sets only the first of three to entry 1,
    // white.
    const auto file1 = bmp(3, 1, 1, 0, {0x000000, 0xFFFFFF}, rows1);
    CBitmap mono;
    ASSERT_TRUE(mono.LoadFromMemory(file1.data(), file1.size()));
    EXPECT_TRUE(mono.IsMonochrome());
    EXPECT_EQ(mono.GetPixel(0, 0), RGB(255, 255, 255));
    EXPECT_EQ(mono.GetPixel(1, 0), RGB(0, 0, 0));

    // Run-length encoded 8 bits: a run of 3, end of line, end of bitmap.
    const std::vector<unsigned char> rle = {3, 1, 0, 0, 2, 0, 0, 0, 0, 1};
    // The pair 3, 1 fills the bottom row with three pixels of entry 1, green. After 0, 0 ends that
    // line, 2, 0 puts two pixels of entry 0, blue, in the top row; 0, 0 and 0, 1 end the line and
    // the bitmap.
    const auto fileRle = bmp(3, 2, 8, 1, {0x0000FF, 0x00FF00}, rle);
    CBitmap encoded;
    ASSERT_TRUE(encoded.LoadFromMemory(fileRle.data(), fileRle.size()));
    EXPECT_EQ(encoded.GetPixel(2, 1), RGB(0, 255, 0));
    EXPECT_EQ(encoded.GetPixel(0, 0), RGB(0, 0, 255));

    // PNG through the same entry.
    QImage png(3, 2, QImage::Format_RGB32);
    png.fill(qRgb(10, 20, 30));
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    png.save(&buffer, "PNG");
    CBitmap fromPng;
    ASSERT_TRUE(fromPng.LoadFromMemory(data.constData(), std::size_t(data.size())));
    EXPECT_EQ(fromPng.GetPixel(2, 1), RGB(10, 20, 30));
}

TEST(BitmapFiles, DamagedFilesAreRefused)
{
    std::string why;
    CBitmap bitmap;
    EXPECT_FALSE(bitmap.LoadFromMemory(nullptr, 0, &why));
    // The signature alone, with no headers behind it, is not enough.
    EXPECT_FALSE(bitmap.LoadFromMemory("BM", 2, &why));
    EXPECT_FALSE(bitmap.LoadFromFile("/nonexistent/file.bmp", &why));
    EXPECT_FALSE(why.empty());
    // A directory and a device are not files to read to their end.
    why.clear();
    EXPECT_FALSE(bitmap.LoadFromFile("/tmp", &why));
    EXPECT_FALSE(why.empty());
    EXPECT_FALSE(bitmap.LoadFromFile("/dev/zero", &why));
    // Truncated pixel data, absurd sizes, unsupported bit counts.
    const std::vector<unsigned char> rows24(16, 0);
    auto truncated = bmp(2, 2, 24, 0, {}, rows24);
    // Ten of the sixteen pixel bytes remain, while the headers still promise two rows of eight.
    truncated.resize(truncated.size() - 6);
    EXPECT_FALSE(bitmap.LoadFromMemory(truncated.data(), truncated.size(), &why));
    // The headers ask for 2^40 pixels of three bytes, a size that overflows 32 bits, while 16
    // bytes follow.
    const auto huge = bmp(1 << 20, 1 << 20, 24, 0, {}, rows24);
    EXPECT_FALSE(bitmap.LoadFromMemory(huge.data(), huge.size(), &why));
    const auto oddBits = bmp(2, 2, 7, 0, {}, rows24);
    EXPECT_FALSE(bitmap.LoadFromMemory(oddBits.data(), oddBits.size(), &why));
    // None of the refused loads may leave a handle behind.
    EXPECT_EQ(bitmap.m_hObject, nullptr);
    // Random damage never crashes.
    const std::vector<unsigned char> rows8(64, 1);
    const auto good = bmp(8, 8, 8, 0, {0, 0xFFFFFF}, rows8);
    // A constant seed repeats the same damage on every run, so a failure can be reproduced.
    std::mt19937 random(3);
    for (int round = 0; round < 500; ++round) {
        auto damaged = good;
        for (int i = 0; i < 4; ++i)
            damaged[random() % 60] = (unsigned char)random();
        CBitmap attempt;
        // The result is ignored, because some changes leave a readable file. Up to 19 bytes are
        // also cut from the end.
        attempt.LoadFromMemory(damaged.data(), damaged.size() - random() % 20);
    }
}
