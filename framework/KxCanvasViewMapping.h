#pragma once
// The arithmetic of the canvas view, apart from any window: the zoom table and
// its commands, the logical-to-device extents for screen and printer, the page
// margin of header and footer, drag-scrolling, the scroll size, and the
// roll-down offsets of the canvas window.
#include "platform/core/WavemillExport.h"
#include "platform/core/CPoint.h"
#include "platform/core/CSize.h"
#include "platform/core/WinTypes.h"

namespace KxCanvasViewMapping {

inline constexpr int zoomCount = 9;
inline constexpr double fZoom[zoomCount] = {0.25, 0.33, 0.5, 0.75, 1.0, 1.5, 2.0, 3.0, 4.0};
inline constexpr int defaultZoomIndex = 5;

// Whether the command is one of the zoom commands (ID_ZOOM_FIRST.. ID_ZOOM_OUT).
WAVEMILL_EXPORT bool isZoomCommand(UINT command);
// The zoom index after the command (the same index at the ends of the table).
WAVEMILL_EXPORT int zoomIndexAfter(UINT command, int zoomIndex);
// Scales the view accepts.
WAVEMILL_EXPORT bool isAcceptedScale(double scale);

// Screen viewport extent for a canvas of that size: (size·96 / dpi) · scale per
// axis, the division an integer one, the product truncated.
WAVEMILL_EXPORT CSize screenViewportExtent(CSize canvasSize, int dpi, double scale);

// The printed page in canvas units from the paper's physical size in mm; in
// fit mode divided by the scale, otherwise the canvas size.
WAVEMILL_EXPORT CSize printPageExtent(double pageWidthMm, double pageHeightMm, int dpi, bool fitMode,
                      double scale, CSize canvasSize);
// The room that header and footer take from the page: their heights and 40 %
// more, rounded.
WAVEMILL_EXPORT int printMargin(int headerHeight, int footerHeight);
// Where the top-left corner of a printed canvas goes on the page (logical
// units): centred between the sides, and between the header and the footer,
// in the room the margin leaves.
WAVEMILL_EXPORT CPoint printCanvasOffset(int margin, int headerHeight, int footerHeight);

// One axis of a drag-scroll step: the old position minus a quarter of the drag
// offset (toward zero), kept in 0..limit.
WAVEMILL_EXPORT int dragScrollPosition(int oldPosition, int offset, int limit);

// Scroll size in logical units: the canvas size plus twice its location plus 1.
WAVEMILL_EXPORT CSize logicalScrollSize(CSize canvasSize, CPoint canvasLocation);

// Vertical offsets of the canvas window's roll-down: for 5°, 10°, ... 85° the
// rounded sin(a)·height minus height.
WAVEMILL_EXPORT int rollDownOffset(int angleDeg, int height);

} // namespace KxCanvasViewMapping
