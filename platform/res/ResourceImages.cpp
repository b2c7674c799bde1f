/*
 * Turns stored 32-bit pixels into QImage objects and, for bitmaps, into PNG bytes. The loaders
 * look a resource up across the modules and hand its pixels to toImage; a miss gives a null
 * QImage, which bitmapFileBytes turns into an empty vector.
 */
#include "platform/res/ResourceImages.h"

#include <QBuffer>

#include <cstring>

namespace wavemill::res {

QImage toImage(const ImageData& image)
{
    if (image.width <= 0 || image.height <= 0
        || image.pixels.size() != std::size_t(image.width) * std::size_t(image.height))
        return QImage();
    QImage out(image.width, image.height, QImage::Format_ARGB32);
    // Rows go one at a time through scanLine, so the packed source need not share QImage's row
    // stride.
    for (int y = 0; y < image.height; ++y)
        std::memcpy(out.scanLine(y), image.pixels.data() + std::size_t(y) * std::size_t(image.width),
                    std::size_t(image.width) * sizeof(std::uint32_t));
    return out;
}

QImage loadBitmapImage(std::string_view nameOrNumber)
{
    const ImageData* image = findBitmap(nameOrNumber);
    return image ? toImage(*image) : QImage();
}

QImage loadIconImage(std::string_view nameOrNumber)
{
    const ImageData* image = findIcon(nameOrNumber);
    return image ? toImage(*image) : QImage();
}

QImage loadCursorImage(std::string_view nameOrNumber, QPoint* hotSpot)
{
    const ImageData* image = findCursor(nameOrNumber);
    if (!image)
        return QImage();
    // Written only when the cursor was found; on a miss the caller's point keeps its old value.
    if (hotSpot)
        *hotSpot = QPoint(image->hotX, image->hotY);
    return toImage(*image);
}

std::vector<unsigned char> bitmapFileBytes(std::string_view nameOrNumber)
{
    const QImage image = loadBitmapImage(nameOrNumber);
    if (image.isNull())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

} // namespace wavemill::res
