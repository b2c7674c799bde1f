/*
 * Checks the geometry of graph panels: which margins a panel uses alone or stacked in a frame, and
 * where tick marks fall. The first test lays out real panels and compares margins; the second
 * paints just the ticks into an image and scans it column by column.
 */
#include "graphs/KxGraphFrame.h"
#include "graphs/KxGraphPanel.h"

#include "framework/KxCanvas.h"
#include "framework/KxComponent.h"
#include "graphics/KxGraphics.h"
#include "platform/gdi/CDC.h"
#include "tests/support/ImageCompare.h"

#include <QImage>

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
    // Moved off its default by 7 pixels, so that a match below shows the margin was really taken
    // from the frame.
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
    // Focus and clip are static, shared by all components, so they are reset before the canvas and
    // the tree below it are deleted.
    KxComponent::setFocus(nullptr);
    KxComponent::clearClip();
    delete canvas;
}

TEST(KxGraphPanelLayout, TicksCrossTheYInterceptAtEveryXGridValue)
{
    KxGraphPanel panel("ticks");
    panel.setBounds(CRect(0, 0, 420, 200));
    panel.layoutAll();
    panel.setXRange(0.0, 10.0);
    panel.xRange.setGrid(1.0);
    // A range symmetric about 0 puts the intercept in the middle of the plot, where ticks are not
    // cut off.
    panel.setYRange(-1.0, 1.0);
    QImage image = wavemill::test::whiteImage(420, 200);
    CDC dc;
    dc.attachImage(&image);
    {
        KxGraphics g(&dc, false);
        panel.drawTicks(g);
    }
    dc.detachImage();
    const CRect plot = panel.getPlotRectangle();
    const int quarter = KxCanvas::getDotsPerGrid() / 4;
    const int y = plot.top + panel.toLogicalY(0.0);
    int ticks = 0;
    for (int x = 0; x < image.width(); ++x) {
        // A column with opaque black holds a tick, which reaches a quarter grid unit to either
        // side of the intercept. Values 0 to 10 in steps of 1 give 11 such columns.
        const int black = wavemill::test::countPixels(image, 0xFF000000u, QRect(x, 0, 1, image.height()));
        if (black == 0)
            continue;
        ++ticks;
        EXPECT_EQ(black, 2 * quarter) << x;
        EXPECT_EQ(image.pixel(x, y - quarter), 0xFF000000u) << x;
    }
    EXPECT_EQ(ticks, 11);
    // Too dense a grid draws none.
    panel.minXGridPixels = 1000;
    // Ten steps share fewer than 420 pixels, far below the 1000 now required per step.
    QImage none = wavemill::test::whiteImage(420, 200);
    CDC other;
    other.attachImage(&none);
    {
        KxGraphics g(&other, false);
        panel.drawTicks(g);
    }
    other.detachImage();
    EXPECT_EQ(wavemill::test::countPixels(none, 0xFF000000u), 0);
}
