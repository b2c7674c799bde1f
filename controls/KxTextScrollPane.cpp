/*
 * A scroll pane built around one text area: create() makes the area and installs it as the view,
 * and each layout ends by bringing the scroll controls up to date.
 */
#include "controls/KxTextScrollPane.h"

#include "controls/KxTextArea.h"

IMPLEMENT_SERIAL(KxTextScrollPane, KxScrollPane, 0)

KxTextScrollPane::KxTextScrollPane() : KxScrollPane(1, 1) {}

KxTextScrollPane::~KxTextScrollPane() = default;

void KxTextScrollPane::create()
{
    KxScrollPane::create();
    setName("KxTextScrollPane");
    auto* area = new KxTextArea("KxTextArea");
    area->setName("textarea");
    area->setBorderStyle(0);
    // The setup calls above can mark the area modified, so the flag is cleared after them.
    area->setModified(false);
    setExtents(area->getExtents());
    setViewportView(area);
}

KxTextArea* KxTextScrollPane::getTextArea() const { return dynamic_cast<KxTextArea*>(getViewportView()); }

void KxTextScrollPane::doLayout()
{
    KxScrollPane::doLayout();
    updateScrollControls();
}

bool KxTextScrollPane::canContain(KxComponent* c) { return dynamic_cast<KxTextArea*>(c) != nullptr; }
