/*
 * Builds the description of a brush (solid, hatched, pattern or hollow) for devices to draw with.
 * Each create function fills a new BrushData and attaches it as its last step, so refused
 * arguments leave the brush as it was. The constructors forward to these functions and drop the
 * result, and CreateBrushIndirect picks one by style.
 */
#include "platform/gdi/CBrush.h"

#include "platform/gdi/CBitmap.h"
#include "platform/gdi/GdiInternal.h"

CBrush::CBrush(COLORREF color)
{
    CreateSolidBrush(color);
}

// An index outside the hatch range leaves the new brush without data, and CDC::SelectObject then
// refuses it.
CBrush::CBrush(int hatchIndex, COLORREF color)
{
    CreateHatchBrush(hatchIndex, color);
}

CBrush::CBrush(CBitmap* pattern)
{
    CreatePatternBrush(pattern);
}

BOOL CBrush::CreateSolidBrush(COLORREF color)
{
    auto data = std::make_shared<BrushData>();
    data->style = BS_SOLID;
    // Keeps the 0x00BBGGRR part and clears the top byte: 0x02FF8040 becomes 0x00FF8040.
    data->color = color & 0xFFFFFF;
    attach(data);
    return TRUE;
}

BOOL CBrush::CreateHatchBrush(int hatchIndex, COLORREF color)
{
    if (hatchIndex < HS_HORIZONTAL || hatchIndex > HS_DIAGCROSS)
        return FALSE;
    auto data = std::make_shared<BrushData>();
    data->style = BS_HATCHED;
    data->hatch = hatchIndex;
    data->color = color & 0xFFFFFF;
    attach(data);
    return TRUE;
}

BOOL CBrush::CreatePatternBrush(CBitmap* bitmap)
{
    if (!bitmap || !bitmap->pixels())
        return FALSE;
    const BitmapData* pixels = bitmap->pixels();
    QImage tile(8, 8, QImage::Format_RGB32);
    tile.fill(Qt::white);
    const QImage& source = pixels->image;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            if (!source.isNull())
                tile.setPixel(x, y, source.pixel(x % source.width(), y % source.height()));
    auto data = std::make_shared<BrushData>();
    data->style = BS_PATTERN;
    data->pattern = tile;
    data->monoPattern = pixels->monochrome;
    attach(data);
    return TRUE;
}

BOOL CBrush::CreateBrushIndirect(const LOGBRUSH* logBrush)
{
    if (!logBrush)
        return FALSE;
    switch (logBrush->lbStyle) {
    case BS_SOLID: return CreateSolidBrush(logBrush->lbColor);
    case BS_HATCHED: return CreateHatchBrush(int(logBrush->lbHatch), logBrush->lbColor);
    case BS_NULL: {
        auto data = std::make_shared<BrushData>();
        data->style = BS_NULL;
        attach(data);
        return TRUE;
    }
    // Pattern styles end up here too; they need a CBitmap and go through CreatePatternBrush.
    default: return FALSE;
    }
}

int CBrush::GetLogBrush(LOGBRUSH* logBrush) const
{
    const BrushData* brush = gdiCast<BrushData>(data(), GdiKind::Brush);
    if (!brush || !logBrush)
        return 0;
    logBrush->lbStyle = brush->style;
    logBrush->lbColor = brush->color;
    logBrush->lbHatch = std::uintptr_t(brush->hatch);
    return int(sizeof(LOGBRUSH));
}

// Null when the stock object at that index is not a brush, for example a pen.
CBrush* CBrush::FromStock(int index)
{
    return dynamic_cast<CBrush*>(CGdiObject::FromStock(index));
}
