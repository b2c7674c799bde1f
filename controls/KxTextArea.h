#pragma once
#include "foundation/KxString.h"
#include "framework/KxComponent.h"
#include "platform/core/WavemillExport.h"

class CFont;

// A block of word-wrapped text (lines separated by line feeds) in a framed
// box, drawn in the font size the area is given. Every change of its text or
// settings marks it modified.
class WAVEMILL_EXPORT KxTextArea : public KxComponent
{
    DECLARE_SERIAL(KxTextArea)
public:
    static const char* const szBorderNames[4]; // "Glass", "Paper", "3D", "Metal"
    static const char* const szFontNames[4];   // "Tiny", "Small", "Medium", "Large"
    static const int iFontSizes[4];            // 10, 12, 15, 23
    static const char* const szAlignNames[3];  // "Left", "Center", "Right"

    explicit KxTextArea(const char* text = nullptr);
    ~KxTextArea() override;

    void setText(const char* s);
    KxString getText() const { return text; }
    // text + line feed + s.
    void appendText(const char* s);
    void removeAll() { setText(""); }
    // 0..3; the insets follow the frame (0, 1, 1, 2).
    void setBorderStyle(int n);
    int getBorderStyle() const { return borderStyle; }
    void setAlignment(int n); // 0..2
    int getAlignment() const { return alignment; }
    void setFontSize(int n);  // 10..23
    int getFontSize() const { return fontSize; }
    void setTextAreaBounds(const CRect& rect) { textAreaBounds = rect; }
    CRect getTextAreaBounds() const { return textAreaBounds; }
    // Measures the text into textAreaBounds.
    void updateTextArea();
    // The font the area draws with (shared by every area of that size).
    CFont* getFont() const;

    CSize getPreferredSize() override { return textAreaBounds.Size(); }
    void doLayout() override;
    void paint(KxGraphics& g) override;
    // The wheel scrolls whatever pane shows the area.
    void mouseWheel(KxEvent& e) override;
    // The "KXTEXTAREA" dialog ("Text Properties"); true on OK.
    bool properties(CWnd* parent) override;

    void Serialize(CArchive& archive) override;
    void copy(const KxObject& other) override;

    KxString text;
    CRect textAreaBounds;
    int borderStyle;
    int fontSize;
    int alignment;

    static CFont* pFont;
    static int iCount;

private:
    // The size of the text as updateTextArea measured it; 0 x 0 once the text
    // or font changed since.
    CSize measuredText;
};
