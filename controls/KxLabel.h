#pragma once
#include "platform/core/WavemillExport.h"
#include "framework/KxComponent.h"

class KxImage;
class CFont;

// The text-bearing component: a caption with alignment and colours, an
// optional border in the global look, an optional marker glyph at its left
// edge and optionally rotated text.
class WAVEMILL_EXPORT KxLabel : public KxComponent
{
    DECLARE_SERIAL(KxLabel)
public:
    enum Glyph { CIRCLE, SQUARE, TRIANGLE, SOLID_CIRCLE, SOLID_SQUARE, SOLID_TRIANGLE, CROSSING,
                 GLYPH_COUNT };

    explicit KxLabel(const char* name = nullptr);
    ~KxLabel() override;

    // ---- text, glyph, image ------------------------------------------------------
    void setText(const char* newText) { text = newText ? newText : ""; }
    const CString& getText() const { return text; }
    void setBorder(bool on) { border = on; }
    bool isBorder() const { return border; }
    void setHatchGlyph(bool on) { hatchGlyph = on; }
    bool isHatchGlyph() const { return hatchGlyph; }
    void setFillStyle(int style);        // 0..1
    int getFillStyle() const { return fillStyle; }
    void setImageConstraint(int constraint); // 0..3
    int getImageConstraint() const { return imageConstraint; }
    void setHorizontalAlignment(int alignment); // 0 left, 1 centre, 2 right
    int getHorizontalAlignment() const { return horizontalAlignment; }
    void setVerticalAlignment(int alignment);   // 0 top, 1 centre, 2 bottom
    int getVerticalAlignment() const { return verticalAlignment; }
    void setFontOrientation(int orientation);   // 0 horizontal, 1 +90 degrees, 2 -90 degrees
    int getFontOrientation() const { return fontOrientation; }
    // Negative gives -1 (no glyph), otherwise index modulo 7.
    void setImageIndex(int index);
    int getImageIndex() const { return imageIndex; }
    // Takes the image (deleting an owned previous one); the glyph index becomes
    // 0 for an image and -1 for none.
    void setImage(KxImage* newImage, bool own = true);
    KxImage* getImage() const { return image; }

    // The hatch pattern (0..5, the six platform patterns) that fills the glyph
    // box of a hatched glyph; -1 without a glyph.
    static int hatchForGlyph(int glyphIndex);

    // ---- colours ---------------------------------------------------------------
    // The label background, used when the user background is on (this hides the
    // component's background, which style 0 fills with).
    void setBackground(COLORREF colour) { labelBackground = colour; }
    COLORREF getBackground() const { return labelBackground; }
    void setUserBackground(bool on) { userBackground = on; }
    bool isUserBackground() const { return userBackground; }
    void setTextColor(COLORREF colour) { textColor = colour; }
    COLORREF getTextColor() const { return textColor; }
    void setImageColor(COLORREF colour) { imageColor = colour; }
    COLORREF getImageColor() const { return imageColor; }

    // ---- drawing -----------------------------------------------------------------
    virtual void drawBackground(KxGraphics& g);
    virtual void drawForeground(KxGraphics& g);
    virtual void drawHatchGlyph(KxGraphics& g, const CRect& box);
    virtual void drawGlyph(KxGraphics& g, const CRect& box);

    // The text area of the foreground in a client rectangle (after the glyph).
    CRect getTextRect(const CRect& client) const;
    // The glyph box in a client rectangle: half a unit square at its left edge,
    // centred vertically.
    CRect getGlyphBox(const CRect& client) const;

    // ---- overrides -----------------------------------------------------------------
    void Serialize(CArchive& archive) override;
    void copy(const KxObject& other) override;
    KxString paramString() const override;
    CSize getMinimumSize() override;
    CRect getClientRect() const override;
    void paint(KxGraphics& g) override;
    void drawFocus(KxGraphics& g) override;
    // The "KXLABEL" dialog (or a richer template of a subclass); true on OK.
    bool properties(CWnd* window) override;

    static int getLabelCount() { return iCount; }
    static CFont* getFont(int orientation);

    // ---- fields, in the documented order --------------------------------------------
    CString text;
    KxImage* image;
    bool ownsImage;
    int fillStyle;           // 1 paints the background
    int imageIndex;          // -1 no glyph, 0..6 the glyph
    int imageConstraint;
    int reservedSize;        // persisted and copied, not read by the label
    int horizontalAlignment;
    int verticalAlignment;
    COLORREF labelBackground;
    COLORREF textColor;
    COLORREF imageColor;
    int fontOrientation;
    bool pressed;            // drawn pressed (buttons)
    bool border;
    bool userBackground;
    bool hatchGlyph;

    static int iCount;
    static CFont* pFontDefault;
    static CFont* pFontVertical;          // escapement 90 degrees
    static CFont* pFontVerticalInverted;  // escapement 270 degrees
    static const char* const szGlyphNames[GLYPH_COUNT];

protected:
    // The text part of the foreground, in the text area.
    void drawText(KxGraphics& g, const CRect& area);

private:
    static void createFonts();
    static void deleteFonts();
};
