/*
 * Converts images to 32-bit RGB and walks them pixel by pixel, so a result does not hang on the
 * format an image arrived in. The comparison gathers a count, a largest channel delta and a
 * bounding box in one pass, and the gtest assertion turns these into success or a failure message.
 * The scans against a single colour mask off the top byte. Bounding boxes start from inverted
 * limits that the first matching pixel replaces.
 */
#include "tests/support/ImageCompare.h"

#include <algorithm>
#include <cstdlib>

namespace wavemill::test {

ImageDifference compareImages(const QImage& a, const QImage& b, int channelTolerance)
{
    ImageDifference result;
    // No pixel is read when the sizes differ: 10x4 against 6x8 gives the covering box 10x8 and a
    // count of 80.
    if (a.size() != b.size()) {
        const QSize larger = a.size().expandedTo(b.size());
        result.differingPixels = larger.width() * larger.height();
        result.largestChannelDelta = 255;
        result.area = QRect(QPoint(0, 0), larger);
        return result;
    }
    const QImage left = a.convertToFormat(QImage::Format_RGB32);
    const QImage right = b.convertToFormat(QImage::Format_RGB32);
    // maxX stays at -1 until some pixel exceeds the tolerance, so after the loops it also tells
    // whether there is a box to report.
    int minX = INT32_MAX, minY = INT32_MAX, maxX = -1, maxY = -1;
    for (int y = 0; y < left.height(); ++y) {
        const auto* p = reinterpret_cast<const QRgb*>(left.constScanLine(y));
        const auto* q = reinterpret_cast<const QRgb*>(right.constScanLine(y));
        for (int x = 0; x < left.width(); ++x) {
            const int delta = std::max({std::abs(qRed(p[x]) - qRed(q[x])), std::abs(qGreen(p[x]) - qGreen(q[x])),
                                        std::abs(qBlue(p[x]) - qBlue(q[x]))});
            // Updated before the tolerance test: a delta of 3 under a tolerance of 5 is reported
            // here although the pixel does not count as differing.
            result.largestChannelDelta = std::max(result.largestChannelDelta, delta);
            if (delta > channelTolerance) {
                ++result.differingPixels;
                minX = std::min(minX, x), maxX = std::max(maxX, x);
                minY = std::min(minY, y), maxY = std::max(maxY, y);
            }
        }
    }
    if (maxX >= 0)
        result.area = QRect(QPoint(minX, minY), QPoint(maxX, maxY));
    return result;
}

::testing::AssertionResult imagesMatch(const QImage& a, const QImage& b, int channelTolerance, int allowedPixels)
{
    // Tested first so that a size mismatch fails even when allowedPixels is at least the count
    // compareImages would return for it.
    if (a.size() != b.size())
        return ::testing::AssertionFailure() << "sizes differ: " << a.width() << "x" << a.height() << " and "
                                             << b.width() << "x" << b.height();
    const ImageDifference difference = compareImages(a, b, channelTolerance);
    if (difference.differingPixels <= allowedPixels)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << difference.differingPixels << " pixels differ (allowed " << allowedPixels << "), largest delta "
           << difference.largestChannelDelta << ", within (" << difference.area.left() << ", "
           << difference.area.top() << ") - (" << difference.area.right() << ", " << difference.area.bottom() << ")";
}

int countPixels(const QImage& image, QRgb color, const QRect& area)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    // A given area is clipped to the image, which keeps the scan inside its lines; an area wholly
    // outside leaves an empty region and a count of 0.
    const QRect region = area.isNull() ? rgb.rect() : (area & rgb.rect());
    int count = 0;
    for (int y = region.top(); y <= region.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = region.left(); x <= region.right(); ++x)
            if ((line[x] & 0xFFFFFF) == (color & 0xFFFFFF))
                ++count;
    }
    return count;
}

QRect boundsOfOtherPixels(const QImage& image, QRgb color)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    int minX = INT32_MAX, minY = INT32_MAX, maxX = -1, maxY = -1;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            if ((line[x] & 0xFFFFFF) != (color & 0xFFFFFF)) {
                minX = std::min(minX, x), maxX = std::max(maxX, x);
                minY = std::min(minY, y), maxY = std::max(maxY, y);
            }
    }
    return maxX < 0 ? QRect() : QRect(QPoint(minX, minY), QPoint(maxX, maxY));
}

QImage whiteImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // A new QImage has uninitialised pixels, so the fill must come before anything is drawn or
    // compared.
    image.fill(0xFFFFFFFFu);
    return image;
}

} // namespace wavemill::test
