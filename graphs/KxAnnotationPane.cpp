/*
 * Holds annotations as child components and finds them again by name. The pane starts hidden and
 * disabled, and an annotation takes over the pane's enabled state when it is added. The add-line
 * command creates a line at the event's point through the same addAnnotation path.
 */
#include "graphs/KxAnnotationPane.h"

#include "framework/KxCanvas.h"
#include "framework/KxEvent.h"
#include "graphs/KxAnnotation.h"
#include "graphs/KxLine.h"
#include "layouts/KxBagLayout.h"

#include <cstring>

IMPLEMENT_SERIAL(KxAnnotationPane, KxContainer, 0)

KxAnnotationPane::KxAnnotationPane() { setMenu("KxAnnotationPane"); }

void KxAnnotationPane::create()
{
    KxContainer::create();
    setName("KxAnnotationPane");
    setVisible(false);
    setEnabled(false);
    setLayout(new KxBagLayout);
}

bool KxAnnotationPane::canContain(KxComponent* component) { return dynamic_cast<KxAnnotation*>(component) != nullptr; }

bool KxAnnotationPane::addAnnotation(KxAnnotation* a)
{
    if (!a || isChild(a))
        return false;
    a->setEnabled(isEnabled());
    add(a);
    return true;
}

KxAnnotation* KxAnnotationPane::findAnnotation(const char* name) const
{
    if (!name)
        return nullptr;
    for (int i = 0; i < getComponentCount(); ++i) {
        KxComponent* child = getComponent(i);
        // A child with the right name but another type does not end the search; a later annotation
        // of that name is still found.
        if (std::strcmp(child->getName().GetString(), name) == 0)
            if (auto* annotation = dynamic_cast<KxAnnotation*>(child))
                return annotation;
    }
    return nullptr;
}

bool KxAnnotationPane::removeAnnotation(const char* name)
{
    KxAnnotation* annotation = findAnnotation(name);
    if (!annotation)
        return false;
    remove(annotation);
    // Detached first, so the pane holds no pointer to the deleted object.
    delete annotation;
    return true;
}

void KxAnnotationPane::removeAllAnnotations() { removeAll(); }

void KxAnnotationPane::getAnnotationList(KxVector<KxAnnotation>& list) const
{
    for (int i = 0; i < getComponentCount(); ++i)
        if (auto* annotation = dynamic_cast<KxAnnotation*>(getComponent(i)))
            list.addElement(annotation);
}

bool KxAnnotationPane::onCommand(KxEvent& e)
{
    // Only a bare command code counts, one with neither an action name nor a source component. The
    // event still goes on to the container afterwards.
    if (e.action.isEmpty() && e.code == ADD_LINE_COMMAND && !e.source) {
        auto* line = new KxLine;
        const int u = getUnitSize();
        line->setExtents(CRect(0, 0, u, u));
        line->setLocation(e.point);
        addAnnotation(line);
        repaint();
    }
    return KxContainer::onCommand(e);
}
