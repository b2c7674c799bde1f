#pragma once
// Helpers of the graph suites: a frame in the shape the axis expects ("frame"
// holding a "footer" with the axis and the read-out container "cn3"), shown
// through a real canvas view, and time zone control for calendar labels.
#include "controls/KxLabel.h"
#include "framework/KxCanvas.h"
#include "framework/KxCanvasView.h"
#include "framework/KxContainer.h"
#include "graphs/KxCurve.h"
#include "graphs/KxGraphAxis.h"
#include "graphs/KxGraphPanel.h"
#include "platform/ui/CClientDC.h"
#include "platform/ui/CModalDriver.h"
#include "platform/ui/CWndHost.h"
#include "tests/support/EventSynth.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace graphs_test {

// Calendar labels are local time; the expectations are for UTC.
class UtcScope
{
public:
    UtcScope()
    {
        const char* tz = std::getenv("TZ");
        hadTz = tz != nullptr;
        if (hadTz)
            saved = tz;
        setenv("TZ", "UTC", 1);
        tzset();
    }
    ~UtcScope()
    {
        if (hadTz)
            setenv("TZ", saved.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    bool hadTz = false;
    std::string saved;
};

// The frame around an axis: it records what the axis asks of it and hands the
// hair lines to whoever the test gives (the graphs of a stack).
class AxisFrame : public KxContainer, public KxGraphAxisOwner
{
public:
    AxisFrame() : KxContainer("frame")
    {
        footer = new KxContainer("footer");
        add(footer);
        axis = new KxGraphAxis("axis");
        axis->create();
        footer->add(axis);
        readouts = new KxContainer("cn3");
        footer->add(readouts);
        for (const char* name : {"x", "o", "d"})
            readouts->add(new KxLabel(name));
    }
    void place(int width, int graphHeight)
    {
        const int g = KxCanvas::getDotsPerGrid();
        setBounds(CRect(0, 0, width, graphHeight + 3 * g));
        footer->setBounds(CRect(0, graphHeight, width, graphHeight + 3 * g));
        axis->setBounds(CRect(0, 0, width, 2 * g));
        readouts->setBounds(CRect(0, 2 * g, width, 3 * g));
        for (int i = 0; i < 3; ++i)
            readouts->getComponent(i)->setBounds(CRect(i * width / 3, 0, (i + 1) * width / 3, g));
        layoutAll();
        axis->layoutAll();
    }
    std::string readout(int i) const
    {
        return static_cast<KxLabel*>(readouts->getComponent(i))->getText().GetString();
    }

    void syncronizeMarkers() override
    {
        ++syncs;
        if (onSync)
            onSync();
    }
    void updateMarkerLabels() override { axis->updateMarkerLabels(); }
    void drawVertHair(double x) override
    {
        hairs.push_back(x);
        if (onHair)
            onHair(x);
    }
    bool isManualPrecision() const override { return false; }
    int getManualPrecision() const override { return 0; }

    KxContainer* footer = nullptr;
    KxGraphAxis* axis = nullptr;
    KxContainer* readouts = nullptr;
    int syncs = 0;
    std::vector<double> hairs;
    std::function<void()> onSync;
    std::function<void(double)> onHair;
};

// A graph above the axis: markers copied into it and hair lines drawn through
// it as a graph frame does.
class GraphFrame : public AxisFrame
{
public:
    GraphFrame()
    {
        graph = new KxGraphPanel("graph");
        graph->create();
        add(graph);
        onSync = [this] {
            graph->setMarkerXEnabled(axis->isMarkerXEnabled());
            graph->setMarkerOEnabled(axis->isMarkerOEnabled());
            graph->setMarkerXPosition(axis->getMarkerXPosition());
            graph->setMarkerOPosition(axis->getMarkerOPosition());
            if (invalidateOnSync)
                graph->invalidate(false);
        };
        onHair = [this](double x) { graph->drawVertHair(x); };
    }
    void place(int width, int graphHeight)
    {
        graph->setBounds(CRect(0, 0, width, graphHeight));
        AxisFrame::place(width, graphHeight);
        graph->layoutAll();
        // The axis spans the graph's plot, as a frame's shared margins make it.
        const CRect plot = graph->getPlotRectangle();
        axis->setBounds(CRect(plot.left, 0, plot.right, axis->getBounds().bottom));
        axis->layoutAll();
    }
    KxGraphPanel* graph = nullptr;
    bool invalidateOnSync = false;
};

// A curve showing its own record: domain x0 + i * dx, values f(i).
inline KxCurve* makeCurve(const char* traceName, int n, double x0, double dx, double (*f)(int))
{
    auto* curve = new KxCurve;
    KxRecord& record = curve->getOwnRecord();
    record.create(1, 0, 1024);
    record.ensureCapacity(n);
    for (int i = 0; i < n; ++i) {
        record.setDomainValue(x0 + i * dx);
        record.setTraceValue(0, f(i));
        record.commit();
    }
    record.setTraceName(0, traceName);
    record.selectTrace(0);
    curve->setProducer(&record);
    return curve;
}

// A canvas shown in a canvas view inside a top-level widget.
class ViewFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        wavemill::test::EventSynth::setClock(1000);
        top.resize(700, 500);
        top.show();
        canvas = new KxCanvas;
        view = std::make_unique<KxCanvasView>(canvas);
        ASSERT_TRUE(view->CreateInWidget(&top));
        view->frameWidget()->setGeometry(0, 0, 700, 500);
        wavemill::test::EventSynth::processEvents();
    }
    void TearDown() override
    {
        wavemill::test::EventSynth::releaseAllButtons();
        KxComponent::setFocus(nullptr);
        KxComponent::releaseCapture(nullptr);
        KxComponent::setMenuTarget(nullptr);
        view.reset();
        delete canvas;
    }
    // From the canvas's coordinates to the window's pixels.
    QPoint toDevice(CPoint logical)
    {
        CClientDC dc(view.get());
        view->OnPrepareDC(&dc, nullptr);
        dc.LPtoDP(&logical);
        return QPoint(logical.x, logical.y);
    }
    QPoint at(const KxComponent* component, int x, int y)
    {
        return toDevice(KxCanvas::offsetInWindow(component) - KxCanvas::offsetInWindow(canvas) + CPoint(x, y));
    }
    void repaintNow()
    {
        view->Invalidate(TRUE);
        view->UpdateWindow();
    }
    QImage pixels() { return view->host()->backing().copy(); }

    CFunctionModalDriver driver;
    CModalDriverScope scope{driver};
    QWidget top;
    KxCanvas* canvas = nullptr;
    std::unique_ptr<KxCanvasView> view;
};

} // namespace graphs_test
