/*
 * Sizes itself by what its form layout needs for the children, up to 48 by 96 grid units. create()
 * installs that layout and must run before the preferred size is asked for.
 */
#include "controls/KxScrollClientPanel.h"

#include "framework/KxCanvas.h"
#include "framework/KxLayout.h"
#include "layouts/KxFormLayout.h"

IMPLEMENT_SERIAL(KxScrollClientPanel, KxPanel, 0)

KxScrollClientPanel::KxScrollClientPanel() = default;

KxScrollClientPanel::~KxScrollClientPanel() = default;

void KxScrollClientPanel::create()
{
    setEnabled(false);
    setBorder(false);
    setLayout(new KxFormLayout(0, 0));
}

CSize KxScrollClientPanel::getPreferredSize() { return getLayout()->preferredLayoutSize(this); }

CSize KxScrollClientPanel::getMaximumSize()
{
    const int grid = KxCanvas::getDotsPerGrid();
    return CSize(48 * grid, 96 * grid);
}
