/*
 * Records drawing into an enhanced metafile and handles finished metafiles as plain byte arrays.
 * CreateEnhanced prepares the device state and hooks a recorder into it; CloseEnhanced collects
 * the bytes, unhooks the recorder and returns a handle. The free functions load, save, copy and
 * inspect such handles. A handle owns its bytes on the heap and belongs to the caller until
 * DeleteEnhMetaFile.
 */
#include "platform/gdi/CMetaFileDC.h"

#include "platform/gdi/EmfRecorder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

namespace {

// Attribute handle of recording devices made without a reference device.
HDC screenInformationHandle()
{
    // Only the address is used: it is non-null and differs from that of every other object.
    static char marker;
    return reinterpret_cast<HDC>(&marker);
}

bool writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

// Checks just the size, the type of the first record and the signature; the other header fields
// are not examined.
bool plausibleHeader(const std::uint8_t* data, std::size_t size)
{
    // The header fields read in GetEnhMetaFileHeader end at byte 88, the last one starting at
    // offset 84.
    if (!data || size < 88)
        return false;
    // Joining single bytes, lowest first, works for unaligned data and for any host byte order.
    auto u32 = [data](std::size_t o) {
        return std::uint32_t(data[o]) | (std::uint32_t(data[o + 1]) << 8) |
               (std::uint32_t(data[o + 2]) << 16) | (std::uint32_t(data[o + 3]) << 24);
    };
    return u32(0) == emr::HEADER && u32(40) == emr::SIGNATURE;
}

} // namespace

CMetaFileDC::CMetaFileDC() = default;

CMetaFileDC::~CMetaFileDC()
{
    // The device state outlives recorder_, so its raw pointer is cleared before the recorder is
    // destroyed.
    d->recorder = nullptr;
}

BOOL CMetaFileDC::CreateEnhanced(CDC* referenceDC, LPCTSTR fileName, LPCRECT bounds, LPCTSTR description)
{
    // One recording at a time; CloseEnhanced must run before the object can record again.
    if (recorder_)
        return FALSE;
    CDCPrivate* p = impl();
    // The capabilities are copied, so the reference device is not needed for them afterwards.
    p->caps = referenceDC ? referenceDC->impl()->caps : DeviceCaps{};
    p->caps.technology = DT_METAFILE;
    p->kind = SurfaceKind::Metafile;
    p->referenceSize = QSize(p->caps.horzRes, p->caps.vertRes);
    // An inch is 25400 microns, so 960 pixels at 96 dpi make 254000.
    const QSize microns(int(std::lround(p->caps.horzRes * 25400.0 / p->caps.logPixelsX)),
                        int(std::lround(p->caps.vertRes * 25400.0 / p->caps.logPixelsY)));
    // The recorder is given *p, which by now has its capabilities, kind and reference size.
    recorder_ = std::make_unique<EmfRecorder>(*p, p->referenceSize, microns);
    p->recorder = recorder_.get();
    m_hAttribDC = referenceDC ? referenceDC->m_hAttribDC : screenInformationHandle();
    m_bPrinting = referenceDC ? referenceDC->IsPrinting() : FALSE;
    fileName_ = fileName ? fileName : "";
    description_.clear();
    if (description) {
        // Pieces end with NUL; the list ends with an empty piece.
        const char* piece = description;
        // Takes at most 16 pieces of at most 1024 bytes, which bounds the reading if the final
        // empty piece is absent.
        for (int pieces = 0; *piece && pieces < 16; ++pieces) {
            const std::size_t length = strnlen(piece, 1024);
            description_.append(piece, length);
            description_.push_back('\0');
            // No NUL was found within the limit, so the start of a next piece is unknown.
            if (length == 1024)
                break;
            piece += length + 1;
        }
        // Drops the separator after the last piece but keeps the inner ones: "A", NUL, "B", NUL
        // becomes "A", NUL, "B".
        if (!description_.empty())
            description_.pop_back();
    }
    hasFrame_ = bounds != nullptr;
    p->recordingArea = QRect(QPoint(0, 0), p->referenceSize);
    if (bounds) {
        // Kept exactly as given for CloseEnhanced; only the drawing area below is put in order and
        // converted to pixels.
        frame_ = *bounds;
        // Drawing is limited to the frame, in reference pixels.
        const double pixelsPerUnitX = p->referenceSize.width() * 10.0 / microns.width();
        // Frame units are 0.01 mm, or 10 microns, hence the factor 10. With 960 pixels over 254000
        // microns, a right edge of 2540 lands on pixel 96, and the last column drawn is 95.
        const double pixelsPerUnitY = p->referenceSize.height() * 10.0 / microns.height();
        // Taking the minimum and maximum accepts a frame whose edges are swapped.
        const QPoint topLeft(int(std::lround(std::min(bounds->left, bounds->right) * pixelsPerUnitX)),
                             int(std::lround(std::min(bounds->top, bounds->bottom) * pixelsPerUnitY)));
        const QPoint bottomRight(int(std::lround(std::max(bounds->left, bounds->right) * pixelsPerUnitX)),
                                 int(std::lround(std::max(bounds->top, bounds->bottom) * pixelsPerUnitY)));
        // The frame's right and bottom are exclusive.
        p->recordingArea = QRect(topLeft, bottomRight - QPoint(1, 1));
    }
    return TRUE;
}

HENHMETAFILE CMetaFileDC::CloseEnhanced()
{
    if (!recorder_)
        return nullptr;
    auto data = std::make_unique<EnhMetaFileData>();
    // Must come before the recorder is unhooked and destroyed, as it produces the whole file.
    // Without a frame from the caller a null pointer is passed.
    data->bytes = recorder_->finish(hasFrame_ ? &frame_ : nullptr, description_);
    impl()->recorder = nullptr;
    impl()->kind = SurfaceKind::None;
    recorder_.reset();
    m_hAttribDC = m_hDC;
    // If the file cannot be written, the bytes are freed and null is returned. The recording is
    // already closed then, so the call cannot be repeated.
    if (!fileName_.empty() && !writeFile(fileName_, data->bytes))
        return nullptr;
    return data.release();
}

// Gives a frame in the 0.01 mm units that CreateEnhanced expects: 96 pixels at 96 dpi make 2540.
// Negative sizes count as 0, and a resolution below 1 counts as 1 to avoid dividing by zero.
RECT MetaFileFrame(CDC* referenceDC, int width, int height)
{
    const DeviceCaps caps = referenceDC ? referenceDC->impl()->caps : DeviceCaps{};
    auto hundredthsOfMm = [](int pixels, int dotsPerInch) {
        return LONG(std::lround(std::max(pixels, 0) * 2540.0 / std::max(dotsPerInch, 1)));
    };
    return RECT{0, 0, hundredthsOfMm(width, caps.logPixelsX), hundredthsOfMm(height, caps.logPixelsY)};
}

HENHMETAFILE GetEnhMetaFile(LPCTSTR path)
{
    if (!path)
        return nullptr;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return nullptr;
    // The header's byte count is 32 bits; anything longer (or a device without
    // an end, or a directory) is not read.
    in.seekg(0, std::ios::end);
    const std::streamoff length = in.tellg();
    // A failed tellg gives -1, which the lower limit also rejects.
    if (length < 88 || length > std::streamoff(0xFFFFFFFFu))
        return nullptr;
    in.seekg(0, std::ios::beg);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
    if (!in.read(reinterpret_cast<char*>(bytes.data()), length))
        return nullptr;
    if (!plausibleHeader(bytes.data(), bytes.size()))
        return nullptr;
    auto data = std::make_unique<EnhMetaFileData>();
    data->bytes = std::move(bytes);
    return data.release();
}

// Copies the bytes, so the caller may free its buffer after the call.
HENHMETAFILE SetEnhMetaFileBits(UINT size, const BYTE* bytes)
{
    if (!plausibleHeader(bytes, size))
        return nullptr;
    auto data = std::make_unique<EnhMetaFileData>();
    data->bytes.assign(bytes, bytes + size);
    return data.release();
}

// Call it with a null buffer to get the full size, then again with memory. A smaller buffer
// receives only the first bytes, and the count returned is what was copied.
UINT GetEnhMetaFileBits(HENHMETAFILE metaFile, UINT size, BYTE* buffer)
{
    if (!metaFile)
        return 0;
    const UINT total = UINT(metaFile->bytes.size());
    if (!buffer)
        return total;
    const UINT count = std::min(size, total);
    std::memcpy(buffer, metaFile->bytes.data(), count);
    return count;
}

HENHMETAFILE CopyEnhMetaFile(HENHMETAFILE metaFile, LPCTSTR path)
{
    if (!metaFile)
        return nullptr;
    // The file is written first, so a failure yields no handle. Without a path the copy exists in
    // memory only.
    if (path && !writeFile(path, metaFile->bytes))
        return nullptr;
    auto data = std::make_unique<EnhMetaFileData>();
    data->bytes = metaFile->bytes;
    return data.release();
}

BOOL DeleteEnhMetaFile(HENHMETAFILE metaFile)
{
    if (!metaFile)
        return FALSE;
    delete metaFile;
    return TRUE;
}

// With a null header it returns the size needed, and with too small a size it returns 0 and writes
// nothing.
UINT GetEnhMetaFileHeader(HENHMETAFILE metaFile, UINT size, ENHMETAHEADER* header)
{
    if (!metaFile || metaFile->bytes.size() < 88)
        return 0;
    if (!header)
        return UINT(sizeof(ENHMETAHEADER));
    if (size < sizeof(ENHMETAHEADER))
        return 0;
    const std::uint8_t* b = metaFile->bytes.data();
    auto u32 = [b](std::size_t o) {
        return std::uint32_t(b[o]) | (std::uint32_t(b[o + 1]) << 8) | (std::uint32_t(b[o + 2]) << 16) |
               (std::uint32_t(b[o + 3]) << 24);
    };
    auto i32 = [&u32](std::size_t o) { return std::int32_t(u32(o)); };
    header->iType = u32(0);
    header->nSize = u32(4);
    header->rclBounds = RECT{i32(8), i32(12), i32(16), i32(20)};
    header->rclFrame = RECT{i32(24), i32(28), i32(32), i32(36)};
    header->dSignature = u32(40);
    header->nVersion = u32(44);
    header->nBytes = u32(48);
    header->nRecords = u32(52);
    // One 32-bit word holds two fields: the handle count in the low half and the reserved value in
    // the high half.
    header->nHandles = WORD(u32(56) & 0xFFFF);
    header->sReserved = WORD(u32(56) >> 16);
    header->nDescription = u32(60);
    header->offDescription = u32(64);
    header->nPalEntries = u32(68);
    header->szlDevice = SIZE{i32(72), i32(76)};
    header->szlMillimeters = SIZE{i32(80), i32(84)};
    return UINT(sizeof(ENHMETAHEADER));
}

BOOL PlayEnhMetaFile(CDC* dc, HENHMETAFILE metaFile, LPCRECT bounds)
{
    // Only dc is tested here; metaFile and bounds are passed on as they are.
    return dc ? dc->PlayMetaFile(metaFile, bounds) : FALSE;
}
