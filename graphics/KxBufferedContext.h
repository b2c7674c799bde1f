#pragma once
// Double buffering: a whole repaint goes into an off-screen image covering the
// target's clip box and is copied to the target in one step when this ends.
// On a printing device and on a metafile recorder nothing is buffered: both
// keep the drawing as drawing (a buffer would make it one bitmap).
#include "platform/core/WavemillExport.h"
#include "graphics/KxImageContext.h"

#include <memory>

class WAVEMILL_EXPORT KxBufferedContext
{
public:
    // With copyBackground the image starts with the target's current contents.
    KxBufferedContext(CDC* target, bool copyBackground);
    ~KxBufferedContext();
    KxBufferedContext(const KxBufferedContext&) = delete;
    KxBufferedContext& operator=(const KxBufferedContext&) = delete;

    // The image's memory device, or the target when printing or recording.
    CDC* getGraphics() const;
    operator CDC*() const { return getGraphics(); }

private:
    std::unique_ptr<KxImageContext> image;
    CDC* target;
    CRect clipBox;
};
