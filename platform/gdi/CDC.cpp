// The drawing context: construction, handles, selected objects and state,
// printing defaults. Mapping, clipping, raster operations, shapes, text and
// transfers live in CDCMapping.cpp, CDCClipping.cpp, CDCRaster.cpp,
// CDCShapes.cpp, CDCText.cpp and CDCTransfers.cpp.
#include "platform/gdi/CDC.h"

#include "platform/gdi/GdiInternal.h"

#include <map>
#include <mutex>

namespace {

std::mutex& registryLock()
{
    static std::mutex lock;
    return lock;
}
// Maps handles to live devices; hold registryLock() during access. Entries are added by the
// constructor and removed by the destructor.
std::map<HDC, CDC*>& registry()
{
    static std::map<HDC, CDC*> devices;
    return devices;
}

// One shared bitmap is the first selection of every memory device. It is deliberately never
// deleted, so devices destroyed late in shutdown do not outlive it.
CBitmap* defaultBitmap()
{
    static CBitmap* bitmap = [] {
        auto* b = new CBitmap;
        b->CreateBitmap(1, 1, 1, 1, nullptr);
        return b;
    }();
    return bitmap;
}

} // namespace

// ---------------------------------------------------------------------------
// CDCPrivate

CDCPrivate::CDCPrivate(CDC* owner) : q(owner)
{
    // A new device has a pen, brush and font from the start, so the first SelectObject of each
    // kind has a previous object to return. The object pointer serves such queries, while the data
    // beside it is a separate reference to the contents.
    s.pen = CPen::FromStock(BLACK_PEN);
    s.penData = s.pen->data();
    s.brush = CBrush::FromStock(WHITE_BRUSH);
    s.brushData = s.brush->data();
    s.font = CFont::FromStock(SYSTEM_FONT);
    s.fontData = s.font->data();
}

CDCPrivate::~CDCPrivate() = default;

// ---------------------------------------------------------------------------
// Construction and handles

CDC::CDC() : d(std::make_unique<CDCPrivate>(this))
{
    // The address of the private part serves as the handle, which makes it unique among live
    // devices. Both sides are equal until SetAttribDC or SetOutputDC changes one.
    m_hDC = reinterpret_cast<HDC>(d.get());
    m_hAttribDC = m_hDC;
    std::lock_guard guard(registryLock());
    registry()[m_hDC] = this;
}

CDC::~CDC()
{
    std::lock_guard guard(registryLock());
    // Erases by the original handle, not m_hDC, because SetOutputDC may have changed that member.
    // Using it could remove another device's entry and leave a dangling pointer for this one.
    registry().erase(reinterpret_cast<HDC>(d.get()));
}

// The lock covers only the search, so the caller must make sure the device outlives its use of the
// pointer. SetOutputDC does not touch the map: a device given another's handle resolves to that
// other device.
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
    // Overrides the copied value, because a memory device draws into pixels even when its model is
    // a printer.
    d->caps.technology = DT_RASDISPLAY;
    d->kind = SurfaceKind::Image;
    d->memoryDC = true;
    d->bitmap = defaultBitmap();
    d->bitmapData = d->bitmap->data();
    // Drawing goes directly into the bitmap's own image. bitmap, bitmapData and image must change
    // together, since image points inside the data that bitmapData holds.
    d->image = &d->bitmap->pixels()->image;
    return TRUE;
}

// Lets go of the bitmap, but the object stays registered and keeps its pen, modes and
// capabilities; CreateCompatibleDC or attachImage can give it a surface again.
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
    // An attached image reports its current size. A memory device reports the resolution of the
    // device it was modelled on, not the size of its selected bitmap.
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
    // The printable width plus the margin on both sides: 4800 with an offset of 100 gives 5000.
    case PHYSICALWIDTH: return caps.horzRes + 2 * caps.physicalOffsetX;
    case PHYSICALHEIGHT: return caps.vertRes + 2 * caps.physicalOffsetY;
    case PHYSICALOFFSETX: return caps.physicalOffsetX;
    case PHYSICALOFFSETY: return caps.physicalOffsetY;
    default: return 0;
    }
}

// ---------------------------------------------------------------------------
// Objects and state

CPen* CDC::SelectObject(CPen* pen)
{
    // A null pen or one without pen data is refused, and the current selection stays. The brush
    // and font overloads follow the same rule.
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
    // The device holds on to this data itself. Calling CreateSolidBrush on the selected brush
    // attaches a new record, which the device does not see until the brush is selected again.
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
    // Other devices draw into an image they do not own, so replacing their surface by a selection
    // is refused.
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

// Finds the real type at run time and forwards to the matching overload. A region gives null,
// because its overload returns a region type instead of an object.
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
    // Copies only the state in s. The selected bitmap, the surface, the capabilities and the
    // system clip lie outside it and are not restored later.
    d->saved.push_back(d->s);
    return int(d->saved.size());
}

BOOL CDC::RestoreDC(int savedDC)
{
    const int depth = int(d->saved.size());
    // Negative values count back from the newest save: with three saved, -1 becomes level 3 and -3
    // level 1, while -4 becomes 0 and is refused, as is a plain 0.
    int level = savedDC < 0 ? depth + savedDC + 1 : savedDC;
    if (level < 1 || level > depth)
        return FALSE;
    d->s = d->saved[std::size_t(level - 1)];
    // Drops the restored level and those above it, so RestoreDC(2) with three saved leaves one.
    // The copy has to come first, because this destroys the entry.
    d->saved.resize(std::size_t(level - 1));
    return TRUE;
}

int CDC::SetBkMode(int mode)
{
    // An unknown mode is ignored but the previous one is still returned, so the result does not
    // show whether the change was made. SetROP2, SetPolyFillMode and SetStretchBltMode work the
    // same way.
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
    // Flags are stored unchecked, unlike the modes around them.
    d->s.textAlign = flags;
    return previous;
}
UINT CDC::GetTextAlign() const { return d->s.textAlign; }

int CDC::SetROP2(int mode)
{
    int previous = d->s.rop2;
    // The raster modes are numbered without gaps, so a range test is enough.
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
    // A null image works like a detach that also resets the capabilities. Clearing memoryDC makes
    // the device refuse bitmap selection from here on.
    d->kind = image ? SurfaceKind::Image : SurfaceKind::None;
    d->memoryDC = false;
    d->image = image;
    d->bitmap = nullptr;
    d->bitmapData.reset();
    // Discards capabilities left from an earlier CreateCompatibleDC before the image size is
    // filled in.
    d->caps = DeviceCaps{};
    if (image) {
        d->caps.horzRes = image->width();
        d->caps.vertRes = image->height();
    }
}

void CDC::detachImage()
{
    // A memory device's image belongs to its selected bitmap, so it is left alone here; DeleteDC
    // releases it.
    if (!d->memoryDC) {
        d->kind = SurfaceKind::None;
        d->image = nullptr;
    }
}

QImage* CDC::attachedImage() const
{
    // Also returns the selected bitmap's image for a memory device, not just one set by
    // attachImage.
    return d->kind == SurfaceKind::Image ? d->image : nullptr;
}

void CDC::setSystemClip(const CRect& deviceRect)
{
    // Kept outside the saved state, so RestoreDC cannot widen or drop the limit set by the window
    // layer.
    d->systemClip = toQRect(deviceRect);
}

CRect CDC::takeChangedRect()
{
    CRect result = fromQRect(d->changed);
    // Reading resets the area, so a second call with no drawing in between returns an empty
    // rectangle.
    d->changed = QRect();
    return result;
}

void CDC::setChangeListener(std::function<void(const CRect&)> listener)
{
    d->changeListener = std::move(listener);
}
