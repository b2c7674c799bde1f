#include "graphs/KxGraphFrame.h"
#include "graphs/KxGraphPanel.h"

#include "framework/KxCanvas.h"
#include "framework/KxComponent.h"

#include <gtest/gtest.h>

// Graphs in a frame take the frame's margins, so that every plot of the stack
// spans the frame's time axis; a graph on its own keeps its own.
TEST(KxGraphPanelLayout, GraphsInAFrameUseTheFrameMargins)
{
    const int g = KxCanvas::getDotsPerGrid();
    KxGraphPanel alone("alone");
    alone.setLegendMode(1);
    alone.setBounds(CRect(0, 0, 800, 300));
    alone.layoutAll();
    EXPECT_EQ(alone.leftMargin, 9 * g);
    EXPECT_EQ(alone.rightMargin, 5 * g);

    auto* canvas = new KxCanvas;
    auto* frame = new KxGraphFrame(false, true);
    frame->create();
    canvas->add(frame);
    frame->setBounds(CRect(0, 0, 1200, 900));
    frame->addAnalogGraph();
    frame->addAnalogGraph();
    frame->setLeftMargin(frame->getLeftMargin() + 7);
    KxVector<KxGraphPanel> graphs;
    frame->getGraphList(graphs);
    ASSERT_EQ(graphs.size(), 2);
    for (int i = 0; i < graphs.size(); ++i)
        graphs.elementAt(i)->setLegendMode(i == 0 ? 1 : 0);
    frame->layoutAll();
    EXPECT_EQ(graphs.elementAt(0)->leftMargin, frame->getLeftMargin());
    EXPECT_EQ(graphs.elementAt(1)->leftMargin, 3 * g); // the legend beside the plot only in mode 1
    for (int i = 0; i < graphs.size(); ++i)
        EXPECT_EQ(graphs.elementAt(i)->rightMargin, frame->getRightMargin()) << i;
    KxComponent::setFocus(nullptr);
    KxComponent::clearClip();
    delete canvas;
}
