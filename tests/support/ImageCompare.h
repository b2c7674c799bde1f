#pragma once
// Pixel comparison of images for tests: exact or within a per-channel
// tolerance, with a count of pixels allowed to differ (antialiased text).
#include <QImage>
#include <QRect>
#include <gtest/gtest.h>

namespace wavemill::test {

struct ImageDifference
{
    int differingPixels = 0;   // pixels with some channel further apart than the tolerance
    int largestChannelDelta = 0;
    QRect area;                // bounding box of the differing pixels
};

// Compares colour channels (alpha ignored). Images of different sizes differ everywhere.
ImageDifference compareImages(const QImage& a, const QImage& b, int channelTolerance = 0);

// Success when both images have the same size and at most allowedPixels pixels
// differ by more than channelTolerance in some channel.
::testing::AssertionResult imagesMatch(const QImage& a, const QImage& b, int channelTolerance = 0,
                                       int allowedPixels = 0);

// Number of pixels of exactly this colour (alpha ignored) inside area (whole image when null).
int countPixels(const QImage& image, QRgb color, const QRect& area = QRect());

// Bounding box of the pixels that differ from color (alpha ignored); null when none.
QRect boundsOfOtherPixels(const QImage& image, QRgb color);

// A white RGB32 image, the usual canvas of drawing tests.
QImage whiteImage(int width, int height);

} // namespace wavemill::test
