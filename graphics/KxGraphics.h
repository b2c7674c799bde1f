#pragma once
// The drawing context a component paints with: one platform device for the
// duration of a paint, drawing in logical units with one current colour (and
// the pen and brush that go with it). It saves the device's state when made and
// restores it when it ends, so nested contexts over one device are safe. Every
// operation that fills draws nothing while the device is in an inverting raster
// mode, so the same paint code draws rubber-band outlines during mouse editing.
#include "platform/core/WavemillExport.h"
#include "platform/gdi/CDC.h"

class CWnd;

class WAVEMILL_EXPORT KxGraphics
{
public:
    KxGraphics(CDC* device, bool own);
    // A client-area device for the window, owned by the context when own is set.
    KxGraphics(CWnd* window, bool own);
    // The same device (not owned) with the other's colour count, pen width and
    // colour but pens and brushes of its own: what paint changes is undone when
    // this context ends.
    KxGraphics(const KxGraphics& other);
    KxGraphics& operator=(const KxGraphics&) = delete;
    virtual ~KxGraphics();

    CDC* getDC() const { return device; }
    operator CDC*() const { return device; }
    int getSerialNumber() const { return serial; }

    // --- state and queries ---
    bool isPrinting() const;
    // Output and attribute handles differ (print preview, metafile recording).
    bool isPrintPreview() const;
    bool isHighColor() const;
    int getColorDepth() const;
    // The device draws in an inverting raster mode (R2_NOT, R2_XORPEN, R2_NOTXORPEN).
    bool isXOR() const;

    CPoint getOrigin() const;
    void setOrigin(const CPoint& origin);
    // origin -= point: drawing at (0, 0) lands where point was.
    KxGraphics& operator+=(const CPoint& point);
    KxGraphics& operator-=(const CPoint& point);

    CRect getClipBounds() const;
    void clipRect(const CRect& rect);
    void resetClip();
    void setClip(const CRect& rect);
    // Some part of the rectangle is visible.
    bool contains(const CRect& rect) const;

    // Null selects the default font pFont.
    void setFont(CFont* font);
    void dispose();

    COLORREF getColor() const { return currentColor; }
    // style: 1 dashed, 2 dotted, 3 dash-dot, anything else solid.
    void setColor(COLORREF color, int width = 0, int style = 0);
    static COLORREF toGray(COLORREF color);
    static void setColorLock(bool lock) { bColorLock = lock; }
    static bool getColorLock() { return bColorLock; }

    // --- drawing (logical coordinates; rectangles left, top, right, bottom) ---
    void drawPixel(const CPoint& point, COLORREF color);
    void drawLine(int x1, int y1, int x2, int y2);
    void drawLine(const CPoint& p1, const CPoint& p2);
    void drawRect(int left, int top, int right, int bottom);
    void drawRect(const CRect& rect);
    void fillRect(int left, int top, int right, int bottom);
    void fillRect(const CRect& rect);
    void draw3DRect(const CRect& rect, bool raised);
    void drawMetalRect(const CRect& rect);
    void drawOval(int left, int top, int right, int bottom);
    void drawOval(const CRect& rect);
    void fillOval(int left, int top, int right, int bottom);
    void fillOval(const CRect& rect);
    void draw3DOval(const CRect& rect, bool raised);
    // Angles in degrees, counter-clockwise from the positive x axis; a negative
    // sweep runs from start + sweep to start.
    void drawArc(const CRect& rect, double start, double sweep);
    void drawPie(const CRect& rect, double start, double sweep);
    void drawChord(const CRect& rect, double start, double sweep);
    void fillTriangle(const CPoint& p1, const CPoint& p2, const CPoint& p3);
    void fillTriangle(int x1, int y1, int x2, int y2, int x3, int y3);
    void drawString(const char* text, int x, int y);
    void drawString(const char* text, const CPoint& point);
    // One line centred both ways, tabs expanded, shortened with an ellipsis.
    void drawString(const char* text, const CRect& rect);
    // (0, -descent, width, height - descent): the text's box relative to its baseline.
    CRect computeTextExtents(const char* text) const;
    // The rectangle that multi-line text needs, from (0, 0).
    CRect computeTextBounds(const char* text) const;
    void fillHatchedRect(const CRect& rect, COLORREF color, COLORREF backColor, int hatch);
    // hatch -2: nothing; -1: a solid fillOval in color; others: that hatch.
    void fillHatchedOval(const CRect& rect, COLORREF color, COLORREF backColor, int hatch, bool transparent);
    // Checkerboard: set pixels in color, the others left as they were.
    void fillShadedRect(const CRect& rect, COLORREF color);
    // The source part (the whole bitmap when null) unscaled at the point.
    void drawImage(CBitmap* bitmap, const CRect* source, int x, int y);
    void drawImage(CBitmap* bitmap, const CRect* source, const CPoint& point);
    // The black pixels of a monochrome mask in color; white pixels untouched.
    void drawMask(CBitmap* bitmap, const CRect* source, const CPoint& point, COLORREF color);

    // --- class-wide ---
    static int iCount;              // live contexts
    static bool bColorLock;         // while set, setColor does nothing
    static CFont* pFont;            // default font, lives while contexts do
    static CBitmap* pShadeBitmap;   // 8 x 8 checkerboard from aShadeBits
    static const WORD aShadeBits[8];

private:
    void initialise();
    // False when an angle is not finite (nothing is drawn then).
    bool arcPoints(const CRect& rect, double start, double sweep, CPoint& from, CPoint& to) const;

    CDC* device;
    int serial = 0;
    bool ownsDevice;
    int colorCount = -1;
    int penWidth = -1;
    COLORREF currentColor = COLORREF(-1);
    CPen* currentPen = nullptr;
    CBrush* currentBrush = nullptr;
    int savedBkMode = OPAQUE;
    UINT savedTextAlign = 0;
    COLORREF savedTextColor = 0;
    CPen* savedPen = nullptr;
    CBrush* savedBrush = nullptr;
    CFont* savedFont = nullptr;
    CRect savedClipBox;
    bool savedHasClip = false;  // the device had a clip region of its own
    CPoint savedOrigin;
};
