/*
 * Gives the two example components their default colours and unit-based sizes and paints them:
 * each fills its extents with the background colour, then switches to the foreground for the
 * outline and the label.
 */
#include "ExampleComponents.h"

#include "graphics/KxGraphics.h"

IMPLEMENT_SERIAL(ExampleBox, KxComponent, 0)
IMPLEMENT_SERIAL(ExamplePanel, KxContainer, 0)

ExampleBox::ExampleBox(const char* name, COLORREF fill) : KxComponent(name)
{
    setBackground(fill);
    setForeground(0x404040);
    setStretch(3);
    setSize(getUnitSize() * 8, getUnitSize() * 4);
}

void ExampleBox::paint(KxGraphics& g)
{
    CRect box = getExtents();
    g.setColor(getBackground(), 0, 0);
    g.fillRect(box);
    g.setColor(getForeground(), 2, 0);
    g.drawRect(box);
    g.drawString(getLabel(), box);
}

ExamplePanel::ExamplePanel(const char* name) : KxContainer(name)
{
    setBackground(0xFAFAFA);
    setForeground(0x806040);
    setStretch(3);
    setSize(getUnitSize() * 20, getUnitSize() * 12);
}

void ExamplePanel::paint(KxGraphics& g)
{
    CRect box = getExtents();
    g.setColor(getBackground(), 0, 0);
    g.fillRect(box);
    g.setColor(getForeground(), 2, 1);
    g.drawRect(box);
    // The strip is one unit high, so the label stays at the panel's top edge, above the boxes.
    CRect title(box.left, box.top, box.right, box.top + getUnitSize());
    g.drawString(getLabel(), title);
}
