// Scrolling by one line through a scroll pane shown in a real canvas view:
// a text area of 10 000 lines and a table of 10 000 rows (and of 1 000), each
// with fast panes (strip buffers) on and off, in one run. One iteration moves the view
// one line down and shows it (strip copy or repaint), alternating direction so
// that every iteration really moves.
#include "controls/KxLabel.h"
#include "controls/KxScrollPane.h"
#include "controls/KxScrollbar.h"
#include "controls/KxTable.h"
#include "controls/KxTextArea.h"
#include "controls/KxTextScrollPane.h"
#include "controls/KxViewport.h"
#include "framework/KxApp.h"
#include "framework/KxCanvas.h"
#include "framework/KxCanvasView.h"

#include <QApplication>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {


QApplication& application()
{
    static int argc = 1;
    static char name[] = "bench_scroll_panes";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QApplication app(argc, argv);
    return app;
}

// A pane on a canvas in a 400 x 500 view, laid out, painted once and with its
// strips rendered when fast panes are on.
class Scene
{
public:
    explicit Scene(KxScrollPane* pane) : pane(pane)
    {
        application();
        top.resize(400, 500);
        top.show();
        canvas = new KxCanvas;
        pane->setBounds(CRect(0, 0, 380, 480));
        canvas->add(pane);
        view = std::make_unique<KxCanvasView>(canvas);
        view->CreateInWidget(&top);
        view->frameWidget()->setGeometry(0, 0, 400, 500);
        settle();
    }
    ~Scene()
    {
        view.reset();
        delete canvas;
    }
    void settle()
    {
        while (KxApp::executeTasks()) {
        }
        pane->layoutAll();
        view->Invalidate(FALSE);
        view->UpdateWindow();
        while (KxApp::executeTasks()) {
        }
    }
    // The slider step that moves the view by one line of the given height.
    void scrollOneLine(int lineHeight, bool down)
    {
        KxViewport* viewport = pane->getViewport();
        const double step = double(lineHeight) / viewport->getViewSize().cy;
        const double p = pane->getVerticalScrollbarPosition();
        pane->setVerticalScrollbarPosition(down ? p - step : p + step);
    }

    KxScrollPane* pane;
    QWidget top;
    KxCanvas* canvas = nullptr;
    std::unique_ptr<KxCanvasView> view;
};

KxTextScrollPane* textPane(int lines)
{
    auto* pane = new KxTextScrollPane;
    pane->create();
    std::string text;
    for (int i = 0; i < lines; ++i)
        text += "line " + std::to_string(i) + " of the record notes\n";
    pane->getTextArea()->setText(text.c_str());
    pane->getTextArea()->updateTextArea();
    return pane;
}

KxTable* tablePane(int rows)
{
    auto* table = new KxTable;
    table->setNumberofRows(rows);
    table->setNumberofCols(2);
    table->create();
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < 2; ++c)
            table->getCell(r, c)->setText(std::to_string(r * 2 + c).c_str());
    return table;
}

void scroll(benchmark::State& state, KxScrollPane* pane, int lineHeight)
{
    KxScrollPane::setFastDraw(state.range(0) != 0);
    Scene scene(pane);
    KxViewport* viewport = pane->getViewport();
    state.counters["buffered"] = viewport->isBuffered() ? 1 : 0;
    state.counters["strips"] = viewport->getBufferCount();
    bool down = true;
    for (auto _ : state) {
        scene.scrollOneLine(lineHeight, down);
        down = !down;
    }
    KxScrollPane::setFastDraw(true);
}

void BM_TextAreaOneLine(benchmark::State& state)
{
    application();
    scroll(state, textPane(int(state.range(1))), 16);
}

void BM_TableOneRow(benchmark::State& state)
{
    application();
    scroll(state, tablePane(int(state.range(1))), KxCanvas::getDotsPerGrid() * 2);
}

} // namespace

// 10 000 lines exceed the strip budget (fast panes then repaint as well);
// 1 000 lines fit it and show what the strips save.
BENCHMARK(BM_TextAreaOneLine)
    ->ArgNames({"fast", "lines"})
    ->Args({1, 10000})
    ->Args({0, 10000})
    ->Args({1, 1000})
    ->Args({0, 1000})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TableOneRow)
    ->ArgNames({"fast", "rows"})
    ->Args({1, 10000})
    ->Args({0, 10000})
    ->Args({1, 1000})
    ->Args({0, 1000})
    ->Unit(benchmark::kMicrosecond);
