#include "graphics/KxBufferedContext.h"

KxBufferedContext::KxBufferedContext(CDC* target, bool copyBackground) : target(target)
{
    if (!target || target->IsPrinting())
        return;
    target->GetClipBox(&clipBox);
    image = std::make_unique<KxImageContext>(target, clipBox);
    if (copyBackground)
        image->copyBits(target, clipBox.left, clipBox.top);
}

KxBufferedContext::~KxBufferedContext()
{
    if (image)
        image->drawBits(target, clipBox.left, clipBox.top);
}

CDC* KxBufferedContext::getGraphics() const
{
    return image ? image->getDC() : target;
}
