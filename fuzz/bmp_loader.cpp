// Bitmap files come from outside (image files, resources): the reader must
// refuse or decode any bytes without overrunning a buffer or allocating wildly.
#include "platform/gdi/CBitmap.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > (1u << 20))
        return 0;
    CBitmap bitmap;
    if (bitmap.LoadFromMemory(data, size)) {
        const int width = bitmap.GetWidth(), height = bitmap.GetHeight();
        if (width <= 0 || height <= 0)
            __builtin_trap();
        (void)bitmap.GetPixel(width - 1, height - 1);
        (void)bitmap.GetPixel(width, height);
    }
    return 0;
}
