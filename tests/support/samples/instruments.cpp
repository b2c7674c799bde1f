// Samples of the instruments of controls/: gauge, light set and image panel.
#include "controls/KxGauge.h"
#include "controls/KxImagePanel.h"
#include "controls/KxLightSet.h"
#include "tests/support/samples/ComponentSamples.h"

using namespace wavemill_test;

namespace {

const SampleRegistration gaugeSample("KxGauge", [] {
    return sample<KxGauge>()
        .apply(componentFields<KxGauge>)
        .field("position", &KxControl::position, 0.625)
        .field("orientation", &KxSlider::orientation, int(KxSlider::VERTICAL))
        .field("divisions", &KxGauge::divisions, 7)
        .field("scaleOrientation", &KxGauge::scaleOrientation, 0);
});

const SampleRegistration lightSetSample("KxLightSet", [] {
    return sample<KxLightSet>()
        .apply(componentFields<KxLightSet>)
        .field("shape", &KxLightSet::shape, 0)
        .field("count", &KxLightSet::count, 5)
        .field("lights", &KxLightSet::lights, KxBitSet(0x15))
        .field("onColour", &KxLightSet::onColour, COLORREF(0x000000FF))
        .field("offColour", &KxLightSet::offColour, COLORREF(0x00202020));
});

// Read from a memory archive the panel has no document folder to find its
// image in: the path comes back, the image does not.
const SampleRegistration imagePanelSample("KxImagePanel", [] {
    return sample<KxImagePanel>()
        .apply(componentFields<KxImagePanel>)
        .apply(containerChildren<KxImagePanel>)
        .field("path", &KxImagePanel::path, KxString("pictures/one-line.png"));
});

} // namespace
