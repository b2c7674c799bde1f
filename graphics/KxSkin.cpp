#include "graphics/KxSkin.h"

#include "graphics/KxGraphics.h"

void KxSkin::paint(KxGraphics& g, const KxArray<CRect>& rects, const KxArray<int>&)
{
    CDC* dc = g.getDC();
    for (int i = 0; i < rects.size(); ++i) {
        const CRect& part = rects[i];
        dc->FillSolidRect(&part, RGB(255, 255, 255));
        g.setColor(RGB(0x80, 0x80, 0x80));
        g.drawRect(part);
    }
}
