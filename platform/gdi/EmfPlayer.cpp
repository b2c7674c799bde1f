// Player of enhanced metafiles into any device. Metafiles come from outside
// (files, the clipboard): every record is checked against its own size and the
// file's, object indices against the handle table, and counts against the
// bytes that hold them; a bad record is skipped or ends the playback.
#include "platform/gdi/CMetaFileDC.h"
#include "platform/gdi/EmfFormat.h"
#include "platform/gdi/GdiInternal.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>

namespace {

// A view of the metafile's bytes that does not own them, so they must outlive it. Numbers are read
// as little-endian, and a read that does not fit wholly inside the data gives 0 instead of
// failing. Callers that must tell a real 0 from a missing field ask has() first.
class Bytes
{
public:
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool has(std::size_t offset, std::size_t count) const
    {
        // Written as a subtraction because offset + count could wrap around. With 100 bytes,
        // offset 96 and count 4 fit, while count 5 does not.
        return offset <= size_ && count <= size_ - offset;
    }
    std::uint32_t u32(std::size_t o) const
    {
        // Put together byte by byte, so neither the alignment of the offset nor the byte order of
        // the host matters.
        return has(o, 4) ? std::uint32_t(data_[o]) | (std::uint32_t(data_[o + 1]) << 8) |
                               (std::uint32_t(data_[o + 2]) << 16) | (std::uint32_t(data_[o + 3]) << 24)
                         : 0;
    }
    std::int32_t i32(std::size_t o) const { return std::int32_t(u32(o)); }
    std::uint16_t u16(std::size_t o) const
    {
        return has(o, 2) ? std::uint16_t(data_[o] | (data_[o + 1] << 8)) : 0;
    }
    std::uint8_t u8(std::size_t o) const { return has(o, 1) ? data_[o] : 0; }
    // Unlike the readers above this checks nothing; the caller has to have tested the range.
    const std::uint8_t* at(std::size_t o) const { return data_ + o; }
    std::size_t size() const { return size_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
};

// The mapping the metafile itself has set up, from its logical units to reference pixels. It is
// kept apart from the target device's mapping, which applyMapping derives from it. The defaults
// are those of MM_TEXT, one unit to one pixel.
struct MetaMapping
{
    int mode = MM_TEXT;
    std::int64_t windowOrgX = 0, windowOrgY = 0, viewportOrgX = 0, viewportOrgY = 0;
    std::int64_t windowExtX = 1, windowExtY = 1, viewportExtX = 1, viewportExtY = 1;
};

// About 67 million, far enough below the int range that a handful of such values can be added
// without overflow.
constexpr std::int64_t kCoordinateLimit = 1 << 26;

constexpr std::int32_t clampCoordinate(std::int64_t v)
{
    return std::int32_t(std::clamp<std::int64_t>(v, -kCoordinateLimit, kCoordinateLimit));
}

// One record of the file: its type, where it starts and how long it is. Reads
// go through the file's checked access, at offsets from the record's start.
struct Record
{
    // A reference, so a Record is good only while the Bytes it was made from exist.
    const Bytes& in;
    std::uint32_t type;
    std::size_t at;
    std::size_t size;

    std::uint32_t u32(std::size_t offset) const { return in.u32(at + offset); }
    std::int32_t i32(std::size_t offset) const { return in.i32(at + offset); }
    std::uint16_t u16(std::size_t offset) const { return in.u16(at + offset); }
    std::uint8_t u8(std::size_t offset) const { return in.u8(at + offset); }
    // A coordinate, limited so that sums cannot overflow.
    std::int32_t coord(std::size_t offset) const { return clampCoordinate(i32(offset)); }
    // The four edges come back as stored, without the limit coord() applies; drawing handlers test
    // them with rectOk before use.
    RECT rect(std::size_t offset) const
    {
        return RECT{i32(offset), i32(offset + 4), i32(offset + 8), i32(offset + 12)};
    }
};

// Plays one metafile into one device. play() checks the header, saves the device, sets the
// starting state and walks the records; record() looks each one up in the handler table and calls
// its method. Handlers draw on dc_ directly, while changes of mapping go into map_ and reach the
// device through applyMapping. Objects the file creates live in handles_ under the index the file
// gives them. A Player is meant for one run, since its tables are not reset.
class Player
{
public:
    Player(CDC& dc, const Bytes& in) : dc_(dc), in_(in) {}
    bool play(const RECT& dest);

private:
    // One table entry. Records shorter than minimumSize never reach the method, so it may subtract
    // its fixed size from the record size without underflow.
    struct Handler
    {
        std::uint32_t type;
        std::size_t minimumSize;
        void (Player::*play)(const Record&);
    };
    static const Handler* handlerFor(std::uint32_t type);

    bool header(const RECT& dest);
    void startFromDefaults();
    void record(const Record& r);
    void setMapMode(const Record& r);
    void setOrigin(const Record& r);
    void setExtent(const Record& r);
    void setState(const Record& r);
    void saveDC(const Record& r);
    void restoreDC(const Record& r);
    void createPen(const Record& r);
    void extCreatePen(const Record& r);
    void createBrushIndirect(const Record& r);
    void createPatternBrush(const Record& r);
    void createFont(const Record& r);
    void selectObject(const Record& r);
    void deleteObject(const Record& r);
    void moveOrLine(const Record& r);
    void poly(const Record& r);
    void rectangleOrEllipse(const Record& r);
    void roundRect(const Record& r);
    void arc(const Record& r);
    void setPixel(const Record& r);
    void extTextOut(const Record& r);
    void bitBlt(const Record& r);
    void stretchDIBits(const Record& r);
    void fillRgn(const Record& r);
    void selectClipRegion(const Record& r);
    void clipRect(const Record& r);

    void applyMapping();
    void fixedExtents();
    QPoint toTargetDevice(std::int64_t x, std::int64_t y) const;
    bool points(const Record& r, bool small, std::vector<POINT>& out);
    bool rectOk(const RECT& r) const;
    RECT rectAt(std::size_t o) const
    {
        return RECT{in_.i32(o), in_.i32(o + 4), in_.i32(o + 8), in_.i32(o + 12)};
    }
    CGdiObject* object(std::uint32_t index) const;
    void store(std::uint32_t index, std::unique_ptr<CGdiObject> object);
    // Region data at offset o of the file, size bytes long.
    bool region(std::size_t o, std::size_t size, CRgn& out) const;
    // A bitmap whose info and bits lie at the given offsets of the record.
    bool bitmap(const Record& r, std::uint32_t offBmi, std::uint32_t cbBmi, std::uint32_t offBits,
                std::uint32_t cbBits, CBitmap& out, bool& bottomUp) const;
    void selectClip(CRgn* region, int mode);

    CDC& dc_;
    const Bytes& in_;
    // Indexed by the file's object numbers; entry 0 is never filled or handed out.
    std::vector<std::unique_ptr<CGdiObject>> handles_;
    // Objects the file has deleted or replaced. The device may still have them selected, so they
    // are kept until the player is destroyed, which is after play() has restored the device.
    std::vector<std::unique_ptr<CGdiObject>> released_;
    MetaMapping map_;
    // One entry for each SAVEDC still open, so its size equals metaDepth_.
    std::vector<MetaMapping> savedMaps_;
    int metaDepth_ = 0;
    // Frame of the picture in reference pixels and the destination in target pixels.
    double frameLeft_ = 0, frameTop_ = 0, frameWidth_ = 1, frameHeight_ = 1;
    double destLeft_ = 0, destTop_ = 0, destWidth_ = 1, destHeight_ = 1;
    int referenceDpiX_ = 96, referenceDpiY_ = 96;
    // The clipping the device had on entry. The picture's clip regions are cut down to it, so
    // playback stays inside what the caller allowed.
    bool hasBaseClip_ = false;
    CRgn baseClip_;
    // Set to false to end the loop in play(), which then reports failure.
    bool ok_ = true;
};

// Checks the header and works out the two rectangles that scaling rests on: the picture's frame in
// reference pixels and the destination in target pixels. It needs the caller's mapping still in
// place on the device, so it runs before applyMapping.
bool Player::header(const RECT& dest)
{
    namespace f = emr::Header;
    if (!in_.has(0, f::minimumSize) || in_.u32(0) != emr::HEADER || in_.u32(f::signature) != emr::SIGNATURE)
        return false;
    const std::uint32_t headerSize = in_.u32(4);
    // Both header lengths are accepted, 88 bytes and up. The micrometre size is used only when the
    // header is long enough to hold it.
    if (headerSize < f::minimumSize || !in_.has(0, headerSize))
        return false;
    const RECT bounds = rectAt(f::bounds);
    const RECT frame = rectAt(f::frame);
    const std::int64_t devX = in_.i32(f::devicePixels), devY = in_.i32(f::devicePixels + 4);
    const std::int64_t mmX = in_.i32(f::deviceMillimetres), mmY = in_.i32(f::deviceMillimetres + 4);
    std::int64_t micronsX = mmX * 1000, micronsY = mmY * 1000;
    // Micrometres are preferred because whole millimetres round the device size and would shift
    // the scale a little.
    if (headerSize >= f::size && in_.i32(f::deviceMicrometres) > 0 && in_.i32(f::deviceMicrometres + 4) > 0)
        micronsX = in_.i32(f::deviceMicrometres), micronsY = in_.i32(f::deviceMicrometres + 4);
    // Fallback for a header without a usable device size: 96 dpi, with 2540 units of 0.01 mm to
    // the inch.
    double pixelsPerFrameUnitX = 96.0 / 2540.0, pixelsPerFrameUnitY = 96.0 / 2540.0;
    if (devX > 0 && devY > 0 && micronsX > 0 && micronsY > 0) {
        // The 10 is the number of micrometres in 0.01 mm. A device of 1920 pixels and 508000
        // micrometres gives 0.0378 pixels per unit and 1920 * 25400 / 508000 = 96 dpi.
        pixelsPerFrameUnitX = double(devX) * 10.0 / double(micronsX);
        pixelsPerFrameUnitY = double(devY) * 10.0 / double(micronsY);
        referenceDpiX_ = std::clamp(int(std::lround(devX * 25400.0 / double(micronsX))), 1, 100000);
        referenceDpiY_ = std::clamp(int(std::lround(devY * 25400.0 / double(micronsY))), 1, 100000);
    }
    // The frame's right and bottom are exclusive, as other readers take them;
    // the bounds are inclusive device pixels.
    if (frame.right > frame.left && frame.bottom > frame.top) {
        frameLeft_ = std::round(frame.left * pixelsPerFrameUnitX);
        frameTop_ = std::round(frame.top * pixelsPerFrameUnitY);
        // The edges are rounded and then subtracted, so the size agrees with the rounded position.
        // At 96 dpi a frame from 0 to 2540 is 96 pixels wide.
        frameWidth_ = std::round(frame.right * pixelsPerFrameUnitX) - frameLeft_;
        frameHeight_ = std::round(frame.bottom * pixelsPerFrameUnitY) - frameTop_;
    } else if (bounds.right >= bounds.left && bounds.bottom >= bounds.top) {
        frameLeft_ = bounds.left;
        frameTop_ = bounds.top;
        // Inclusive bounds cover one pixel more than their difference: 0 to 99 is 100 pixels.
        frameWidth_ = double(bounds.right) - bounds.left + 1;
        frameHeight_ = double(bounds.bottom) - bounds.top + 1;
    }
    // Written with negations so that a NaN is refused as well. The frame size is a divisor later
    // and must not be zero.
    if (!(frameWidth_ >= 1) || !(frameHeight_ >= 1) || !std::isfinite(frameWidth_ + frameHeight_ + frameLeft_ + frameTop_))
        return false;
    POINT corners[2] = {{dest.left, dest.top}, {dest.right, dest.bottom}};
    dc_.LPtoDP(corners, 2);
    destLeft_ = corners[0].x;
    destTop_ = corners[0].y;
    // May be negative when the target's mapping runs the other way; the sign is kept so that the
    // picture lands the right way round.
    destWidth_ = double(corners[1].x) - corners[0].x;
    destHeight_ = double(corners[1].y) - corners[0].y;
    const std::uint32_t handleCount = in_.u16(f::handles);
    // At least one entry, even if the header names no handles.
    handles_.resize(std::max<std::uint32_t>(handleCount, 1));
    return true;
}

// Maps reference pixels to target pixels by the ratio of destination to frame. With a frame of 0
// to 100 and a destination starting at 50 and 200 wide, x = 25 becomes 25 * 200 / 100 + 50 = 100.
// The result is limited before the conversion to int, which would be undefined for values out of
// range.
QPoint Player::toTargetDevice(std::int64_t x, std::int64_t y) const
{
    const double tx = (double(x) - frameLeft_) * destWidth_ / frameWidth_ + destLeft_;
    const double ty = (double(y) - frameTop_) * destHeight_ / frameHeight_ + destTop_;
    return QPoint(int(std::clamp(std::round(tx), -double(kCoordinateLimit), double(kCoordinateLimit))),
                  int(std::clamp(std::round(ty), -double(kCoordinateLimit), double(kCoordinateLimit))));
}

void Player::fixedExtents()
{
    // One inch is unitsPerInch logical units and one reference dpi of pixels. The vertical extent
    // is negative because y grows upwards in these modes.
    auto fixed = [this](int unitsPerInch) {
        map_.windowExtX = map_.windowExtY = unitsPerInch;
        map_.viewportExtX = referenceDpiX_;
        map_.viewportExtY = -referenceDpiY_;
    };
    switch (map_.mode) {
    case MM_LOMETRIC: fixed(254); break;
    case MM_HIMETRIC: fixed(2540); break;
    case MM_LOENGLISH: fixed(100); break;
    case MM_HIENGLISH: fixed(1000); break;
    case MM_TWIPS: fixed(1440); break;
    case MM_TEXT: map_.windowExtX = map_.windowExtY = map_.viewportExtX = map_.viewportExtY = 1; break;
    // The isotropic and anisotropic modes start from the extents in force and wait for the file's
    // own extent records.
    default: break;
    }
}

// The device's mapping becomes: metafile logical -> reference pixels -> target pixels.
void Player::applyMapping()
{
    // Scale factors as fractions: (viewportExt * destWidth) / (windowExt * frameWidth).
    auto axis = [](std::int64_t windowExt, std::int64_t viewportExt, double dest, double frame,
                   int& outWindow, int& outViewport) {
        // Both steps of the scaling are folded into one fraction. With viewport 96 on window 254,
        // destination 300 and frame 100, this is 28800 / 25400, reduced below to 144 / 127.
        double numerator = double(viewportExt) * dest;
        double denominator = double(windowExt) * frame;
        if (!std::isfinite(numerator) || !std::isfinite(denominator) || denominator == 0 || numerator == 0)
            return false;
        // Keep exact integer ratios when they fit; otherwise approximate.
        double limit = 1 << 30;
        // Halving both sides keeps the ratio while bringing them into the int range that the
        // device's extents need.
        while (std::fabs(numerator) > limit || std::fabs(denominator) > limit) {
            numerator /= 2;
            denominator /= 2;
        }
        std::int64_t n = std::llround(numerator), dn = std::llround(denominator);
        // A very uneven ratio can round to zero on one side, which would make a mapping that
        // cannot be inverted.
        if (n == 0 || dn == 0)
            return false;
        // The divisor is taken from the absolute values, so the signs, and with them the axis
        // directions, survive the reduction.
        std::int64_t g = std::gcd(n < 0 ? -n : n, dn < 0 ? -dn : dn);
        outViewport = int(n / g);
        outWindow = int(dn / g);
        return true;
    };
    int wx, vx, wy, vy;
    // Without a usable scale nothing could be placed, so the playback ends and the device's
    // mapping is left alone.
    if (!axis(map_.windowExtX, map_.viewportExtX, destWidth_, frameWidth_, wx, vx) ||
        !axis(map_.windowExtY, map_.viewportExtY, destHeight_, frameHeight_, wy, vy)) {
        ok_ = false;
        return;
    }
    // The mode comes first: under GDI rules extents count only in the scalable modes, and just
    // MM_ANISOTROPIC lets the axes differ.
    dc_.SetMapMode(MM_ANISOTROPIC);
    dc_.SetWindowExt(wx, wy);
    dc_.SetViewportExt(vx, vy);
    dc_.SetWindowOrg(int(std::clamp<std::int64_t>(map_.windowOrgX, INT32_MIN, INT32_MAX)),
                     int(std::clamp<std::int64_t>(map_.windowOrgY, INT32_MIN, INT32_MAX)));
    // The viewport origin is already in reference pixels, so it takes just the second step, from
    // frame to destination. The window origin above stays in logical units.
    const QPoint origin = toTargetDevice(map_.viewportOrgX, map_.viewportOrgY);
    dc_.SetViewportOrg(origin.x(), origin.y());
}

// Both limits are exclusive, so a value that coord() has clamped to the limit fails this test.
bool Player::rectOk(const RECT& r) const
{
    auto inRange = [](std::int64_t v) { return v > -kCoordinateLimit && v < kCoordinateLimit; };
    return inRange(r.left) && inRange(r.top) && inRange(r.right) && inRange(r.bottom);
}

bool Player::points(const Record& r, bool small, std::vector<POINT>& out)
{
    const std::uint32_t count = r.u32(emr::Poly::count);
    const std::size_t pointSize = small ? 4 : 8;
    const std::size_t start = emr::Poly::points;
    // Dividing the room left avoids an overflow in count * pointSize and bounds the allocation
    // below. A 16-bit record of 60 bytes has room for (60 - 28) / 4 = 8 points.
    if (r.size < start || count > (r.size - start) / pointSize)
        return false;
    out.resize(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t p = start + i * pointSize;
        // The cast to a signed type matters: 0xFFFF is -1, not 65535. Such values are within the
        // limit and need no clamping.
        if (small)
            out[i] = POINT{std::int16_t(r.u16(p)), std::int16_t(r.u16(p + 2))};
        else
            out[i] = POINT{r.coord(p), r.coord(p + 4)};
    }
    return true;
}

// Gives null for index 0, an index past the table or an empty entry; callers then leave out what
// depended on it.
CGdiObject* Player::object(std::uint32_t index) const
{
    return index > 0 && index < handles_.size() ? handles_[index].get() : nullptr;
}

// Takes ownership under the file's index; a null object empties the entry. With an index outside
// the table the new object is simply destroyed on return.
void Player::store(std::uint32_t index, std::unique_ptr<CGdiObject> created)
{
    if (index == 0 || index >= handles_.size())
        return;
    if (handles_[index])
        released_.push_back(std::move(handles_[index]));
    handles_[index] = std::move(created);
}

// Region data in reference pixels, turned into target pixels.
bool Player::region(std::size_t o, std::size_t size, CRgn& out) const
{
    namespace f = emr::RegionData;
    if (size < f::size)
        return false;
    const std::uint32_t count = in_.u32(o + f::count);
    // The count has to fit the data: 64 bytes less the 32 of the header hold two rectangles. The
    // caller has already made sure that size bytes from o lie inside the record.
    if (in_.u32(o + f::type) != f::rectangles || count > (size - f::size) / 16)
        return false;
    // Starting from an empty region gives CombineRgn a valid first operand, and a count of 0
    // yields an empty region, not an error.
    out.CreateRectRgn(0, 0, 0, 0);
    for (std::uint32_t i = 0; i < count; ++i) {
        const RECT r = rectAt(o + f::rects + 16 * std::size_t(i));
        // Corners are converted one by one, not as position and size, so rectangles that touch in
        // the file also touch in the target. If the destination is mirrored, CreateRectRgn puts
        // the edges back in order.
        const QPoint a = toTargetDevice(r.left, r.top), b = toTargetDevice(r.right, r.bottom);
        CRgn part;
        part.CreateRectRgn(a.x(), a.y(), b.x(), b.y());
        out.CombineRgn(&out, &part, RGN_OR);
    }
    return true;
}

// Combines a region with the current clipping; a null region goes back to the clipping found at
// the start, or to none if there was none.
void Player::selectClip(CRgn* region, int mode)
{
    if (region)
        dc_.SelectClipRgn(region, mode);
    else
        dc_.SelectClipRgn(hasBaseClip_ ? &baseClip_ : nullptr);
    // RGN_COPY or RGN_OR could widen the clipping beyond what the caller had set, so the result is
    // cut with the base again.
    if (region && hasBaseClip_)
        dc_.SelectClipRgn(&baseClip_, RGN_AND);
}

bool Player::bitmap(const Record& r, std::uint32_t offBmi, std::uint32_t cbBmi, std::uint32_t offBits,
                    std::uint32_t cbBits, CBitmap& out, bool& bottomUp) const
{
    const std::size_t record = r.at, recordSize = r.size;
    // Each length is compared with what remains after its offset, so no sum can wrap. The 12 bytes
    // are the smallest bitmap header, the one with 16-bit dimensions.
    if (cbBmi < 12 || offBmi > recordSize || cbBmi > recordSize - offBmi || offBits > recordSize ||
        cbBits > recordSize - offBits)
        return false;
    const std::uint32_t width = in_.u32(record + offBmi + 4);
    const std::int32_t height = in_.i32(record + offBmi + 8);
    // Applies to headers of 40 bytes and more, which hold width and height as 32-bit numbers at
    // offsets 4 and 8. Sides may reach 8192 and the area 16777216 pixels: 8192 x 2048 just passes,
    // 8192 x 2049 does not.
    if (cbBmi >= 40 && (width > 8192 || height > 8192 || height < -8192 ||
                        std::int64_t(width) * std::abs(std::int64_t(height)) > 16 * 1024 * 1024))
        return false;
    // A negative height marks rows stored from the top down; the short header has no such form.
    // stretchDIBits needs this to place its source rectangle.
    bottomUp = cbBmi < 40 || height > 0;
    // Rebuild a bitmap file around the record's pieces and read it with the
    // checked reader.
    std::vector<unsigned char> file(14 + std::size_t(cbBmi) + cbBits);
    const std::uint32_t fileSize = std::uint32_t(file.size());
    // The file header takes 14 bytes and the info block follows it, with any colour table counted
    // in cbBmi. A plain 40-byte header puts the bits at 54.
    const std::uint32_t bitsOffset = 14 + cbBmi;
    file[0] = 'B', file[1] = 'M';
    std::memcpy(&file[2], &fileSize, 4);
    std::memcpy(&file[10], &bitsOffset, 4);
    std::memcpy(&file[14], in_.at(record + offBmi), cbBmi);
    if (cbBits)
        std::memcpy(&file[14 + cbBmi], in_.at(record + offBits), cbBits);
    return out.LoadFromMemory(file.data(), file.size());
}

// ---- one handler per record type ---------------------------------------------
// Each handler gets a record at least as long as the fixed size its table entry
// names; fields past that are checked where they are read.

void Player::setMapMode(const Record& r)
{
    const std::int32_t mode = r.i32(emr::OneValue::value);
    // An unknown mode leaves the mapping as it was.
    if (mode < MM_TEXT || mode > MM_ANISOTROPIC)
        return;
    map_.mode = mode;
    // Extents have to be set before applyMapping reads them.
    fixedExtents();
    applyMapping();
}

void Player::setOrigin(const Record& r)
{
    const std::int64_t x = r.i32(emr::OnePoint::x), y = r.i32(emr::OnePoint::y);
    if (r.type == emr::SETWINDOWORGEX)
        map_.windowOrgX = x, map_.windowOrgY = y;
    else
        map_.viewportOrgX = x, map_.viewportOrgY = y;
    applyMapping();
}

void Player::setExtent(const Record& r)
{
    const std::int64_t cx = r.i32(emr::OnePoint::x), cy = r.i32(emr::OnePoint::y);
    // A zero extent would become a divisor, and in the fixed modes the extents belong to the mode,
    // so both cases are ignored.
    if (cx == 0 || cy == 0 || (map_.mode != MM_ISOTROPIC && map_.mode != MM_ANISOTROPIC))
        return;
    if (r.type == emr::SETWINDOWEXTEX)
        map_.windowExtX = cx, map_.windowExtY = cy;
    else
        map_.viewportExtX = cx, map_.viewportExtY = cy;
    // Isotropic means equal scale on both axes, reached by shrinking the viewport on the larger
    // one and keeping its sign. Window 100 x 100 with viewport 200 x 100 gives scales 2 and 1, so
    // the viewport's x extent drops to 100.
    if (map_.mode == MM_ISOTROPIC) {
        double sx = std::fabs(double(map_.viewportExtX) / double(map_.windowExtX));
        double sy = std::fabs(double(map_.viewportExtY) / double(map_.windowExtY));
        if (sx > sy)
            map_.viewportExtX = (map_.viewportExtX < 0 ? -1 : 1) * std::llround(sy * std::fabs(double(map_.windowExtX)));
        else if (sy > sx)
            map_.viewportExtY = (map_.viewportExtY < 0 ? -1 : 1) * std::llround(sx * std::fabs(double(map_.windowExtY)));
        // Rounding may have shrunk an extent to nothing, which applyMapping would refuse and so
        // end the playback.
        if (map_.viewportExtX == 0)
            map_.viewportExtX = 1;
        if (map_.viewportExtY == 0)
            map_.viewportExtY = 1;
    }
    applyMapping();
}

// The records that carry a single value share this method, and the type picks the setter.
void Player::setState(const Record& r)
{
    const std::uint32_t value = r.u32(emr::OneValue::value);
    switch (r.type) {
    case emr::SETBKMODE: dc_.SetBkMode(int(value)); break;
    case emr::SETBKCOLOR: dc_.SetBkColor(value); break;
    case emr::SETTEXTCOLOR: dc_.SetTextColor(value); break;
    case emr::SETTEXTALIGN: dc_.SetTextAlign(value); break;
    case emr::SETROP2: dc_.SetROP2(int(value)); break;
    case emr::SETPOLYFILLMODE: dc_.SetPolyFillMode(int(value)); break;
    case emr::SETSTRETCHBLTMODE: dc_.SetStretchBltMode(int(value)); break;
    default: break;
    }
}

void Player::saveDC(const Record&)
{
    // Bounds the stack that a file can build up.
    if (metaDepth_ >= 1000)
        return;
    dc_.SaveDC();
    // The device's saved state holds the target mapping, from which the file's own mapping cannot
    // be read back, so the two are saved side by side.
    savedMaps_.push_back(map_);
    ++metaDepth_;
}

void Player::restoreDC(const Record& r)
{
    const std::int32_t relative = r.i32(emr::OneValue::value);
    // Accepts only steps back from the current level, and no more than the file itself has saved;
    // otherwise it could undo the SaveDC made by play(). The value is widened before negation
    // because the smallest int has no positive counterpart.
    if (relative >= 0 || -std::int64_t(relative) > metaDepth_)
        return;
    dc_.RestoreDC(relative);
    metaDepth_ += relative;
    // The depth after the step is also the index of the mapping to return to. At depth 3, a value
    // of -2 gives depth 1, takes entry 1 and drops it together with entry 2.
    map_ = savedMaps_[std::size_t(metaDepth_)];
    savedMaps_.resize(std::size_t(metaDepth_));
}

void Player::createPen(const Record& r)
{
    namespace f = emr::CreatePen;
    auto pen = std::make_unique<CPen>();
    // Just the x part of the stored width is read. CreatePen turns a dashed pen wider than 1 into
    // a solid one.
    pen->CreatePen(int(r.u32(f::style) & PS_STYLE_MASK), std::clamp(r.i32(f::width), 0, 10000), r.u32(f::color));
    store(r.u32(f::index), std::move(pen));
}

void Player::extCreatePen(const Record& r)
{
    namespace f = emr::ExtCreatePen;
    // The pen needs a colour or nothing at all, so any brush other than BS_NULL counts as solid.
    LOGBRUSH brush{r.u32(f::brushStyle) == BS_NULL ? BS_NULL : BS_SOLID, r.u32(f::color), 0};
    auto pen = std::make_unique<CPen>();
    const std::uint32_t style = r.u32(f::style);
    const int width = int(std::min<std::uint32_t>(r.u32(f::width), 10000));
    // Geometric pens take the extended form, which keeps caps, joins and a dash pattern at any
    // width. Cosmetic pens use the simple form at width 1, where the pattern survives too.
    if (style & PS_GEOMETRIC)
        pen->CreatePen(int(style & (PS_STYLE_MASK | PS_ENDCAP_MASK | PS_JOIN_MASK | PS_TYPE_MASK)), width, &brush);
    else
        pen->CreatePen(int(style & PS_STYLE_MASK), 1, brush.lbColor);
    store(r.u32(f::index), std::move(pen));
}

void Player::createBrushIndirect(const Record& r)
{
    namespace f = emr::CreateBrushIndirect;
    LOGBRUSH logBrush{r.u32(f::style), r.u32(f::color), r.u32(f::hatch)};
    auto brush = std::make_unique<CBrush>();
    // A brush that cannot be made becomes a solid one in the same colour, so the index is filled
    // and later selections find an object.
    if (!brush->CreateBrushIndirect(&logBrush))
        brush->CreateSolidBrush(logBrush.lbColor);
    store(r.u32(f::index), std::move(brush));
}

void Player::createPatternBrush(const Record& r)
{
    namespace f = emr::PatternBrush;
    CBitmap pattern;
    bool bottomUp = true;
    auto brush = std::make_unique<CBrush>();
    // If the bitmap is unusable a solid black brush takes its place, again to keep the index
    // filled.
    if (bitmap(r, r.u32(f::bitmapInfoOffset), r.u32(f::bitmapInfoSize), r.u32(f::bitsOffset), r.u32(f::bitsSize),
               pattern, bottomUp))
        brush->CreatePatternBrush(&pattern);
    else
        brush->CreateSolidBrush(0);
    store(r.u32(f::index), std::move(brush));
}

void Player::createFont(const Record& r)
{
    namespace f = emr::ExtCreateFontIndirectW;
    LOGFONT lf{};
    lf.lfHeight = std::clamp(r.i32(f::height), -100000, 100000);
    lf.lfWidth = std::clamp(r.i32(f::width), -100000, 100000);
    // Angles are in tenths of a degree, so 3600 is a full turn: 4500 becomes 900, and the sign is
    // kept.
    lf.lfEscapement = r.i32(f::escapement) % 3600;
    lf.lfOrientation = r.i32(f::orientation) % 3600;
    lf.lfWeight = r.i32(f::weight);
    lf.lfItalic = r.u8(f::italic);
    lf.lfUnderline = r.u8(f::underline);
    lf.lfStrikeOut = r.u8(f::strikeOut);
    lf.lfCharSet = r.u8(f::charSet);
    lf.lfOutPrecision = r.u8(f::outPrecision);
    lf.lfClipPrecision = r.u8(f::clipPrecision);
    lf.lfQuality = r.u8(f::quality);
    lf.lfPitchAndFamily = r.u8(f::pitchAndFamily);
    // Stops one short of the array, so the last character stays the zero set by lf{} and the name
    // is terminated. The face name holds bytes here, and characters outside ASCII become question
    // marks.
    for (int i = 0; i < LF_FACESIZE - 1; ++i) {
        std::uint16_t ch = r.u16(f::faceName + 2 * std::size_t(i));
        if (!ch)
            break;
        lf.lfFaceName[i] = ch < 0x80 ? char(ch) : '?';
    }
    auto font = std::make_unique<CFont>();
    font->CreateFontIndirect(&lf);
    store(r.u32(f::index), std::move(font));
}

void Player::selectObject(const Record& r)
{
    const std::uint32_t index = r.u32(emr::OneValue::value);
    // The top bit marks a stock object and the rest is its number: 0x80000007 selects stock object
    // 7. Such objects do not occupy the file's table.
    if (index & emr::STOCK) {
        dc_.SelectStockObject(int(index & 0x7FFFFFFF));
    } else if (CGdiObject* selected = object(index)) {
        // The table holds the common base class, so the real type has to be found to reach the
        // matching SelectObject overload. An empty index leaves the selection unchanged.
        if (auto* pen = dynamic_cast<CPen*>(selected))
            dc_.SelectObject(pen);
        else if (auto* brush = dynamic_cast<CBrush*>(selected))
            dc_.SelectObject(brush);
        else if (auto* font = dynamic_cast<CFont*>(selected))
            dc_.SelectObject(font);
    }
}

// Emptying the entry moves the object to released_ instead of destroying it, as it may still be
// selected.
void Player::deleteObject(const Record& r) { store(r.u32(emr::OneValue::value), nullptr); }

void Player::moveOrLine(const Record& r)
{
    // Coordinates are in the file's logical units; the mapping set by applyMapping carries them to
    // the target.
    const int x = r.coord(emr::OnePoint::x), y = r.coord(emr::OnePoint::y);
    if (r.type == emr::MOVETOEX)
        dc_.MoveTo(x, y);
    else
        dc_.LineTo(x, y);
}

void Player::poly(const Record& r)
{
    std::vector<POINT> list;
    const bool small = r.type == emr::POLYLINE16 || r.type == emr::POLYGON16;
    // A count that does not fit the record drops the whole figure, not just the points past the
    // end.
    if (!points(r, small, list))
        return;
    if (r.type == emr::POLYLINE16 || r.type == emr::POLYLINE)
        dc_.Polyline(list.data(), int(list.size()));
    else
        dc_.Polygon(list.data(), int(list.size()));
}

void Player::rectangleOrEllipse(const Record& r)
{
    const RECT box = r.rect(emr::OneRect::rect);
    // An out-of-range box is left out, since clamping its edges would draw a different shape.
    if (!rectOk(box))
        return;
    if (r.type == emr::RECTANGLE)
        dc_.Rectangle(&box);
    else
        dc_.Ellipse(&box);
}

void Player::roundRect(const Record& r)
{
    namespace f = emr::RoundRect;
    const RECT box = r.rect(f::rect);
    if (rectOk(box))
        dc_.RoundRect(box.left, box.top, box.right, box.bottom, std::clamp(r.i32(f::cornerWidth), 0, 1 << 20),
                      std::clamp(r.i32(f::cornerHeight), 0, 1 << 20));
}

void Player::arc(const Record& r)
{
    namespace f = emr::ArcLike;
    const RECT box = r.rect(f::rect);
    // The two points lie one after the other, so reading them as a rectangle puts the start in
    // left and top and the end in right and bottom.
    const RECT ends = r.rect(f::start);  // start and end points in one
    if (!rectOk(box) || !rectOk(ends))
        return;
    POINT start{ends.left, ends.top}, end{ends.right, ends.bottom};
    if (r.type == emr::ARC)
        dc_.Arc(&box, start, end);
    else if (r.type == emr::PIE)
        dc_.Pie(&box, start, end);
    else
        dc_.Chord(&box, start, end);
}

void Player::setPixel(const Record& r)
{
    namespace f = emr::SetPixelV;
    dc_.SetPixelV(r.coord(f::x), r.coord(f::y), r.u32(f::color));
}

void Player::extTextOut(const Record& r)
{
    namespace f = emr::ExtTextOutW;
    const std::int32_t x = r.coord(f::x), y = r.coord(f::y);
    const std::uint32_t chars = r.u32(f::chars), offString = r.u32(f::stringOffset);
    const std::uint32_t options = r.u32(f::options);
    const RECT box = r.rect(f::rect);
    const std::uint32_t offDx = r.u32(f::dxOffset);
    // The string has to lie inside this record, not merely inside the file. As x and y were
    // clamped when read, a position at or beyond the limit fails the last test and its text is
    // left out.
    if (chars > 0x10000 || offString > r.size || std::size_t(chars) * 2 > r.size - offString || !rectOk(box) ||
        !rectOk(RECT{x, y, x, y}))
        return;
    QString text;
    text.reserve(chars);
    for (std::uint32_t i = 0; i < chars; ++i)
        text += QChar(r.u16(offString + 2 * std::size_t(i)));
    std::vector<int> dx;
    // Offset 0 means there are no spacings. An array that does not fit the record is ignored, and
    // the text is drawn with its natural widths.
    if (offDx && offDx <= r.size && std::size_t(chars) * 4 <= r.size - offDx)
        for (std::uint32_t i = 0; i < chars; ++i)
            dx.push_back(std::clamp(r.i32(offDx + 4 * std::size_t(i)), -100000, 100000));
    const std::string bytes = textToBytes(text);
    // Spacings belong to the UTF-16 units of the record. Converting the bytes back shows how many
    // characters the text has after the conversion; if the number changed, the spacings would no
    // longer line up and are dropped.
    const QString back = textFromBytes(bytes.c_str(), int(bytes.size()));
    const bool useDx = !dx.empty() && std::size_t(back.size()) == dx.size();
    const bool hasRect = box.right > box.left && box.bottom > box.top;
    // Without a real rectangle there is nothing to fill or clip to, so the options go as well.
    dc_.ExtTextOut(x, y, hasRect ? (options & (ETO_OPAQUE | ETO_CLIPPED)) : 0, hasRect ? &box : nullptr,
                   bytes.c_str(), UINT(bytes.size()), useDx ? dx.data() : nullptr);
}

void Player::bitBlt(const Record& r)
{
    namespace f = emr::BitBlt;
    const std::int32_t x = r.coord(f::x), y = r.coord(f::y), cx = r.coord(f::cx), cy = r.coord(f::cy);
    const DWORD rop = r.u32(f::rop);
    const std::uint32_t cbBmi = r.u32(f::bitmapInfoSize);
    // No bitmap in the record means an operation without a source, such as a fill with the current
    // brush.
    if (cbBmi == 0) {
        dc_.PatBlt(x, y, cx, cy, rop);
        return;
    }
    CBitmap source;
    bool bottomUp = true;
    if (!bitmap(r, r.u32(f::bitmapInfoOffset), cbBmi, r.u32(f::bitsOffset), r.u32(f::bitsSize), source, bottomUp))
        return;
    int cxSrc = cx, cySrc = cy;
    // A STRETCHBLT shares the 100-byte minimum of BITBLT in the table, so the 8 bytes of source
    // size are read only if the record reaches 108. Otherwise the source is as large as the
    // destination.
    if (r.type == emr::STRETCHBLT && r.size >= f::stretchSize)
        cxSrc = r.coord(f::cxSrc), cySrc = r.coord(f::cySrc);
    dc_.StretchBitmap(x, y, cx, cy, &source, r.coord(f::xSrc), r.coord(f::ySrc), cxSrc, cySrc, rop);
}

void Player::stretchDIBits(const Record& r)
{
    namespace f = emr::StretchDIBits;
    const std::int32_t ySrc = r.coord(f::ySrc), cySrc = r.coord(f::cySrc);
    CBitmap source;
    bool bottomUp = true;
    if (!bitmap(r, r.u32(f::bitmapInfoOffset), r.u32(f::bitmapInfoSize), r.u32(f::bitsOffset), r.u32(f::bitsSize),
                source, bottomUp))
        return;
    // In a bottom-up bitmap the source y counts from the lowest row, while StretchBitmap is given
    // it from the top. With height 100, ySrc 10 and cySrc 30 the top row is 60.
    const int top = bottomUp ? source.GetHeight() - ySrc - cySrc : ySrc;
    dc_.StretchBitmap(r.coord(f::x), r.coord(f::y), r.coord(f::cx), r.coord(f::cy), &source, r.coord(f::xSrc), top,
                      r.coord(f::cxSrc), cySrc, r.u32(f::rop));
}

void Player::fillRgn(const Record& r)
{
    namespace f = emr::FillRgn;
    CRgn area;
    const std::uint32_t cbData = r.u32(f::regionSize);
    auto* brush = dynamic_cast<CBrush*>(object(r.u32(f::brushIndex)));
    // The subtraction cannot go below zero because the table demands the full fixed part. The
    // region comes last, so it is not converted when there is no brush.
    if (brush && cbData <= r.size - f::region && region(r.at + f::region, cbData, area))
        dc_.FillRgn(&area, brush);
}

void Player::selectClipRegion(const Record& r)
{
    namespace f = emr::ExtSelectClipRgn;
    const std::uint32_t cbData = r.u32(f::regionSize);
    const int mode = r.i32(f::mode);
    // A record without region data and with RGN_COPY removes the file's clipping; with another
    // mode it has no effect.
    if (cbData == 0) {
        if (mode == RGN_COPY)
            selectClip(nullptr, RGN_COPY);
    } else if (cbData <= r.size - f::region && mode >= RGN_AND && mode <= RGN_COPY) {
        CRgn area;
        if (region(r.at + f::region, cbData, area))
            selectClip(&area, mode);
    }
}

void Player::clipRect(const Record& r)
{
    // This box is in logical units and goes through the device's mapping, unlike the region of
    // selectClipRegion, which region() converts from reference pixels itself.
    const RECT box = r.rect(emr::OneRect::rect);
    if (!rectOk(box))
        return;
    if (r.type == emr::INTERSECTCLIPRECT)
        dc_.IntersectClipRect(&box);
    else
        dc_.ExcludeClipRect(&box);
}

// Records without an entry (comments, palettes, paths) are skipped.
const Player::Handler* Player::handlerFor(std::uint32_t type)
{
    // Types that share a method are told apart there by r.type. A new record needs an entry here
    // with the size of its fixed part, as the handlers rely on that minimum.
    static const Handler handlers[] = {
        {emr::SETMAPMODE, emr::OneValue::size, &Player::setMapMode},
        {emr::SETWINDOWORGEX, emr::OnePoint::size, &Player::setOrigin},
        {emr::SETVIEWPORTORGEX, emr::OnePoint::size, &Player::setOrigin},
        {emr::SETWINDOWEXTEX, emr::OnePoint::size, &Player::setExtent},
        {emr::SETVIEWPORTEXTEX, emr::OnePoint::size, &Player::setExtent},
        {emr::SETBKMODE, emr::OneValue::size, &Player::setState},
        {emr::SETBKCOLOR, emr::OneValue::size, &Player::setState},
        {emr::SETTEXTCOLOR, emr::OneValue::size, &Player::setState},
        {emr::SETTEXTALIGN, emr::OneValue::size, &Player::setState},
        {emr::SETROP2, emr::OneValue::size, &Player::setState},
        {emr::SETPOLYFILLMODE, emr::OneValue::size, &Player::setState},
        {emr::SETSTRETCHBLTMODE, emr::OneValue::size, &Player::setState},
        {emr::SAVEDC, 8, &Player::saveDC},
        {emr::RESTOREDC, emr::OneValue::size, &Player::restoreDC},
        {emr::CREATEPEN, emr::CreatePen::size, &Player::createPen},
        {emr::EXTCREATEPEN, emr::ExtCreatePen::size, &Player::extCreatePen},
        {emr::CREATEBRUSHINDIRECT, emr::CreateBrushIndirect::size, &Player::createBrushIndirect},
        {emr::CREATEMONOBRUSH, emr::PatternBrush::size, &Player::createPatternBrush},
        {emr::CREATEDIBPATTERNBRUSHPT, emr::PatternBrush::size, &Player::createPatternBrush},
        {emr::EXTCREATEFONTINDIRECTW, emr::ExtCreateFontIndirectW::minimumSize, &Player::createFont},
        {emr::SELECTOBJECT, emr::OneValue::size, &Player::selectObject},
        {emr::DELETEOBJECT, emr::OneValue::size, &Player::deleteObject},
        {emr::MOVETOEX, emr::OnePoint::size, &Player::moveOrLine},
        {emr::LINETO, emr::OnePoint::size, &Player::moveOrLine},
        {emr::POLYLINE16, emr::Poly::size, &Player::poly},
        {emr::POLYGON16, emr::Poly::size, &Player::poly},
        {emr::POLYLINE, emr::Poly::size, &Player::poly},
        {emr::POLYGON, emr::Poly::size, &Player::poly},
        {emr::RECTANGLE, emr::OneRect::size, &Player::rectangleOrEllipse},
        {emr::ELLIPSE, emr::OneRect::size, &Player::rectangleOrEllipse},
        {emr::ROUNDRECT, emr::RoundRect::size, &Player::roundRect},
        {emr::ARC, emr::ArcLike::size, &Player::arc},
        {emr::PIE, emr::ArcLike::size, &Player::arc},
        {emr::CHORD, emr::ArcLike::size, &Player::arc},
        {emr::SETPIXELV, emr::SetPixelV::size, &Player::setPixel},
        {emr::EXTTEXTOUTW, emr::ExtTextOutW::size, &Player::extTextOut},
        {emr::BITBLT, emr::BitBlt::size, &Player::bitBlt},
        {emr::STRETCHBLT, emr::BitBlt::size, &Player::bitBlt},
        {emr::STRETCHDIBITS, emr::StretchDIBits::size, &Player::stretchDIBits},
        {emr::FILLRGN, emr::FillRgn::size, &Player::fillRgn},
        {emr::EXTSELECTCLIPRGN, emr::ExtSelectClipRgn::size, &Player::selectClipRegion},
        {emr::INTERSECTCLIPRECT, emr::OneRect::size, &Player::clipRect},
        {emr::EXCLUDECLIPRECT, emr::OneRect::size, &Player::clipRect},
    };
    for (const Handler& handler : handlers)
        if (handler.type == type)
            return &handler;
    return nullptr;
}

void Player::record(const Record& r)
{
    const Handler* handler = handlerFor(r.type);
    // A record that is unknown or too short is passed over and the playback goes on; only broken
    // framing, found in play(), ends it.
    if (handler && r.size >= handler->minimumSize)
        (this->*handler->play)(r);
}

// A fresh device's state, whatever the target was left in: a picture plays
// the same into every device.
void Player::startFromDefaults()
{
    dc_.SetBkMode(OPAQUE);
    dc_.SetBkColor(RGB(255, 255, 255));
    dc_.SetTextColor(RGB(0, 0, 0));
    dc_.SetTextAlign(TA_LEFT | TA_TOP | TA_NOUPDATECP);
    dc_.SetROP2(R2_COPYPEN);
    dc_.SetPolyFillMode(ALTERNATE);
    dc_.SetStretchBltMode(BLACKONWHITE);
    dc_.SelectStockObject(BLACK_PEN);
    dc_.SelectStockObject(WHITE_BRUSH);
    dc_.SelectStockObject(SYSTEM_FONT);
    // Runs after applyMapping, so this is the logical origin under the picture's starting mapping
    // and not the caller's.
    dc_.MoveTo(0, 0);
}

// Returns true only if the records lead, unbroken, to an end record. After a failure whatever was
// drawn up to then stays on the target, but its state is restored in either case.
bool Player::play(const RECT& dest)
{
    // Refused before the device is touched, so there is nothing to restore yet.
    if (!header(dest))
        return false;
    const int base = dc_.SaveDC();
    // Taken before any record can change the clipping.
    hasBaseClip_ = dc_.GetClipRgn(&baseClip_) == 1;
    applyMapping();
    startFromDefaults();
    // The header is the first record, and its size leads to the second.
    std::size_t o = in_.u32(4);
    bool ended = false;
    while (in_.has(o, 8) && ok_) {
        const std::uint32_t type = in_.u32(o), size = in_.u32(o + 4);
        // A size of at least 8 guarantees that the loop moves forward; zero would repeat the same
        // record for ever. Records are made of 4-byte units, so a size such as 22 means the
        // framing is lost and nothing after it can be trusted.
        if (size < 8 || size % 4 || !in_.has(o, size)) {
            ok_ = false;
            break;
        }
        if (type == emr::EOF_) {
            ended = true;
            break;
        }
        record(Record{in_, type, o, size});
        o += size;
    }
    // Goes back to the level saved at the start, which also discards any SAVEDC the file left
    // open. It has to come before the player's objects are destroyed, so that none of them is
    // still selected.
    dc_.RestoreDC(base);
    return ok_ && ended;
}

} // namespace

BOOL CDC::PlayMetaFile(HENHMETAFILE metaFile, LPCRECT bounds)
{
    if (!metaFile || !bounds)
        return FALSE;
    Bytes bytes(metaFile->bytes.data(), metaFile->bytes.size());
    // The player keeps references to this device and to the bytes, so both must last for the whole
    // call. The bytes in turn point into the metafile, which must not be deleted meanwhile.
    Player player(*this, bytes);
    return player.play(*bounds) ? TRUE : FALSE;
}
