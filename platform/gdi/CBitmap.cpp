/*
 * Creates bitmaps from raw bits, files, memory or named resources, and answers questions about
 * their size and pixels. The create and load paths finish in makeBitmapData, which stores 32-bit
 * RGB pixels plus a monochrome flag, and the result is attached only after everything else has
 * succeeded, so a failed call leaves the earlier contents in place. LoadBitmap and LoadFromFile
 * just gather bytes and hand them to LoadFromMemory. The resource lookup is one process-wide
 * function guarded by a mutex, and has to be installed before LoadBitmap can succeed.
 */
#include "platform/gdi/CBitmap.h"

#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiInternal.h"

#include <fstream>
#include <mutex>

namespace {

std::mutex& lookupLock()
{
    static std::mutex lock;
    return lock;
}

// Hold lookupLock() while touching the returned reference. Being a function-local static, the slot
// is built on first use, so a lookup can be installed even during static initialisation elsewhere.
CBitmap::ResourceLookup& lookupSlot()
{
    static CBitmap::ResourceLookup lookup;
    return lookup;
}

} // namespace

// Monochrome is only a flag here: such a bitmap still holds 32-bit black or white pixels, so
// drawing code deals with a single format. An image already in Format_RGB32 is moved in without
// conversion.
std::shared_ptr<const GdiData> wavemill::detail::makeBitmapData(QImage image, bool monochrome)
{
    auto data = std::make_shared<BitmapData>();
    data->image = image.format() == QImage::Format_RGB32 ? std::move(image)
                                                         : image.convertToFormat(QImage::Format_RGB32);
    data->monochrome = monochrome;
    return data;
}

// The const is cast away so that a device can draw straight into the image; CDC::SelectObject
// keeps its address. Callers must check for null before using the result.
BitmapData* CBitmap::pixels() const
{
    return const_cast<BitmapData*>(gdiCast<BitmapData>(data(), GdiKind::Bitmap));
}

BOOL CBitmap::CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits)
{
    // Both limits apply: 8192 x 8192 is exactly 64 M pixels and passes, while 32768 x 4096 has
    // legal sides but is refused for its area.
    if (width <= 0 || height <= 0 || width > 32768 || height > 32768 ||
        std::int64_t(width) * height > 64 * 1024 * 1024 || planes != 1)
        return FALSE;
    if (bitsPerPixel != 1 && bitsPerPixel != 24 && bitsPerPixel != 32)
        return FALSE;
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull())
        return FALSE;
    const bool mono = bitsPerPixel == 1;
    // With null bits the bitmap stays like this, all black, which for a monochrome bitmap means
    // all 0 bits.
    image.fill(0xFF000000u);
    if (bits) {
        const auto* source = static_cast<const unsigned char*>(bits);
        // Rows are padded to whole 16-bit words. A 10 pixel monochrome row takes (10 + 15) / 16 *
        // 2 = 2 bytes; a 3 pixel row at 24 bits takes (72 + 15) / 16 * 2 = 10 bytes, one of them
        // padding.
        const std::size_t stride = ((std::size_t(width) * bitsPerPixel + 15) / 16) * 2;
        for (int y = 0; y < height; ++y) {
            const unsigned char* line = source + stride * std::size_t(y);
            auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < width; ++x) {
                // The leftmost pixel is the top bit: x = 10 reads byte 1 and shifts by 7 - 2 = 5.
                if (mono)
                    out[x] = ((line[x / 8] >> (7 - x % 8)) & 1) ? 0xFFFFFFFFu : 0xFF000000u;
                else if (bitsPerPixel == 24)
                    out[x] = qRgb(line[3 * x + 2], line[3 * x + 1], line[3 * x]);
                else
                    out[x] = qRgb(line[4 * x + 2], line[4 * x + 1], line[4 * x]);
            }
        }
    }
    attach(wavemill::detail::makeBitmapData(std::move(image), mono));
    return TRUE;
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height)
{
    if (width <= 0 || height <= 0 || width > 32768 || height > 32768 ||
        std::int64_t(width) * height > 64 * 1024 * 1024)
        return FALSE;
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull())
        return FALSE;
    image.fill(0xFFFFFFFFu);
    // A device fresh from CreateCompatibleDC has a 1 x 1 monochrome bitmap selected, so passing it
    // here gives a monochrome bitmap. Pass the original device to get colour; a null dc also gives
    // colour.
    bool mono = dc && dc->impl() && dc->impl()->monochrome();
    attach(wavemill::detail::makeBitmapData(std::move(image), mono));
    return TRUE;
}

BOOL CBitmap::LoadBitmap(LPCTSTR resourceName)
{
    if (!resourceName || !*resourceName)
        return FALSE;
    std::vector<unsigned char> bytes;
    if (!FindResource(resourceName, bytes))
        return FALSE;
    return LoadFromMemory(bytes.data(), bytes.size());
}

BOOL CBitmap::LoadFromFile(const char* path, std::string* error)
{
    if (!path || !*path) {
        if (error)
            *error = "no file name";
        return FALSE;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        if (error)
            *error = "cannot open file";
        return FALSE;
    }
    // The largest picture the decoders accept (64 M pixels of 32 bits) fits well
    // inside this; a longer file is refused before it is read into memory.
    constexpr std::streamoff kMaxFileBytes = std::streamoff(512) * 1024 * 1024;
    file.seekg(0, std::ios::end);
    // A stream that cannot be positioned reports -1, which the next test tells apart from a file
    // that is too long.
    const std::streamoff length = file.tellg();
    if (length < 0 || length > kMaxFileBytes) {
        if (error)
            *error = length < 0 ? "cannot read file" : "file too large";
        return FALSE;
    }
    file.seekg(0, std::ios::beg);
    std::vector<unsigned char> bytes(static_cast<std::size_t>(length));
    // An empty file skips the read and goes on to the decoder with size 0, so the decoder decides
    // the outcome and any error text.
    if (length > 0 && !file.read(reinterpret_cast<char*>(bytes.data()), length)) {
        if (error)
            *error = "cannot read file";
        return FALSE;
    }
    return LoadFromMemory(bytes.data(), bytes.size(), error);
}

// A null image from the decoder means failure. The decoder also reports whether the picture is
// monochrome, and that decides how the bitmap behaves in later transfers.
BOOL CBitmap::LoadFromMemory(const void* bytes, std::size_t size, std::string* error)
{
    bool mono = false;
    QImage image = wavemill::detail::decodeImageBytes(static_cast<const unsigned char*>(bytes), size, &mono, error);
    if (image.isNull())
        return FALSE;
    attach(wavemill::detail::makeBitmapData(std::move(image), mono));
    return TRUE;
}

int CBitmap::GetBitmap(BITMAP* info) const
{
    const BitmapData* bitmap = pixels();
    if (!bitmap || !info)
        return 0;
    info->bmType = 0;
    info->bmWidth = bitmap->image.width();
    info->bmHeight = bitmap->image.height();
    info->bmBitsPixel = bitmap->monochrome ? 1 : 32;
    info->bmPlanes = 1;
    // Uses the same word alignment as CreateBitmap: 17 pixels give 4 bytes per row in monochrome
    // and 68 in colour. These figures describe the nominal layout, not the stored pixels, and
    // bmBits stays null.
    info->bmWidthBytes = bitmap->monochrome ? ((info->bmWidth + 15) / 16) * 2 : info->bmWidth * 4;
    info->bmBits = nullptr;
    return int(sizeof(BITMAP));
}

int CBitmap::GetWidth() const
{
    const BitmapData* bitmap = pixels();
    return bitmap ? bitmap->image.width() : 0;
}

int CBitmap::GetHeight() const
{
    const BitmapData* bitmap = pixels();
    return bitmap ? bitmap->image.height() : 0;
}

bool CBitmap::IsMonochrome() const
{
    const BitmapData* bitmap = pixels();
    return bitmap && bitmap->monochrome;
}

COLORREF CBitmap::GetPixel(int x, int y) const
{
    const BitmapData* bitmap = pixels();
    if (!bitmap || !bitmap->image.valid(x, y))
        return CLR_INVALID;
    return fromQRgb(bitmap->image.pixel(x, y));
}

void CBitmap::SetResourceLookup(ResourceLookup lookup)
{
    std::lock_guard guard(lookupLock());
    lookupSlot() = std::move(lookup);
}

bool CBitmap::FindResource(const char* name, std::vector<unsigned char>& fileBytes)
{
    // The function is copied under the lock and called after its release, so a slow lookup holds
    // up nobody and one that calls SetResourceLookup itself does not deadlock.
    ResourceLookup lookup;
    {
        std::lock_guard guard(lookupLock());
        lookup = lookupSlot();
    }
    return lookup && name && lookup(name, fileBytes);
}
