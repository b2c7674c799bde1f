#include "graphics/KxSkin.h"

#include "graphics/KxGraphics.h"

void KxSkin::paint(KxGraphics& g, const KxArray<CRect>& rects, const KxArray<int>&)
{
    CDC* dc = g.getDC();
    // In an inverting mode only the outlines are drawn, so that painting the
    // face twice (a rubber band) restores every pixel.
    const bool fill = !g.isXOR();
    g.setColor(RGB(0x80, 0x80, 0x80));
    for (int i = 0; i < rects.size(); ++i) {
        const CRect& part = rects[i];
        if (fill)
            dc->FillSolidRect(&part, RGB(255, 255, 255));
        g.drawRect(part);
    }
}
