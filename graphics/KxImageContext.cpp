#include "graphics/KxImageContext.h"

#include <algorithm>
#include <cstdlib>

KxImageContext::KxImageContext(CDC* target, const CRect& logicalArea) : area(logicalArea)
{
    // 1. The area's pixel size through the target's mapping.
    CRect pixels = area;
    target->LPtoDP(&pixels);
    const int width = std::max(1, std::abs(pixels.Width()));
    const int height = std::max(1, std::abs(pixels.Height()));
    device.CreateCompatibleDC(target);
    bitmap.CreateCompatibleBitmap(target, width, height);
    previousBitmap = device.SelectObject(&bitmap);
    // 2. The target's mapping with the origin at the area's corner, clipped to the area.
    const int mode = target->GetMapMode();
    device.SetMapMode(mode);
    if (mode == MM_ISOTROPIC || mode == MM_ANISOTROPIC) {
        device.SetWindowExt(target->GetWindowExt());
        device.SetViewportExt(target->GetViewportExt());
    }
    device.SetWindowOrg(area.left, area.top);
    device.IntersectClipRect(&area);
    // 3. Patterns and hatches keep the target's pixel grid: the image's first
    // pixel is the area's first pixel on the target, so a part painted here
    // matches the same part painted straight onto the target.
    pixels.NormalizeRect();
    const CPoint targetOrigin = target->GetBrushOrg();
    device.SetBrushOrg(targetOrigin.x - pixels.left, targetOrigin.y - pixels.top);
}

KxImageContext::~KxImageContext()
{
    if (previousBitmap)
        device.SelectObject(previousBitmap);
}

bool KxImageContext::isValid() const
{
    return previousBitmap != nullptr;
}

CSize KxImageContext::getSize() const
{
    return CSize(bitmap.GetWidth(), bitmap.GetHeight());
}

void KxImageContext::copyBits(CDC* source, int x, int y)
{
    if (source && isValid())
        device.BitBlt(area.left, area.top, area.Width(), area.Height(), source, x, y, SRCCOPY);
}

void KxImageContext::drawBits(CDC* target, int x, int y)
{
    // Without a bitmap (an area too large to allocate) there is nothing to show;
    // copying the memory device's placeholder would paint the area black.
    if (target && isValid())
        target->BitBlt(x, y, area.Width(), area.Height(), &device, area.left, area.top, SRCCOPY);
}

void KxImageContext::drawBits(CDC* target, const CRect& destRect)
{
    if (target && isValid())
        target->StretchBlt(destRect.left, destRect.top, destRect.Width(), destRect.Height(), &device,
                           area.left, area.top, area.Width(), area.Height(), SRCCOPY);
}
