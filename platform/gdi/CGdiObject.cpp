/*
 * Ties drawing objects to their shared, read-only descriptions and keeps the table of stock
 * objects. An object holds a shared pointer to its description and uses the description's address
 * as its handle; attach and DeleteObject change the two together. FromStock fills the table on its
 * first call, and CreateStockObject makes another object share an entry's description.
 */
#include "platform/gdi/CGdiObject.h"

#include "platform/gdi/GdiInternal.h"

#include <array>
#include <cstring>
#include <mutex>

// Drops only this object's reference. A second call finds nothing attached and returns FALSE.
BOOL CGdiObject::DeleteObject()
{
    if (!m_data)
        return FALSE;
    m_data.reset();
    m_hObject = nullptr;
    return TRUE;
}

// The handle is read from m_data, since the parameter is empty after the move. Objects sharing a
// description therefore have equal handles.
void CGdiObject::attach(std::shared_ptr<const GdiData> data)
{
    m_data = std::move(data);
    m_hObject = m_data.get();
}

// An object with nothing attached also reports -1.
int CGdiObject::GetStockIndex() const
{
    return m_data ? m_data->stockIndex : -1;
}

namespace {

// Returns null for an index that has no stock object; FromStock then leaves that slot empty.
std::shared_ptr<const GdiData> makeStockData(int index)
{
    auto brush = [index](UINT style, COLORREF color) {
        auto data = std::make_shared<BrushData>();
        data->style = style;
        data->color = color;
        data->stockIndex = index;
        return std::shared_ptr<const GdiData>(data);
    };
    auto pen = [index](int style, COLORREF color) {
        auto data = std::make_shared<PenData>();
        data->style = style;
        data->color = color;
        data->stockIndex = index;
        return std::shared_ptr<const GdiData>(data);
    };
    auto font = [index](const char* face, LONG height, LONG weight, BYTE pitch) {
        auto data = std::make_shared<FontData>();
        data->logFont.lfHeight = height;
        data->logFont.lfWeight = weight;
        data->logFont.lfPitchAndFamily = pitch;
        std::strncpy(data->logFont.lfFaceName, face, LF_FACESIZE - 1);
        data->stockIndex = index;
        return std::shared_ptr<const GdiData>(data);
    };
    switch (index) {
    case WHITE_BRUSH: return brush(BS_SOLID, 0xFFFFFF);
    case LTGRAY_BRUSH: return brush(BS_SOLID, 0xC0C0C0);
    case GRAY_BRUSH: return brush(BS_SOLID, 0x808080);
    case DKGRAY_BRUSH: return brush(BS_SOLID, 0x404040);
    case BLACK_BRUSH: return brush(BS_SOLID, 0x000000);
    case NULL_BRUSH: return brush(BS_NULL, 0);
    case WHITE_PEN: return pen(PS_SOLID, 0xFFFFFF);
    case BLACK_PEN: return pen(PS_SOLID, 0x000000);
    case NULL_PEN: return pen(PS_NULL, 0);
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    // A positive height is a cell height, while the -11 of DEFAULT_GUI_FONT below is a character
    // height.
    case SYSTEM_FIXED_FONT: return font("Courier New", 16, FW_NORMAL, FIXED_PITCH | FF_MODERN);
    case ANSI_VAR_FONT: return font("", 16, FW_NORMAL, VARIABLE_PITCH | FF_SWISS);
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT: return font("", 16, FW_NORMAL, VARIABLE_PITCH | FF_SWISS);
    case DEFAULT_GUI_FONT: return font("MS Shell Dlg", -11, FW_NORMAL, VARIABLE_PITCH | FF_SWISS);
    default: return nullptr;
    }
}

} // namespace

BOOL CGdiObject::CreateStockObject(int index)
{
    CGdiObject* stock = FromStock(index);
    if (!stock)
        return FALSE;
    attach(stock->m_data);
    return TRUE;
}

CGdiObject* CGdiObject::FromStock(int index)
{
    static std::array<std::unique_ptr<CGdiObject>, DEFAULT_GUI_FONT + 1> stock;
    static std::once_flag once;
    // Threads that arrive during the first call wait until the table is complete; afterwards it is
    // only read here.
    std::call_once(once, [] {
        for (int i = 0; i <= DEFAULT_GUI_FONT; ++i) {
            auto data = makeStockData(i);
            if (!data)
                continue;
            std::unique_ptr<CGdiObject> object;
            switch (data->kind) {
            case GdiKind::Pen: object = std::make_unique<CPen>(); break;
            case GdiKind::Brush: object = std::make_unique<CBrush>(); break;
            // makeStockData builds only pens, brushes and fonts, so the rest must be fonts. A
            // further kind needs its own case.
            default: object = std::make_unique<CFont>(); break;
            }
            object->attach(data);
            stock[std::size_t(i)] = std::move(object);
        }
    });
    if (index < 0 || index > DEFAULT_GUI_FONT)
        return nullptr;
    // The table keeps ownership and callers borrow the pointer. It is null for a gap in the index
    // range.
    return stock[std::size_t(index)].get();
}
