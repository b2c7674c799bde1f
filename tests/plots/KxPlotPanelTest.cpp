/*
 * Checks the plot panel and the reducer that turns its curves into pixels. Curves are paired by
 * their place in the X and Y lists and joined by time; the aperture, a fraction of the time span,
 * chooses the samples, and a mapping takes values to pixels. The panel tests cover ranges, zoom,
 * the active pair, dragging, painting and text output, and the last ones call the reducer
 * directly. Several tests overwrite plotRect after layout so that one unit is a known number of
 * pixels.
 */
#include "plots/KxPlotPanel.h"

#include "controls/KxSlider.h"
#include "framework/KxEvent.h"
#include "plots/KxPlotFrame.h"
#include "plots/KxPlotReducer.h"
#include "tests/support/FrameworkTestSupport.h"
#include "tests/support/PaintSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

const double kNaN = std::nan("");

// A curve with its own record: times t0 + i * dt, values f(t).
KxCurve* makeCurve(const char* name, int n, double t0, double dt, double (*f)(double))
{
    auto* curve = new KxCurve;
    // The record belongs to the curve, so the producer pointer set below stays valid as long as
    // the curve does.
    KxRecord& record = curve->getOwnRecord();
    record.create(1, 0, 1024);
    record.ensureCapacity(n);
    for (int i = 0; i < n; ++i) {
        // A row consists of its time and its trace value, and commit closes it, so both must be
        // set before that call.
        record.setDomainValue(t0 + i * dt);
        record.setTraceValue(0, f(t0 + i * dt));
        record.commit();
    }
    record.setTraceName(0, name);
    record.selectTrace(0);
    curve->setProducer(&record);
    curve->setName(name);
    return curve;
}

double identity(double t) { return t; }
double twice(double t) { return 2 * t; }
// One cycle of 50 Hz lasts 0.02 s, or 200 samples at a step of 1e-4. Paired with sine it traces a
// circle of radius 40.
double cosine(double t) { return 40 * std::cos(2 * 3.14159265358979 * 50 * t); }
double sine(double t) { return 40 * std::sin(2 * 3.14159265358979 * 50 * t); }

// A created plot laid out at a size.
std::unique_ptr<KxPlotPanel> makePlot(int width = 400, int height = 500, int type = 0)
{
    auto plot = std::make_unique<KxPlotPanel>(type);
    plot->create();
    plot->setBounds(CRect(0, 0, width, height));
    plot->layoutAll();
    return plot;
}

// Stands in as the plot's parent and notes the action of each command that reaches it. Returning
// true reports the command as handled.
struct Listener : KxContainer
{
    bool onCommand(KxEvent& e) override
    {
        actions.push_back(e.action.c_str());
        return true;
    }
    std::vector<std::string> actions;
};

TEST(KxPlotPanel, ApertureIsCutToTheSpanAndAnnounced)
{
    Listener listener;
    auto* plot = new KxPlotPanel;
    plot->create();
    listener.add(plot);
    // Start 0.5 and width 0.8 would end at 1.3, so the end is cut to 1.
    plot->setAperture(0.5, 0.8);
    EXPECT_EQ(0.5, plot->getApertureStart());
    EXPECT_EQ(1.0, plot->getApertureEnd());
    // The window from -0.25 to 0.25 loses its part below 0. It is cut and not shifted, so its
    // width shrinks from 0.5 to 0.25.
    plot->setAperture(-0.25, 0.5);
    EXPECT_EQ(0.0, plot->getApertureStart());
    EXPECT_EQ(0.25, plot->getApertureEnd());
    ASSERT_EQ(2u, listener.actions.size());
    EXPECT_EQ("adjust.aperture", listener.actions[0]);
}

TEST(KxPlotPanel, AspectWidensTheNarrowerScale)
{
    KxPlotPanel plot;
    // Ten units take 30 pixels each across and 20 each down. At a common 20 pixels the width of
    // 300 needs 15 units, so x gains 2.5 on either side and y stays.
    plot.plotRect = CRect(0, 0, 300, 200);
    plot.xRange.setLimits(0, 10);
    plot.yRange.setLimits(0, 10);
    plot.maintainAspectRatio(false);
    EXPECT_DOUBLE_EQ(-2.5, plot.getXRangeMin());
    EXPECT_DOUBLE_EQ(12.5, plot.getXRangeMax());
    EXPECT_DOUBLE_EQ(0, plot.getYRangeMin());
    EXPECT_DOUBLE_EQ(10, plot.getYRangeMax());
    EXPECT_EQ(plot.getXGrid(), plot.getYGrid());
}

TEST(KxPlotPanel, LayoutNeverInvertsThePlotAndFirstLayoutScalesNothing)
{
    // Too small for the plot and its surroundings; the rectangle may become empty but must not get
    // a negative width or height.
    auto plot = makePlot(20, 20);
    const CRect r = plot->getPlotRectangle();
    EXPECT_GE(r.Width(), 0);
    EXPECT_GE(r.Height(), 0);
    auto fresh = std::make_unique<KxPlotPanel>();
    fresh->create();
    KxContainer* sc = fresh->findContainer("secondarypane.sc_curvepanel");
    ASSERT_NE(nullptr, sc);
    // Placed before the panel has any size. The first layout has no earlier size to scale from, so
    // the position must stay as it is.
    sc->setLocation(30, 40);
    fresh->setBounds(CRect(0, 0, 400, 500));
    fresh->doLayout();
    EXPECT_EQ(CPoint(30, 40), sc->getLocation());
}

TEST(KxPlotPanel, ZoomSliderScalesTheZoomRanges)
{
    auto plot = makePlot();
    plot->setZoomRanges(KxRange(-10, 10), KxRange(0, 40));
    // The zoom shrinks each range about its own centre: 0 to 40 has its centre at 20 and becomes
    // 10 to 30. It works from the stored zoom ranges and not the current ones, so a zoom of 1
    // restores them in full.
    plot->setZoom(0.5);
    EXPECT_DOUBLE_EQ(-5, plot->getXRangeMin());
    EXPECT_DOUBLE_EQ(5, plot->getXRangeMax());
    EXPECT_DOUBLE_EQ(10, plot->getYRangeMin());
    EXPECT_DOUBLE_EQ(30, plot->getYRangeMax());
    plot->setZoom(1);
    EXPECT_DOUBLE_EQ(-10, plot->getXRangeMin());
    EXPECT_DOUBLE_EQ(40, plot->getYRangeMax());
    // The slider's command: z = 0.9 * position + 0.1.
    auto* slider = dynamic_cast<KxSlider*>(plot->findComponent("Slider2"));
    ASSERT_NE(nullptr, slider);
    // A square plot with equal ranges has the same scale on both axes, so an aspect correction has
    // nothing to widen. Position 0 gives z = 0.1 and limits of -1 and 1.
    plot->plotRect = CRect(0, 0, 100, 100);
    plot->setZoomRanges(KxRange(-10, 10), KxRange(-10, 10));
    slider->setPosition(0.0);
    KxEvent e = wavemill_test::commandEvent(200);
    e.source = slider;
    plot->onCommand(e);
    EXPECT_NEAR(-1, plot->getXRangeMin(), 1e-12);
    EXPECT_NEAR(1, plot->getYRangeMax(), 1e-12);
}

TEST(KxPlotPanel, ZoomInAndPreviousComeBackInOneStep)
{
    auto plot = makePlot(400, 500);
    plot->setXRange(-40, 40);
    plot->setYRange(-40, 40);
    // Read back after the setters, so the comparison uses the range the plot really holds.
    const double before = plot->getXRangeMax() - plot->getXRangeMin();
    KxEvent plus(nullptr, WM_CHAR, '+', 0, 0);
    plot->processKeyEvent(plus);
    EXPECT_LT(plot->getXRangeMax() - plot->getXRangeMin(), before);
    KxEvent previous(nullptr, WM_CHAR, 'p', 0, 0);
    plot->processKeyEvent(previous);
    EXPECT_DOUBLE_EQ(before, plot->getXRangeMax() - plot->getXRangeMin());
}

TEST(KxPlotPanel, BoxZoomMakesASquareAboutTheBoxCentre)
{
    auto plot = makePlot(400, 500);
    const CRect r = plot->getPlotRectangle();
    // 400 pixels for 400 units make one pixel one unit. The press at (100, 100) is then x = -100,
    // y = 100, and the release at (200, 120) is x = 0, y = 80.
    plot->plotRect = CRect(r.left, r.top, r.left + 400, r.top + 400);
    plot->setXRange(-200, 200);
    plot->setYRange(-200, 200);
    ASSERT_DOUBLE_EQ(-200, plot->getXRangeMin());
    KxEvent press = wavemill_test::mouseEvent(WM_LBUTTONDOWN, r.left + 100, r.top + 100, KxEvent::LEFT_BUTTON);
    plot->mousePressed(press);
    KxEvent drag = wavemill_test::mouseEvent(WM_MOUSEMOVE, r.left + 200, r.top + 120, KxEvent::LEFT_BUTTON);
    plot->mouseDragged(drag);
    KxEvent release = wavemill_test::mouseEvent(WM_LBUTTONUP, r.left + 200, r.top + 120);
    plot->mouseReleased(release);
    // The box spans x -100 ... 0 and y 80 ... 100: a 100 x 100 square about (-50, 90).
    EXPECT_NEAR(-100, plot->getXRangeMin(), 1e-9);
    EXPECT_NEAR(0, plot->getXRangeMax(), 1e-9);
    EXPECT_NEAR(40, plot->getYRangeMin(), 1e-9);
    EXPECT_NEAR(140, plot->getYRangeMax(), 1e-9);
    // The whole gesture counts as one undo step, however many mouse events it took.
    EXPECT_EQ(1, plot->getUndoCount());
    // The mouse capture is shared between components, so it is let go before other tests run.
    KxComponent::releaseCapture(nullptr);
}

TEST(KxPlotPanel, ExtentsAreSymmetricAndTheFirstPairFitsEverything)
{
    auto plot = makePlot();
    // A partial window is set first, so that the later check for 0 to 1 shows that adding the
    // first pair reset it.
    plot->setAperture(0.2, 0.3);
    // These x values run only from -3 to 2, yet the limits must come out as -5 and 5: wider than
    // the data and symmetric about 0. The lambda has no captures and so converts to the function
    // pointer makeCurve takes.
    plot->getXAxisList()->add(makeCurve("x", 6, 0, 1, [](double t) { return t - 3; }));
    plot->getYAxisList()->add(makeCurve("y", 6, 0, 1, identity));
    double lo = 0, hi = 0;
    plot->findXExtents(lo, hi);
    EXPECT_EQ(-5, lo);
    EXPECT_EQ(5, hi);
    plot->findYExtents(lo, hi);
    EXPECT_EQ(-5, lo);
    EXPECT_EQ(0.0, plot->getApertureStart());
    EXPECT_EQ(1.0, plot->getApertureEnd());
    // The last curve of X0, Y0 is active: pair 0.
    EXPECT_EQ(1, plot->getActiveIndex());
    ASSERT_NE(nullptr, plot->getActiveXAxisCurve());
    EXPECT_TRUE(plot->getActiveXAxisCurve()->isChecked());
}

TEST(KxPlotPanel, SecondaryActivePairGivesNoPrimaryPair)
{
    auto plot = makePlot();
    plot->getXAxisList()->add(makeCurve("x", 4, 0, 1, identity));
    plot->getYAxisList()->add(makeCurve("y", 4, 0, 1, identity));
    auto* sx = makeCurve("sx", 4, 0, 1, identity);
    plot->getSecondaryXAxisList()->add(sx);
    plot->getSecondaryYAxisList()->add(makeCurve("sy", 4, 0, 1, identity));
    // An active secondary curve has its own index and leaves the primary index at -1. The primary
    // getters must then return null instead of falling back on pair 0.
    plot->setActiveCurve(sx);
    EXPECT_EQ(-1, plot->getActiveIndex());
    EXPECT_EQ(0, plot->getSecondaryActiveIndex());
    EXPECT_EQ(nullptr, plot->getActiveXAxisCurve());
    EXPECT_EQ(nullptr, plot->getActiveYAxisCurve());
    EXPECT_EQ(sx, plot->getActiveCurve());
}

TEST(KxPlotPanel, PairColourAndSwapAndTab)
{
    auto plot = makePlot();
    // With automatic colours off, the colour given to one curve is what its partner must take
    // over.
    plot->setAutoColoring(false);
    std::vector<KxCurve*> xs, ys;
    for (int i = 0; i < 3; ++i) {
        xs.push_back(makeCurve("x", 4, 0, 1, identity));
        ys.push_back(makeCurve("y", 4, 0, 1, twice));
        plot->getXAxisList()->add(xs.back());
        plot->getYAxisList()->add(ys.back());
    }
    ys[1]->setLineColor(0x0000FF, false);
    KxEvent colour = wavemill_test::commandEvent(0);
    colour.source = ys[1];
    colour.action = "color.change";
    plot->onCommand(colour);
    EXPECT_EQ(COLORREF(0x0000FF), xs[1]->getLineColor());

    // The curve changes places with its partner at the same index, so both lists keep their length
    // and the remaining pairs stay together.
    plot->moveCurvetoXList(ys[0]);
    EXPECT_EQ(ys[0], plot->getXAxisList()->getCurveAt(0));
    EXPECT_EQ(xs[0], plot->getYAxisList()->getCurveAt(0));
    EXPECT_EQ(xs[1], plot->getXAxisList()->getCurveAt(1));

    plot->setActiveCurve(xs[2]);
    EXPECT_EQ(4, plot->getActiveIndex());
    KxEvent tab(nullptr, WM_KEYDOWN, VK_TAB, 0, 0);
    // Tab moves on by a whole pair, two indices. From X2 at index 4 the next would be 6, past the
    // six curves, so it wraps to 0.
    plot->processKeyEvent(tab);
    EXPECT_EQ(0, plot->getActiveIndex());
}

TEST(KxPlotPanel, DropZonesUseThePanelsCoordinatesAndTakeADraggedCurve)
{
    auto plot = makePlot(400, 500);
    auto* xlabel = plot->findComponent("curvepanel.interpanel.titlebar.xlabel");
    auto* ylabel = plot->findComponent("curvepanel.interpanel.titlebar.ylabel");
    ASSERT_NE(nullptr, xlabel);
    // Bounds are relative to the direct parent, so the locations of the containers in between are
    // added up, stopping at the plot, whose coordinates updateDropZones expects.
    auto centreOf = [&](KxComponent* c) {
        CPoint p = c->getBounds().CenterPoint();
        for (KxContainer* q = c->getParent(); q && q != plot.get(); q = q->getParent())
            p += q->getLocation();
        return p;
    };
    plot->updateDropZones(centreOf(xlabel));
    EXPECT_TRUE(plot->isXDropZone());
    EXPECT_FALSE(plot->isYDropZone());
    const CPoint onY = centreOf(ylabel);
    plot->updateDropZones(onY);
    EXPECT_TRUE(plot->isYDropZone());
    EXPECT_FALSE(plot->isXDropZone());

    // A curve dragged from a graph and released over "Y Axis" goes to the Y list.
    KxComponent::setDrag(makeCurve("dragged", 4, 0, 1, identity));
    KxEvent release = wavemill_test::mouseEvent(WM_LBUTTONUP, onY.x, onY.y);
    plot->mouseReleased(release);
    ASSERT_EQ(1, plot->getYAxisList()->getCurveCount());
    EXPECT_EQ(0, plot->getXAxisList()->getCurveCount());
    EXPECT_STREQ("KXPLOTCURVEXY", plot->getYAxisList()->getCurveAt(0)->getMenu().GetString());
    KxComponent::clearClip();
}

TEST(KxPlotPanel, PolarGridRaysAndTheirUtf8Labels)
{
    // The degree sign takes two bytes in UTF-8, C2 B0, unlike the single byte B0 in the phasor
    // table.
    EXPECT_EQ(KxString("45\xC2\xB0"), KxPlotPanel::degreeLabel(45));
    auto plot = makePlot(400, 500, KxPlotPanel::POLAR);
    plot->setXRange(-50, 50);
    plot->setYRange(-50, 50);
    const QImage image = controls_test::paintImage(*plot, 400, 500);
    const CRect r = plot->getPlotRectangle();
    const CPoint centre(r.left + r.Width() / 2, r.top + r.Height() / 2);
    // The 0 degree ray runs right from the centre, the 90 degree ray down.
    int rayPixels = 0;
    // Walks outwards along both rays at once, 55 pixels on each. More than 20 coloured pixels out
    // of 110 are enough, so the rays need not be solid.
    for (int d = 5; d < 60; ++d) {
        rayPixels += controls_test::colourAt(image, centre.x + d, centre.y) != 0xFFFFFF;
        rayPixels += controls_test::colourAt(image, centre.x, centre.y + d) != 0xFFFFFF;
    }
    EXPECT_GT(rayPixels, 20);
    // Off the rays and circles the plot stays clear.
    EXPECT_EQ(COLORREF(0xFFFFFF), controls_test::colourAt(image, centre.x + 31, centre.y + 9));
}

TEST(KxPlotPanel, ScatterOfManyPointsDrawsEachPixelOnce)
{
    // At 1e-4 s a step this is 10 s, or 500 rounds of the same circle with 200 samples each, so
    // most dots fall on pixels already used.
    const int n = 100000;
    auto plot = makePlot(400, 500, KxPlotPanel::SCATTER);
    plot->getXAxisList()->add(makeCurve("x", n, 0, 1e-4, cosine));
    plot->getYAxisList()->add(makeCurve("y", n, 0, 1e-4, sine));
    const QImage image = controls_test::paintImage(*plot, 400, 500);
    const CRect r = plot->getPlotRectangle();
    const CPoint centre(r.left + r.Width() / 2, r.top + r.Height() / 2);
    // Dots on the circle of radius 40, none inside it.
    EXPECT_EQ(COLORREF(0xFFFFFF), controls_test::colourAt(image, centre.x + 12, centre.y - 13));
    // The difference of two mapped positions is the circle's radius in pixels. The loop below
    // looks two pixels up and down to allow for rounding.
    const int radius = plot->toLogicalX(40) - plot->toLogicalX(0);
    int onCircle = 0;
    for (int dy = -2; dy <= 2; ++dy)
        onCircle += controls_test::colourAt(image, centre.x + radius, centre.y + dy) != 0xFFFFFF;
    EXPECT_GT(onCircle, 0);
    KxPlotReducer reducer;
    std::vector<KxPlotSegment> dots;
    const KxPlotMapping m = plot->getPlotMapping();
    const KxRecordProducer* rx = plot->getXAxisList()->getCurveAt(0)->getRecord();
    const KxRecordProducer* ry = plot->getYAxisList()->getCurveAt(0)->getRecord();
    // The traces only point at the times and values in the curves' records, so the plot must
    // outlive their use.
    KxPlotTrace tx{rx->getXData(), rx->getYData(), n}, ty{ry->getXData(), ry->getYData(), n};
    reducer.reduceDots(tx, ty, 0, 10, m, dots);
    EXPECT_EQ(n, reducer.getSamplesRead());
    // All samples are read but few dots come out: one for each pixel touched, far fewer than the
    // 100000 samples.
    EXPECT_GT(dots.size(), 100u);
    EXPECT_LT(dots.size(), 4000u);
}

TEST(KxPlotPanel, LinesAreDrawnAtTheirPlotPixels)
{
    auto plot = makePlot(400, 500);
    // With these drawings and the grid off, a pixel that is not white inside the plot can be taken
    // for the curve.
    plot->setXInterEnabled(false);
    plot->setYInterEnabled(false);
    plot->setGridEnabled(false);
    // A diagonal from (-40, -40) to (40, 40) over 1000 samples.
    plot->getXAxisList()->add(makeCurve("x", 1001, 0, 0.08, [](double t) { return t - 40; }));
    plot->getYAxisList()->add(makeCurve("y", 1001, 0, 0.08, [](double t) { return t - 40; }));
    plot->getXAxisList()->getCurveAt(0)->setLineColor(0x000000, false);
    const QImage image = controls_test::paintImage(*plot, 400, 500);
    const CRect r = plot->getPlotRectangle();
    // Mapped positions count from the plot's corner, so r.left and r.top are added. The 3 x 3
    // neighbourhood absorbs rounding by a pixel.
    auto dark = [&](double x, double y) {
        const int col = r.left + plot->toLogicalX(x), row = r.top + plot->toLogicalY(y);
        int n = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                n += controls_test::colourAt(image, col + dx, row + dy) != 0xFFFFFF;
        return n > 0;
    };
    for (double v : {-30.0, 0.0, 25.0})
        EXPECT_TRUE(dark(v, v)) << v;
    EXPECT_FALSE(dark(20, -20));
    // Half the aperture: the first half of the diagonal only.
    plot->setAperture(0.0, 0.5);
    const QImage half = controls_test::paintImage(*plot, 400, 500);
    auto darkIn = [&](const QImage& img, double v) {
        const int col = r.left + plot->toLogicalX(v), row = r.top + plot->toLogicalY(v);
        return controls_test::colourAt(img, col, row) != 0xFFFFFF || controls_test::colourAt(img, col, row - 1) != 0xFFFFFF;
    };
    EXPECT_TRUE(darkIn(half, -20));
    EXPECT_FALSE(darkIn(half, 20));
}

TEST(KxPlotPanel, TooltipGivesTheValuesAndTheNorm)
{
    auto plot = makePlot(400, 500);
    plot->setXRange(-10, 10);
    plot->setYRange(-10, 10);
    const CRect r = plot->getPlotRectangle();
    // The point (3, 4), whose norm is 5.
    const CPoint p(r.left + plot->toLogicalX(3), r.top + plot->toLogicalY(4));
    const std::string text = plot->getTooltipText(p).GetString();
    // Position 0 means the text begins with x. The searches stop after the first digits, so
    // decimals caused by rounding to a pixel do no harm.
    EXPECT_EQ(0u, text.find("x:\t3")) << text;
    EXPECT_NE(std::string::npos, text.find("\ny:\t4")) << text;
    EXPECT_NE(std::string::npos, text.find("\nn:\t5")) << text;
    plot->setNormLabel("");
    EXPECT_EQ(std::string::npos, std::string(plot->getTooltipText(p).GetString()).find("n:")) << text;
    // Outside the plot the panel's own tooltip.
    EXPECT_EQ(std::string::npos, std::string(plot->getTooltipText(CPoint(0, 0)).GetString()).find("x:"));
}

TEST(KxPlotPanel, CopyIncludesTheLastSampleOfTheAperture)
{
    auto plot = makePlot();
    plot->getXAxisList()->add(makeCurve("x", 9, 0, 0.25, identity));
    plot->getYAxisList()->add(makeCurve("y", 9, 0, 0.25, twice));
    // Must come after the curves, because adding the first pair resets the aperture to the whole
    // span. The span is 2 s, so 0.25 to 0.75 becomes 0.5 to 1.5 s.
    plot->setAperture(0.25, 0.5);
    double from = 0, to = 0;
    plot->getTimeWindow(from, to);
    EXPECT_EQ(0.5, from);
    EXPECT_EQ(1.5, to);
    KxString text;
    // Both ends of the window count: five rows from 0.5 to 1.5, not four. Steps of 0.25 are exact
    // in binary, so the last sample is not lost to rounding.
    ASSERT_TRUE(plot->formatPlotData(from, to, text));
    EXPECT_EQ(KxString("Domain,x,y\n"
                       "0.500000,0.500000,1.000000\n"
                       "0.750000,0.750000,1.500000\n"
                       "1.000000,1.000000,2.000000\n"
                       "1.250000,1.250000,2.500000\n"
                       "1.500000,1.500000,3.000000\n"),
              text);
}

// ---- pairing and reduction ---------------------------------------------------------------

TEST(KxPlotReducer, PairsByTimeAcrossRatesAndOffsets)
{
    // X at 1 kHz from 0, Y at 250 Hz from 0.502 s: both are the time itself.
    std::vector<double> tx, vx, ty, vy;
    for (int i = 0; i < 1000; ++i) {
        tx.push_back(i * 1e-3);
        vx.push_back(i * 1e-3);
    }
    // Y runs from 0.502 to 1.298 s, while X ends at 0.999 s.
    for (int i = 0; i < 200; ++i) {
        ty.push_back(0.502 + i * 4e-3);
        vy.push_back(0.502 + i * 4e-3);
    }
    KxPlotTrace xs{tx.data(), vx.data(), 1000}, ys{ty.data(), vy.data(), 200};
    int pairs = 0;
    // The window holds about a hundred X samples, but pairs come at the times of the slower Y
    // trace.
    KxPlotReducer::forEachPair(xs, ys, 0.6, 0.7, [&](double t, double x, double y) {
        ++pairs;
        EXPECT_NEAR(t, x, 1e-12);
        EXPECT_NEAR(t, y, 1e-12);
    });
    EXPECT_EQ(25, pairs); // the Y times 0.602 ... 0.698
    // The Y trace extends past the X trace: its last times have no partner.
    int unpaired = 0;
    // A time without a partner is still reported, with NaN as its x. The Y times from 1.002 to
    // 1.298 in steps of 0.004 make 75.
    KxPlotReducer::forEachPair(xs, ys, 1.0, 1.3, [&](double, double x, double) { unpaired += std::isnan(x); });
    EXPECT_EQ(75, unpaired);
}

TEST(KxPlotReducer, NaNBreaksTheLineAndCrossingSegmentsAreKept)
{
    const double t[] = {0, 1, 2, 3, 4};
    const double x[] = {0, 10, kNaN, 30, -1000};
    const double y[] = {0, 10, 20, 30, 1000};
    KxPlotTrace xs{t, x, 5}, ys{t, y, 5};
    KxPlotMapping m;
    // The other fields keep their defaults, by which one unit is one pixel. Rows count downwards,
    // so y = 30 lands on row 100 - 30 = 70.
    m.width = m.height = 100;
    KxPlotReducer reducer;
    std::vector<KxPlotSegment> out;
    reducer.reduceLines(xs, ys, 0, 4, m, out);
    // 0-1 joined, 1-3 not joined across the NaN, 3-4 crosses the plot although
    // its end lies far outside.
    ASSERT_EQ(2u, out.size());
    EXPECT_EQ(0, out[0].x0);
    EXPECT_EQ(10, out[0].x1);
    EXPECT_EQ(30, out[1].x0);
    EXPECT_EQ(70, out[1].y0);
    // The line to (-1000, 1000) leaves the plot at x = 0, so its end is cut there, give or take a
    // pixel.
    EXPECT_LE(out[1].x1, 1);
    EXPECT_GE(out[1].x1, -1);

    // Two segments with both ends outside: one crossing the plot, one beside it.
    double a0 = -50, b0 = 50, a1 = 150, b1 = 50;
    // clip moves the end points it is given: x from -50 and 150 to 0 and 100, with y staying at
    // 50. It returns false when no part lies inside, as for the line at y = -10.
    EXPECT_TRUE(KxPlotReducer::clip(a0, b0, a1, b1, 0, 0, 100, 100));
    EXPECT_EQ(0, a0);
    EXPECT_EQ(100, a1);
    double c0 = -50, d0 = -10, c1 = 150, d1 = -10;
    EXPECT_FALSE(KxPlotReducer::clip(c0, d0, c1, d1, 0, 0, 100, 100));
}

TEST(KxPlotReducer, RetracedPathsAreDrawnOnceAndOnlyTheWindowIsRead)
{
    // 20 s of a 50 Hz circle: 1000 rounds of 200 samples.
    const int n = 200000;
    std::vector<double> t(n), x(n), y(n);
    for (int i = 0; i < n; ++i) {
        t[i] = i * 1e-4;
        x[i] = cosine(t[i]);
        y[i] = sine(t[i]);
    }
    KxPlotTrace xs{t.data(), x.data(), n}, ys{t.data(), y.data(), n};
    KxPlotMapping m;
    // Values from -50 to 50 at 2 pixels a unit fill the 200 pixels.
    m.xMin = m.yMin = -50;
    m.width = m.height = 200;
    m.xScale = m.yScale = 2;
    KxPlotReducer reducer;
    std::vector<KxPlotSegment> whole, tenth;
    reducer.reduceLines(xs, ys, t[0], t[n - 1], m, whole);
    EXPECT_EQ(n, reducer.getSamplesRead());
    reducer.reduceLines(xs, ys, 1.0, 2.0, m, tenth);
    // The count covers the latest call only and includes both ends of the window: 1 s at 1e-4 s a
    // step is 10000 steps and 10001 samples.
    EXPECT_EQ(10001, reducer.getSamplesRead());
    // 1000 cycles of one circle: the segments are those of one cycle.
    EXPECT_LT(whole.size(), 2000u);
    EXPECT_LE(whole.size(), tenth.size() + 16);

    // A plot of a million pixels square (a print) keeps a bounded map and
    // still keeps a trajectory.
    m.width = m.height = 1 << 20;
    m.xScale = m.yScale = (1 << 20) / 100.0;
    reducer.reduceLines(xs, ys, 1.0, 1.02, m, tenth);
    EXPECT_GT(tenth.size(), 10u);
}

} // namespace
