#pragma once
// Painting a component into an image for pixel checks.
#include "tests/support/ImageCompare.h"
#include "framework/KxComponent.h"
#include "graphics/KxGraphics.h"
#include "platform/gdi/CDC.h"

#include <QImage>

namespace controls_test {

// The component's own paint at the image origin (local coordinates).
inline QImage paintImage(KxComponent& component, int width, int height)
{
    QImage image = wavemill::test::whiteImage(width, height);
    CDC dc;
    dc.attachImage(&image);
    {
        KxGraphics g(&dc, false);
        component.paint(g);
    }
    dc.detachImage();
    return image;
}

inline COLORREF colourAt(const QImage& image, int x, int y)
{
    QRgb p = image.pixel(x, y);
    return COLORREF(qRed(p) | (qGreen(p) << 8) | (qBlue(p) << 16));
}

// Restores the global look when a test ends.
class StyleScope
{
public:
    StyleScope() : saved(KxComponent::iStyle) {}
    ~StyleScope() { KxComponent::setStyle(saved); }

private:
    int saved;
};

} // namespace controls_test
