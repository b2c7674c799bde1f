/*
 * Carries out what the user asks of a two-list plot: choosing the active X/Y pair, moving and
 * pasting curves, reading values under the pointer, copying samples as text, and zooming. Menu and
 * slider commands arrive in onCommand, which hands code-zero events to handleAction first; keys
 * are turned into the same command codes or call the zoom resets directly. Curves are addressed by
 * an index into a flat list, and half that index is the row in the X and Y lists. The mouse
 * handlers share rBox, iTrack and plotTracking from press to release, where boxZoom turns the box
 * into new ranges. After a range change, zoomRangeX and zoomRangeY are refreshed before the aspect
 * ratio is restored.
 */
#include "plots/KxPlotPanel.h"

#include "controls/KxLabel.h"
#include "controls/KxScrollPane.h"
#include "controls/KxSlider.h"
#include "foundation/KxDouble.h"
#include "framework/KxClipboard.h"
#include "framework/KxEvent.h"
#include "graphics/KxGraphics.h"
#include "graphs/KxGraphAxisScale.h"
#include "platform/gdi/CDC.h"
#include "platform/ui/CCursor.h"
#include "platform/ui/CMessageBox.h"
#include "platform/ui/WinMessages.h"
#include "plots/KxPlotPanelDialog.h"
#include "plots/PlotRanges.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// Means "no value": findClosestPoint returns it when nothing is near, and copyEntireData starts
// its extents from it so that an unset range fails the isfinite test.
const double kNaN = std::nan("");

int indexIn(const KxVector<KxCurve>& list, const KxCurve* curve)
{
    for (int i = 0; i < list.size(); ++i)
        if (list.elementAt(i) == curve)
            return i;
    return -1;
}

} // namespace

// ---- the active pair ---------------------------------------------------------------------------

KxCurve* KxPlotPanel::getActiveCurve() const
{
    // The primary index is consulted first, and the secondary one only when the primary is
    // negative. An index beyond the end of its list gives null, so a stale index is harmless here.
    KxVector<KxCurve> list;
    if (activeIndex >= 0) {
        getCurveList(list);
        return activeIndex < list.size() ? list.elementAt(activeIndex) : nullptr;
    }
    if (secondaryActiveIndex >= 0) {
        getSecondaryCurveList(list);
        return secondaryActiveIndex < list.size() ? list.elementAt(secondaryActiveIndex) : nullptr;
    }
    return nullptr;
}

// Sets or clears the check mark on both curves of one pair. A negative index means no pair, and a
// missing list or an empty row is skipped, so half a pair can still be marked.
void KxPlotPanel::markPair(bool primary, int index, bool on)
{
    if (index < 0)
        return;
    KxCurveListPanel* xs = primary ? getXAxisList() : getSecondaryXAxisList();
    KxCurveListPanel* ys = primary ? getYAxisList() : getSecondaryYAxisList();
    // Two neighbouring flat indexes share a row: 4 and 5 both give row 2, so either curve of a
    // pair marks the same two.
    for (KxCurveListPanel* list : {xs, ys})
        if (KxCurve* curve = list ? list->getCurveAt(index / 2) : nullptr) {
            curve->setChecked(on);
            curve->repaint();
        }
}

// Keeps at most one of the two indexes non-negative, because the active pair belongs either to the
// primary or to the secondary lists.
void KxPlotPanel::setActivePair(bool primary, int index)
{
    // The old marks must be cleared before the indexes are overwritten, since markPair finds the
    // old curves through them.
    markPair(true, activeIndex, false);
    markPair(false, secondaryActiveIndex, false);
    activeIndex = primary ? index : -1;
    secondaryActiveIndex = primary ? -1 : index;
    markPair(primary, index, true);
}

// Looks for the curve in the primary lists, then in the secondary ones, and activates the pair it
// belongs to. Null or a curve found in neither changes nothing.
void KxPlotPanel::setActiveCurve(KxCurve* c)
{
    if (!c)
        return;
    // Choosing the active curve again leaves the marks alone but still raises "update", so
    // listeners hear of every successful choice.
    if (c == getActiveCurve()) {
        actionEvent("update");
        return;
    }
    for (bool primary : {true, false}) {
        KxVector<KxCurve> list;
        primary ? getCurveList(list) : getSecondaryCurveList(list);
        const int k = indexIn(list, c);
        if (k < 0)
            continue;
        KxCurveListPanel* xs = primary ? getXAxisList() : getSecondaryXAxisList();
        KxCurveListPanel* ys = primary ? getYAxisList() : getSecondaryYAxisList();
        // A pair needs both its X and its Y curve. If one is absent the previous pair stays active
        // and no "update" is raised.
        if (!xs || !ys || !xs->getCurveAt(k / 2) || !ys->getCurveAt(k / 2))
            return;
        setActivePair(primary, k);
        actionEvent("update");
        return;
    }
}

// Activates the curve and scrolls its row into view. The list that does not hold the active pair
// has index -1, which scrollTo ignores, so only one pane moves.
void KxPlotPanel::focusCurve(KxCurve* c)
{
    // The scroll position runs from the top at high values down to 0 for the last row. With 4 rows
    // and index 5, the row is 2 and the position is 1 - 3 * 0.25 = 0.25. Rows are counted from the
    // longer list, and the rows > 0 test guards the division.
    auto scrollTo = [](KxScrollPane* pane, int index, const KxCurveListPanel* xs, const KxCurveListPanel* ys) {
        const int rows = std::max(xs ? xs->getCurveCount() : 0, ys ? ys->getCurveCount() : 0);
        if (pane && rows > 0 && index >= 0)
            pane->setVerticalScrollbarPosition(1.0 - (index / 2 + 1) * (1.0 / rows));
    };
    KxVector<KxCurve> primary, secondary;
    getCurveList(primary);
    getSecondaryCurveList(secondary);
    if (!primary.isEmpty()) {
        setActiveCurve(c);
        if (curveClientScrollbarVisible)
            scrollTo(getPrimaryScrollPane(), activeIndex, getXAxisList(), getYAxisList());
    }
    if (!secondary.isEmpty()) {
        // When the primary lists also hold curves, this repeats the call above; the curve is then
        // already active, so it only raises "update" again.
        setActiveCurve(c);
        if (secCurveClientScrollbarVisible)
            scrollTo(getSecondaryScrollPane(), secondaryActiveIndex, getSecondaryXAxisList(), getSecondaryYAxisList());
    }
    invalidate(false);
}

namespace {

// Swaps the curves at position i of two lists, keeping every other place.
void swapPair(KxCurveListPanel* to, KxCurveListPanel* from, KxCurve* c, int i)
{
    // The partner and both orders are captured before either list is touched, because rebuild
    // empties a list completely before refilling it.
    KxCurve* partner = to->getCurveAt(i);
    KxVector<KxCurve> toCurves, fromCurves;
    to->getCurves(toCurves);
    from->getCurves(fromCurves);
    // No curve comes or goes, so the lists announce nothing.
    auto rebuild = [](KxCurveListPanel* list, KxVector<KxCurve>& curves, int at, KxCurve* replacement) {
        // Every curve is taken out and added back in order, which puts the replacement at its
        // exact place rather than at the end. The qualified calls go straight to the KxContainer
        // versions, bypassing any override in the list.
        for (KxCurve* curve : curves)
            list->KxContainer::remove(curve);
        for (int k = 0; k < curves.size(); ++k)
            list->KxContainer::add(k == at ? replacement : curves.elementAt(k));
    };
    to->setSilent(true);
    from->setSilent(true);
    rebuild(to, toCurves, i, c);
    rebuild(from, fromCurves, i, partner);
    to->setSilent(false);
    from->setSilent(false);
    // Layout waits until both lists are complete again, so neither is arranged with a curve
    // missing.
    to->layoutAll();
    from->layoutAll();
}

// Moves c from its list to the same place of the partner list, swapping it
// with the curve there; false when either list is missing or the partner has
// no curve at that place.
bool moveToPartnerList(KxCurveListPanel* to, KxCurveListPanel* from, KxCurve* c)
{
    if (!to || !from)
        return false;
    // The row is looked up in the source list, so a curve that is not there gives a negative index
    // and nothing moves. That also covers a curve already in the target list.
    const int i = from->indexOfCurve(c);
    if (i < 0 || i >= to->getCurveCount())
        return false;
    swapPair(to, from, c, i);
    return true;
}

} // namespace

void KxPlotPanel::moveCurvetoXList(KxCurve* c)
{
    if (moveToPartnerList(getXAxisList(), getYAxisList(), c))
        invalidate(false);
}

void KxPlotPanel::moveCurvetoYList(KxCurve* c)
{
    if (moveToPartnerList(getYAxisList(), getXAxisList(), c))
        invalidate(false);
}

// ---- where curves go ---------------------------------------------------------------------------

bool KxPlotPanel::canContain(KxComponent* c)
{
    if (!dynamic_cast<KxCurve*>(c))
        return false;
    KxCurveListPanel* xs = getXAxisList();
    KxCurveListPanel* ys = getYAxisList();
    if (!xs || !ys)
        return false;
    // The maximum is shared equally between the lists: a maximum of 10 allows 5 in each. A curve
    // is refused only when both lists are full, since componentPasting can still use the one with
    // room.
    const int half = getMaximumCurves() / 2;
    return !(xs->getCurveCount() >= half && ys->getCurveCount() >= half);
}

// Picks the list that receives a pasted curve. A single active drop zone decides if its list has
// room; otherwise the lists are kept balanced, and null comes back when both are full.
KxContainer* KxPlotPanel::componentPasting(KxComponent* c)
{
    KxCurveListPanel* xs = getXAxisList();
    KxCurveListPanel* ys = getYAxisList();
    if (!dynamic_cast<KxCurve*>(c) || !xs || !ys)
        return nullptr;
    const int half = getMaximumCurves() / 2;
    const int nx = xs->getCurveCount(), ny = ys->getCurveCount();
    if (yDropZone && !xDropZone && ny < half)
        return ys;
    if (xDropZone && !yDropZone && nx < half)
        return xs;
    // Y is filled only when it is shorter, so ties go to X. Starting empty, successive curves go
    // to X, Y, X, Y, which completes one pair before the next begins.
    if (ny < nx && ny < half)
        return ys;
    if (nx < half)
        return xs;
    return nullptr;
}

// Records which axis the pointer is over, for componentPasting to read later. The titlebar labels
// are tried first, and the edges of the panel serve when neither label zone is hit.
void KxPlotPanel::updateDropZones(const CPoint& point)
{
    const int u = getUnitSize();
    if (auto* titlebar = findContainer("curvepanel.interpanel.titlebar")) {
        KxComponent* xlabel = titlebar->findComponent("xlabel");
        KxComponent* ylabel = titlebar->findComponent("ylabel");
        if (xlabel && ylabel) {
            // Both zones in this panel's coordinates: each label's bounds taken
            // through its ancestors up to here, grown by U above and below.
            auto zoneOf = [&](KxComponent* label) {
                CRect r = label->getBounds();
                for (KxContainer* p = label->getParent(); p && p != this; p = p->getParent())
                    r.OffsetRect(p->getLocation());
                r.InflateRect(0, u);
                return r;
            };
            const CRect a = zoneOf(xlabel), b = zoneOf(ylabel);
            yDropZone = b.PtInRect(point) != 0;
            xDropZone = a.PtInRect(point) != 0;
        } else {
            xDropZone = yDropZone = false;
        }
    }
    if (!xDropZone && !yDropZone) {
        const CRect client = getClientRect();
        // The fallback for Y is a strip 2U wide along the left edge, and for X a strip U high
        // along the bottom. The left strip stops U above the bottom, so the two cannot both
        // contain the point.
        yDropZone = CRect(client.left, client.top, client.left + 2 * u, client.bottom - u).PtInRect(point) != 0;
        xDropZone = CRect(client.left, client.bottom - u, client.right, client.bottom).PtInRect(point) != 0;
    }
}

void KxPlotPanel::pasteTo(KxCurveListPanel* list)
{
    if (!list || !isClip() || !dynamic_cast<KxCurve*>(getClip()))
        return;
    pasteClip(list, true);
}

// ---- reading values ------------------------------------------------------------------------------

void KxPlotPanel::findClosestPoint(double& x, double& y, CString& label) const
{
    // On entry x and y hold the position to look near; on return they hold the sample found, or
    // NaN with the label "None". Only the primary pairs are searched.
    label = "None";
    const KxPlotMapping m = getPlotMapping();
    // The tolerance is 3 divided by the axis scale, so it becomes smaller in plot values as the
    // scale grows. X and Y are tested separately, giving a rectangular catch area.
    const double dx = 3 / m.xScale, dy = 3 / m.yScale;
    double from = 0, to = 0;
    getTimeWindow(from, to);
    KxCurveListPanel* xs = getXAxisList();
    KxCurveListPanel* ys = getYAxisList();
    // Rows beyond the shorter list have no partner and cannot form a trace.
    const int pairs = xs && ys ? std::min(xs->getCurveCount(), ys->getCurveCount()) : 0;
    for (int i = 0; i < pairs; ++i) {
        KxCurve* cx = xs->getCurveAt(i);
        KxCurve* cy = ys->getCurveAt(i);
        if (!cx->getRecord() || !cy->getRecord())
            continue;
        KxPlotTrace tx{cx->getRecord()->getXData(), cx->getRecord()->getYData(), cx->getRecord()->getSampleCount(),
                       cx->getRecord()->getTraceScale(), cx->getRecord()->getTraceOffset()};
        KxPlotTrace ty{cy->getRecord()->getXData(), cy->getRecord()->getYData(), cy->getRecord()->getSampleCount(),
                       cy->getRecord()->getTraceScale(), cy->getRecord()->getTraceOffset()};
        bool found = false;
        double fx = kNaN, fy = kNaN;
        KxPlotReducer::forEachPair(tx, ty, from, to, [&](double, double px, double py) {
            // The flag keeps the first sample inside the tolerance, and later ones do not replace
            // it even if they lie nearer. Likewise the first pair with a hit ends the outer loop.
            if (!found && std::fabs(px - x) < dx && std::fabs(py - y) < dy) {
                found = true;
                fx = px;
                fy = py;
            }
        });
        if (found) {
            x = fx;
            y = fy;
            std::string text = "(";
            // Pairs are numbered from 1 in the label, so row 0 reads "(1)".
            text += std::to_string(i + 1);
            text += ")";
            label = text.c_str();
            return;
        }
    }
    x = y = kNaN;
}

// A manual precision overrides whatever precision the caller derived from the range.
KxString KxPlotPanel::formatValue(double v, int precision) const
{
    return manualPrecisionEnabled ? KxDouble::toLabelFixed(v, manualPrecision) : KxDouble::toLabel(v, precision);
}

CString KxPlotPanel::getTooltipText(const CPoint& point)
{
    // Outside the plot, with the crosshair on, or with tooltips switched off, the base panel
    // supplies the text instead.
    if (!plotContains(point) || crossHairEnabled || !toolTipEnabled)
        return KxPanel::getTooltipText(point);
    const int px = std::max(2, xRange.getPrecision()), py = std::max(2, yRange.getPrecision());
    const double x = toRealX(point.x), y = toRealY(point.y);
    KxString text = xLabel + ":\t" + formatValue(x, px) + "\n" + yLabel + ":\t" + formatValue(y, py);
    // The norm is the distance from the origin: x = 3 and y = 4 give 5. It appears only when a
    // label for it is set, and takes the finer of the two precisions.
    if (!normLabel.isEmpty())
        text += "\n" + normLabel + ":\t" + formatValue(std::sqrt(x * x + y * y), std::max(px, py));
    return CString(text.c_str());
}

KxString KxPlotPanel::getCrossHairText(const CPoint& point)
{
    auto precisionOf = [](const KxRange& range) {
        // One digit more than the range asks for, with 2 as the minimum: a precision of 3 gives 4,
        // and 0 gives 2.
        const int p = range.getPrecision();
        return p >= 1 ? p + 1 : 2;
    };
    const int px = precisionOf(xRange), py = precisionOf(yRange);
    const double x = toRealX(point.x), y = toRealY(point.y);
    KxString text = xLabel + ": " + formatValue(x, px) + " " + yLabel + ": " + formatValue(y, py) + " ";
    if (!normLabel.isEmpty())
        text += normLabel + ": " + formatValue(std::sqrt(x * x + y * y), std::max(px, py));
    return text;
}

// ---- copying data --------------------------------------------------------------------------------

bool KxPlotPanel::formatPlotData(double from, double to, KxString& text) const
{
    // Builds comma-separated text with a header line, then one line per row number. The result is
    // false when no curve has a record, although the text then still holds the header.
    KxVector<KxCurve> curves;
    getCurveList(curves);
    getSecondaryCurveList(curves);
    text = "Domain";
    bool any = false;
    for (KxCurve* curve : curves)
        if (const KxRecordProducer* record = curve->getRecord()) {
            text += "," + record->getTraceName();
            any = true;
        }
    text += "\n";
    if (!any)
        return false;
    // NaN and infinities are written as a single space, which keeps the column in place; other
    // values get six decimals.
    auto cell = [](double v) { return std::isfinite(v) ? KxGraphAxisScale::formatFixed(v, 6) : KxString(" "); };
    // Each curve's rows are those of its own record between the two times (the
    // last sample included); rows of different records line up by number.
    struct Span { const KxRecordProducer* record; int first; int last; };
    std::vector<Span> spans;
    int rows = 0;
    for (KxCurve* curve : curves) {
        const KxRecordProducer* record = curve->getRecord();
        if (!record || !record->getXData())
            continue;
        KxPlotTrace trace{record->getXData(), record->getYData(), record->getSampleCount()};
        const int first = trace.lowerIndex(from), last = trace.upperIndex(to);
        spans.push_back({record, first, last});
        // Both ends are included, so indexes 10 to 14 make 5 rows. The longest span sets the row
        // count, and shorter ones are padded with blanks.
        rows = std::max(rows, last - first + 1);
    }
    for (int row = 0; row < rows; ++row) {
        bool firstCell = true;
        for (const Span& s : spans) {
            const int i = s.first + row;
            // The index is checked against the record as well as the span, because the bounds come
            // from a search on times that may lie outside the recorded samples.
            const bool inside = i <= s.last && i >= 0 && i < s.record->getSampleCount();
            // The Domain column is taken from the first span alone; the other spans contribute
            // only their values.
            if (firstCell) {
                text += inside ? cell(s.record->getXData()[i]) : KxString(" ");
                firstCell = false;
            }
            text += ",";
            text += inside ? cell(s.record->getValueAt(i)) : KxString(" ");
        }
        text += "\n";
    }
    return true;
}

bool KxPlotPanel::copyData(double from, double to) const
{
    CWaitCursor wait;
    KxString text;
    formatPlotData(from, to, text);
    copyToClipboard(text);
    return true;
}

bool KxPlotPanel::copyVisibleData() const
{
    double from = 0, to = 0;
    getTimeWindow(from, to);
    // A window that is not finite cannot select samples, so the clipboard is left as it was.
    if (!std::isfinite(from) || !std::isfinite(to))
        return false;
    return copyData(from, to);
}

bool KxPlotPanel::copyEntireData() const
{
    double lo = kNaN, hi = kNaN, a = 0, b = 0;
    findZExtents(lo, hi);
    findSecondaryZExtents(a, b);
    // Primary and secondary extents are joined into one range, so curves in either set are copied
    // over the full domain of both.
    detail::mergeExtents(lo, hi, a, b);
    if (!std::isfinite(lo) || !std::isfinite(hi))
        return false;
    return copyData(lo, hi);
}

// ---- commands -----------------------------------------------------------------------------------

bool KxPlotPanel::handleAction(KxEvent& e)
{
    // Handles named actions and returns false for those it does not know, letting onCommand pass
    // them to the base class. The added and removed notices are taken only when the source is not
    // itself a curve; all other actions need a source curve found in one of the lists.
    const KxString& action = e.action;
    auto* curve = dynamic_cast<KxCurve*>(e.source);
    auto refit = [this] {
        zoomRangeX = xRange;
        zoomRangeY = yRange;
        maintainAspectRatio(true);
        doLayout();
        invalidate(false);
        actionEvent("update");
    };
    if (action == "curve.added" && !curve) {
        KxVector<KxCurve> list;
        getCurveList(list);
        // Two curves or fewer means the first pair is just being formed, so the view is fitted to
        // it. Later additions keep the current zoom.
        if (list.size() <= 2) {
            resetZoomZ();
            resetZoomX();
            resetZoomY();
        }
        if (!list.isEmpty())
            focusCurve(list.elementAt(list.size() - 1));
        refit();
        // The frame hears of the new curve as well.
        KxPanel::onCommand(e);
        return true;
    }
    if (action == "sec.curve.added" && !curve) {
        KxVector<KxCurve> list;
        getSecondaryCurveList(list);
        if (!list.isEmpty())
            focusCurve(list.elementAt(list.size() - 1));
        refit();
        return true;
    }
    if (action == "curve.removed" && !curve) {
        // An active index past the shortened list names no curve any more.
        KxVector<KxCurve> primary, secondary;
        getCurveList(primary);
        getSecondaryCurveList(secondary);
        if (activeIndex >= primary.size())
            activeIndex = -1;
        if (secondaryActiveIndex >= secondary.size())
            secondaryActiveIndex = -1;
        maintainAspectRatio(true);
        doLayout();
        invalidate(false);
        actionEvent("update");
        return true;
    }
    if (!curve)
        return false;
    KxVector<KxCurve> primary, secondary;
    getCurveList(primary);
    getSecondaryCurveList(secondary);
    const int kp = indexIn(primary, curve), ks = indexIn(secondary, curve);
    if (kp < 0 && ks < 0)
        return false;
    const bool isPrimary = kp >= 0;
    const int k = isPrimary ? kp : ks;
    // Applies a change to both curves of the source's pair, so that colour and width stay the same
    // across X and Y.
    auto pairOf = [&](auto&& apply) {
        KxCurveListPanel* xs = isPrimary ? getXAxisList() : getSecondaryXAxisList();
        KxCurveListPanel* ys = isPrimary ? getYAxisList() : getSecondaryYAxisList();
        for (KxCurveListPanel* list : {xs, ys})
            if (KxCurve* c = list ? list->getCurveAt(k / 2) : nullptr)
                apply(c);
        repaint();
    };
    double from = 0, to = 0;
    // CLIP.RANGE copies the current time window for a primary curve, but the full secondary
    // extents for a secondary one.
    if (isPrimary)
        getTimeWindow(from, to);
    else
        findSecondaryZExtents(from, to);
    if (action == "color.change") {
        pairOf([&](KxCurve* c) { c->setLineColor(curve->getLineColor(), false); });
    } else if (action == "width.change") {
        pairOf([&](KxCurve* c) { c->setLineWidth(curve->getLineWidth(), false); });
    } else if (action == "COL.LEFT") {
        // Both moves work on the primary lists. A secondary curve is not found there, so the
        // action counts as handled but swaps nothing.
        moveCurvetoXList(curve);
    } else if (action == "COL.RIGHT") {
        moveCurvetoYList(curve);
    } else if (action == "CLIP.RANGE") {
        curve->copyData(from, to);
    } else if (action == "CLIP.ALL") {
        double a = 0, b = 0;
        curve->getXExtents(a, b);
        curve->copyData(a, b);
    } else if (action == "activate") {
        focusCurve(curve);
        actionEvent("update");
    } else {
        return false;
    }
    return true;
}

bool KxPlotPanel::onCommand(KxEvent& e)
{
    // Events with code 0 end here, in handleAction or in the base class. One with a code as well
    // as an action continues to the switch, as the zoom slider needs: it sends 200 together with
    // "drag".
    if (e.code == 0 || !e.action.isEmpty()) {
        if (e.code == 0 && handleAction(e))
            return true;
        if (e.code == 0)
            return KxGraphPanel::onCommand(e);
    }
    auto afterZoom = [this] {
        zoomRangeX = xRange;
        zoomRangeY = yRange;
        maintainAspectRatio(true);
    };
    switch (e.code) {
    case 100: resetZoomX(); return true;
    case 110: resetZoomY(); return true;
    case 120: resetZoomX(); resetZoomY(); return true;
    case 101:
    case 111:
        // An empty history in the chosen direction only beeps, and the ranges stay unchanged.
        if (!(e.code == 101 ? undoZoom() : redoZoom())) {
            MessageBeep(MB_OK);
            return true;
        }
        afterZoom();
        invalidate(false);
        return true;
    case 103: setCrossHairEnabled(!crossHairEnabled); return true;
    case 151:
    case 152:
        // The base zoom records the view before it in the history (and drops
        // the forward part), so "Previous" comes back to it in one step.
        e.code == 151 ? zoomIn() : zoomOut();
        afterZoom();
        invalidate(false);
        return true;
    case 200: {
        KxSlider* slider = getZoomSlider();
        if (!slider)
            return true;
        // Maps the slider's 0 to 1 onto a zoom of 0.1 to 1, so it cannot reach zero: position 0.5
        // gives 0.55.
        setZoom(0.9 * slider->getPosition() + 0.1);
        maintainAspectRatio(false);
        if (e.action == "drag")
            repaint();
        else
            invalidate(false);
        return true;
    }
    case 600:
    case 601: {
        KxCurveListPanel* list = e.code == 600 ? getXAxisList() : getYAxisList();
        if (!list)
            return false;
        pasteTo(list);
        return true;
    }
    case 900: copyVisibleData(); return true;
    case 901: copyEntireData(); return true;
    default: return KxGraphPanel::onCommand(e);
    }
}

// Moves the active pair one row on and wraps round at the end, for the Tab and Space keys.
void KxPlotPanel::stepActivePair()
{
    KxCurveListPanel* xs = getXAxisList();
    KxCurveListPanel* ys = getYAxisList();
    KxVector<KxCurve> list;
    getCurveList(list);
    if (!xs || !ys || list.isEmpty())
        return;
    // A step of 2 skips the partner curve. With 6 curves, index 2 leads to 4, and 4 wraps to 0.
    // With none active, -1 leads to 1, which is still row 0; the lower bound of -2 keeps the
    // remainder non-negative.
    const int next = (std::max(activeIndex, -2) + 2) % list.size();
    const int m = std::min(xs->getCurveCount(), ys->getCurveCount());
    // Flat indexes from 2 * m on belong to rows without a partner, which setActiveCurve would
    // refuse, so stepping returns to the first curve.
    focusCurve(next < 2 * m ? list.elementAt(next) : list.elementAt(0));
    repaint();
}

bool KxPlotPanel::processKeyEvent(KxEvent& e)
{
    if (e.kind == KxEvent::KEY_PRESSED && (e.code == VK_TAB || e.code == VK_SPACE)) {
        stepActivePair();
        return true;
    }
    if (e.kind != KxEvent::CHARACTER)
        return KxGraphPanel::processKeyEvent(e);
    auto command = [this, &e](int id) {
        // The key is sent as a WM_COMMAND event, so it takes the same path through onCommand as
        // the command itself, including the beep and the history.
        KxEvent c(e.window, WM_COMMAND, unsigned(id), 0, 0);
        return onCommand(c);
    };
    switch (e.code) {
    case '+': return command(151);
    case '-': return command(152);
    case 'N': case 'n': return command(111);
    case 'P': case 'p': return command(101);
    case 'R': case 'r': resetZoomX(); resetZoomY(); return true;
    case 'X': case 'x': resetZoomX(); return true;
    case 'Y': case 'y': resetZoomY(); return true;
    case 'Z': case 'z': resetZoomZ(); return true;
    // Tab and Space already stepped the pair on KEY_PRESSED. Their character events are swallowed
    // so that the base class does not act on the same stroke again.
    case ' ': case '\t': return true;
    default: return KxGraphPanel::processKeyEvent(e);
    }
}

// ---- mouse ----------------------------------------------------------------------------------------

void KxPlotPanel::drawPlotTracker(KxGraphics& g, const CRect& rect) const
{
    if (!isShowing())
        return;
    CRect box = rect;
    box.NormalizeRect();
    CDC* device = g.getDC();
    // R2_NOT inverts the pixels, so drawing the same shape twice restores the picture. The pen
    // colour has no effect in this mode, and the old mode must be put back for later drawing on
    // this device.
    const int previous = device->SetROP2(R2_NOT);
    g.setColor(0x000000, 1);
    auto inside = [&](int x, int y) {
        return x > plotRect.left && x < plotRect.right && y > plotRect.top && y < plotRect.bottom;
    };
    // Mode 1 draws two vertical lines, mode 2 two horizontal ones and mode 3 a full box. The
    // inside tests pass a fixed coordinate just within the plot for the other axis, so only the
    // line's own position decides.
    if (iTrack == 1) {
        for (int x : {box.left, box.right})
            if (inside(x, plotRect.top + 1))
                g.drawLine(x, plotRect.top, x, plotRect.bottom);
    } else if (iTrack == 2) {
        for (int y : {box.top, box.bottom})
            if (inside(plotRect.left + 1, y))
                g.drawLine(plotRect.left, y, plotRect.right, y);
    } else if (iTrack == 3 && !crossHairEnabled) {
        g.drawLine(box.left, box.top, box.right, box.top);
        g.drawLine(box.right, box.top, box.right, box.bottom);
        g.drawLine(box.right, box.bottom, box.left, box.bottom);
        g.drawLine(box.left, box.bottom, box.left, box.top);
    }
    device->SetROP2(previous);
}

// Draws the tracker on each device getGraphics offers until it returns null. Calls must come in
// pairs with rBox and iTrack unchanged between them, or traces of the old shape remain.
void KxPlotPanel::invertTracker()
{
    for (int index = 0;; ++index) {
        CDC* device = getGraphics(index);
        if (!device)
            break;
        KxGraphics g(device, true);
        drawPlotTracker(g, rBox);
    }
}

void KxPlotPanel::mousePressed(KxEvent& e)
{
    if (plotContains(e.point) && !crossHairEnabled && iTrack == 0) {
        // The middle button takes priority over Ctrl. The mode stays fixed until release, and the
        // iTrack == 0 test above keeps a second press from restarting the box.
        iTrack = (e.modifiers & KxEvent::MIDDLE_BUTTON) ? 1 : (e.modifiers & KxEvent::CTRL) ? 2 : 3;
        rBox = CRect(e.point, e.point);
        setCapture(this);
        plotTracking = true;
        trackerShown = true;
        // The first drawing must happen here, because mouseDragged begins by erasing the shape it
        // assumes is on screen.
        invertTracker();
        return;
    }
    KxGraphPanel::mousePressed(e);
}

void KxPlotPanel::mouseDragged(KxEvent& e)
{
    if (plotTracking && isCaptured(this)) {
        // Erase with the old corner, move it, then draw again. Left and top stay at the press
        // point, so the box may have negative width or height until it is normalized.
        invertTracker();
        rBox.right = e.point.x;
        rBox.bottom = e.point.y;
        invertTracker();
        return;
    }
    KxGraphPanel::mouseDragged(e);
}

// Finishes a drag: erases the tracker, zooms if the box is large enough, and resets the tracking
// state. Modes 1 and 2 draw lines but do not change the ranges.
void KxPlotPanel::boxZoom()
{
    // Has to run before iTrack is reset, since the mode decides which shape is inverted away.
    invertTracker();
    trackerShown = false;
    CRect box = rBox;
    box.NormalizeRect();
    if (box.Width() < 1)
        box.right = box.left + 1;
    if (box.Height() < 1)
        box.bottom = box.top + 1;
    box.IntersectRect(box, plotRect);
    // Pushed before the ranges are altered, so the stored view is the one the user is leaving.
    pushView();
    // A box no wider than half a unit counts as a click and does not zoom.
    if (iTrack == 3 && box.Width() > getUnitSize() / 2) {
        const double x1 = toRealX(box.left), x2 = toRealX(box.right);
        // Device y grows downwards, so the bottom edge gives the lower plot value.
        const double y1 = toRealY(box.bottom), y2 = toRealY(box.top);
        const double cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
        // Both axes get the longer of the two spans around the box centre. A box of x 2 to 6 and y
        // 1 to 3 has half = 2, giving x 2 to 6 and y 0 to 4.
        const double half = std::max(x2 - x1, y2 - y1) / 2;
        // Each axis is accepted or refused on its own, so one may keep its old limits while the
        // other changes.
        if (canZoom(cx - half, cx + half) && xRange.setLimits(cx - half, cx + half)) {
            xRange.computeGrid(false);
            zoomRangeX = xRange;
        }
        if (canZoom(cy - half, cy + half) && yRange.setLimits(cy - half, cy + half)) {
            yRange.computeGrid(false);
            zoomRangeY = yRange;
        }
        zoomRangeX = xRange;
        zoomRangeY = yRange;
        maintainAspectRatio(true);
        invalidate(false);
    }
    if (KxSlider* slider = getZoomSlider()) {
        // Position 1.0 corresponds to a zoom of 1 in command 200, so the slider starts afresh from
        // the new ranges.
        slider->setPosition(1.0);
        slider->repaint();
    }
    iTrack = 0;
    plotTracking = false;
    releaseCapture(this);
    setFocus(this);
}

// The drop zones are refreshed on every release, whether or not a box was being dragged, so a
// following paste uses the latest pointer position.
void KxPlotPanel::mouseReleased(KxEvent& e)
{
    if (plotTracking && isCaptured(this)) {
        boxZoom();
        updateDropZones(e.point);
        return;
    }
    updateDropZones(e.point);
    KxGraphPanel::mouseReleased(e);
}

bool KxPlotPanel::properties(CWnd* window)
{
    KxPlotPanelDialog dialog(*this, window);
    // Anything but OK returns false without raising "modified".
    if (runPropertiesDialog(dialog) != IDOK)
        return false;
    actionEvent("modified");
    return true;
}
