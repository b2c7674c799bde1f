/*
 * Draws a line of text, level or turned by a quarter, with an optional small glyph at its left,
 * over an optional background and border. paint runs drawBackground and then drawForeground, which
 * splits one client rectangle into a text area and a glyph box, both governed by imageIndex. The
 * three fonts are shared by all labels and live from the first constructor to the last destructor.
 * Setters ignore or wrap values outside their range, and Serialize replaces bad ones with
 * defaults, so the painting code can rely on them.
 */
#include "controls/KxLabel.h"

#include "controls/KxLabelDialog.h"
#include "foundation/KxBitSet.h"
#include "graphics/KxGraphics.h"
#include "graphics/KxImage.h"
#include "platform/core/CArchive.h"
#include "platform/gdi/CFont.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/res/ResourceModule.h"
#include "platform/ui/SysColors.h"

#include <cctype>
#include <cmath>
#include <string>


IMPLEMENT_SERIAL(KxLabel, KxComponent, 0)

int KxLabel::iCount = 0;
CFont* KxLabel::pFontDefault = nullptr;
CFont* KxLabel::pFontVertical = nullptr;
CFont* KxLabel::pFontVerticalInverted = nullptr;
const char* const KxLabel::szGlyphNames[GLYPH_COUNT] = {
    "Circle", "Square", "Triangle", "Solid Circle", "Solid Square", "Solid Triangle", "Crossing"};

namespace {

// 6 adds the font orientation; 1..5 are read as they were written.
constexpr int labelVersion = 6;

// The platform has six hatch patterns (0..5).
constexpr int hatchPatternCount = 6;

// Replaces instead of clamping: inRange(5, 0, 2, 1) gives 1, not 2.
int inRange(int value, int low, int high, int fallback)
{
    return value >= low && value <= high ? value : fallback;
}

// The angle is in tenths of a degree, counter-clockwise, so 900 reads upwards and 2700 downwards.
// A unit of 20 gives a height of 16. The caller owns the font.
CFont* makeLabelFont(int escapement)
{
    auto* font = new CFont;
    int height = KxComponent::getUnitSize() * 4 / 5;
    font->CreateFont(height, 0, escapement, escapement, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0,
                     0, "Arial");
    return font;
}

// The pointer is cleared even when the image is borrowed; only an owned one is deleted.
void deleteImage(KxImage*& image, bool owned)
{
    if (owned)
        delete image;
    image = nullptr;
}

} // namespace

KxLabel::KxLabel(const char* name)
    : KxComponent(name), image(nullptr), ownsImage(true), fillStyle(1), imageIndex(-1),
      imageConstraint(0), reservedSize(getUnitSize() * 3 / 2), horizontalAlignment(1),
      verticalAlignment(1), labelBackground(0xFFFFFF), textColor(0), imageColor(0),
      fontOrientation(0), pressed(false), border(true), userBackground(false), hatchGlyph(false)
{
    int unit = getUnitSize();
    setSize(6 * unit, 2 * unit);
    KxComponent::setForeground(0xFFFFFF);
    setStretch(2);
    // The count must go up in each constructor and down in each destructor, or the shared fonts
    // would leak or vanish while labels still use them.
    if (iCount++ == 0)
        createFonts();
}

KxLabel::~KxLabel()
{
    deleteImage(image, ownsImage);
    if (--iCount == 0)
        deleteFonts();
}

void KxLabel::createFonts()
{
    pFontDefault = makeLabelFont(0);
    pFontVertical = makeLabelFont(900);
    pFontVerticalInverted = makeLabelFont(2700);
}

void KxLabel::deleteFonts()
{
    delete pFontDefault;
    delete pFontVertical;
    delete pFontVerticalInverted;
    pFontDefault = pFontVertical = pFontVerticalInverted = nullptr;
}

CFont* KxLabel::getFont(int orientation)
{
    switch (orientation) {
    case 1: return pFontVertical;
    case 2: return pFontVerticalInverted;
    default: return pFontDefault;
    }
}

// ---- setters -------------------------------------------------------------------

void KxLabel::setFillStyle(int style)
{
    if (style >= 0 && style <= 1)
        fillStyle = style;
}

void KxLabel::setImageConstraint(int constraint)
{
    if (constraint >= 0 && constraint <= 3)
        imageConstraint = constraint;
}

void KxLabel::setHorizontalAlignment(int alignment)
{
    if (alignment >= 0 && alignment <= 2)
        horizontalAlignment = alignment;
}

void KxLabel::setVerticalAlignment(int alignment)
{
    if (alignment >= 0 && alignment <= 2)
        verticalAlignment = alignment;
}

void KxLabel::setFontOrientation(int orientation)
{
    if (orientation >= 0 && orientation <= 2)
        fontOrientation = orientation;
}

void KxLabel::setImageIndex(int index)
{
    // Any negative index means no glyph and becomes -1; larger ones wrap round the glyph list.
    int normalised = index < 0 ? -1 : index % GLYPH_COUNT;
    if (normalised != imageIndex)
        imageIndex = normalised;
}

void KxLabel::setImage(KxImage* newImage, bool own)
{
    // Setting the same pointer again returns before own is looked at, so ownership cannot be
    // changed this way. With own false the caller has to keep the image alive while the label
    // holds it.
    if (newImage == image)
        return;
    deleteImage(image, ownsImage);
    image = newImage;
    ownsImage = own;
    imageIndex = image ? 0 : -1;
}

int KxLabel::hatchForGlyph(int glyphIndex)
{
    // No glyph, no pattern. Otherwise glyph 2 gives 5, glyph 3 wraps to 0 and glyph 4 gives (4 +
    // 3) % 6 = 1.
    if (glyphIndex < 0)
        return -1;
    // Glyph i is hatched with pattern i + 3, wrapping round the six patterns
    // the platform has (the crossing pattern of glyph 2 is followed by the
    // horizontal one again).
    return (glyphIndex % GLYPH_COUNT + 3) % hatchPatternCount;
}

// ---- geometry ------------------------------------------------------------------

CSize KxLabel::getMinimumSize()
{
    int side = getUnitSize() * 2 / 3;
    return CSize(side, side);
}

CRect KxLabel::getClientRect() const
{
    CRect client = getExtents();
    client.DeflateRect(2, 2);
    return client;
}

CRect KxLabel::getTextRect(const CRect& client) const
{
    CRect area = client;
    // Leaves room for the box of getGlyphBox. With a unit of 24 the text moves 16 to the right,
    // past a box 12 wide, which leaves a gap of 4; change both fractions together.
    if (imageIndex >= 0)
        area.left += getUnitSize() * 2 / 3;
    return area;
}

CRect KxLabel::getGlyphBox(const CRect& client) const
{
    int side = getUnitSize() / 2;
    // Centred vertically: a client area from 2 to 46 and a side of 12 give a top of 2 + (44 - 12)
    // / 2 = 18.
    int top = client.top + (client.Height() - side) / 2;
    return CRect(client.left, top, client.left + side, top + side);
}

// ---- painting --------------------------------------------------------------------

void KxLabel::paint(KxGraphics& g)
{
    // The border is drawn by drawBackground, so fill style 0 leaves out the border as well as the
    // fill.
    if (fillStyle == 1)
        drawBackground(g);
    g.setFont(getFont(fontOrientation));
    g.setColor(0, 0, 0);
    drawForeground(g);
    g.setFont(nullptr);
}

void KxLabel::drawBackground(KxGraphics& g)
{
    CRect area = getExtents();
    // A user background wins over the style; without one, style 0 takes the component's own colour
    // and the other styles the system's button colour.
    COLORREF fill = userBackground ? labelBackground
                    : iStyle == 0  ? KxComponent::getBackground()
                                   : COLORREF(GetSysColor(COLOR_BTNFACE));
    g.setColor(fill, 0, 0);
    g.fillRect(area);
    if (!border)
        return;
    if (iStyle == 0) {
        CRect outline = area;
        if (pressed)
            outline.DeflateRect(1, 1);
        g.setColor(getForeground(), 0, 0);
        g.drawRect(outline);
    } else if (iStyle == 1) {
        g.draw3DRect(area, true);
    } else {
        g.drawMetalRect(area);
    }
}

void KxLabel::drawForeground(KxGraphics& g)
{
    CRect client = getClientRect();
    // Shifted before the text area and glyph box are derived from it, so that both move together.
    if (pressed && iStyle == 1)
        client.OffsetRect(1, 1);
    if (!text.IsEmpty())
        drawText(g, getTextRect(client));
    if (imageIndex >= 0) {
        CRect box = getGlyphBox(client);
        if (hatchGlyph)
            drawHatchGlyph(g, box);
        else
            drawGlyph(g, box);
    }
}

void KxLabel::drawText(KxGraphics& g, const CRect& area)
{
    g.setColor(textColor, 0, 0);
    if (fontOrientation == 0) {
        static const UINT horizontal[3] = {DT_LEFT, DT_CENTER, DT_RIGHT};
        static const UINT vertical[3] = {DT_TOP, DT_VCENTER, DT_BOTTOM};
        // DT_VCENTER and DT_BOTTOM work only together with DT_SINGLELINE. DT_NOPREFIX shows an
        // ampersand as it is instead of underlining the next letter.
        UINT format = DT_SINGLELINE | DT_EXPANDTABS | DT_END_ELLIPSIS | DT_NOPREFIX |
                      horizontal[inRange(horizontalAlignment, 0, 2, 1)] |
                      vertical[inRange(verticalAlignment, 0, 2, 1)];
        CRect box = area;
        g.getDC()->DrawText(text, &box, format);
        return;
    }
    // Turned text ignores both alignments and is centred in the area. TextOut takes the bottom
    // left corner of the text, so that corner is found by turning the half extents round the
    // centre. For a text of 40 by 10 centred on (50, 50) and turned by 90 degrees, w is 20 and h
    // is 5, which puts the corner at about (55, 70), and the text runs up from there.
    double degrees = fontOrientation == 1 ? 90.0 : -90.0;
    double radians = degrees * 0.017453292522222223;
    CDC* dc = g.getDC();
    CSize extent = dc->GetTextExtent(text);
    double w = extent.cx / 2.0;
    double h = extent.cy / 2.0;
    CPoint centre = area.CenterPoint();
    double c = std::cos(radians), s = std::sin(radians);
    int x = int(centre.x - (c * w - s * h));
    int y = int(centre.y + (s * w + c * h));
    // TextOut does not keep to the area by itself, hence the clip. Restoring the saved state
    // undoes both the clip and the text alignment.
    int saved = dc->SaveDC();
    dc->IntersectClipRect(&area);
    dc->SetTextAlign(TA_LEFT | TA_BOTTOM);
    dc->TextOut(x, y, text);
    dc->RestoreDC(saved);
}

void KxLabel::drawHatchGlyph(KxGraphics& g, const CRect& box)
{
    g.fillHatchedRect(box, 0xFFFFFF, imageColor, hatchForGlyph(imageIndex));
}

void KxLabel::drawGlyph(KxGraphics& g, const CRect& glyphBox)
{
    // One pixel smaller on each side, so a box from 2 to 14 is drawn from 3 to 13 with the
    // triangle's apex at 8.
    CRect box = glyphBox;
    box.DeflateRect(1, 1);
    g.setColor(imageColor, 0, 0);
    CPoint apex((box.left + box.right) / 2, box.top);
    CPoint baseLeft(box.left, box.bottom);
    CPoint baseRight(box.right, box.bottom);
    switch (imageIndex) {
    case CIRCLE: g.drawOval(box); break;
    case SQUARE: g.drawRect(box); break;
    case TRIANGLE:
        g.drawLine(apex, baseRight);
        g.drawLine(baseRight, baseLeft);
        g.drawLine(baseLeft, apex);
        break;
    case SOLID_CIRCLE: g.fillOval(box); break;
    case SOLID_SQUARE: g.fillRect(box); break;
    case SOLID_TRIANGLE: g.fillTriangle(apex, baseRight, baseLeft); break;
    case CROSSING:
        g.drawLine(box.left, box.top, box.right, box.bottom);
        g.drawLine(box.left, box.bottom, box.right, box.top);
        break;
    default: break;
    }
}

void KxLabel::drawFocus(KxGraphics& g)
{
    g.setColor(0x808080, 0, 2); // 2: dotted (the drawing context's style number, not a pen style)
    g.drawRect(getClientRect());
}

// ---- dialog ------------------------------------------------------------------------

bool KxLabel::properties(CWnd* window)
{
    // The first class from the most derived one up to the label whose name is
    // a dialog template.
    std::string templateName = "KXLABEL";
    // Names are compared in upper case, as in "KXLABEL". The search ends at KxLabel, so a template
    // of one of its base classes is never taken, and "KXLABEL" stays the choice when nothing is
    // found.
    for (const CRuntimeClass* c = GetRuntimeClass(); c; c = c->m_pBaseClass) {
        std::string upper(c->m_lpszClassName);
        // toupper is undefined for negative values, which a plain char can hold.
        for (char& ch : upper)
            ch = char(std::toupper(static_cast<unsigned char>(ch)));
        if (wavemill::res::findDialog(upper)) {
            templateName = upper;
            break;
        }
        if (c == RUNTIME_CLASS(KxLabel))
            break;
    }
    KxLabelDialog dialog(*this, templateName.c_str(), window);
    return runPropertiesDialog(dialog) == IDOK;
}

// ---- persistence -------------------------------------------------------------------

void KxLabel::Serialize(CArchive& archive)
{
    KxComponent::Serialize(archive);
    if (archive.IsStoring()) {
        // The order written here is the file format and has to match the reading below. A new
        // field goes at the end, with a higher labelVersion and its own version test.
        archive << labelVersion;
        archive << text;
        KxBitSet bits;
        bits.set(0, border);
        bits.set(1, userBackground);
        // Bit 2 keeps the hatched-glyph look, which would otherwise be lost on
        // every save; writers before version 6 leave it clear.
        bits.set(2, hatchGlyph);
        bits.writeObject(archive);
        archive << reservedSize << fillStyle << imageIndex;
        // The object is present only for an index of 0 or more, and the reader decides by the same
        // test; a mismatch would shift everything after it.
        if (imageIndex >= 0)
            archive.WriteObject(image);
        archive << horizontalAlignment << verticalAlignment;
        archive << int(labelBackground) << int(textColor) << int(imageColor);
        archive << fontOrientation;
        return;
    }

    int version = 0;
    archive >> version;
    if (version < 1)
        return;
    archive >> text;
    KxBitSet bits;
    bits.readObject(archive);
    int size = 0, fill = 0, index = -1;
    archive >> size >> fill >> index;
    if (index >= 0) {
        CObject* object = archive.ReadOwnedObject(RUNTIME_CLASS(KxImage));
        deleteImage(image, ownsImage);
        image = static_cast<KxImage*>(object);
        ownsImage = true;
    }
    // The flags are read early but applied by version: bit 0 at once, bit 1 from version 3 and bit
    // 2 from version 6. Fields that an older document lacks keep their present values.
    border = bits.isSet(0);
    reservedSize = size;
    fillStyle = inRange(fill, 0, 1, 1);
    imageIndex = index < 0 ? -1 : index % GLYPH_COUNT;
    if (version >= 2) {
        int horizontal = 1, vertical = 1;
        archive >> horizontal >> vertical;
        horizontalAlignment = inRange(horizontal, 0, 2, 1);
        verticalAlignment = inRange(vertical, 0, 2, 1);
    }
    if (version >= 3) {
        int colour = 0;
        archive >> colour;
        labelBackground = COLORREF(colour);
        userBackground = bits.isSet(1);
    }
    if (version >= 4) {
        int colour = 0;
        archive >> colour;
        textColor = COLORREF(colour);
    }
    if (version >= 5) {
        int colour = 0;
        archive >> colour;
        imageColor = COLORREF(colour);
    }
    if (version >= 6) {
        int orientation = 0;
        archive >> orientation;
        fontOrientation = inRange(orientation, 0, 2, 0);
        hatchGlyph = bits.isSet(2);
    }
}

void KxLabel::copy(const KxObject& other)
{
    KxComponent::copy(other);
    const auto* label = dynamic_cast<const KxLabel*>(&other);
    // Copying a label onto itself has to stop here, since the image is deleted further down before
    // the source's image is cloned.
    if (!label || label == this)
        return;
    text = label->text;
    reservedSize = label->reservedSize;
    fillStyle = label->fillStyle;
    imageIndex = label->imageIndex;
    border = label->border;
    horizontalAlignment = label->horizontalAlignment;
    verticalAlignment = label->verticalAlignment;
    userBackground = label->userBackground;
    labelBackground = label->labelBackground;
    textColor = label->textColor;
    imageColor = label->imageColor;
    hatchGlyph = label->hatchGlyph;
    fontOrientation = label->fontOrientation;
    imageConstraint = label->imageConstraint;
    deleteImage(image, ownsImage);
    if (label->image)
        image = static_cast<KxImage*>(label->image->clone());
    // The clone belongs to this label even when the source only borrowed its image.
    ownsImage = true;
}

KxString KxLabel::paramString() const
{
    KxString result;
    // The format takes plain character pointers, so both strings are passed as such and not as
    // objects.
    result.format("%s, Text=\"%s\"", KxComponent::paramString().c_str(), text.GetString());
    return result;
}
