/*
 * Draws pairs of sampled curves against each other, X from one list and Y from another, as lines,
 * dots or a polar plot. create() builds a zoom slider and two legends, each with an X list and a Y
 * list that later calls find again by component name. The curves' time span and the aperture
 * fractions give the visible time window; the two value ranges and plotRect give the pixel
 * mapping. doLayout() sets plotRect, so it has to run before painting or aspect correction can
 * have an effect. Zooming starts from saved reference ranges, so repeated zooming does not
 * accumulate.
 */
#include "plots/KxPlotPanel.h"

#include "controls/KxLabel.h"
#include "controls/KxScrollClientPanel.h"
#include "controls/KxScrollPane.h"
#include "controls/KxSlider.h"
#include "foundation/KxDouble.h"
#include "framework/KxCanvas.h"
#include "graphics/KxGraphics.h"
#include "layouts/KxBagLayout.h"
#include "layouts/KxBorderLayout.h"
#include "layouts/KxGridLayout.h"
#include "platform/core/CArchive.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CFont.h"
#include "plots/GridAndAxes.h"
#include "plots/PlotRanges.h"
#include "records/KxCoordinates.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

IMPLEMENT_SERIAL(KxPlotPanel, KxGraphPanel, 0)

int KxPlotPanel::iCount = 0;
// One label font shared by all plot panels. iCount counts the living panels: the first one creates
// the font and the last one deletes it.
CFont* KxPlotPanel::pFont = nullptr;
// A COLORREF stores blue in the high byte and red in the low one, so 0x800000 is dark blue.
// styleCurves() takes this dark table for normal colours and the bright one below for inverted
// colours, and repeats it after seven curves.
const COLORREF KxPlotPanel::cColors1[7] = {0x000000, 0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080};
const COLORREF KxPlotPanel::cColors2[7] = {0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF};

namespace {

// Written at the head of this class's part of the archive. Serialize() compares the stored number
// with it step by step, so a new archived field needs a higher version and a matching test on
// reading.
constexpr int kPlotVersion = 4;
constexpr COLORREF kPlotGrey = 0xA0A0A0;
constexpr COLORREF kMarkerXBlue = 0xFF0000;
constexpr COLORREF kMarkerORed = 0x0000FF;
constexpr int kDotPen = 2; // the dotted pen style

// Stands for "no data yet" in the extent searches. Callers test for it with isnan or isfinite,
// since NaN compares unequal even to itself.
const double kNaN = std::nan("");

// Widens an interval so that zero lies in its middle: -3 to 5 becomes -5 to 5. An interval with a
// NaN or infinite end is left as it is, which keeps the "no data" mark intact.
void makeSymmetric(double& lo, double& hi)
{
    if (!std::isfinite(lo) || !std::isfinite(hi))
        return;
    const double m = std::max(std::fabs(lo), std::fabs(hi));
    lo = -m;
    hi = m;
}

// Builds the strip with the two axis titles. The component names are keys: titleLabel() later
// looks up "titlebar.xlabel" and "titlebar.ylabel" below this panel, so a renamed label could no
// longer be found or changed.
KxPanel* makeInterPanel(const char* name)
{
    const int u = KxComponent::getUnitSize();
    auto* inter = new KxPanel(name);
    inter->setBorder(false);
    inter->setEnabled(false);
    inter->setLayout(new KxBorderLayout(0, 0, 3 * u / 4 - 1, 0));
    auto* titlebar = new KxPanel("titlebar");
    titlebar->setEnabled(false);
    titlebar->setLayout(new KxGridLayout(1, 0, 0, 0));
    for (auto [labelName, text] : {std::pair{"xlabel", "X Axis"}, std::pair{"ylabel", "Y Axis"}}) {
        auto* label = new KxLabel(labelName);
        label->setText(text);
        label->setEnabled(false);
        label->setBorder(false);
        label->setHorizontalAlignment(0);
        titlebar->add(label);
    }
    inter->add(titlebar, "Center");
    return inter;
}

// Builds one legend: a scroll pane whose viewport holds an X list and a Y list. Both lists get the
// plot type when they are constructed; a later change reaches them through setType().
KxScrollPane* makeScrollPane(const char* name, int plotType, int verticalPolicy)
{
    auto* pane = new KxScrollPane(1, 1);
    pane->create();
    pane->setName(name);
    pane->setEnabled(false);
    pane->setHorizontalTracking(true);
    pane->setVerticalTracking(true);
    pane->setHorizontalScrollPolicy(0);
    pane->setVerticalScrollPolicy(verticalPolicy);
    auto* client = new KxScrollClientPanel;
    client->create();
    client->setName("viewportclient");
    client->setLayout(new KxGridLayout(1, 0, 0, 0));
    // listIn() searches the viewport for exactly these two names, and layoutCurvePanel() does the
    // same.
    for (const char* listName : {"xlist", "ylist"}) {
        auto* list = new KxCurveListPanel(plotType);
        list->create();
        list->setName(listName);
        client->add(list);
    }
    pane->setViewportView(client);
    return pane;
}

// Returns null when the pane, its viewport or the named list is absent, so the list getters can be
// called before create() has built anything.
KxCurveListPanel* listIn(const KxScrollPane* pane, const char* name)
{
    if (!pane)
        return nullptr;
    auto* view = dynamic_cast<KxContainer*>(pane->getViewportView());
    return view ? dynamic_cast<KxCurveListPanel*>(view->findComponent(name)) : nullptr;
}

void appendCurves(const KxCurveListPanel* list, KxVector<KxCurve>& out)
{
    if (list)
        list->getCurves(out);
}

// Puts partners next to each other. Three X curves and two Y curves come out as x0, y0, x1, y1,
// x2; the longer list simply continues alone. As long as the pairs are complete, the curve at
// index i belongs to pair i / 2, the rule by which the active curve getters work. Existing entries
// in the output stay.
void interleave(const KxCurveListPanel* xs, const KxCurveListPanel* ys, KxVector<KxCurve>& out)
{
    const int nx = xs ? xs->getCurveCount() : 0;
    const int ny = ys ? ys->getCurveCount() : 0;
    for (int i = 0; i < std::max(nx, ny); ++i) {
        if (i < nx)
            out.addElement(xs->getCurveAt(i));
        if (i < ny)
            out.addElement(ys->getCurveAt(i));
    }
}

// Gathers a record's arrays in one view without copying samples, so the trace may be used only
// while the record keeps those arrays. A missing curve or record gives a default trace, which
// callers must check before they read samples.
KxPlotTrace traceOf(const KxCurve* curve)
{
    KxPlotTrace trace;
    const KxRecordProducer* record = curve ? curve->getRecord() : nullptr;
    if (!record)
        return trace;
    trace.time = record->getXData();
    trace.values = record->getYData();
    trace.count = record->getSampleCount();
    trace.scale = record->getTraceScale();
    trace.offset = record->getTraceOffset();
    return trace;
}

} // namespace

// ---- construction -------------------------------------------------------------------------

KxPlotPanel::KxPlotPanel() : KxGraphPanel("KxPlotPanel") { initPlot(0); }

// A type outside 0 to 2 is accepted here and replaced by 0 in initPlot().
KxPlotPanel::KxPlotPanel(int plotType) : KxGraphPanel("KxPlotPanel") { initPlot(plotType); }

// Sets the state shared by both constructors. It adds no child components; those come with
// create(), and until then the list and label getters return null.
void KxPlotPanel::initPlot(int plotType)
{
    const int u = getUnitSize();
    // Negative means that no secondary pair is active; the getters test the sign before they
    // divide by two.
    secondaryActiveIndex = -1;
    type = plotType >= 0 && plotType <= 2 ? plotType : 0;
    secondaryScatter = primaryScatter = false;
    // The aperture is held as two fractions of the curves' time span, so 0 and 1 show everything
    // whatever the times are.
    apertureStart = 0.0;
    apertureEnd = 1.0;
    snapToGrid = archiveFlag = false;
    showIcons = false;
    crossHairX = crossHairY = 0.0;
    crossHairLabel = "(0)";
    yDropZone = xDropZone = false;
    titlebarVisible = secondaryTitlebarVisible = true;
    curveClientScrollbarVisible = secCurveClientScrollbarVisible = true;
    // The labels look swapped but are not: the line at the X intercept is vertical, so its ends
    // carry the name of the y axis, and the horizontal line carries that of x.
    xInterceptLabel = "y";
    yInterceptLabel = "x";
    secondaryMarkerSync = false;
    normLabel = "n";
    leftMargin = rightMargin = u / 3;
    xRange.setMode(0);
    for (KxRange* range : {&xRange, &yRange}) {
        range->setBounds(-50, 50);
        range->setLimits(-50, 50);
        range->setGrid(10);
    }
    // The references are copied only after both ranges are set up, because setZoom() and
    // maintainAspectRatio(true) take their limits from them.
    zoomRangeX = xRange;
    zoomRangeY = yRange;
    setSize(19 * u, 24 * u);
    setName("KxPlotPanel");
    setMenu("KXPLOTPANEL");
    // Reads the old count before raising it, so only the panel that finds zero creates the font.
    // The destructor mirrors this by lowering the count first and testing for zero.
    if (iCount++ == 0) {
        pFont = new CFont;
        pFont->CreateFont(4 * u / 5, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    }
}

KxPlotPanel::~KxPlotPanel()
{
    // The lists go while this is still a plot, so their events find one.
    deleteChildren();
    if (--iCount == 0) {
        delete pFont;
        pFont = nullptr;
    }
}

// Builds the child tree: the slider, the primary legend, whatever the base class adds, and the
// hidden secondary legend. Names given here are the paths used by findComponent() and
// findContainer() further down.
void KxPlotPanel::create()
{
    const int u = getUnitSize();
    auto* slider = new KxSlider(1);
    slider->create();
    slider->setName("Slider2");
    slider->setMenu("");
    slider->addListener(this);
    slider->setCommandId(200);
    // Position 1.0 matches the factor at which setZoom() leaves the reference range unshrunk, so
    // the plot starts without zoom.
    slider->setPosition(1.0);
    add(slider);

    auto* curvePanel = new KxPanel("curvepanel");
    // Without a layout object the title strip and the scroll pane keep the bounds that
    // layoutCurvePanel() computes for them.
    curvePanel->setLayout(nullptr);
    curvePanel->setEnabled(false);
    curvePanel->setBorder(false);
    curvePanel->add(makeInterPanel("interpanel"));
    curvePanel->add(makeScrollPane("scrollpane", type, 1));
    add(curvePanel);

    KxGraphPanel::create();

    auto* secondary = new KxContainer("secondarypane");
    // Hidden until setSecondaryLegendVisible() shows it. The lists inside exist all the same, so
    // secondary curves can be held, measured and drawn while their legend is out of sight.
    secondary->setVisible(false);
    secondary->setEnabled(false);
    secondary->setLayout(new KxBagLayout);
    auto* scPanel = new KxPanel("sc_curvepanel");
    scPanel->setStretch(3);
    scPanel->setSize(5 * u, 5 * u);
    scPanel->setLayout(new KxBorderLayout(0, u, 0, 0));
    scPanel->setMenu("");
    scPanel->add(makeInterPanel("sc_interpanel"), "North");
    scPanel->add(makeScrollPane("sc_scrollpane", type, 1), "Center");
    secondary->add(scPanel);
    add(secondary);
}

// ---- lists ---------------------------------------------------------------------------------

KxScrollPane* KxPlotPanel::getPrimaryScrollPane() const
{
    return dynamic_cast<KxScrollPane*>(findComponent("curvepanel.scrollpane"));
}

KxContainer* KxPlotPanel::getSecondaryCurvePanel() const
{
    return findContainer("secondarypane.sc_curvepanel");
}

KxScrollPane* KxPlotPanel::getSecondaryScrollPane() const
{
    KxContainer* panel = getSecondaryCurvePanel();
    return panel ? dynamic_cast<KxScrollPane*>(panel->findComponent("sc_scrollpane")) : nullptr;
}

KxSlider* KxPlotPanel::getZoomSlider() const { return dynamic_cast<KxSlider*>(findComponent("Slider2")); }

KxCurveListPanel* KxPlotPanel::getXAxisList() const { return listIn(getPrimaryScrollPane(), "xlist"); }
KxCurveListPanel* KxPlotPanel::getYAxisList() const { return listIn(getPrimaryScrollPane(), "ylist"); }
KxCurveListPanel* KxPlotPanel::getSecondaryXAxisList() const { return listIn(getSecondaryScrollPane(), "xlist"); }
KxCurveListPanel* KxPlotPanel::getSecondaryYAxisList() const { return listIn(getSecondaryScrollPane(), "ylist"); }

// Appends the lists that exist, X before Y, without clearing the vector. The secondary version
// works the same way.
void KxPlotPanel::getCurveLists(KxVector<KxCurveListPanel>& lists) const
{
    for (KxCurveListPanel* list : {getXAxisList(), getYAxisList()})
        if (list)
            lists.addElement(list);
}

void KxPlotPanel::getSecondaryCurveLists(KxVector<KxCurveListPanel>& lists) const
{
    for (KxCurveListPanel* list : {getSecondaryXAxisList(), getSecondaryYAxisList()})
        if (list)
            lists.addElement(list);
}

void KxPlotPanel::getXAxisCurveList(KxVector<KxCurve>& list) const { appendCurves(getXAxisList(), list); }
void KxPlotPanel::getYAxisCurveList(KxVector<KxCurve>& list) const { appendCurves(getYAxisList(), list); }
void KxPlotPanel::getSecondaryXAxisCurveList(KxVector<KxCurve>& list) const
{
    appendCurves(getSecondaryXAxisList(), list);
}
void KxPlotPanel::getSecondaryYAxisCurveList(KxVector<KxCurve>& list) const
{
    appendCurves(getSecondaryYAxisList(), list);
}

void KxPlotPanel::getCurveList(KxVector<KxCurve>& list) const { interleave(getXAxisList(), getYAxisList(), list); }

void KxPlotPanel::getSecondaryCurveList(KxVector<KxCurve>& list) const
{
    interleave(getSecondaryXAxisList(), getSecondaryYAxisList(), list);
}

// Each list receives the full n, because a pair takes one place in each: n pairs need room for n X
// curves and n Y curves.
void KxPlotPanel::setMaximumPrimaryCurvePairs(int n)
{
    for (KxCurveListPanel* list : {getXAxisList(), getYAxisList()})
        if (list)
            list->setMaximumItems(n);
}

int KxPlotPanel::getMaximumPrimaryCurvePairs() const
{
    KxCurveListPanel* xs = getXAxisList();
    KxCurveListPanel* ys = getYAxisList();
    if (!xs || !ys)
        return 0;
    // A pair needs a place in both lists, so the smaller limit decides.
    return std::min(xs->getMaximumItems(), ys->getMaximumItems());
}

// A negative active index names no pair (the index div 2 of -1 would be pair 0).
KxCurve* KxPlotPanel::getActiveXAxisCurve() const
{
    KxCurveListPanel* list = getXAxisList();
    // Two neighbouring indices name one pair: 4 and 5 both select the curve at position 2, here in
    // the X list and in getActiveYAxisCurve() in the Y list.
    return list && activeIndex >= 0 ? list->getCurveAt(activeIndex / 2) : nullptr;
}

KxCurve* KxPlotPanel::getActiveYAxisCurve() const
{
    KxCurveListPanel* list = getYAxisList();
    return list && activeIndex >= 0 ? list->getCurveAt(activeIndex / 2) : nullptr;
}

KxCurve* KxPlotPanel::getActiveSecondaryXAxisCurve() const
{
    KxCurveListPanel* list = getSecondaryXAxisList();
    return list && secondaryActiveIndex >= 0 ? list->getCurveAt(secondaryActiveIndex / 2) : nullptr;
}

KxCurve* KxPlotPanel::getActiveSecondaryYAxisCurve() const
{
    KxCurveListPanel* list = getSecondaryYAxisList();
    return list && secondaryActiveIndex >= 0 ? list->getCurveAt(secondaryActiveIndex / 2) : nullptr;
}

// Chooses the list for the next secondary curve so that pairs fill up in turn. Counts of 0 and 0
// give the X list, 1 and 0 the Y list, 1 and 1 the X list again. A null component or one that is
// not a curve gets no container.
KxContainer* KxPlotPanel::getSecondaryCurveContainer(KxComponent* c) const
{
    if (!dynamic_cast<KxCurve*>(c))
        return nullptr;
    KxCurveListPanel* xs = getSecondaryXAxisList();
    KxCurveListPanel* ys = getSecondaryYAxisList();
    if (!xs || !ys)
        return nullptr;
    return ys->getCurveCount() < xs->getCurveCount() ? static_cast<KxContainer*>(ys) : xs;
}

void KxPlotPanel::setSecondaryLegendVisible(bool on)
{
    if (KxComponent* pane = findComponent("secondarypane"))
        pane->setVisible(on);
}

bool KxPlotPanel::isSecondaryLegendVisible() const
{
    KxComponent* pane = findComponent("secondarypane");
    return pane && pane->isVisible();
}

// ---- titles ----------------------------------------------------------------------------------

KxLabel* KxPlotPanel::titleLabel(bool secondary, const char* name) const
{
    // The primary strip hangs below this panel directly, the secondary one below its own curve
    // panel with an "sc_" name. Each step may yield null, for example before create(), and
    // textOf() then gives an empty string while setTextOf() does nothing.
    KxContainer* inter = secondary ? (getSecondaryCurvePanel() ? getSecondaryCurvePanel()->findContainer("sc_interpanel")
                                                               : nullptr)
                                   : findContainer("curvepanel.interpanel");
    return inter ? dynamic_cast<KxLabel*>(inter->findComponent((KxString("titlebar.") + name).c_str())) : nullptr;
}

namespace {
KxString textOf(const KxLabel* label) { return label ? KxString(label->getText().GetString()) : KxString(); }
void setTextOf(KxLabel* label, const char* text)
{
    if (!label)
        return;
    label->setText(text);
    label->repaint();
}
} // namespace

KxString KxPlotPanel::getXAxisTitleLabel() const { return textOf(titleLabel(false, "xlabel")); }
void KxPlotPanel::setXAxisTitleLabel(const char* text) { setTextOf(titleLabel(false, "xlabel"), text); }
KxString KxPlotPanel::getYAxisTitleLabel() const { return textOf(titleLabel(false, "ylabel")); }
void KxPlotPanel::setYAxisTitleLabel(const char* text) { setTextOf(titleLabel(false, "ylabel"), text); }
KxString KxPlotPanel::getSecondaryXAxisTitleLabel() const { return textOf(titleLabel(true, "xlabel")); }
void KxPlotPanel::setSecondaryXAxisTitleLabel(const char* text) { setTextOf(titleLabel(true, "xlabel"), text); }
KxString KxPlotPanel::getSecondaryYAxisTitleLabel() const { return textOf(titleLabel(true, "ylabel")); }
void KxPlotPanel::setSecondaryYAxisTitleLabel(const char* text) { setTextOf(titleLabel(true, "ylabel"), text); }

// ---- extents --------------------------------------------------------------------------------

void KxPlotPanel::findZExtents(double& lo, double& hi) const
{
    // Z is the time axis: each curve's own x extents are merged. NaN at the start means nothing
    // has been found yet, and it remains when there are no curves. Unlike the value extents, the
    // result is not made symmetric around zero.
    lo = hi = kNaN;
    KxVector<KxCurve> curves;
    getCurveList(curves);
    for (KxCurve* curve : curves) {
        double a = 0, b = 0;
        curve->getXExtents(a, b);
        detail::mergeExtents(lo, hi, a, b);
    }
}

void KxPlotPanel::findSecondaryZExtents(double& lo, double& hi) const
{
    // Works on the secondary curves alone, so their time span can differ from the primary one.
    lo = hi = kNaN;
    KxVector<KxCurve> curves;
    getSecondaryCurveList(curves);
    for (KxCurve* curve : curves) {
        double a = 0, b = 0;
        curve->getXExtents(a, b);
        detail::mergeExtents(lo, hi, a, b);
    }
}

// Merges into the lo and hi it is given rather than starting afresh, so that two calls can add
// primary and secondary curves together. The first call therefore needs NaN in both. Curves for X
// and for Y are measured alike, because getCurveList() delivers both.
void KxPlotPanel::findValueExtents(bool primary, bool bounds, double& lo, double& hi) const
{
    KxVector<KxCurve> curves;
    if (primary)
        getCurveList(curves);
    else
        getSecondaryCurveList(curves);
    for (KxCurve* curve : curves) {
        const KxRecordProducer* record = curve->getRecord();
        const int n = record ? record->getSampleCount() : 0;
        if (n <= 0)
            continue;
        // Searches the whole record from the first sample to the last; the aperture has no
        // influence, so moving the window does not change the result.
        double a = record->getMinValue(0, n), b = record->getMaxValue(0, n);
        // For bounds, the limits that a temporary KxRange holds after computeGrid(true) replace
        // the raw minimum and maximum of this curve.
        if (bounds) {
            KxRange range(a, b);
            range.computeGrid(true);
            range.getLimits(a, b);
        }
        detail::mergeExtents(lo, hi, a, b);
        // Doing this after every curve gives the same result as doing it once at the end: with -3
        // to 5 and then -8 to 2, the interval is first -5 to 5 and finally -8 to 8.
        makeSymmetric(lo, hi);
    }
}

void KxPlotPanel::findSecondaryXExtents(double& lo, double& hi) const
{
    lo = hi = kNaN;
    findValueExtents(false, false, lo, hi);
}

void KxPlotPanel::findXExtents(double& lo, double& hi) const
{
    // The secondary call comes first because it also resets both values to NaN; in the opposite
    // order it would wipe out the primary result.
    findSecondaryXExtents(lo, hi);
    findValueExtents(true, false, lo, hi);
}

// Both axes use one interval covering X and Y curves together, which gives them the same span
// around zero before the aspect ratio is corrected.
void KxPlotPanel::findYExtents(double& lo, double& hi) const { findXExtents(lo, hi); }

void KxPlotPanel::findXBounds(double& lo, double& hi) const
{
    lo = hi = kNaN;
    findValueExtents(false, true, lo, hi);
    findValueExtents(true, true, lo, hi);
}

void KxPlotPanel::findYBounds(double& lo, double& hi) const { findXBounds(lo, hi); }

// Turns the aperture fractions into times. With curves from 2 to 10 and an aperture of 0.25 to
// 0.75 the window runs from 4 to 8. Without curves both results are NaN.
void KxPlotPanel::getTimeWindow(double& from, double& to) const
{
    double zlo = 0, zhi = 0;
    findZExtents(zlo, zhi);
    from = zlo + (zhi - zlo) * apertureStart;
    to = zlo + (zhi - zlo) * apertureEnd;
}

// ---- zoom, aspect, aperture ---------------------------------------------------------------------

bool KxPlotPanel::resetZoomAxis(bool onX, bool bounds)
{
    double lo = kNaN, hi = kNaN;
    if (bounds)
        onX ? findXBounds(lo, hi) : findYBounds(lo, hi);
    else
        onX ? findXExtents(lo, hi) : findYExtents(lo, hi);
    // No curve had samples to measure, so the ranges stay untouched and the caller learns of it
    // from the result.
    if (std::isnan(lo) && std::isnan(hi))
        return false;
    KxRange& range = onX ? xRange : yRange;
    detail::resetRange(range, lo, hi);
    // The references must take the new range before the aspect correction, since
    // maintainAspectRatio(true) first copies them back into xRange and yRange and would otherwise
    // undo the reset.
    zoomRangeX = xRange;
    zoomRangeY = yRange;
    maintainAspectRatio(true);
    invalidate(false);
    return true;
}

bool KxPlotPanel::resetZoomX() { return resetZoomAxis(true, false); }
bool KxPlotPanel::resetZoomY() { return resetZoomAxis(false, false); }
bool KxPlotPanel::resetZoomBoundedX() { return resetZoomAxis(true, true); }
bool KxPlotPanel::resetZoomBoundedY() { return resetZoomAxis(false, true); }

void KxPlotPanel::maintainAspectRatio(bool restore)
{
    // Starts again from the uncorrected references. Otherwise each resize would widen the limits
    // left by the previous one.
    if (restore) {
        xRange = zoomRangeX;
        yRange = zoomRangeY;
    }
    // Before the first layout the plot has no area and a scale cannot be computed; the restored
    // ranges then stand uncorrected.
    const int width = plotRect.Width(), height = plotRect.Height();
    if (width <= 0 || height <= 0)
        return;
    double xlo = 0, xhi = 0, ylo = 0, yhi = 0;
    xRange.getLimits(xlo, xhi);
    yRange.getLimits(ylo, yhi);
    const double xSize = xhi - xlo, ySize = yhi - ylo;
    // Units per pixel on each axis. Only the axis with the smaller value is widened, so nothing
    // visible is cut off. With both ranges 100 wide on a plot of 400 by 200 pixels, sx is 0.25 and
    // sy is 0.5; d becomes (0.5 * 400 - 100) / 2 = 50, and x from -50 to 50 grows to -100 to 100.
    const double sx = xSize / width, sy = ySize / height;
    if (sx < sy) {
        const double d = (sy * width - xSize) / 2;
        xRange.setLimits(xlo - d, xhi + d);
    } else if (sx > sy) {
        const double d = (sx * height - ySize) / 2;
        yRange.setLimits(ylo - d, yhi + d);
    }
    xRange.computeGrid(false);
    yRange.computeGrid(false);
    // One grid step for both axes keeps the grid cells square; the larger one is taken so that
    // neither axis gets a denser grid than it asked for.
    const double grid = std::max(xRange.getGrid(), yRange.getGrid());
    xRange.setGrid(grid);
    yRange.setGrid(grid);
}

void KxPlotPanel::setAperture(double position, double width)
{
    if (!std::isfinite(position) || !std::isfinite(width))
        return;
    // The end is computed from the unclipped position, so a window that sticks out is cut, not
    // moved: position -0.2 with width 0.5 gives 0 to 0.3, and 0.8 with 0.5 gives 0.8 to 1.
    apertureStart = std::max(position, 0.0);
    apertureEnd = std::min(position + width, 1.0);
    // Sent after both ends are stored, so a handler that reads the aperture sees the new window.
    actionEvent("adjust.aperture");
}

void KxPlotPanel::resetZoomZ()
{
    apertureStart = 0.0;
    apertureEnd = 1.0;
    actionEvent("adjust.aperture");
    invalidate(false);
}

void KxPlotPanel::setZoom(double z)
{
    if (!std::isfinite(z))
        return;
    // Cuts the same amount from both ends of the reference, keeping its centre. For -50 to 50 and
    // z = 0.5, s is 25 and the limits become -25 to 25; z = 1 restores the full reference, and a z
    // above 1 widens it.
    auto scale = [z](KxRange& range, const KxRange& reference) {
        const double a = reference.getMinimum(), b = reference.getMaximum();
        const double s = (1 - z) * (b - a) / 2;
        range.setLimits(a + s, b - s);
    };
    scale(xRange, zoomRangeX);
    scale(yRange, zoomRangeY);
}

double KxPlotPanel::getZoom() const
{
    KxSlider* slider = getZoomSlider();
    // Reads the slider, not the ranges, so a direct call of setZoom() does not show up here. NaN
    // means there is no slider yet.
    return slider ? slider->getPosition() : kNaN;
}

// Changes only the references. The visible ranges follow at the next setZoom() or aspect
// correction.
void KxPlotPanel::setZoomRanges(const KxRange& x, const KxRange& y)
{
    zoomRangeX = x;
    zoomRangeY = y;
}

void KxPlotPanel::getZoomRanges(KxRange& x, KxRange& y) const
{
    x = zoomRangeX;
    y = zoomRangeY;
}

bool KxPlotPanel::setXRange(double lo, double hi)
{
    // Infinite or NaN limits and limits that the range itself refuses leave the references as they
    // were.
    if (!std::isfinite(lo) || !std::isfinite(hi) || !xRange.setLimits(lo, hi))
        return false;
    xRange.computeGrid(false);
    zoomRangeX = xRange;
    zoomRangeY = yRange;
    // The limits asked for may end up wider, because the aspect correction can stretch either
    // axis. The references above keep them in their uncorrected form.
    maintainAspectRatio(true);
    return true;
}

bool KxPlotPanel::setYRange(double lo, double hi)
{
    if (!std::isfinite(lo) || !std::isfinite(hi) || !yRange.setLimits(lo, hi))
        return false;
    yRange.computeGrid(false);
    zoomRangeX = xRange;
    zoomRangeY = yRange;
    maintainAspectRatio(true);
    return true;
}

void KxPlotPanel::resetCrossHair()
{
    crossHairLabel = "(0)";
    // The cross hair is stored in curve units, not pixels, so the centre pixel is converted with
    // the current mapping. This needs a plotRect that has already been laid out.
    const CPoint centre = plotRect.CenterPoint();
    crossHairX = toRealX(centre.x);
    crossHairY = toRealY(centre.y);
}

void KxPlotPanel::setType(int t)
{
    // An unknown type leaves both the plot and its lists as they are. Serialize() relies on this
    // check for the type it reads.
    if (t < 0 || t > 2)
        return;
    type = t;
    for (KxCurveListPanel* list : {getXAxisList(), getYAxisList(), getSecondaryXAxisList(), getSecondaryYAxisList()})
        if (list)
            list->setPlotType(t);
}

// ---- layout ------------------------------------------------------------------------------------

void KxPlotPanel::styleCurves(KxCurveListPanel* xs, KxCurveListPanel* ys) const
{
    // Runs at each layout of a legend and makes partners look alike. This matters because
    // drawCurveSegments() draws a pair with the colour and width of its X curve alone.
    const bool autoColours = isAutoColoring();
    const COLORREF* table = isInvertColors() ? cColors2 : cColors1;
    const bool glyphs = isGlyphsEnabled();
    auto style = [&](KxCurve* curve, int i) {
        curve->setImageIndex(i);
        curve->setBorder(false);
        curve->setGlyphVisible(glyphs);
    };
    const int nx = xs ? xs->getCurveCount() : 0;
    for (int i = 0; i < nx; ++i) {
        KxCurve* curve = xs->getCurveAt(i);
        // Position decides the colour: pair 0 and pair 7 share the first entry. With automatic
        // colours off, an X curve keeps its own colour.
        if (autoColours)
            curve->setLineColor(table[i % 7], false);
        style(curve, i);
    }
    const int ny = ys ? ys->getCurveCount() : 0;
    for (int i = 0; i < ny; ++i) {
        KxCurve* curve = ys->getCurveAt(i);
        // A Y curve beyond the end of the X list has no partner yet. It keeps its own width, and
        // its own colour too unless colours are automatic.
        KxCurve* partner = i < nx ? xs->getCurveAt(i) : nullptr;
        if (autoColours)
            curve->setLineColor(table[i % 7], false);
        else if (partner)
            curve->setLineColor(partner->getLineColor(), false);
        if (partner)
            curve->setLineWidth(partner->getLineWidth(), false);
        style(curve, i);
    }
}

void KxPlotPanel::layoutCurvePanel(KxContainer* curvePanel, const char* interName, const char* scrollName,
                                   bool titleVisible, bool scrollVisible)
{
    if (!curvePanel)
        return;
    const int u = getUnitSize();
    KxComponent* inter = curvePanel->findComponent(interName);
    auto* pane = dynamic_cast<KxScrollPane*>(curvePanel->findComponent(scrollName));
    if (inter)
        inter->setVisible(titleVisible);
    // The division turns curves into pairs: a maximum of 8 gives 4 pairs and selects policy 1,
    // while 7 gives 3 and selects policy 0. The visibility flag can only switch it off.
    if (pane)
        pane->setVerticalScrollPolicy(getMaximumCurves() / 2 > 3 && scrollVisible ? 1 : 0);
    // The primary panel has no layout: its title strip and list are placed here.
    if (!curvePanel->getLayout() || curvePanel->findComponent("interpanel")) {
        const CRect client = curvePanel->getClientRect();
        int top = client.top;
        // The strip takes 5 * u / 4 pixels, 20 for a unit of 16, and the list starts below it.
        // With the title hidden the list starts at the top and gets that space.
        if (inter && titleVisible) {
            inter->setBounds(CRect(client.left, top, client.right, top + 5 * u / 4));
            top += 5 * u / 4;
        }
        if (pane)
            pane->setBounds(CRect(client.left, top, client.right, std::max(top, client.bottom)));
    }
    if (pane) {
        auto* view = dynamic_cast<KxContainer*>(pane->getViewportView());
        auto* xs = view ? dynamic_cast<KxCurveListPanel*>(view->findComponent("xlist")) : nullptr;
        auto* ys = view ? dynamic_cast<KxCurveListPanel*>(view->findComponent("ylist")) : nullptr;
        // The lists learn the colouring mode before the curves are styled, so both follow the same
        // setting within one layout.
        for (KxCurveListPanel* list : {xs, ys})
            if (list)
                list->setAutoColoring(isAutoColoring());
        styleCurves(xs, ys);
    }
}

void KxPlotPanel::doLayout()
{
    KxPanel::doLayout();
    const int u = getUnitSize();
    const CRect client = getClientRect();
    // Fixed margins in units leave room for the legend above and the slider at the right. With a
    // unit of 16 and a client area of 400 by 300 at the origin, the plot is 48, 80, 384, 284; a
    // hidden title strip moves its top up to 60.
    CRect plot(client.left + 3 * u, client.top + 5 * u, client.right - u, client.bottom - u);
    if (!titlebarVisible)
        plot.top -= 5 * u / 4;
    // A plot smaller than its margins is empty, never inverted.
    plot.right = std::max(plot.right, plot.left);
    plot.bottom = std::max(plot.bottom, plot.top);
    plotRect = plot;

    // The slider fills the right margin at the height of the plot. The maximum keeps its width
    // from turning negative in a very narrow panel.
    if (KxComponent* slider = getZoomSlider())
        slider->setBounds(CRect(plot.right, plot.top, std::max(plot.right, client.right), plot.bottom));

    if (KxContainer* curvePanel = findContainer("curvepanel")) {
        const int top = client.top + u / 2;
        curvePanel->setBounds(CRect(plot.left, top, plot.right, std::max(top, plot.top + client.top + u / 2 - u)));
        layoutCurvePanel(curvePanel, "interpanel", "scrollpane", titlebarVisible, curveClientScrollbarVisible);
        curvePanel->layoutAll();
    }

    // Children placed relative to the plot keep their place when it changes.
    // The first layout (no previous plot yet) scales nothing.
    const bool scalable = previousPlotRect.Width() > 0 && previousPlotRect.Height() > 0;
    // The cast avoids integer division, which would turn every shrink into a factor of 0.
    const double rx = scalable ? double(plot.Width()) / previousPlotRect.Width() : 1.0;
    const double ry = scalable ? double(plot.Height()) / previousPlotRect.Height() : 1.0;
    if (KxContainer* secondary = findContainer("secondarypane")) {
        secondary->setBounds(plot);
        if (KxContainer* scPanel = getSecondaryCurvePanel()) {
            if (scalable) {
                // Locations here count from the secondary pane, which has just been given the
                // plot's bounds. If the plot grows from 200 to 300 pixels in width, a legend at x
                // = 40 moves to 60. Its size is not scaled.
                const CPoint at = scPanel->getLocation();
                scPanel->setLocation(KxCoordinates::round(at.x * rx), KxCoordinates::round(at.y * ry));
            }
            layoutCurvePanel(scPanel, "sc_interpanel", "sc_scrollpane", secondaryTitlebarVisible,
                             secCurveClientScrollbarVisible);
            scPanel->layoutAll();
        }
    }
    // Kept for the next layout, and stored last because the factors above still needed the old
    // rectangle; stored earlier, they would both be 1.
    previousPlotRect = plotRect;
}

// ---- painting ------------------------------------------------------------------------------------

KxPlotMapping KxPlotPanel::getPlotMapping() const
{
    // Gives the conversion used by all the drawing below: column = (x - xMin) * xScale and row =
    // height - (y - yMin) * yScale, since rows grow downwards. With limits -50 to 50 on 400 pixels
    // the scale is 4 and x = 0 falls on column 200. The result counts from the plot's corner, so
    // the context must be shifted there first.
    KxPlotMapping m;
    double xlo = 0, xhi = 0, ylo = 0, yhi = 0;
    xRange.getLimits(xlo, xhi);
    yRange.getLimits(ylo, yhi);
    m.xMin = xlo;
    m.yMin = ylo;
    m.width = plotRect.Width();
    m.height = plotRect.Height();
    // A range without extent gets scale 1, which avoids a division by zero.
    m.xScale = xhi > xlo ? m.width / (xhi - xlo) : 1.0;
    m.yScale = yhi > ylo ? m.height / (yhi - ylo) : 1.0;
    return m;
}

KxString KxPlotPanel::degreeLabel(int degrees)
{
    KxString text(std::to_string(degrees).c_str());
    text += "\xC2\xB0";
    return text;
}

void KxPlotPanel::drawMagnitudeGrid(KxGraphics& g) const
{
    const KxPlotMapping m = getPlotMapping();
    const double grid = xRange.getGrid();
    // Leaves out circles closer than a quarter unit, 4 pixels for a unit of 16. The negated
    // comparison also catches NaN, and the second test stops a step of zero or less from looping
    // without end.
    if (!(grid * m.xScale >= getUnitSize() / 4) || !(grid > 0))
        return;
    const int cx = KxCoordinates::round((0 - m.xMin) * m.xScale);
    const int cy = m.height - KxCoordinates::round((0 - m.yMin) * m.yScale);
    const double xMax = xRange.getMaximum();
    // Goes past the edge of the range so that the corners get arcs as well. For a maximum of 50
    // and a step of 10 the radii run from 10 to 90, while the corner of a square plot lies at
    // about 71; clipping removes the rest.
    for (double r = grid; r < 2 * xMax; r += grid) {
        // The two scales can differ slightly because plot sizes are whole pixels. Taking the
        // smaller radius for both directions keeps the shape a circle.
        const int radius =
            std::min(KxCoordinates::truncate(r * m.xScale + 0.5), KxCoordinates::truncate(r * m.yScale + 0.5));
        g.drawOval(cx - radius, cy - radius, cx + radius, cy + radius);
    }
}

void KxPlotPanel::drawPhaseGrid(KxGraphics& g) const
{
    const KxPlotMapping m = getPlotMapping();
    const double grid = xRange.getGrid();
    if (!(grid * m.xScale >= getUnitSize() / 4))
        return;
    const int cx = KxCoordinates::round((0 - m.xMin) * m.xScale);
    const int cy = m.height - KxCoordinates::round((0 - m.yMin) * m.yScale);
    const double xMax = xRange.getMaximum();
    // Spokes are twice as long as the range maximum so that they reach the plot's edges; paint()
    // has set a clip rectangle that cuts them there.
    const int length = std::max(KxCoordinates::truncate(m.xScale * xMax * 2 + 0.5),
                                KxCoordinates::truncate(xMax * m.yScale * 2 + 0.5));
    const double pi = std::numbers::pi;
    for (int step = 0; step < 8; ++step) {
        const double a = step * pi / 4;
        const int ex = cx + KxCoordinates::truncate(std::cos(a) * length + 0.5);
        const int ey = cy + KxCoordinates::truncate(std::sin(a) * length + 0.5);
        g.drawLine(cx, cy, ex, ey);
        // Screen rows grow downwards, so the spoke at angle a points to 360 degrees minus a in the
        // usual counter-clockwise sense: step 1 runs down to the right and is labelled 315. Step 0
        // comes out as 360 and gets no label.
        const int degrees = int((2 * pi - a) * 180 / pi + 0.5);
        if (degrees > 0 && degrees < 360) {
            // A quarter of the spoke is half the range maximum, so labels stay inside the plot;
            // the 2 pixels keep the text off the line.
            const int lx = cx + (ex - cx) / 4 + 2, ly = cy + (ey - cy) / 4;
            g.drawString(degreeLabel(degrees).c_str(), lx, ly);
        }
    }
}

void KxPlotPanel::drawPolarGrid(KxGraphics& g) const
{
    g.setColor(g.getColor(), 1, kDotPen);
    // Without a brush the circles are outlines. They are drawn from small to large, so a filled
    // one would cover those before it.
    g.getDC()->SelectStockObject(NULL_BRUSH);
    drawMagnitudeGrid(g);
    drawPhaseGrid(g);
}

void KxPlotPanel::drawTicks(KxGraphics& g) const
{
    const KxPlotMapping m = getPlotMapping();
    const double grid = xRange.getGrid();
    const int u = getUnitSize();
    // Ticks closer than half a unit would run together, so none are drawn. The test for a positive
    // step also guarantees that the loop ends.
    if (!(grid > 0) || u / 2 > grid * m.xScale)
        return;
    g.setColor(0x000000, 1);
    // Ticks sit on the horizontal line through the Y intercept. They start one step inside the
    // left limit and stop before the right one: -50 to 50 with step 10 gives ticks from -40 to 40.
    const int row = m.height - KxCoordinates::round((yIntercept - m.yMin) * m.yScale);
    const double xMax = xRange.getMaximum();
    for (double v = m.xMin + grid; v < xMax; v += grid) {
        const int col = KxCoordinates::round((v - m.xMin) * m.xScale);
        g.drawLine(col, row - u / 4, col, row + u / 4);
    }
}

void KxPlotPanel::drawXInterceptLabels(KxGraphics& g) const
{
    const KxPlotMapping m = getPlotMapping();
    const int col = KxCoordinates::round((xIntercept - m.xMin) * m.xScale);
    // The intercept can lie outside the visible range after a zoom; its labels then disappear with
    // it.
    if (col < 0 || col > m.width)
        return;
    g.setFont(pFont);
    g.getDC()->SetBkMode(TRANSPARENT);
    g.getDC()->SetTextColor(isInvertColors() ? 0xFFFFFF : 0x000000);
    const int u = getUnitSize();
    // Positive values lie at the top, so "+" goes at the head of the vertical line and "-" one
    // unit above the bottom edge.
    g.drawString((KxString("+") + xInterceptLabel).c_str(), col + 2, 0);
    g.drawString((KxString("-") + xInterceptLabel).c_str(), col + 2, m.height - u);
}

void KxPlotPanel::drawYInterceptLabels(KxGraphics& g) const
{
    const KxPlotMapping m = getPlotMapping();
    const int row = m.height - KxCoordinates::round((yIntercept - m.yMin) * m.yScale);
    if (row < 0 || row > m.height)
        return;
    g.setFont(pFont);
    g.getDC()->SetBkMode(TRANSPARENT);
    g.getDC()->SetTextColor(isInvertColors() ? 0xFFFFFF : 0x000000);
    const int u = getUnitSize();
    // Negative values lie to the left. Both labels stand one unit above the horizontal line so
    // that it does not cross the text.
    g.drawString((KxString("-") + yInterceptLabel).c_str(), 2, row - u);
    g.drawString((KxString("+") + yInterceptLabel).c_str(), m.width - u, row - u);
}

void KxPlotPanel::drawCurveSegments(KxGraphics& g, KxCurve* curveX, KxCurve* curveY, int first, int last,
                                    bool scatter, bool secondary) const
{
    if (!curveX || !curveY || !curveX->getRecord() || !curveY->getRecord())
        return;
    const KxPlotTrace xs = traceOf(curveX), ys = traceOf(curveY);
    if (!xs.time || !ys.time || !xs.values || !ys.values)
        return;
    // The shorter trace sets the number of samples and supplies the times, so indices stay valid
    // in both. With equal counts the Y trace is the base.
    const KxPlotTrace& base = xs.count < ys.count ? xs : ys;
    const int n = base.count;
    if (n <= 1)
        return;
    // A negative or too large last means all samples. The next lines keep at least one sample and
    // first below last: with 100 samples, first = 120 and last = -1 become 99 and 100.
    if (last < 0 || last > n)
        last = n;
    last = std::max(last, 1);
    first = std::clamp(first, 0, last - 1);
    double from = 0, to = 0;
    // Secondary curves are shown over their whole time span; the aperture limits only the primary
    // ones.
    if (secondary) {
        findSecondaryZExtents(from, to);
    } else {
        getTimeWindow(from, to);
    }
    // The sample range narrows the window; the last sample is drawn.
    from = std::max(from, base.time[first]);
    to = std::min(to, base.time[last - 1]);
    const KxPlotMapping m = getPlotMapping();
    g.setColor(curveX->getLineColor(), std::max(1, curveX->getLineWidth()));
    // Dots are drawn if this group has its scatter flag set or if the whole plot has the scatter
    // type. The result lands in a member buffer shared by all curves, so it must be drawn before
    // the next curve is reduced.
    if (scatter || type == SCATTER) {
        reducer.reduceDots(xs, ys, from, to, m, segments);
        for (const KxPlotSegment& s : segments)
            g.fillRect(s.x0 - 1, s.y0 - 1, s.x0 + 1, s.y0 + 1);
        return;
    }
    reducer.reduceLines(xs, ys, from, to, m, segments);
    // The context's window origin already places the plot's corner.
    CDC* device = g.getDC();
    bool penAt = false;
    CPoint at;
    for (const KxPlotSegment& s : segments) {
        const CPoint a(s.x0, s.y0), b(s.x1, s.y1);
        // LineTo() leaves the pen at the end of the line, so a move is needed only for the first
        // segment and after a gap. Connected segments form one unbroken line.
        if (!penAt || at != a)
            device->MoveTo(a);
        device->LineTo(b);
        at = b;
        penAt = true;
    }
    if (isGlyphsEnabled() && !segments.empty()) {
        const int u = getUnitSize();
        const int ySize = int(yRange.getRangeSize());
        // Glyph spacing in samples, never below 10: a y range of 200 gives one glyph in 20
        // samples, a range of 50 one in 10.
        const int every = ySize / 10 > 9 ? ySize / 10 : 10;
        int counter = 0;
        KxPlotReducer::forEachPair(xs, ys, from, to, [&](double, double x, double y) {
            // The order of the tests matters. Broken samples are skipped without being counted,
            // while samples outside the plot are counted further down the line, so the spacing
            // does not depend on which values are visible.
            if (!std::isfinite(x) || !std::isfinite(y) || counter++ % every != 0)
                return;
            const int col = KxCoordinates::round((x - m.xMin) * m.xScale);
            const int row = m.height - KxCoordinates::round((y - m.yMin) * m.yScale);
            if (col < 0 || col > m.width || row < 0 || row > m.height)
                return;
            CRect box(col - u / 4, row - u / 4, col + u / 4, row + u / 4);
            curveX->drawGlyph(g, box);
        });
    }
}

void KxPlotPanel::drawPlotMarkers(KxGraphics& g) const
{
    KxCurve* cx = getActiveXAxisCurve();
    KxCurve* cy = getActiveYAxisCurve();
    double zlo = 0, zhi = 0, from = 0, to = 0;
    findZExtents(zlo, zhi);
    getTimeWindow(from, to);
    // The secondary pair stands in only if the primary pair is incomplete and the option is on.
    // Its window is then its full time span, the same as for its curve.
    if ((!cx || !cy) && secondaryMarkerSync) {
        cx = getActiveSecondaryXAxisCurve();
        cy = getActiveSecondaryYAxisCurve();
        findSecondaryZExtents(zlo, zhi);
        from = zlo;
        to = zhi;
    }
    if (!cx || !cy || !cx->getRecord() || !cy->getRecord())
        return;
    const KxPlotTrace xs = traceOf(cx), ys = traceOf(cy);
    const KxPlotMapping m = getPlotMapping();
    g.setFont(pFont);
    g.getDC()->SetBkMode(TRANSPARENT);
    auto marker = [&](double position, bool enabled, COLORREF colour, const char* letter) {
        // Marker positions are fractions of the full span, not of the aperture. With times from 0
        // to 10, position 0.3 is time 3, and an aperture starting at 0.5 hides the marker because
        // its window begins at 5.
        const double t = zlo + (zhi - zlo) * position;
        if (!enabled || !std::isfinite(t) || t < from || t > to)
            return;
        // The pair's values at the marker's time, paired as the lines are.
        double x = kNaN, y = kNaN;
        const KxPlotTrace& base = xs.count < ys.count ? xs : ys;
        // The clamp covers a time behind the last sample, where the index would otherwise point
        // past the array.
        const int j = std::clamp(base.upperIndex(t), 0, std::max(0, base.count - 1));
        if (base.count <= 0)
            return;
        const double tj = base.time[j];
        // A window of zero length at the sample's own time makes the shared pairing code deliver
        // the values there, so the marker sits on the drawn curve.
        KxPlotReducer::forEachPair(xs, ys, tj, tj, [&](double, double px, double py) {
            x = px;
            y = py;
        });
        // The chosen sample can lie later than the marker's time and so outside the window; the
        // marker is then left out.
        if (!std::isfinite(x) || !std::isfinite(y) || tj < from || tj > to)
            return;
        const int col = KxCoordinates::round((x - m.xMin) * m.xScale);
        const int row = m.height - KxCoordinates::round((y - m.yMin) * m.yScale);
        g.setColor(colour, 1);
        g.getDC()->SelectStockObject(NULL_BRUSH);
        g.drawRect(col - 4, row - 4, col + 4, row + 4);
        g.getDC()->SetTextColor(colour);
        const CRect extent = g.computeTextExtents(letter);
        // Centres the letter over the box and sets it directly above the upper edge, using the
        // measured text size.
        g.drawString(letter, col - extent.Width() / 2, row - 4 - extent.Height());
    };
    marker(markerX, isMarkerXEnabled(), kMarkerXBlue, "X");
    marker(markerO, isMarkerOEnabled(), kMarkerORed, "O");
}

void KxPlotPanel::paint(KxGraphics& g)
{
    drawBackground(g);
    // A panel that is not on the screen paints nothing, except when printing, where visibility
    // does not matter.
    if (!isShowing() && !g.isPrinting())
        return;
    g.setColor(kPlotGrey, 1);
    const CPoint plotOrigin(plotRect.left, plotRect.top);
    if (type == POLAR) {
        KxGraphics grid(g);
        // The clip is given in panel coordinates and must come before the shift to the plot's
        // corner. Working on a copy keeps clip and origin out of the context used afterwards.
        grid.clipRect(plotRect);
        grid += plotOrigin;
        grid.setColor(kPlotGrey, 1);
        if (isGridEnabled())
            drawPolarGrid(grid);
    } else {
        detail::drawGridInterceptsAndAxes(*this, g);
        // A copy of the context keeps the pen selected when it was made: it is
        // made only after the base drawing above changed pens for the last time.
        KxGraphics local(g);
        local += plotOrigin;
        if (isTicksEnabled())
            drawTicks(local);
        if (isXInterEnabled())
            drawXInterceptLabels(local);
        if (isYInterEnabled())
            drawYInterceptLabels(local);
    }
    // Secondary pairs come first, then primary pairs, then markers, so that later ones lie on top.
    // An empty plot skips all three.
    if (plotRect.Width() > 0 && plotRect.Height() > 0) {
        KxGraphics local(g);
        local.clipRect(plotRect);
        local += plotOrigin;
        KxCurveListPanel* sx = getSecondaryXAxisList();
        KxCurveListPanel* sy = getSecondaryYAxisList();
        // The shorter list limits the count, so a curve still waiting for its partner is not
        // drawn.
        const int ns = sx && sy ? std::min(sx->getCurveCount(), sy->getCurveCount()) : 0;
        for (int i = 0; i < ns; ++i)
            drawCurveSegments(local, sx->getCurveAt(i), sy->getCurveAt(i), 0, -1, secondaryScatter, true);
        KxCurveListPanel* px = getXAxisList();
        KxCurveListPanel* py = getYAxisList();
        const int np = px && py ? std::min(px->getCurveCount(), py->getCurveCount()) : 0;
        for (int i = 0; i < np; ++i)
            drawCurveSegments(local, px->getCurveAt(i), py->getCurveAt(i), 0, -1, primaryScatter, false);
        if (isMarkerXEnabled() || isMarkerOEnabled())
            drawPlotMarkers(local);
    }
    // Drawn last and with the original context, above everything else and without the plot's clip
    // or shift.
    if (trackerShown)
        drawPlotTracker(g, rBox);
}

// ---- persistence ------------------------------------------------------------------------------

void KxPlotPanel::Serialize(CArchive& archive)
{
    // The base part comes first in both directions. Reading must follow the order of writing
    // exactly, as the archive carries no field names.
    KxGraphPanel::Serialize(archive);
    if (archive.IsStoring()) {
        archive << kPlotVersion;
        archive << apertureStart << apertureEnd << type;
        zoomRangeX.writeObject(archive);
        zoomRangeY.writeObject(archive);
        archive << crossHairX << crossHairY;
        KxBitSet bits;
        // The position in this array is the bit number that the reading branch tests, so flags may
        // be added at the end but not moved.
        const bool values[] = {snapToGrid,       archiveFlag,        xDropZone,
                               yDropZone,        secondaryScatter,   primaryScatter,
                               titlebarVisible,  curveClientScrollbarVisible, secondaryTitlebarVisible,
                               secCurveClientScrollbarVisible, secondaryMarkerSync};
        for (int i = 0; i < 11; ++i)
            bits.set(i, values[i]);
        bits.writeObject(archive);
        xInterceptLabel.writeObject(archive);
        yInterceptLabel.writeObject(archive);
        archive << secondaryActiveIndex;
        // This label is stored as a CString, the other two through writeObject(); reading uses the
        // matching form for each.
        archive << CString(normLabel.c_str());
        return;
    }
    int version = 0;
    archive >> version;
    if (version <= 0)
        return;
    // Read into a local first, so that setType() can reject an unknown value before it replaces
    // the current type.
    int storedType = 0;
    archive >> apertureStart >> apertureEnd >> storedType;
    // The lists were read with the container's part and know no type of their
    // own: they take the plot's, which picks their curves' menus.
    setType(storedType);
    zoomRangeX.readObject(archive);
    zoomRangeY.readObject(archive);
    archive >> crossHairX >> crossHairY;
    KxBitSet bits;
    bits.readObject(archive);
    snapToGrid = bits.isSet(0);
    archiveFlag = bits.isSet(1);
    xDropZone = bits.isSet(2);
    yDropZone = bits.isSet(3);
    secondaryScatter = bits.isSet(4);
    primaryScatter = bits.isSet(5);
    // Older archives lack these fields, and the values from initPlot() remain. A version 3
    // archive, for example, supplies the intercept labels and the secondary index but leaves
    // normLabel at "n".
    if (version > 1) {
        titlebarVisible = bits.isSet(6);
        curveClientScrollbarVisible = bits.isSet(7);
        secondaryTitlebarVisible = bits.isSet(8);
        secCurveClientScrollbarVisible = bits.isSet(9);
        secondaryMarkerSync = bits.isSet(10);
    }
    if (version > 2) {
        xInterceptLabel.readObject(archive);
        yInterceptLabel.readObject(archive);
        archive >> secondaryActiveIndex;
    }
    if (version > 3) {
        CString text;
        archive >> text;
        normLabel = text.GetString();
    }
}

void KxPlotPanel::copy(const KxObject& other)
{
    KxGraphPanel::copy(other);
    const auto* plot = dynamic_cast<const KxPlotPanel*>(&other);
    // An object of another class passes on only what the base class can copy.
    if (!plot)
        return;
    apertureStart = plot->apertureStart;
    apertureEnd = plot->apertureEnd;
    crossHairX = plot->crossHairX;
    crossHairY = plot->crossHairY;
    type = plot->type;
    // The zoom references go along with the type and aperture, so a later zoom or aspect
    // correction on the copy starts from the same limits as on the source.
    zoomRangeX = plot->zoomRangeX;
    zoomRangeY = plot->zoomRangeY;
    snapToGrid = plot->snapToGrid;
    archiveFlag = plot->archiveFlag;
    primaryScatter = plot->primaryScatter;
    secondaryScatter = plot->secondaryScatter;
    xDropZone = plot->xDropZone;
    yDropZone = plot->yDropZone;
    titlebarVisible = plot->titlebarVisible;
    secondaryTitlebarVisible = plot->secondaryTitlebarVisible;
    xInterceptLabel = plot->xInterceptLabel;
    yInterceptLabel = plot->yInterceptLabel;
    secondaryActiveIndex = plot->secondaryActiveIndex;
    curveClientScrollbarVisible = plot->curveClientScrollbarVisible;
    secCurveClientScrollbarVisible = plot->secCurveClientScrollbarVisible;
    secondaryMarkerSync = plot->secondaryMarkerSync;
    normLabel = plot->normLabel;
}
