#pragma once
// A region in device units (rectangles, ellipses, polygons and their combinations).
#include "platform/core/WavemillExport.h"
#include "platform/gdi/CGdiObject.h"

class CPoint;
class CRect;

class WAVEMILL_EXPORT CRgn : public CGdiObject
{
public:
    CRgn() = default;

    BOOL CreateRectRgn(int left, int top, int right, int bottom);
    BOOL CreateRectRgnIndirect(const CRect* rect);
    BOOL CreateEllipticRgn(int left, int top, int right, int bottom);
    BOOL CreateEllipticRgnIndirect(const CRect* rect);
    BOOL CreatePolygonRgn(const CPoint* points, int count, int fillMode);
    void SetRectRgn(int left, int top, int right, int bottom);
    // This region becomes a combined with b (RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF,
    // RGN_COPY); returns NULLREGION, SIMPLEREGION, COMPLEXREGION or RGN_ERROR.
    int CombineRgn(const CRgn* a, const CRgn* b, int mode);
    BOOL CopyRgn(const CRgn* source);
    int OffsetRgn(int dx, int dy);
    int GetRgnBox(CRect* rect) const;
    BOOL PtInRegion(int x, int y) const;
    BOOL RectInRegion(const CRect* rect) const;
    BOOL EqualRgn(const CRgn* other) const;
};
