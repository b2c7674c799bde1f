/*
 * Draws one marker on a track that shows a window of values, and lets the user move it. The window
 * limits and the track laid out by doLayout() define the mapping between values and pixels that
 * painting, hit testing and dragging share. A press on the glyph starts a drag, each move updates
 * the position and the parent frame, and the release ends the drag and sends the events. The glyph
 * image and the drag state are static, so all bars share them and only one drag can run at a time.
 */
#include "plots/MarkerBar.h"

#include "foundation/KxBitSet.h"
#include "framework/KxEvent.h"
#include "graphics/KxGraphics.h"
#include "graphics/KxImage.h"
#include "platform/core/CArchive.h"
#include "platform/ui/SysColors.h"
#include "platform/ui/WinMessages.h"
#include "plots/KxPlotFrame.h"
#include "records/KxCoordinates.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_SERIAL(MarkerBar, KxPanel, 0)

KxImage* MarkerBar::glyphs = nullptr;
int MarkerBar::iCount = 0;
int MarkerBar::iDragIndex = -1;
double MarkerBar::fDragValue = std::nan("");

namespace {
constexpr int kMarkerBarVersion = 1;
constexpr int kGlyphCells = 11;
constexpr COLORREF kGlyphTransparent = 0x00FFFF;
} // namespace

// Kind 0 is just a start value for an object about to be loaded; Serialize replaces it with the
// stored kind.
MarkerBar::MarkerBar() : MarkerBar(0) {}

MarkerBar::MarkerBar(int kind) : KxPanel("MarkerBar"), version(kMarkerBarVersion), markerKind(kind), position(0.0)
{
    setMenu("MarkerBar");
    // The first bar loads the shared image and the last one destroyed deletes it, so every
    // constructor must pass through this count exactly once.
    if (iCount++ == 0)
        glyphs = new KxImage("GRAPH_MARKERS", kGlyphCells, kGlyphTransparent);
}

MarkerBar::~MarkerBar()
{
    // A bar destroyed in the middle of a drag must end it, or the shared index would make the
    // other bars believe they are being dragged.
    if (isCaptured(this)) {
        iDragIndex = -1;
        releaseCapture(this);
    }
    if (--iCount == 0) {
        delete glyphs;
        glyphs = nullptr;
    }
}

void MarkerBar::setPosition(double p)
{
    // NaN has to be rejected here, as it would fail both comparisons below and end up as 0.
    if (!std::isfinite(p))
        return;
    position = p > 1 ? 1.0 : p >= 0 ? p : 0.0;
}

bool MarkerBar::setWindowLimits(double lo, double hi)
{
    if (!window.setLimits(lo, hi))
        return false;
    window.computeGrid(true);
    return true;
}

CSize MarkerBar::cellSize() const
{
    // Without an image the size is zero, which makes the hit boxes in mousePressed empty, so no
    // press lands on them.
    if (!glyphs)
        return CSize(0, 0);
    const CRect cell = glyphs->getCellRect();
    return CSize(cell.Width(), cell.Height());
}

// The result counts from the track's left edge, while toValue takes an x in the bar's own
// coordinates. With a track from 10 to 210 and a window of 0.2 to 0.6, 0.3 gives 50, and
// toValue(60) leads back to 0.3.
int MarkerBar::toPixel(double v) const
{
    double lo = 0, hi = 0;
    window.getLimits(lo, hi);
    // Written this way round, the test also catches NaN limits, not just an empty or reversed
    // window.
    if (!(hi > lo))
        return 0;
    return KxCoordinates::truncate(double(track.right - track.left) / (hi - lo) * (v - lo) + 0.5);
}

double MarkerBar::toValue(int x) const
{
    double lo = 0, hi = 0;
    window.getLimits(lo, hi);
    int w = track.right - track.left;
    if (w <= 0)
        w = 1;
    return lo + (hi - lo) / w * (x - track.left);
}

void MarkerBar::doLayout()
{
    KxPanel::doLayout();
    const int u = getUnitSize();
    track = getClientRect();
    track.left += u;
    track.right -= u;
    // mouseDragged clamps between these two edges, and std::clamp needs left not to exceed right;
    // a very narrow bar therefore gets an empty track.
    if (track.right < track.left)
        track.right = track.left;
}

void MarkerBar::paint(KxGraphics& g)
{
    KxPanel::paint(g);
    CRect strip = track;
    // The strip fills the middle third: a track 30 high loses 10 at the top and 10 at the bottom.
    const int cut = (track.bottom - track.top) / 3;
    strip.top += cut;
    strip.bottom -= cut;
    g.setColor(GetSysColor(COLOR_WINDOW));
    if (KxComponent::iStyle == 0) {
        g.fillRect(strip);
        g.fillShadedRect(strip, GetSysColor(COLOR_BTNFACE));
    } else {
        g.draw3DRect(strip, false);
    }
    if (!glyphs)
        return;
    const CSize cell = cellSize();
    double lo = 0, hi = 0;
    window.getLimits(lo, hi);
    auto draw = [&](int left, int index) { glyphs->drawCell(g, CPoint(left, track.top), index); };
    if (window.contains(position)) {
        const int index = markerKind == 0 ? 7 : markerKind == 1 ? 8 : 2;
        // toPixel is relative, so track.left is added; half a cell less centres the glyph on the
        // value.
        draw(track.left + toPixel(position) - cell.cx / 2, index);
    } else if (markerKind == 0 || markerKind == 1) {
        if (position > hi)
            draw(track.right - cell.cx / 4, markerKind == 0 ? 9 : 3);
        else if (position < lo)
            draw(track.left - 4 + int(-3.0 * cell.cx / 4), markerKind == 0 ? 4 : 10);
    }
}

bool MarkerBar::processKeyEvent(KxEvent& e)
{
    if (e.kind == KxEvent::KEY_PRESSED && (e.code == VK_LEFT || e.code == VK_RIGHT)) {
        step(e.code == VK_LEFT ? -1 : 1);
        return true;
    }
    return KxPanel::processKeyEvent(e);
}

// k counts hundredths of the window's width, and values outside -9 to 10 are ignored. In a window
// of 0.2 to 0.6, k = 1 moves the marker by 0.004; a step to the left stops at the window's start.
void MarkerBar::step(int k)
{
    if (k < -9 || k > 10)
        return;
    double lo = 0, hi = 0;
    window.getLimits(lo, hi);
    position = std::max(position + (hi - lo) * k * 0.01, lo);
    invalidate(false);
    actionEvent("update");
}

bool MarkerBar::properties(CWnd*) { return true; }

void MarkerBar::mousePressed(KxEvent& e)
{
    fDragValue = std::nan("");
    iDragIndex = -1;
    const CSize cell = cellSize();
    double lo = 0, hi = 0;
    window.getLimits(lo, hi);
    auto box = [&](int left) { return CRect(left, track.top, left + cell.cx, track.top + cell.cy); };
    const CRect glyph = box(track.left + toPixel(position) - cell.cx / 2);
    const CRect leftArrow = box(track.left - 3 + int(-3.0 * cell.cx / 4));
    const CRect rightArrow = box(track.right - cell.cx / 4);
    // An arrow reacts only while the marker lies beyond its end of the window, and it is tested
    // before the glyph.
    if ((leftArrow.PtInRect(e.point) && position < lo) || (rightArrow.PtInRect(e.point) && position > hi)) {
        window.containValue(position);
        actionEvent("focus.marker");
        return;
    }
    if (glyph.PtInRect(e.point)) {
        iDragIndex = 0;
        // The capture keeps moves and the release coming to this bar when the pointer leaves it.
        setCapture(this);
        return;
    }
    KxPanel::mousePressed(e);
}

void MarkerBar::mouseDragged(KxEvent& e)
{
    if (iDragIndex < 0) {
        KxPanel::mouseDragged(e);
        return;
    }
    // Limiting x to the track keeps a dragged marker within the window.
    const int x = std::clamp(int(e.point.x), int(track.left), int(track.right));
    auto* frame = dynamic_cast<KxPlotFrame*>(findAncestor("frame"));
    if (!frame)
        return;
    position = toValue(x);
    frame->syncronizeMarkers();
    frame->updateMarkerLabels();
    invalidate(false);
}

void MarkerBar::mouseReleased(KxEvent& e)
{
    if (iDragIndex < 0) {
        KxPanel::mouseReleased(e);
        return;
    }
    invalidate(false);
    // Sent while iDragIndex is still 0, so a handler that runs now sees the drag as active. The
    // cast gives the null name its pointer type.
    actionEvent(static_cast<const char*>(nullptr));
    iDragIndex = -1;
    fDragValue = std::nan("");
    releaseCapture(this);
    if (auto* frame = dynamic_cast<KxPlotFrame*>(findAncestor("frame")))
        frame->actionEvent("update");
}

// Reading must follow the order of writing: version, position, window, kind, bit set. A version
// below 1 ends the record right after the version in both directions.
void MarkerBar::Serialize(CArchive& archive)
{
    KxContainer::Serialize(archive);
    if (archive.IsStoring()) {
        archive << version;
        if (version < 1)
            return;
        archive << position;
        window.writeObject(archive);
        archive << markerKind;
        // Written empty and dropped on reading, but it takes up room in the stream; without it on
        // both sides the data that follows would be misread.
        KxBitSet().writeObject(archive);
        return;
    }
    archive >> version;
    if (version < 1)
        return;
    archive >> position;
    window.readObject(archive);
    archive >> markerKind;
    KxBitSet unused;
    unused.readObject(archive);
}

// The track is not copied, as doLayout() derives it from the bar's own size. Another kind of
// object passes on only its panel part.
void MarkerBar::copy(const KxObject& other)
{
    KxPanel::copy(other);
    const auto* bar = dynamic_cast<const MarkerBar*>(&other);
    if (!bar)
        return;
    position = bar->position;
    markerKind = bar->markerKind;
    window = bar->window;
}
