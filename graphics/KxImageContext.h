#pragma once
// An off-screen device covering a logical rectangle of a target device: same
// mapping, window origin at the rectangle's top-left, clipped to it, so that
// drawing at the target's logical coordinates lands in the bitmap.
#include "platform/core/WavemillExport.h"
#include "platform/gdi/CDC.h"

class WAVEMILL_EXPORT KxImageContext
{
public:
    KxImageContext(CDC* target, const CRect& area);
    ~KxImageContext();
    KxImageContext(const KxImageContext&) = delete;
    KxImageContext& operator=(const KxImageContext&) = delete;

    const CRect& getExtents() const { return area; }
    // The bitmap's size in pixels.
    CSize getSize() const;
    // False when no bitmap of the area's size could be made (then nothing is
    // copied in or out).
    bool isValid() const;
    // Copies from source at (x, y) into the whole area.
    void copyBits(CDC* source, int x, int y);
    // Copies the whole area to target at (x, y), or stretched into destRect.
    void drawBits(CDC* target, int x, int y);
    void drawBits(CDC* target, const CRect& destRect);
    // The memory device to draw on (its logical coordinates equal the target's).
    CDC* getDC() { return &device; }
    operator CDC*() { return &device; }

private:
    CBitmap bitmap;
    CDC device;
    CRect area;
    CBitmap* previousBitmap = nullptr;
};
