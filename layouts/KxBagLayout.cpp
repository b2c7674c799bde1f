/*
 * The layout pass is empty, so running it changes no child's bounds.
 */
#include "layouts/KxBagLayout.h"

IMPLEMENT_SERIAL(KxBagLayout, KxLayout, 0)

KxBagLayout::KxBagLayout() : KxLayout(0, 0) {}

void KxBagLayout::layoutContainer(KxContainer*) {}

int KxBagLayout::getDragConstraint() const { return 2; }
