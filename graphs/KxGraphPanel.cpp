/*
 * Shows a set of curves over one X and one Y range and turns mouse, keys and commands into changes
 * of those ranges. The curves are child components: componentAdded and componentRemoved keep
 * layout, active index and labels in step with them. Drawing maps values through xRange, yRange
 * and plotRect, so doLayout has to set plotRect first. Cross hair, zoom tracker and hairs are
 * inverted onto the screen and also recorded, so that paint can draw them again. Zoom steps
 * announce changes of X by action events and keep earlier views on an undo stack.
 */
#include "graphs/KxGraphPanel.h"

#include "graphs/KxCurveChildren.h"

#include "foundation/KxDate.h"
#include "foundation/KxDouble.h"
#include "framework/KxCanvas.h"
#include "framework/KxClipboard.h"
#include "framework/KxEvent.h"
#include "framework/KxFrame.h"
#include "controls/KxSpinControl.h"
#include "graphics/KxGraphics.h"
#include "graphs/KxAnnotation.h"
#include "graphs/KxAnnotationPane.h"
#include "graphs/KxCurve.h"
#include "graphs/KxGraphFrame.h"
#include "platform/core/CArchive.h"
#include "platform/gdi/CFont.h"
#include "platform/ui/CCursor.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/CMessageBox.h"
#include "platform/ui/SysColors.h"
#include "platform/ui/WinMessages.h"
#include "records/KxCoordinates.h"
#include "records/KxRecord.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

// The schema number stays 0. Serialize tells older data apart by the kPanelVersion integer it
// writes itself.
IMPLEMENT_SERIAL(KxGraphPanel, KxPanel, 0)

const COLORREF KxGraphPanel::cColors1[6] = {0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080};
// The bright set takes the place of the dark one when colours are inverted. layoutLegend indexes
// both with i % 6, so the seventh curve (i = 6) gets the first colour again; a table of another
// length needs another modulus there.
const COLORREF KxGraphPanel::cColors2[6] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF};
// Both fonts are shared by every panel. The first panel to be constructed creates them and the
// last one destroyed deletes them, with iCount as the count of living panels.
CFont* KxGraphPanel::pMedFont = nullptr;
CFont* KxGraphPanel::pFont = nullptr;
CRect KxGraphPanel::rBox;
// The drag mode, shared by all panels so that one box at most is being drawn: 0 none, 1 an X band,
// 2 a Y band, 3 a box. Which panel owns the drag is told by isCaptured(this), and rBox runs from
// the press point to the last drag point, so its corners may be in reverse order.
int KxGraphPanel::iTrack = 0;
int KxGraphPanel::iCount = 0;

namespace {

// Fields added later are read only from archives above a certain version, for example
// manualPrecision above 7. A new field therefore goes at the end of the data, raises this number
// and gets its own test in Serialize.
constexpr int kPanelVersion = 8;
// Bounds the grid and tick loops, whatever grid a range reports. It allows 100 steps with a line
// at both ends.
constexpr int kMaxGridLines = 101;
constexpr COLORREF kGridGrey = 0xA0A0A0;
constexpr COLORREF kGridGreyInverted = 0x808080;
constexpr COLORREF kActiveTint = 0xF0FBFF;
constexpr COLORREF kMarkerXColour = 0xFF0000;
constexpr COLORREF kMarkerOColour = 0x0000FF;
constexpr COLORREF kTriggerColour = 0x008000;
// Header cells are split only where no name would contain the separator, so
// "Phase A" stays one name; numbers never contain one.
constexpr const char* kPasteSeparators = ",\t\r\n;|!@#$%^&*~";

// Restores the raster mode of a device when it ends.
class InvertingMode
{
public:
    // R2_NOT flips the pixels under the pen and ignores the pen's colour, so drawing the same line
    // twice gives back the old picture. The hairs and the tracker are erased that way, which needs
    // exactly the same coordinates both times.
    explicit InvertingMode(KxGraphics& g) : device(g.getDC()), previous(device->SetROP2(R2_NOT)) {}
    ~InvertingMode() { device->SetROP2(previous); }
    // A copy would put the raster mode back a second time, perhaps in the middle of somebody
    // else's drawing.
    InvertingMode(const InvertingMode&) = delete;
    InvertingMode& operator=(const InvertingMode&) = delete;

private:
    CDC* device;
    int previous;
};

// Samples of a record between two domain values, both included.
struct RowSpan
{
    // The default 0..-1 is an empty span: a loop from first to last does not run.
    int first = 0;
    int last = -1;
};

// Finds the rows of a table in two searches, then corrects each end. With samples at 0, 1, 2, 3
// and the limits 0.5 and 2, the first search gives sample 0, which lies before 0.5 and is stepped
// over; the second gives sample 1 and is moved on to 2. The result is rows 1 to 2. Limits in
// reverse order are swapped, and limits that are not finite give an empty span.
RowSpan rowsBetween(const KxRecordProducer& record, double xFrom, double xTo)
{
    RowSpan rows;
    const int n = record.getSampleCount();
    const double* x = record.getXData();
    if (n <= 0 || !x || !std::isfinite(xFrom) || !std::isfinite(xTo))
        return rows;
    if (xTo < xFrom)
        std::swap(xFrom, xTo);
    // A search may answer with a negative index, which becomes 0. The step forward stops at the
    // last sample, so first stays a valid index for the tests below.
    rows.first = std::max(0, record.findIndex(xFrom));
    if (rows.first < n && x[rows.first] < xFrom && rows.first + 1 < n)
        ++rows.first;
    rows.last = std::max(0, record.findIndex(xTo));
    // findIndex gives the sample before a domain value it meets exactly; the
    // sample at the right limit belongs to the table.
    while (rows.last + 1 < n && x[rows.last + 1] <= xTo)
        ++rows.last;
    // The corrections above cannot leave the array, so limits wholly beside the data still point
    // at an end sample. For samples 0 to 3 and limits 8 to 9 both ends are 3, x[3] is below 8, and
    // last becomes 2: an empty span.
    if (x[rows.first] > xTo || x[rows.last] < xFrom)
        rows.last = rows.first - 1;
    return rows;
}

// The comma comes before the value because the domain column has already been written. A value
// that is not finite becomes a blank cell, which keeps the later columns in their places.
void appendCell(KxString& text, double v)
{
    text += ',';
    text += std::isfinite(v) ? KxGraphAxisScale::formatFixed(v, 6) : KxString(" ");
}

// The next token of text[0 .. length) at position pos, separated by any of
// separators; false at the end of the line (a line feed or the length).
bool nextToken(const char* text, int length, int& pos, std::string& token)
{
    // strchr also finds the terminating zero, hence the separate test that text[pos] is not zero.
    // The line feed is among the separators too and is tested first, so that skipping stops at the
    // end of the line. A run of separators counts as one, but a space is not a separator: a cell
    // holding just a space is a token of its own.
    while (pos < length && text[pos] != '\n' && std::strchr(kPasteSeparators, text[pos]) && text[pos])
        ++pos;
    if (pos >= length || text[pos] == '\n' || text[pos] == 0)
        return false;
    const int start = pos;
    while (pos < length && text[pos] != 0 && !std::strchr(kPasteSeparators, text[pos]))
        ++pos;
    // pos now stands on the separator behind the token, where the next call begins skipping.
    token.assign(text + start, size_t(pos - start));
    return true;
}

// Gives the position of the line feed, of a zero byte or the length, whichever comes first. The
// caller adds 1 to reach the next line.
int lineEnd(const char* text, int length, int pos)
{
    while (pos < length && text[pos] != '\n' && text[pos] != 0)
        ++pos;
    return pos;
}

} // namespace

// ---- construction -------------------------------------------------------------------

KxGraphPanel::KxGraphPanel() : KxPanel("KxGraphPanel") { initPanel(); }

KxGraphPanel::KxGraphPanel(const char* name) : KxPanel(name) { initPanel(); }

// Common to both constructors, so a new field needs its start value here. Serialize also relies on
// these values: what an older archive does not hold keeps the setting made here.
void KxGraphPanel::initPanel()
{
    active = false;
    offsetEnabled = false;
    toolTipEnabled = true;
    maximumCurves = 32;
    minimumCurves = 0;
    graphFlags = KxBitSet();
    for (int bit : {GRID_LINES, X_INTERCEPT, Y_INTERCEPT})
        graphFlags.set(bit, true);
    leftMargin = topMargin = rightMargin = bottomMargin = 0;
    legendMode = 1;
    plotRect = CRect(0, 0, 0, 0);
    previousPlotRect = CRect(0, 0, 0, 0);
    options = KxBitSet();
    for (int bit : {2, 3, 4, 6, 7, 8, 9})
        options.set(bit, true);
    opMode = 0;
    offsetLocation = 0;
    minXGridPixels = minYGridPixels = 1;
    xIntercept = yIntercept = 0.0;
    // NaN means a marker that has not been placed. It fails every range comparison, so drawMarkers
    // leaves it out, and copyMarkerBoundedData refuses to copy.
    markerX = markerO = KxDouble::NaN;
    triggerTime = 0.0;
    activeIndex = -1;
    xRange.setLimits(0.0, 1.0);
    yRange.setLimits(-1.0, 1.0);
    yRange.computeGrid(false);
    crossHairPoint = CPoint(0, 0);
    crossHairEnabled = measuringEnabled = hairShown = false;
    manualPrecisionEnabled = false;
    manualPrecision = 3;
    xLabel = "x";
    yLabel = "y";
    xAxisVisible = false;

    setMenu("KxGraphPanel");
    setStretch(3);
    const int g = KxCanvas::getDotsPerGrid();
    setSize(30 * g, 20 * g);
    setBackground(0xFFFFFF);
    // No layout object is set, since doLayout and layoutLegend place the pane and the curves
    // themselves.
    setLayout(nullptr);
    // The count is tested before it is raised, so the first panel makes the fonts; the destructor
    // lowers it before testing, so the last one frees them.
    if (iCount++ == 0)
        createFonts();
}

// iTrack is shared: left non-zero by a panel that dies during its drag, it would keep mousePressed
// from starting a box in any other panel. It is cleared only when this panel holds the capture, so
// that a drag going on elsewhere is not cut off.
KxGraphPanel::~KxGraphPanel()
{
    if (iTrack != 0 && isCaptured(this))
        iTrack = 0;
    // The curves are children: deleting them here, while this is still a
    // graph panel, keeps componentRemoved from reaching a half-destroyed panel.
    deleteChildren();
    if (--iCount == 0)
        releaseFonts();
}

void KxGraphPanel::createFonts()
{
    // The font heights follow the grid: with 10 dots per grid the medium font is 10 high and the
    // small one 4 * 10 / 5 = 8.
    const int g = KxCanvas::getDotsPerGrid();
    pMedFont = new CFont;
    pMedFont->CreateFont(g, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    pFont = new CFont;
    pFont->CreateFont(4 * g / 5, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
}

// The pointers go back to null because a panel may be constructed again later, and drawYAxis tests
// pMedFont before it uses it.
void KxGraphPanel::releaseFonts()
{
    delete pMedFont;
    delete pFont;
    pMedFont = pFont = nullptr;
}

void KxGraphPanel::create()
{
    KxPanel::create();
    // A panel read back or copied has its pane among its children already.
    if (getAnnotationPane())
        return;
    // The pane becomes a child and is looked up by name from then on; no pointer to it is kept.
    // plotRect may still be empty here, as doLayout hands the pane its bounds again on every
    // layout.
    auto* pane = new KxAnnotationPane;
    pane->create();
    add(pane);
    pane->setBounds(plotRect);
}

// ---- annotations ------------------------------------------------------------------------

KxAnnotationPane* KxGraphPanel::getAnnotationPane() const
{
    // Null until create has added the pane, so every caller has to test the result.
    return dynamic_cast<KxAnnotationPane*>(findComponent("KxAnnotationPane"));
}

// Without a pane nothing takes the annotation, and false tells the caller so.
bool KxGraphPanel::addAnnotation(KxAnnotation* annotation)
{
    KxAnnotationPane* pane = getAnnotationPane();
    return pane && pane->addAnnotation(annotation);
}

bool KxGraphPanel::removeAnnotation(const char* name)
{
    KxAnnotationPane* pane = getAnnotationPane();
    return pane && pane->removeAnnotation(name);
}

void KxGraphPanel::removeAllAnnotations()
{
    if (KxAnnotationPane* pane = getAnnotationPane())
        pane->removeAllAnnotations();
}

void KxGraphPanel::getAnnotationList(KxVector<KxAnnotation>& list) const
{
    if (KxAnnotationPane* pane = getAnnotationPane())
        pane->getAnnotationList(list);
}

// Hiding the pane also switches it off, so that a pane nobody can see is not left enabled. Showing
// it again does not switch it back on; that takes a call of setAnnotationPaneActive.
void KxGraphPanel::setAnnotationPaneVisible(bool on)
{
    KxAnnotationPane* pane = getAnnotationPane();
    if (!pane)
        return;
    if (!on && pane->isEnabled())
        setAnnotationPaneActive(false);
    pane->setVisible(on);
}

bool KxGraphPanel::isAnnotationPaneVisible() const
{
    KxAnnotationPane* pane = getAnnotationPane();
    return pane && pane->isVisible();
}

// The annotations are switched one by one along with the pane. One added later is not touched by
// an earlier call.
void KxGraphPanel::setAnnotationPaneActive(bool on)
{
    KxAnnotationPane* pane = getAnnotationPane();
    if (!pane)
        return;
    pane->setEnabled(on);
    for (int i = 0; i < pane->getComponentCount(); ++i)
        pane->getComponent(i)->setEnabled(on);
}

bool KxGraphPanel::isAnnotationPaneActive() const
{
    KxAnnotationPane* pane = getAnnotationPane();
    return pane && pane->isEnabled();
}

int KxGraphPanel::dotsPerGrid() const { return KxCanvas::getDotsPerGrid(); }

// ---- flags and simple state -----------------------------------------------------------

void KxGraphPanel::setMarkersEnabled(bool on)
{
    setMarkerXEnabled(on);
    setMarkerOEnabled(on);
}

// A position that is not finite is ignored and the old one stays, here as in the two setters
// below. None of the three repaints, so that a caller can move several positions and repaint once.
void KxGraphPanel::setMarkerXPosition(double x)
{
    if (std::isfinite(x))
        markerX = x;
}

void KxGraphPanel::setMarkerOPosition(double x)
{
    if (std::isfinite(x))
        markerO = x;
}

void KxGraphPanel::setTriggerPosition(double x)
{
    if (std::isfinite(x))
        triggerTime = x;
}

// A shown hair goes first: hideCrossHair erases it by inverting at crossHairPoint, which is reset
// two lines further down. The other way round the old lines would stay on the screen.
void KxGraphPanel::setCrossHairEnabled(bool on)
{
    if (hairShown)
        hideCrossHair();
    crossHairEnabled = on;
    crossHairPoint = CPoint(0, 0);
    repaint();
}

void KxGraphPanel::setOffsetEnabled(bool on)
{
    offsetEnabled = on;
    layoutAll();
    repaint();
}

void KxGraphPanel::setOffsetLocation(int location)
{
    if (location == 0 || location == 1)
        offsetLocation = location;
}

// Mode 1 puts the curves in a column left of the plot and mode 0 along the top; for mode 2
// layoutLegend leaves their bounds and visibility alone. Other values are ignored. The change
// shows at the next doLayout, which also picks the margins by this mode.
void KxGraphPanel::setLegendMode(int mode)
{
    if (mode >= 0 && mode <= 2)
        legendMode = mode;
}

void KxGraphPanel::setOpMode(int mode)
{
    if (mode == 0 || mode == 1)
        opMode = mode;
}

// These three do nothing here. The last two are still called after curves are added, removed or
// activated, so code that fills them in must cope with a graph that has no curves.
void KxGraphPanel::drawSegments(KxGraphics&, KxCurve*, int, int) const {}
void KxGraphPanel::updateMarkerLabels() {}
void KxGraphPanel::updateOffsetControl() {}

// Looked up by name at each call; null for a graph that has no such control.
KxSpinControl* KxGraphPanel::getOffsetControl() const
{
    return dynamic_cast<KxSpinControl*>(findComponent("spin"));
}

// Lets the control run over the length of the active curve's record. Limits of 2 and 12 give a
// span of 10, with the curve's present X offset as the value. Without an active curve, a record or
// finite limits the span is 1 and the value 0.
void KxGraphPanel::updateOffsetOverRecord()
{
    KxSpinControl* spin = getOffsetControl();
    if (!spin || getCurveCount() == 0 || !offsetEnabled)
        return;
    double span = 1.0, value = 0.0;
    if (KxCurve* curve = getActiveCurve())
        if (KxRecordProducer* record = curve->getRecord()) {
            double lo = 0, hi = 0;
            record->getLimits(lo, hi);
            if (std::isfinite(lo) && std::isfinite(hi)) {
                span = hi - lo;
                value = curve->getXOffset();
            }
        }
    spin->setRange(span, 0.0);
    spin->setValue(value);
    spin->updateDisplay(false);
}
void KxGraphPanel::enableManualPrecision(bool on) { manualPrecisionEnabled = on; }
bool KxGraphPanel::isManualPrecision() const { return manualPrecisionEnabled; }
void KxGraphPanel::setManualPrecision(int decimals) { manualPrecision = decimals; }
int KxGraphPanel::getManualPrecision() const { return manualPrecision; }

// ---- curves ------------------------------------------------------------------------------

void KxGraphPanel::getCurveList(KxVector<KxCurve>& list) const { detail::collectCurves(*this, list); }

int KxGraphPanel::getCurveCount() const { return detail::countCurves(*this); }

// Most loops here run until this gives null, and findCurve passes it -1 for an unknown name, so an
// index outside the curves has to give null.
KxCurve* KxGraphPanel::getCurve(int index) const { return detail::curveAt(*this, index); }

// Counts curves only: with the children pane, A, B the name B has index 1, which is the numbering
// getCurve and activeIndex use. Of two curves with the same name the first is found.
int KxGraphPanel::findCurveIndex(const char* curveName) const
{
    if (!curveName)
        return -1;
    int index = 0;
    for (KxComponent* child : children)
        if (auto* curve = dynamic_cast<KxCurve*>(child)) {
            if (std::strcmp(curve->getName().GetString(), curveName) == 0)
                return index;
            ++index;
        }
    return -1;
}

KxCurve* KxGraphPanel::findCurve(const char* curveName) const { return getCurve(findCurveIndex(curveName)); }

KxCurve* KxGraphPanel::getActiveCurve() const
{
    if (getCurveCount() == 0)
        return nullptr;
    return getCurve(activeIndex);
}

// The search comes first, so a null pointer or a curve of another graph ends here without a
// change. The old curve must be unchecked before activeIndex moves, because getActiveCurve finds
// it by that index. A curve that has the right index but is not checked yet still goes through all
// the steps.
void KxGraphPanel::setActiveCurve(KxCurve* curve)
{
    int index = -1;
    for (int i = 0; KxCurve* c = getCurve(i); ++i)
        if (c == curve)
            index = i;
    if (index < 0 || (index == activeIndex && curve->isChecked()))
        return;
    if (KxCurve* old = getActiveCurve()) {
        old->setChecked(false);
        old->repaint();
    }
    activeIndex = index;
    curve->setChecked(true);
    curve->repaint();
    updateMarkerLabels();
    updateOffsetControl();
}

// On false the curve was not taken and still belongs to the caller; pasteClipboardData deletes it
// in that case. The closing isChild asks whether add really accepted it.
bool KxGraphPanel::addCurve(KxCurve* curve)
{
    if (!curve || isChild(curve) || isAtMaximum())
        return false;
    // componentAdded announces the curve, activates it and fits Y, once.
    add(curve);
    return isChild(curve);
}

// Destroys the curve it finds, so pointers to it held elsewhere are no longer valid. Labels and
// offset control have been refreshed by componentRemoved at that point; the lines at the end do it
// for an unknown name.
bool KxGraphPanel::removeCurve(const char* curveName)
{
    if (KxCurve* curve = findCurve(curveName)) {
        // Taken out first, so componentRemoved still sees a whole curve.
        remove(curve);
        delete curve;
        return true;
    }
    updateMarkerLabels();
    updateOffsetControl();
    repaint();
    return false;
}

void KxGraphPanel::removeAllCurves()
{
    // From the last curve to the first, so that taking one out does not shift the indexes still to
    // come.
    for (int i = getCurveCount() - 1; i >= 0; --i) {
        KxCurve* curve = getCurve(i);
        remove(curve);
        delete curve;
    }
    updateMarkerLabels();
    updateOffsetControl();
    repaint();
}

// Values outside 1 to 32 are ignored. Lowering the maximum takes no curve out; it counts for
// curves added afterwards and for the columns of a paste.
void KxGraphPanel::setMaximumCurves(int n)
{
    if (n >= 1 && n <= 32)
        maximumCurves = n;
}

// Checked against the present maximum, so when both are to rise the maximum goes first: with a
// maximum of 4 a minimum of 6 is ignored.
void KxGraphPanel::setMinimumCurves(int n)
{
    if (n >= 0 && n <= maximumCurves)
        minimumCurves = n;
}

// Null is refused as well, since a dynamic_cast of null gives null. updatePopupMenu asks the same
// question about the clipboard's component.
bool KxGraphPanel::canContain(KxComponent* component)
{
    return dynamic_cast<KxCurve*>(component) != nullptr || dynamic_cast<KxAnnotationPane*>(component) != nullptr;
}

// Does the work of adding, so callers must not repeat it. The layout comes first because a further
// curve changes the legend shares of all of them. Listening is what brings the curve's actions to
// onCommand. Y is fitted over the X range visible now; X itself is not fitted here.
void KxGraphPanel::componentAdded(KxComponent* c)
{
    KxPanel::componentAdded(c);
    auto* curve = dynamic_cast<KxCurve*>(c);
    if (!curve)
        return;
    doLayout();
    curve->addListener(this);
    actionEvent("curve.added");
    setActiveCurve(curve);
    resetZoomY();
    updateMarkerLabels();
    updateOffsetControl();
}

// The curve is whole but no longer counted. With three curves and the last one active, removing
// one leaves a count of 2 and the index becomes 1. After the last curve it becomes -1;
// layoutLegend returns early for an empty graph and does not do that.
void KxGraphPanel::componentRemoved(KxComponent* c)
{
    KxPanel::componentRemoved(c);
    auto* curve = dynamic_cast<KxCurve*>(c);
    if (!curve)
        return;
    doLayout();
    curve->removeListener(this);
    const int count = getCurveCount();
    if (activeIndex >= count)
        activeIndex = count - 1;
    actionEvent("curve.removed");
    updateMarkerLabels();
    updateOffsetControl();
}

KxRecordProducer* KxGraphPanel::recordOf(const KxCurve* curve) const
{
    return curve ? curve->getRecord() : nullptr;
}

// ---- ranges and mapping --------------------------------------------------------------------

bool KxGraphPanel::setXRange(double min, double max)
{
    // Refused limits end here, before the grid is touched. This setter and setYRange neither
    // record a view for undo nor post an event nor repaint; all of that is left to the caller.
    if (!xRange.setLimits(min, max))
        return false;
    xRange.computeGrid(false);
    return true;
}

bool KxGraphPanel::setYRange(double min, double max)
{
    if (!yRange.setLimits(min, max))
        return false;
    yRange.computeGrid(false);
    return true;
}

KxGraphAxisScale KxGraphPanel::getXScale() const { return KxGraphAxisScale::fromRange(xRange); }

// Gives an offset from the left edge of the plot, and toLogicalY one from its top, so drawing code
// adds plotRect.left or plotRect.top. The inverses toRealX and toRealY take panel pixels and do
// the subtraction themselves.
int KxGraphPanel::toLogicalX(double x) const { return getXScale().toPixel(x, plotRect.Width()); }

// Pixels grow downwards, values upwards. For -1 to 1 over 200 pixels, y = 0.5 gives 200 - 200 / 2
// * 1.5 = 50. An empty or endless span counts as 1, which avoids a division by zero.
int KxGraphPanel::toLogicalY(double y) const
{
    double ymin = 0, ymax = 0;
    yRange.getLimits(ymin, ymax);
    double span = ymax - ymin;
    if (!(span > 0) || !std::isfinite(span))
        span = 1.0;
    const double h = plotRect.Height();
    return KxCoordinates::round(h - h / span * (y - ymin));
}

// With the range 0 to 10 and a plot 200 wide starting at 90, pixel 140 gives 10 / 200 * 50 = 2.5.
// A collapsed plot counts as one pixel wide, so the division holds. Pixels outside the plot give
// values outside the range.
double KxGraphPanel::toRealX(int px) const
{
    double xmin = 0, xmax = 0;
    xRange.getLimits(xmin, xmax);
    return (xmax - xmin) / std::max(1, plotRect.Width()) * (px - plotRect.left) + xmin;
}

// Measured upwards from the bottom edge: for -1 to 1, a height of 200 and a bottom at 205, pixel
// 55 gives 2 / 200 * 150 - 1 = 0.5.
double KxGraphPanel::toRealY(int py) const
{
    double ymin = 0, ymax = 0;
    yRange.getLimits(ymin, ymax);
    return (ymax - ymin) / std::max(1, plotRect.Height()) * (plotRect.bottom - py) + ymin;
}

KxFrame* KxGraphPanel::getFrame() const
{
    for (KxContainer* p = parent; p; p = p->getParent())
        if (auto* frame = dynamic_cast<KxFrame*>(p))
            return frame;
    return nullptr;
}

// The right and bottom edges are outside, as usual for a CRect: a plot from 90 to 290 contains 289
// but not 290. An empty plot contains no point.
bool KxGraphPanel::plotContains(const CPoint& point) const
{
    return point.x >= plotRect.left && point.x < plotRect.right && point.y >= plotRect.top &&
           point.y < plotRect.bottom;
}

// NaN stands for no value yet, so the first usable curve sets both ends and later ones widen them:
// 0 to 10 and 5 to 20 give 0 to 20. Both stay NaN when no curve has finite extents, and callers
// have to test for that.
void KxGraphPanel::findXExtents(double& min, double& max) const
{
    min = max = KxDouble::NaN;
    for (int i = 0; KxCurve* curve = getCurve(i); ++i) {
        double first = 0, last = 0;
        curve->getXExtents(first, last);
        if (!std::isfinite(first) || !std::isfinite(last))
            continue;
        min = std::isnan(min) ? first : std::min(min, first);
        max = std::isnan(max) ? last : std::max(max, last);
    }
}

// Looks only at the samples within the visible X range, so a Y fit depends on the present X
// window; to fit both, X goes first. Indexes 3 and 7 ask the record for 7 - 3 + 1 = 5 samples. A
// record that gives a negative index for either end is left out.
void KxGraphPanel::findYExtents(double& min, double& max) const
{
    min = max = KxDouble::NaN;
    double xmin = 0, xmax = 0;
    xRange.getLimits(xmin, xmax);
    for (int i = 0; KxCurve* curve = getCurve(i); ++i) {
        KxRecordProducer* record = recordOf(curve);
        if (!record)
            continue;
        const int i1 = record->findIndex(xmin);
        const int i2 = record->findIndex(xmax);
        if (i1 < 0 || i2 < 0)
            continue;
        const double low = record->getMinValue(i1, i2 - i1 + 1);
        const double high = record->getMaxValue(i1, i2 - i1 + 1);
        // A span without finite samples reports the extreme doubles: no value.
        if (std::isfinite(low) && low != KxDouble::MAX_VALUE)
            min = std::isnan(min) ? low : std::min(min, low);
        if (std::isfinite(high) && high != -KxDouble::MAX_VALUE)
            max = std::isnan(max) ? high : std::max(max, high);
    }
}

// Uses the bounds declared in the record, not its samples. Only a KxRecord has them, so other
// producers are skipped. The two ends are collected separately: one may be finite while the other
// is still NaN, and fitRange then refuses.
void KxGraphPanel::findXBounds(double& min, double& max) const
{
    min = max = KxDouble::NaN;
    for (int i = 0; KxCurve* curve = getCurve(i); ++i) {
        auto* record = dynamic_cast<KxRecord*>(recordOf(curve));
        if (!record)
            continue;
        const KxRecord::Trace& domain = record->getDomain();
        if (std::isfinite(domain.lowerBound))
            min = std::isnan(min) ? domain.lowerBound : std::min(min, domain.lowerBound);
        if (std::isfinite(domain.upperBound))
            max = std::isnan(max) ? domain.upperBound : std::max(max, domain.upperBound);
    }
}

// The same for the values, taken from trace 0 of each record.
void KxGraphPanel::findYBounds(double& min, double& max) const
{
    min = max = KxDouble::NaN;
    for (int i = 0; KxCurve* curve = getCurve(i); ++i) {
        auto* record = dynamic_cast<KxRecord*>(recordOf(curve));
        const KxRecord::Trace* trace = record ? record->getTrace(0) : nullptr;
        if (!trace)
            continue;
        if (std::isfinite(trace->lowerBound))
            min = std::isnan(min) ? trace->lowerBound : std::min(min, trace->lowerBound);
        if (std::isfinite(trace->upperBound))
            max = std::isnan(max) ? trace->upperBound : std::max(max, trace->upperBound);
    }
}

namespace {

// The bounds describe the data and the limits the visible window; applyView later keeps the first
// and restores the second. Ends that are not finite change nothing. If the limits are refused, the
// new bounds remain set.
bool fitRange(KxRange& range, double min, double max)
{
    if (!std::isfinite(min) || !std::isfinite(max))
        return false;
    range.setBounds(min, max);
    if (!range.setLimits(min, max))
        return false;
    range.computeGrid(true);
    return true;
}

} // namespace

bool KxGraphPanel::resetZoomX()
{
    double min = 0, max = 0;
    findXExtents(min, max);
    if (!fitRange(xRange, min, max))
        return false;
    repaint();
    return true;
}

bool KxGraphPanel::resetZoomBoundedX()
{
    double min = 0, max = 0;
    findXBounds(min, max);
    if (!fitRange(xRange, min, max))
        return false;
    repaint();
    return true;
}

bool KxGraphPanel::resetZoomY()
{
    double min = 0, max = 0;
    findYExtents(min, max);
    if (!fitRange(yRange, min, max))
        return false;
    repaint();
    return true;
}

bool KxGraphPanel::resetZoomBoundedY()
{
    double min = 0, max = 0;
    findYBounds(min, max);
    if (!fitRange(yRange, min, max))
        return false;
    repaint();
    return true;
}

// Start and width are fractions of the whole X extent of the curves. For data from 0 to 200, start
// 0.25 and width 0.5 show 50 to 150. The ends are cut to the data: start 0.8 with width 0.5 shows
// 160 to 200, and start -0.1 with width 0.5 shows 0 to 80.
bool KxGraphPanel::setApeture(double start, double width)
{
    double lo = 0, hi = 0;
    findXExtents(lo, hi);
    if (!std::isfinite(lo) || !std::isfinite(hi))
        return false;
    const double span = hi - lo;
    if (!xRange.setLimits(lo + span * std::max(start, 0.0), lo + span * std::min(start + width, 1.0)))
        return false;
    xRange.computeGrid(true);
    repaint();
    return true;
}

// The inverse of setApeture, but without cutting: a window from -100 to 300 over data from 0 to
// 200 gives start -0.5 and width 2. Data without an extent gives false, as the fractions would
// divide by zero.
bool KxGraphPanel::getApeture(double& start, double& width) const
{
    double lo = 0, hi = 0;
    findXExtents(lo, hi);
    const double span = hi - lo;
    if (!std::isfinite(lo) || !std::isfinite(hi) || !(span > 0))
        return false;
    double xmin = 0, xmax = 0;
    xRange.getLimits(xmin, xmax);
    start = (xmin - lo) / span;
    width = (xmax - lo) / span - start;
    return true;
}

// ---- zoom ------------------------------------------------------------------------------------

bool KxGraphPanel::canZoom(double a, double b) { return KxGraphPanelZoom::canZoom(a, b); }

// A view holds both ranges, so one undo brings back X and Y together. A new step makes the views
// waiting for redo pointless, hence the clearing.
void KxGraphPanel::pushView()
{
    undoStack.push(View{xRange, yRange});
    redoStack.clear();
}

void KxGraphPanel::applyView(const View& view)
{
    // The view comes back exactly as it was recorded (limits, grid, unit):
    // snapping it again would turn a box zoom into a different window. The
    // data bounds stay those of now.
    auto restore = [](KxRange& range, const KxRange& saved) {
        double boundsMin = 0, boundsMax = 0;
        range.getBounds(boundsMin, boundsMax);
        range = saved;
        range.setBounds(boundsMin, boundsMax);
    };
    restore(xRange, view.x);
    restore(yRange, view.y);
}

// Moves each end by a quarter of the span. Inwards 0 to 8 becomes 2 to 6, half the span about the
// same centre; outwards 2 to 6 becomes 1 to 7. Zooming out is thus not the reverse of zooming in;
// undoZoom is.
bool KxGraphPanel::zoomStep(bool inward, bool onX, bool onY)
{
    // Recorded before the steps, which change the ranges in place.
    pushView();
    bool changed = false;
    auto step = [&](KxRange& range, bool timeAllowed) {
        double min = 0, max = 0;
        range.getLimits(min, max);
        const double q = (max - min) / 4;
        const double a = inward ? min + q : min - q;
        const double b = inward ? max - q : max + q;
        // canZoom decides whether the new window is acceptable, but an X range in mode 1, the one
        // labelled as time, may pass without it. setLimits can still refuse, and then the range
        // and its grid stay as they were.
        if ((canZoom(a, b) || (timeAllowed && range.getMode() == 1)) && range.setLimits(a, b)) {
            range.computeGrid(true);
            changed = true;
        }
    };
    if (onX)
        step(xRange, true);
    if (onY)
        step(yRange, false);
    // Posted whenever X was asked for, whether or not it changed. A step in Y alone concerns no
    // other graph and posts nothing.
    if (onX)
        actionEvent("axis.modified");
    repaint();
    return changed;
}

bool KxGraphPanel::zoomIn() { return zoomStep(true, true, true); }
bool KxGraphPanel::zoomInX() { return zoomStep(true, true, false); }
bool KxGraphPanel::zoomInY() { return zoomStep(true, false, true); }
bool KxGraphPanel::zoomOut() { return zoomStep(false, true, true); }
bool KxGraphPanel::zoomOutX() { return zoomStep(false, true, false); }
bool KxGraphPanel::zoomOutY() { return zoomStep(false, false, true); }

bool KxGraphPanel::undoZoom()
{
    if (undoStack.isEmpty())
        return false;
    // Pushed straight onto the stack. If A, B and C were shown in turn, undoing in C puts C here
    // and shows B again.
    redoStack.push(View{xRange, yRange});
    applyView(undoStack.pop());
    actionEvent("axis.modified");
    repaint();
    return true;
}

bool KxGraphPanel::redoZoom()
{
    if (redoStack.isEmpty())
        return false;
    // Not through pushView, which would clear the views still waiting for redo.
    undoStack.push(View{xRange, yRange});
    applyView(redoStack.pop());
    actionEvent("axis.modified");
    repaint();
    return true;
}

// Takes two panel pixels in either order. It records no view and posts no event, so the caller
// sees to both if they are wanted.
bool KxGraphPanel::zoomIndex(int px1, int px2)
{
    const double a = toRealX(std::min(px1, px2));
    const double b = toRealX(std::max(px1, px2));
    if (!(canZoom(a, b) || xRange.getMode() == 1) || !xRange.setLimits(a, b))
        return false;
    xRange.computeGrid(true);
    repaint();
    return true;
}

// ---- labels ---------------------------------------------------------------------------------

KxString KxGraphPanel::toLabel(double value, int precision, double min, double max, bool asTime) const
{
    // The mode belongs to X, so code that formats a Y value must pass asTime as false, or it would
    // come out as a time.
    if (asTime && xRange.getMode() == 1)
        return KxGraphAxisScale::timeLabel(value, xRange.getTimeUnit());
    return KxDouble::toLabel(value, precision, min, max);
}

KxString KxGraphPanel::toLabelFixed(double value, int precision, double min, double max, bool asTime) const
{
    if (asTime && xRange.getMode() == 1)
        return KxGraphAxisScale::timeLabel(value, xRange.getTimeUnit());
    return KxDouble::toLabelFixed(value, precision, min, max);
}

// ---- tooltip and cross hair -------------------------------------------------------------------

CString KxGraphPanel::getTooltipText(const CPoint& point)
{
    // The cross hair has a text box of its own, so the values are left out of the tooltip while it
    // is enabled.
    if (!plotContains(point) || crossHairEnabled || !toolTipEnabled)
        return KxPanel::getTooltipText(point);
    const int dx = std::max(2, xRange.getPrecision());
    const int dy = std::max(2, yRange.getPrecision());
    const double x = toRealX(point.x);
    KxString text("x:\t");
    text += manualPrecisionEnabled ? KxDouble::toLabelFixed(x, manualPrecision) : KxDouble::toLabel(x, dx);
    for (int k = 0; KxCurve* curve = getCurve(k); ++k) {
        KxRecordProducer* record = recordOf(curve);
        if (!record || !record->getYData() || record->getSampleCount() <= 0)
            continue;
        // A curve without a value at this place gets no line, but k still counts it: y3 is the
        // third curve even when the second is missing.
        const double v = record->getValueAt(record->findIndex(x));
        if (std::isnan(v))
            continue;
        KxString line;
        line.format("\ny%d:\t", k + 1);
        text += line;
        text += manualPrecisionEnabled ? KxGraphAxisScale::formatFixed(v, manualPrecision)
                                       : KxDouble::toLabel(v, dy);
    }
    return CString(text.c_str());
}

// Moves the point onto a sample of the active curve: the pixel becomes an X value, the value a
// sample index, and the sample goes back to pixels. The index is held within 0 to n - 1. CPoint(0,
// 0) stands for no point.
CPoint KxGraphPanel::calculateCrosshair(const CPoint& point)
{
    KxRecordProducer* record = recordOf(getActiveCurve());
    const int n = record ? record->getSampleCount() : 0;
    if (!plotContains(point) || n <= 0 || !record->getXData())
        return CPoint(0, 0);
    const int i = std::clamp(record->findIndex(toRealX(point.x)), 0, n - 1);
    return CPoint(plotRect.left + toLogicalX(record->getXData()[i]),
                  plotRect.top + toLogicalY(record->getValueAt(i)));
}

// The values are read back from the pixel, even for a point snapped to a sample, so they are as
// fine as one pixel: 0.05 for a range of 10 over 200 pixels. They get one decimal more than the
// range's own precision, and at least two.
KxString KxGraphPanel::getCrossHairText(const CPoint& point)
{
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    xRange.getLimits(xmin, xmax);
    yRange.getLimits(ymin, ymax);
    const double x = toRealX(point.x);
    const double y = toRealY(point.y);
    int dx = std::max(2, xRange.getPrecision() + 1);
    int dy = std::max(2, yRange.getPrecision() + 1);
    KxString text(xLabel);
    text += ": ";
    if (manualPrecisionEnabled) {
        text += toLabelFixed(x, manualPrecision, xmin, xmax, true);
    } else {
        text += toLabel(x, dx, xmin, xmax, true);
    }
    text += " ";
    text += yLabel;
    text += ": ";
    text += manualPrecisionEnabled ? toLabelFixed(y, manualPrecision, ymin, ymax, false)
                                   : toLabel(y, dy, ymin, ymax, false);
    return text;
}

// The 4 added to each side of the extent leave the 2 pixels of space at which paintCrossHair
// starts the text. The box stands up and to the right of the point: with a grid of 16, a point at
// (100, 100) and a text of 60 by 12, it covers (108, 80) to (172, 96).
CRect KxGraphPanel::crossHairBox(const CPoint& point, const KxString& text, KxGraphics& g) const
{
    const int grid = dotsPerGrid();
    g.setFont(pFont);
    CSize extent = g.getDC()->GetTextExtent(text.c_str(), int(text.length()));
    CRect box(0, 0, extent.cx + 4, extent.cy + 4);
    box.OffsetRect(point.x + grid / 2, point.y - grid / 4 - box.Height());
    return box;
}

// Calls draw once for every device getGraphics gives, from index 0 until the first null. That can
// be several times or not at all, so draw must not rely on a single call; showCrossHair keeps a
// flag for that reason.
template <class Draw>
void KxGraphPanel::drawInverted(Draw&& draw)
{
    for (int index = 0;; ++index) {
        CDC* device = getGraphics(index);
        if (!device)
            break;
        KxGraphics g(device, true);
        draw(g);
    }
}

// Used for the direct drawing as well as for a repaint, so it takes point, text and box from the
// fields and works nothing out. hairShown must be set before the call.
void KxGraphPanel::paintCrossHair(KxGraphics& g) const
{
    if (!hairShown)
        return;
    drawHorzHair(g, crossHairPoint);
    drawVertHair(g, crossHairPoint);
    KxGraphics box(g);
    box.setColor(GetSysColor(COLOR_INFOBK));
    box.fillRect(crossHairRect);
    box.setColor(GetSysColor(COLOR_INFOTEXT));
    box.drawRect(crossHairRect);
    CDC* device = box.getDC();
    device->SetBkMode(TRANSPARENT);
    device->SetTextColor(GetSysColor(COLOR_INFOTEXT));
    device->SetTextAlign(TA_LEFT | TA_TOP);
    box.setFont(pFont);
    box.drawString(crossHairText.c_str(), crossHairRect.left + 2, crossHairRect.top + 2);
}

// A repaint wipes away the inverted lines. Were they not drawn again here, the next erasing
// inversion would draw them instead. None of them belongs on a printed page.
void KxGraphPanel::paintOverlays(KxGraphics& g) const
{
    if (g.isPrinting() || !isShowing())
        return;
    for (double x : vertHairs) {
        const int px = plotRect.left + toLogicalX(x);
        drawVertHair(g, CPoint(px, plotRect.top));
    }
    if (trackerShown)
        drawTracker(g, rBox);
    paintCrossHair(g);
}

// A hair already on screen has to be hidden before the point moves, as mouseDragged does, because
// the old point is needed to erase it. The box is measured before anything is drawn, and hairShown
// is set in between, since paintCrossHair draws nothing without it.
void KxGraphPanel::showCrossHair(const CPoint& point)
{
    crossHairPoint = measuringEnabled ? calculateCrosshair(point) : point;
    crossHairText = getCrossHairText(crossHairPoint);
    bool measured = false;
    drawInverted([&](KxGraphics& g) {
        if (!measured) {
            crossHairRect = crossHairBox(crossHairPoint, crossHairText, g);
            measured = true;
        }
    });
    hairShown = true;
    // A repaint meanwhile draws the same again over the finished picture.
    drawInverted([&](KxGraphics& g) { paintCrossHair(g); });
}

void KxGraphPanel::hideCrossHair()
{
    if (!hairShown)
        return;
    // Erase the hairs (a second inversion), then repaint under the box.
    drawInverted([&](KxGraphics& g) {
        drawHorzHair(g, crossHairPoint);
        drawVertHair(g, crossHairPoint);
    });
    // Cleared before the repaint, or paintOverlays would draw the hair again. The area is one
    // pixel larger on each side, so that the frame of the box goes too.
    hairShown = false;
    CRect under = crossHairRect;
    under.InflateRect(1, 1);
    repaintRect(under);
}

// ---- overlays for the frame ------------------------------------------------------------------

void KxGraphPanel::drawVertHair(double x)
{
    // Works as a switch: the first call with a value shows the hair, the second removes it. The
    // values are compared exactly, so the caller must pass the same double both times.
    auto found = std::find(vertHairs.begin(), vertHairs.end(), x);
    if (found != vertHairs.end())
        vertHairs.erase(found);
    else
        vertHairs.push_back(x);
    double xmin = 0, xmax = 0;
    xRange.getLimits(xmin, xmax);
    // The list has been changed by now even if the value lies outside the window. Such a hair is
    // not drawn here, but paintOverlays shows it once the range has moved over it.
    if (!(x >= xmin && x <= xmax))
        return;
    const int px = plotRect.left + toLogicalX(x);
    drawInverted([&](KxGraphics& g) { drawVertHair(g, CPoint(px, plotRect.top)); });
}

// Goes through drawVertHair because emptying the list alone would leave the inverted lines on the
// screen.
void KxGraphPanel::clearVertHairs()
{
    while (!vertHairs.empty())
        drawVertHair(vertHairs.back());
}

// ---- drawing primitives ----------------------------------------------------------------------

void KxGraphPanel::drawBackground(KxGraphics& g)
{
    KxPanel::paint(g);
    if (!isShowing())
        return;
    // Inverted colours win over the tint of the active graph, and a printed page does not get the
    // tint.
    COLORREF fill = GetSysColor(COLOR_WINDOW);
    if (isInvertColors())
        fill = 0x000000;
    else if (active && !g.isPrinting())
        fill = kActiveTint;
    g.setColor(fill);
    g.fillRect(plotRect);
}

// Each line is worked out from the first one as first + k * grid; adding the grid again and again
// would pile up rounding errors. The negated test also ends the method when the spacing is NaN.
void KxGraphPanel::drawXGrid(KxGraphics& g) const
{
    const KxGraphAxisScale scale = getXScale();
    if (!isShowing() || !(scale.pixelsPerStep(plotRect.Width()) >= minXGridPixels))
        return;
    g.setColor(isInvertColors() ? kGridGreyInverted : kGridGrey);
    const double first = scale.firstGridValue();
    for (int k = 0; k < kMaxGridLines; ++k) {
        const double x = first + k * scale.grid;
        if (x > scale.maximum)
            break;
        const int px = plotRect.left + scale.toPixel(x, plotRect.Width());
        g.drawLine(px, plotRect.top, px, plotRect.bottom);
    }
}

void KxGraphPanel::drawYGrid(KxGraphics& g) const
{
    double ymin = 0, ymax = 0;
    yRange.getLimits(ymin, ymax);
    const double grid = yRange.getGrid();
    const double span = ymax - ymin;
    if (!isShowing() || !(grid > 0) || !(span > 0) || !(plotRect.Height() / span * grid >= minYGridPixels))
        return;
    g.setColor(isInvertColors() ? kGridGreyInverted : kGridGrey);
    // The 0.01 keeps a line that falls on the lower limit: a quotient of 3.0000001 from rounding
    // would go up to 4, but less 0.01 it gives 3.
    const double first = std::ceil(ymin / grid - 0.01) * grid;
    for (int k = 0; k < kMaxGridLines; ++k) {
        const double y = first + k * grid;
        if (y > ymax)
            break;
        const int py = plotRect.top + toLogicalY(y);
        g.drawLine(plotRect.left, py, plotRect.right, py);
    }
}

// planTicks decides between labelled ticks and just two labels at the ends. The end labels are
// aligned inwards, the left one from the left edge and the right one up to the right edge, so they
// stay under the plot.
void KxGraphPanel::drawXAxis(KxGraphics& g) const
{
    if (!isShowing())
        return;
    const int grid = dotsPerGrid();
    const KxGraphAxisScale scale = getXScale();
    const int width = plotRect.Width();
    const bool ticks = std::lround(scale.pixelsPerStep(width)) >= minXGridPixels;
    const auto plan = scale.planTicks(width, grid, ticks, false, kMaxGridLines);
    CDC* device = g.getDC();
    g.setColor(0x000000);
    g.setFont(pFont);
    device->SetBkMode(TRANSPARENT);
    device->SetTextColor(0x000000);
    device->SetTextAlign(TA_CENTER | TA_TOP);
    const int labelTop = plotRect.bottom + grid / 4;
    for (const auto& tick : plan.major) {
        const int px = plotRect.left + tick.offset;
        g.drawLine(px, plotRect.bottom, px, plotRect.bottom + grid / 4);
        if (tick.labelled && !plan.endLabels)
            g.drawString(KxDouble::toLabel(tick.value, scale.precision, scale.minimum, scale.maximum).c_str(),
                         px, labelTop);
    }
    if (plan.endLabels) {
        // Rounding can turn zero into something like 1e-17. Anything nearer to zero than a
        // thousandth of the span, 0.01 for a span of 10, is written as 0.0.
        const double epsilon = scale.span() * 0.001;
        auto endLabel = [&](double v) {
            return std::fabs(v) < epsilon ? KxString("0.0")
                                          : KxDouble::toLabel(v, scale.precision, scale.minimum, scale.maximum);
        };
        device->SetTextAlign(TA_LEFT | TA_TOP);
        g.drawString(endLabel(scale.minimum).c_str(), plotRect.left, labelTop);
        device->SetTextAlign(TA_RIGHT | TA_TOP);
        g.drawString(endLabel(scale.maximum).c_str(), plotRect.right, labelTop);
    }
}

void KxGraphPanel::drawYAxis(KxGraphics& g) const
{
    if (!isShowing())
        return;
    const int grid = dotsPerGrid();
    double ymin = 0, ymax = 0;
    yRange.getLimits(ymin, ymax);
    const double step = yRange.getGrid();
    const double span = ymax - ymin;
    const int precision = yRange.getPrecision();
    const double epsilon = span * 0.001;
    const double stepPixels = span > 0 ? plotRect.Height() / span * step : 0.0;
    CDC* device = g.getDC();
    g.setColor(isInvertColors() ? 0xFFFFFF : 0x000000);
    g.setFont(pFont);
    device->SetBkMode(TRANSPARENT);
    device->SetTextColor(0x000000);
    device->SetTextAlign(TA_RIGHT | TA_TOP);
    LOGFONT medium{};
    // The labels are aligned by their top, so they are raised by about a third of the font height
    // to stand beside their tick: a height of 12 gives 12 / 3 + 1 = 5. The height may be stored as
    // a negative number, hence the absolute value; without a font the grid serves.
    const int raise = (pMedFont && pMedFont->GetLogFont(&medium) ? std::abs(medium.lfHeight) : grid) / 3 + 1;
    auto label = [&](double v) {
        return std::fabs(v) < epsilon ? KxString("0.0") : KxDouble::toLabel(v, precision, ymin, ymax);
    };
    // Ticks need two thirds of a grid between them, 8 pixels for a grid of 12, or the labels would
    // run together. If there is less room, only the two limits are labelled below.
    if (step > 0 && std::lround(stepPixels) >= minYGridPixels && stepPixels >= 2.0 * grid / 3) {
        const double first = std::ceil(ymin / step - 0.01) * step;
        for (int k = 0; k < kMaxGridLines; ++k) {
            const double y = first + k * step;
            // The epsilon lets the top tick through when rounding puts it just above ymax.
            if (y > ymax + epsilon)
                break;
            const int py = plotRect.top + toLogicalY(y);
            g.drawLine(plotRect.left - grid / 4, py, plotRect.left, py);
            g.drawString(label(y).c_str(), plotRect.left - grid / 4 - 1, py - raise);
        }
        return;
    }
    g.drawString(label(ymin).c_str(), plotRect.left - grid / 4 - 1, plotRect.bottom - raise);
    g.drawString(label(ymax).c_str(), plotRect.left - grid / 4 - 1, plotRect.top - raise);
}

// Draws the ticks across the horizontal line at yIntercept, a quarter of a grid to each side. The
// test of the pixels per step also limits the loop: with at least one pixel per step it makes no
// more passes than the plot is wide, give or take one.
void KxGraphPanel::drawTicks(KxGraphics& g) const
{
    const double step = xRange.getGrid();
    double xmin = 0, xmax = 0;
    xRange.getLimits(xmin, xmax);
    if (!(step > 0) || !std::isfinite(xmin) || !std::isfinite(xmax) || xmax <= xmin)
        return;
    const double pixelsPerStep = step / (xmax - xmin) * plotRect.Width();
    if (pixelsPerStep < minXGridPixels)
        return;
    const int quarter = KxCanvas::getDotsPerGrid() / 4;
    const int y = plotRect.top + toLogicalY(yIntercept);
    CPen pen(PS_SOLID, 1, COLORREF(0x000000));
    CPen* old = g.getDC()->SelectObject(&pen);
    for (double x = std::ceil(xmin / step) * step; x <= xmax; x += step) {
        const int px = plotRect.left + toLogicalX(x);
        g.getDC()->MoveTo(px, y - quarter);
        g.getDC()->LineTo(px, y + quarter);
    }
    // The pen is a local object and must be out of the device before it is destroyed.
    g.getDC()->SelectObject(old);
}

void KxGraphPanel::drawXIntercept(KxGraphics& g) const
{
    double xmin = 0, xmax = 0;
    xRange.getLimits(xmin, xmax);
    if (!isShowing() || !(xIntercept >= xmin && xIntercept <= xmax))
        return;
    g.setColor(isInvertColors() ? 0xFFFFFF : 0x000000);
    const int px = plotRect.left + toLogicalX(xIntercept);
    g.drawLine(px, plotRect.top, px, plotRect.bottom);
}

void KxGraphPanel::drawYIntercept(KxGraphics& g) const
{
    double ymin = 0, ymax = 0;
    yRange.getLimits(ymin, ymax);
    if (!isShowing() || !(yIntercept >= ymin && yIntercept <= ymax))
        return;
    g.setColor(isInvertColors() ? 0xFFFFFF : 0x000000);
    const int py = plotRect.top + toLogicalY(yIntercept);
    g.drawLine(plotRect.left, py, plotRect.right, py);
}

void KxGraphPanel::drawCurves(KxGraphics& g) const
{
    // Without a plot area there is nothing to map onto.
    if (!isShowing() || plotRect.IsRectEmpty() || !g.contains(plotRect))
        return;
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    xRange.getLimits(xmin, xmax);
    yRange.getLimits(ymin, ymax);
    KxGraphics plot(g);
    // Samples may lie outside the Y limits after a zoom; the clip keeps their lines off the
    // margins and the labels.
    plot.clipRect(plotRect);
    for (int i = 0; KxCurve* curve = getCurve(i); ++i) {
        KxRecordProducer* record = recordOf(curve);
        if (!record)
            continue;
        // A black curve would vanish on the black background, so it is painted white. Only this
        // local colour changes, not the curve's own.
        COLORREF colour = curve->getLineColor();
        if (isInvertColors() && colour == 0x000000)
            colour = 0xFFFFFF;
        KxCurve::WavePainter painter(record, colour, curve->getRenderStyle(), curve->getLineWidth());
        painter.mapCoords(xmin, xmax, ymin, ymax);
        // The painter gets the address of the curve's own reduction. It lives for one pass of the
        // loop, so it does not outlast the curve.
        painter.setReduction(&curve->getReduction());
        painter.paint(plot, plotRect);
    }
}

void KxGraphPanel::drawMarkers(KxGraphics& g) const
{
    double xmin = 0, xmax = 0;
    xRange.getLimits(xmin, xmax);
    if (!isShowing())
        return;
    // A marker outside the window or not yet placed is skipped; the negated test catches NaN too.
    auto marker = [&](double x, bool shown, COLORREF colour) {
        if (!shown || !(x >= xmin && x <= xmax))
            return;
        g.setColor(colour, 1, 2);
        const int px = plotRect.left + toLogicalX(x);
        g.drawLine(px, plotRect.top, px, plotRect.bottom);
    };
    marker(markerX, isMarkerXEnabled(), kMarkerXColour);
    marker(markerO, isMarkerOEnabled(), kMarkerOColour);
}

void KxGraphPanel::drawTrigger(KxGraphics& g) const
{
    double xmin = 0, xmax = 0;
    xRange.getLimits(xmin, xmax);
    if (!isShowing() || !(triggerTime >= xmin && triggerTime <= xmax))
        return;
    g.setColor(isInvertColors() ? 0xFFFFFF : kTriggerColour, 1, 2);
    const int px = plotRect.left + toLogicalX(triggerTime);
    g.drawLine(px, plotRect.top, px, plotRect.bottom);
}

// Inverts, so calls come in pairs: the second one, with the same rectangle and the same iTrack,
// erases the first. Both must therefore stay unchanged between drawing and erasing. A band that is
// still one pixel wide is inverted twice in one call and does not show.
void KxGraphPanel::drawTracker(KxGraphics& g, const CRect& rect) const
{
    if (!isShowing())
        return;
    CRect box = rect;
    box.NormalizeRect();
    InvertingMode inverting(g);
    g.setColor(0x000000);
    auto inside = [&](int x, int y) { return x > plotRect.left && x < plotRect.right - 1 && y > plotRect.top && y < plotRect.bottom - 1; };
    switch (iTrack) {
    case 1:
        for (int x : {box.left, box.right})
            if (inside(x, plotRect.top + 1))
                g.drawLine(x, plotRect.top, x, plotRect.bottom);
        break;
    case 2:
        for (int y : {box.top, box.bottom})
            if (inside(plotRect.left + 1, y))
                g.drawLine(plotRect.left, y, plotRect.right, y);
        break;
    case 3:
        if (!crossHairEnabled) {
            g.drawLine(box.left, box.top, box.right, box.top);
            g.drawLine(box.right, box.top, box.right, box.bottom);
            g.drawLine(box.right, box.bottom, box.left, box.bottom);
            g.drawLine(box.left, box.bottom, box.left, box.top);
        }
        break;
    default:
        break;
    }
}

void KxGraphPanel::drawHorzHair(KxGraphics& g, const CPoint& point) const
{
    if (!isShowing() || !plotContains(point))
        return;
    InvertingMode inverting(g);
    g.setColor(0x000000);
    g.drawLine(plotRect.left, point.y, plotRect.right, point.y);
}

// Tests only the horizontal position, so callers that know just an X value can pass the top of the
// plot.
void KxGraphPanel::drawVertHair(KxGraphics& g, const CPoint& point) const
{
    if (!isShowing() || point.x < plotRect.left || point.x >= plotRect.right)
        return;
    InvertingMode inverting(g);
    g.setColor(0x000000);
    g.drawLine(point.x, plotRect.top, point.x, plotRect.bottom);
}

// The order matters: the background fills the whole plot and would cover whatever was drawn before
// it, and the intercept lines go over the grid. withTicks lets a caller leave out the ticks even
// when their flag is set.
void KxGraphPanel::paintBackdrop(KxGraphics& g, bool withTicks)
{
    drawBackground(g);
    if (isGridEnabled()) {
        drawXGrid(g);
        drawYGrid(g);
    }
    if (withTicks && isTicksEnabled())
        drawTicks(g);
    if (xAxisVisible)
        drawXAxis(g);
    drawYAxis(g);
    if (isXInterEnabled())
        drawXIntercept(g);
    if (isYInterEnabled())
        drawYIntercept(g);
}

void KxGraphPanel::paintTriggerAndMarkers(KxGraphics& g) const
{
    if (isTriggerEnabled())
        drawTrigger(g);
    if (isMarkerXEnabled() || isMarkerOEnabled())
        drawMarkers(g);
}

// Later steps lie over earlier ones, so markers stay visible across the curves. The overlays come
// last because they invert what is already there.
void KxGraphPanel::paint(KxGraphics& g)
{
    paintBackdrop(g, false);
    drawCurves(g);
    paintTriggerAndMarkers(g);
    paintOverlays(g);
}

// ---- layout --------------------------------------------------------------------------------

CSize KxGraphPanel::getMinimumSize()
{
    const int g = dotsPerGrid();
    return CSize(12 * g, 4 * g);
}

CSize KxGraphPanel::getPreferredSize()
{
    const int g = dotsPerGrid();
    return CSize(40 * g, 200 * g);
}

// Sets the margins, derives plotRect from them and then places pane and legend, which both need
// the new rectangle. Everything that maps values to pixels reads plotRect, so a changed margin,
// legend mode or axis takes effect only through here.
void KxGraphPanel::doLayout()
{
    KxPanel::doLayout();
    const int g = dotsPerGrid();
    // Inside a graph frame the frame's margins, so that every graph of the
    // stack has the plot width of the frame's time axis.
    const KxGraphFrame* frame = nullptr;
    for (KxContainer* parent = getParent(); parent && !frame; parent = parent->getParent())
        frame = dynamic_cast<const KxGraphFrame*>(parent);
    if (legendMode == 1) {
        leftMargin = frame ? frame->getLeftMargin() : 9 * g;
        topMargin = g / 2;
    } else {
        leftMargin = 3 * g;
        topMargin = g;
    }
    rightMargin = frame ? frame->getRightMargin() : 5 * g;
    bottomMargin = g / 2;
    CRect plot = getClientRect();
    plot.left += leftMargin;
    plot.top += topMargin;
    plot.right -= rightMargin;
    plot.bottom -= bottomMargin;
    // Room for the tick marks and labels of the axis: with a grid of 10 the plot ends 5 + 15 = 20
    // pixels above the bottom.
    if (xAxisVisible)
        plot.bottom -= bottomMargin + g;
    // Gives back all but one grid of the right margin. With a grid of 10, a margin of 50 and a
    // client width of 400, the plot ends at 390 instead of 350.
    if (!getOption(KEEP_RIGHT_MARGIN))
        plot.right += rightMargin - g;
    // A panel smaller than its margins gets an empty plot, not one of negative width or height.
    if (plot.right < plot.left)
        plot.right = plot.left;
    if (plot.bottom < plot.top)
        plot.bottom = plot.top;
    plotRect = plot;
    if (KxAnnotationPane* pane = getAnnotationPane()) {
        pane->setBounds(plotRect);
        // Annotations keep their place relative to the plot. When its width goes from 200 to 300,
        // the ratio is 1.5 and a left edge at 40 moves to 60. Empty rectangles are left out, since
        // the ratio would divide by zero or squeeze the annotations to nothing.
        if (!previousPlotRect.IsRectEmpty() && !plotRect.IsRectEmpty() && previousPlotRect != plotRect) {
            const double sx = double(plotRect.Width()) / previousPlotRect.Width();
            const double sy = double(plotRect.Height()) / previousPlotRect.Height();
            auto scaled = [](double v, double ratio) { return KxCoordinates::truncate(v * ratio + 0.5); };
            for (int i = 0; i < pane->getComponentCount(); ++i) {
                KxComponent* annotation = pane->getComponent(i);
                const CRect b = annotation->getBounds();
                annotation->setBounds(CRect(scaled(b.left, sx), scaled(b.top, sy), scaled(b.right, sx),
                                            scaled(b.bottom, sy)));
            }
        }
    }
    // Stored after the scaling, which needs the old size; the same size next time then moves
    // nothing.
    previousPlotRect = plotRect;
    layoutLegend();
}

// Gives the curves colour, check mark and place by their position in the list, so with automatic
// colouring the curves behind a removed one change colour. It needs the plotRect of the present
// layout.
void KxGraphPanel::layoutLegend()
{
    const int g = dotsPerGrid();
    const int count = getCurveCount();
    if (count == 0)
        return;
    if (activeIndex >= count)
        activeIndex = count - 1;
    const CRect client = getClientRect();
    for (int i = 0; KxCurve* curve = getCurve(i); ++i) {
        if (isAutoColoring())
            curve->setLineColor((isInvertColors() ? cColors2 : cColors1)[i % 6], false);
        curve->setChecked(i == activeIndex);
        if (legendMode == 1) {
            // One slice of the plot's height each, left of the plot.
            const int slice = std::max(1, plotRect.Height() / count);
            // With a height of 200, four curves and a grid of 10, the slices are 50 high and start
            // at 0, 50, 100 and 150, each holding an entry of 14. When many curves share the plot,
            // the entry shrinks to its slice.
            const int height = std::min(slice, g + 4);
            const int top = plotRect.top + i * slice;
            // A margin of three grids or less has no room for a legible entry, so the curve's
            // entry is hidden.
            curve->setVisible(plotRect.left - client.left > 3 * g);
            curve->setBounds(CRect(client.left + g / 4, top, plotRect.left - g / 2, top + height));
        } else if (legendMode == 0) {
            // Equal shares of the plot's width along the top margin.
            const int share = std::max(1, plotRect.Width() / count);
            const int left = plotRect.left + i * share;
            curve->setVisible(true);
            curve->setBounds(CRect(left, client.top, left + share, plotRect.top));
        }
    }
}

// ---- copying and pasting data -------------------------------------------------------------

bool KxGraphPanel::formatData(double xFrom, double xTo, KxString& text) const
{
    // Builds a comma-separated table: a line with the names, then one line for each row. A curve
    // without a record gets no column, and without any record the method returns false and leaves
    // text as it was.
    std::vector<KxRecordProducer*> records;
    for (int i = 0; KxCurve* curve = getCurve(i); ++i)
        if (KxRecordProducer* record = recordOf(curve))
            records.push_back(record);
    if (records.empty())
        return false;
    // The rows are the samples of the last curve.
    const RowSpan rows = rowsBetween(*records.back(), xFrom, xTo);
    // The growth step is shared by all strings. It is raised to 65536 because the table is put
    // together from very many small pieces, and it must be restored before the method returns.
    const unsigned savedIncrement = KxString::getIncrement();
    KxString::setIncrement(1 << 16);
    text = "Domain";
    for (KxRecordProducer* record : records) {
        text += ',';
        text += record->getTraceName();
    }
    text += '\n';
    const bool asDate = xRange.getMode() == 1;
    // The domain column is that of the record the rows come from.
    const KxRecordProducer& rowSource = *records.back();
    for (int i = rows.first; i <= rows.last; ++i) {
        const double x = i < rowSource.getSampleCount() && rowSource.getXData() ? rowSource.getXData()[i]
                                                                                : KxDouble::NaN;
        // A row without a finite domain value keeps its line with a blank first cell. Times are
        // rounded to the nearest whole unit first: 10.6 becomes 11.
        if (!std::isfinite(x))
            text += " ";
        else if (asDate)
            text += KxDate(std::trunc(x + 0.5)).toString("%Y %b %d %H:%M:%S");
        else
            text += KxGraphAxisScale::formatFixed(x, 6);
        // Other curves (another rate, start or offset) are read at the row's
        // time: the sample at or before it, blank outside their own samples.
        for (KxRecordProducer* record : records) {
            const int k = record == &rowSource ? i : record->findIndexAtOrBefore(x);
            appendCell(text, k >= 0 && k < record->getSampleCount() ? record->getValueAt(k) : KxDouble::NaN);
        }
        text += '\n';
    }
    KxString::setIncrement(savedIncrement);
    return true;
}

void KxGraphPanel::copyToClipboard(const KxString& text) const
{
    CWnd* owner = nullptr;
    KxClipboard::setData(text.c_str(), owner);
}

bool KxGraphPanel::copyData(double xFrom, double xTo) const
{
    KxString text;
    if (!formatData(xFrom, xTo, text))
        return false;
    copyToClipboard(text);
    return true;
}

// The waiting cursor stays until the method returns. The limits are those of the window, so
// zooming also chooses what is copied.
bool KxGraphPanel::copyVisibleData() const
{
    CWaitCursor wait;
    double xmin = 0, xmax = 0;
    xRange.getLimits(xmin, xmax);
    if (!std::isfinite(xmin) || !std::isfinite(xmax))
        return false;
    return copyData(xmin, xmax);
}

bool KxGraphPanel::copyEntireData() const
{
    CWaitCursor wait;
    double xmin = 0, xmax = 0;
    findXExtents(xmin, xmax);
    if (!std::isfinite(xmin) || !std::isfinite(xmax))
        return false;
    return copyData(xmin, xmax);
}

// The markers may stand in either order. A marker that was never placed is NaN and ends the copy
// here.
bool KxGraphPanel::copyMarkerBoundedData() const
{
    CWaitCursor wait;
    if (!isMarkersEnabled() || !std::isfinite(markerX) || !std::isfinite(markerO))
        return false;
    return copyData(std::min(markerX, markerO), std::max(markerX, markerO));
}

// Reads the text twice: the first line is scanned once to count the columns and make a curve for
// each, then everything is read from the start. On true the new curves in the list belong to the
// caller, who must add or delete them. An empty first line gives false.
bool KxGraphPanel::pasteRawData(KxVector<KxCurve>& curves, const char* text, int length)
{
    if (!text || length <= 0)
        return false;
    const int firstEnd = lineEnd(text, length, 0);
    std::string token;
    std::vector<KxCurve*> made;
    // A graph takes at most maximumCurves curves: further columns would be
    // made only to be refused, so a pasted line of a million cells costs nothing.
    for (int pos = 0; int(made.size()) < maximumCurves && nextToken(text, firstEnd, pos, token);) {
        auto* curve = new KxCurve;
        KxRecord& record = curve->getOwnRecord();
        record.create(1, 0, 1024);
        record.selectTrace(0);
        curve->setProducer(&record);
        made.push_back(curve);
    }
    if (made.empty())
        return false;
    int lineNumber = 0;
    // The first line gives the names, even if it holds numbers; the line number is the domain
    // value of the rest. "A,B", "1,2", "3,4" gives A the samples (1, 1) and (2, 3), and B (1, 2)
    // and (2, 4).
    for (int pos = 0; pos < length;) {
        const unsigned char lead = static_cast<unsigned char>(text[pos]);
        // Reading ends at a line that begins with a zero byte or a character beyond ASCII. Lines
        // read before it are kept.
        if (lead == 0 || lead > 127)
            break;
        const int end = lineEnd(text, length, pos);
        int cursor = pos;
        size_t column = 0;
        bool any = false;
        // Cells beyond the columns of the first line are ignored, and a shorter line simply adds
        // no sample to the remaining curves.
        while (column < made.size() && nextToken(text, end, cursor, token)) {
            any = true;
            KxRecord& record = made[column]->getOwnRecord();
            if (lineNumber == 0) {
                made[column]->setText(token.c_str());
                record.setTraceName(0, token.c_str());
            } else {
                unsigned used = 0;
                const double v = KxDouble::parse(token.c_str(), &used);
                // A token that holds no number is skipped, not read as 0.
                if (used > 0 && std::isfinite(v)) {
                    record.setTraceValue(0, v);
                    record.setDomainValue(lineNumber);
                    record.commit();
                }
            }
            record.setTraceOffset(0, 0.0);
            record.setTraceScale(0, 1.0);
            ++column;
        }
        // Lines without a cell do not count, so blank lines leave no hole in the domain.
        if (any)
            ++lineNumber;
        pos = end + 1;
    }
    for (KxCurve* curve : made)
        curves.addElement(curve);
    return true;
}

bool KxGraphPanel::pasteClipboardData()
{
    CWaitCursor wait;
    unsigned length = 0;
    if (!KxClipboard::getDataLength(CF_TEXT, &length, nullptr) || length <= 1)
        return false;
    // One byte more than reported, all zero, so the strlen below finds an end even if the data
    // brings none.
    std::string buffer(length + 1, '\0');
    if (!KxClipboard::getData(CF_TEXT, buffer.data(), length + 1, nullptr))
        return false;
    KxVector<KxCurve> curves;
    if (!pasteRawData(curves, buffer.c_str(), int(std::strlen(buffer.c_str()))))
        return false;
    for (int i = 0; i < curves.size(); ++i) {
        KxCurve* curve = curves.elementAt(i);
        // Done before the curve is added, because adding it activates it and fits Y over its
        // record.
        curve->recordUpdate();
        // The graph may fill up on the way; a curve it refuses has no other owner and is deleted.
        if (!addCurve(curve))
            delete curve;
    }
    repaint();
    return true;
}

// ---- moving the graph ----------------------------------------------------------------------

void KxGraphPanel::removeGraph()
{
    // Sent through onCommand like a chosen menu entry. The switch there has no case for this code
    // or the two below, so they go on to KxPanel.
    KxEvent e(nullptr, WM_COMMAND, 57712, 0, 0);
    onCommand(e);
}

void KxGraphPanel::raiseGraph()
{
    KxEvent e(nullptr, WM_COMMAND, 57715, 0, 0);
    onCommand(e);
}

void KxGraphPanel::lowerGraph()
{
    KxEvent e(nullptr, WM_COMMAND, 57716, 0, 0);
    onCommand(e);
}

// ---- keys, commands, mouse -------------------------------------------------------------------

bool KxGraphPanel::toggleMeasuringOnKey(const KxEvent& e)
{
    // True means the key was used up. processKeyEvent of this class has no case for H, so code
    // that wants the key has to call this first.
    if (e.kind != KxEvent::CHARACTER || (e.code != 'H' && e.code != 'h'))
        return false;
    setMeasuringEnabled(!isMeasuringEnabled());
    return true;
}

bool KxGraphPanel::toggleCrossHairOnCommand(const KxEvent& e)
{
    // Answers only to the bare command. An event with an action text or a source is a message from
    // a component, whatever its code.
    if (!e.action.isEmpty() || e.code != 103 || e.source)
        return false;
    setCrossHairEnabled(!crossHairEnabled);
    return true;
}

bool KxGraphPanel::processKeyEvent(KxEvent& e)
{
    // Steps to the next curve and from the last back to the first: with three curves, index 2 goes
    // to (2 + 1) % 3 = 0. An index of -1 also leads to 0.
    if (e.kind == KxEvent::KEY_PRESSED && (e.code == VK_TAB || e.code == VK_SPACE)) {
        // Without curves there is nothing to step to.
        const int count = getCurveCount();
        if (count > 0) {
            setActiveCurve(getCurve((activeIndex + 1) % count));
            repaint();
        }
        return true;
    }
    if (e.kind != KxEvent::CHARACTER)
        return KxPanel::processKeyEvent(e);
    switch (e.code) {
    case '+': zoomIn(); return true;
    case '-': zoomOut(); return true;
    case 'P': case 'p':
        if (!undoZoom())
            MessageBeep(MB_OK);
        return true;
    case 'N': case 'n':
        if (!redoZoom())
            MessageBeep(MB_OK);
        return true;
    case 'X': case 'x':
        resetZoomX();
        actionEvent("axis.modified");
        return true;
    case 'Y': case 'y': resetZoomY(); return true;
    case 'R': case 'r':
        resetZoomX();
        resetZoomY();
        actionEvent("axis.modified");
        return true;
    case 'C': case 'c': setCrossHairEnabled(!crossHairEnabled); return true;
    case 'O': case 'o': setOffsetEnabled(!offsetEnabled); return true;
    // Capital and small letter differ here, unlike for the other letters: A switches the pane on
    // or off for input, a shows or hides it.
    case 'A': setAnnotationPaneActive(!isAnnotationPaneActive()); return true;
    case 'a':
        setAnnotationPaneVisible(!isAnnotationPaneVisible());
        repaint();
        return true;
    // Tab and space have already acted as pressed keys; their characters are swallowed so that
    // nothing else responds to them.
    case ' ': case '\t': return true;
    default: return KxPanel::processKeyEvent(e);
    }
}

bool KxGraphPanel::onCommand(KxEvent& e)
{
    // Two kinds of event arrive here. Messages from components carry an action text, or a source
    // with code 0, and are passed on to KxPanel even after they have been handled. Numbered
    // commands follow below and end here when there is a case for them.
    if (!e.action.isEmpty() || (e.code == 0 && e.source)) {
        auto* curve = dynamic_cast<KxCurve*>(e.source);
        // Only curves of this graph count; the same action from any other source goes on
        // untouched.
        if (curve && isChild(curve)) {
            const KxString& action = e.action;
            double xmin = 0, xmax = 0;
            xRange.getLimits(xmin, xmax);
            if (action == "update") {
                repaint();
            } else if (action == "update.scale") {
                updateMarkerLabels();
            } else if (action == "modified") {
                updateOffsetControl();
                actionEvent("modified");
                repaint();
            } else if (action == "activate") {
                // Label and control are refreshed again because setActiveCurve returns early for
                // the curve that is already active.
                setActiveCurve(curve);
                updateMarkerLabels();
                updateOffsetControl();
                actionEvent("activate");
            } else if (action == "CLIP.RANGE") {
                curve->copyData(xmin, xmax);
            } else if (action == "CLIP.ALL") {
                double first = 0, last = 0;
                curve->getXExtents(first, last);
                curve->copyData(first, last);
            }
        }
        return KxPanel::onCommand(e);
    }
    // The codes are shared with updatePopupMenu, which checks and greys the entries by the same
    // numbers, so both have to change together. A handled code returns true even when there was
    // nothing to do.
    switch (e.code) {
    case 900: copyVisibleData(); return true;
    case 901: copyEntireData(); return true;
    case 902: copyMarkerBoundedData(); return true;
    case 151: zoomIn(); return true;
    case 152: zoomOut(); return true;
    case 101:
        if (!undoZoom())
            MessageBeep(MB_OK);
        actionEvent("axis.modified");
        return true;
    case 111:
        if (!redoZoom())
            MessageBeep(MB_OK);
        actionEvent("axis.modified");
        return true;
    case 100: case 210:
        resetZoomX();
        actionEvent("axis.modified");
        return true;
    case 110: case 200: resetZoomY(); return true;
    case 115: setOffsetEnabled(!offsetEnabled); return true;
    case 103: setCrossHairEnabled(!crossHairEnabled); return true;
    case 950: pasteClipboardData(); return true;
    default: return KxPanel::onCommand(e);
    }
}

void KxGraphPanel::mousePressed(KxEvent& e)
{
    if ((e.modifiers & KxEvent::LEFT_BUTTON) && plotContains(e.point)) {
        if (crossHairEnabled) {
            crossHairTracking = true;
            showCrossHair(e.point);
            KxPanel::mousePressed(e);
            // The release must come here wherever it happens, or the hairs
            // would stay on screen.
            if (!getCapture())
                setCapture(this);
            return;
        } else if (iTrack == 0) {
            // Ctrl selects an X band and Shift a Y band; with both held Ctrl wins. No box starts
            // while iTrack is set, not even in another panel.
            iTrack = (e.modifiers & KxEvent::CTRL) ? 1 : (e.modifiers & KxEvent::SHIFT) ? 2 : 3;
            rBox = CRect(e.point, e.point);
            setCapture(this);
            // Set before the drawing, so that a repaint during the drag includes the tracker and
            // the next inversion still erases it.
            trackerShown = true;
            drawInverted([&](KxGraphics& g) { drawTracker(g, rBox); });
            actionEvent(static_cast<const char*>(nullptr));
            return;
        }
    }
    KxPanel::mousePressed(e);
}

void KxGraphPanel::mouseDragged(KxEvent& e)
{
    if (iTrack != 0 && isCaptured(this)) {
        // Erase at the old corner, move it, draw at the new one. Moving first would leave the old
        // box on the screen.
        drawInverted([&](KxGraphics& g) { drawTracker(g, rBox); });
        rBox.right = e.point.x;
        rBox.bottom = e.point.y;
        drawInverted([&](KxGraphics& g) { drawTracker(g, rBox); });
        return;
    }
    if (crossHairTracking) {
        // Outside the plot the hair is only hidden. Tracking goes on, so it returns when the
        // pointer does.
        hideCrossHair();
        if (plotContains(e.point))
            showCrossHair(e.point);
    }
    KxPanel::mouseDragged(e);
}

// The end point is not used: the box ends where the last drag put it, which is also what is on the
// screen.
void KxGraphPanel::endBoxZoom(const CPoint&)
{
    // Erased while iTrack and rBox still have the values it was drawn with.
    drawInverted([&](KxGraphics& g) { drawTracker(g, rBox); });
    trackerShown = false;
    CRect box = rBox;
    box.NormalizeRect();
    // A perfectly level or upright drag has no height or no width, and intersecting an empty
    // rectangle gives an empty one. Without the extra pixel a level X band would lose its width
    // below.
    if (box.Width() < 1)
        box.right = box.left + 1;
    if (box.Height() < 1)
        box.bottom = box.top + 1;
    box.IntersectRect(box, plotRect);
    pushView();
    // A side has to be longer than half a grid, 5 pixels for a grid of 10, so a click or a slight
    // slip does not zoom. The sides are tested separately: a box of 100 by 3 zooms X only.
    const int half = dotsPerGrid() / 2;
    bool changed = false;
    if ((iTrack == 1 || iTrack == 3) && box.Width() > half) {
        const double a = toRealX(box.left);
        const double b = toRealX(box.right);
        if ((canZoom(a, b) || xRange.getMode() == 1) && xRange.setLimits(a, b)) {
            xRange.computeGrid(true);
            changed = true;
        }
    }
    if ((iTrack == 2 || iTrack == 3) && box.Height() > half) {
        // The lower edge gives the smaller value, because pixels grow downwards.
        const double a = toRealY(box.bottom);
        const double b = toRealY(box.top);
        if (canZoom(a, b) && yRange.setLimits(a, b)) {
            yRange.computeGrid(true);
            changed = true;
        }
    }
    // Frees the shared mode; from here on any panel can start a box again.
    iTrack = 0;
    releaseCapture(this);
    if (changed)
        actionEvent("axis.modified");
    setFocus(this);
    repaint();
}

void KxGraphPanel::mouseReleased(KxEvent& e)
{
    if (iTrack != 0 && isCaptured(this)) {
        // Only the button that started the box ends it.
        if (e.message == WM_LBUTTONUP)
            endBoxZoom(e.point);
        return;
    }
    // Wherever the button comes up, a shown cross hair goes away with it.
    const bool tracking = crossHairTracking || hairShown;
    crossHairTracking = false;
    if (tracking) {
        hideCrossHair();
        repaint();
    }
    KxPanel::mouseReleased(e);
    if (tracking && isCaptured(this))
        releaseCapture(this);
}

void KxGraphPanel::mouseWheel(KxEvent& e) { KxPanel::mouseWheel(e); }

void KxGraphPanel::updatePopupMenu(CMenu* popup)
{
    KxPanel::updatePopupMenu(popup);
    if (!popup)
        return;
    auto check = [&](UINT id, bool on) { popup->CheckMenuItem(id, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED)); };
    auto enable = [&](UINT id, bool on) { popup->EnableMenuItem(id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED)); };
    check(105, isGridEnabled());
    check(106, isTicksEnabled());
    check(104, isGlyphsEnabled());
    check(107, isTriggerEnabled());
    check(108, isMarkerXEnabled() || isMarkerOEnabled());
    check(115, offsetEnabled);
    check(112, isXInterEnabled());
    check(113, isYInterEnabled());
    check(103, crossHairEnabled);
    enable(101, !undoStack.isEmpty());
    enable(111, !redoStack.isEmpty());
    // Both ends of the copied span come from the markers, so this entry asks for the markers as a
    // pair, while the check mark above is set for either one.
    enable(902, isMarkersEnabled());
    enable(57714, isClip() && canContain(getClip()));
}

// The event tells the listeners that this graph is now the one in use.
void KxGraphPanel::focusGained()
{
    KxPanel::focusGained();
    actionEvent("activate");
}

// ---- persistence -----------------------------------------------------------------------------

void KxGraphPanel::Serialize(CArchive& archive)
{
    KxPanel::Serialize(archive);
    if (archive.IsStoring()) {
        archive << kPanelVersion;
        options.writeObject(archive);
        graphFlags.writeObject(archive);
        archive << CString(extraText.c_str());
        xRange.writeObject(archive);
        yRange.writeObject(archive);
        archive << CString(xLabel.c_str()) << CString(yLabel.c_str());
        archive << markerX << markerO << triggerTime;
        // Four switches share one bit set. A further one can take the next bit without moving what
        // follows, but older archives have it unset, so reading it needs a version test.
        KxBitSet bits;
        bits.set(0, xAxisVisible);
        bits.set(1, offsetEnabled);
        bits.set(2, toolTipEnabled);
        bits.set(3, manualPrecisionEnabled);
        bits.writeObject(archive);
        archive << legendMode << maximumCurves << minimumCurves << opMode << activeIndex << offsetLocation;
        archive << xIntercept << yIntercept << manualPrecision;
        return;
    }
    int version = 0;
    archive >> version;
    // Without a usable version number nothing more is read, and the panel keeps the values of
    // initPanel.
    if (version <= 0)
        return;
    options.readObject(archive);
    graphFlags.readObject(archive);
    CString text;
    archive >> text;
    extraText = text.GetString();
    xRange.readObject(archive);
    yRange.readObject(archive);
    archive >> text;
    xLabel = text.GetString();
    archive >> text;
    yLabel = text.GetString();
    archive >> markerX >> markerO >> triggerTime;
    KxBitSet bits;
    bits.readObject(archive);
    xAxisVisible = bits.isSet(0);
    offsetEnabled = bits.isSet(1);
    // Older archives never set this bit. Reading it regardless would switch tooltips off, while
    // initPanel has them on.
    if (version > 6)
        toolTipEnabled = bits.isSet(2);
    if (version > 7)
        manualPrecisionEnabled = bits.isSet(3);
    archive >> legendMode;
    // Each later group has its own threshold. An archive of version 5 is read as far as
    // offsetLocation; the intercepts stay 0 and the precision 3.
    if (version > 1)
        archive >> maximumCurves >> minimumCurves;
    if (version > 2)
        archive >> opMode;
    if (version > 3)
        archive >> activeIndex;
    if (version > 4)
        archive >> offsetLocation;
    if (version > 5)
        archive >> xIntercept >> yIntercept;
    if (version > 7)
        archive >> manualPrecision;
}

// Another kind of object passes on only what KxPanel copies. Undo and redo views and the list of
// vertical hairs are not taken over, so they stay those of this panel.
void KxGraphPanel::copy(const KxObject& other)
{
    KxPanel::copy(other);
    const auto* panel = dynamic_cast<const KxGraphPanel*>(&other);
    if (!panel)
        return;
    active = panel->active;
    offsetEnabled = panel->offsetEnabled;
    toolTipEnabled = panel->toolTipEnabled;
    maximumCurves = panel->maximumCurves;
    minimumCurves = panel->minimumCurves;
    graphFlags = panel->graphFlags;
    leftMargin = panel->leftMargin;
    topMargin = panel->topMargin;
    rightMargin = panel->rightMargin;
    bottomMargin = panel->bottomMargin;
    legendMode = panel->legendMode;
    plotRect = panel->plotRect;
    // Copied together with plotRect, so the next layout at the same size does not scale the
    // annotations.
    previousPlotRect = panel->previousPlotRect;
    options = panel->options;
    opMode = panel->opMode;
    offsetLocation = panel->offsetLocation;
    minXGridPixels = panel->minXGridPixels;
    minYGridPixels = panel->minYGridPixels;
    xIntercept = panel->xIntercept;
    yIntercept = panel->yIntercept;
    markerX = panel->markerX;
    markerO = panel->markerO;
    triggerTime = panel->triggerTime;
    // A position and not a pointer, so it means the same curve among the copied children.
    activeIndex = panel->activeIndex;
    xRange = panel->xRange;
    yRange = panel->yRange;
    crossHairPoint = panel->crossHairPoint;
    crossHairEnabled = panel->crossHairEnabled;
    measuringEnabled = panel->measuringEnabled;
    // A copy has no overlay of its own on screen.
    hairShown = false;
    manualPrecisionEnabled = panel->manualPrecisionEnabled;
    manualPrecision = panel->manualPrecision;
    extraText = panel->extraText;
    xLabel = panel->xLabel;
    yLabel = panel->yLabel;
    xAxisVisible = panel->xAxisVisible;
}
