// Player of enhanced metafiles into any device. Metafiles come from outside
// (files, the clipboard): every record is checked against its own size and the
// file's, object indices against the handle table, and counts against the
// bytes that hold them; a bad record is skipped or ends the playback.
#include "platform/gdi/CMetaFileDC.h"
#include "platform/gdi/EmfRecorder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>

namespace {

class Bytes
{
public:
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool has(std::size_t offset, std::size_t count) const
    {
        return offset <= size_ && count <= size_ - offset;
    }
    std::uint32_t u32(std::size_t o) const
    {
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
    const std::uint8_t* at(std::size_t o) const { return data_ + o; }
    std::size_t size() const { return size_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
};

struct MetaMapping
{
    int mode = MM_TEXT;
    std::int64_t windowOrgX = 0, windowOrgY = 0, viewportOrgX = 0, viewportOrgY = 0;
    std::int64_t windowExtX = 1, windowExtY = 1, viewportExtX = 1, viewportExtY = 1;
};

constexpr std::int64_t kCoordinateLimit = 1 << 26;

class Player
{
public:
    Player(CDC& dc, const Bytes& in) : dc_(dc), in_(in) {}
    bool play(const RECT& dest);

private:
    bool header(const RECT& dest);
    void record(std::uint32_t type, std::size_t o, std::size_t size);
    void applyMapping();
    void fixedExtents();
    QPoint toTargetDevice(std::int64_t x, std::int64_t y) const;
    bool points(std::size_t o, std::size_t size, std::size_t first, bool small, std::vector<POINT>& out);
    bool rectOk(const RECT& r) const;
    // A coordinate read from the file, limited so that sums cannot overflow.
    std::int32_t coord(std::size_t o) const
    {
        return std::int32_t(std::clamp<std::int64_t>(in_.i32(o), -kCoordinateLimit, kCoordinateLimit));
    }
    RECT rectAt(std::size_t o) const
    {
        return RECT{in_.i32(o), in_.i32(o + 4), in_.i32(o + 8), in_.i32(o + 12)};
    }
    CGdiObject* object(std::uint32_t index) const;
    void store(std::uint32_t index, std::unique_ptr<CGdiObject> object);
    bool region(std::size_t o, std::size_t size, CRgn& out) const;
    bool bitmap(std::size_t record, std::size_t recordSize, std::uint32_t offBmi, std::uint32_t cbBmi,
                std::uint32_t offBits, std::uint32_t cbBits, CBitmap& out, bool& bottomUp) const;
    void selectClip(CRgn* region, int mode);

    CDC& dc_;
    const Bytes& in_;
    std::vector<std::unique_ptr<CGdiObject>> handles_;
    std::vector<std::unique_ptr<CGdiObject>> released_;
    MetaMapping map_;
    std::vector<MetaMapping> savedMaps_;
    int metaDepth_ = 0;
    // Frame of the picture in reference pixels and the destination in target pixels.
    double frameLeft_ = 0, frameTop_ = 0, frameWidth_ = 1, frameHeight_ = 1;
    double destLeft_ = 0, destTop_ = 0, destWidth_ = 1, destHeight_ = 1;
    int referenceDpiX_ = 96, referenceDpiY_ = 96;
    bool hasBaseClip_ = false;
    CRgn baseClip_;
    bool ok_ = true;
};

bool Player::header(const RECT& dest)
{
    if (!in_.has(0, 88) || in_.u32(0) != emr::HEADER || in_.u32(40) != emr::SIGNATURE)
        return false;
    const std::uint32_t headerSize = in_.u32(4);
    if (headerSize < 88 || !in_.has(0, headerSize))
        return false;
    const RECT bounds = rectAt(8);
    const RECT frame = rectAt(24);
    const std::int64_t devX = in_.i32(72), devY = in_.i32(76);
    const std::int64_t mmX = in_.i32(80), mmY = in_.i32(84);
    std::int64_t micronsX = mmX * 1000, micronsY = mmY * 1000;
    if (headerSize >= 108 && in_.i32(100) > 0 && in_.i32(104) > 0)
        micronsX = in_.i32(100), micronsY = in_.i32(104);
    double pixelsPerFrameUnitX = 96.0 / 2540.0, pixelsPerFrameUnitY = 96.0 / 2540.0;
    if (devX > 0 && devY > 0 && micronsX > 0 && micronsY > 0) {
        pixelsPerFrameUnitX = double(devX) * 10.0 / double(micronsX);
        pixelsPerFrameUnitY = double(devY) * 10.0 / double(micronsY);
        referenceDpiX_ = std::clamp(int(std::lround(devX * 25400.0 / double(micronsX))), 1, 100000);
        referenceDpiY_ = std::clamp(int(std::lround(devY * 25400.0 / double(micronsY))), 1, 100000);
    }
    if (frame.right >= frame.left && frame.bottom >= frame.top) {
        frameLeft_ = std::round(frame.left * pixelsPerFrameUnitX);
        frameTop_ = std::round(frame.top * pixelsPerFrameUnitY);
        frameWidth_ = std::round(frame.right * pixelsPerFrameUnitX) + 1 - frameLeft_;
        frameHeight_ = std::round(frame.bottom * pixelsPerFrameUnitY) + 1 - frameTop_;
    } else if (bounds.right >= bounds.left && bounds.bottom >= bounds.top) {
        frameLeft_ = bounds.left;
        frameTop_ = bounds.top;
        frameWidth_ = double(bounds.right) - bounds.left + 1;
        frameHeight_ = double(bounds.bottom) - bounds.top + 1;
    }
    if (!(frameWidth_ >= 1) || !(frameHeight_ >= 1) || !std::isfinite(frameWidth_ + frameHeight_ + frameLeft_ + frameTop_))
        return false;
    POINT corners[2] = {{dest.left, dest.top}, {dest.right, dest.bottom}};
    dc_.LPtoDP(corners, 2);
    destLeft_ = corners[0].x;
    destTop_ = corners[0].y;
    destWidth_ = double(corners[1].x) - corners[0].x;
    destHeight_ = double(corners[1].y) - corners[0].y;
    const std::uint32_t handleCount = in_.u16(56);
    handles_.resize(std::max<std::uint32_t>(handleCount, 1));
    return true;
}

QPoint Player::toTargetDevice(std::int64_t x, std::int64_t y) const
{
    const double tx = (double(x) - frameLeft_) * destWidth_ / frameWidth_ + destLeft_;
    const double ty = (double(y) - frameTop_) * destHeight_ / frameHeight_ + destTop_;
    return QPoint(int(std::clamp(std::round(tx), -double(kCoordinateLimit), double(kCoordinateLimit))),
                  int(std::clamp(std::round(ty), -double(kCoordinateLimit), double(kCoordinateLimit))));
}

void Player::fixedExtents()
{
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
    default: break;
    }
}

// The device's mapping becomes: metafile logical -> reference pixels -> target pixels.
void Player::applyMapping()
{
    // Scale factors as fractions: (viewportExt * destWidth) / (windowExt * frameWidth).
    auto axis = [](std::int64_t windowExt, std::int64_t viewportExt, double dest, double frame,
                   int& outWindow, int& outViewport) {
        double numerator = double(viewportExt) * dest;
        double denominator = double(windowExt) * frame;
        if (!std::isfinite(numerator) || !std::isfinite(denominator) || denominator == 0 || numerator == 0)
            return false;
        // Keep exact integer ratios when they fit; otherwise approximate.
        double limit = 1 << 30;
        while (std::fabs(numerator) > limit || std::fabs(denominator) > limit) {
            numerator /= 2;
            denominator /= 2;
        }
        std::int64_t n = std::llround(numerator), dn = std::llround(denominator);
        if (n == 0 || dn == 0)
            return false;
        std::int64_t g = std::gcd(n < 0 ? -n : n, dn < 0 ? -dn : dn);
        outViewport = int(n / g);
        outWindow = int(dn / g);
        return true;
    };
    int wx, vx, wy, vy;
    if (!axis(map_.windowExtX, map_.viewportExtX, destWidth_, frameWidth_, wx, vx) ||
        !axis(map_.windowExtY, map_.viewportExtY, destHeight_, frameHeight_, wy, vy)) {
        ok_ = false;
        return;
    }
    dc_.SetMapMode(MM_ANISOTROPIC);
    dc_.SetWindowExt(wx, wy);
    dc_.SetViewportExt(vx, vy);
    dc_.SetWindowOrg(int(std::clamp<std::int64_t>(map_.windowOrgX, INT32_MIN, INT32_MAX)),
                     int(std::clamp<std::int64_t>(map_.windowOrgY, INT32_MIN, INT32_MAX)));
    const QPoint origin = toTargetDevice(map_.viewportOrgX, map_.viewportOrgY);
    dc_.SetViewportOrg(origin.x(), origin.y());
}

bool Player::rectOk(const RECT& r) const
{
    auto inRange = [](std::int64_t v) { return v > -kCoordinateLimit && v < kCoordinateLimit; };
    return inRange(r.left) && inRange(r.top) && inRange(r.right) && inRange(r.bottom);
}

bool Player::points(std::size_t o, std::size_t size, std::size_t first, bool small, std::vector<POINT>& out)
{
    const std::uint32_t count = in_.u32(o + first);
    const std::size_t pointSize = small ? 4 : 8;
    const std::size_t start = first + 4;
    if (size < start || count > (size - start) / pointSize)
        return false;
    out.resize(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::size_t p = o + start + i * pointSize;
        if (small)
            out[i] = POINT{std::int16_t(in_.u16(p)), std::int16_t(in_.u16(p + 2))};
        else
            out[i] = POINT{std::clamp<LONG>(in_.i32(p), -kCoordinateLimit, kCoordinateLimit),
                           std::clamp<LONG>(in_.i32(p + 4), -kCoordinateLimit, kCoordinateLimit)};
    }
    return true;
}

CGdiObject* Player::object(std::uint32_t index) const
{
    return index > 0 && index < handles_.size() ? handles_[index].get() : nullptr;
}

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
    if (size < 32)
        return false;
    const std::uint32_t count = in_.u32(o + 8);
    if (in_.u32(o + 4) != 1 || count > (size - 32) / 16)
        return false;
    out.CreateRectRgn(0, 0, 0, 0);
    for (std::uint32_t i = 0; i < count; ++i) {
        const RECT r = rectAt(o + 32 + 16 * i);
        const QPoint a = toTargetDevice(r.left, r.top), b = toTargetDevice(r.right, r.bottom);
        CRgn part;
        part.CreateRectRgn(a.x(), a.y(), b.x(), b.y());
        out.CombineRgn(&out, &part, RGN_OR);
    }
    return true;
}

void Player::selectClip(CRgn* region, int mode)
{
    if (region)
        dc_.SelectClipRgn(region, mode);
    else
        dc_.SelectClipRgn(hasBaseClip_ ? &baseClip_ : nullptr);
    if (region && hasBaseClip_)
        dc_.SelectClipRgn(&baseClip_, RGN_AND);
}

bool Player::bitmap(std::size_t record, std::size_t recordSize, std::uint32_t offBmi, std::uint32_t cbBmi,
                    std::uint32_t offBits, std::uint32_t cbBits, CBitmap& out, bool& bottomUp) const
{
    if (cbBmi < 12 || offBmi > recordSize || cbBmi > recordSize - offBmi || offBits > recordSize ||
        cbBits > recordSize - offBits)
        return false;
    const std::uint32_t width = in_.u32(record + offBmi + 4);
    const std::int32_t height = in_.i32(record + offBmi + 8);
    if (cbBmi >= 40 && (width > 8192 || height > 8192 || height < -8192 ||
                        std::int64_t(width) * std::abs(std::int64_t(height)) > 16 * 1024 * 1024))
        return false;
    bottomUp = cbBmi < 40 || height > 0;
    // Rebuild a bitmap file around the record's pieces and read it with the
    // checked reader.
    std::vector<unsigned char> file(14 + std::size_t(cbBmi) + cbBits);
    const std::uint32_t fileSize = std::uint32_t(file.size());
    const std::uint32_t bitsOffset = 14 + cbBmi;
    file[0] = 'B', file[1] = 'M';
    std::memcpy(&file[2], &fileSize, 4);
    std::memcpy(&file[10], &bitsOffset, 4);
    std::memcpy(&file[14], in_.at(record + offBmi), cbBmi);
    if (cbBits)
        std::memcpy(&file[14 + cbBmi], in_.at(record + offBits), cbBits);
    return out.LoadFromMemory(file.data(), file.size());
}

void Player::record(std::uint32_t type, std::size_t o, std::size_t size)
{
    auto need = [size](std::size_t bytes) { return size >= bytes; };
    switch (type) {
    case emr::SETMAPMODE:
        if (need(12) && in_.i32(o + 8) >= MM_TEXT && in_.i32(o + 8) <= MM_ANISOTROPIC) {
            map_.mode = in_.i32(o + 8);
            fixedExtents();
            applyMapping();
        }
        break;
    case emr::SETWINDOWORGEX:
        if (need(16)) {
            map_.windowOrgX = in_.i32(o + 8), map_.windowOrgY = in_.i32(o + 12);
            applyMapping();
        }
        break;
    case emr::SETVIEWPORTORGEX:
        if (need(16)) {
            map_.viewportOrgX = in_.i32(o + 8), map_.viewportOrgY = in_.i32(o + 12);
            applyMapping();
        }
        break;
    case emr::SETWINDOWEXTEX:
    case emr::SETVIEWPORTEXTEX:
        if (need(16) && in_.i32(o + 8) != 0 && in_.i32(o + 12) != 0 &&
            (map_.mode == MM_ISOTROPIC || map_.mode == MM_ANISOTROPIC)) {
            std::int64_t cx = in_.i32(o + 8), cy = in_.i32(o + 12);
            if (type == emr::SETWINDOWEXTEX)
                map_.windowExtX = cx, map_.windowExtY = cy;
            else
                map_.viewportExtX = cx, map_.viewportExtY = cy;
            if (map_.mode == MM_ISOTROPIC) {
                double sx = std::fabs(double(map_.viewportExtX) / double(map_.windowExtX));
                double sy = std::fabs(double(map_.viewportExtY) / double(map_.windowExtY));
                if (sx > sy)
                    map_.viewportExtX = (map_.viewportExtX < 0 ? -1 : 1) * std::llround(sy * std::fabs(double(map_.windowExtX)));
                else if (sy > sx)
                    map_.viewportExtY = (map_.viewportExtY < 0 ? -1 : 1) * std::llround(sx * std::fabs(double(map_.windowExtY)));
                if (map_.viewportExtX == 0)
                    map_.viewportExtX = 1;
                if (map_.viewportExtY == 0)
                    map_.viewportExtY = 1;
            }
            applyMapping();
        }
        break;
    case emr::SETBKMODE:
        if (need(12)) dc_.SetBkMode(in_.i32(o + 8));
        break;
    case emr::SETBKCOLOR:
        if (need(12)) dc_.SetBkColor(in_.u32(o + 8));
        break;
    case emr::SETTEXTCOLOR:
        if (need(12)) dc_.SetTextColor(in_.u32(o + 8));
        break;
    case emr::SETTEXTALIGN:
        if (need(12)) dc_.SetTextAlign(in_.u32(o + 8));
        break;
    case emr::SETROP2:
        if (need(12)) dc_.SetROP2(in_.i32(o + 8));
        break;
    case emr::SETPOLYFILLMODE:
        if (need(12)) dc_.SetPolyFillMode(in_.i32(o + 8));
        break;
    case emr::SETSTRETCHBLTMODE:
        if (need(12)) dc_.SetStretchBltMode(in_.i32(o + 8));
        break;
    case emr::SAVEDC:
        if (metaDepth_ < 1000) {
            dc_.SaveDC();
            savedMaps_.push_back(map_);
            ++metaDepth_;
        }
        break;
    case emr::RESTOREDC:
        if (need(12)) {
            const std::int32_t relative = in_.i32(o + 8);
            if (relative < 0 && -std::int64_t(relative) <= metaDepth_) {
                dc_.RestoreDC(relative);
                metaDepth_ += relative;
                map_ = savedMaps_[std::size_t(metaDepth_)];
                savedMaps_.resize(std::size_t(metaDepth_));
            }
        }
        break;
    case emr::CREATEPEN:
        if (need(28)) {
            auto pen = std::make_unique<CPen>();
            pen->CreatePen(int(in_.u32(o + 12) & PS_STYLE_MASK), std::clamp(in_.i32(o + 16), 0, 10000), in_.u32(o + 24));
            store(in_.u32(o + 8), std::move(pen));
        }
        break;
    case emr::EXTCREATEPEN:
        if (need(52)) {
            LOGBRUSH brush{in_.u32(o + 36) == BS_NULL ? BS_NULL : BS_SOLID, in_.u32(o + 40), 0};
            auto pen = std::make_unique<CPen>();
            const std::uint32_t style = in_.u32(o + 28);
            const int width = int(std::min<std::uint32_t>(in_.u32(o + 32), 10000));
            if (style & PS_GEOMETRIC)
                pen->CreatePen(int(style & (PS_STYLE_MASK | PS_ENDCAP_MASK | PS_JOIN_MASK | PS_TYPE_MASK)), width, &brush);
            else
                pen->CreatePen(int(style & PS_STYLE_MASK), 1, brush.lbColor);
            store(in_.u32(o + 8), std::move(pen));
        }
        break;
    case emr::CREATEBRUSHINDIRECT:
        if (need(24)) {
            LOGBRUSH logBrush{in_.u32(o + 12), in_.u32(o + 16), in_.u32(o + 20)};
            auto brush = std::make_unique<CBrush>();
            if (!brush->CreateBrushIndirect(&logBrush))
                brush->CreateSolidBrush(logBrush.lbColor);
            store(in_.u32(o + 8), std::move(brush));
        }
        break;
    case emr::CREATEMONOBRUSH:
    case emr::CREATEDIBPATTERNBRUSHPT:
        if (need(32)) {
            CBitmap pattern;
            bool bottomUp = true;
            auto brush = std::make_unique<CBrush>();
            if (bitmap(o, size, in_.u32(o + 16), in_.u32(o + 20), in_.u32(o + 24), in_.u32(o + 28), pattern, bottomUp))
                brush->CreatePatternBrush(&pattern);
            else
                brush->CreateSolidBrush(0);
            store(in_.u32(o + 8), std::move(brush));
        }
        break;
    case emr::EXTCREATEFONTINDIRECTW:
        if (need(12 + 92)) {
            LOGFONT lf{};
            lf.lfHeight = std::clamp(in_.i32(o + 12), -100000, 100000);
            lf.lfWidth = std::clamp(in_.i32(o + 16), -100000, 100000);
            lf.lfEscapement = in_.i32(o + 20) % 3600;
            lf.lfOrientation = in_.i32(o + 24) % 3600;
            lf.lfWeight = in_.i32(o + 28);
            lf.lfItalic = in_.u8(o + 32);
            lf.lfUnderline = in_.u8(o + 33);
            lf.lfStrikeOut = in_.u8(o + 34);
            lf.lfCharSet = in_.u8(o + 35);
            lf.lfOutPrecision = in_.u8(o + 36);
            lf.lfClipPrecision = in_.u8(o + 37);
            lf.lfQuality = in_.u8(o + 38);
            lf.lfPitchAndFamily = in_.u8(o + 39);
            for (int i = 0; i < LF_FACESIZE - 1; ++i) {
                std::uint16_t ch = in_.u16(o + 40 + 2 * std::size_t(i));
                if (!ch)
                    break;
                lf.lfFaceName[i] = ch < 0x80 ? char(ch) : '?';
            }
            auto font = std::make_unique<CFont>();
            font->CreateFontIndirect(&lf);
            store(in_.u32(o + 8), std::move(font));
        }
        break;
    case emr::SELECTOBJECT:
        if (need(12)) {
            const std::uint32_t index = in_.u32(o + 8);
            if (index & emr::STOCK) {
                dc_.SelectStockObject(int(index & 0x7FFFFFFF));
            } else if (CGdiObject* selected = object(index)) {
                if (auto* pen = dynamic_cast<CPen*>(selected))
                    dc_.SelectObject(pen);
                else if (auto* brush = dynamic_cast<CBrush*>(selected))
                    dc_.SelectObject(brush);
                else if (auto* font = dynamic_cast<CFont*>(selected))
                    dc_.SelectObject(font);
            }
        }
        break;
    case emr::DELETEOBJECT:
        if (need(12))
            store(in_.u32(o + 8), nullptr);
        break;
    case emr::MOVETOEX:
        if (need(16)) dc_.MoveTo(std::clamp<LONG>(in_.i32(o + 8), -kCoordinateLimit, kCoordinateLimit),
                                 std::clamp<LONG>(in_.i32(o + 12), -kCoordinateLimit, kCoordinateLimit));
        break;
    case emr::LINETO:
        if (need(16)) dc_.LineTo(std::clamp<LONG>(in_.i32(o + 8), -kCoordinateLimit, kCoordinateLimit),
                                 std::clamp<LONG>(in_.i32(o + 12), -kCoordinateLimit, kCoordinateLimit));
        break;
    case emr::POLYLINE16:
    case emr::POLYGON16:
    case emr::POLYLINE:
    case emr::POLYGON: {
        std::vector<POINT> list;
        const bool small = type == emr::POLYLINE16 || type == emr::POLYGON16;
        if (need(28) && points(o, size, 24, small, list)) {
            if (type == emr::POLYLINE16 || type == emr::POLYLINE)
                dc_.Polyline(list.data(), int(list.size()));
            else
                dc_.Polygon(list.data(), int(list.size()));
        }
        break;
    }
    case emr::RECTANGLE:
    case emr::ELLIPSE:
        if (need(24)) {
            const RECT r = rectAt(o + 8);
            if (rectOk(r))
                type == emr::RECTANGLE ? dc_.Rectangle(&r) : dc_.Ellipse(&r);
        }
        break;
    case emr::ROUNDRECT:
        if (need(32)) {
            const RECT r = rectAt(o + 8);
            if (rectOk(r))
                dc_.RoundRect(r.left, r.top, r.right, r.bottom, std::clamp(in_.i32(o + 24), 0, 1 << 20),
                              std::clamp(in_.i32(o + 28), 0, 1 << 20));
        }
        break;
    case emr::ARC:
    case emr::PIE:
    case emr::CHORD:
        if (need(40)) {
            const RECT r = rectAt(o + 8);
            const RECT ends = rectAt(o + 24);
            if (rectOk(r) && rectOk(ends)) {
                POINT start{ends.left, ends.top}, end{ends.right, ends.bottom};
                if (type == emr::ARC)
                    dc_.Arc(&r, start, end);
                else if (type == emr::PIE)
                    dc_.Pie(&r, start, end);
                else
                    dc_.Chord(&r, start, end);
            }
        }
        break;
    case emr::SETPIXELV:
        if (need(20)) dc_.SetPixelV(coord(o + 8), coord(o + 12), in_.u32(o + 16));
        break;
    case emr::EXTTEXTOUTW:
        if (need(76)) {
            const std::int32_t x = coord(o + 36), y = coord(o + 40);
            const std::uint32_t chars = in_.u32(o + 44), offString = in_.u32(o + 48);
            const std::uint32_t options = in_.u32(o + 52);
            const RECT r = rectAt(o + 56);
            const std::uint32_t offDx = in_.u32(o + 72);
            if (chars > 0x10000 || offString > size || std::size_t(chars) * 2 > size - offString ||
                !rectOk(r) || !rectOk(RECT{x, y, x, y}))
                break;
            QString text;
            text.reserve(chars);
            for (std::uint32_t i = 0; i < chars; ++i)
                text += QChar(in_.u16(o + offString + 2 * std::size_t(i)));
            std::vector<int> dx;
            if (offDx && offDx <= size && std::size_t(chars) * 4 <= size - offDx)
                for (std::uint32_t i = 0; i < chars; ++i)
                    dx.push_back(std::clamp(in_.i32(o + offDx + 4 * std::size_t(i)), -100000, 100000));
            const std::string bytes = textToBytes(text);
            const QString back = textFromBytes(bytes.c_str(), int(bytes.size()));
            const bool useDx = !dx.empty() && std::size_t(back.size()) == dx.size();
            const bool hasRect = r.right > r.left && r.bottom > r.top;
            dc_.ExtTextOut(x, y, hasRect ? (options & (ETO_OPAQUE | ETO_CLIPPED)) : 0, hasRect ? &r : nullptr,
                           bytes.c_str(), UINT(bytes.size()), useDx ? dx.data() : nullptr);
        }
        break;
    case emr::BITBLT:
    case emr::STRETCHBLT:
        if (need(100)) {
            const std::int32_t x = coord(o + 24), y = coord(o + 28), cx = coord(o + 32), cy = coord(o + 36);
            const DWORD rop = in_.u32(o + 40);
            const std::uint32_t cbBmi = in_.u32(o + 88);
            if (cbBmi == 0) {
                dc_.PatBlt(x, y, cx, cy, rop);
                break;
            }
            CBitmap source;
            bool bottomUp = true;
            if (!bitmap(o, size, in_.u32(o + 84), cbBmi, in_.u32(o + 92), in_.u32(o + 96), source, bottomUp))
                break;
            int xSrc = coord(o + 44), ySrc = coord(o + 48);
            int cxSrc = cx, cySrc = cy;
            if (type == emr::STRETCHBLT && need(108))
                cxSrc = coord(o + 100), cySrc = coord(o + 104);
            dc_.StretchBitmap(x, y, cx, cy, &source, xSrc, ySrc, cxSrc, cySrc, rop);
        }
        break;
    case emr::STRETCHDIBITS:
        if (need(80)) {
            const std::int32_t x = coord(o + 24), y = coord(o + 28);
            const std::int32_t xSrc = coord(o + 32), ySrc = coord(o + 36);
            const std::int32_t cxSrc = coord(o + 40), cySrc = coord(o + 44);
            const DWORD rop = in_.u32(o + 68);
            const std::int32_t cx = coord(o + 72), cy = coord(o + 76);
            CBitmap source;
            bool bottomUp = true;
            if (!bitmap(o, size, in_.u32(o + 48), in_.u32(o + 52), in_.u32(o + 56), in_.u32(o + 60), source, bottomUp))
                break;
            const int top = bottomUp ? source.GetHeight() - ySrc - cySrc : ySrc;
            dc_.StretchBitmap(x, y, cx, cy, &source, xSrc, top, cxSrc, cySrc, rop);
        }
        break;
    case emr::FILLRGN:
        if (need(32)) {
            CRgn area;
            const std::uint32_t cbData = in_.u32(o + 24);
            auto* brush = dynamic_cast<CBrush*>(object(in_.u32(o + 28)));
            if (brush && cbData <= size - 32 && region(o + 32, cbData, area)) {
                dc_.FillRgn(&area, brush);
            }
        }
        break;
    case emr::EXTSELECTCLIPRGN:
        if (need(16)) {
            const std::uint32_t cbData = in_.u32(o + 8);
            const int mode = in_.i32(o + 12);
            if (cbData == 0) {
                if (mode == RGN_COPY)
                    selectClip(nullptr, RGN_COPY);
            } else if (cbData <= size - 16 && mode >= RGN_AND && mode <= RGN_COPY) {
                CRgn area;
                if (region(o + 16, cbData, area))
                    selectClip(&area, mode);
            }
        }
        break;
    case emr::INTERSECTCLIPRECT:
    case emr::EXCLUDECLIPRECT:
        if (need(24)) {
            const RECT r = rectAt(o + 8);
            if (rectOk(r))
                type == emr::INTERSECTCLIPRECT ? dc_.IntersectClipRect(&r) : dc_.ExcludeClipRect(&r);
        }
        break;
    default:
        break;  // records without effect here (comments, palettes, paths) are skipped
    }
}

bool Player::play(const RECT& dest)
{
    if (!header(dest))
        return false;
    const int base = dc_.SaveDC();
    hasBaseClip_ = dc_.GetClipRgn(&baseClip_) == 1;
    applyMapping();
    std::size_t o = in_.u32(4);
    bool ended = false;
    while (in_.has(o, 8) && ok_) {
        const std::uint32_t type = in_.u32(o), size = in_.u32(o + 4);
        if (size < 8 || size % 4 || !in_.has(o, size)) {
            ok_ = false;
            break;
        }
        if (type == emr::EOF_) {
            ended = true;
            break;
        }
        record(type, o, size);
        o += size;
    }
    dc_.RestoreDC(base);
    return ok_ && ended;
}

} // namespace

BOOL CDC::PlayMetaFile(HENHMETAFILE metaFile, LPCRECT bounds)
{
    if (!metaFile || !bounds)
        return FALSE;
    Bytes bytes(metaFile->bytes.data(), metaFile->bytes.size());
    Player player(*this, bytes);
    return player.play(*bounds) ? TRUE : FALSE;
}
