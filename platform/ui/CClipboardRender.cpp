/*
 * Turns metafile bytes into a picture by loading them into a handle, deriving a pixel size from
 * the header and playing the records into a white image through a temporary device. Bytes that do
 * not load, or a header that cannot be read, give a null image.
 */
#include "platform/ui/CClipboardRender.h"

#include "platform/core/CRect.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CMetaFileDC.h"

#include <algorithm>
#include <climits>
#include <cmath>

QImage wavemill::detail::RenderEnhMetaFile(const void* bytes, std::size_t size)
{
    if (!bytes || size == 0 || size > std::size_t(UINT_MAX))
        return QImage();
    HENHMETAFILE metaFile = SetEnhMetaFileBits(UINT(size), static_cast<const BYTE*>(bytes));
    if (!metaFile)
        return QImage();
    ENHMETAHEADER header{};
    QImage image;
    if (GetEnhMetaFileHeader(metaFile, sizeof header, &header) != 0) {
        // The picture's size is its frame (0.01 mm, exclusive) at the reference
        // device's resolution, or else its bounds (inclusive device pixels); a
        // hostile header cannot ask for a huge image.
        long long width = (long long)header.rclBounds.right - header.rclBounds.left + 1;
        long long height = (long long)header.rclBounds.bottom - header.rclBounds.top + 1;
        const RECT& pictureFrame = header.rclFrame;
        if (pictureFrame.right > pictureFrame.left && pictureFrame.bottom > pictureFrame.top && header.szlMillimeters.cx > 0 &&
            header.szlMillimeters.cy > 0 && header.szlDevice.cx > 0 && header.szlDevice.cy > 0) {
            // A frame 10000 units wide is 100 mm; on a device of 1920 pixels over 480 mm that
            // makes 400 pixels.
            width = std::llround(((long long)pictureFrame.right - pictureFrame.left) / 100.0 * header.szlDevice.cx /
                                 header.szlMillimeters.cx);
            height = std::llround(((long long)pictureFrame.bottom - pictureFrame.top) / 100.0 * header.szlDevice.cy /
                                  header.szlMillimeters.cy);
        }
        // Reversed bounds give zero or less and end up as 1.
        width = std::clamp(width, 1LL, 4096LL);
        height = std::clamp(height, 1LL, 4096LL);
        image = QImage(int(width), int(height), QImage::Format_RGB32);
        image.fill(Qt::white);
        CDC dc;
        dc.attachImage(&image);
        CRect frame(0, 0, int(width), int(height));
        PlayEnhMetaFile(&dc, metaFile, &frame);
        dc.detachImage();
    }
    // Reached with or without a readable header, so the handle is freed on both paths.
    DeleteEnhMetaFile(metaFile);
    return image;
}
