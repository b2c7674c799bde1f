/*
 * Paints a panel's grid, intercepts and axes through the panel's own drawing methods; the axes
 * come last, so grid lines never cover them.
 */
#include "plots/GridAndAxes.h"

#include "graphs/KxGraphPanel.h"

namespace detail {

void drawGridInterceptsAndAxes(const KxGraphPanel& panel, KxGraphics& g)
{
    if (panel.isGridEnabled()) {
        panel.drawXGrid(g);
        panel.drawYGrid(g);
    }
    if (panel.isXInterEnabled())
        panel.drawXIntercept(g);
    if (panel.isYInterEnabled())
        panel.drawYIntercept(g);
    panel.drawXAxis(g);
    panel.drawYAxis(g);
}

} // namespace detail
