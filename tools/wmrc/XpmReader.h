#pragma once
// Reads the XPM text images that resource scripts name for their bitmaps and
// cursors: "width height colours chars-per-pixel [hot-x hot-y]", the colour
// lines ("c #RRGGBB", "c None" or a few colour names), then the pixel rows.
#include "platform/res/ResourceModule.h"

#include <string>
#include <string_view>

namespace wavemill::res {

struct XpmResult {
    bool ok = false;
    bool hasHotSpot = false;
    ImageData image;
    int errorLine = 0;
    std::string error;
};

XpmResult readXpm(std::string_view text);

} // namespace wavemill::res
