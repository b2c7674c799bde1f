/*
 * Builds and runs a plot window: a header label, a plot panel, and a footer holding the
 * time-window controls and two marker rows. Children are found by name or dotted path at each use
 * rather than kept in fields, so much of the code is a lookup followed by a call passed on to the
 * plot. The time window and the marker positions are held as fractions of the plot's Z extents,
 * and turned into real values only for display. User actions arrive in onCommand(), which copies
 * the new state between scrollbar, spin control, marker bars and plot. create() has to build the
 * children before these calls have anything to act on.
 */
#include "plots/KxPlotFrame.h"

#include "controls/KxLabel.h"
#include "controls/KxScrollbar.h"
#include "controls/KxSlider.h"
#include "controls/KxSpinControl.h"
#include "foundation/KxBitSet.h"
#include "foundation/KxDouble.h"
#include "framework/KxEvent.h"
#include "layouts/KxBorderLayout.h"
#include "layouts/KxGridBagLayout.h"
#include "layouts/KxGridLayout.h"
#include "platform/core/CArchive.h"
#include "platform/ui/CCursor.h"
#include "plots/MarkerBar.h"

#include <cmath>
#include <cstring>

IMPLEMENT_SERIAL(KxPlotFrame, KxFrame, 0)

namespace {

// Number of the record layout written by Serialize(), separate from the schema number 0 given to
// IMPLEMENT_SERIAL. Raise it whenever a field is appended, because the reader decides from it
// which fields to expect.
constexpr int kFrameVersion = 3;
// Stands for "no marker" or "no reading". It must stay non-finite, as updateMarkerLabels() relies
// on std::isfinite() to tell a missing value from a real one.
const double kNaN = std::nan("");

// Without text the label keeps what its constructor gave it; such labels are filled later, by
// updateTimeLabels() or updateMarkerLabels(). The caller has to add the result to a container.
KxLabel* makeLabel(const char* name, int alignment, const char* text = nullptr)
{
    auto* label = new KxLabel(name);
    label->setEnabled(false);
    label->setBorder(false);
    label->setHorizontalAlignment(alignment);
    if (text)
        label->setText(text);
    return label;
}

// The constraint strings passed to add() for these panels are written against this 100 by 100
// grid, so changing the grid size means rewriting them all.
KxPanel* makeGridBagPanel(const char* name)
{
    auto* panel = new KxPanel(name);
    panel->create();
    panel->setBorder(false);
    panel->setEnabled(false);
    panel->setLayout(new KxGridBagLayout(100, 100));
    return panel;
}

using AxisList = KxCurveListPanel* (KxPlotPanel::*)() const;

// Adds c to one axis list of the frame's plot, which holds at most half the
// plot's curves; the frame announces "curve.added".
bool addPrimaryAxisCurve(KxPlotFrame& frame, AxisList axisList, KxCurve* c)
{
    // On false the curve has not been added and still belongs to the caller, which is what lets
    // insertWith() delete it.
    KxPlotPanel* plot = frame.getPlot();
    KxCurveListPanel* list = plot ? (plot->*axisList)() : nullptr;
    // A missing plot gives a null list, so the test ends before plot is dereferenced. The half is
    // an integer division: with a maximum of 9 each list takes 4 curves and refuses the fifth.
    if (!list || !c || list->getComponentCount() >= plot->getMaximumCurves() / 2)
        return false;
    list->add(c, nullptr);
    frame.actionEvent("curve.added");
    return true;
}

// Adds c to one secondary axis list of plot, which announces "sec.curve.added".
bool addSecondaryAxisCurve(KxPlotPanel* plot, AxisList axisList, KxCurve* c)
{
    // Unlike the primary lists, no limit on the number of curves is checked here.
    KxCurveListPanel* list = plot ? (plot->*axisList)() : nullptr;
    if (!list || !c)
        return false;
    list->add(c, nullptr);
    // Raised on the list itself, whereas addPrimaryAxisCurve() raises its event on the frame.
    list->actionEvent("sec.curve.added");
    return true;
}

} // namespace

KxPlotFrame::KxPlotFrame() : KxPlotFrame(0) {}

// Only fields and size are set here; the children come from create(), which hands `type` to the
// new plot. The three label texts are likewise only stored, and reach the screen through create()
// and updateTimeLabels().
KxPlotFrame::KxPlotFrame(int plotType)
    : KxFrame("KxPlotFrame"), showCurveIcons(true), type(plotType), apertureControlLabel("Aperture:"),
      timeDomainControlLabel("Time Domain"), auxLabel2("Position:")
{
    const int u = getUnitSize();
    setStretch(3);
    setInsets(CRect(0, 0, 0, 0));
    setSize(18 * u, 20 * u);
}

// The children go while the object is still a complete KxPlotFrame, before its members and base
// classes are destroyed.
KxPlotFrame::~KxPlotFrame() { deleteChildren(); }

// Builds the whole component tree. The names given here are the keys of all later lookups, such as
// "footer.timedomain.Slider1", and a renamed child is simply not found: most methods then do
// nothing, without an error. The frame's own name is set as well, so a caller wanting another name
// must set it after this call.
void KxPlotFrame::create()
{
    const int u = getUnitSize();
    setName("frame");
    add(makeLabel("header", 0, "Plot Frame"));
    auto* plot = new KxPlotPanel(type);
    plot->create();
    plot->setName("Plot");
    add(plot);

    auto* footer = new KxPanel("footer");
    footer->setEnabled(false);
    footer->setBorder(false);
    // The heights agree with doLayout(), which allots 5u/2 to the time row and 7u/4 to each marker
    // row, 7u/2 for both. Change them together.
    footer->setLayout(new KxBorderLayout(0, 5 * u / 2, 0, 7 * u / 2));
    KxPanel* timedomain = makeGridBagPanel("timedomain");
    timedomain->add(makeLabel("control_title", 0, timeDomainControlLabel.c_str()), "2, 4, 18, 46");
    auto* bar = new KxScrollbar(0);
    bar->setPrintable(true);
    bar->create();
    bar->setName("Slider1");
    bar->setDynAperture(true);
    // Registering the frame as listener, with command 200 here and 300 for the spin control, is
    // what brings their events to the matching cases of onCommand().
    bar->addListener(this);
    bar->setCommandId(200);
    bar->setPosition(0.0);
    bar->setAperture(1.0);
    if (KxSlider* slider = bar->getSlider())
        slider->setPrintable(true);
    timedomain->add(bar, "20, 8, 60, 42");
    auto* spin = new KxSpinControl;
    spin->create();
    spin->setName("spin");
    spin->addListener(this);
    spin->setCommandId(300);
    spin->setBorder(false);
    // At this point the value is the bare window fraction. Once adjustAperture() runs it becomes
    // that fraction times the Z span.
    spin->setValue(plot->getApertureEnd() - plot->getApertureStart());
    timedomain->add(spin, "82, 6, 98, 44");
    timedomain->add(makeLabel("spintitle", 2), "65, 4, 81, 46");
    timedomain->add(makeLabel("aux_label_1", 0), "82, 48, 98, 96");
    timedomain->add(makeLabel("aux_label_2", 2), "65, 48, 81, 96");
    timedomain->add(makeLabel("aux_label_3", 0), "20, 48, 36, 96");
    timedomain->add(makeLabel("aux_label_4", 2), "44, 48, 60, 96");
    footer->add(timedomain, "North");

    auto* interfooter = new KxPanel("interfooter");
    interfooter->setEnabled(false);
    interfooter->setBorder(false);
    interfooter->setLayout(new KxGridLayout(0, 1, 0, 0));
    // Kind 0 is the X marker and kind 1 the O marker, the same numbering that getMarkerBar() and
    // updateMarkerLabels() use.
    for (int kind : {0, 1}) {
        KxPanel* row = makeGridBagPanel(kind == 0 ? "xmarker" : "omarker");
        row->add(makeLabel("title", 0, kind == 0 ? "X Marker:" : "O Marker:"), "2, 5, 20, 95");
        row->add(makeLabel("values", 0), "65, 5, 100, 95");
        auto* markerBar = new MarkerBar(kind);
        markerBar->create();
        markerBar->setName("marker");
        row->add(markerBar, "20, 5, 60, 95");
        interfooter->add(row);
    }
    footer->add(interfooter, "South");
    add(footer);
}

// ---- structure --------------------------------------------------------------------------------

KxPlotPanel* KxPlotFrame::getPlot() const { return dynamic_cast<KxPlotPanel*>(findComponent("Plot")); }

CString KxPlotFrame::getTitle() const
{
    auto* header = dynamic_cast<KxLabel*>(findComponent("header"));
    return header ? header->getText() : CString();
}

// Types 0 to 2 are accepted. Without a plot the call changes nothing, so before create() the type
// can be chosen only through the constructor.
void KxPlotFrame::setType(int t)
{
    KxPlotPanel* plot = getPlot();
    if (t < 0 || t > 2 || !plot)
        return;
    type = t;
    plot->setType(t);
}

void KxPlotFrame::setPlotType(int t)
{
    KxPlotPanel* plot = getPlot();
    if (t < 0 || t > 2)
        return;
    if (plot)
        plot->setType(t);
    // `t` indexes this table, so the range check above has to follow its length. The label is
    // optional, and the text is written only when both it and the plot exist.
    static const char* const names[] = {"XY Plot", "Polar Plot", "Scatter Plot"};
    if (auto* label = dynamic_cast<KxLabel*>(findComponent("label_1")); label && plot)
        label->setText(names[t]);
    invalidate(false);
}

MarkerBar* KxPlotFrame::getMarkerBar(int kind) const
{
    return dynamic_cast<MarkerBar*>(
        findComponent(kind == 0 ? "footer.interfooter.xmarker.marker" : "footer.interfooter.omarker.marker"));
}

KxScrollbar* KxPlotFrame::getApertureScrollbar() const
{
    return dynamic_cast<KxScrollbar*>(findComponent("footer.timedomain.Slider1"));
}

KxSpinControl* KxPlotFrame::getApertureSpin() const
{
    return dynamic_cast<KxSpinControl*>(findComponent("footer.timedomain.spin"));
}

// Without a plot the caller's list is left exactly as it was passed in.
#define PLOT_LIST(name)                                                       \
    void KxPlotFrame::name(KxVector<KxCurve>& list) const                     \
    {                                                                         \
        if (KxPlotPanel* plot = getPlot())                                    \
            plot->name(list);                                                 \
    }
PLOT_LIST(getCurveList)
PLOT_LIST(getSecondaryCurveList)
PLOT_LIST(getXAxisCurveList)
PLOT_LIST(getYAxisCurveList)
PLOT_LIST(getSecondaryXAxisCurveList)
PLOT_LIST(getSecondaryYAxisCurveList)
#undef PLOT_LIST

#define PLOT_LIST_PANEL(name)                                                 \
    KxCurveListPanel* KxPlotFrame::name() const                               \
    {                                                                         \
        KxPlotPanel* plot = getPlot();                                        \
        return plot ? plot->name() : nullptr;                                 \
    }
PLOT_LIST_PANEL(getXAxisList)
PLOT_LIST_PANEL(getYAxisList)
PLOT_LIST_PANEL(getSecondaryXAxisList)
PLOT_LIST_PANEL(getSecondaryYAxisList)
#undef PLOT_LIST_PANEL

// A negative primary index (a secondary pair active) names no primary pair.
KxCurve* KxPlotFrame::getActiveXAxisCurve() const
{
    KxPlotPanel* plot = getPlot();
    return plot ? plot->getActiveXAxisCurve() : nullptr;
}

KxCurve* KxPlotFrame::getActiveYAxisCurve() const
{
    KxPlotPanel* plot = getPlot();
    return plot ? plot->getActiveYAxisCurve() : nullptr;
}

// Without a plot lo and hi are not written, so callers should give them starting values first.
#define PLOT_EXTENTS(name)                                                    \
    void KxPlotFrame::name(double& lo, double& hi) const                      \
    {                                                                         \
        if (KxPlotPanel* plot = getPlot())                                    \
            plot->name(lo, hi);                                               \
    }
PLOT_EXTENTS(findXExtents)
PLOT_EXTENTS(findYExtents)
PLOT_EXTENTS(findZExtents)
PLOT_EXTENTS(findXBounds)
PLOT_EXTENTS(findYBounds)
PLOT_EXTENTS(findZBounds)
PLOT_EXTENTS(findSecondaryXExtents)
PLOT_EXTENTS(findSecondaryYExtents)
PLOT_EXTENTS(findSecondaryZExtents)
PLOT_EXTENTS(findSecondaryXBounds)
PLOT_EXTENTS(findSecondaryYBounds)
PLOT_EXTENTS(findSecondaryZBounds)
#undef PLOT_EXTENTS

void KxPlotFrame::resetZoomX()
{
    if (KxPlotPanel* plot = getPlot()) {
        plot->resetZoomX();
        invalidate(false);
    }
}
void KxPlotFrame::resetZoomY()
{
    if (KxPlotPanel* plot = getPlot()) {
        plot->resetZoomY();
        invalidate(false);
    }
}
void KxPlotFrame::resetZoomBoundedX()
{
    if (KxPlotPanel* plot = getPlot()) {
        plot->resetZoomBoundedX();
        invalidate(false);
    }
}
void KxPlotFrame::resetZoomBoundedY()
{
    if (KxPlotPanel* plot = getPlot()) {
        plot->resetZoomBoundedY();
        invalidate(false);
    }
}
// Covers X and Y only. The Z reset is a separate call which, unlike these two, does not invalidate
// the frame.
void KxPlotFrame::resetZoom()
{
    resetZoomX();
    resetZoomY();
}
void KxPlotFrame::resetZoomZ()
{
    if (KxPlotPanel* plot = getPlot())
        plot->resetZoomZ();
}

void KxPlotFrame::setAperture(double position, double width)
{
    if (KxPlotPanel* plot = getPlot())
        plot->setAperture(position, width);
}

// Reads the scrollbar, while setAperture() writes to the plot; adjustAperture() copies the plot's
// window to the bar when the plot announces "adjust.aperture". Without a scrollbar both arguments
// stay untouched.
void KxPlotFrame::getAperture(double& position, double& width) const
{
    if (KxScrollbar* bar = getApertureScrollbar()) {
        position = bar->getPosition();
        width = bar->getAperture();
    }
}

bool KxPlotFrame::getFlag(int i) const
{
    KxPlotPanel* plot = getPlot();
    return plot && plot->getFlag(i);
}

void KxPlotFrame::setFlag(int i, bool on)
{
    if (KxPlotPanel* plot = getPlot()) {
        plot->setFlag(i, on);
        invalidate(false);
    }
}

// Without a plot getFlag() gives false and setFlag() does nothing, so the toggle has no effect.
void KxPlotFrame::toggleFlag(int i) { setFlag(i, !getFlag(i)); }

// Each marker is inverted on its own: with only X showing, the call hides X and shows O. The new
// layout is needed because the footer's height depends on which markers are enabled.
void KxPlotFrame::toggleMarkers()
{
    if (KxPlotPanel* plot = getPlot()) {
        plot->setMarkerOEnabled(!plot->isMarkerOEnabled());
        plot->setMarkerXEnabled(!plot->isMarkerXEnabled());
        plot->invalidate(false);
        updateMarkerLabels();
    }
    actionEvent("update");
    layoutAll();
    invalidate(false);
}

// ---- markers -----------------------------------------------------------------------------------

void KxPlotFrame::setMarkerPositions(double x, double o)
{
    // Both values are fractions of the Z extents, not times. The bars hold the positions, and
    // syncronizeMarkers() then copies them to the plot.
    if (MarkerBar* bar = getMarkerBar(0))
        bar->setPosition(x);
    if (MarkerBar* bar = getMarkerBar(1))
        bar->setPosition(o);
    syncronizeMarkers();
}

void KxPlotFrame::getMarkerPositions(double& x, double& o) const
{
    if (MarkerBar* bar = getMarkerBar(0))
        x = bar->getPosition();
    if (MarkerBar* bar = getMarkerBar(1))
        o = bar->getPosition();
}

// Takes a Z value and stores it as a fraction: with extents 2 to 10, t = 4 gives (4 - 2) / 8 =
// 0.25. setMarkerOPosition() takes the fraction itself, and both getters return the bar's
// fraction.
void KxPlotFrame::setMarkerXPosition(double t)
{
    KxPlotPanel* plot = getPlot();
    if (!plot)
        return;
    double zlo = 0, zhi = 0;
    plot->findZExtents(zlo, zhi);
    const double span = zhi - zlo;
    // With an empty or non-finite span no fraction can be worked out, and dividing would give
    // infinity or NaN, so t is passed on unchanged.
    const double f = std::isfinite(span) && span != 0 ? (t - zlo) / span : t;
    if (MarkerBar* bar = getMarkerBar(0))
        bar->setPosition(f);
    syncronizeMarkers();
    updateMarkerLabels();
}

void KxPlotFrame::setMarkerOPosition(double f)
{
    if (MarkerBar* bar = getMarkerBar(1))
        bar->setPosition(f);
    syncronizeMarkers();
    updateMarkerLabels();
}

double KxPlotFrame::getMarkerXPosition() const
{
    MarkerBar* bar = getMarkerBar(0);
    return bar ? bar->getPosition() : kNaN;
}

double KxPlotFrame::getMarkerOPosition() const
{
    MarkerBar* bar = getMarkerBar(1);
    return bar ? bar->getPosition() : kNaN;
}

// Copies one way, from the bars to the plot; setting plot->markerX alone would be overwritten by
// the next call. A missing bar makes that marker NaN.
void KxPlotFrame::syncronizeMarkers()
{
    KxPlotPanel* plot = getPlot();
    if (!plot)
        return;
    MarkerBar* x = getMarkerBar(0);
    MarkerBar* o = getMarkerBar(1);
    plot->markerX = x ? x->getPosition() : kNaN;
    plot->markerO = o ? o->getPosition() : kNaN;
    plot->repaint();
}

// Tells both marker bars which part of the range is in view: position 0.2 and aperture 0.3 give
// the limits 0.2 and 0.5. It reads the scrollbar, so the bar must be up to date before the call.
// The "focus.marker" branch of onCommand() goes the other way, from limits to window.
void KxPlotFrame::syncronizeMarkerBars()
{
    KxScrollbar* bar = getApertureScrollbar();
    if (!bar)
        return;
    const double p = bar->getPosition(), a = bar->getAperture();
    for (int kind : {0, 1})
        if (MarkerBar* marker = getMarkerBar(kind)) {
            marker->setWindowLimits(p, p + a);
            marker->invalidate(false);
        }
}

// Used for both the marker and the time labels, so the plot's manual precision changes them
// together.
KxString KxPlotFrame::formatNumber(double v) const
{
    KxPlotPanel* plot = getPlot();
    if (plot && plot->isManualPrecision())
        return KxDouble::toLabelFixed(v, plot->getManualPrecision());
    return KxDouble::toLabel(v, 3);
}

// Writes the "values" text of each enabled marker: the marker's fraction becomes a Z value, the
// sample there is looked up in the active X and Y curves, and both readings are scaled for
// display.
void KxPlotFrame::updateMarkerLabels()
{
    KxPlotPanel* plot = getPlot();
    if (!plot)
        return;
    const KxString a = plot->getYInterceptLabel(), b = plot->getXInterceptLabel();
    for (int kind : {0, 1}) {
        auto* values = dynamic_cast<KxLabel*>(
            findComponent(kind == 0 ? "footer.interfooter.xmarker.values" : "footer.interfooter.omarker.values"));
        // A marker that is switched off keeps its old text, since doLayout() hides its row.
        if (!values || !(kind == 0 ? plot->isMarkerXEnabled() : plot->isMarkerOEnabled()))
            continue;
        double zlo = 0, zhi = 0;
        plot->findZExtents(zlo, zhi);
        KxCurve* xc = plot->getActiveXAxisCurve();
        KxCurve* yc = plot->getActiveYAxisCurve();
        // The secondary pair is used only when the primary pair is incomplete and sync is on. The
        // extents are replaced along with the curves because the marker's fraction is then taken
        // over the secondary Z range.
        if ((!xc || !yc) && plot->isSecondaryMarkerSync()) {
            plot->findSecondaryZExtents(zlo, zhi);
            xc = plot->getActiveSecondaryXAxisCurve();
            yc = plot->getActiveSecondaryYAxisCurve();
        }
        double X = kNaN, Y = kNaN, T = kNaN;
        MarkerBar* bar = getMarkerBar(kind);
        const KxRecordProducer* rx = xc ? xc->getRecord() : nullptr;
        const KxRecordProducer* ry = yc ? yc->getRecord() : nullptr;
        if (rx && ry && bar) {
            // With extents 0 to 10 and a bar position of 0.25, t is 2.5.
            const double t = zlo + (zhi - zlo) * bar->getPosition();
            // A marker on a sample reads that sample, not the one before it.
            auto sampleAt = [t](const KxCurve* c, const KxRecordProducer* r) {
                int i = c->findIndex(t);
                const double* x = r->getXData();
                // For samples at 0, 1 and 2 and t = 2, an index of 1 moves on to 2 because x[2] <=
                // t. A negative index is passed through for the range check below, and the count
                // test keeps x[i + 1] inside the data.
                if (i >= 0 && x && i + 1 < r->getSampleCount() && x[i + 1] <= t)
                    ++i;
                return i;
            };
            const int iy = sampleAt(yc, ry), ix = sampleAt(xc, rx);
            // The two curves may have different lengths, so each index is checked against its own
            // record. If any test fails, X, Y and T all stay NaN and no reading is shown.
            if (rx->getYData() && ry->getYData() && rx->getXData() && ix >= 0 && iy >= 0 &&
                ix < rx->getSampleCount() && iy < ry->getSampleCount()) {
                // The record holds raw values: a raw 3 with scale 2 and offset 1 reads 7. T is the
                // time of the X curve's sample, which can differ from t.
                X = rx->getTraceOffset() + rx->getTraceScale() * rx->getYData()[ix];
                Y = ry->getTraceOffset() + ry->getTraceScale() * ry->getYData()[iy];
                T = rx->getXData()[ix];
            }
        }
        // Either all three values are shown or just this blank, so an old reading never stays
        // beside a marker that has moved off the data.
        KxString text(" ");
        if (std::isfinite(X) && std::isfinite(Y) && std::isfinite(T))
            text += a + ": " + formatNumber(X) + " " + b + ": " + formatNumber(Y) + " " + "T: " + formatNumber(T);
        values->setText(text.c_str());
        values->setHorizontalAlignment(1);
        values->repaint();
    }
}

// Rewrites the time row from the current fields and the plot's Z extents. `immediate` goes
// straight to invalidate(); onCommand() passes true only while the scrollbar is being dragged.
void KxPlotFrame::updateTimeLabels(bool immediate)
{
    KxContainer* timedomain = findContainer("footer.timedomain");
    KxPlotPanel* plot = getPlot();
    if (!timedomain || !plot)
        return;
    double zlo = 0, zhi = 0;
    plot->findZExtents(zlo, zhi);
    // Labels are looked up below the time panel by their short names, and one that is not there is
    // skipped.
    auto set = [&](const char* name, const KxString& text) {
        if (auto* label = dynamic_cast<KxLabel*>(timedomain->findComponent(name)))
            label->setText(text.c_str());
    };
    set("control_title", timeDomainControlLabel);
    set("spintitle", apertureControlLabel);
    set("aux_label_2", auxLabel2);
    set("aux_label_1", formatNumber(zlo + (zhi - zlo) * plot->getApertureStart()));
    set("aux_label_3", std::isnan(zlo) ? KxString() : formatNumber(zlo) + "s");
    set("aux_label_4", std::isnan(zhi) ? KxString() : formatNumber(zhi) + "s");
    timedomain->invalidate(immediate);
}

// ---- curves ----------------------------------------------------------------------------------

bool KxPlotFrame::addCurve(KxCurve* c)
{
    KxPlotPanel* plot = getPlot();
    // The plot picks the container that takes the curve. If it names none, the curve is not added
    // and stays with the caller.
    KxContainer* target = plot && c ? plot->componentPasting(c) : nullptr;
    if (!target)
        return false;
    target->add(c, nullptr);
    target->actionEvent("curve.added");
    return true;
}

bool KxPlotFrame::addSecondaryCurve(KxCurve* c)
{
    KxPlotPanel* plot = getPlot();
    KxContainer* target = plot && c ? plot->getSecondaryCurveContainer(c) : nullptr;
    if (!target)
        return false;
    target->add(c, nullptr);
    target->actionEvent("sec.curve.added");
    return true;
}

bool KxPlotFrame::addXCurve(KxCurve* c) { return addPrimaryAxisCurve(*this, &KxPlotPanel::getXAxisList, c); }

bool KxPlotFrame::addYCurve(KxCurve* c) { return addPrimaryAxisCurve(*this, &KxPlotPanel::getYAxisList, c); }

bool KxPlotFrame::addSecondaryXCurve(KxCurve* c)
{
    return addSecondaryAxisCurve(getPlot(), &KxPlotPanel::getSecondaryXAxisList, c);
}

bool KxPlotFrame::addSecondaryYCurve(KxCurve* c)
{
    return addSecondaryAxisCurve(getPlot(), &KxPlotPanel::getSecondaryYAxisList, c);
}

// Shared body of the insert methods; `addTo` selects the destination. It copies y into a new
// curve's own record, so the caller's array is not needed afterwards. The result is null for a
// null or empty array or when the destination refuses the curve.
KxCurve* KxPlotFrame::insertWith(bool (KxPlotFrame::*addTo)(KxCurve*), const double* y, int n, double x0,
                                 double x1, const char* name)
{
    if (!y || n <= 0)
        return nullptr;
    CWaitCursor wait;
    auto* curve = new KxCurve;
    KxRecord& record = curve->getOwnRecord();
    record.create(1, 0, 1024);
    record.ensureCapacity(n);
    // The n values span x0 to x1 inclusive: n = 5 from 0 to 8 gives a step of 2. A single value
    // has no interval, and the division by n - 1 has to be avoided.
    double step = n > 1 ? (x1 - x0) / (n - 1) : 0.0;
    // Written as !(x1 > x0) so that a NaN bound is caught too. The step of 1 then keeps the times
    // finite in size and rising from x0.
    if (!(x1 > x0) || step == 0 || !std::isfinite(step))
        step = 1.0;
    // Times from the count of stored samples, so that no rounding adds up.
    int stored = 0;
    for (int i = 0; i < n; ++i) {
        // Non-finite values are dropped and the rest close up: with a step of 2 from 0, a NaN at
        // index 1 puts y[2] at time 2, not 4.
        if (!std::isfinite(y[i]))
            continue;
        // Time and value have to be set before commit(), which completes the sample.
        record.setDomainValue(x0 + stored++ * step);
        record.setTraceValue(0, y[i]);
        record.commit();
    }
    record.selectTrace(0);
    record.setTraceName(0, name ? name : "");
    record.setTraceOffset(0, 0.0);
    record.setTraceScale(0, 1.0);
    curve->setProducer(&record);
    if (name)
        curve->setName(name);
    // A refused curve has no container to delete it, so it is deleted here. On success the
    // returned pointer is for use only, as the curve now sits in the plot.
    if (!(this->*addTo)(curve)) {
        delete curve;
        return nullptr;
    }
    return curve;
}

KxCurve* KxPlotFrame::insertCurve(const double* y, int n, double x0, double x1, const char* name)
{
    return insertWith(&KxPlotFrame::addCurve, y, n, x0, x1, name);
}
KxCurve* KxPlotFrame::insertXCurve(const double* y, int n, double x0, double x1, const char* name)
{
    return insertWith(&KxPlotFrame::addXCurve, y, n, x0, x1, name);
}
KxCurve* KxPlotFrame::insertYCurve(const double* y, int n, double x0, double x1, const char* name)
{
    return insertWith(&KxPlotFrame::addYCurve, y, n, x0, x1, name);
}
KxCurve* KxPlotFrame::insertSecondaryCurve(const double* y, int n, double x0, double x1, const char* name)
{
    return insertWith(&KxPlotFrame::addSecondaryCurve, y, n, x0, x1, name);
}
KxCurve* KxPlotFrame::insertSecondaryXCurve(const double* y, int n, double x0, double x1, const char* name)
{
    return insertWith(&KxPlotFrame::addSecondaryXCurve, y, n, x0, x1, name);
}
KxCurve* KxPlotFrame::insertSecondaryYCurve(const double* y, int n, double x0, double x1, const char* name)
{
    return insertWith(&KxPlotFrame::addSecondaryYCurve, y, n, x0, x1, name);
}

// Removes the first curve whose name matches exactly, including case; others of the same name
// stay. A null name removes nothing.
bool KxPlotFrame::removeFrom(const KxVector<KxCurve>& list, const char* name)
{
    if (!getPlot())
        return false;
    invalidate(false);
    if (!name)
        return false;
    for (KxCurve* curve : list)
        if (std::strcmp(curve->getName().GetString(), name) == 0) {
            cutClip(curve);
            return true;
        }
    return false;
}

// The index counts within the list that the caller has just gathered. That list is collected again
// for each removal, so an index should not be reused after a curve has gone.
bool KxPlotFrame::removeAt(const KxVector<KxCurve>& list, int index)
{
    if (!getPlot())
        return false;
    invalidate(false);
    if (index < 0 || index >= list.size())
        return false;
    cutClip(list.elementAt(index));
    return true;
}

// Makes two overloads for each kind of curve, by name and by index. Each gathers the current
// curves with `getter` and leaves the checks to removeFrom() or removeAt().
#define PLOT_REMOVE(name, getter)                                             \
    bool KxPlotFrame::name(const char* curveName)                             \
    {                                                                         \
        KxVector<KxCurve> list;                                               \
        getter(list);                                                         \
        return removeFrom(list, curveName);                                   \
    }                                                                         \
    bool KxPlotFrame::name(int index)                                         \
    {                                                                         \
        KxVector<KxCurve> list;                                               \
        getter(list);                                                         \
        return removeAt(list, index);                                         \
    }
PLOT_REMOVE(removeCurve, getCurveList)
PLOT_REMOVE(removeSecondaryCurve, getSecondaryCurveList)
PLOT_REMOVE(removeXCurve, getXAxisCurveList)
PLOT_REMOVE(removeYCurve, getYAxisCurveList)
PLOT_REMOVE(removeSecondaryXCurve, getSecondaryXAxisCurveList)
PLOT_REMOVE(removeSecondaryYCurve, getSecondaryYAxisCurveList)
#undef PLOT_REMOVE

void KxPlotFrame::setMaximumCurves(int n)
{
    if (KxPlotPanel* plot = getPlot())
        plot->setMaximumCurves(n);
}
int KxPlotFrame::getMaximumCurves() const
{
    KxPlotPanel* plot = getPlot();
    return plot ? plot->getMaximumCurves() : 0;
}
void KxPlotFrame::setSecondaryMarkerSync(bool on)
{
    if (KxPlotPanel* plot = getPlot())
        plot->setSecondaryMarkerSync(on);
}
bool KxPlotFrame::isSecondaryMarkerSync() const
{
    KxPlotPanel* plot = getPlot();
    return plot && plot->isSecondaryMarkerSync();
}
// The spin control formats its own number, so it is told separately from the plot. The "update"
// event then has the labels rewritten with the new format, through onCommand().
void KxPlotFrame::enableManualPrecision(bool on)
{
    if (KxSpinControl* spin = getApertureSpin())
        spin->enableManualPrecision(on);
    if (KxPlotPanel* plot = getPlot()) {
        plot->enableManualPrecision(on);
        plot->actionEvent("update");
    }
}
void KxPlotFrame::setManualPrecision(int p)
{
    if (KxSpinControl* spin = getApertureSpin())
        spin->setPrecision(p);
    if (KxPlotPanel* plot = getPlot()) {
        plot->setManualPrecision(p);
        plot->actionEvent("update");
    }
}
bool KxPlotFrame::isManualPrecision() const
{
    KxPlotPanel* plot = getPlot();
    return plot && plot->isManualPrecision();
}
int KxPlotFrame::getManualPrecision() const
{
    KxPlotPanel* plot = getPlot();
    return plot ? plot->getManualPrecision() : 0;
}

void KxPlotFrame::drawCurveSegments(KxGraphics& g, KxCurve* x, KxCurve* y, int first, int last, bool scatter,
                                    bool secondary) const
{
    if (KxPlotPanel* plot = getPlot())
        plot->drawCurveSegments(g, x, y, first, last, scatter, secondary);
}

// ---- layout, keys, commands -------------------------------------------------------------------

CSize KxPlotFrame::getMinimumSize() { return CSize(10 * getUnitSize(), 10 * getUnitSize()); }
CSize KxPlotFrame::getMaximumSize() { return CSize(340 * getUnitSize(), 340 * getUnitSize()); }

// Stacks header, plot and footer. With u = 8, a client area from 0 to 200 and both markers on, the
// header takes 0 to 8, the footer needs 20 + 14 + 14 = 48, and the plot gets 8 to 152.
void KxPlotFrame::doLayout()
{
    KxContainer::doLayout();
    const int u = getUnitSize();
    const CRect r = getClientRect();
    int hx = 0, ho = 0;
    KxPlotPanel* plot = getPlot();
    if (KxContainer* interfooter = findContainer("footer.interfooter"); plot && interfooter) {
        interfooter->setVisible(plot->isMarkerXEnabled() && plot->isMarkerOEnabled());
        if (KxComponent* row = interfooter->findComponent("xmarker")) {
            row->setVisible(plot->isMarkerXEnabled());
            if (plot->isMarkerXEnabled())
                hx = 7 * u / 4;
        }
        if (KxComponent* row = interfooter->findComponent("omarker")) {
            row->setVisible(plot->isMarkerOEnabled());
            if (plot->isMarkerOEnabled())
                ho = 7 * u / 4;
        }
    }
    if (KxComponent* header = findComponent("header"))
        header->setBounds(CRect(r.left, r.top, r.right, r.top + u));
    // The lower bound keeps the footer from rising above the header's lower edge in a very small
    // window; the plot then shrinks to zero height rather than a negative one.
    const int footerTop = std::max(r.top + u, r.bottom - 5 * u / 2 - ho - hx);
    if (plot)
        plot->setBounds(CRect(r.left, r.top + u, r.right, footerTop));
    if (KxComponent* footer = findComponent("footer"))
        footer->setBounds(CRect(r.left, footerTop, r.right, r.bottom));
    // The children are laid out only after their final bounds are set, since their own layout
    // depends on that size.
    for (KxComponent* child : children)
        child->layoutAll();
    updateTimeLabels(false);
}

bool KxPlotFrame::processKeyEvent(KxEvent& e)
{
    switch (e.code) {
    // These keys belong to the plot, and its answer is returned as it is; the container sees them
    // only when there is no plot. The letters below are handled by the frame and do the same as
    // commands 105, 106, 104, 108, 112 and 113, so keep both lists in step.
    case '+': case '-': case 'C': case 'c': case 'H': case 'h': case 'N': case 'n': case 'O': case 'o':
    case 'P': case 'p': case 'R': case 'r': case 'X': case 'x': case 'Y': case 'y':
        if (KxPlotPanel* plot = getPlot())
            return plot->processKeyEvent(e);
        return KxContainer::processKeyEvent(e);
    case 'G': case 'g': toggleFlag(0); return true;
    case 'I': case 'i': toggleFlag(1); return true;
    case 'K': case 'k': toggleFlag(2); layoutAll(); return true;
    case 'M': case 'm': toggleMarkers(); return true;
    case 'Q': case 'q': toggleFlag(5); return true;
    case 'W': case 'w': toggleFlag(6); return true;
    default: return KxContainer::processKeyEvent(e);
    }
}

// Carries the plot's time window over to the controls, the opposite direction to command 200. The
// false for a missing spin control comes after the scrollbar has already been moved.
bool KxPlotFrame::adjustAperture()
{
    KxPlotPanel* plot = getPlot();
    KxScrollbar* bar = getApertureScrollbar();
    if (!bar || !plot)
        return false;
    const double w = plot->getApertureEnd() - plot->getApertureStart();
    bar->setAperture(w);
    bar->setPosition(plot->getApertureStart());
    KxSpinControl* spin = getApertureSpin();
    if (!spin)
        return false;
    double zlo = 0, zhi = 0;
    plot->findZExtents(zlo, zhi);
    spin->setRange(zhi, zlo);
    // The spin control shows the width in Z units: a quarter of the range 0 to 10 reads 2.5.
    // Command 300 divides by the span to get back to the fraction.
    spin->setValue((zhi - zlo) * w);
    spin->updateDisplay(false);
    syncronizeMarkerBars();
    layoutAll();
    invalidate(false);
    return true;
}

// Works in two stages: first by action text, then by command code. An event carrying both goes
// through both, as a scrollbar "drag" with code 200 does, while one with code 0 ends after the
// first stage in the container's handler.
bool KxPlotFrame::onCommand(KxEvent& e)
{
    KxPlotPanel* plot = getPlot();
    if (e.code == 0 || !e.action.isEmpty()) {
        auto* source = dynamic_cast<KxComponent*>(e.source);
        // The same action words can come from elsewhere, so the three plot events count only if
        // the source is the plot or passes isAncestor(plot).
        const bool fromPlot = plot && source && (source == plot || source->isAncestor(plot));
        // Announced again in the frame's own name, so its listeners need not know about the plot
        // inside.
        if (fromPlot && e.action == "curve.added")
            actionEvent("curve.added");
        else if (fromPlot && e.action == "adjust.aperture") {
            if (!adjustAperture())
                return false;
        } else if (fromPlot && e.action == "axis.modified")
            invalidate(false);
        // Accepted from any source. The spin control, time labels and marker texts all depend on
        // the plot's state or precision, so they are refreshed together.
        if (e.action == "update") {
            // A marker stepped on its bar moves the plot's marker as well.
            if (dynamic_cast<MarkerBar*>(e.source))
                syncronizeMarkers();
            if (KxSpinControl* spin = getApertureSpin())
                spin->updateDisplay(false);
            updateTimeLabels(false);
            updateMarkerLabels();
            invalidate(false);
        }
        if (auto* bar = dynamic_cast<MarkerBar*>(e.source); bar && e.action == "focus.marker" &&
                                                              getApertureScrollbar() && plot) {
            double lo = 0, hi = 0;
            bar->getWindowLimits(lo, hi);
            // setAperture() wants a start and a width, so limits of 0.2 and 0.5 are passed as 0.2
            // and 0.3.
            plot->setAperture(lo, hi - lo);
            syncronizeMarkerBars();
            layoutAll();
            invalidate(false);
        }
        if (e.code == 0)
            return KxContainer::onCommand(e);
    }
    switch (e.code) {
    case 105: toggleFlag(0); return true;
    case 106: toggleFlag(1); return true;
    case 104: toggleFlag(2); layoutAll(); return true;
    case 108: toggleMarkers(); return true;
    case 112: toggleFlag(5); return true;
    case 113: toggleFlag(6); return true;
    // The scrollbar's position and aperture become the plot's window. During a drag the plot is
    // repainted at each step and the labels are invalidated with `immediate` set; after other
    // changes both are just marked for redrawing.
    case 200: {
        auto* bar = dynamic_cast<KxScrollbar*>(e.source);
        if (!bar || !plot)
            return KxContainer::onCommand(e);
        plot->setAperture(bar->getPosition(), bar->getAperture());
        syncronizeMarkerBars();
        plot->resetCrossHair();
        if (e.action == "drag") {
            plot->repaint();
            updateTimeLabels(true);
        } else {
            plot->invalidate(false);
            updateTimeLabels(false);
        }
        return true;
    }
    case 300: {
        auto* spin = dynamic_cast<KxSpinControl*>(e.source);
        KxScrollbar* bar = getApertureScrollbar();
        if (!spin || !plot || !bar)
            return KxContainer::onCommand(e);
        double zlo = 0, zhi = 0;
        plot->findZExtents(zlo, zhi);
        double span = zhi - zlo;
        // NaN compares unequal to 0, so it needs its own test. With a span of 1 the spin value is
        // taken directly as the fraction.
        if (!(span != 0) || std::isnan(span))
            span = 1;
        bar->setAperture(spin->getValue() / span);
        // Only the bar is changed here. Its event comes back as command 200, where the plot,
        // marker bars and labels are updated, so that work is not repeated. The cast gives the
        // null a definite type for the call.
        bar->actionEvent(static_cast<const char*>(nullptr));
        return true;
    }
    default: return KxContainer::onCommand(e);
    }
}

// ---- persistence ----------------------------------------------------------------------------------

void KxPlotFrame::Serialize(CArchive& archive)
{
    KxContainer::Serialize(archive);
    if (archive.IsStoring()) {
        // The fields are read back in exactly this order, so new ones belong at the end, after
        // auxLabel2.
        archive << kFrameVersion;
        KxBitSet bits;
        bits.set(0, showCurveIcons);
        bits.writeObject(archive);
        archive << type;
        timeDomainControlLabel.writeObject(archive);
        apertureControlLabel.writeObject(archive);
        auxLabel2.writeObject(archive);
        return;
    }
    // Version 1 holds only the flag bits, version 2 adds the type and version 3 the three texts.
    // Fields absent from an older archive keep the values they already have.
    int version = 0;
    archive >> version;
    if (version > 0) {
        KxBitSet bits;
        bits.readObject(archive);
        showCurveIcons = bits.isSet(0);
    }
    if (version > 1)
        archive >> type;
    if (version >= 3) {
        timeDomainControlLabel.readObject(archive);
        apertureControlLabel.readObject(archive);
        auxLabel2.readObject(archive);
    }
}

void KxPlotFrame::copy(const KxObject& other)
{
    KxContainer::copy(other);
    // For a source of another class only the container part is copied, and the frame's own fields
    // stay as they are.
    const auto* frame = dynamic_cast<const KxPlotFrame*>(&other);
    if (!frame)
        return;
    showCurveIcons = frame->showCurveIcons;
    type = frame->type;
    timeDomainControlLabel = frame->timeDomainControlLabel;
    apertureControlLabel = frame->apertureControlLabel;
    auxLabel2 = frame->auxLabel2;
}
