#pragma once
#include "graphs/KxAnnotation.h"
#include "platform/core/WavemillExport.h"

// A straight line from the top-left corner of its extents to the bottom-right
// one, taken as they stand: a rectangle dragged inside out gives a line in any
// direction. A click selects it only near the line itself.
class WAVEMILL_EXPORT KxLine : public KxAnnotation
{
    DECLARE_SERIAL(KxLine)
public:
    KxLine();

    void paint(KxGraphics& g) override;
    void paintXOR(KxGraphics& g) override;
    bool contains(const CPoint& point) override;
    // The squared pixel distance from point to the segment between the bounds'
    // corners, in parent coordinates; saturates instead of overflowing.
    unsigned getProximity(const CPoint& point) override;

private:
    void drawLine(KxGraphics& g, COLORREF colour) const;
};
