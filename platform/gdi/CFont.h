#pragma once
// A font asked for by face name and size. "Arial" and the sans-serif dialog faces
// resolve to Liberation Sans, the default variable-pitch font to DejaVu Sans, so
// text metrics are the same on every machine.
#include "platform/core/WavemillExport.h"
#include "platform/gdi/CGdiObject.h"

class CDC;

class WAVEMILL_EXPORT CFont : public CGdiObject
{
public:
    CFont() = default;

    BOOL CreateFontIndirect(const LOGFONT* logFont);
    BOOL CreateFont(int height, int width, int escapement, int orientation, int weight,
                    BYTE italic, BYTE underline, BYTE strikeOut, BYTE charSet,
                    BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                    BYTE pitchAndFamily, LPCTSTR faceName);
    // pointSize in tenths of a point; converted to logical units of dc (its
    // attribute side) or of the screen when dc is null.
    BOOL CreatePointFont(int pointSize, LPCTSTR faceName, CDC* dc = nullptr);
    BOOL CreatePointFontIndirect(const LOGFONT* logFont, CDC* dc = nullptr);
    int GetLogFont(LOGFONT* logFont) const;

    static CFont* FromStock(int index);
};
