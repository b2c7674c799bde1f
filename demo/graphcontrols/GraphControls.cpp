/*
 * Builds ready-made graph controls for a dialog. WavemillCreateControl looks a class id up in a
 * table and makes a GraphControl, which puts an advanced, simple or plot frame on a canvas inside
 * a child window. The host then works the control by number through Invoke(), which checks the
 * arguments and adds curves, counts them, or reads and changes the features the table gives that
 * class. Just one of the three frame pointers is set, and the methods choose their route by
 * testing them. Pan mode and minor grids are remembered in the control, because each new curve
 * resets the ranges they act on.
 */
#include "GraphControls.h"

#include "framework/KxCanvas.h"
#include "framework/KxCanvasWnd.h"
#include "graphs/KxCurve.h"
#include "graphs/KxBarGraphPanel.h"
#include "graphs/KxGraphFrame.h"
#include "graphs/KxGraphPanel.h"
#include "graphs/KxGraphPanelDigital.h"
#include "graphs/KxSimpleGraphFrame.h"
#include "plots/KxPlotFrame.h"
#include "plots/KxPlotPanel.h"
#include "platform/core/WavemillExport.h"
#include "platform/ui/ControlModule.h"

#include "platform/core/CException.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <string_view>
#include <vector>

using wavemill::ui::ControlInitRecord;
using wavemill::ui::ControlValue;
using wavemill::ui::InvokeStatus;

namespace {

// The extent of a record is in hundredths of a millimetre; the frame is laid
// out in the display's pixels.
constexpr double kDisplayDotsPerInch = 96.0;
// Bar graphs show this many samples at first.
constexpr int kBarsInView = 16;

int toPixels(std::int32_t hundredthsOfMm)
{
    // An inch is 2540 hundredths of a millimetre, so 5080 gives 192 pixels and 1000 gives 37.8,
    // rounded to 38.
    return int(std::lround(double(hundredthsOfMm) * kDisplayDotsPerInch / 2540.0));
}

enum class GraphKind { Analog, Digital, Bar };
// What a toggle can switch. A new value needs a case in both get() and set() of GraphControl.
enum class Feature { Markers, CrossHair, PanMode, Invert, Grids, MinorGrids, Hatch, Bands, LineStyle };

struct Toggle {
    long setMethod; // the get method is setMethod + 1
    Feature feature;
};

// One row of the class table: which frame to build, what graph to put in it and which method
// numbers switch its features.
struct ControlClass {
    std::string_view classId;
    const char* title; // the frame's title line
    GraphKind kind;
    bool simple; // a simple graph frame rather than the advanced one
    bool xy;     // D57 and D58 instead of D1
    std::vector<Toggle> toggles;
};

// The table is built on the first call and lives until the program ends, so a control can keep a
// reference to its row. Method numbers mean different things per class: 9 is Markers for the
// advanced graphs but Hatch for the simple bar graph. Numbers that Invoke() handles before the
// toggles (2, 5, 6 and the data methods) would never reach a row's list. Markers, PanMode and
// MinorGrids belong only in rows with the advanced frame, because set() uses m_frame for them
// without a test.
const std::vector<ControlClass>& controlClasses()
{
    static const std::vector<ControlClass> classes{
        {"{57A6E3C1-0B8D-4E52-A1F4-6C2D9E8B0130}", "Analog Graph", GraphKind::Analog, false, false,
         {{9, Feature::Markers}, {25, Feature::CrossHair}, {45, Feature::PanMode}}},
        {"{57A6E3C1-0B8D-4E52-A1F4-6C2D9E8B0131}", "Digital Graph", GraphKind::Digital, false, false,
         {{9, Feature::Markers}, {45, Feature::LineStyle}}},
        {"{57A6E3C1-0B8D-4E52-A1F4-6C2D9E8B0132}", "Bar Graph", GraphKind::Bar, false, false,
         {{9, Feature::Markers}, {7, Feature::Invert}, {49, Feature::MinorGrids}}},
        {"{57A6E3C1-0B8D-4E52-A1F4-6C2D9E8B0133}", "Analog Graph", GraphKind::Analog, true, false,
         {{7, Feature::Invert}, {21, Feature::CrossHair}, {15, Feature::Grids}}},
        {"{57A6E3C1-0B8D-4E52-A1F4-6C2D9E8B0134}", "Digital Graph", GraphKind::Digital, true, false,
         {{15, Feature::CrossHair}, {36, Feature::Bands}, {11, Feature::Grids}}},
        {"{57A6E3C1-0B8D-4E52-A1F4-6C2D9E8B0135}", "Bar Graph", GraphKind::Bar, true, false,
         {{15, Feature::Grids}, {9, Feature::Hatch}, {21, Feature::CrossHair}}},
        {"{57A6E3C1-0B8D-4E52-A1F4-6C2D9E8B0136}", "XY Plot", GraphKind::Analog, false, true,
         {{23, Feature::CrossHair}, {7, Feature::Invert}}},
    };
    return classes;
}

const ControlClass* findClass(std::string_view classId)
{
    // Class ids match whatever the case of their hex digits. The casts matter because tolower() is
    // undefined for negative char values.
    auto sameNoCase = [](std::string_view a, std::string_view b) {
        if (a.size() != b.size())
            return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
                return false;
        return true;
    };
    for (const ControlClass& c : controlClasses())
        if (sameNoCase(c.classId, classId))
            return &c;
    return nullptr;
}

class GraphControl : public wavemill::ui::CControlObject
{
public:
    // Builds frame, canvas and window, then fits the frame and adds the graph. When the window
    // cannot be made, the constructor returns early with m_window empty; GetControlWindow() then
    // gives null, which is how WavemillCreateControl notices the failure.
    GraphControl(const ControlClass& kind, CWnd* parent, const RECT& rect, const ControlInitRecord& init)
        : m_class(kind)
    {
        auto* canvas = new KxCanvas;
        KxFrame* root = nullptr;
        if (m_class.xy) {
            m_plot = new KxPlotFrame();
            root = m_plot;
        } else if (m_class.simple) {
            m_simple = new KxSimpleGraphFrame();
            root = m_simple;
        } else {
            m_frame = new KxGraphFrame(false, true);
            root = m_frame;
        }
        root->create();
        root->setName("frame");
        canvas->add(root);
        m_window = std::make_unique<KxCanvasWnd>(canvas);
        // A control is part of its dialog from the start: no roll-down.
        m_window->setAnimate(false);
        m_window->setAutoHide(false);
        if (!m_window->CreateEx(0, "KxCanvasWnd", nullptr, WS_CHILD | WS_VISIBLE | WS_TABSTOP, rect, parent, 1)) {
            m_window.reset();
            return;
        }
        // The record's extent, within the window the dialog gives the control.
        const int windowWidth = rect.right - rect.left, windowHeight = rect.bottom - rect.top;
        // An extent of zero or less means the full window, and a larger one is cut to it: 10160 is
        // 384 pixels, which a window 300 wide reduces to 300.
        const int width = init.extentX > 0 ? std::min(toPixels(init.extentX), windowWidth) : windowWidth;
        const int height = init.extentY > 0 ? std::min(toPixels(init.extentY), windowHeight) : windowHeight;
        m_root = root;
        if (m_frame)
            m_frame->setTitle(m_class.title);
        else if (m_simple)
            m_simple->setTitle(m_class.title);
        root->setBounds(CRect(0, 0, width, height));
        if (!m_plot)
            addGraph();
        // Laid out after the graph has been added, so that one pass places it as well.
        canvas->layoutAll();
        canvas->invalidate(true);
    }

    ~GraphControl() override
    {
        // The window is destroyed while the control is still whole; m_window deletes the object
        // afterwards.
        if (m_window && m_window->GetSafeHwnd())
            m_window->DestroyWindow();
    }

    CWnd* GetControlWindow() override { return m_window && m_window->GetSafeHwnd() ? m_window.get() : nullptr; }

    // Each method accepts one shape of arguments: a single Int16 to set, none to read, or the five
    // values of a curve. A known number with the wrong shape gives BadArguments, an unknown one
    // UnknownDispatch, and in both cases nothing changes.
    InvokeStatus Invoke(long dispatch, std::span<const ControlValue> args, ControlValue& result) override
    {
        using Kind = ControlValue::Kind;
        const bool isSet = args.size() == 1 && args[0].kind == Kind::Int16;
        const bool isGet = args.empty();
        const bool isData = args.size() == 5 && args[0].kind == Kind::DoubleArray && args[1].kind == Kind::Int32
                            && args[2].kind == Kind::Double && args[3].kind == Kind::Double
                            && args[4].kind == Kind::Text;
        if (dispatch == 5 || dispatch == 6) {
            if (!isSet)
                return InvokeStatus::BadArguments;
            // Any positive value is on; zero and negative values are off.
            const bool on = args[0].int16 > 0;
            if (m_frame && dispatch == 5)
                m_frame->enableUserOperations(on);
            else if (m_frame)
                m_frame->enableDefaultOperations(on);
            else if (KxGraphPanel* g = graph(); g && on) // the graph takes the mode as the advanced frame gives it
                g->setOpMode(dispatch == 5 ? 1 : 0);
            return InvokeStatus::Done;
        }
        if (dispatch == 2) {
            if (!isGet)
                return InvokeStatus::BadArguments;
            result = ControlValue::ofInt16(std::int16_t(curveCount()));
            return InvokeStatus::Done;
        }
        // The data methods depend on the class: 1 is unknown to the XY plot, and 57 and 58 are
        // unknown to the others.
        if ((!m_class.xy && dispatch == 1) || (m_class.xy && (dispatch == 57 || dispatch == 58))) {
            if (!isData)
                return InvokeStatus::BadArguments;
            addCurve(dispatch, args[0].doubles, args[1].int32, args[2].real, args[3].real, args[4].text);
            return InvokeStatus::Done;
        }
        for (const Toggle& toggle : m_class.toggles) {
            if (dispatch == toggle.setMethod) {
                if (!isSet)
                    return InvokeStatus::BadArguments;
                set(toggle.feature, args[0].int16);
                return InvokeStatus::Done;
            }
            // Reading uses the number after the setter's: for the advanced analog graph 25 sets
            // the cross hair and 26 reads it.
            if (dispatch == toggle.setMethod + 1) {
                if (!isGet)
                    return InvokeStatus::BadArguments;
                result = ControlValue::ofInt16(get(toggle.feature) ? 1 : 0);
                return InvokeStatus::Done;
            }
        }
        return InvokeStatus::UnknownDispatch;
    }

private:
    // Puts the first graph into a simple or advanced frame. The plot frame is not sent here, since
    // graph() gets its panel from the frame itself.
    void addGraph()
    {
        if (m_simple) {
            if (m_class.kind == GraphKind::Digital)
                m_simple->addDigitalGraph();
            else if (m_class.kind == GraphKind::Bar)
                m_simple->addBarGraph();
            else
                m_simple->addAnalogGraph();
            if (auto* bars = dynamic_cast<KxBarGraphPanel*>(graph()))
                bars->setDisplayOption(KxBarGraphPanel::COLUMNS);
            return;
        }
        if (m_class.kind == GraphKind::Digital)
            m_frame->addDigitalGraph();
        else if (m_class.kind == GraphKind::Bar) {
            m_frame->addBarGraph();
            // The count tells whether the frame made the graph; the same test further down falls
            // back to an analog graph when adopting failed as well.
            if (m_frame->getGraphCount() == 0)
                adoptBarGraph();
            // Columns, so that hatching can show.
            if (auto* bars = dynamic_cast<KxBarGraphPanel*>(graph()))
                bars->setDisplayOption(KxBarGraphPanel::COLUMNS);
        }
        // A kind the frame cannot make is shown in an analog graph.
        if (m_frame->getGraphCount() == 0)
            m_frame->addAnalogGraph();
    }

    // The frame's own way of taking in a graph, for a frame that does not
    // make bar graphs itself.
    void adoptBarGraph()
    {
        auto* bars = new KxBarGraphPanel(true);
        bars->create();
        // The range takes over the frame's mode before the graph goes in.
        bars->getXRangeObject().setMode(m_frame->getMode());
        // Until add() the panel belongs to this method, so a refusal by canContain() or
        // componentPasting() has to delete it.
        KxContainer* client = m_frame->canContain(bars) ? m_frame->componentPasting(bars) : nullptr;
        if (!client) {
            delete bars;
            return;
        }
        client->add(bars);
        client->invalidate(true);
        m_frame->focusGraph(bars);
    }

    // The graph that single-graph features work on. It can be null, so callers test it; without an
    // advanced or simple frame m_plot must be set.
    KxGraphPanel* graph() const
    {
        if (m_frame)
            return m_frame->getActiveGraph();
        return m_simple ? m_simple->getActiveGraph() : m_plot->getPlot();
    }

    // The graphs a setting applies to: the whole list of an advanced frame, or the one graph of
    // the other frames. The result is empty when there is none.
    std::vector<KxGraphPanel*> graphs() const
    {
        std::vector<KxGraphPanel*> all;
        if (!m_frame) {
            if (KxGraphPanel* g = graph())
                all.push_back(g);
            return all;
        }
        KxVector<KxGraphPanel> list;
        m_frame->getGraphList(list);
        for (KxGraphPanel* g : list)
            all.push_back(g);
        return all;
    }

    int curveCount() const
    {
        KxVector<KxCurve> curves;
        if (m_frame || m_simple) {
            if (m_frame)
                m_frame->getCurveList(curves);
            else
                m_simple->getCurveList(curves);
            return curves.size();
        }
        // The plot keeps X and Y curves apart; both lists are gathered in one vector for the
        // count.
        m_plot->getXAxisCurveList(curves);
        m_plot->getYAxisCurveList(curves);
        return curves.size();
    }
    KxGraphPanelDigital* digital() const { return dynamic_cast<KxGraphPanelDigital*>(graph()); }

    // Inserts the curve, resets the zoom so the ranges take in the new data, and then puts back
    // what the reset undid: the pan fraction and the halved grid steps. Without data it does
    // nothing, and Invoke() still reports Done.
    void addCurve(long dispatch, const double* values, std::int32_t count, double from, double to,
                  const std::string& name)
    {
        if (!values || count <= 0)
            return;
        if (m_plot) {
            // 57 adds an X curve; the other number Invoke() lets through, 58, adds a Y curve.
            if (dispatch == 57)
                m_plot->insertXCurve(values, count, from, to, name.c_str());
            else
                m_plot->insertYCurve(values, count, from, to, name.c_str());
            m_plot->resetZoom();
            // The data's extents (a margin of a tenth around them) at one
            // scale on both axes, rather than the wider limits the grid
            // steps of the zoom reset round them to.
            if (KxPlotPanel* plot = m_plot->getPlot()) {
                // Starting both at 0 makes the test below fail if no extents are filled in, and
                // the limits of the zoom reset then stay.
                double lo = 0, hi = 0;
                plot->findXExtents(lo, hi);
                if (std::isfinite(lo) && std::isfinite(hi) && hi > lo) {
                    // Extents of 0 to 50 give a margin of 5, so both axes run from -5 to 55. The X
                    // extents serve for both.
                    const double margin = (hi - lo) / 10;
                    plot->getXRangeObject().setLimits(lo - margin, hi + margin);
                    plot->getYRangeObject().setLimits(lo - margin, hi + margin);
                    plot->maintainAspectRatio(false);
                }
            }
            repaint();
            return;
        }
        if (m_simple) {
            m_simple->insertCurve(values, count, from, to, name.c_str());
            m_simple->resetZoom();
        } else {
            m_frame->insertCurve(values, count, from, to, name.c_str());
            m_frame->resetZoom();
        }
        // Pan mode wins over the bar limit. Otherwise 80 bars give 80 / 16 = 5 parts and the first
        // fifth is shown, while 16 or fewer all stay in view.
        if (m_panMode)
            showFraction(10);
        else if (m_class.kind == GraphKind::Bar && count > kBarsInView)
            // Bars a few pixels wide each, so that their fills and hatching
            // show; the pan control reaches the rest.
            showFraction(double(count) / kBarsInView);
        if (m_minorGrids)
            scaleGrids(0.5); // the new ranges came with their own steps
        repaint();
    }

    // Reads the state from the active graph or the frame's flags, except for pan mode and minor
    // grids, which only this control knows. Without a suitable graph the answer is false.
    bool get(Feature feature) const
    {
        KxGraphPanel* g = graph();
        switch (feature) {
        // Either kind of marker counts as on.
        case Feature::Markers: return flag(KxGraphPanel::MARKER_X) || flag(KxGraphPanel::MARKER_O);
        case Feature::CrossHair: return g && g->isCrossHairEnabled();
        case Feature::PanMode: return m_panMode;
        case Feature::Invert: return g && g->isInvertColors();
        case Feature::Grids: return flag(KxGraphPanel::GRID_LINES);
        case Feature::MinorGrids: return m_minorGrids;
        case Feature::Hatch: return flag(KxGraphPanel::CURVE_GLYPHS);
        case Feature::Bands: return digital() && digital()->isBandPainter();
        case Feature::LineStyle: return digital() && digital()->isLineThick();
        }
        return false;
    }

    // Applies a feature and repaints. Most features treat a positive value as on; LineStyle looks
    // at the value itself.
    void set(Feature feature, std::int16_t value)
    {
        const bool on = value > 0;
        switch (feature) {
        case Feature::Markers:
            // The frame can only flip its markers, so it is asked to only when the state differs;
            // setting the same value twice must not turn them back.
            if (get(Feature::Markers) != on)
                m_frame->toggleMarkers();
            break;
        case Feature::CrossHair:
            for (KxGraphPanel* g : graphs())
                g->setCrossHairEnabled(on);
            break;
        case Feature::PanMode:
            // Remembered so that addCurve() can narrow the view again after its zoom reset.
            m_panMode = on;
            if (on)
                showFraction(10);
            else
                m_frame->resetZoomX();
            break;
        case Feature::Invert:
            for (KxGraphPanel* g : graphs())
                g->setInvertColors(on);
            break;
        case Feature::Grids: setFlag(KxGraphPanel::GRID_LINES, on); break;
        case Feature::MinorGrids:
            // scaleGrids() multiplies the present steps, so a repeated "on" would halve them
            // twice. The factors 0.5 and 2.0 cancel: a step of 10 becomes 5 and then 10 again.
            if (on != m_minorGrids) {
                m_minorGrids = on;
                scaleGrids(on ? 0.5 : 2.0);
            }
            break;
        case Feature::Hatch: setFlag(KxGraphPanel::CURVE_GLYPHS, on); break;
        case Feature::Bands:
            if (KxGraphPanelDigital* d = digital())
                d->setBandPainter(on);
            break;
        case Feature::LineStyle:
            // 1 switches thick and thin lines, 0 switches the high/low bands.
            if (KxGraphPanelDigital* d = digital()) {
                // These flip the present state, so sending 1 twice ends where it began. Other
                // values change nothing. The getter reports line thickness only.
                if (value == 1)
                    d->setLineThick(!d->isLineThick());
                else if (value == 0)
                    d->setBandPainter(!d->isBandPainter());
            }
            break;
        }
        repaint();
    }

    // The display flags are the frame's (the advanced frame's axis keeps them
    // for every graph; the simple frame's are its graph's).
    bool flag(int bit) const { return m_frame ? m_frame->getFlag(bit) : m_simple ? m_simple->getFlag(bit) : false; }
    // A plot frame has no such flags here: reading one gives false and setting one does nothing.
    void setFlag(int bit, bool on)
    {
        if (m_frame)
            m_frame->setFlag(bit, on);
        else if (m_simple)
            m_simple->setFlag(bit, on);
    }

    // Minor grids: grid lines at half the steps of the ranges.
    void scaleGrids(double factor)
    {
        // The frame holds one X step for its graphs, while each graph has its own Y step. Only for
        // the advanced frame, as m_frame is not tested.
        m_frame->setXGrid(m_frame->getXGrid() * factor);
        KxVector<KxGraphPanel> graphs;
        m_frame->getGraphList(graphs);
        for (KxGraphPanel* g : graphs)
            g->setYGrid(g->getYGrid() * factor);
    }

    // The view shows the first 1/parts of the data; the pan control moves it.
    void showFraction(double parts)
    {
        double lo = 0, hi = 0;
        if (m_frame)
            m_frame->findXExtents(lo, hi);
        else if (KxGraphPanel* g = graph())
            g->findXExtents(lo, hi);
        // No usable extents leave the range alone, and so does a fraction below 1, which would
        // reach past the data. With data from 0 to 100, 10 parts show 0 to 10.
        if (!std::isfinite(lo) || !std::isfinite(hi) || !(hi > lo) || parts < 1.0)
            return;
        if (m_frame)
            m_frame->setXRange(lo, lo + (hi - lo) / parts);
        else if (KxGraphPanel* g = graph())
            g->setXRange(lo, lo + (hi - lo) / parts);
    }

    void repaint()
    {
        // m_root is set only once the window exists, and WavemillCreateControl discards a control
        // without one, so Invoke() does not meet a null root.
        m_root->invalidate(true);
        if (m_window && m_window->GetSafeHwnd())
            m_window->Invalidate(FALSE);
    }

    // Refers to a row of the static table, which outlives every control.
    const ControlClass& m_class;
    // One of the two frames, owned by the canvas.
    KxGraphFrame* m_frame = nullptr;
    KxSimpleGraphFrame* m_simple = nullptr;
    KxPlotFrame* m_plot = nullptr;
    KxFrame* m_root = nullptr; // the one of them
    std::unique_ptr<KxCanvasWnd> m_window;
    bool m_panMode = false;
    bool m_minorGrids = false;
};

} // namespace

// Returns a control the caller then owns, or null for a missing argument, an unknown class id or a
// window that could not be made.
extern "C" WAVEMILL_EXPORT wavemill::ui::CControlObject* WavemillCreateControl(const char* classId, CWnd* parent,
                                                                             const RECT* rect,
                                                                             const ControlInitRecord* init)
{
    if (!classId || !parent || !rect || !init)
        return nullptr;
    const ControlClass* kind = findClass(classId);
    if (!kind)
        return nullptr;
    // Nothing thrown while building may cross the C interface; the half-built control is freed by
    // its unique_ptr and the caller sees null.
    try {
        auto control = std::make_unique<GraphControl>(*kind, parent, *rect, *init);
        if (!control->GetControlWindow())
            return nullptr;
        return control.release();
    } catch (CException* e) { // the library's exceptions too
        // These exceptions are thrown as pointers, so the handler has to release them.
        e->Delete();
    } catch (...) {
    }
    return nullptr;
}
