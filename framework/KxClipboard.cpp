#include "framework/KxClipboard.h"

#include "framework/KxComponent.h"
#include "graphics/KxGraphics.h"

#include "platform/gdi/CBitmap.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CMetaFileDC.h"
#include "platform/ui/CClipboard.h"
#include "platform/ui/CCursor.h"
#include "platform/ui/CWnd.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

UINT KxClipboard::uFormats[4] = {CClipboard::RegisterFormat("Rich Text Format"),
                                 CClipboard::RegisterFormat("Csv"), CF_TEXT, 0};

namespace {

// Closes the clipboard on every way out.
class OpenClipboard
{
public:
    explicit OpenClipboard(CWnd* owner) : m_open(CClipboard::Open(owner)) {}
    ~OpenClipboard()
    {
        if (m_open)
            CClipboard::Close();
    }
    OpenClipboard(const OpenClipboard&) = delete;
    OpenClipboard& operator=(const OpenClipboard&) = delete;
    bool isOpen() const { return m_open; }

private:
    bool m_open;
};

} // namespace

int KxClipboard::getFormatCount()
{
    int count = 0;
    while (uFormats[count] != 0)
        ++count;
    return count;
}

bool KxClipboard::isFormat(UINT format)
{
    return getFormatIndex(format) >= 0;
}

int KxClipboard::getFormatIndex(UINT format)
{
    if (format == 0)
        return -1;
    for (int i = 0; uFormats[i] != 0; ++i)
        if (uFormats[i] == format)
            return i;
    return -1;
}

bool KxClipboard::setData(const char* text, CWnd* ownerWindow)
{
    CWaitCursor wait;
    OpenClipboard clipboard(ownerWindow);
    if (!clipboard.isOpen())
        return false;
    CClipboard::Empty();
    const char* terminatedText = text ? text : "";
    std::size_t size = std::strlen(terminatedText) + 1;
    try {
        for (int i = 0; i < getFormatCount(); ++i)
            if (!CClipboard::SetData(uFormats[i], terminatedText, size))
                return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool KxClipboard::getData(UINT format, char* buffer, unsigned size, CWnd*)
{
    CWaitCursor wait;
    std::vector<unsigned char> block;
    if (!buffer || size == 0 || !isFormat(format) || !CClipboard::GetData(format, block))
        return false;
    std::size_t count = std::min<std::size_t>(block.size(), size - 1);
    if (count > 0)
        std::memcpy(buffer, block.data(), count);
    buffer[count] = '\0';
    return true;
}

bool KxClipboard::getDataLength(UINT format, unsigned* length, CWnd*)
{
    CWaitCursor wait;
    std::vector<unsigned char> block;
    if (!length || !isFormat(format) || !CClipboard::GetData(format, block))
        return false;
    *length = unsigned(std::min<std::size_t>(block.size(), 0xFFFFFFFFu));
    return true;
}

int KxClipboard::setBitmap(const CRect& rect, CDC* device, const Painter& paint, CWnd* ownerWindow)
{
    // 1. An off-screen device for the rectangle, mapped like the given device,
    //    with the rectangle's top-left corner at its origin.
    CRect deviceRect = rect;
    if (device)
        device->LPtoDP(&deviceRect);
    deviceRect.NormalizeRect();
    int width = std::max(1, deviceRect.Width());
    int height = std::max(1, deviceRect.Height());
    CDC offscreen;
    offscreen.CreateCompatibleDC(device);
    // 2. The bitmap that receives the painting.
    // Always colour: a memory device handed in may still hold its monochrome start bitmap.
    CBitmap bitmap;
    if (!bitmap.CreateBitmap(width, height, 1, 32, nullptr)) {
        // Too large for a picture: what the clipboard holds stays there.
        if (ownerWindow)
            ownerWindow->Invalidate();
        return 1;
    }
    CBitmap* previous = offscreen.SelectObject(&bitmap);
    offscreen.FillSolidRect(0, 0, width, height, RGB(255, 255, 255));
    if (device) {
        offscreen.SetMapMode(device->GetMapMode());
        offscreen.SetWindowExt(device->GetWindowExt());
        offscreen.SetViewportExt(device->GetViewportExt());
    }
    offscreen.SetWindowOrg(rect.left, rect.top);
    offscreen.SetViewportOrg(0, 0);
    if (paint)
        paint(offscreen);
    offscreen.SelectObject(previous);

    // 3. Onto the clipboard.
    {
        OpenClipboard clipboard(ownerWindow);
        if (clipboard.isOpen()) {
            CClipboard::Empty();
            CClipboard::SetBitmap(bitmap);
        }
    }
    if (ownerWindow)
        ownerWindow->Invalidate();
    return 1;
}

int KxClipboard::setMetaFile(const CRect& rect, CDC* device, const Painter& paint, CWnd* ownerWindow)
{
    // 1. An in-memory recording that refers to the given device.
    CRect area = rect;
    area.NormalizeRect();
    // The frame is the rectangle, not the extent of what is drawn.
    const RECT frame = MetaFileFrame(device, area.Width(), area.Height());
    CMetaFileDC recording;
    if (!recording.CreateEnhanced(device, nullptr, &frame, nullptr))
        return 0;
    // 2. The picture starts at the rectangle's top-left corner.
    recording.SetWindowOrg(area.left, area.top);
    if (paint)
        paint(recording);
    HENHMETAFILE metaFile = recording.CloseEnhanced();
    if (!metaFile)
        return 0;
    std::vector<BYTE> bytes(GetEnhMetaFileBits(metaFile, 0, nullptr));
    UINT copied = bytes.empty() ? 0 : GetEnhMetaFileBits(metaFile, UINT(bytes.size()), bytes.data());
    DeleteEnhMetaFile(metaFile);
    if (copied == 0)
        return 0;
    // 3. Onto the clipboard.
    OpenClipboard clipboard(ownerWindow);
    if (clipboard.isOpen()) {
        CClipboard::Empty();
        CClipboard::SetEnhMetaFile(bytes.data(), bytes.size());
    }
    return 1;
}

namespace {

// Paints the component with paintAll on a drawing context made for the device.
KxClipboard::Painter componentPainter(KxComponent* component)
{
    return [component](CDC& dc) {
        if (!component)
            return;
        KxGraphics g(&dc, false);
        component->paintAll(g);
    };
}

} // namespace

int KxClipboard::setBitmap(const CRect& rect, CDC* device, KxComponent* component, CWnd* ownerWindow)
{
    return setBitmap(rect, device, componentPainter(component), ownerWindow);
}

int KxClipboard::setMetaFile(const CRect& rect, CDC* device, KxComponent* component, CWnd* ownerWindow)
{
    // Painted straight into the recording: an off-screen buffer would turn the
    // drawing into one bitmap the size of the recording's (unbounded) clip box.
    return setMetaFile(rect, device, componentPainter(component), ownerWindow);
}
