#include "platform/gdi/CDC.h"

#include "platform/gdi/EmfRecorder.h"
#include "platform/gdi/GdiInternal.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>

namespace {

std::mutex& registryLock()
{
    static std::mutex lock;
    return lock;
}
std::map<HDC, CDC*>& registry()
{
    static std::map<HDC, CDC*> devices;
    return devices;
}

// (a * b) / c rounded half away from zero, without overflow for 32-bit inputs.
int mulDivRound(std::int64_t a, std::int64_t b, std::int64_t c)
{
    if (c == 0)
        return 0;
    std::int64_t n = a * b;
    bool negative = (n < 0) != (c < 0);
    std::int64_t an = n < 0 ? -n : n, ac = c < 0 ? -c : c;
    std::int64_t q = (an + ac / 2) / ac;
    q = negative ? -q : q;
    return int(std::clamp<std::int64_t>(q, INT32_MIN, INT32_MAX));
}

CBitmap* defaultBitmap()
{
    static CBitmap* bitmap = [] {
        auto* b = new CBitmap;
        b->CreateBitmap(1, 1, 1, 1, nullptr);
        return b;
    }();
    return bitmap;
}

QRect normalisedRect(QPoint a, QPoint b)
{
    int l = std::min(a.x(), b.x()), r = std::max(a.x(), b.x());
    int t = std::min(a.y(), b.y()), bo = std::max(a.y(), b.y());
    return QRect(l, t, r - l, bo - t);
}

int regionType(const QRegion& region)
{
    if (region.isEmpty())
        return NULLREGION;
    return region.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

bool hatchPixel(int hatch, int x, int y)
{
    switch (hatch) {
    case HS_HORIZONTAL: return y == 0;
    case HS_VERTICAL: return x == 0;
    case HS_FDIAGONAL: return x == y;
    case HS_BDIAGONAL: return x + y == 7;
    case HS_CROSS: return x == 0 || y == 0;
    case HS_DIAGCROSS: return x == y || x + y == 7;
    default: return false;
    }
}

} // namespace

// ---------------------------------------------------------------------------
// CDCPrivate

CDCPrivate::CDCPrivate(CDC* owner) : q(owner)
{
    s.pen = CPen::FromStock(BLACK_PEN);
    s.penData = s.pen->data();
    s.brush = CBrush::FromStock(WHITE_BRUSH);
    s.brushData = s.brush->data();
    s.font = CFont::FromStock(SYSTEM_FONT);
    s.fontData = s.font->data();
}

CDCPrivate::~CDCPrivate() = default;

bool CDCPrivate::monochrome() const
{
    if (kind != SurfaceKind::Image)
        return false;
    const BitmapData* pixels = gdiCast<BitmapData>(bitmapData, GdiKind::Bitmap);
    return memoryDC && pixels && pixels->monochrome;
}

QRect CDCPrivate::surfaceRect() const
{
    switch (kind) {
    case SurfaceKind::Image: return image ? image->rect() : QRect();
    case SurfaceKind::Painter: return QRect(QPoint(0, 0), painterSize);
    case SurfaceKind::Metafile: return recordingArea;
    default: return QRect();
    }
}

QRegion CDCPrivate::visibleRegion() const
{
    QRect area = surfaceRect();
    if (!systemClip.isEmpty())
        area &= systemClip;
    if (!s.hasClip)
        return QRegion(area);
    return s.clip.intersected(area);
}

// Device coordinates are kept within this range, so that sizes and sums of
// coordinates never overflow whatever logical values come in.
constexpr std::int64_t kDeviceLimit = 1 << 27;

// Sums of caller coordinates wrap like 32-bit registers instead of overflowing.
static int addWrap(int a, int b)
{
    return wavemill_detail::addWrap(a, b);
}

static int clampDevice(std::int64_t v)
{
    return int(std::clamp<std::int64_t>(v, -kDeviceLimit, kDeviceLimit));
}

QPoint CDCPrivate::toDevice(int x, int y) const
{
    if (s.mapMode == MM_TEXT)
        return QPoint(clampDevice(std::int64_t(x) - s.windowOrg.x() + s.viewportOrg.x()),
                      clampDevice(std::int64_t(y) - s.windowOrg.y() + s.viewportOrg.y()));
    return QPoint(clampDevice(std::int64_t(mulDivRound(std::int64_t(x) - s.windowOrg.x(), s.viewportExt.width(),
                                                       s.windowExt.width())) + s.viewportOrg.x()),
                  clampDevice(std::int64_t(mulDivRound(std::int64_t(y) - s.windowOrg.y(), s.viewportExt.height(),
                                                       s.windowExt.height())) + s.viewportOrg.y()));
}

QPointF CDCPrivate::toDeviceF(double x, double y) const
{
    return QPointF((x - s.windowOrg.x()) * xScale() + s.viewportOrg.x(),
                   (y - s.windowOrg.y()) * yScale() + s.viewportOrg.y());
}

QRect CDCPrivate::toDeviceRect(int l, int t, int r, int b) const
{
    return normalisedRect(toDevice(l, t), toDevice(r, b));
}

double CDCPrivate::xScale() const
{
    if (s.mapMode == MM_TEXT || s.windowExt.width() == 0)
        return 1.0;
    return double(s.viewportExt.width()) / double(s.windowExt.width());
}

double CDCPrivate::yScale() const
{
    if (s.mapMode == MM_TEXT || s.windowExt.height() == 0)
        return 1.0;
    return double(s.viewportExt.height()) / double(s.windowExt.height());
}

void CDCPrivate::applyIsotropic()
{
    if (s.mapMode != MM_ISOTROPIC || s.windowExt.width() == 0 || s.windowExt.height() == 0)
        return;
    double sx = std::fabs(double(s.viewportExt.width()) / s.windowExt.width());
    double sy = std::fabs(double(s.viewportExt.height()) / s.windowExt.height());
    if (sx > sy) {
        int w = int(std::lround(sy * std::abs(s.windowExt.width())));
        s.viewportExt.setWidth(s.viewportExt.width() < 0 ? -w : w);
    } else if (sy > sx) {
        int h = int(std::lround(sx * std::abs(s.windowExt.height())));
        s.viewportExt.setHeight(s.viewportExt.height() < 0 ? -h : h);
    }
}

bool CDCPrivate::penIsNull() const
{
    const PenData* pen = gdiCast<PenData>(s.penData, GdiKind::Pen);
    return !pen || pen->style == PS_NULL;
}

int CDCPrivate::penDeviceWidth() const
{
    const PenData* pen = gdiCast<PenData>(s.penData, GdiKind::Pen);
    if (!pen || pen->style == PS_NULL)
        return 0;
    if (!pen->geometric && pen->width <= 1)
        return 1;
    return std::clamp(roundToInt(pen->width * std::fabs(xScale())), 1, 1 << 20);
}

QPen CDCPrivate::devicePen() const
{
    const PenData* pen = gdiCast<PenData>(s.penData, GdiKind::Pen);
    if (!pen || pen->style == PS_NULL)
        return QPen(Qt::NoPen);
    const QColor color = toQColor(pen->color);
    const bool wide = pen->geometric || pen->width > 1;
    QPen result(color, wide ? penDeviceWidth() : 0);
    const bool dashed = pen->style >= PS_DASH && pen->style <= PS_DASHDOTDOT;
    if (!wide) {
        // Both end pixels are drawn; lines then leave out their end point
        // explicitly (see paint), whatever direction they run.
        result.setCapStyle(Qt::SquareCap);
        result.setJoinStyle(Qt::MiterJoin);
        switch (pen->style) {
        case PS_DASH: result.setDashPattern({18, 6}); break;
        case PS_DOT: result.setDashPattern({3, 3}); break;
        case PS_DASHDOT: result.setDashPattern({9, 6, 3, 6}); break;
        case PS_DASHDOTDOT: result.setDashPattern({9, 3, 3, 3, 3, 3}); break;
        default: break;
        }
        return result;
    }
    switch (pen->endCap) {
    case PS_ENDCAP_SQUARE: result.setCapStyle(Qt::SquareCap); break;
    case PS_ENDCAP_FLAT: result.setCapStyle(Qt::FlatCap); break;
    default: result.setCapStyle(dashed ? Qt::FlatCap : Qt::RoundCap); break;
    }
    switch (pen->join) {
    case PS_JOIN_BEVEL: result.setJoinStyle(Qt::BevelJoin); break;
    case PS_JOIN_MITER: result.setJoinStyle(Qt::MiterJoin); break;
    default: result.setJoinStyle(Qt::RoundJoin); break;
    }
    switch (pen->style) {
    case PS_DASH: result.setDashPattern({3, 1}); break;
    case PS_DOT: result.setDashPattern({1, 1}); break;
    case PS_DASHDOT: result.setDashPattern({3, 1, 1, 1}); break;
    case PS_DASHDOTDOT: result.setDashPattern({3, 1, 1, 1, 1, 1}); break;
    default: break;
    }
    return result;
}

bool CDCPrivate::brushIsNull(const GdiData* data) const
{
    const auto* brush = data && data->kind == GdiKind::Brush ? static_cast<const BrushData*>(data) : nullptr;
    return !brush || brush->style == BS_NULL;
}

QBrush CDCPrivate::deviceBrush(const GdiData* data) const
{
    const auto* brush = data && data->kind == GdiKind::Brush ? static_cast<const BrushData*>(data) : nullptr;
    if (!brush || brush->style == BS_NULL)
        return QBrush(Qt::NoBrush);
    if (brush->style == BS_SOLID)
        return QBrush(toQColor(brush->color));
    QImage tile(8, 8, QImage::Format_ARGB32_Premultiplied);
    if (brush->style == BS_HATCHED) {
        tile.fill(s.bkMode == OPAQUE ? toQRgb(s.bkColor) : 0u);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                if (hatchPixel(brush->hatch, x, y))
                    tile.setPixel(x, y, toQRgb(brush->color));
    } else if (brush->monoPattern) {
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                tile.setPixel(x, y, (brush->pattern.pixel(x, y) & 0xFFFFFF) ? toQRgb(s.bkColor)
                                                                            : toQRgb(s.textColor));
    } else {
        tile = brush->pattern.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    return QBrush(tile);
}

QFont CDCPrivate::deviceFont() const
{
    const FontData* font = gdiCast<FontData>(s.fontData, GdiKind::Font);
    LOGFONT lf{};
    if (font)
        lf = font->logFont;
    return resolveFont(lf, yScale());
}

void CDCPrivate::touch(const QRect& deviceRect)
{
    if (deviceRect.isEmpty())
        return;
    changed = changed.isEmpty() ? deviceRect : changed.united(deviceRect);
    if (changeListener)
        changeListener(fromQRect(deviceRect));
}

void CDCPrivate::normaliseMono(const QRect& area)
{
    if (!image)
        return;
    QRect r = area & image->rect();
    for (int y = r.top(); y <= r.bottom(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image->scanLine(y));
        for (int x = r.left(); x <= r.right(); ++x)
            line[x] = qGray(line[x]) >= 128 ? 0xFFFFFFFFu : 0xFF000000u;
    }
}

// Pixels a pen reaches beyond the path it strokes.
static int penMargin(const CDCPrivate* d)
{
    return d->cosmeticPen() ? 0 : (d->penDeviceWidth() + 1) / 2;
}

// Bounding box of a cosmetic line without its end point.
static QRect lineBox(QPoint a, QPoint b)
{
    const int dx = b.x() - a.x(), dy = b.y() - a.y();
    QPoint last = b;
    if (std::abs(dx) >= std::abs(dy))
        last.rx() -= (dx > 0) - (dx < 0);
    else
        last.ry() -= (dy > 0) - (dy < 0);
    return QRect(QPoint(std::min(a.x(), last.x()), std::min(a.y(), last.y())),
                 QPoint(std::max(a.x(), last.x()), std::max(a.y(), last.y())));
}

bool CDCPrivate::cosmeticPen() const
{
    const PenData* pen = gdiCast<PenData>(s.penData, GdiKind::Pen);
    return pen && !pen->geometric && pen->width <= 1;
}

bool CDCPrivate::paint(const QRect& bounds, int rop2, const std::function<void(QPainter&)>& draw,
                       const QPoint* excluded)
{
    const int mode = rop2 < 0 ? s.rop2 : rop2;
    if (kind == SurfaceKind::None || kind == SurfaceKind::Metafile || bounds.isEmpty())
        return false;
    const QRegion visible = visibleRegion();
    const QRect area = visible.boundingRect() & bounds;
    if (area.isEmpty())
        return false;
    if (kind == SurfaceKind::Painter) {
        if (!painter || mode == R2_NOP)
            return false;
        painter->save();
        painter->setClipRegion(visible);
        painter->setRenderHint(QPainter::Antialiasing, false);
        draw(*painter);
        painter->restore();
        return true;
    }
    if (!image || image->isNull() || mode == R2_NOP)
        return false;
    if (mode == R2_COPYPEN) {
        const bool keep = excluded && image->rect().contains(*excluded);
        const QRgb kept = keep ? image->pixel(*excluded) : 0;
        {
            QPainter p(image);
            if (visible.rectCount() == 1)
                p.setClipRect(area);
            else
                p.setClipRegion(visible & area);
            draw(p);
        }
        if (keep)
            image->setPixel(*excluded, kept);
    } else {
        // Other raster modes: draw the figure into a layer, then combine each
        // covered pixel with the target once.
        QImage layer(area.size(), QImage::Format_ARGB32_Premultiplied);
        layer.fill(0u);
        {
            QPainter p(&layer);
            p.translate(-area.topLeft());
            p.setClipRegion(visible & area);
            draw(p);
        }
        if (excluded && area.contains(*excluded))
            layer.setPixel(*excluded - area.topLeft(), 0u);
        for (int y = 0; y < area.height(); ++y) {
            const auto* source = reinterpret_cast<const QRgb*>(layer.constScanLine(y));
            auto* target = reinterpret_cast<QRgb*>(image->scanLine(area.top() + y)) + area.left();
            for (int x = 0; x < area.width(); ++x) {
                if (qAlpha(source[x]) < 128)
                    continue;
                target[x] = applyRop2(mode, qUnpremultiply(source[x]), target[x]);
            }
        }
    }
    if (monochrome())
        normaliseMono(area);
    touch(area);
    return true;
}

bool CDCPrivate::rop3(const QRect& dest, const QImage* source, DWORD rop)
{
    const unsigned code = (rop >> 16) & 0xFF;
    const bool usesPattern = ((code >> 4) & 0xF) != (code & 0xF);
    if (kind == SurfaceKind::Painter) {
        if (!painter)
            return false;
        painter->save();
        painter->setClipRegion(visibleRegion());
        if (source)
            painter->drawImage(dest.topLeft(), *source);
        else if (usesPattern)
            painter->fillRect(dest, deviceBrush(s.brushData.get()));
        painter->restore();
        return true;
    }
    if (kind != SurfaceKind::Image || !image)
        return false;
    const QRegion visible = visibleRegion() & dest;
    const QRect area = visible.boundingRect();
    if (area.isEmpty())
        return false;
    QImage pattern;
    if (usesPattern) {
        pattern = QImage(area.size(), QImage::Format_RGB32);
        pattern.fill(toQRgb(s.bkColor));
        QPainter p(&pattern);
        p.translate(-area.topLeft());
        p.fillRect(area, deviceBrush(s.brushData.get()));
    }
    for (const QRect& part : visible) {
        for (int y = part.top(); y <= part.bottom(); ++y) {
            auto* target = reinterpret_cast<QRgb*>(image->scanLine(y));
            const QRgb* sourceLine =
                source ? reinterpret_cast<const QRgb*>(source->constScanLine(y - dest.top())) : nullptr;
            const QRgb* patternLine =
                usesPattern ? reinterpret_cast<const QRgb*>(pattern.constScanLine(y - area.top())) : nullptr;
            for (int x = part.left(); x <= part.right(); ++x) {
                unsigned p = patternLine ? patternLine[x - area.left()] : 0;
                unsigned sv = sourceLine ? sourceLine[x - dest.left()] : 0;
                target[x] = 0xFF000000u | applyRop3(code, p, sv, target[x]);
            }
        }
    }
    if (monochrome())
        normaliseMono(area);
    touch(area);
    return true;
}

// ---------------------------------------------------------------------------
// Construction and handles

CDC::CDC() : d(std::make_unique<CDCPrivate>(this))
{
    m_hDC = reinterpret_cast<HDC>(d.get());
    m_hAttribDC = m_hDC;
    std::lock_guard guard(registryLock());
    registry()[m_hDC] = this;
}

CDC::~CDC()
{
    std::lock_guard guard(registryLock());
    registry().erase(reinterpret_cast<HDC>(d.get()));
}

CDC* CDC::FromHandle(HDC handle)
{
    std::lock_guard guard(registryLock());
    auto found = registry().find(handle);
    return found == registry().end() ? nullptr : found->second;
}

void CDC::SetAttribDC(HDC attribute)
{
    m_hAttribDC = attribute;
}

void CDC::SetOutputDC(HDC output)
{
    m_hDC = output;
}

BOOL CDC::CreateCompatibleDC(CDC* dc)
{
    if (dc)
        d->caps = dc->d->caps;
    else
        d->caps = DeviceCaps{};
    d->caps.technology = DT_RASDISPLAY;
    d->kind = SurfaceKind::Image;
    d->memoryDC = true;
    d->bitmap = defaultBitmap();
    d->bitmapData = d->bitmap->data();
    d->image = &d->bitmap->pixels()->image;
    return TRUE;
}

BOOL CDC::DeleteDC()
{
    d->kind = SurfaceKind::None;
    d->image = nullptr;
    d->bitmap = nullptr;
    d->bitmapData.reset();
    d->memoryDC = false;
    return TRUE;
}

BOOL CDC::IsPrinting() const
{
    return m_bPrinting;
}

int CDC::GetDeviceCaps(int index) const
{
    const DeviceCaps& caps = d->caps;
    const bool mono = d->monochrome();
    const QRect surface = d->surfaceRect();
    switch (index) {
    case TECHNOLOGY: return caps.technology;
    case HORZSIZE: return caps.horzSizeMM;
    case VERTSIZE: return caps.vertSizeMM;
    case HORZRES: return d->kind == SurfaceKind::Image && !d->memoryDC ? surface.width() : caps.horzRes;
    case VERTRES: return d->kind == SurfaceKind::Image && !d->memoryDC ? surface.height() : caps.vertRes;
    case BITSPIXEL: return mono ? 1 : caps.bitsPixel;
    case PLANES: return 1;
    case NUMCOLORS: return mono ? 2 : caps.numColors;
    case NUMBRUSHES:
    case NUMPENS: return -1;
    case RASTERCAPS: return RC_BITBLT | RC_STRETCHBLT;
    case LOGPIXELSX: return caps.logPixelsX;
    case LOGPIXELSY: return caps.logPixelsY;
    case PHYSICALWIDTH: return caps.horzRes;
    case PHYSICALHEIGHT: return caps.vertRes;
    case PHYSICALOFFSETX:
    case PHYSICALOFFSETY: return 0;
    default: return 0;
    }
}

// ---------------------------------------------------------------------------
// Objects and state

CPen* CDC::SelectObject(CPen* pen)
{
    if (!pen || !gdiCast<PenData>(pen->data(), GdiKind::Pen))
        return nullptr;
    CPen* previous = d->s.pen;
    d->s.pen = pen;
    d->s.penData = pen->data();
    return previous;
}

CBrush* CDC::SelectObject(CBrush* brush)
{
    if (!brush || !gdiCast<BrushData>(brush->data(), GdiKind::Brush))
        return nullptr;
    CBrush* previous = d->s.brush;
    d->s.brush = brush;
    d->s.brushData = brush->data();
    return previous;
}

CFont* CDC::SelectObject(CFont* font)
{
    if (!font || !gdiCast<FontData>(font->data(), GdiKind::Font))
        return nullptr;
    CFont* previous = d->s.font;
    d->s.font = font;
    d->s.fontData = font->data();
    return previous;
}

CBitmap* CDC::SelectObject(CBitmap* bitmap)
{
    if (!d->memoryDC || !bitmap || !bitmap->pixels())
        return nullptr;
    CBitmap* previous = d->bitmap;
    d->bitmap = bitmap;
    d->bitmapData = bitmap->data();
    d->image = &bitmap->pixels()->image;
    return previous;
}

int CDC::SelectObject(CRgn* region)
{
    return SelectClipRgn(region);
}

CGdiObject* CDC::SelectObject(CGdiObject* object)
{
    if (auto* pen = dynamic_cast<CPen*>(object))
        return SelectObject(pen);
    if (auto* brush = dynamic_cast<CBrush*>(object))
        return SelectObject(brush);
    if (auto* font = dynamic_cast<CFont*>(object))
        return SelectObject(font);
    if (auto* bitmap = dynamic_cast<CBitmap*>(object))
        return SelectObject(bitmap);
    return nullptr;
}

CGdiObject* CDC::SelectStockObject(int index)
{
    CGdiObject* stock = CGdiObject::FromStock(index);
    if (auto* pen = dynamic_cast<CPen*>(stock))
        return SelectObject(pen);
    if (auto* brush = dynamic_cast<CBrush*>(stock))
        return SelectObject(brush);
    if (auto* font = dynamic_cast<CFont*>(stock))
        return SelectObject(font);
    return nullptr;
}

CPen* CDC::GetCurrentPen() const { return d->s.pen; }
CBrush* CDC::GetCurrentBrush() const { return d->s.brush; }
CFont* CDC::GetCurrentFont() const { return d->s.font; }
CBitmap* CDC::GetCurrentBitmap() const { return d->bitmap; }

int CDC::SaveDC()
{
    d->saved.push_back(d->s);
    return int(d->saved.size());
}

BOOL CDC::RestoreDC(int savedDC)
{
    const int depth = int(d->saved.size());
    int level = savedDC < 0 ? depth + savedDC + 1 : savedDC;
    if (level < 1 || level > depth)
        return FALSE;
    d->s = d->saved[std::size_t(level - 1)];
    d->saved.resize(std::size_t(level - 1));
    return TRUE;
}

int CDC::SetBkMode(int mode)
{
    int previous = d->s.bkMode;
    if (mode == TRANSPARENT || mode == OPAQUE)
        d->s.bkMode = mode;
    return previous;
}
int CDC::GetBkMode() const { return d->s.bkMode; }

COLORREF CDC::SetBkColor(COLORREF color)
{
    COLORREF previous = d->s.bkColor;
    d->s.bkColor = color & 0xFFFFFF;
    return previous;
}
COLORREF CDC::GetBkColor() const { return d->s.bkColor; }

COLORREF CDC::SetTextColor(COLORREF color)
{
    COLORREF previous = d->s.textColor;
    d->s.textColor = color & 0xFFFFFF;
    return previous;
}
COLORREF CDC::GetTextColor() const { return d->s.textColor; }

UINT CDC::SetTextAlign(UINT flags)
{
    UINT previous = d->s.textAlign;
    d->s.textAlign = flags;
    return previous;
}
UINT CDC::GetTextAlign() const { return d->s.textAlign; }

int CDC::SetROP2(int mode)
{
    int previous = d->s.rop2;
    if (mode >= R2_BLACK && mode <= R2_WHITE)
        d->s.rop2 = mode;
    return previous;
}
int CDC::GetROP2() const { return d->s.rop2; }

int CDC::SetPolyFillMode(int mode)
{
    int previous = d->s.polyFillMode;
    if (mode == ALTERNATE || mode == WINDING)
        d->s.polyFillMode = mode;
    return previous;
}
int CDC::GetPolyFillMode() const { return d->s.polyFillMode; }

int CDC::SetStretchBltMode(int mode)
{
    int previous = d->s.stretchMode;
    if (mode >= BLACKONWHITE && mode <= HALFTONE)
        d->s.stretchMode = mode;
    return previous;
}
int CDC::GetStretchBltMode() const { return d->s.stretchMode; }

// ---------------------------------------------------------------------------
// Mapping

int CDC::SetMapMode(int mode)
{
    int previous = d->s.mapMode;
    if (mode < MM_TEXT || mode > MM_ANISOTROPIC)
        return previous;
    d->s.mapMode = mode;
    const int dpiX = d->caps.logPixelsX, dpiY = d->caps.logPixelsY;
    auto fixed = [this, dpiX, dpiY](int unitsPerInch) {
        d->s.windowExt = QSize(unitsPerInch, unitsPerInch);
        d->s.viewportExt = QSize(dpiX, -dpiY);
    };
    switch (mode) {
    case MM_TEXT:
        d->s.windowExt = QSize(1, 1);
        d->s.viewportExt = QSize(1, 1);
        break;
    case MM_LOMETRIC: fixed(254); break;
    case MM_HIMETRIC: fixed(2540); break;
    case MM_LOENGLISH: fixed(100); break;
    case MM_HIENGLISH: fixed(1000); break;
    case MM_TWIPS: fixed(1440); break;
    case MM_ISOTROPIC:
        if (previous != MM_ISOTROPIC && previous != MM_ANISOTROPIC)
            d->s.windowExt = QSize(1, 1), d->s.viewportExt = QSize(1, 1);
        d->applyIsotropic();
        break;
    default:
        if (previous != MM_ISOTROPIC && previous != MM_ANISOTROPIC)
            d->s.windowExt = QSize(1, 1), d->s.viewportExt = QSize(1, 1);
        break;
    }
    return previous;
}
int CDC::GetMapMode() const { return d->s.mapMode; }

CPoint CDC::SetWindowOrg(int x, int y)
{
    CPoint previous(d->s.windowOrg.x(), d->s.windowOrg.y());
    d->s.windowOrg = QPoint(x, y);
    return previous;
}
CPoint CDC::GetWindowOrg() const { return CPoint(d->s.windowOrg.x(), d->s.windowOrg.y()); }
CPoint CDC::OffsetWindowOrg(int dx, int dy)
{
    CPoint previous = GetWindowOrg();
    d->s.windowOrg = QPoint(int(std::uint32_t(d->s.windowOrg.x()) + std::uint32_t(dx)),
                            int(std::uint32_t(d->s.windowOrg.y()) + std::uint32_t(dy)));
    return previous;
}

CPoint CDC::SetViewportOrg(int x, int y)
{
    CPoint previous(d->s.viewportOrg.x(), d->s.viewportOrg.y());
    d->s.viewportOrg = QPoint(x, y);
    return previous;
}
CPoint CDC::GetViewportOrg() const { return CPoint(d->s.viewportOrg.x(), d->s.viewportOrg.y()); }
CPoint CDC::OffsetViewportOrg(int dx, int dy)
{
    CPoint previous = GetViewportOrg();
    d->s.viewportOrg = QPoint(int(std::uint32_t(d->s.viewportOrg.x()) + std::uint32_t(dx)),
                              int(std::uint32_t(d->s.viewportOrg.y()) + std::uint32_t(dy)));
    return previous;
}

CSize CDC::SetWindowExt(int cx, int cy)
{
    CSize previous(d->s.windowExt.width(), d->s.windowExt.height());
    if ((d->s.mapMode == MM_ISOTROPIC || d->s.mapMode == MM_ANISOTROPIC) && cx != 0 && cy != 0) {
        d->s.windowExt = QSize(cx, cy);
        d->applyIsotropic();
    }
    return previous;
}
CSize CDC::GetWindowExt() const { return CSize(d->s.windowExt.width(), d->s.windowExt.height()); }

CSize CDC::SetViewportExt(int cx, int cy)
{
    CSize previous(d->s.viewportExt.width(), d->s.viewportExt.height());
    if ((d->s.mapMode == MM_ISOTROPIC || d->s.mapMode == MM_ANISOTROPIC) && cx != 0 && cy != 0) {
        d->s.viewportExt = QSize(cx, cy);
        d->applyIsotropic();
    }
    return previous;
}
CSize CDC::GetViewportExt() const { return CSize(d->s.viewportExt.width(), d->s.viewportExt.height()); }

void CDC::LPtoDP(LPPOINT points, int count) const
{
    for (int i = 0; points && i < count; ++i) {
        QPoint p = d->toDevice(points[i].x, points[i].y);
        points[i].x = p.x();
        points[i].y = p.y();
    }
}

void CDC::LPtoDP(LPRECT rect) const
{
    if (!rect)
        return;
    LPtoDP(reinterpret_cast<LPPOINT>(rect), 2);
}

void CDC::LPtoDP(LPSIZE size) const
{
    if (!size)
        return;
    if (d->s.mapMode != MM_TEXT) {
        size->cx = mulDivRound(size->cx, d->s.viewportExt.width(), d->s.windowExt.width());
        size->cy = mulDivRound(size->cy, d->s.viewportExt.height(), d->s.windowExt.height());
    }
}

void CDC::DPtoLP(LPPOINT points, int count) const
{
    for (int i = 0; points && i < count; ++i) {
        const DCState& s = d->s;
        if (s.mapMode == MM_TEXT) {
            points[i].x = LONG(std::clamp<std::int64_t>(std::int64_t(points[i].x) - s.viewportOrg.x() + s.windowOrg.x(),
                                                        INT32_MIN, INT32_MAX));
            points[i].y = LONG(std::clamp<std::int64_t>(std::int64_t(points[i].y) - s.viewportOrg.y() + s.windowOrg.y(),
                                                        INT32_MIN, INT32_MAX));
        } else {
            points[i].x = LONG(std::clamp<std::int64_t>(
                std::int64_t(mulDivRound(std::int64_t(points[i].x) - s.viewportOrg.x(), s.windowExt.width(),
                                         s.viewportExt.width())) + s.windowOrg.x(), INT32_MIN, INT32_MAX));
            points[i].y = LONG(std::clamp<std::int64_t>(
                std::int64_t(mulDivRound(std::int64_t(points[i].y) - s.viewportOrg.y(), s.windowExt.height(),
                                         s.viewportExt.height())) + s.windowOrg.y(), INT32_MIN, INT32_MAX));
        }
    }
}

void CDC::DPtoLP(LPRECT rect) const
{
    if (!rect)
        return;
    DPtoLP(reinterpret_cast<LPPOINT>(rect), 2);
}

void CDC::DPtoLP(LPSIZE size) const
{
    if (!size)
        return;
    if (d->s.mapMode != MM_TEXT) {
        size->cx = mulDivRound(size->cx, d->s.windowExt.width(), d->s.viewportExt.width());
        size->cy = mulDivRound(size->cy, d->s.windowExt.height(), d->s.viewportExt.height());
    }
}

// ---------------------------------------------------------------------------
// Clipping

int CDC::GetClipBox(LPRECT rect) const
{
    const QRegion visible = d->visibleRegion();
    if (rect) {
        const QRect box = visible.boundingRect();
        if (box.isEmpty()) {
            *rect = CRect();
        } else {
            POINT corners[2] = {{box.left(), box.top()}, {box.right() + 1, box.bottom() + 1}};
            DPtoLP(corners, 2);
            CRect logical(std::min(corners[0].x, corners[1].x), std::min(corners[0].y, corners[1].y),
                          std::max(corners[0].x, corners[1].x), std::max(corners[0].y, corners[1].y));
            *rect = logical;
        }
    }
    return regionType(visible);
}

int CDC::GetClipRgn(CRgn* region) const
{
    if (!d->s.hasClip || !region)
        return 0;
    region->CreateRectRgn(0, 0, 0, 0);
    for (const QRect& part : d->s.clip) {
        CRgn piece;
        piece.CreateRectRgn(part.left(), part.top(), part.right() + 1, part.bottom() + 1);
        region->CombineRgn(region, &piece, RGN_OR);
    }
    return 1;
}

int CDC::SelectClipRgn(CRgn* region)
{
    return SelectClipRgn(region, RGN_COPY);
}

int CDC::SelectClipRgn(CRgn* region, int mode)
{
    const RegionData* data = region ? gdiCast<RegionData>(region->data(), GdiKind::Region) : nullptr;
    DCState& s = d->s;
    if (mode == RGN_COPY) {
        s.hasClip = data != nullptr;
        s.clip = data ? data->region : QRegion();
        return regionType(d->visibleRegion());
    }
    if (!data)
        return RGN_ERROR;
    QRegion current = s.hasClip ? s.clip : QRegion(d->surfaceRect());
    switch (mode) {
    case RGN_AND: current = current.intersected(data->region); break;
    case RGN_OR: current = current.united(data->region); break;
    case RGN_XOR: current = current.xored(data->region); break;
    case RGN_DIFF: current = current.subtracted(data->region); break;
    default: return RGN_ERROR;
    }
    s.hasClip = true;
    s.clip = current;
    return regionType(d->visibleRegion());
}

int CDC::IntersectClipRect(int left, int top, int right, int bottom)
{
    QRect r = d->toDeviceRect(left, top, right, bottom);
    DCState& s = d->s;
    QRegion current = s.hasClip ? s.clip : QRegion(d->surfaceRect());
    s.clip = current.intersected(r);
    s.hasClip = true;
    return regionType(d->visibleRegion());
}

int CDC::IntersectClipRect(LPCRECT rect)
{
    return rect ? IntersectClipRect(rect->left, rect->top, rect->right, rect->bottom) : RGN_ERROR;
}

int CDC::ExcludeClipRect(int left, int top, int right, int bottom)
{
    QRect r = d->toDeviceRect(left, top, right, bottom);
    DCState& s = d->s;
    QRegion current = s.hasClip ? s.clip : QRegion(d->surfaceRect());
    s.clip = current.subtracted(r);
    s.hasClip = true;
    return regionType(d->visibleRegion());
}

int CDC::ExcludeClipRect(LPCRECT rect)
{
    return rect ? ExcludeClipRect(rect->left, rect->top, rect->right, rect->bottom) : RGN_ERROR;
}

int CDC::OffsetClipRgn(int dx, int dy)
{
    if (d->s.hasClip) {
        CSize delta(dx, dy);
        LPtoDP(&delta);
        d->s.clip.translate(delta.cx, delta.cy);
    }
    return regionType(d->visibleRegion());
}

BOOL CDC::PtVisible(int x, int y) const
{
    return d->visibleRegion().contains(d->toDevice(x, y));
}

BOOL CDC::RectVisible(LPCRECT rect) const
{
    if (!rect)
        return FALSE;
    QRect r = d->toDeviceRect(rect->left, rect->top, rect->right, rect->bottom);
    return !r.isEmpty() && d->visibleRegion().intersects(r);
}

// ---------------------------------------------------------------------------
// Lines and shapes

CPoint CDC::MoveTo(int x, int y)
{
    CPoint previous(d->s.currentPos.x(), d->s.currentPos.y());
    d->s.currentPos = QPoint(x, y);
    return previous;
}

CPoint CDC::GetCurrentPosition() const
{
    return CPoint(d->s.currentPos.x(), d->s.currentPos.y());
}

BOOL CDC::LineTo(int x, int y)
{
    const QPoint from = d->s.currentPos;
    const QPoint a = d->toDevice(from.x(), from.y());
    const QPoint b = d->toDevice(x, y);
    d->s.currentPos = QPoint(x, y);
    const int m = penMargin(d.get());
    const QRect bounds = d->cosmeticPen() ? lineBox(a, b)
                                          : QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                                                  QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())))
                                                .adjusted(-m, -m, m, m);
    if (d->recorder)
        d->recorder->lineTo(from, QPoint(x, y), bounds);
    if (d->penIsNull())
        return TRUE;
    const QPen pen = d->devicePen();
    d->paint(bounds, -1, [&](QPainter& p) {
        p.setPen(pen);
        p.drawLine(a, b);
    }, d->cosmeticPen() ? &b : nullptr);
    return TRUE;
}

BOOL CDC::Polyline(const POINT* points, int count)
{
    if (!points || count < 2)
        return FALSE;
    thread_local std::vector<QPoint> device;
    device.resize(std::size_t(count));
    // One pass gives the box of every point but the last; the last is added
    // apart, since a cosmetic pen leaves it out.
    int left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;
    const DCState& s = d->s;
    const bool plain = s.mapMode == MM_TEXT;
    const std::int64_t dx = std::int64_t(s.viewportOrg.x()) - s.windowOrg.x(),
                       dy = std::int64_t(s.viewportOrg.y()) - s.windowOrg.y();
    for (int i = 0; i < count; ++i) {
        QPoint p = plain ? QPoint(clampDevice(std::int64_t(points[i].x) + dx), clampDevice(std::int64_t(points[i].y) + dy))
                         : d->toDevice(points[i].x, points[i].y);
        device[std::size_t(i)] = p;
        if (i + 1 == count)
            break;
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }
    const QPoint& last = device[std::size_t(count - 1)];
    const QRect allButLast(QPoint(left, top), QPoint(right, bottom));
    QRect bounds;
    if (d->cosmeticPen()) {
        bounds = allButLast | lineBox(device[std::size_t(count - 2)], last);
    } else {
        const int m = penMargin(d.get());
        bounds = QRect(QPoint(std::min(left, last.x()) - m, std::min(top, last.y()) - m),
                       QPoint(std::max(right, last.x()) + m, std::max(bottom, last.y()) + m));
    }
    if (d->recorder)
        d->recorder->poly(false, points, count, bounds);
    if (d->penIsNull())
        return TRUE;
    // The last point is left out unless an earlier segment starts there (a
    // closed outline keeps its first corner).
    bool revisited = false;
    for (int i = 0; i + 2 < count && !revisited; ++i)
        revisited = device[std::size_t(i)] == last;
    const QPen pen = d->devicePen();
    d->paint(bounds, -1, [&](QPainter& p) {
        p.setPen(pen);
        p.drawPolyline(device.data(), count);
    }, d->cosmeticPen() && !revisited ? &last : nullptr);
    return TRUE;
}

BOOL CDC::Polygon(const POINT* points, int count)
{
    if (!points || count < 2)
        return FALSE;
    QPolygon polygon;
    polygon.reserve(count);
    for (int i = 0; i < count; ++i)
        polygon << d->toDevice(points[i].x, points[i].y);
    const int m = penMargin(d.get());
    const QRect bounds = polygon.boundingRect().adjusted(-m, -m, m, m);
    if (d->recorder)
        d->recorder->poly(true, points, count, bounds);
    const QPen pen = d->devicePen();
    const QBrush brush = d->deviceBrush(d->s.brushData.get());
    const Qt::FillRule rule = d->s.polyFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill;
    d->paint(bounds, -1, [&](QPainter& p) {
        p.setPen(pen);
        p.setBrush(brush);
        p.drawPolygon(polygon, rule);
    });
    return TRUE;
}

BOOL CDC::Rectangle(int left, int top, int right, int bottom)
{
    const QRect r = d->toDeviceRect(left, top, right, bottom);
    const int m = penMargin(d.get());
    const QRect bounds = r.adjusted(-m, -m, m, m);
    if (d->recorder)
        d->recorder->rectangle(RECT{left, top, right, bottom}, bounds);
    if (r.width() < 1 || r.height() < 1)
        return TRUE;
    const QPen pen = d->devicePen();
    const QBrush brush = d->deviceBrush(d->s.brushData.get());
    const bool nullPen = d->penIsNull();
    const QRect outline(r.x(), r.y(), r.width() - 1, r.height() - 1);
    d->paint(bounds, -1, [&](QPainter& p) {
        if (nullPen) {
            // Without a pen the filled area is one pixel smaller on the right and bottom.
            if (brush.style() != Qt::NoBrush)
                p.fillRect(outline, brush);
            return;
        }
        if (brush.style() != Qt::NoBrush)
            p.fillRect(r.adjusted(1, 1, -1, -1), brush);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRect(outline);
    });
    return TRUE;
}

BOOL CDC::Rectangle(LPCRECT rect)
{
    return rect ? Rectangle(rect->left, rect->top, rect->right, rect->bottom) : FALSE;
}

BOOL CDC::RoundRect(int left, int top, int right, int bottom, int width, int height)
{
    const QRect r = d->toDeviceRect(left, top, right, bottom);
    const int m = penMargin(d.get());
    const QRect bounds = r.adjusted(-m, -m, m, m);
    if (d->recorder)
        d->recorder->roundRect(RECT{left, top, right, bottom}, width, height, bounds);
    if (r.width() < 1 || r.height() < 1)
        return TRUE;
    const QPen pen = d->devicePen();
    const QBrush brush = d->deviceBrush(d->s.brushData.get());
    const double rx = std::fabs(width * d->xScale()) / 2, ry = std::fabs(height * d->yScale()) / 2;
    d->paint(bounds, -1, [&](QPainter& p) {
        p.setPen(pen);
        p.setBrush(brush);
        p.drawRoundedRect(QRect(r.x(), r.y(), r.width() - 1, r.height() - 1), rx, ry);
    });
    return TRUE;
}

BOOL CDC::Ellipse(int left, int top, int right, int bottom)
{
    const QRect r = d->toDeviceRect(left, top, right, bottom);
    const int m = penMargin(d.get());
    const QRect bounds = r.adjusted(-m, -m, m, m);
    if (d->recorder)
        d->recorder->ellipse(RECT{left, top, right, bottom}, bounds);
    if (r.width() < 1 || r.height() < 1)
        return TRUE;
    const QPen pen = d->devicePen();
    const QBrush brush = d->deviceBrush(d->s.brushData.get());
    d->paint(bounds, -1, [&](QPainter& p) {
        p.setPen(pen);
        p.setBrush(brush);
        p.drawEllipse(QRect(r.x(), r.y(), r.width() - 1, r.height() - 1));
    });
    return TRUE;
}

BOOL CDC::Ellipse(LPCRECT rect)
{
    return rect ? Ellipse(rect->left, rect->top, rect->right, rect->bottom) : FALSE;
}

namespace {

enum class ArcKind { Arc, Pie, Chord };

// Parametric angle (degrees) of the point where the ray from the centre
// through p meets the ellipse inscribed in box.
double rayAngle(const QRectF& box, QPointF p)
{
    const QPointF c = box.center();
    const double a = box.width() / 2, b = box.height() / 2;
    const double dx = p.x() - c.x(), dyUp = c.y() - p.y();
    if (dx == 0 && dyUp == 0)
        return 0;
    return std::atan2(a * dyUp, b * dx) * 180.0 / M_PI;
}

} // namespace

static BOOL drawArcShape(CDCPrivate* d, ArcKind kind, int x1, int y1, int x2, int y2, int x3,
                         int y3, int x4, int y4)
{
    const QRect r = d->toDeviceRect(x1, y1, x2, y2);
    const int m = penMargin(d);
    const QRect bounds = r.adjusted(-m, -m, m, m);
    if (d->recorder) {
        std::uint32_t type = kind == ArcKind::Arc ? emr::ARC : kind == ArcKind::Pie ? emr::PIE : emr::CHORD;
        d->recorder->arc(type, RECT{x1, y1, x2, y2}, POINT{x3, y3}, POINT{x4, y4}, bounds);
    }
    if (r.width() < 1 || r.height() < 1)
        return TRUE;
    const QRectF box(r.x(), r.y(), r.width() - 1, r.height() - 1);
    const double start = rayAngle(box, d->toDevice(x3, y3));
    const double end = rayAngle(box, d->toDevice(x4, y4));
    double span = end - start;
    while (span <= 0)
        span += 360;
    while (span > 360)
        span -= 360;
    const int a16 = roundToInt(start * 16), span16 = roundToInt(span * 16);
    const QPen pen = d->devicePen();
    const QBrush brush = kind == ArcKind::Arc ? QBrush(Qt::NoBrush) : d->deviceBrush(d->s.brushData.get());
    d->paint(bounds, -1, [&](QPainter& p) {
        p.setPen(pen);
        p.setBrush(brush);
        if (kind == ArcKind::Arc)
            p.drawArc(box, a16, span16);
        else if (kind == ArcKind::Pie)
            p.drawPie(box, a16, span16);
        else
            p.drawChord(box, a16, span16);
    });
    return TRUE;
}

BOOL CDC::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    return drawArcShape(d.get(), ArcKind::Arc, x1, y1, x2, y2, x3, y3, x4, y4);
}
BOOL CDC::Arc(LPCRECT rect, POINT start, POINT end)
{
    return rect ? Arc(rect->left, rect->top, rect->right, rect->bottom, start.x, start.y, end.x, end.y) : FALSE;
}
BOOL CDC::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    return drawArcShape(d.get(), ArcKind::Pie, x1, y1, x2, y2, x3, y3, x4, y4);
}
BOOL CDC::Pie(LPCRECT rect, POINT start, POINT end)
{
    return rect ? Pie(rect->left, rect->top, rect->right, rect->bottom, start.x, start.y, end.x, end.y) : FALSE;
}
BOOL CDC::Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    return drawArcShape(d.get(), ArcKind::Chord, x1, y1, x2, y2, x3, y3, x4, y4);
}
BOOL CDC::Chord(LPCRECT rect, POINT start, POINT end)
{
    return rect ? Chord(rect->left, rect->top, rect->right, rect->bottom, start.x, start.y, end.x, end.y) : FALSE;
}

COLORREF CDC::SetPixel(int x, int y, COLORREF color)
{
    const QPoint p = d->toDevice(x, y);
    color &= 0xFFFFFF;
    if (d->recorder)
        d->recorder->setPixel(x, y, color, QRect(p, QSize(1, 1)));
    if (!d->visibleRegion().contains(p))
        return CLR_INVALID;
    if (d->kind == SurfaceKind::Painter && d->painter) {
        d->painter->fillRect(QRect(p, QSize(1, 1)), toQColor(color));
        return color;
    }
    if (d->kind != SurfaceKind::Image || !d->image)
        return CLR_INVALID;
    QRgb value = toQRgb(color);
    if (d->monochrome())
        value = qGray(value) >= 128 ? 0xFFFFFFFFu : 0xFF000000u;
    d->image->setPixel(p, value);
    d->touch(QRect(p, QSize(1, 1)));
    return fromQRgb(value);
}

BOOL CDC::SetPixelV(int x, int y, COLORREF color)
{
    return SetPixel(x, y, color) != CLR_INVALID;
}

COLORREF CDC::GetPixel(int x, int y) const
{
    const QPoint p = d->toDevice(x, y);
    if (d->kind != SurfaceKind::Image || !d->image || !d->visibleRegion().contains(p))
        return CLR_INVALID;
    return fromQRgb(d->image->pixel(p));
}

// ---------------------------------------------------------------------------
// Fills

static void fillDevice(CDCPrivate* d, const QRect& r, const std::shared_ptr<const GdiData>& brush)
{
    if (r.isEmpty())
        return;
    if (d->recorder)
        d->recorder->fillDeviceRect(r, brush);
    const QBrush qbrush = d->deviceBrush(brush.get());
    if (qbrush.style() == Qt::NoBrush)
        return;
    d->paint(r, R2_COPYPEN, [&](QPainter& p) { p.fillRect(r, qbrush); });
}

static std::shared_ptr<const GdiData> solidBrush(COLORREF color)
{
    auto data = std::make_shared<BrushData>();
    data->style = BS_SOLID;
    data->color = color & 0xFFFFFF;
    return data;
}

void CDC::FillRect(LPCRECT rect, CBrush* brush)
{
    if (!rect || !brush)
        return;
    fillDevice(d.get(), d->toDeviceRect(rect->left, rect->top, rect->right, rect->bottom), brush->data());
}

void CDC::FillSolidRect(LPCRECT rect, COLORREF color)
{
    if (!rect)
        return;
    fillDevice(d.get(), d->toDeviceRect(rect->left, rect->top, rect->right, rect->bottom), solidBrush(color));
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color)
{
    RECT r{x, y, addWrap(x, cx), addWrap(y, cy)};
    FillSolidRect(&r, color);
}

void CDC::FrameRect(LPCRECT rect, CBrush* brush)
{
    if (!rect || !brush)
        return;
    const QRect r = d->toDeviceRect(rect->left, rect->top, rect->right, rect->bottom);
    if (r.isEmpty())
        return;
    const int wx = std::max(1, roundToInt(std::fabs(d->xScale())));
    const int wy = std::max(1, roundToInt(std::fabs(d->yScale())));
    const auto data = brush->data();
    fillDevice(d.get(), QRect(r.left(), r.top(), r.width(), std::min(wy, r.height())), data);
    if (r.height() > wy)
        fillDevice(d.get(), QRect(r.left(), r.bottom() + 1 - wy, r.width(), wy), data);
    if (r.height() > 2 * wy) {
        const QRect middle(r.left(), r.top() + wy, r.width(), r.height() - 2 * wy);
        fillDevice(d.get(), QRect(middle.left(), middle.top(), std::min(wx, r.width()), middle.height()), data);
        if (r.width() > wx)
            fillDevice(d.get(), QRect(r.right() + 1 - wx, middle.top(), wx, middle.height()), data);
    }
}

void CDC::InvertRect(LPCRECT rect)
{
    if (!rect)
        return;
    const QRect r = d->toDeviceRect(rect->left, rect->top, rect->right, rect->bottom);
    if (r.isEmpty())
        return;
    if (d->recorder)
        d->recorder->patBlt(r, DSTINVERT);
    d->paint(r, R2_NOT, [&](QPainter& p) { p.fillRect(r, Qt::white); });
}

void CDC::Draw3dRect(LPCRECT rect, COLORREF topLeft, COLORREF bottomRight)
{
    if (!rect)
        return;
    Draw3dRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, topLeft, bottomRight);
}

void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight)
{
    FillSolidRect(x, y, addWrap(cx, -1), 1, topLeft);
    FillSolidRect(x, y, 1, addWrap(cy, -1), topLeft);
    FillSolidRect(addWrap(addWrap(x, cx), -1), y, 1, cy, bottomRight);
    FillSolidRect(x, addWrap(addWrap(y, cy), -1), cx, 1, bottomRight);
}

static QRegion regionOfRgn(CRgn* region)
{
    const RegionData* data = region ? gdiCast<RegionData>(region->data(), GdiKind::Region) : nullptr;
    return data ? data->region : QRegion();
}

static BOOL fillRegion(CDCPrivate* d, CRgn* region, const std::shared_ptr<const GdiData>& brush, int rop2)
{
    const QRegion area = regionOfRgn(region);
    if (!region || !region->data())
        return FALSE;
    if (d->recorder) {
        for (const QRect& part : area) {
            if (rop2 == R2_NOT)
                d->recorder->patBlt(part, DSTINVERT);
            else
                d->recorder->fillDeviceRect(part, brush);
        }
    }
    const QBrush qbrush = rop2 == R2_NOT ? QBrush(Qt::white) : d->deviceBrush(brush.get());
    if (qbrush.style() == Qt::NoBrush)
        return TRUE;
    d->paint(area.boundingRect(), rop2, [&](QPainter& p) {
        p.setClipRegion(area, Qt::IntersectClip);
        p.fillRect(area.boundingRect(), qbrush);
    });
    return TRUE;
}

BOOL CDC::FillRgn(CRgn* region, CBrush* brush)
{
    return brush ? fillRegion(d.get(), region, brush->data(), R2_COPYPEN) : FALSE;
}

BOOL CDC::PaintRgn(CRgn* region)
{
    return fillRegion(d.get(), region, d->s.brushData, R2_COPYPEN);
}

BOOL CDC::InvertRgn(CRgn* region)
{
    return fillRegion(d.get(), region, d->s.brushData, R2_NOT);
}

BOOL CDC::PatBlt(int x, int y, int width, int height, DWORD rop)
{
    const QRect r = d->toDeviceRect(x, y, addWrap(x, width), addWrap(y, height));
    if (r.isEmpty())
        return TRUE;
    if (d->recorder)
        d->recorder->patBlt(r, rop);
    const QBrush brush = d->deviceBrush(d->s.brushData.get());
    switch (rop) {
    case PATCOPY: d->paint(r, R2_COPYPEN, [&](QPainter& p) { p.fillRect(r, brush); }); return TRUE;
    case PATINVERT: d->paint(r, R2_XORPEN, [&](QPainter& p) { p.fillRect(r, brush); }); return TRUE;
    case DSTINVERT: d->paint(r, R2_NOT, [&](QPainter& p) { p.fillRect(r, Qt::white); }); return TRUE;
    case BLACKNESS: d->paint(r, R2_COPYPEN, [&](QPainter& p) { p.fillRect(r, Qt::black); }); return TRUE;
    case WHITENESS: d->paint(r, R2_COPYPEN, [&](QPainter& p) { p.fillRect(r, Qt::white); }); return TRUE;
    default: d->rop3(r, nullptr, rop); return TRUE;
    }
}

// ---------------------------------------------------------------------------
// Transfers

namespace {

bool usesSource(DWORD rop)
{
    const unsigned code = (rop >> 16) & 0xFF;
    return ((code >> 2) & 0x33) != (code & 0x33);
}

// Converts pixels between monochrome and colour following the device rules.
void convertColours(QImage& part, bool sourceMono, COLORREF sourceBk, const CDCPrivate& dest)
{
    const bool destMono = dest.monochrome();
    if (sourceMono && !destMono) {
        const QRgb zero = toQRgb(dest.s.textColor), one = toQRgb(dest.s.bkColor);
        for (int y = 0; y < part.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(part.scanLine(y));
            for (int x = 0; x < part.width(); ++x)
                line[x] = (line[x] & 0xFFFFFF) ? one : zero;
        }
    } else if (!sourceMono && destMono) {
        const QRgb bk = toQRgb(sourceBk) & 0xFFFFFF;
        for (int y = 0; y < part.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(part.scanLine(y));
            for (int x = 0; x < part.width(); ++x)
                line[x] = (line[x] & 0xFFFFFF) == bk ? 0xFFFFFFFFu : 0xFF000000u;
        }
    }
}

} // namespace

// Transfers srcRect of source (device units of the source; mirrored when the
// flags say so) to the logical destination rectangle. Only the visible part
// of the destination is sampled, so huge destinations cost nothing extra.
static BOOL transfer(CDCPrivate* d, int x, int y, int width, int height, const QImage* source,
                     bool sourceMono, COLORREF sourceBk, QRect srcRect, bool srcMirrorX,
                     bool srcMirrorY, DWORD rop)
{
    const QPoint a = d->toDevice(x, y), b = d->toDevice(addWrap(x, width), addWrap(y, height));
    const QRect dest = normalisedRect(a, b);
    if (dest.isEmpty() || !source || srcRect.isEmpty())
        return TRUE;
    const bool mirrorX = (b.x() < a.x()) != srcMirrorX;
    const bool mirrorY = (b.y() < a.y()) != srcMirrorY;
    if (d->recorder) {
        // Only pixels the source has are recorded.
        const QRect recorded = srcRect & source->rect();
        if (recorded.isEmpty())
            return TRUE;
        QImage part = source->copy(recorded).convertToFormat(QImage::Format_RGB32);
        if (srcMirrorX || srcMirrorY)
            part = part.mirrored(srcMirrorX, srcMirrorY);
        convertColours(part, sourceMono, sourceBk, *d);
        d->recorder->stretchImage(RECT{x, y, addWrap(x, width), addWrap(y, height)}, part, rop, dest);
    }
    const QRect visible = d->visibleRegion().boundingRect() & dest;
    if (visible.isEmpty())
        return TRUE;
    // Nearest-neighbour sampling of the visible part.
    QImage prepared(visible.size(), QImage::Format_RGB32);
    const std::int64_t sw = srcRect.width(), sh = srcRect.height(), dw = dest.width(), dh = dest.height();
    std::vector<int> columns(std::size_t(visible.width()));
    for (int i = 0; i < visible.width(); ++i) {
        std::int64_t dxp = visible.left() + i - dest.left();
        if (mirrorX)
            dxp = dw - 1 - dxp;
        columns[std::size_t(i)] = srcRect.left() + int((2 * dxp + 1) * sw / (2 * dw));
    }
    const QRect sourceBounds = source->rect();
    for (int j = 0; j < visible.height(); ++j) {
        std::int64_t dyp = visible.top() + j - dest.top();
        if (mirrorY)
            dyp = dh - 1 - dyp;
        const int sy = srcRect.top() + int((2 * dyp + 1) * sh / (2 * dh));
        auto* out = reinterpret_cast<QRgb*>(prepared.scanLine(j));
        const bool rowInside = sy >= 0 && sy < sourceBounds.height();
        const auto* in = rowInside ? reinterpret_cast<const QRgb*>(source->constScanLine(sy)) : nullptr;
        for (int i = 0; i < visible.width(); ++i) {
            const int sx = columns[std::size_t(i)];
            out[i] = (in && sx >= 0 && sx < sourceBounds.width()) ? (in[sx] | 0xFF000000u) : 0xFF000000u;
        }
    }
    convertColours(prepared, sourceMono, sourceBk, *d);
    if (rop == SRCCOPY && d->kind == SurfaceKind::Image) {
        d->paint(visible, R2_COPYPEN, [&](QPainter& p) {
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.drawImage(visible.topLeft(), prepared);
        });
        return TRUE;
    }
    d->rop3(visible, &prepared, rop);
    return TRUE;
}

BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* source, int xSrc, int ySrc, DWORD rop)
{
    if (!usesSource(rop))
        return PatBlt(x, y, width, height, rop);
    return StretchBlt(x, y, width, height, source, xSrc, ySrc, width, height, rop);
}

BOOL CDC::StretchBlt(int x, int y, int width, int height, CDC* source, int xSrc, int ySrc,
                     int srcWidth, int srcHeight, DWORD rop)
{
    if (!usesSource(rop))
        return PatBlt(x, y, width, height, rop);
    if (!source || source->d->kind != SurfaceKind::Image || !source->d->image)
        return FALSE;
    const CDCPrivate* s = source->d.get();
    const QPoint a = s->toDevice(xSrc, ySrc), b = s->toDevice(addWrap(xSrc, srcWidth), addWrap(ySrc, srcHeight));
    // Copy the source first: it may be this device's own surface.
    const QRect srcRect = normalisedRect(a, b);
    return transfer(d.get(), x, y, width, height, s->image, s->monochrome(), s->s.bkColor, srcRect,
                    b.x() < a.x(), b.y() < a.y(), rop);
}

BOOL CDC::StretchBitmap(int x, int y, int width, int height, const CBitmap* bitmap, int xSrc,
                        int ySrc, int srcWidth, int srcHeight, DWORD rop)
{
    const BitmapData* pixels = bitmap ? bitmap->pixels() : nullptr;
    if (!pixels)
        return usesSource(rop) ? FALSE : PatBlt(x, y, width, height, rop);
    const QRect srcRect = normalisedRect(QPoint(xSrc, ySrc), QPoint(addWrap(xSrc, srcWidth), addWrap(ySrc, srcHeight)));
    return transfer(d.get(), x, y, width, height, &pixels->image, pixels->monochrome, 0xFFFFFF, srcRect,
                    srcWidth < 0, srcHeight < 0, rop);
}

// ---------------------------------------------------------------------------
// Text

BOOL CDC::TextOut(int x, int y, LPCTSTR text, int count)
{
    return ExtTextOut(x, y, 0, nullptr, text, count < 0 ? 0 : UINT(count), nullptr);
}

BOOL CDC::TextOut(int x, int y, const CString& text)
{
    return TextOut(x, y, text.GetString(), text.GetLength());
}

BOOL CDC::ExtTextOut(int x, int y, UINT options, LPCRECT rect, LPCTSTR text, UINT count, const int* dx)
{
    if (count > 0x100000)
        return FALSE;
    const QString str = textFromBytes(text, int(count));
    const QFont font = d->deviceFont();
    const QFontMetrics metrics(font);
    const UINT align = d->s.textAlign;
    const bool updateCP = (align & TA_UPDATECP) != 0;
    const QPoint logicalRef = updateCP ? d->s.currentPos : QPoint(x, y);
    const QPoint ref = d->toDevice(logicalRef.x(), logicalRef.y());

    // Character advances in device units; the natural ones come from the
    // positions of the glyphs in the whole string.
    std::vector<int> natural;
    if ((dx || d->recorder) && str.size() <= 512) {
        int previous = 0;
        for (qsizetype i = 1; i <= str.size(); ++i) {
            const int next = metrics.horizontalAdvance(str.left(i));
            natural.push_back(next - previous);
            previous = next;
        }
    }
    std::vector<int> advances;
    int width = 0;
    if (dx) {
        double position = 0;
        int previous = 0;
        for (qsizetype i = 0; i < str.size(); ++i) {
            position += dx[i] * d->xScale();
            int next = clampDevice(std::llround(std::clamp(position, -1e12, 1e12)));
            advances.push_back(next - previous);
            previous = next;
        }
        width = previous;
        if (advances == natural)
            advances.clear();  // same as drawing the string whole
    } else {
        width = metrics.horizontalAdvance(str);
    }
    const int ascent = metrics.ascent(), descent = metrics.descent();
    int x0 = ref.x();
    if ((align & TA_CENTER) == TA_CENTER)
        x0 -= width / 2;
    else if (align & TA_RIGHT)
        x0 -= width;
    int baseline = ref.y() + ascent;
    if ((align & TA_BASELINE) == TA_BASELINE)
        baseline = ref.y();
    else if (align & TA_BOTTOM)
        baseline = ref.y() - descent;
    const QRect textBox(x0, baseline - ascent, std::max(width, 0), ascent + descent);
    const QRect optionRect =
        rect ? d->toDeviceRect(rect->left, rect->top, rect->right, rect->bottom) : QRect();

    const FontData* fontData = gdiCast<FontData>(d->s.fontData, GdiKind::Font);
    const double angle = fontData ? fontData->logFont.lfEscapement / 10.0 : 0.0;
    QRect bounds = textBox;
    if (angle != 0) {
        const int radius = width + ascent + descent + 2;
        bounds = QRect(ref.x() - radius, ref.y() - radius, 2 * radius, 2 * radius);
    }
    if ((options & ETO_CLIPPED) && rect)
        bounds &= optionRect;
    if ((options & ETO_OPAQUE) && rect)
        bounds |= optionRect;

    if (d->recorder) {
        std::vector<int> logicalDx;
        if (dx) {
            logicalDx.assign(dx, dx + str.size());
        } else {
            std::vector<int> device = natural;
            if (device.empty())
                for (QChar ch : str)
                    device.push_back(metrics.horizontalAdvance(ch));
            double position = 0;
            int previous = 0;
            for (int advance : device) {
                position += advance / d->xScale();
                const int next = clampDevice(std::llround(std::clamp(position, -1e12, 1e12)));
                logicalDx.push_back(next - previous);
                previous = next;
            }
        }
        d->recorder->extTextOut(logicalRef.x(), logicalRef.y(), options, rect, str, logicalDx, bounds);
    }

    const QColor textColor = toQColor(d->s.textColor), bkColor = toQColor(d->s.bkColor);
    const bool opaque = d->s.bkMode == OPAQUE;
    d->paint(bounds.adjusted(-1, -1, 1, 1), R2_COPYPEN, [&](QPainter& p) {
        if ((options & ETO_OPAQUE) && rect)
            p.fillRect(optionRect, bkColor);
        if ((options & ETO_CLIPPED) && rect)
            p.setClipRect(optionRect, Qt::IntersectClip);
        if (angle != 0) {
            p.translate(ref);
            p.rotate(-angle);
            p.translate(-ref);
        }
        if (opaque && !str.isEmpty())
            p.fillRect(textBox, bkColor);
        p.setFont(font);
        p.setPen(textColor);
        if (advances.empty()) {
            p.drawText(QPoint(x0, baseline), str);
        } else {
            int position = x0;
            for (qsizetype i = 0; i < str.size(); ++i) {
                p.drawText(QPoint(position, baseline), QString(str[i]));
                position += advances[std::size_t(i)];
            }
        }
    });
    if (updateCP) {
        CSize advance(width, 0);
        DPtoLP(&advance);
        d->s.currentPos.rx() += advance.cx;
    }
    return TRUE;
}

CSize CDC::GetTextExtent(LPCTSTR text, int count) const
{
    const QString str = textFromBytes(text, count);
    const QFontMetrics metrics(d->deviceFont());
    CSize size(metrics.horizontalAdvance(str), metrics.height());
    DPtoLP(&size);
    size.cx = std::abs(size.cx);
    size.cy = std::abs(size.cy);
    return size;
}

CSize CDC::GetTextExtent(const CString& text) const
{
    return GetTextExtent(text.GetString(), text.GetLength());
}

CSize CDC::GetOutputTextExtent(LPCTSTR text, int count) const
{
    return GetTextExtent(text, count);
}

CSize CDC::GetOutputTextExtent(const CString& text) const
{
    return GetTextExtent(text);
}

BOOL CDC::GetTextMetrics(TEXTMETRIC* tm) const
{
    if (!tm)
        return FALSE;
    const QFont font = d->deviceFont();
    const QFontMetrics metrics(font);
    const FontData* fontData = gdiCast<FontData>(d->s.fontData, GdiKind::Font);
    const double sy = std::fabs(d->yScale()) > 0 ? std::fabs(d->yScale()) : 1.0;
    const double sx = std::fabs(d->xScale()) > 0 ? std::fabs(d->xScale()) : 1.0;
    auto ly = [sy](int v) { return LONG(roundToInt(v / sy)); };
    auto lx = [sx](int v) { return LONG(roundToInt(v / sx)); };
    *tm = TEXTMETRIC{};
    tm->tmAscent = ly(metrics.ascent());
    tm->tmDescent = ly(metrics.descent());
    tm->tmHeight = tm->tmAscent + tm->tmDescent;
    tm->tmInternalLeading = std::max<LONG>(0, tm->tmHeight - ly(font.pixelSize()));
    tm->tmExternalLeading = std::max<LONG>(0, ly(metrics.leading()));
    tm->tmAveCharWidth = lx(metrics.horizontalAdvance(QLatin1Char('x')));
    tm->tmMaxCharWidth = lx(metrics.maxWidth());
    tm->tmWeight = fontData && fontData->logFont.lfWeight > 0 ? fontData->logFont.lfWeight : FW_NORMAL;
    tm->tmDigitizedAspectX = d->caps.logPixelsX;
    tm->tmDigitizedAspectY = d->caps.logPixelsY;
    tm->tmFirstChar = 32;
    tm->tmLastChar = char(126);
    tm->tmDefaultChar = '?';
    tm->tmBreakChar = ' ';
    tm->tmItalic = font.italic() ? 1 : 0;
    tm->tmUnderlined = font.underline() ? 1 : 0;
    tm->tmStruckOut = font.strikeOut() ? 1 : 0;
    // Bit 0 set means variable pitch; bit 2 a scalable (TrueType) font.
    const bool fixedPitch = fontData && (fontData->logFont.lfPitchAndFamily & 3) == FIXED_PITCH;
    tm->tmPitchAndFamily = BYTE((fixedPitch ? 0 : 1) | 4 | (fixedPitch ? FF_MODERN : FF_SWISS));
    tm->tmCharSet = fontData ? fontData->logFont.lfCharSet : ANSI_CHARSET;
    return TRUE;
}

BOOL CDC::GetOutputTextMetrics(TEXTMETRIC* metrics) const
{
    return GetTextMetrics(metrics);
}

int CDC::DrawText(LPCTSTR text, int count, LPRECT rect, UINT format)
{
    if (!rect)
        return 0;
    if (!text)
        count = 0;
    else if (count < 0)
        count = int(std::strlen(text));
    QString str = textFromBytes(text, count);
    if (!(format & DT_NOPREFIX))
        str = wavemill::detail::withoutMnemonics(str);

    const QFontMetrics metrics(d->deviceFont());
    const double xScale = std::fabs(d->xScale()) > 0 ? std::fabs(d->xScale()) : 1.0;
    auto measure = [&metrics, xScale](const QString& line) {
        return roundToInt(metrics.horizontalAdvance(line) / xScale);
    };
    const CSize lineSize = GetTextExtent("Xg", 2);
    const int lineHeight = lineSize.cy;
    TEXTMETRIC tm;
    GetTextMetrics(&tm);
    int tabChars = (format & DT_TABSTOP) ? int((format >> 8) & 0xFF) : 8;
    if (tabChars <= 0)
        tabChars = 8;
    const int tabWidth = std::max<int>(1, tabChars * tm.tmAveCharWidth);

    auto expandTabs = [&](const QString& line) {
        if (!(format & DT_EXPANDTABS) || !line.contains(QLatin1Char('\t')))
            return line;
        QString result;
        for (QChar ch : line) {
            if (ch != QLatin1Char('\t')) {
                result += ch;
                continue;
            }
            const int target = (measure(result) / tabWidth + 1) * tabWidth;
            do
                result += QLatin1Char(' ');
            while (measure(result) < target);
        }
        return result;
    };

    const int width = rect->right - rect->left;
    std::vector<QString> lines;
    if (format & DT_SINGLELINE) {
        QString line = str;
        line.remove(QLatin1Char('\r'));
        line.replace(QLatin1Char('\n'), QLatin1Char(' '));
        lines.push_back(expandTabs(line));
    } else {
        QString normalised = str;
        normalised.remove(QLatin1Char('\r'));
        for (const QString& raw : normalised.split(QLatin1Char('\n'))) {
            QString line = expandTabs(raw);
            if (!(format & DT_WORDBREAK) || measure(line) <= width) {
                lines.push_back(line);
                continue;
            }
            // Break at spaces so that each piece fits; a single long word stays whole.
            QString current;
            for (const QString& word : line.split(QLatin1Char(' '))) {
                QString candidate = current.isEmpty() ? word : current + QLatin1Char(' ') + word;
                if (!current.isEmpty() && measure(candidate) > width) {
                    lines.push_back(current);
                    current = word;
                } else {
                    current = candidate;
                }
            }
            lines.push_back(current);
        }
    }
    if (format & DT_END_ELLIPSIS) {
        const QString dots = QStringLiteral("...");
        for (QString& line : lines) {
            if (measure(line) <= width)
                continue;
            // The longest start of the line that fits with the dots (advances
            // only grow with the length, so a binary search finds it).
            qsizetype fits = 0, tooLong = line.size();
            while (tooLong - fits > 1) {
                const qsizetype middle = fits + (tooLong - fits) / 2;
                if (measure(line.left(middle) + dots) <= width)
                    fits = middle;
                else
                    tooLong = middle;
            }
            line = line.left(fits) + dots;
        }
    }

    int widest = 0;
    for (const QString& line : lines)
        widest = std::max(widest, measure(line));
    const int total = lineHeight * int(lines.size());
    if (format & DT_CALCRECT) {
        rect->right = rect->left + widest;
        rect->bottom = rect->top + total;
        return total;
    }

    int y = rect->top;
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            y = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
        else if (format & DT_BOTTOM)
            y = rect->bottom - lineHeight;
    }
    const UINT savedAlign = SetTextAlign(TA_LEFT | TA_TOP);
    const UINT options = (format & DT_NOCLIP) ? 0 : ETO_CLIPPED;
    for (const QString& line : lines) {
        const int lineWidth = measure(line);
        int x = rect->left;
        if (format & DT_CENTER)
            x = rect->left + (width - lineWidth) / 2;
        else if (format & DT_RIGHT)
            x = rect->right - lineWidth;
        const std::string bytes = textToBytes(line);
        if (!bytes.empty())
            ExtTextOut(x, y, options, rect, bytes.c_str(), UINT(bytes.size()), nullptr);
        y += lineHeight;
    }
    SetTextAlign(savedAlign);
    return total;
}

int CDC::DrawText(const CString& text, LPRECT rect, UINT format)
{
    return DrawText(text.GetString(), text.GetLength(), rect, format);
}

// ---------------------------------------------------------------------------
// Printing defaults

int CDC::StartDoc(LPCTSTR) { return -1; }
int CDC::StartDoc(DOCINFO*) { return -1; }
int CDC::StartPage() { return -1; }
int CDC::EndPage() { return -1; }
int CDC::EndDoc() { return -1; }
int CDC::AbortDoc() { return -1; }

// ---------------------------------------------------------------------------
// Platform-internal

void CDC::attachImage(QImage* image)
{
    d->kind = image ? SurfaceKind::Image : SurfaceKind::None;
    d->memoryDC = false;
    d->image = image;
    d->bitmap = nullptr;
    d->bitmapData.reset();
    d->caps = DeviceCaps{};
    if (image) {
        d->caps.horzRes = image->width();
        d->caps.vertRes = image->height();
    }
}

void CDC::detachImage()
{
    if (!d->memoryDC) {
        d->kind = SurfaceKind::None;
        d->image = nullptr;
    }
}

QImage* CDC::attachedImage() const
{
    return d->kind == SurfaceKind::Image ? d->image : nullptr;
}

void CDC::setSystemClip(const CRect& deviceRect)
{
    d->systemClip = toQRect(deviceRect);
}

CRect CDC::takeChangedRect()
{
    CRect result = fromQRect(d->changed);
    d->changed = QRect();
    return result;
}

void CDC::setChangeListener(std::function<void(const CRect&)> listener)
{
    d->changeListener = std::move(listener);
}
