#pragma once
#include "controls/KxSlider.h"

// A vertical slider that always has the grooved face, without the level.
class WAVEMILL_EXPORT KxSliderInstantaneous : public KxSlider
{
    DECLARE_SERIAL(KxSliderInstantaneous)
public:
    KxSliderInstantaneous();
    ~KxSliderInstantaneous() override;

    void paint(KxGraphics& g) override;
};
