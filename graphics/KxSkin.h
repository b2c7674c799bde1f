#pragma once
// Draws the face of a control from the rectangles of its parts and their
// states. This plain skin fills each rectangle white and outlines it in grey.
#include "platform/core/WavemillExport.h"
#include "foundation/KxArray.h"
#include "platform/core/CRect.h"

class KxGraphics;

class WAVEMILL_EXPORT KxSkin
{
public:
    virtual ~KxSkin() = default;
    virtual void paint(KxGraphics& g, const KxArray<CRect>& rects, const KxArray<int>& values);
};
