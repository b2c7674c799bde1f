/*
 * Builds a light bar and two step buttons, and turns their commands into bar movement or an action
 * event. The children are found by name each time, so "slider_1", "button_1" and "button_2" must
 * match between create, doLayout and onCommand. The constructor adds no children; create must run
 * before there is anything to lay out or step.
 */
#include "controls/KxDigitalScroll.h"

#include "controls/KxButton.h"
#include "controls/KxLightBar.h"
#include "framework/KxEvent.h"
#include "platform/core/CArchive.h"

#include <algorithm>

IMPLEMENT_SERIAL(KxDigitalScroll, KxContainer, 0)

namespace {

constexpr int DIGITAL_SCROLL_VERSION = 1;

KxButton* makeButton(const char* name, const char* caption, int command)
{
    auto* button = new KxButton(name);
    // The caption goes into the text, which leaves the name free as the lookup key and still gives
    // the button its arrow shape.
    button->setText(caption);
    button->setCommandId(command);
    return button;
}

} // namespace

KxDigitalScroll::KxDigitalScroll(int orientation, int shape)
    : KxContainer("KxDigitalScroll"), orientation(orientation), shape(shape)
{
    setStretch(2);
    const int u = getUnitSize();
    setSize(u, 5 * u);
    setBackground(RGB(192, 192, 192));
}

KxDigitalScroll::~KxDigitalScroll() = default;

void KxDigitalScroll::create()
{
    auto* bar = new KxLightBar(orientation, shape);
    bar->setName("slider_1");
    bar->setReadOnly(false);
    bar->setCommandId(BAR_COMMAND);
    add(bar);
    add(makeButton("button_1", "<<", DOWN_COMMAND));
    add(makeButton("button_2", ">>", UP_COMMAND));
    listenToChildren();
    doLayout();
}

void KxDigitalScroll::listenToChildren()
{
    for (KxComponent* child : children)
        child->addListener(this);
}

KxLightBar* KxDigitalScroll::getStatus(const char* name) const
{
    // A child of that name but of another class also gives null.
    return dynamic_cast<KxLightBar*>(findComponent(name));
}

CSize KxDigitalScroll::getMinimumSize()
{
    const int u = getUnitSize();
    // Room for both buttons and one unit of bar.
    return orientation == 0 ? CSize(3 * u, u) : CSize(u, 3 * u);
}

void KxDigitalScroll::doLayout()
{
    const int u = getUnitSize();
    const CRect client = getClientRect();
    if (KxComponent* bar = findComponent("slider_1")) {
        CRect area = client;
        // Takes one unit off the left and the right for the buttons: with u = 10 and a client 100
        // wide, the bar gets 10 to 90.
        area.DeflateRect(u, 0);
        bar->setBounds(area);
        bar->doLayout();
    }
    if (KxComponent* left = findComponent("button_1")) {
        left->setBounds(CRect(client.left, client.top, client.left + u, client.bottom));
        left->doLayout();
    }
    if (KxComponent* right = findComponent("button_2")) {
        right->setBounds(CRect(client.right - u, client.top, client.right, client.bottom));
        right->doLayout();
    }
}

bool KxDigitalScroll::onCommand(KxEvent& e)
{
    const double step = (e.modifiers & KxEvent::SHIFT) ? 0.1 : 0.01;
    KxLightBar* bar = getStatus("slider_1");
    switch (e.code) {
    case BAR_COMMAND:
        actionEvent("");
        return true;
    case DOWN_COMMAND:
        // The step is cut at the end of the range, so 0.005 less 0.01 gives 0. A missing bar still
        // counts as handled.
        if (bar)
            bar->setPosition(std::max(0.0, bar->getPosition() - step));
        return true;
    case UP_COMMAND:
        if (bar)
            bar->setPosition(std::min(1.0, bar->getPosition() + step));
        return true;
    default:
        return KxContainer::onCommand(e);
    }
}

void KxDigitalScroll::Serialize(CArchive& archive)
{
    KxContainer::Serialize(archive);
    if (archive.IsStoring()) {
        archive << int(DIGITAL_SCROLL_VERSION) << orientation << shape;
        return;
    }
    int version = 0;
    archive >> version;
    // A stored version below 1 carries neither field, and the current values stay.
    if (version >= 1)
        archive >> orientation >> shape;
    // Must follow the base class call, which deals with the children, so that this object listens
    // to the ones now in the list.
    listenToChildren();
}

void KxDigitalScroll::copy(const KxObject& other)
{
    KxContainer::copy(other);
    if (const auto* scroll = dynamic_cast<const KxDigitalScroll*>(&other)) {
        orientation = scroll->orientation;
        shape = scroll->shape;
    }
    listenToChildren();
}
