// Reader for device-independent bitmap files. The bytes come from outside (image
// files next to a project, resources): every read is bounds-checked and sizes
// are limited before anything is allocated.
#include "platform/gdi/GdiInternal.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// The side limit alone would allow 2^30 pixels. This one holds the 32-bit image to 256 MiB.
constexpr std::int64_t kMaxPixels = 64 * 1024 * 1024;
constexpr int kMaxSide = 32768;

// A view of the input bytes, which it does not own. u32 and u16 do no checking, so a has()
// covering their range must come first.
struct Reader
{
    const unsigned char* data;
    std::size_t size;
    bool has(std::size_t offset, std::size_t count) const
    {
        // Written as a subtraction because offset + count could wrap and pass the test.
        return offset <= size && count <= size - offset;
    }
    std::uint32_t u32(std::size_t o) const
    {
        // Put together byte by byte, so neither host byte order nor alignment matters.
        return std::uint32_t(data[o]) | (std::uint32_t(data[o + 1]) << 8) |
               (std::uint32_t(data[o + 2]) << 16) | (std::uint32_t(data[o + 3]) << 24);
    }
    std::uint16_t u16(std::size_t o) const
    {
        return std::uint16_t(data[o] | (data[o + 1] << 8));
    }
};

bool fail(std::string* error, const char* why)
{
    if (error)
        *error = why;
    return false;
}

// Position and width of the bits of a channel mask, to scale it to 8 bits.
struct Channel
{
    std::uint32_t mask = 0;
    int shift = 0;
    int bits = 0;
    explicit Channel(std::uint32_t m = 0) : mask(m)
    {
        if (!m)
            return;
        // Ends because m is not zero here. Only the lowest unbroken run of ones counts: 0x03E0
        // gives shift 5 and bits 5.
        while (!(m & 1u)) {
            m >>= 1;
            ++shift;
        }
        while (m & 1u) {
            m >>= 1;
            ++bits;
        }
        // Wider channels keep their top 8 bits: a 10-bit mask 0x3FF ends with shift 2 and bits 8.
        if (bits > 8)
            shift += bits - 8, bits = 8;
    }
    int get(std::uint32_t v) const
    {
        if (!bits)
            return 0;
        // Scales the full range of the channel to 0-255: with 5 bits, 31 gives 255 and 16 gives
        // 131. An empty mask has returned already, which avoids a division by zero.
        std::uint32_t raw = (v >> shift) & ((1u << bits) - 1u);
        return int(raw * 255u / ((1u << bits) - 1u));
    }
};

} // namespace

QImage wavemill::detail::decodeBmp(const unsigned char* bytes, std::size_t size, bool* monochrome,
                                  std::string* error)
{
    if (monochrome)
        *monochrome = false;
    Reader in{bytes, size};
    // The 14-byte file header plus the smallest info header of 12. This one check covers the reads
    // up to the end of the short header branch.
    if (!bytes || !in.has(0, 14 + 12) || bytes[0] != 'B' || bytes[1] != 'M') {
        fail(error, "not a bitmap file");
        return QImage();
    }
    const std::uint32_t bitsOffset = in.u32(10);
    const std::size_t info = 14;
    const std::uint32_t headerSize = in.u32(info);
    std::int64_t width, height;
    int bitCount;
    std::uint32_t compression = 0, colorsUsed = 0;
    std::uint32_t masks[3] = {0, 0, 0};
    std::size_t paletteOffset;
    int paletteEntrySize = 4;
    // The short header has 16-bit sizes and three-byte palette entries, and no compression field.
    if (headerSize == 12) {
        width = in.u16(info + 4);
        height = std::int16_t(in.u16(info + 6));
        bitCount = in.u16(info + 10);
        paletteOffset = info + 12;
        paletteEntrySize = 3;
    } else if (headerSize >= 40 && in.has(info, 40)) {
        width = std::int32_t(in.u32(info + 4));
        height = std::int32_t(in.u32(info + 8));
        bitCount = in.u16(info + 14);
        compression = in.u32(info + 16);
        colorsUsed = in.u32(info + 32);
        paletteOffset = info + headerSize;
        // The masks lie at the same offset either way. With a header shorter than 52 bytes they
        // follow it instead of being part of it, so the palette starts 12 bytes later.
        if (compression == 3 || compression == 6) {
            if (headerSize >= 52 && in.has(info, 52)) {
                masks[0] = in.u32(info + 40), masks[1] = in.u32(info + 44), masks[2] = in.u32(info + 48);
            } else if (in.has(info + 40, 12)) {
                masks[0] = in.u32(info + 40), masks[1] = in.u32(info + 44), masks[2] = in.u32(info + 48);
                paletteOffset += 12;
            } else {
                fail(error, "truncated colour masks");
                return QImage();
            }
        }
    } else {
        fail(error, "unsupported bitmap header");
        return QImage();
    }
    const bool topDown = height < 0;
    // height is 64 bits wide, so even the lowest 32-bit value can be negated.
    if (topDown)
        height = -height;
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide ||
        width * height > kMaxPixels) {
        fail(error, "bad bitmap size");
        return QImage();
    }
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 &&
        bitCount != 32) {
        fail(error, "unsupported bit count");
        return QImage();
    }
    // Both values were read as channel masks above; from here on only 3 has to be tested.
    if (compression == 6)
        compression = 3;
    const bool rle = compression == 1 || compression == 2;
    // The decoders below rely on these pairings: 1 means 8-bit runs, 2 means 4-bit runs, and masks
    // go with 16 or 32 bits.
    if (compression > 3 || (compression == 1 && bitCount != 8) ||
        (compression == 2 && bitCount != 4) || (compression == 3 && bitCount != 16 && bitCount != 32)) {
        fail(error, "unsupported compression");
        return QImage();
    }

    std::vector<QRgb> palette;
    if (bitCount <= 8) {
        // A count of 0 stands for the full table, such as 16 entries for 4 bits. Larger claims are
        // capped at 256.
        std::uint32_t entries = colorsUsed ? colorsUsed : (1u << bitCount);
        if (entries > 256)
            entries = 256;
        for (std::uint32_t i = 0; i < entries; ++i) {
            std::size_t o = paletteOffset + std::size_t(i) * std::size_t(paletteEntrySize);
            // A table cut short by the end of the file keeps the entries read so far; paletteColor
            // gives black for the others. Three bytes are enough, as the fourth of an entry is not
            // used.
            if (!in.has(o, 3))
                break;
            palette.push_back(qRgb(bytes[o + 2], bytes[o + 1], bytes[o]));
        }
        if (palette.empty()) {
            fail(error, "missing colour table");
            return QImage();
        }
        if (bitCount == 1 && monochrome) {
            // Reported only when index 0 is black and 1 is white; a two-colour file with the
            // opposite order stays false.
            bool black0 = (palette[0] & 0xFFFFFF) == 0;
            bool white1 = palette.size() > 1 && (palette[1] & 0xFFFFFF) == 0xFFFFFF;
            *monochrome = black0 && white1;
        }
    }
    auto paletteColor = [&palette](unsigned index) {
        return index < palette.size() ? palette[index] : qRgb(0, 0, 0);
    };

    const int w = int(width), h = int(height);
    if (bitsOffset >= size) {
        fail(error, "missing pixel data");
        return QImage();
    }
    // Uncompressed rows must all be there; checked before the image is made, so
    // a short file claiming a large size allocates nothing.
    const std::size_t stride = ((std::size_t(w) * std::size_t(bitCount) + 31) / 32) * 4;
    // Rows are padded to 4 bytes, but the last one needs no padding. For 10 pixels of 24 bits the
    // stride is 32 and a row holds 30 bytes, so two rows need 62.
    if (!rle && !in.has(bitsOffset, stride * std::size_t(h - 1) + (std::size_t(w) * bitCount + 7) / 8)) {
        fail(error, "truncated pixel data");
        return QImage();
    }
    QImage image(w, h, QImage::Format_RGB32);
    if (image.isNull()) {
        fail(error, "out of memory");
        return QImage();
    }
    // Run-length data may skip pixels or end early; those stay opaque black.
    image.fill(0xFF000000u);
    // Files store the bottom row first unless the height was negative: with h 10, file row 0 is
    // image row 9.
    auto rowFor = [&](int fileRow) { return topDown ? fileRow : h - 1 - fileRow; };

    if (rle) {
        // Run-length encoded: absolute and encoded runs, end-of-line, delta, end.
        std::size_t o = bitsOffset;
        std::int64_t x = 0, row = 0;
        const bool four = compression == 2;
        auto put = [&](std::int64_t px, std::int64_t py, unsigned index) {
            // Runs and deltas may lead past the right or lower edge. Such pixels are dropped while
            // x still advances.
            if (px >= 0 && px < w && py >= 0 && py < h)
                image.setPixel(int(px), rowFor(int(py)), paletteColor(index));
        };
        // Each pass consumes at least two bytes, so the loop ends with the data. A file that stops
        // early gives the rows decoded so far, not an error.
        while (in.has(o, 2) && row < h) {
            unsigned count = bytes[o], value = bytes[o + 1];
            o += 2;
            if (count) {
                // In 4-bit mode the two halves of value alternate, high half first: count 5 with
                // 0x12 gives 1, 2, 1, 2, 1.
                for (unsigned i = 0; i < count; ++i, ++x)
                    put(x, row, four ? ((i & 1) ? (value & 0xF) : (value >> 4)) : value);
            } else if (value == 0) {
                x = 0, ++row;
            } else if (value == 1) {
                break;
            } else if (value == 2) {
                if (!in.has(o, 2))
                    break;
                // Moves right and down from the current position without drawing.
                x += bytes[o], row += bytes[o + 1];
                o += 2;
            } else {
                // value is at least 3 here and counts literal pixels. In 4-bit mode two share a
                // byte, so 5 pixels take 3 bytes.
                std::size_t dataBytes = four ? (value + 1) / 2 : value;
                if (!in.has(o, dataBytes))
                    break;
                for (unsigned i = 0; i < value; ++i, ++x) {
                    unsigned b = bytes[o + (four ? i / 2 : i)];
                    put(x, row, four ? ((i & 1) ? (b & 0xF) : (b >> 4)) : b);
                }
                // Literal runs are padded to an even length, 3 bytes to 4. This may put o one past
                // the end, which has() rejects on the next pass.
                o += (dataBytes + 1) & ~std::size_t(1);
            }
        }
        return image;
    }

    Channel red(masks[0]), green(masks[1]), blue(masks[2]);
    // 16-bit pixels without masks of their own use five bits per channel, with red highest.
    if (compression != 3 && bitCount == 16)
        red = Channel(0x7C00), green = Channel(0x03E0), blue = Channel(0x001F);
    for (int fileRow = 0; fileRow < h; ++fileRow) {
        // The size check before the image was made covers each row read here, so the loop needs no
        // further checks.
        const unsigned char* line = bytes + bitsOffset + stride * std::size_t(fileRow);
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(rowFor(fileRow)));
        for (int x = 0; x < w; ++x) {
            switch (bitCount) {
            // The leftmost pixel is the highest bit: x 0 reads bit 7, and x 9 reads bit 6 of the
            // second byte.
            case 1: out[x] = paletteColor((line[x / 8] >> (7 - x % 8)) & 1); break;
            case 4: out[x] = paletteColor((x & 1) ? (line[x / 2] & 0xF) : (line[x / 2] >> 4)); break;
            case 8: out[x] = paletteColor(line[x]); break;
            case 16: {
                std::uint32_t v = std::uint32_t(line[2 * x] | (line[2 * x + 1] << 8));
                out[x] = qRgb(red.get(v), green.get(v), blue.get(v));
                break;
            }
            case 24: out[x] = qRgb(line[3 * x + 2], line[3 * x + 1], line[3 * x]); break;
            // 32 bits, the one count left. Without masks the bytes are blue, green, red, and the
            // fourth is ignored.
            default: {
                std::uint32_t v = std::uint32_t(line[4 * x]) | (std::uint32_t(line[4 * x + 1]) << 8) |
                                  (std::uint32_t(line[4 * x + 2]) << 16) |
                                  (std::uint32_t(line[4 * x + 3]) << 24);
                if (compression == 3)
                    out[x] = qRgb(red.get(v), green.get(v), blue.get(v));
                else
                    out[x] = qRgb(line[4 * x + 2], line[4 * x + 1], line[4 * x]);
            }
            }
        }
    }
    return image;
}

// The first eight bytes choose the decoder: a PNG signature goes to Qt and anything else to
// decodeBmp, which reports input it does not know. monochrome stays false for PNG data.
QImage wavemill::detail::decodeImageBytes(const unsigned char* bytes, std::size_t size, bool* monochrome,
                        std::string* error)
{
    if (monochrome)
        *monochrome = false;
    static const unsigned char pngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (bytes && size >= 8 && std::memcmp(bytes, pngSignature, 8) == 0) {
        // The length is passed to Qt as an int, so a larger size would not survive the cast below.
        if (size > std::size_t(INT32_MAX)) {
            if (error)
                *error = "file too large";
            return QImage();
        }
        QImage image;
        if (!image.loadFromData(bytes, int(size), "PNG")) {
            if (error)
                *error = "bad PNG data";
            return QImage();
        }
        // Gives the same pixel format as decodeBmp, without an alpha channel.
        return image.convertToFormat(QImage::Format_RGB32);
    }
    return wavemill::detail::decodeBmp(bytes, size, monochrome, error);
}
