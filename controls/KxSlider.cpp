/*
 * Turns a position and an aperture, both fractions of the track, into a thumb in pixels, and mouse
 * movement back into those fractions. doLayout derives the thumb length from the aperture, and
 * getThumbRect places it for both painting and hit testing. A press starts an edge drag or a thumb
 * drag, or else pages; the edge and dragging fields then tell the later drag and release events
 * which one is under way. The thumb length is as current as the last doLayout, so loading and
 * copying end with that call.
 */
#include "controls/KxSlider.h"

#include "foundation/KxArray.h"
#include "foundation/KxBitSet.h"
#include "framework/KxEvent.h"
#include "graphics/KxGraphics.h"
#include "graphics/KxSkin.h"
#include "platform/core/CArchive.h"
#include "platform/ui/CCursor.h"
#include "platform/ui/SysColors.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_SERIAL(KxSlider, KxControl, 0)

CSize KxSlider::cTrackOffset;

namespace {

constexpr int SLIDER_VERSION = 4;
constexpr COLORREF LEVEL_GREEN = RGB(0, 128, 0);

// Rounds half up, as the slider geometry does (floor of x + 0.5), within int.
int roundHalfUp(double x)
{
    // Converting NaN or an out-of-range double to int is undefined, hence this test and the clamp
    // below. Halves go upward: 2.5 gives 3 and -2.5 gives -2.
    if (!std::isfinite(x))
        return 0;
    return int(std::clamp(std::floor(x + 0.5), -1.0e9, 1.0e9));
}

void showCursor(const char* name)
{
    if (HCURSOR cursor = LoadCursor(name))
        SetCursor(cursor);
}

COLORREF sysColour(int index) { return COLORREF(GetSysColor(index)); }

} // namespace

// Any value other than HORIZONTAL becomes VERTICAL.
KxSlider::KxSlider(int orientation)
    : KxControl("KxSlider"), orientation(orientation == HORIZONTAL ? HORIZONTAL : VERTICAL),
      style(0), dragging(false), dynAperture(false), apertureTracking(false), edge(EDGE_NONE),
      thumbLength(0)
{
    const int u = getUnitSize();
    setSize(u, 5 * u);
    setBackground(RGB(192, 192, 192));
    // A virtual call made in a constructor runs this class's version, even when a derived slider
    // is being built.
    doLayout();
}

KxSlider::~KxSlider() = default;

void KxSlider::setStyle(int s)
{
    if (s >= 0)
        style = s;
}

void KxSlider::setDynAperture(bool on)
{
    dynAperture = on;
    // mouseMoved stops updating the flag once the dynamic aperture is off, so it would otherwise
    // stay set.
    if (!on)
        apertureTracking = false;
}

bool KxSlider::properties(CWnd*) { return true; }

// ---- geometry -----------------------------------------------------------------------

int KxSlider::trackLength() const { return isHorizontal() ? track.Width() : track.Height(); }

void KxSlider::doLayout()
{
    track = getExtents();
    const int length = trackLength();
    const int half = getUnitSize() / 2;
    // Half a unit is the smallest thumb, and the aperture shares out the rest. With a unit of 20,
    // a track of 200 and aperture 0.25 this is 10 + round(47.5) = 58; aperture 1 fills the track.
    thumbLength = half + roundHalfUp(aperture * (length - half));
    // A track shorter than the smallest thumb holds a thumb of its own length.
    thumbLength = std::clamp(thumbLength, 0, std::max(length, 0));
}

CRect KxSlider::getThumbRect() const
{
    const int length = trackLength();
    const int half = getUnitSize() / 2;
    // The position uses the same scale as the aperture, the track less half a unit. On a track of
    // 200 with a 58 pixel thumb, position 0.75 gives round(142.5) = 143, which the clamp below
    // cuts to 142.
    int shift = roundHalfUp(position * (length - half));
    // The shift alone can carry the thumb past the far end (rounding, or a
    // position above 1 - aperture); the thumb stays on the track.
    shift = std::clamp(shift, 0, std::max(length - thumbLength, 0));
    CRect thumb = track;
    if (isHorizontal()) {
        thumb.left = track.left + shift;
        thumb.right = thumb.left + thumbLength;
    } else {
        // y grows downward, so a vertical thumb is measured up from the bottom, where the position
        // is 0.
        thumb.bottom = track.bottom - shift;
        thumb.top = thumb.bottom - thumbLength;
    }
    return thumb;
}

int KxSlider::edgeAt(const CPoint& point) const
{
    const CRect thumb = getThumbRect();
    if (!thumb.PtInRect(point))
        return EDGE_NONE;
    // With a unit of 20 the strip is 3 pixels wide. On a horizontal thumb from 100 to 158, x 100
    // to 102 is the left strip and 155 to 157 the right one, as the right bound lies outside the
    // thumb. If the strips overlap on a tiny thumb, the left or top one wins.
    const int strip = std::max(1, getUnitSize() / 6);
    if (isHorizontal()) {
        if (point.x < thumb.left + strip)
            return EDGE_LEFT;
        if (point.x >= thumb.right - strip)
            return EDGE_RIGHT;
    } else {
        if (point.y < thumb.top + strip)
            return EDGE_TOP;
        if (point.y >= thumb.bottom - strip)
            return EDGE_BOTTOM;
    }
    return EDGE_NONE;
}

// ---- mouse ---------------------------------------------------------------------------

void KxSlider::mousePressed(KxEvent& e)
{
    // An edge can be grabbed only after mouseMoved has seen the pointer over a strip. The strip is
    // looked up again because the press may be at another point. This comes before the thumb test,
    // which would also accept a point in a strip.
    if (dynAperture && apertureTracking) {
        const int grabbed = edgeAt(e.point);
        if (grabbed != EDGE_NONE) {
            setCapture(this);
            if (e.window)
                e.window->SetCapture();
            // dragEdge works from these starting values instead of the running ones, so pixel
            // rounding does not add up over a drag.
            savedThumb = getThumbRect();
            savedAperture = aperture;
            savedPosition = position;
            savedGrab = e.point;
            edge = grabbed;
            actionEvent("press");
            return;
        }
    }
    const CRect thumb = getThumbRect();
    if (thumb.PtInRect(e.point)) {
        showCursor("HAND_OPEN");
        dragging = true;
        setCapture(this);
        if (e.window)
            e.window->SetCapture();
        const CPoint centre = thumb.CenterPoint();
        // dragThumb takes this offset off the pointer, so the thumb does not jump to centre itself
        // on it. The field is static: a press on another slider's thumb overwrites it.
        cTrackOffset.cx = e.point.x - centre.x - (thumb.Width() % 2 == 0 ? 1 : 0);
        cTrackOffset.cy = e.point.y - centre.y - (thumb.Height() % 2 == 0 ? 1 : 0);
        actionEvent("press");
        repaint();
        return;
    }
    if (!getExtents().PtInRect(e.point)) {
        KxControl::mousePressed(e);
        return;
    }
    // Paging: toward the far end of the track is "up".
    const CPoint centre = thumb.CenterPoint();
    const int side = isHorizontal() ? e.point.x - centre.x : centre.y - e.point.y;
    if (side == 0)
        return;
    const bool up = side > 0;
    // A page is ten increments, so an increment of 0.02 asks for a move of 0.2.
    offsetAperture((up ? 10.0 : -10.0) * increment);
    actionEvent(up ? "up" : "down");
    repaint();
}

void KxSlider::dragThumb(const CPoint& point)
{
    // p is the share of the thumb's free travel, scaled at the end to the range 0 to 1 - aperture.
    // On a vertical track from 0 to 200 with a 58 pixel thumb and aperture 0.25, a corrected y of
    // 100 gives (200 - 29 - 100) / 142 = 0.5 and so position 0.375. A thumb that fills the track
    // has no span, and the test avoids dividing by zero.
    const int half = thumbLength / 2;
    double p = 0.0;
    if (isHorizontal()) {
        const int x = point.x - cTrackOffset.cx;
        const int span = track.Width() - thumbLength;
        if (x < track.left + half)
            p = 0.0;
        else if (x > track.right - half)
            p = 1.0;
        else if (span > 0)
            p = double(x - track.left - half) / span;
    } else {
        const int y = point.y - cTrackOffset.cy;
        const int span = track.Height() - thumbLength;
        if (y < track.top + half)
            p = 1.0;
        else if (y > track.bottom - half)
            p = 0.0;
        else if (span > 0)
            p = double(track.bottom - half - y) / span;
    }
    setPosition((1.0 - aperture) * p);
}

void KxSlider::dragEdge(const CPoint& point)
{
    // The edge moves by the pointer's way from where it was grabbed.
    const CRect& start = savedThumb;
    const CSize moved = point - savedGrab;
    int length = 0;
    bool originSide = false;
    // Each case stops the moving edge at the track's end on one side and one pixel short of the
    // opposite edge on the other, so the length stays at least 1.
    switch (edge) {
    case EDGE_LEFT:
        length = start.right - std::clamp(int(start.left) + moved.cx, int(track.left), int(start.right) - 1);
        originSide = true;
        break;
    case EDGE_RIGHT:
        length = std::clamp(int(start.right) + moved.cx, int(start.left) + 1, int(track.right)) - start.left;
        break;
    case EDGE_TOP:
        length = start.bottom - std::clamp(int(start.top) + moved.cy, int(track.top), int(start.bottom) - 1);
        break;
    case EDGE_BOTTOM:
        length = std::clamp(int(start.bottom) + moved.cy, int(start.top) + 1, int(track.bottom)) - start.top;
        originSide = true;
        break;
    default:
        return;
    }
    const int startLength = isHorizontal() ? start.Width() : start.Height();
    double newAperture = savedAperture;
    // An edge that is back where it was grabbed gives the aperture it had:
    // the length in pixels is a rounded form of it.
    if (length != startLength) {
        // This reverses the formula in doLayout. With a unit of 20 and a track of 200, a thumb
        // pulled to 105 pixels gives 95 / 190 = 0.5. A length below half a unit would come out
        // negative and becomes 0.
        const int half = getUnitSize() / 2;
        const int span = trackLength() - half;
        if (span > 0)
            newAperture = std::clamp(double(length - half) / span, 0.0, 1.0);
    }
    setAperture(newAperture);
    // Moving the edge at the origin side keeps the far edge where it is.
    setPosition(originSide ? savedPosition - (newAperture - savedAperture) : savedPosition);
}

void KxSlider::endEdgeDrag(const CPoint& point)
{
    // The release point is applied while edge is still set, because dragEdge does nothing for
    // EDGE_NONE. Clearing apertureTracking afterwards means that the next edge grab needs a fresh
    // mouseMoved.
    dragEdge(point);
    edge = EDGE_NONE;
    apertureTracking = false;
    releaseCapture(this);
    repaint();
    actionEvent("release");
}

void KxSlider::mouseDragged(KxEvent& e)
{
    if (edge != EDGE_NONE) {
        // Resizing fires no "drag" here; listeners get "press" and "release" around it.
        dragEdge(e.point);
        repaint();
        return;
    }
    if (!dragging) {
        KxControl::mouseDragged(e);
        return;
    }
    showCursor("HAND_CLOSE");
    dragThumb(e.point);
    repaint();
    actionEvent("drag");
}

void KxSlider::mouseReleased(KxEvent& e)
{
    if (edge != EDGE_NONE) {
        endEdgeDrag(e.point);
        return;
    }
    if (!dragging) {
        KxControl::mouseReleased(e);
        return;
    }
    showCursor("HAND_OPEN");
    // Unlike an edge drag, a thumb drag ignores the release point and keeps the position of the
    // last drag event. The state is reset before "release" fires, so listeners already find
    // isDragging() false.
    dragging = false;
    releaseCapture(this);
    repaint();
    actionEvent("release");
}

void KxSlider::mouseWheel(KxEvent& e)
{
    // Just the sign of the turn counts: 120 and 240 both move one step. The action is named after
    // the turn, so on a horizontal slider "up" goes with a move to the left.
    const int delta = e.extra;
    if (delta == 0)
        return;
    const double step = increment * ((e.modifiers & KxEvent::SHIFT) ? 0.1 : 1.0);
    const bool up = delta > 0;
    // A vertical slider moves up on a positive turn; a horizontal one moves left.
    const double direction = isHorizontal() ? (up ? -1.0 : 1.0) : (up ? 1.0 : -1.0);
    offsetAperture(direction * step);
    actionEvent(up ? "up" : "down");
    repaint();
}

void KxSlider::mouseMoved(KxEvent& e)
{
    if (!dynAperture) {
        KxControl::mouseMoved(e);
        return;
    }
    // mousePressed relies on this flag to allow an edge grab.
    apertureTracking = edgeAt(e.point) != EDGE_NONE;
    if (apertureTracking)
        showCursor(isHorizontal() ? "HORZ_APERTURE" : "VERT_APERTURE");
}

// ---- painting ------------------------------------------------------------------------

void KxSlider::paint(KxGraphics& g)
{
    const CRect client = getClientRect();
    const CRect thumb = getThumbRect();
    if (style == 0) {
        paintFlat(g, client, thumb);
    } else if (style == 1) {
        paintGrooved(g, client, thumb, isLevelShown());
    } else {
        // The style number is not passed on, so every style from 2 up hands the skin the same kind
        // of data.
        KxArray<CRect> rects;
        rects.addElement(client);
        rects.addElement(thumb);
        KxArray<int> values;
        values.addElement(orientation);
        values.addElement(dragging ? 1 : 0);
        values.addElement(isLevelShown() ? 1 : 0);
        KxSkin skin;
        skin.paint(g, rects, values);
    }
}

void KxSlider::paintThumb(KxGraphics& g, const CRect& thumb)
{
    // The darker face marks a thumb drag; an edge drag leaves dragging false and the face as it
    // was.
    g.setColor(sysColour(dragging ? COLOR_BTNSHADOW : COLOR_BTNFACE));
    g.fillRect(thumb);
    if (iStyle == 2)
        g.drawMetalRect(thumb);
    else
        g.draw3DRect(thumb, true);
}

void KxSlider::paintFlat(KxGraphics& g, const CRect& client, const CRect& thumb)
{
    g.setColor(sysColour(COLOR_WINDOW));
    g.fillRect(client);
    g.fillShadedRect(client, sysColour(COLOR_BTNFACE));
    paintThumb(g, thumb);
}

void KxSlider::paintGrooved(KxGraphics& g, const CRect& client, const CRect& thumb, bool level)
{
    g.setColor(sysColour(COLOR_BTNFACE));
    g.fillRect(client);
    // The groove is about the middle third across the slider: a width of 30 leaves 10.
    CRect groove = client;
    if (isHorizontal())
        groove.DeflateRect(0, client.Height() / 3);
    else
        groove.DeflateRect(client.Width() / 3, 0);
    g.fillShadedRect(groove, sysColour(COLOR_BTNSHADOW));
    if (level) {
        // The level runs from the position 0 end to the nearer edge of the thumb. The clamp keeps
        // it inside the groove, since the thumb is placed on the track and the groove is cut from
        // the client area.
        CRect filled = groove;
        if (isHorizontal())
            filled.right = std::clamp(int(thumb.left), int(groove.left), int(groove.right));
        else
            filled.top = std::clamp(int(thumb.bottom), int(groove.top), int(groove.bottom));
        if (!filled.IsRectEmpty())
            g.fillShadedRect(filled, LEVEL_GREEN);
    }
    g.draw3DRect(groove, false);
    paintThumb(g, thumb);
    // On a vertical thumb of 20 by 58 the grip is 10 by 20, in the middle.
    CRect grip = thumb;
    if (isHorizontal())
        grip.DeflateRect(thumb.Width() / 3, thumb.Height() / 4);
    else
        grip.DeflateRect(thumb.Width() / 4, thumb.Height() / 3);
    if (grip.IsRectEmpty())
        return;
    g.setColor(sysColour(COLOR_BTNSHADOW));
    g.fillRect(grip);
    g.draw3DRect(grip, false);
}

// ---- persistence ----------------------------------------------------------------------

void KxSlider::Serialize(CArchive& archive)
{
    KxControl::Serialize(archive);
    if (archive.IsStoring()) {
        KxBitSet bits;
        bits.set(0, snap);
        bits.set(1, dynAperture);
        // Loading reads the fields in exactly this order, so a new one belongs at the end, under a
        // higher version.
        archive << int(SLIDER_VERSION) << int(orientation)
                << int(commandId) << position << aperture << int(style);
        bits.writeObject(archive);
        return;
    }
    int version = 0;
    archive >> version;
    if (version >= 1) {
        int readOrientation = 0, command = 0;
        double readPosition = 0.0, readAperture = 0.0;
        archive >> readOrientation >> command >> readPosition >> readAperture;
        orientation = readOrientation == HORIZONTAL ? HORIZONTAL : VERTICAL;
        commandId = command;
        // std::clamp lets NaN through, so values that are not finite are replaced by 0 first.
        position = std::isfinite(readPosition) ? std::clamp(readPosition, 0.0, 1.0) : 0.0;
        aperture = std::isfinite(readAperture) ? std::clamp(readAperture, 0.0, 1.0) : 0.0;
    }
    if (version >= 2) {
        int readStyle = 0;
        archive >> readStyle;
        style = readStyle < 0 ? 0 : readStyle;
    }
    if (version >= 3) {
        KxBitSet bits;
        bits.readObject(archive);
        snap = bits.isSet(0);
        // Version 3 data leaves dynAperture at its present value.
        if (version >= 4)
            dynAperture = bits.isSet(1);
    }
    // The thumb length is not stored and has to be worked out from the loaded aperture and
    // orientation.
    doLayout();
}

void KxSlider::copy(const KxObject& other)
{
    // A drag under way in the other slider is not taken over here. The thumb length is computed
    // afresh below, because it depends on this slider's own extents.
    KxControl::copy(other);
    if (const auto* slider = dynamic_cast<const KxSlider*>(&other)) {
        orientation = slider->orientation;
        style = slider->style;
        dynAperture = slider->dynAperture;
    }
    doLayout();
}
