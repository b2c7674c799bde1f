/*
 * Shows a value from 0 to 1 as a strip of LEDs and lets the mouse change it. A press starts a
 * drag, dragTo() turns the pointer into a fraction, and setPosition() limits it, fires the action
 * event and asks for a repaint. Painting goes the other way: litCount() turns the position into a
 * number of LEDs, and paint() divides the extents among them. The same position field therefore
 * serves the mouse, the archive and the drawing.
 */
#include "controls/KxLightBar.h"

#include "framework/KxEvent.h"
#include "graphics/KxGraphics.h"
#include "platform/core/CArchive.h"
#include "platform/ui/SysColors.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_SERIAL(KxLightBar, KxComponent, 0)

namespace {
constexpr int LIGHT_BAR_VERSION = 1;
} // namespace

KxLightBar::KxLightBar(int orientation, int shape)
    : KxComponent("KxLightBar"), orientation(orientation == STACKED ? STACKED : ROW),
      shape(shape == OVAL ? OVAL : RECTANGLE), readOnly(1), position(0.0), ledCount(10),
      dragging(false), onColour(0), offColour(0)
{
    setStretch(2);
    const int u = getUnitSize();
    setSize(u, 5 * u);
    KxComponent::setBackground(RGB(192, 192, 192));
    setLEDColors(0, 0, 255);
}

KxLightBar::~KxLightBar() = default;

void KxLightBar::setPosition(double x)
{
    // NaN needs its own test because both range comparisons are false for it, and it would be
    // stored as it is.
    if (std::isnan(x) || x < 0.0)
        x = 0.0;
    else if (x > 1.0)
        x = 1.0;
    // An unchanged position fires no event, so a listener that sets the same value again does not
    // start a loop.
    if (x == position)
        return;
    position = x;
    actionEvent("");
    invalidate(true);
}

void KxLightBar::setLEDColors(unsigned long colour)
{
    onColour = COLORREF(colour & 0xFFFFFF);
    offColour = COLORREF(GetSysColor(COLOR_BTNFACE));
}

void KxLightBar::setLEDColors(int red, int green, int blue) { setLEDColors(RGB(red, green, blue)); }

void KxLightBar::setNumberLEDs(int n)
{
    // A count below 1 is ignored, which keeps the upper limit of the clamp in litCount() from
    // falling below its lower one.
    if (n >= 1)
        ledCount = n;
}

int KxLightBar::litCount() const
{
    // An LED lights once the position passes three tenths of its share. With 10 LEDs, 0.52 gives
    // ceil(4.9) = 5 and 0.55 gives ceil(5.2) = 6; 0 lights none and 1 lights all ten.
    return std::clamp(int(std::ceil(ledCount * position - 0.3)), 0, ledCount);
}

CSize KxLightBar::getMinimumSize()
{
    const int u = getUnitSize();
    return CSize(u, u);
}

CSize KxLightBar::getMaximumSize()
{
    const int u = getUnitSize();
    return CSize(25 * u, 25 * u);
}

void KxLightBar::drawLed(KxGraphics& g, const CRect& cell, COLORREF colour, int shape)
{
    g.setColor(colour);
    const COLORREF white = RGB(255, 255, 255);
    if (shape == RECTANGLE) {
        g.fillRect(cell);
        g.draw3DRect(cell, true);
        g.drawPixel(CPoint(cell.left + 1, cell.top + 1), white);
        g.drawPixel(CPoint(cell.left + 2, cell.top + 1), white);
        g.drawPixel(CPoint(cell.left + 1, cell.top + 2), white);
        g.drawPixel(CPoint(cell.left + 2, cell.top + 2), white);
    } else {
        g.fillOval(cell);
        g.draw3DOval(cell, true);
        for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx)
                g.drawPixel(CPoint(cell.left + 5 + dx, cell.top + 5 + dy), white);
    }
}

void KxLightBar::paint(KxGraphics& g)
{
    const CRect area = getExtents();
    const int n = ledCount;
    const int lit = litCount();
    const int w = area.Width(), h = area.Height();
    for (int i = 0; i < n; ++i) {
        CRect cell = area;
        bool on = false;
        if (orientation == ROW) {
            // In 64 bits: i * w overflows an int for large counts.
            cell.left = area.left + int((long long)i * w / n);
            cell.right = area.left + int((long long)(i + 1) * w / n);
            on = i < lit;
        } else {
            cell.top = area.top + int((long long)i * h / n);
            cell.bottom = area.top + int((long long)(i + 1) * h / n);
            // Cells are counted from the top but light from the bottom: with 10 LEDs and 3 lit, i
            // = 7, 8 and 9 are on.
            on = n - i <= lit;
        }
        drawLed(g, cell, on ? onColour : offColour, shape);
    }
}

void KxLightBar::dragTo(const CPoint& point)
{
    const CRect client = getClientRect();
    double p = 0.0;
    if (orientation == ROW) {
        const int span = client.right - client.left;
        p = span > 0 ? double(point.x - client.left) / span : 0.0;
    } else {
        const int span = client.bottom - client.top;
        // Measured upward from the bottom, to match paint(). In a client area from 0 to 200, y =
        // 50 gives 150 / 200 = 0.75.
        p = span > 0 ? double(client.bottom - point.y) / span : 0.0;
    }
    setPosition(std::clamp(p, 0.0, 1.0));
}

void KxLightBar::mousePressed(KxEvent& e)
{
    if (readOnly || !getClientRect().PtInRect(e.point)) {
        KxComponent::mousePressed(e);
        return;
    }
    dragging = true;
    setCapture(this);
    if (e.window)
        e.window->SetCapture();
    // Moves at once, so a click without a drag also sets the position.
    dragTo(e.point);
}

void KxLightBar::mouseDragged(KxEvent& e)
{
    if (readOnly || !dragging) {
        KxComponent::mouseDragged(e);
        return;
    }
    dragTo(e.point);
}

void KxLightBar::mouseReleased(KxEvent& e)
{
    if (readOnly || !dragging) {
        KxComponent::mouseReleased(e);
        return;
    }
    dragging = false;
    releaseCapture(this);
    invalidate(false);
}

void KxLightBar::Serialize(CArchive& archive)
{
    KxComponent::Serialize(archive);
    if (archive.IsStoring()) {
        archive << int(LIGHT_BAR_VERSION) << orientation << shape << readOnly << position
                << unsigned(onColour) << unsigned(offColour);
        return;
    }
    int version = 0;
    archive >> version;
    if (version < 1)
        return;
    int readOrientation = 0, readShape = 0, readOnlyFlag = 1;
    double readPosition = 0.0;
    unsigned on = 0, off = 0;
    // The order must match the storing branch. Values go through locals so that they can be
    // brought into range before they reach the fields.
    archive >> readOrientation >> readShape >> readOnlyFlag >> readPosition >> on >> off;
    orientation = readOrientation == STACKED ? STACKED : ROW;
    shape = readShape == OVAL ? OVAL : RECTANGLE;
    readOnly = readOnlyFlag ? 1 : 0;
    // Assigned directly, so loading fires no action event.
    position = std::isfinite(readPosition) ? std::clamp(readPosition, 0.0, 1.0) : 0.0;
    onColour = COLORREF(on & 0xFFFFFF);
    offColour = COLORREF(off & 0xFFFFFF);
}

void KxLightBar::copy(const KxObject& other)
{
    KxComponent::copy(other);
    if (const auto* bar = dynamic_cast<const KxLightBar*>(&other)) {
        orientation = bar->orientation;
        shape = bar->shape;
        readOnly = bar->readOnly;
        position = bar->position;
        ledCount = bar->ledCount;
        onColour = bar->onColour;
        offColour = bar->offColour;
    }
}
