#pragma once
// A bitmap: colour (32 bits per pixel) or monochrome. Monochrome bitmaps follow
// the device rules when transferred: to colour, 0 bits take the target's text
// colour and 1 bits its background colour; from colour, pixels of the source's
// background colour become 1 and all others 0.
#include "platform/core/WavemillExport.h"
#include "platform/gdi/CGdiObject.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class CDC;

class WAVEMILL_EXPORT CBitmap : public CGdiObject
{
public:
    CBitmap() = default;

    // bitsPerPixel 1 gives a monochrome bitmap (rows of 16-bit aligned bits,
    // most significant bit leftmost); 24 or 32 give colour (bits in BGR(A) order,
    // rows aligned to 16 bits as the classic call expects). bits may be null.
    BOOL CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
    // A colour bitmap (or monochrome when dc's selected bitmap is monochrome), white.
    BOOL CreateCompatibleBitmap(CDC* dc, int width, int height);
    // Loads the bitmap resource of that name through the installed resource lookup.
    BOOL LoadBitmap(LPCTSTR resourceName);
    // Decodes a BMP or PNG file. On failure the bitmap is unchanged, false is
    // returned and error (when given) says why.
    BOOL LoadFromFile(const char* path, std::string* error = nullptr);
    BOOL LoadFromMemory(const void* bytes, std::size_t size, std::string* error = nullptr);

    int GetBitmap(BITMAP* info) const;
    int GetWidth() const;
    int GetHeight() const;
    bool IsMonochrome() const;
    // Pixel (x, y) as a colour value 0x00BBGGRR; CLR_INVALID outside.
    COLORREF GetPixel(int x, int y) const;

    // Resource lookup: fills fileBytes with the BMP or PNG file stored under the
    // name and returns true. The resource layer installs it; without one,
    // LoadBitmap fails.
    using ResourceLookup = std::function<bool(const char* name, std::vector<unsigned char>& fileBytes)>;
    static void SetResourceLookup(ResourceLookup lookup);
    static bool FindResource(const char* name, std::vector<unsigned char>& fileBytes);

    // Platform-internal: the pixels are shared with the devices that select this bitmap.
    struct BitmapData* pixels() const;
};
