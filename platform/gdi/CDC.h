#pragma once
// The drawing device. Coordinates passed in are logical units, mapped to device
// pixels by the window and viewport origins and extents. A device draws into a
// bitmap (memory devices, window backing images), onto a printer page (CPrintDC),
// or records into an enhanced metafile (CMetaFileDC).
//
// Behaviour kept from the classic devices because components rely on it:
// - a line leaves out its end point; filled shapes are outlined by the current pen;
// - every raster mode (R2_XORPEN, R2_NOT, ...) works per pixel, so drawing the same
//   figure twice in R2_XORPEN or R2_NOT restores every pixel;
// - SelectObject returns the object that was selected before; SaveDC/RestoreDC
//   bring back objects, colours, modes, mapping and clip.
//
// Window layer interface (platform-internal; see attachImage below):
//   CDC dc;
//   dc.attachImage(&backingImage);          // draw into the window's QImage
//   dc.setSystemClip(CRect(updateArea));    // optional: paint only this device area
//   ... hand &dc to the library ...
//   CRect changed = dc.takeChangedRect();   // device pixels touched since the last call
//   dc.detachImage();
// The QImage must be Format_RGB32 or Format_ARGB32(_Premultiplied) and outlive the
// attachment. Qt types are only forward-declared here, so library code that
// includes this header never sees a Qt header.
#include "platform/core/WavemillExport.h"
#include "platform/core/CPoint.h"
#include "platform/core/CRect.h"
#include "platform/core/CSize.h"
#include "platform/core/CString.h"
#include "platform/gdi/CBitmap.h"
#include "platform/gdi/CBrush.h"
#include "platform/gdi/CFont.h"
#include "platform/gdi/CPen.h"
#include "platform/gdi/CRgn.h"

#include <functional>
#include <memory>

class QImage;
class QPaintDevice;
struct CDCPrivate;
struct EnhMetaFileData;
// Handle of a finished enhanced metafile (bytes in memory); see CMetaFileDC.h.
using HENHMETAFILE = EnhMetaFileData*;

class WAVEMILL_EXPORT CDC
{
public:
    CDC();
    virtual ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    // Output and attribute handles. They differ for print preview and while a
    // metafile is recorded (the attribute side is the reference device).
    HDC m_hDC = nullptr;
    HDC m_hAttribDC = nullptr;
    HDC GetSafeHdc() const { return m_hDC; }
    // The live device with that output handle, or null.
    static CDC* FromHandle(HDC handle);
    void SetAttribDC(HDC attribute);
    void SetOutputDC(HDC output);

    // A memory device with the capabilities of dc (the screen when null). It
    // starts with a 1 x 1 monochrome bitmap selected, as the classic ones do.
    BOOL CreateCompatibleDC(CDC* dc);
    BOOL DeleteDC();

    BOOL IsPrinting() const;
    int GetDeviceCaps(int index) const;

    // --- drawing objects ---------------------------------------------------------
    CPen* SelectObject(CPen* pen);
    CBrush* SelectObject(CBrush* brush);
    CFont* SelectObject(CFont* font);
    // Memory devices only; returns the previous bitmap or null on failure.
    CBitmap* SelectObject(CBitmap* bitmap);
    // Same as SelectClipRgn; returns the region type.
    int SelectObject(CRgn* region);
    // Any pen, brush or font (as SelectStockObject returns them); regions and
    // bitmaps go through their own overloads.
    CGdiObject* SelectObject(CGdiObject* object);
    CGdiObject* SelectStockObject(int index);
    CPen* GetCurrentPen() const;
    CBrush* GetCurrentBrush() const;
    CFont* GetCurrentFont() const;
    CBitmap* GetCurrentBitmap() const;

    // Saves objects, colours, modes, mapping, clip and current position; returns
    // the save level (1, 2, ...) or 0. RestoreDC(-1) restores the last save,
    // RestoreDC(n > 0) the state saved as level n.
    int SaveDC();
    BOOL RestoreDC(int savedDC);

    // --- modes and colours -------------------------------------------------------
    int SetBkMode(int mode);
    int GetBkMode() const;
    COLORREF SetBkColor(COLORREF color);
    COLORREF GetBkColor() const;
    COLORREF SetTextColor(COLORREF color);
    COLORREF GetTextColor() const;
    UINT SetTextAlign(UINT flags);
    UINT GetTextAlign() const;
    // Where pattern and hatch brushes start their 8 x 8 tile, in device pixels
    // (0, 0 by default); returns the previous origin.
    CPoint SetBrushOrg(int x, int y);
    CPoint GetBrushOrg() const;
    int SetROP2(int mode);
    int GetROP2() const;
    int SetPolyFillMode(int mode);
    int GetPolyFillMode() const;
    int SetStretchBltMode(int mode);
    int GetStretchBltMode() const;

    // --- mapping -----------------------------------------------------------------
    int SetMapMode(int mode);
    int GetMapMode() const;
    CPoint SetWindowOrg(int x, int y);
    CPoint SetWindowOrg(POINT point) { return SetWindowOrg(point.x, point.y); }
    CPoint GetWindowOrg() const;
    CPoint OffsetWindowOrg(int dx, int dy);
    CPoint SetViewportOrg(int x, int y);
    CPoint SetViewportOrg(POINT point) { return SetViewportOrg(point.x, point.y); }
    CPoint GetViewportOrg() const;
    CPoint OffsetViewportOrg(int dx, int dy);
    // Extents count in MM_ISOTROPIC and MM_ANISOTROPIC only.
    CSize SetWindowExt(int cx, int cy);
    CSize SetWindowExt(SIZE size) { return SetWindowExt(size.cx, size.cy); }
    CSize GetWindowExt() const;
    CSize SetViewportExt(int cx, int cy);
    CSize SetViewportExt(SIZE size) { return SetViewportExt(size.cx, size.cy); }
    CSize GetViewportExt() const;
    void LPtoDP(LPPOINT points, int count = 1) const;
    void LPtoDP(LPRECT rect) const;
    void LPtoDP(LPSIZE size) const;
    void DPtoLP(LPPOINT points, int count = 1) const;
    void DPtoLP(LPRECT rect) const;
    void DPtoLP(LPSIZE size) const;

    // --- clipping (regions are in device units) -----------------------------------
    // The logical bounding box of what may be drawn; returns the region type.
    int GetClipBox(LPRECT rect) const;
    // Copies the clip region into region; 1 when there is one, 0 when none.
    int GetClipRgn(CRgn* region) const;
    int SelectClipRgn(CRgn* region);  // null removes the clip
    int SelectClipRgn(CRgn* region, int mode);
    int IntersectClipRect(int left, int top, int right, int bottom);
    int IntersectClipRect(LPCRECT rect);
    int ExcludeClipRect(int left, int top, int right, int bottom);
    int ExcludeClipRect(LPCRECT rect);
    int OffsetClipRgn(int dx, int dy);
    BOOL PtVisible(int x, int y) const;
    BOOL PtVisible(POINT point) const { return PtVisible(point.x, point.y); }
    // True when some part of the rectangle lies inside the clip.
    BOOL RectVisible(LPCRECT rect) const;

    // --- lines and shapes -----------------------------------------------------------
    CPoint MoveTo(int x, int y);
    CPoint MoveTo(POINT point) { return MoveTo(point.x, point.y); }
    CPoint GetCurrentPosition() const;
    BOOL LineTo(int x, int y);
    BOOL LineTo(POINT point) { return LineTo(point.x, point.y); }
    BOOL Polyline(const POINT* points, int count);
    BOOL Polygon(const POINT* points, int count);
    BOOL Rectangle(int left, int top, int right, int bottom);
    BOOL Rectangle(LPCRECT rect);
    BOOL RoundRect(int left, int top, int right, int bottom, int width, int height);
    BOOL Ellipse(int left, int top, int right, int bottom);
    BOOL Ellipse(LPCRECT rect);
    // Counter-clockwise from the ray through start to the ray through end.
    BOOL Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    BOOL Arc(LPCRECT rect, POINT start, POINT end);
    BOOL Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    BOOL Pie(LPCRECT rect, POINT start, POINT end);
    BOOL Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    BOOL Chord(LPCRECT rect, POINT start, POINT end);
    COLORREF SetPixel(int x, int y, COLORREF color);
    COLORREF SetPixel(POINT point, COLORREF color) { return SetPixel(point.x, point.y, color); }
    BOOL SetPixelV(int x, int y, COLORREF color);
    // CLR_INVALID outside the clip or the surface.
    COLORREF GetPixel(int x, int y) const;
    COLORREF GetPixel(POINT point) const { return GetPixel(point.x, point.y); }

    // --- fills ---------------------------------------------------------------------
    // Fills right and bottom exclusive, with no outline.
    void FillRect(LPCRECT rect, CBrush* brush);
    void FillSolidRect(LPCRECT rect, COLORREF color);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF color);
    // A one-unit frame inside the rectangle drawn with the brush.
    void FrameRect(LPCRECT rect, CBrush* brush);
    void InvertRect(LPCRECT rect);
    // Top and left edges in topLeft, bottom and right in bottomRight, one unit wide.
    void Draw3dRect(LPCRECT rect, COLORREF topLeft, COLORREF bottomRight);
    void Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight);
    BOOL FillRgn(CRgn* region, CBrush* brush);
    BOOL PaintRgn(CRgn* region);
    BOOL InvertRgn(CRgn* region);
    BOOL PatBlt(int x, int y, int width, int height, DWORD rop);

    // --- transfers -----------------------------------------------------------------
    BOOL BitBlt(int x, int y, int width, int height, CDC* source, int xSrc, int ySrc, DWORD rop);
    BOOL StretchBlt(int x, int y, int width, int height, CDC* source, int xSrc, int ySrc,
                    int srcWidth, int srcHeight, DWORD rop);
    // Draws part of a bitmap directly (the device form of a DIB transfer).
    BOOL StretchBitmap(int x, int y, int width, int height, const CBitmap* bitmap, int xSrc,
                       int ySrc, int srcWidth, int srcHeight, DWORD rop);

    // --- text (strings are UTF-8; bytes that are not valid UTF-8 read as Latin-1) ------
    BOOL TextOut(int x, int y, LPCTSTR text, int count);
    BOOL TextOut(int x, int y, const CString& text);
    // dx: advance of each character in logical units (may be null). Options
    // ETO_OPAQUE fills rect with the background colour, ETO_CLIPPED clips to it.
    BOOL ExtTextOut(int x, int y, UINT options, LPCRECT rect, LPCTSTR text, UINT count,
                    const int* dx);
    // Formats text in the rectangle; returns the height of the text. DT_CALCRECT
    // only measures: the rectangle's right and bottom are set, nothing is drawn.
    int DrawText(LPCTSTR text, int count, LPRECT rect, UINT format);
    int DrawText(const CString& text, LPRECT rect, UINT format);
    CSize GetTextExtent(LPCTSTR text, int count) const;
    CSize GetTextExtent(const CString& text) const;
    CSize GetOutputTextExtent(LPCTSTR text, int count) const;
    CSize GetOutputTextExtent(const CString& text) const;
    BOOL GetTextMetrics(TEXTMETRIC* metrics) const;
    BOOL GetOutputTextMetrics(TEXTMETRIC* metrics) const;

    // --- metafiles -------------------------------------------------------------------
    // Plays an enhanced metafile into this device, its frame mapped to the logical
    // rectangle. Bad input draws what it can and returns FALSE, never crashes.
    BOOL PlayMetaFile(HENHMETAFILE metaFile, LPCRECT bounds);

    // --- printing (CPrintDC implements them; plain devices return -1) -------------------
    virtual int StartDoc(LPCTSTR docName);
    virtual int StartDoc(DOCINFO* docInfo);
    virtual int StartPage();
    virtual int EndPage();
    virtual int EndDoc();
    virtual int AbortDoc();

    // --- platform-internal (window, print and metafile layers) ---------------------------
    // Draw into image (not owned) until detached; device pixels = image pixels.
    void attachImage(QImage* image);
    void detachImage();
    QImage* attachedImage() const;
    // The area of the surface that drawing may reach (device pixels), intersected
    // with any clip the program selects: a paint device limits drawing to the
    // update area this way. An empty rectangle removes the limit.
    void setSystemClip(const CRect& deviceRect);
    // Device rectangle touched since the last call (empty when nothing was drawn).
    CRect takeChangedRect();
    // Called with each touched device rectangle as drawing happens.
    void setChangeListener(std::function<void(const CRect&)> listener);

    CDCPrivate* impl() const { return d.get(); }

protected:
    std::unique_ptr<CDCPrivate> d;
    BOOL m_bPrinting = FALSE;
    friend struct CDCPrivate;
};
