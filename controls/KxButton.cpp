/*
 * Keeps two states apart: pressed, which is what gets drawn, and latched, the toggle result that
 * lasts between clicks. A press starts tracking and takes the capture, drags change only the drawn
 * state, and the release settles latched, redraws and raises the action event. Painting chooses
 * between a triangle and the label's own text from the same caption.
 */
#include "controls/KxButton.h"

#include "framework/KxEvent.h"
#include "platform/core/CArchive.h"
#include "platform/ui/SysColors.h"

#include "graphics/KxGraphics.h"

IMPLEMENT_SERIAL(KxButton, KxLabel, 0)

KxButton::KxButton(const char* name)
    : KxLabel(name), options(1), buttonType(PUSH), activation(2), latched(false), tracking(false)
{
    clipToExtents = true;
    int unit = getUnitSize();
    setSize(6 * unit, 2 * unit);
    setForeground(0x808080);
    // Taken after setSize, so presses are tested against the 6 by 2 unit size before any layout
    // has run.
    hotRect = getExtents();
}

void KxButton::setLabel(const char* label)
{
    // This renames the component; the caption follows only while text is empty, because caption()
    // prefers text.
    setName(label);
    invalidate(false);
}

void KxButton::setPressed(bool on)
{
    if (pressed == on)
        return;
    pressed = on;
    invalidate(true);
}

int KxButton::captionShape(const char* caption)
{
    // Null counts as an empty caption. The match is exact, so "+1" is drawn as text.
    KxString text(caption ? caption : "");
    if (text == "<<")
        return 1;
    if (text == ">>")
        return 2;
    if (text == "+")
        return 3;
    if (text == "-")
        return 4;
    return 0;
}

const char* KxButton::caption() const
{
    return text.IsEmpty() ? getName().GetString() : text.GetString();
}

CRect KxButton::activeRect() const
{
    // A button that was never laid out counts presses anywhere on it.
    return hotRect.IsRectNull() ? getExtents() : hotRect;
}

CSize KxButton::getMaximumSize()
{
    int side = 10 * getUnitSize();
    return CSize(side, side);
}

void KxButton::doLayout()
{
    KxLabel::doLayout();
    hotRect = getExtents();
}

// ---- mouse -------------------------------------------------------------------------

void KxButton::mousePressed(KxEvent& e)
{
    if (!activeRect().PtInRect(e.point)) {
        KxLabel::mousePressed(e);
        return;
    }
    // Inside, an inactive button ignores the press altogether.
    if (activation < 2)
        return;
    setPressed(true);
    tracking = true;
    // The capture keeps drags and the release coming here when the pointer leaves the button.
    pCapture = this;
}

void KxButton::mouseDragged(KxEvent& e)
{
    if (!tracking) {
        KxLabel::mouseDragged(e);
        return;
    }
    // Off the button the drawing falls back to latched: a toggle that is on stays down, a push
    // button pops up.
    if (activation >= 2)
        setPressed(activeRect().PtInRect(e.point) ? true : latched);
}

void KxButton::mouseReleased(KxEvent& e)
{
    if (!tracking) {
        KxLabel::mouseReleased(e);
        return;
    }
    // Tracking and capture end even if activation dropped below 2 during the press; otherwise
    // later drags would still be handled here.
    tracking = false;
    releaseCapture(this);
    bool inside = activation >= 2 && getExtents().PtInRect(e.point);
    if (inside)
        latched = buttonType == TOGGLE ? !latched : false;
    // latched is settled before the event goes out, so a listener that asks isPressed() gets the
    // new state.
    setPressed(latched);
    // setPressed returns early when the drawn state already matches, as when a toggle goes on, so
    // the repaint is requested here too.
    invalidate(false);
    if (inside)
        actionEvent("");
}

bool KxButton::open(KxEvent&) { return true; }

// ---- painting --------------------------------------------------------------------

void KxButton::drawBackground(KxGraphics& g)
{
    CRect area = getExtents();
    int face = iStyle == 2 && pressed ? COLOR_BTNSHADOW : COLOR_BTNFACE;
    g.setColor(COLORREF(GetSysColor(face)), 0, 0);
    g.fillRect(area);
    if (!border)
        return;
    if (iStyle == 2)
        g.drawMetalRect(area);
    else
        g.draw3DRect(area, !pressed);
}

void KxButton::drawForeground(KxGraphics& g)
{
    int shape = captionShape(caption());
    if (shape == 0) {
        KxLabel::drawForeground(g);
        return;
    }
    CRect r = getClientRect();
    r.DeflateRect(2, 2);
    g.setColor(0, 0, 0);
    if (shape == 1 || shape == 2) {
        // The triangle takes half the inset width, centred: 20 wide gives w = 10, starting 5 in.
        int w = r.Width() / 2;
        int left = r.left + (r.Width() - w) / 2;
        int middle = (r.top + r.bottom) / 2;
        if (shape == 1)
            g.fillTriangle(CPoint(left + w, r.top), CPoint(left + w, r.bottom), CPoint(left, middle));
        else
            g.fillTriangle(CPoint(left, r.top), CPoint(left, r.bottom), CPoint(left + w, middle));
    } else {
        int h = r.Height() / 2;
        int top = r.top + (r.Height() - h) / 2;
        int centre = (r.left + r.right) / 2;
        if (shape == 3)
            g.fillTriangle(CPoint(r.left, top + h), CPoint(r.right, top + h), CPoint(centre, top));
        else
            g.fillTriangle(CPoint(r.left, top), CPoint(r.right, top), CPoint(centre, top + h));
    }
}

// ---- persistence -------------------------------------------------------------------

void KxButton::Serialize(CArchive& archive)
{
    KxLabel::Serialize(archive);
    if (archive.IsStoring()) {
        options.writeObject(archive);
        archive << buttonType << activation << secondText;
        return;
    }
    options.readObject(archive);
    // Read into a local so that an unknown stored type becomes PUSH.
    int type = PUSH;
    archive >> type >> activation >> secondText;
    buttonType = type == TOGGLE ? TOGGLE : PUSH;
}

void KxButton::copy(const KxObject& other)
{
    KxLabel::copy(other);
    // latched, tracking and hotRect stay the target's own.
    if (const auto* button = dynamic_cast<const KxButton*>(&other)) {
        options = button->options;
        buttonType = button->buttonType;
        activation = button->activation;
        secondText = button->secondText;
    }
}
