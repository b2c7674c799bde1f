#pragma once
// A brush: solid, one of the six hatch patterns, an 8 x 8 monochrome pattern, or
// hollow (NULL_BRUSH).
#include "platform/core/WavemillExport.h"
#include "platform/gdi/CGdiObject.h"

class CBitmap;

class WAVEMILL_EXPORT CBrush : public CGdiObject
{
public:
    CBrush() = default;
    explicit CBrush(COLORREF color);
    CBrush(int hatchIndex, COLORREF color);
    explicit CBrush(CBitmap* pattern);

    BOOL CreateSolidBrush(COLORREF color);
    // hatchIndex HS_HORIZONTAL (0) .. HS_DIAGCROSS (5); the gaps take the device's
    // background colour in OPAQUE mode and are left alone in TRANSPARENT mode.
    BOOL CreateHatchBrush(int hatchIndex, COLORREF color);
    // The top-left 8 x 8 pixels of the bitmap. A monochrome pattern draws its 0
    // bits in the text colour and its 1 bits in the background colour.
    BOOL CreatePatternBrush(CBitmap* bitmap);
    BOOL CreateBrushIndirect(const LOGBRUSH* logBrush);
    int GetLogBrush(LOGBRUSH* logBrush) const;

    static CBrush* FromStock(int index);
};
