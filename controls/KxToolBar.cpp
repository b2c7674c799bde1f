#include "controls/KxToolBar.h"

#include "controls/KxButton.h"
#include "framework/KxEvent.h"
#include "layouts/KxFlowLayout.h"

IMPLEMENT_SERIAL(KxToolBar, KxContainer, 0)

KxToolBar::KxToolBar() : KxContainer("KxToolBar")
{
    const int u = getUnitSize();
    setSize(u, 5 * u);
    setStretch(2);
    setBackground(RGB(192, 192, 192));
    setLayout(new KxFlowLayout(KxFlowLayout::Row, 0, 0));
}

KxToolBar::~KxToolBar() = default;

CSize KxToolBar::getMinimumSize()
{
    const int u = getUnitSize();
    return CSize(u, u);
}

CSize KxToolBar::getMaximumSize()
{
    const int u = getUnitSize();
    return CSize(25 * u, 25 * u);
}

bool KxToolBar::onCommand(KxEvent& e)
{
    // The bar's action event already reaches its parent when it has no
    // listeners; routing the command on as well would deliver it twice.
    if (dynamic_cast<KxButton*>(e.source)) {
        actionEvent(e);
        return true;
    }
    return KxContainer::onCommand(e);
}
