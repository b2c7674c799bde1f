#pragma once
// A pen: cosmetic (one device pixel whatever the mapping, widths 0 and 1) or
// geometric (width in logical units, keeps its dash pattern when wide).
#include "platform/core/WavemillExport.h"
#include "platform/gdi/CGdiObject.h"

class WAVEMILL_EXPORT CPen : public CGdiObject
{
public:
    CPen() = default;
    CPen(int style, int width, COLORREF color);
    CPen(int style, int width, const LOGBRUSH* brush, int styleCount = 0,
         const DWORD* styles = nullptr);

    BOOL CreatePen(int style, int width, COLORREF color);
    // Extended form: style may carry PS_GEOMETRIC, end cap and join bits; the
    // brush gives the colour (solid brushes only). User dash styles are ignored.
    BOOL CreatePen(int style, int width, const LOGBRUSH* brush, int styleCount = 0,
                   const DWORD* styles = nullptr);
    BOOL CreatePenIndirect(const LOGPEN* logPen);
    // Fills logPen (style without type bits) and returns its size; 0 without a pen.
    int GetLogPen(LOGPEN* logPen) const;

    static CPen* FromStock(int index);
};
