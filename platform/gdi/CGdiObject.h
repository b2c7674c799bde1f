#pragma once
// Base of the drawing objects (pens, brushes, fonts, bitmaps, regions). An object
// holds a shared description; a device that selects it keeps that description
// alive, so deleting an object that is still selected never leaves the device
// with a dangling reference.
#include "platform/core/WavemillExport.h"
#include "platform/gdi/GdiTypes.h"

#include <memory>

struct GdiData;  // defined in platform/gdi/GdiInternal.h
using HGDIOBJ = const void*;

class WAVEMILL_EXPORT CGdiObject
{
public:
    CGdiObject() = default;
    virtual ~CGdiObject() = default;
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;

    // Identity of the underlying object; null when nothing was created.
    HGDIOBJ m_hObject = nullptr;

    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    // Releases the underlying object; devices that still use it keep their copy.
    BOOL DeleteObject();
    // Makes this object refer to the stock object of that index (WHITE_BRUSH .. DEFAULT_GUI_FONT).
    BOOL CreateStockObject(int index);
    // Stock index of the underlying object, -1 for objects made by the program.
    int GetStockIndex() const;

    // The process-wide stock object of that index (a CPen, CBrush or CFont), or null.
    static CGdiObject* FromStock(int index);

    // Platform-internal: the shared description.
    const std::shared_ptr<const GdiData>& data() const { return m_data; }

protected:
    void attach(std::shared_ptr<const GdiData> data);

private:
    std::shared_ptr<const GdiData> m_data;
};
