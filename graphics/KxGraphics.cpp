/*
 * Wraps one device for a paint: the constructors note its pen, brush, font, clip, origin and text
 * settings through initialise, and the destructor puts them back. In between, setColor keeps a pen
 * and a brush of one colour selected, and the plain outline and fill calls draw with whatever is
 * selected. Methods that need another brush, pen or colour set it for the call and restore it
 * before they return. The default font, the shade bitmap and the colour lock are shared by all
 * contexts. Contexts over one device have to end in the reverse order of their creation.
 */
#include "graphics/KxGraphics.h"

#include "platform/ui/CClientDC.h"
#include "platform/ui/SysColors.h"
#include "platform/ui/WinMessages.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

int KxGraphics::iCount = 0;
// One lock for every context and device; no constructor or destructor clears it, so whoever sets
// it has to clear it again.
bool KxGraphics::bColorLock = false;
CFont* KxGraphics::pFont = nullptr;
CBitmap* KxGraphics::pShadeBitmap = nullptr;
const WORD KxGraphics::aShadeBits[8] = {0x0055, 0x00AA, 0x0055, 0x00AA, 0x0055, 0x00AA, 0x0055, 0x00AA};

namespace {

// Restores the brush selected before a call that needs a hollow one.
class HollowBrush
{
public:
    explicit HollowBrush(CDC* dc) : dc(dc), previous(static_cast<CBrush*>(dc->SelectStockObject(NULL_BRUSH))) {}
    ~HollowBrush()
    {
        if (previous)
            dc->SelectObject(previous);
    }

private:
    CDC* dc;
    CBrush* previous;
};

COLORREF highlightColor() { return GetSysColor(COLOR_BTNHIGHLIGHT); }
COLORREF shadowColor() { return GetSysColor(COLOR_BTNSHADOW); }

} // namespace

// The device is used at once, so it must not be null. Without own it is only borrowed and has to
// outlive the context; with own the destructor deletes it.
KxGraphics::KxGraphics(CDC* device, bool own) : device(device), ownsDevice(own)
{
    colorCount = device->GetDeviceCaps(NUMCOLORS);
    initialise();
}

KxGraphics::KxGraphics(CWnd* window, bool own) : device(new CClientDC(window)), ownsDevice(true)
{
    // A device made here belongs to the context whatever own says: nobody else holds it.
    (void)own;
    colorCount = device->GetDeviceCaps(NUMCOLORS);
    initialise();
}

// No pen or brush is made here: what the device has selected stays, and a setColor with the same
// colour and width goes on drawing with it. The destructor reselects those objects, so this
// context has to end before the other does.
KxGraphics::KxGraphics(const KxGraphics& other)
    : device(other.device), ownsDevice(false), colorCount(other.colorCount), penWidth(other.penWidth),
      currentColor(other.currentColor)
{
    initialise();
}

void KxGraphics::initialise()
{
    // 1. The first live context makes the class-wide shade pattern and default font.
    if (iCount == 0) {
        pShadeBitmap = new CBitmap;
        pShadeBitmap->CreateBitmap(8, 8, 1, 1, aShadeBits);
        pFont = new CFont;
        pFont->CreateStockObject(ANSI_VAR_FONT);
    }
    // This is the number of contexts alive at creation, not a unique id: with one context live the
    // next gets 2, and once that ends the following one gets 2 again.
    serial = ++iCount;
    // 2. What the device had selected, its clip and origin (the colour count is
    //    read by the constructors).
    savedPen = device->GetCurrentPen();
    savedBrush = device->GetCurrentBrush();
    savedFont = device->GetCurrentFont();
    device->GetClipBox(&savedClipBox);
    {
        CRgn region;
        savedHasClip = device->GetClipRgn(&region) == 1;
    }
    savedOrigin = device->GetWindowOrg();
    // 3. Transparent text at its top-left corner in the current colour on white.
    savedBkMode = device->SetBkMode(TRANSPARENT);
    savedTextAlign = device->SetTextAlign(TA_LEFT | TA_TOP);
    if (currentColor != COLORREF(-1))
        savedTextColor = device->SetTextColor(currentColor);
    else
        savedTextColor = device->GetTextColor();
    device->SetBkColor(RGB(255, 255, 255));
}

KxGraphics::~KxGraphics()
{
    device->SelectObject(pFont);
    // The saved objects go back first, because GDI cannot delete a pen or brush that is still
    // selected into a device.
    if (savedPen)
        device->SelectObject(savedPen);
    if (savedBrush)
        device->SelectObject(savedBrush);
    if (savedFont)
        device->SelectObject(savedFont);
    delete currentPen;
    delete currentBrush;
    // The clip box was read in logical units under this origin, so the origin has to be back
    // before IntersectClipRect uses the box below.
    device->SetWindowOrg(savedOrigin);
    // A device that had no clip gets none back rather than its clip box, which
    // would stop drawing at the old edges once a larger surface is selected.
    device->SelectClipRgn(nullptr);
    if (savedHasClip)
        device->IntersectClipRect(&savedClipBox);
    device->SetBkMode(savedBkMode);
    device->SetTextAlign(savedTextAlign);
    device->SetTextColor(savedTextColor);
    if (ownsDevice)
        delete device;
    if (--iCount == 0) {
        delete pShadeBitmap;
        pShadeBitmap = nullptr;
        delete pFont;
        pFont = nullptr;
    }
}

bool KxGraphics::isPrinting() const
{
    return device->IsPrinting();
}

bool KxGraphics::isPrintPreview() const
{
    return device->m_hDC != device->m_hAttribDC;
}

bool KxGraphics::isHighColor() const
{
    // GDI reports -1 for NUMCOLORS when a device has more than 8 bits per pixel.
    return colorCount == -1;
}

int KxGraphics::getColorDepth() const
{
    return device->GetDeviceCaps(BITSPIXEL);
}

bool KxGraphics::isXOR() const
{
    const int mode = device->GetROP2();
    // Drawing the same line twice in any of these modes restores the pixels, which is how a rubber
    // band is erased.
    return mode == R2_NOT || mode == R2_XORPEN || mode == R2_NOTXORPEN;
}

CPoint KxGraphics::getOrigin() const
{
    return device->GetWindowOrg();
}

void KxGraphics::setOrigin(const CPoint& origin)
{
    device->SetWindowOrg(origin);
}

KxGraphics& KxGraphics::operator+=(const CPoint& point)
{
    // With the window origin at (0, 0), adding (10, 20) makes it (-10, -20), and since the origin
    // is subtracted from each coordinate, logical (0, 0) then lands at (10, 20). Subtracting the
    // same point undoes it.
    const CPoint origin = device->GetWindowOrg();
    device->SetWindowOrg(origin.x - point.x, origin.y - point.y);
    return *this;
}

KxGraphics& KxGraphics::operator-=(const CPoint& point)
{
    const CPoint origin = device->GetWindowOrg();
    device->SetWindowOrg(origin.x + point.x, origin.y + point.y);
    return *this;
}

CRect KxGraphics::getClipBounds() const
{
    CRect box;
    device->GetClipBox(&box);
    return box;
}

void KxGraphics::clipRect(const CRect& rect)
{
    device->IntersectClipRect(&rect);
}

void KxGraphics::resetClip()
{
    device->SelectClipRgn(nullptr);
}

void KxGraphics::setClip(const CRect& rect)
{
    // IntersectClipRect can only shrink the clip, so the old one has to go first or the result
    // would be their overlap.
    resetClip();
    clipRect(rect);
}

bool KxGraphics::contains(const CRect& rect) const
{
    return device->RectVisible(&rect) != FALSE;
}

void KxGraphics::setFont(CFont* font)
{
    device->SelectObject(font ? font : pFont);
}

void KxGraphics::dispose()
{
    setFont(nullptr);
}

COLORREF KxGraphics::toGray(COLORREF c)
{
    // The weights add up to 100, so the level stays within 0 to 255: pure red gives 30 * 255 / 100
    // = 76 and white gives 255.
    const unsigned level = (30u * GetRValue(c) + 59u * GetGValue(c) + 11u * GetBValue(c)) / 100u;
    return RGB(BYTE(level), BYTE(level), BYTE(level));
}

// Rebuilds only what changed: a new width alone gives a new pen and leaves the brush and text
// colour as they are. Both comparisons use the old currentColor, so it is updated last; setting it
// after the pen step would leave the old brush in place. While the lock is set even the width is
// ignored.
void KxGraphics::setColor(COLORREF color, int width, int style)
{
    // 1.
    if (bColorLock)
        return;
    // 2. Monochrome previews and metafiles get grey levels.
    if (isPrintPreview() && colorCount == 2)
        color = toGray(color);
    // 3. A new pen when colour or width change.
    if (color != currentColor || width != penWidth) {
        penWidth = width;
        const int penStyle = style == 1 ? PS_DASH : style == 2 ? PS_DOT : style == 3 ? PS_DASHDOT : PS_SOLID;
        auto* pen = new CPen;
        // CreatePen draws dashes only for widths up to 1, so a dashed pen with a width is made
        // geometric; width 0 takes the plain path and gives a one-pixel line at any scale.
        if (width > 0 && penStyle != PS_SOLID) {
            LOGBRUSH brush{BS_SOLID, color, 0};
            pen->CreatePen(PS_GEOMETRIC | penStyle, width, &brush);
        } else {
            pen->CreatePen(penStyle, width, color);
        }
        device->SelectObject(pen);
        delete currentPen;
        currentPen = pen;
    }
    // 4. A new brush and text colour when the colour changes.
    if (color != currentColor) {
        auto* brush = new CBrush(color);
        device->SelectObject(brush);
        delete currentBrush;
        currentBrush = brush;
        device->SetTextColor(color);
    }
    // 5.
    currentColor = color;
}

void KxGraphics::drawPixel(const CPoint& point, COLORREF color)
{
    device->SetPixelV(point.x, point.y, color);
}

void KxGraphics::drawLine(int x1, int y1, int x2, int y2)
{
    // LineTo leaves out the end point: with a one-pixel pen, (0, 0) to (10, 0) paints x = 0 to 9.
    device->MoveTo(x1, y1);
    device->LineTo(x2, y2);
}

void KxGraphics::drawLine(const CPoint& p1, const CPoint& p2)
{
    drawLine(p1.x, p1.y, p2.x, p2.y);
}

void KxGraphics::drawRect(int left, int top, int right, int bottom)
{
    HollowBrush hollow(device);
    device->Rectangle(left, top, right, bottom);
}

void KxGraphics::drawRect(const CRect& rect)
{
    drawRect(rect.left, rect.top, rect.right, rect.bottom);
}

void KxGraphics::fillRect(int left, int top, int right, int bottom)
{
    if (isXOR())
        return;
    device->Rectangle(left, top, right, bottom);
}

void KxGraphics::fillRect(const CRect& rect)
{
    fillRect(rect.left, rect.top, rect.right, rect.bottom);
}

void KxGraphics::draw3DRect(const CRect& rect, bool raised)
{
    if (isXOR()) {
        drawRect(rect);
        return;
    }
    const COLORREF light = highlightColor(), dark = shadowColor();
    device->Draw3dRect(&rect, raised ? light : dark, raised ? dark : light);
}

void KxGraphics::drawMetalRect(const CRect& rect)
{
    // The frames are opaque fills; in an inverting mode the outline stands in,
    // as for draw3DRect, so a second drawing erases the first.
    if (isXOR()) {
        drawRect(rect);
        return;
    }
    const COLORREF light = highlightColor(), dark = shadowColor();
    device->Draw3dRect(&rect, dark, light);
    CRect inner = rect;
    inner.DeflateRect(1, 1);
    device->Draw3dRect(&inner, light, dark);
}

void KxGraphics::drawOval(int left, int top, int right, int bottom)
{
    HollowBrush hollow(device);
    device->Ellipse(left, top, right, bottom);
}

void KxGraphics::drawOval(const CRect& rect)
{
    drawOval(rect.left, rect.top, rect.right, rect.bottom);
}

void KxGraphics::fillOval(int left, int top, int right, int bottom)
{
    device->Ellipse(left, top, right, bottom);
}

void KxGraphics::fillOval(const CRect& rect)
{
    fillOval(rect.left, rect.top, rect.right, rect.bottom);
}

void KxGraphics::draw3DOval(const CRect& rect, bool raised)
{
    if (isXOR()) {
        drawOval(rect);
        return;
    }
    const COLORREF light = highlightColor(), dark = shadowColor();
    // Width 0 gives one-pixel pens. The first arc runs from 45 to 225 degrees, the top-left half;
    // the second from 225 to 405, the bottom-right half.
    CPen upper(PS_SOLID, 0, raised ? light : dark);
    CPen lower(PS_SOLID, 0, raised ? dark : light);
    CPen* previous = device->SelectObject(&upper);
    drawArc(rect, 45, 180);
    device->SelectObject(&lower);
    drawArc(rect, 225, 180);
    device->SelectObject(previous);
}

bool KxGraphics::arcPoints(const CRect& rect, double start, double sweep, CPoint& from, CPoint& to) const
{
    // An angle that is not a number has no ray; converting it would be undefined.
    if (!std::isfinite(start) || !std::isfinite(sweep) || !std::isfinite(start + sweep))
        return false;
    const double cx = double((std::int64_t(rect.left) + rect.right) / 2);
    const double cy = double((std::int64_t(rect.top) + rect.bottom) / 2);
    const double w = double(rect.right) - rect.left, h = double(rect.bottom) - rect.top;
    // GDI draws counter-clockwise from the first point to the second, so a negative sweep swaps
    // the ends: start 90 with sweep -90 gives first 0 and last 90.
    const double first = sweep >= 0 ? start : start + sweep;
    const double last = sweep >= 0 ? start + sweep : start;
    // GDI takes only the direction from the centre, so the point may lie outside the ellipse: for
    // (0, 0, 100, 50) and 0 degrees it is (150, 25). The sine is subtracted because y grows
    // downwards.
    auto ray = [&](double degrees) {
        const double radians = degrees * 0.01745329252;
        // Truncated toward zero, kept inside the integer range.
        const double x = std::clamp(cx + w * std::cos(radians), -2147483647.0, 2147483647.0);
        const double y = std::clamp(cy - h * std::sin(radians), -2147483647.0, 2147483647.0);
        return CPoint(int(x), int(y));
    };
    from = ray(first);
    to = ray(last);
    return true;
}

void KxGraphics::drawArc(const CRect& rect, double start, double sweep)
{
    CPoint from, to;
    if (arcPoints(rect, start, sweep, from, to))
        device->Arc(&rect, from, to);
}

void KxGraphics::drawPie(const CRect& rect, double start, double sweep)
{
    CPoint from, to;
    if (arcPoints(rect, start, sweep, from, to))
        device->Pie(&rect, from, to);
}

void KxGraphics::drawChord(const CRect& rect, double start, double sweep)
{
    CPoint from, to;
    if (arcPoints(rect, start, sweep, from, to))
        device->Chord(&rect, from, to);
}

void KxGraphics::fillTriangle(const CPoint& p1, const CPoint& p2, const CPoint& p3)
{
    const POINT points[3] = {p1, p2, p3};
    device->Polygon(points, 3);
}

void KxGraphics::fillTriangle(int x1, int y1, int x2, int y2, int x3, int y3)
{
    fillTriangle(CPoint(x1, y1), CPoint(x2, y2), CPoint(x3, y3));
}

void KxGraphics::drawString(const char* text, int x, int y)
{
    if (!text)
        return;
    const int length = int(std::strlen(text));
    // The text's extent box stands in for the glyphs, as TextOut does not follow the raster mode
    // and could not be erased by a second drawing.
    if (isXOR()) {
        const CSize extent = device->GetTextExtent(text, length);
        drawRect(x, y, x + extent.cx, y + extent.cy);
        return;
    }
    device->TextOut(x, y, text, length);
}

void KxGraphics::drawString(const char* text, const CPoint& point)
{
    drawString(text, point.x, point.y);
}

void KxGraphics::drawString(const char* text, const CRect& rect)
{
    // This comes before the null check, so in an inverting mode the outline appears even without
    // text.
    if (isXOR()) {
        drawRect(rect);
        return;
    }
    if (!text)
        return;
    // Without DT_MODIFYSTRING the device shortens its own copy of the text, so
    // the caller's text needs no copy here; the rectangle is copied because the
    // call takes it writable.
    CRect area = rect;
    device->DrawText(text, -1, &area, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_EXPANDTABS | DT_END_ELLIPSIS);
}

CRect KxGraphics::computeTextExtents(const char* text) const
{
    const CSize extent = device->GetTextExtent(text ? text : "", text ? int(std::strlen(text)) : 0);
    TEXTMETRIC metrics;
    device->GetTextMetrics(&metrics);
    // For an extent of 40 by 16 and a descent of 3 the result is (0, -3, 40, 13).
    return CRect(0, -metrics.tmDescent, extent.cx, extent.cy - metrics.tmDescent);
}

CRect KxGraphics::computeTextBounds(const char* text) const
{
    CRect bounds(0, 0, 0, 0);
    device->DrawText(text ? text : "", -1, &bounds, DT_CALCRECT | DT_EXPANDTABS);
    return bounds;
}

void KxGraphics::fillHatchedRect(const CRect& rect, COLORREF color, COLORREF backColor, int hatch)
{
    if (isXOR())
        return;
    CBrush brush;
    if (!brush.CreateHatchBrush(hatch, color))
        return;
    // In OPAQUE mode the gaps between the hatch lines are painted in backColor; in TRANSPARENT
    // mode they would keep what lies below.
    const int mode = device->SetBkMode(OPAQUE);
    const COLORREF back = device->SetBkColor(backColor);
    device->FillRect(&rect, &brush);
    device->SetBkColor(back);
    device->SetBkMode(mode);
}

void KxGraphics::fillHatchedOval(const CRect& rect, COLORREF color, COLORREF backColor, int hatch, bool transparent)
{
    if (isXOR() || hatch == -2)
        return;
    if (hatch == -1) {
        CBrush solid(color);
        CBrush* previous = device->SelectObject(&solid);
        fillOval(rect);
        device->SelectObject(previous);
        return;
    }
    CBrush brush;
    if (!brush.CreateHatchBrush(hatch, color))
        return;
    CRect area(rect.left - 1, rect.top + 1, rect.right + 1, rect.bottom);
    device->LPtoDP(&area);
    area.NormalizeRect();
    CRgn region;
    region.CreateEllipticRgnIndirect(&area);
    // Equal colours count as transparent: only the hatch lines are drawn and the gaps keep what
    // lies below.
    const bool clear = transparent || color == backColor;
    const int mode = device->SetBkMode(clear ? TRANSPARENT : OPAQUE);
    const COLORREF back = device->SetBkColor(backColor);
    device->FillRgn(&region, &brush);
    device->SetBkColor(back);
    device->SetBkMode(mode);
}

void KxGraphics::fillShadedRect(const CRect& rect, COLORREF color)
{
    if (isXOR() || !pShadeBitmap)
        return;
    CBrush pattern;
    if (!pattern.CreatePatternBrush(pShadeBitmap))
        return;
    // A monochrome pattern brush takes the text colour for its 0 bits and the background colour
    // for its 1 bits, so both device colours are changed for each pass and restored below. Over
    // blue with a red color, a 1 pixel goes black, then red; a 0 pixel is ANDed with white, then
    // ORed with black, and stays blue.
    CBrush* previous = device->SelectObject(&pattern);
    const COLORREF text = device->GetTextColor(), back = device->GetBkColor();
    // Clear the set pixels (AND with the pattern as black on white), then put
    // the colour into them (OR with the pattern as colour on black).
    device->SetTextColor(RGB(255, 255, 255));
    device->SetBkColor(RGB(0, 0, 0));
    device->PatBlt(rect.left, rect.top, rect.Width(), rect.Height(), 0x00A000C9);  // D and P
    device->SetTextColor(RGB(0, 0, 0));
    device->SetBkColor(color);
    device->PatBlt(rect.left, rect.top, rect.Width(), rect.Height(), 0x00FA0089);  // D or P
    device->SetTextColor(text);
    device->SetBkColor(back);
    device->SelectObject(previous);
}

void KxGraphics::drawImage(CBitmap* bitmap, const CRect* source, int x, int y)
{
    if (!bitmap || !bitmap->GetSafeHandle())
        return;
    const CRect part = source ? *source : CRect(0, 0, bitmap->GetWidth(), bitmap->GetHeight());
    // The device draws the bitmap directly: no memory device to set up per call.
    device->StretchBitmap(x, y, part.Width(), part.Height(), bitmap, part.left, part.top, part.Width(),
                          part.Height(), SRCCOPY);
}

void KxGraphics::drawImage(CBitmap* bitmap, const CRect* source, const CPoint& point)
{
    drawImage(bitmap, source, point.x, point.y);
}

void KxGraphics::drawMask(CBitmap* bitmap, const CRect* source, const CPoint& point, COLORREF color)
{
    if (!bitmap || !bitmap->GetSafeHandle())
        return;
    const CRect part = source ? *source : CRect(0, 0, bitmap->GetWidth(), bitmap->GetHeight());
    auto transfer = [&](DWORD rop) {
        device->StretchBitmap(point.x, point.y, part.Width(), part.Height(), bitmap, part.left, part.top,
                              part.Width(), part.Height(), rop);
    };
    // Mask bits to colour: 0 (black) takes the text colour, 1 (white) the background.
    const COLORREF text = device->SetTextColor(RGB(0, 0, 0));
    const COLORREF back = device->SetBkColor(RGB(255, 255, 255));
    // Black mask pixels clear the target to black and white ones keep it; the second pass then ORs
    // color into the cleared pixels and black, which changes nothing, into the rest.
    transfer(SRCAND);
    device->SetTextColor(color);
    device->SetBkColor(RGB(0, 0, 0));
    transfer(SRCPAINT);
    device->SetTextColor(text);
    device->SetBkColor(back);
}
