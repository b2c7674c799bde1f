/*
 * Gives table cells a smaller minimum size in integer arithmetic: a grid of 20 yields 13 by 15.
 */
#include "controls/KxTableLabel.h"

#include "framework/KxCanvas.h"

IMPLEMENT_SERIAL(KxTableLabel, KxLabel, 0)

KxTableLabel::KxTableLabel(const char* name) : KxLabel(name) {}

KxTableLabel::~KxTableLabel() = default;

CSize KxTableLabel::getMinimumSize()
{
    const int grid = KxCanvas::getDotsPerGrid();
    return CSize(grid * 2 / 3, grid * 3 / 4);
}
