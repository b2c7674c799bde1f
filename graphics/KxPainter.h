#pragma once
// Draws a small shape into a rectangle of a drawing context; controls delegate
// the drawing of caption triangles and similar figures to painters.
#include "platform/core/WavemillExport.h"
#include "platform/core/CRect.h"

class KxGraphics;

class WAVEMILL_EXPORT KxPainter
{
public:
    virtual ~KxPainter() = default;
    virtual void paint(KxGraphics& g, const CRect& rect) const = 0;
};
