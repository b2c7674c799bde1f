/*
 * Picks an off-screen image or the target itself in the constructor, lends the choice out through
 * getGraphics and, if an image was made, copies it back in the destructor.
 */
#include "graphics/KxBufferedContext.h"

KxBufferedContext::KxBufferedContext(CDC* target, bool copyBackground) : target(target)
{
    if (!target || target->IsPrinting() || target->GetDeviceCaps(TECHNOLOGY) == DT_METAFILE)
        return;
    target->GetClipBox(&clipBox);
    image = std::make_unique<KxImageContext>(target, clipBox);
    // An area too large for an off-screen bitmap is painted directly instead.
    if (!image->isValid()) {
        image.reset();
        return;
    }
    if (copyBackground)
        image->copyBits(target, clipBox.left, clipBox.top);
}

KxBufferedContext::~KxBufferedContext()
{
    // The target is only borrowed and must outlive this object.
    if (image)
        image->drawBits(target, clipBox.left, clipBox.top);
}

CDC* KxBufferedContext::getGraphics() const
{
    return image ? image->getDC() : target;
}
