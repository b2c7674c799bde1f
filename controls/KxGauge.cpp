/*
 * Draws a horizontal or vertical gauge with three colour bands, a tick scale with whole-number
 * labels and a five-sided pointer at the current position. doLayout derives the track from the
 * extents and the margin, and the bands, marks and pointer are all computed from that track, so a
 * layout must follow any change to those inputs. The label font is shared by all gauges: the first
 * one creates it and the last one deletes it.
 */
#include "controls/KxGauge.h"

#include "graphics/KxGraphics.h"
#include "platform/core/CArchive.h"
#include "platform/gdi/CFont.h"
#include "platform/ui/SysColors.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>

IMPLEMENT_SERIAL(KxGauge, KxSlider, 0)

CFont* KxGauge::pFont = nullptr;
// Counts the live gauges; it decides when pFont is created and deleted.
int KxGauge::iInstance = 0;

namespace {

constexpr int GAUGE_VERSION = 1;
// Where the caution and hazard bands begin, as fractions of the track.
constexpr double CAUTION_START = 10.0 / 17.0;
constexpr double HAZARD_START = 5.0 / 6.0;
// Positions closer than this are the same step.
constexpr double STEP_TOLERANCE = 1e-9;

// Rounds down, also below zero, so -0.5 gives -1; callers add 0.5 to round to the nearest pixel.
// Values that are not finite give 0, and the limits keep the conversion within int.
int floorToInt(double x)
{
    if (!std::isfinite(x))
        return 0;
    return int(std::clamp(std::floor(x), -1.0e9, 1.0e9));
}

} // namespace

KxGauge::KxGauge(int orientation)
    : KxSlider(VERTICAL), scaleOrientation(1), divisions(10), margin(getUnitSize()),
      goColour(RGB(0, 255, 0)), cautionColour(RGB(255, 255, 0)), hazardColour(RGB(255, 0, 0)),
      pointerColour(RGB(0, 0, 0)), scaleColour(RGB(0, 0, 0))
{
    // The base is built vertical and corrected here; anything other than VERTICAL becomes
    // horizontal.
    this->orientation = orientation == VERTICAL ? VERTICAL : HORIZONTAL;
    setStretch(2);
    setName("KxGauge");
    if (iInstance++ == 0) {
        pFont = new CFont;
        // The height comes from the unit size of the gauge that creates the font, and later gauges
        // use it as it is.
        pFont->CreateFont(getUnitSize() * 2 / 3, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    }
    // The base constructor cannot reach this class's doLayout, so the track is set up here, once
    // orientation and margin are known.
    doLayout();
}

KxGauge::~KxGauge()
{
    if (--iInstance == 0) {
        delete pFont;
        pFont = nullptr;
    }
}

void KxGauge::setScaleOrientation(int o)
{
    if (o == 0 || o == 1)
        scaleOrientation = o;
}

void KxGauge::setDivisions(int n)
{
    // At least 1, because the mark calculations divide by it. A rejected count leaves the old one.
    if (n >= 1 && n <= kMaxDivisions)
        divisions = n;
}

// ---- geometry -----------------------------------------------------------------------

void KxGauge::doLayout()
{
    KxSlider::doLayout();
    const CRect area = getExtents();
    track = area;
    if (isHorizontal()) {
        // A horizontal gauge of 120 x 30 with margin 10 gets a track of 100 x 10, the middle third
        // of its height.
        track.DeflateRect(margin, area.Height() / 3);
    } else {
        track.DeflateRect(area.Width() / 3, margin);
    }
    // Extents smaller than the margins would turn the track inside out; it collapses to zero size
    // instead, which paintBands skips.
    if (track.right < track.left)
        track.right = track.left;
    if (track.bottom < track.top)
        track.bottom = track.top;
}

CRect KxGauge::getThumbRect() const
{
    const int c = margin / 4;
    CRect box = track;
    if (isHorizontal()) {
        const double at = track.left + position * track.Width();
        // The box is 2c + 1 pixels wide around the position: margin 8 gives c = 2, and at = 50
        // gives 47 to 52, the right side excluded.
        box.left = floorToInt(at - c - 0.5);
        box.right = floorToInt(c + at + 0.5);
        // Shifts the box half a track thickness away from the scale edge, so the pointer sits on
        // the side opposite the scale.
        box.OffsetRect(0, scaleOrientation == 0 ? -track.Height() / 2 : track.Height() / 2);
    } else {
        // Pixels grow downwards, so the position is inverted to put 1 at the top.
        const double at = track.top + (1.0 - position) * track.Height();
        box.top = floorToInt(at - c - 0.5);
        box.bottom = floorToInt(c + at + 0.5);
        box.OffsetRect(scaleOrientation == 0 ? -track.Width() / 2 : track.Width() / 2, 0);
    }
    return box;
}

void KxGauge::offsetAperture(double d)
{
    if (!std::isfinite(d) || d == 0.0)
        return;
    // The tenth at or below the position. The small addition keeps a value just under a tenth,
    // such as 0.2999999999, from dropping to 0.2.
    const double tenth = std::floor((position + 1e-6) * 10.0) * 0.1;
    const bool onTenth = std::fabs(tenth - position) < STEP_TOLERANCE;
    // Going down from between two tenths first stops at the lower one: 0.34 with d = -1 gives 0.3,
    // and the next step 0.2. With snap on, 0.34 goes straight to 0.2.
    if (d > 0.0 || onTenth || snap)
        setPosition(tenth + 0.1 * d);
    else
        setPosition(tenth);
}

std::string KxGauge::markText(int k) const
{
    // Mark k lies at the fraction k / divisions. The label drops decimals: with multiplier 5,
    // offset 0 and 10 divisions, mark 5 has the value 2.5 and shows 2.
    const double value = toValue(double(k) / divisions);
    // The integer part, kept within int so that a huge value cannot overflow.
    const double whole = std::isfinite(value) ? std::trunc(value) : 0.0;
    const long long shown = (long long)(std::clamp(whole, double(INT_MIN), double(INT_MAX)));
    char text[24];
    const auto result = std::to_chars(text, text + sizeof text, shown);
    return std::string(text, result.ptr);
}

int KxGauge::markPosition(int i) const
{
    const int length = isHorizontal() ? track.Width() : track.Height();
    const int start = isHorizontal() ? track.left : track.top;
    // Uses length - 1 so that the last mark falls on the last pixel inside the track: start 10 and
    // length 100 put mark 10 of 10 at 109.
    return start + floorToInt(double(i) / divisions * (length - 1) + 0.5);
}

// ---- painting ------------------------------------------------------------------------

void KxGauge::paint(KxGraphics& g)
{
    g.setColor(COLORREF(GetSysColor(COLOR_BTNFACE)));
    g.fillRect(getExtents());
    // The order matters, since each step paints over the one before; the pointer comes last and
    // stays on top.
    paintBands(g);
    paintScale(g);
    paintPointer(g);
}

void KxGauge::paintBands(KxGraphics& g)
{
    if (track.IsRectEmpty())
        return;
    // The bands overlap: the first colour fills the whole track, and the next two each cover it
    // from their start to the high end. In another order the hazard band would be hidden.
    g.setColor(goColour);
    g.fillRect(track);
    // On a track 200 wide the caution band starts 117 pixels in and the hazard band 166. A
    // vertical track is measured up from the bottom, so both lie at the top.
    const auto band = [&](double start, COLORREF colour) {
        CRect part = track;
        if (isHorizontal())
            part.left = track.left + floorToInt(track.Width() * start);
        else
            part.bottom = track.bottom - floorToInt(track.Height() * start);
        g.setColor(colour);
        g.fillRect(part);
    };
    band(CAUTION_START, cautionColour);
    band(HAZARD_START, hazardColour);
}

void KxGauge::paintScale(KxGraphics& g)
{
    g.setColor(scaleColour);
    // The scale edge of the track and the direction away from the track.
    const bool horizontal = isHorizontal();
    int edge = 0, outward = 0;
    if (horizontal) {
        edge = scaleOrientation == 0 ? track.bottom : track.top;
        outward = scaleOrientation == 0 ? 1 : -1;
        g.fillRect(track.left, edge - 1, track.right, edge + 1);
    } else {
        edge = scaleOrientation == 0 ? track.right : track.left;
        outward = scaleOrientation == 0 ? 1 : -1;
        g.fillRect(edge - 1, track.top, edge + 1, track.bottom);
    }
    const int thickness = horizontal ? track.Height() : track.Width();
    // Ticks run from the scale edge inwards across the track; min and max order the ends for
    // either direction of outward.
    const auto tick = [&](int along, int length) {
        const int inner = edge - outward * length;
        if (horizontal)
            g.drawLine(along, std::min(edge, inner), along, std::max(edge, inner));
        else
            g.drawLine(std::min(edge, inner), along, std::max(edge, inner), along);
    };
    const int length = horizontal ? track.Width() : track.Height();
    const int start = horizontal ? track.left : track.top;
    // Five short ticks per division. Every fifth one rounds to the same pixel as markPosition
    // gives, so the full-length tick drawn next covers it.
    const int minorCount = 5 * divisions;
    for (int i = 0; i <= minorCount; ++i)
        tick(start + floorToInt(double(i) / minorCount * (length - 1) + 0.5), thickness / 2);
    for (int i = 0; i <= divisions; ++i)
        tick(markPosition(i), thickness);

    CDC* dc = g.getDC();
    g.setFont(pFont);
    // The text goes straight to the device context, so its background mode and text colour are
    // saved here and put back after the labels.
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    const COLORREF oldText = dc->SetTextColor(scaleColour);
    for (int i = 0; i <= divisions; ++i) {
        // i runs down the screen on a vertical gauge while values rise upwards, so the top mark
        // takes the highest label.
        const int k = horizontal ? i : divisions - i;
        const std::string text = markText(k);
        // Centred on the mark, half a margin beyond the scale line.
        const double along = start + double(i) / divisions * length - 0.5;
        const int across = edge + outward * (margin / 2);
        const CSize extent = dc->GetTextExtent(text.c_str(), int(text.size()));
        const int first = floorToInt(along - extent.cx / 2.0 + 0.5);
        if (horizontal)
            dc->TextOut(first, across - extent.cy / 2, text.c_str(), int(text.size()));
        else
            dc->TextOut(across - extent.cx / 2, floorToInt(along - extent.cy / 2.0 + 0.5), text.c_str(),
                        int(text.size()));
    }
    dc->SetTextColor(oldText);
    dc->SetBkMode(oldMode);
    g.setFont(nullptr);
}

void KxGauge::paintPointer(KxGraphics& g)
{
    const CRect box = getThumbRect();
    // A track without thickness gives an empty box and no pointer.
    if (box.IsRectEmpty())
        return;
    POINT points[5];
    // right and bottom lie just outside the rectangle, so the last pixels inside are one less.
    const int l = box.left, t = box.top, r = box.right - 1, b = box.bottom - 1;
    // The sides run straight to the middle of the box and then narrow to the apex, which points
    // towards the scale edge.
    const int cx = (l + r) / 2, cy = (t + b) / 2;
    if (isHorizontal()) {
        if (scaleOrientation == 0) { // above the track, apex down
            points[0] = {l, t}, points[1] = {r, t}, points[2] = {r, cy}, points[3] = {cx, b}, points[4] = {l, cy};
        } else { // below the track, apex up
            points[0] = {l, b}, points[1] = {r, b}, points[2] = {r, cy}, points[3] = {cx, t}, points[4] = {l, cy};
        }
    } else {
        if (scaleOrientation == 0) { // left of the track, apex right
            points[0] = {l, t}, points[1] = {l, b}, points[2] = {cx, b}, points[3] = {r, cy}, points[4] = {cx, t};
        } else { // right of the track, apex left
            points[0] = {r, t}, points[1] = {r, b}, points[2] = {cx, b}, points[3] = {l, cy}, points[4] = {cx, t};
        }
    }
    g.setColor(pointerColour);
    g.getDC()->Polygon(points, 5);
}

// ---- persistence ----------------------------------------------------------------------

void KxGauge::Serialize(CArchive& archive)
{
    KxSlider::Serialize(archive);
    if (archive.IsStoring()) {
        archive << int(GAUGE_VERSION) << divisions << scaleOrientation;
        return;
    }
    int version = 0;
    archive >> version;
    if (version >= 1) {
        int readDivisions = 10, readOrientation = 1;
        archive >> readDivisions >> readOrientation;
        // The stored values pass through the setters, so one out of range is ignored and the
        // present setting stays.
        setDivisions(readDivisions);
        setScaleOrientation(readOrientation);
    }
    // Laid out last, after the base class has read its part, so the track fits the loaded state.
    doLayout();
}

void KxGauge::copy(const KxObject& other)
{
    KxSlider::copy(other);
    if (const auto* gauge = dynamic_cast<const KxGauge*>(&other)) {
        divisions = gauge->divisions;
        scaleOrientation = gauge->scaleOrientation;
        margin = gauge->margin;
        goColour = gauge->goColour;
        cautionColour = gauge->cautionColour;
        hazardColour = gauge->hazardColour;
        pointerColour = gauge->pointerColour;
        scaleColour = gauge->scaleColour;
    }
    // The copied margin feeds the track, so the layout has to come after the fields.
    doLayout();
}
