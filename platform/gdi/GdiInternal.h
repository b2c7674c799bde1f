#pragma once
// Platform-internal: the descriptions behind the drawing objects and the state of
// a device, on Qt types. Only platform/ sources include this header.
#include "platform/core/QtText.h"
#include "platform/gdi/CDC.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPen>
#include <QRect>
#include <QRegion>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPainter;
class EmfRecorder;

enum class GdiKind { Pen, Brush, Font, Bitmap, Region };

struct GdiData
{
    explicit GdiData(GdiKind k) : kind(k) {}
    virtual ~GdiData() = default;
    GdiKind kind;
    int stockIndex = -1;
};

struct PenData : GdiData
{
    PenData() : GdiData(GdiKind::Pen) {}
    int style = PS_SOLID;  // PS_SOLID .. PS_INSIDEFRAME
    int width = 0;         // logical units; 0 and 1 cosmetic unless geometric
    COLORREF color = 0;
    bool geometric = false;
    int endCap = PS_ENDCAP_ROUND;
    int join = PS_JOIN_ROUND;
};

struct BrushData : GdiData
{
    BrushData() : GdiData(GdiKind::Brush) {}
    UINT style = BS_SOLID;
    COLORREF color = 0;
    int hatch = 0;
    QImage pattern;  // 8 x 8; for monochrome patterns black = 0 bits, white = 1 bits
    bool monoPattern = false;
};

struct FontData : GdiData
{
    FontData() : GdiData(GdiKind::Font) {}
    LOGFONT logFont{};
};

struct BitmapData : GdiData
{
    BitmapData() : GdiData(GdiKind::Bitmap) {}
    mutable QImage image;  // Format_RGB32; drawn into by memory devices
    bool monochrome = false;
};

struct RegionData : GdiData
{
    RegionData() : GdiData(GdiKind::Region) {}
    QRegion region;
};

// Nearest integer, kept inside the int range (NaN gives 0).
inline int roundToInt(double v)
{
    if (!(v == v))
        return 0;
    if (v >= 2147483647.0)
        return 2147483647;
    if (v <= -2147483648.0)
        return -2147483647 - 1;
    return int(v < 0 ? v - 0.5 : v + 0.5);
}

template <typename T>
const T* gdiCast(const std::shared_ptr<const GdiData>& data, GdiKind kind)
{
    return data && data->kind == kind ? static_cast<const T*>(data.get()) : nullptr;
}

inline QRgb toQRgb(COLORREF c)
{
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}
inline QColor toQColor(COLORREF c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}
inline COLORREF fromQRgb(QRgb c)
{
    return RGB(BYTE(qRed(c)), BYTE(qGreen(c)), BYTE(qBlue(c)));
}
inline QRect toQRect(const RECT& r)
{
    return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
}
inline CRect fromQRect(const QRect& r)
{
    return r.isEmpty() ? CRect() : CRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
}

// Text given to the device: UTF-8, or Latin-1 where the bytes are not UTF-8.
using wavemill::detail::textFromBytes;
using wavemill::detail::textToBytes;

namespace wavemill::detail {

// The Qt font for a logical font at emPixels device pixels of character height.
QFont resolveFont(const LOGFONT& logFont, double yScale);
// Family name a face name resolves to ("Arial" -> "Liberation Sans").
QString resolveFaceName(const char* faceName, BYTE pitchAndFamily);

std::shared_ptr<const GdiData> makeBitmapData(QImage image, bool monochrome);
// Decodes BMP (own reader) or PNG bytes into Format_RGB32; null image on failure.
QImage decodeImageBytes(const unsigned char* bytes, std::size_t size, bool* monochrome,
                        std::string* error);
QImage decodeBmp(const unsigned char* bytes, std::size_t size, bool* monochrome,
                 std::string* error);

} // namespace wavemill::detail

struct DeviceCaps
{
    int logPixelsX = 96;
    int logPixelsY = 96;
    int horzRes = 1920;
    int vertRes = 1080;
    int bitsPixel = 32;
    int numColors = -1;
    int technology = DT_RASDISPLAY;
    int horzSizeMM = 508;
    int vertSizeMM = 286;
    // Printers: the unprintable border on the left and top, in pixels; the
    // paper is the printable area plus that border on each side.
    int physicalOffsetX = 0;
    int physicalOffsetY = 0;
};

struct DCState
{
    CPen* pen = nullptr;
    std::shared_ptr<const GdiData> penData;
    CBrush* brush = nullptr;
    std::shared_ptr<const GdiData> brushData;
    CFont* font = nullptr;
    std::shared_ptr<const GdiData> fontData;
    COLORREF textColor = 0x000000;
    COLORREF bkColor = 0xFFFFFF;
    int bkMode = OPAQUE;
    UINT textAlign = 0;
    int rop2 = R2_COPYPEN;
    QPoint brushOrg{0, 0};  // device pixels
    int polyFillMode = ALTERNATE;
    int stretchMode = BLACKONWHITE;
    int mapMode = MM_TEXT;
    QPoint windowOrg{0, 0};
    QPoint viewportOrg{0, 0};
    QSize windowExt{1, 1};
    QSize viewportExt{1, 1};
    bool hasClip = false;
    QRegion clip;  // device units
    QPoint currentPos{0, 0};  // logical
};

enum class SurfaceKind { None, Image, Painter, Metafile };

struct CDCPrivate
{
    explicit CDCPrivate(CDC* owner);
    ~CDCPrivate();

    CDC* q;
    DCState s;
    std::vector<DCState> saved;
    DeviceCaps caps;

    SurfaceKind kind = SurfaceKind::None;
    QImage* image = nullptr;        // attached image or the selected bitmap's pixels
    bool memoryDC = false;
    CBitmap* bitmap = nullptr;      // selected in a memory device
    std::shared_ptr<const GdiData> bitmapData;
    QPainter* painter = nullptr;    // printing: the page painter (not owned)
    QSize painterSize;              // printing: page size in device pixels
    EmfRecorder* recorder = nullptr;  // metafile recording (not owned)
    QSize referenceSize;            // metafile: reference device size
    QRect recordingArea;            // metafile: what may be drawn (the frame, else the reference device)

    QRect systemClip;               // empty: none
    QRect changed;
    std::function<void(const CRect&)> changeListener;

    // --- helpers used by the drawing operations ---
    bool monochrome() const;
    QRect surfaceRect() const;
    // Visible device area: surface, system clip and program clip.
    QRegion visibleRegion() const;
    QPoint toDevice(int x, int y) const;
    QPointF toDeviceF(double x, double y) const;
    QRect toDeviceRect(int l, int t, int r, int b) const;  // normalised, right/bottom exclusive
    double xScale() const;
    double yScale() const;
    void applyIsotropic();

    QPen devicePen() const;
    bool penIsNull() const;
    int penDeviceWidth() const;
    QBrush deviceBrush(const GdiData* brush) const;
    bool brushIsNull(const GdiData* brush) const;
    QFont deviceFont() const;

    // Runs draw on a painter in device coordinates for an operation whose
    // pixels lie inside bounds, with clip and raster mode applied (rop2 < 0:
    // the current mode). Returns false when nothing is visible.
    // excluded: a device pixel left untouched (the end point of a line).
    bool paint(const QRect& bounds, int rop2, const std::function<void(QPainter&)>& draw,
               const QPoint* excluded = nullptr);
    bool cosmeticPen() const;
    // Per-pixel ternary operation on dest (device): source (may be null) is
    // already converted and of dest's size, the pattern is the current brush.
    bool rop3(const QRect& dest, const QImage* source, DWORD rop);
    void touch(const QRect& deviceRect);
    void normaliseMono(const QRect& area);
};

// Applies binary raster mode rop2 (R2_BLACK .. R2_WHITE) to one pixel.
inline QRgb applyRop2(int rop2, QRgb pen, QRgb dst)
{
    const unsigned table = unsigned(rop2 - 1) & 0xF;
    const unsigned p = pen & 0xFFFFFF, d = dst & 0xFFFFFF;
    unsigned result = 0;
    if (table & 1) result |= ~p & ~d;
    if (table & 2) result |= ~p & d;
    if (table & 4) result |= p & ~d;
    if (table & 8) result |= p & d;
    return 0xFF000000u | (result & 0xFFFFFF);
}

// Applies ternary raster operation index rop (bits 16..23 of the code).
inline unsigned applyRop3(unsigned rop, unsigned p, unsigned s, unsigned d)
{
    unsigned result = 0;
    for (unsigned index = 0; index < 8; ++index) {
        if (!(rop & (1u << index)))
            continue;
        unsigned m = (index & 4) ? p : ~p;
        m &= (index & 2) ? s : ~s;
        m &= (index & 1) ? d : ~d;
        result |= m;
    }
    return result & 0xFFFFFF;
}
