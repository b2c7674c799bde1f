#pragma once

class KxGraphPanel;
class KxGraphics;

namespace detail {

// The Cartesian decoration of the plots' panels, in drawing order: the grid
// (when enabled), the intercept lines (each when enabled), then both axes.
void drawGridInterceptsAndAxes(const KxGraphPanel& panel, KxGraphics& g);

} // namespace detail
