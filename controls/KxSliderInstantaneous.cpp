/*
 * Paints the inherited slider with the grooved face whatever its style, and with the green level
 * switched off.
 */
#include "controls/KxSliderInstantaneous.h"

IMPLEMENT_SERIAL(KxSliderInstantaneous, KxSlider, 0)

KxSliderInstantaneous::KxSliderInstantaneous() : KxSlider(VERTICAL) {}

KxSliderInstantaneous::~KxSliderInstantaneous() = default;

void KxSliderInstantaneous::paint(KxGraphics& g)
{
    paintGrooved(g, getClientRect(), getThumbRect(), false);
}
