/*
 * Puts a slider between two step buttons and passes position, aperture and increment calls through
 * to it. The bar itself holds just the orientation; the scroll state lives in the slider, which is
 * looked up by name on each call. The children must therefore exist, through create() or loading,
 * before a setter has an effect. Commands from the three children arrive in onCommand, which moves
 * the slider for the buttons and then fires the bar's own action.
 */
#include "controls/KxScrollbar.h"

#include "controls/KxButton.h"
#include "controls/KxSlider.h"
#include "framework/KxEvent.h"
#include "layouts/KxBorderLayout.h"
#include "platform/core/CArchive.h"

#include <algorithm>
#include <cmath>
#include <limits>

IMPLEMENT_SERIAL(KxScrollbar, KxContainer, 0)

namespace {

KxButton* makeButton(const char* name, const char* caption, int command)
{
    auto* button = new KxButton(name);
    button->setText(caption);
    button->setCommandId(command);
    return button;
}

} // namespace

// Any value other than VERTICAL becomes HORIZONTAL. No children exist yet, so getPosition() gives
// NaN until create() or loading has supplied the slider.
KxScrollbar::KxScrollbar(int orientation)
    : KxContainer("KxScrollbar"), orientation(orientation == VERTICAL ? VERTICAL : HORIZONTAL)
{
    setStretch(2);
    const int u = getUnitSize();
    setSize(u, 5 * u);
    setBackground(RGB(192, 192, 192));
}

KxScrollbar::~KxScrollbar() = default;

void KxScrollbar::create()
{
    const int u = getUnitSize();
    auto* slider = new KxSlider(orientation);
    slider->setName("slider1");
    slider->setCommandId(SLIDER_COMMAND);
    slider->setPrintable(false);
    if (orientation == VERTICAL) {
        setLayout(new KxBorderLayout(0, u, 0, u));
        add(slider, "Center");
        // The step-down button sits at the end where the slider's position is 0: the bottom here,
        // the left in the horizontal bar.
        add(makeButton("button1", "-", DOWN_COMMAND), "South");
        add(makeButton("button2", "+", UP_COMMAND), "North");
    } else {
        setLayout(new KxBorderLayout(u, 0, u, 0));
        add(slider, "Center");
        add(makeButton("button1", "<<", DOWN_COMMAND), "West");
        add(makeButton("button2", ">>", UP_COMMAND), "East");
    }
}

KxSlider* KxScrollbar::getSlider() const { return dynamic_cast<KxSlider*>(findComponent("slider1")); }

double KxScrollbar::getPosition() const
{
    const KxSlider* slider = getSlider();
    return slider ? slider->getPosition() : std::numeric_limits<double>::quiet_NaN();
}

double KxScrollbar::getAperture() const
{
    const KxSlider* slider = getSlider();
    return slider ? slider->getAperture() : std::numeric_limits<double>::quiet_NaN();
}

void KxScrollbar::setPosition(double p)
{
    if (KxSlider* slider = getSlider())
        slider->setPosition(p);
}

void KxScrollbar::setAperture(double a)
{
    if (KxSlider* slider = getSlider())
        slider->setAperture(a);
}

double KxScrollbar::getIncrement() const
{
    const KxSlider* slider = getSlider();
    return slider ? slider->getIncrement() : 0.0;
}

void KxScrollbar::setDynAperture(bool on)
{
    if (KxSlider* slider = getSlider())
        slider->setDynAperture(on);
}

bool KxScrollbar::isApertureDynamic() const
{
    const KxSlider* slider = getSlider();
    return slider && slider->isApertureDynamic();
}

void KxScrollbar::offsetAperture(double d)
{
    KxSlider* slider = getSlider();
    if (!slider || !std::isfinite(d))
        return;
    // The aperture takes up part of the 0 to 1 range, so the position ends at 1 - aperture. With
    // aperture 0.25 and position 0.7, a d of 0.1 stops at 0.75. The max keeps the upper bound from
    // falling below the lower one, which std::clamp requires.
    const double top = std::max(0.0, 1.0 - slider->getAperture());
    slider->setPosition(std::clamp(slider->getPosition() + d, 0.0, top));
}

void KxScrollbar::setMenu(const char* menu)
{
    KxComponent::setMenu(menu);
    for (KxComponent* child : children)
        child->setMenu(menu);
}

void KxScrollbar::setMenu(int id)
{
    KxComponent::setMenu(id);
    for (KxComponent* child : children)
        child->setMenu(id);
}

CSize KxScrollbar::getMinimumSize()
{
    // Multiplying before dividing keeps the integer result close: a unit of 20 gives 13 by 60 for
    // a vertical bar.
    const int u = getUnitSize();
    return orientation == VERTICAL ? CSize(2 * u / 3, 3 * u) : CSize(3 * u, 2 * u / 3);
}

bool KxScrollbar::onCommand(KxEvent& e)
{
    // Shift makes the step a tenth: an increment of 0.05 becomes 0.005.
    const double step = getIncrement() * ((e.modifiers & KxEvent::SHIFT) ? 0.1 : 1.0);
    switch (e.code) {
    case SLIDER_COMMAND:
        actionEvent(e.action.c_str());
        return true;
    case DOWN_COMMAND:
        // The slider moves before the action fires, so a listener that asks for the position gets
        // the new one.
        offsetAperture(-step);
        invalidate(false);
        actionEvent("down");
        return true;
    case UP_COMMAND:
        offsetAperture(step);
        invalidate(false);
        actionEvent("up");
        return true;
    default:
        return KxContainer::onCommand(e);
    }
}

void KxScrollbar::Serialize(CArchive& archive)
{
    // The base call has to come first: it brings back the children that getSlider() searches.
    KxContainer::Serialize(archive);
    // The orientation has no field of its own in the archive; the slider
    // that was stored with the bar carries it.
    if (!archive.IsStoring())
        if (const KxSlider* slider = getSlider())
            orientation = slider->getOrientation() == KxSlider::VERTICAL ? VERTICAL : HORIZONTAL;
}

void KxScrollbar::copy(const KxObject& other)
{
    KxContainer::copy(other);
    if (const auto* bar = dynamic_cast<const KxScrollbar*>(&other))
        orientation = bar->orientation;
}
