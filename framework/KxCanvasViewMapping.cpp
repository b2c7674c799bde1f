/*
 * Pure arithmetic for the canvas view, with no state kept between calls, so results depend on the
 * arguments alone. Zoom commands become table indexes, canvas sizes become device extents, and
 * header and footer heights become a margin that printCanvasOffset then divides up. Out-of-range
 * input is clamped or passed over rather than reported.
 */
#include "framework/KxCanvasViewMapping.h"

#include "platform/ui/ResourceIds.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace KxCanvasViewMapping {

namespace {
constexpr double mmPerInchInverse = 0.03937007874015748;
} // namespace

bool isZoomCommand(UINT command)
{
    return (command >= ID_ZOOM_FIRST && command <= ID_ZOOM_LAST) || command == ID_ZOOM_IN ||
           command == ID_ZOOM_OUT;
}

int zoomIndexAfter(UINT command, int zoomIndex)
{
    if (command >= ID_ZOOM_FIRST && command <= ID_ZOOM_LAST)
        return int(command - ID_ZOOM_FIRST);
    if (command == ID_ZOOM_IN)
        return zoomIndex < zoomCount - 1 ? zoomIndex + 1 : zoomIndex;
    if (command == ID_ZOOM_OUT)
        return zoomIndex > 0 ? zoomIndex - 1 : zoomIndex;
    return zoomIndex;
}

bool isAcceptedScale(double scale) { return scale >= 0.25 && scale <= 4.0; }

CSize screenViewportExtent(CSize canvasSize, int dpi, double scale)
{
    // A dpi of zero would divide by zero below.
    if (dpi <= 0)
        dpi = 1;
    // The product is widened to 64 bits before the division. At 144 dpi and scale 1.5, 100 units
    // give 9600 / 144 = 66, then 99.
    auto axis = [&](LONG units) {
        return int(double(LONGLONG(units) * 96 / dpi) * scale);
    };
    return CSize(axis(canvasSize.cx), axis(canvasSize.cy));
}

CSize printPageExtent(double pageWidthMm, double pageHeightMm, int dpi, bool fitMode,
                      double scale, CSize canvasSize)
{
    if (!fitMode)
        return canvasSize;
    double width = pageWidthMm * dpi * mmPerInchInverse;
    double height = pageHeightMm * dpi * mmPerInchInverse;
    if (scale > 0) {
        width /= scale;
        height /= scale;
    }
    return CSize(int(width), int(height));
}

int printMargin(int headerHeight, int footerHeight)
{
    int both = headerHeight + footerHeight;
    // Heights 20 and 10 give 30 + 12 = 42.
    return both + int(std::lround(0.4 * both));
}

CPoint printCanvasOffset(int margin, int headerHeight, int footerHeight)
{
    // Margin 42 with heights 20 and 10 gives x = 21 and y = 20 + 12 / 2 = 26.
    return CPoint(margin / 2, headerHeight + (margin - headerHeight - footerHeight) / 2);
}

int dragScrollPosition(int oldPosition, int offset, int limit)
{
    int position = oldPosition - offset / 4;
    // A negative limit is raised to 0, because std::clamp needs its bounds in order.
    return std::clamp(position, 0, std::max(limit, 0));
}

CSize logicalScrollSize(CSize canvasSize, CPoint canvasLocation)
{
    return CSize(canvasSize.cx + 2 * canvasLocation.x + 1, canvasSize.cy + 2 * canvasLocation.y + 1);
}

int rollDownOffset(int angleDeg, int height)
{
    double radians = angleDeg * std::numbers::pi / 180.0;
    // The result is negative while the content is partly rolled down: height 200 gives 17 - 200 =
    // -183 at 5 degrees and -1 at 85.
    return int(std::lround(std::sin(radians) * height)) - height;
}

} // namespace KxCanvasViewMapping
