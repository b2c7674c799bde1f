/*
 * Stacks graph panels from top to bottom over the full client width. Layout and preferred height
 * both work from the same filtered list of graphs, so other components take no space.
 */
#include "graphs/KxGraphClient.h"

#include "graphs/KxGraphPanel.h"

#include <algorithm>

IMPLEMENT_SERIAL(KxGraphClient, KxListPanel, 0)

KxGraphClient::KxGraphClient()
{
    setName("client");
    setMaximumItems(12);
}

KxGraphClient::~KxGraphClient() = default;

void KxGraphClient::create()
{
    KxListPanel::create();
    setName("client");
}

bool KxGraphClient::canContain(KxComponent* c)
{
    return dynamic_cast<KxGraphPanel*>(c) != nullptr && getComponentCount() < getMaximumItems();
}

void KxGraphClient::getGraphList(KxVector<KxGraphPanel>& list) const
{
    for (int i = 0; i < getComponentCount(); ++i)
        if (auto* graph = dynamic_cast<KxGraphPanel*>(getComponent(i)))
            list.addElement(graph);
}

void KxGraphClient::doLayout()
{
    KxVector<KxGraphPanel> graphs;
    getGraphList(graphs);
    const CRect client = getClientRect();
    // Leaving early also avoids dividing by zero below.
    if (graphs.size() == 0)
        return;
    int slice = client.Height() / graphs.size();
    slice = std::max(slice, 0);
    int top = client.top;
    for (int i = 0; i < graphs.size(); ++i) {
        KxGraphPanel* graph = graphs.elementAt(i);
        const int height = std::max<int>(slice, graph->getMinimumSize().cy);
        // The last graph takes the pixels lost in the division: height 100 with three graphs gives
        // 33, 33 and 34. If minimum heights are 40, the stack ends at 120, past the client area.
        const int bottom = i + 1 == graphs.size() ? std::max<int>(client.bottom, top + height) : top + height;
        graph->setBounds(CRect(client.left, top, client.right, bottom));
        graph->doLayout();
        top = bottom;
    }
}

CSize KxGraphClient::getPreferredSize()
{
    KxVector<KxGraphPanel> graphs;
    getGraphList(graphs);
    int height = 0;
    for (KxGraphPanel* graph : graphs)
        height += graph->getMinimumSize().cy;
    // The height never drops below the current one, so a stack that fits asks for no change.
    return CSize(getSize().cx, std::max<int>(height, getSize().cy));
}
