/*
 * Builds pens as a PenData description that is adjusted once on creation and then attached to the
 * object. The constructors and the LOGPEN form just forward to the two CreatePen overloads.
 * GetLogPen reads the attached data back, so it reports the adjusted style and width and not
 * necessarily the values passed in.
 */
#include "platform/gdi/CPen.h"

#include "platform/gdi/GdiInternal.h"

CPen::CPen(int style, int width, COLORREF color)
{
    CreatePen(style, width, color);
}

CPen::CPen(int style, int width, const LOGBRUSH* brush, int styleCount, const DWORD* styles)
{
    CreatePen(style, width, brush, styleCount, styles);
}

BOOL CPen::CreatePen(int style, int width, COLORREF color)
{
    auto data = std::make_shared<PenData>();
    data->style = style & PS_STYLE_MASK;
    if (data->style > PS_INSIDEFRAME)
        data->style = PS_SOLID;
    data->width = width < 0 ? 0 : width;
    // Wide pens made this way are always solid; ExtCreatePen keeps the pattern.
    if (data->width > 1 && data->style != PS_NULL && data->style != PS_INSIDEFRAME)
        data->style = PS_SOLID;
    data->color = color & 0xFFFFFF;
    attach(data);
    return TRUE;
}

BOOL CPen::CreatePen(int style, int width, const LOGBRUSH* brush, int, const DWORD*)
{
    auto data = std::make_shared<PenData>();
    data->style = style & PS_STYLE_MASK;
    if (data->style > PS_INSIDEFRAME)
        data->style = PS_SOLID;
    data->geometric = (style & PS_TYPE_MASK) == PS_GEOMETRIC;
    // A geometric pen keeps its width, with negatives raised to 0. A cosmetic one is 1 whatever
    // was asked: width 5 without PS_GEOMETRIC gives 1.
    data->width = data->geometric ? (width < 0 ? 0 : width) : 1;
    data->endCap = style & PS_ENDCAP_MASK;
    data->join = style & PS_JOIN_MASK;
    data->color = brush ? (brush->lbColor & 0xFFFFFF) : 0;
    // A null brush leaves nothing to draw with, so it overrides whatever line style was asked for.
    if (brush && brush->lbStyle == BS_NULL)
        data->style = PS_NULL;
    attach(data);
    return TRUE;
}

BOOL CPen::CreatePenIndirect(const LOGPEN* logPen)
{
    if (!logPen)
        return FALSE;
    // The pen width travels in the x part of lopnWidth; y is ignored here and written as 0 by
    // GetLogPen.
    return CreatePen(int(logPen->lopnStyle), logPen->lopnWidth.x, logPen->lopnColor);
}

int CPen::GetLogPen(LOGPEN* logPen) const
{
    const PenData* pen = gdiCast<PenData>(data(), GdiKind::Pen);
    if (!pen || !logPen)
        return 0;
    logPen->lopnStyle = UINT(pen->style);
    logPen->lopnWidth.x = pen->width;
    logPen->lopnWidth.y = 0;
    logPen->lopnColor = pen->color;
    return int(sizeof(LOGPEN));
}

CPen* CPen::FromStock(int index)
{
    return dynamic_cast<CPen*>(CGdiObject::FromStock(index));
}
