#pragma once
// Qt images of the bitmap, icon and cursor resources (platform code only).
#include "platform/res/ResourceModule.h"

#include <QImage>
#include <QPoint>

#include <string_view>
#include <vector>

namespace wavemill::res {

// ARGB32 image of the pixels; null for an empty image.
QImage toImage(const ImageData& image);
// Null images when no module holds the resource.
QImage loadBitmapImage(std::string_view nameOrNumber);
QImage loadIconImage(std::string_view nameOrNumber);
QImage loadCursorImage(std::string_view nameOrNumber, QPoint* hotSpot = nullptr);
// The bitmap as PNG file bytes (what CBitmap::LoadBitmap decodes); empty when missing.
std::vector<unsigned char> bitmapFileBytes(std::string_view nameOrNumber);

} // namespace wavemill::res
