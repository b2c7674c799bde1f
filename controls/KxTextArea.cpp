/*
 * Shows multi-line text in a bordered box, with a dialog to edit its text, font size, alignment
 * and style. setText and setFontSize clear measuredText; updateTextArea measures the text again
 * and derives textAreaBounds from it. paint reads that cached size to choose between drawing just
 * the visible lines and wrapping the whole text, so a change without updateTextArea still draws,
 * by the wrapping path. Fonts are shared by all text areas and counted through iCount: the first
 * area makes the default font and the last one frees them.
 */
#include "controls/KxTextArea.h"

#include "controls/KxFieldDialog.h"
#include "framework/KxCanvas.h"
#include "framework/KxContainer.h"
#include "framework/KxEvent.h"
#include "graphics/KxGraphics.h"
#include "platform/core/CArchive.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CFont.h"
#include "platform/ui/SysColors.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>

IMPLEMENT_SERIAL(KxTextArea, KxComponent, 0)

const char* const KxTextArea::szBorderNames[4] = {"Glass", "Paper", "3D", "Metal"};
// szFontNames and iFontSizes pair up by index: "Medium" at index 2 means 15, the default. The
// dialog converts between the two through that index, so both must keep the same order and length.
const char* const KxTextArea::szFontNames[4] = {"Tiny", "Small", "Medium", "Large"};
const int KxTextArea::iFontSizes[4] = {10, 12, 15, 23};
const char* const KxTextArea::szAlignNames[3] = {"Left", "Center", "Right"};
CFont* KxTextArea::pFont = nullptr;
int KxTextArea::iCount = 0;

namespace {

constexpr int TEXT_AREA_VERSION = 1;
constexpr int DEFAULT_FONT_SIZE = 15;
// No DT_WORDBREAK here: measuring takes the lines unwrapped, which is what the visible-lines path
// in paint relies on.
constexpr UINT MEASURE_FORMAT = DT_EXPANDTABS | DT_NOPREFIX | DT_CALCRECT;
constexpr int ID_TEXT = 1000;
constexpr int ID_FONT_SIZE = 1001;
constexpr int ID_ALIGNMENT = 1002;
constexpr int ID_STYLE = 1003;

int gridUnit() { return KxCanvas::getDotsPerGrid(); }

CFont* makeFont(int height)
{
    auto* font = new CFont;
    font->CreateFont(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    return font;
}

// Fonts of the sizes other than the default one, made on first use and
// released with the last text area.
std::map<int, std::unique_ptr<CFont>>& sizedFonts()
{
    // Keyed by height, not by font size, so two sizes that round to the same height share one
    // font.
    static std::map<int, std::unique_ptr<CFont>> fonts;
    return fonts;
}

// The text with line feeds as a multi-line edit shows them, and back.
std::string toCrLf(const char* text)
{
    std::string out;
    for (const char* p = text; p && *p; ++p) {
        // Adds a carriage return just where one is missing, so text that already holds CR LF pairs
        // does not end up with doubled returns.
        if (*p == '\n' && (p == text || p[-1] != '\r'))
            out += '\r';
        out += *p;
    }
    return out;
}

std::string toLf(const char* text)
{
    std::string out;
    for (const char* p = text; p && *p; ++p)
        if (*p != '\r')
            out += *p;
    return out;
}

class KxTextAreaDialog : public KxFieldDialog
{
public:
    KxTextAreaDialog(KxTextArea& area, CWnd* parent) : KxFieldDialog("KXTEXTAREA", parent), area(area) {}

    BOOL OnInitDialog() override
    {
        KxFieldDialog::OnInitDialog();
        showField(ID_TEXT, toCrLf(area.getText().c_str()).c_str());
        fill(ID_FONT_SIZE, KxTextArea::szFontNames, 4, sizeEntry(area.getFontSize()));
        fill(ID_ALIGNMENT, KxTextArea::szAlignNames, 3, area.getAlignment());
        fill(ID_STYLE, KxTextArea::szBorderNames, 4, area.getBorderStyle());
        return TRUE;
    }

    void OnOK() override
    {
        CString typed;
        // Untouched text is not written back, because toLf drops every carriage return and would
        // alter text that holds some.
        if (isFieldChanged(ID_TEXT)) {
            readText(ID_TEXT, typed);
            area.setText(toLf(typed).c_str());
        }
        // selection() gives -1 for a missing combo. The size needs its test here because it
        // indexes iFontSizes; setAlignment and setBorderStyle reject -1 themselves.
        const int size = selection(ID_FONT_SIZE);
        if (size >= 0 && size < 4)
            area.setFontSize(KxTextArea::iFontSizes[size]);
        area.setAlignment(selection(ID_ALIGNMENT));
        area.setBorderStyle(selection(ID_STYLE));
        KxFieldDialog::OnOK();
    }

private:
    static int sizeEntry(int size)
    {
        for (int i = 0; i < 4; ++i)
            if (KxTextArea::iFontSizes[i] == size)
                return i;
        return 0;
    }
    void fill(int id, const char* const* names, int count, int selected)
    {
        CDialogItem* combo = GetDlgItem(id);
        if (!combo)
            return;
        combo->ResetContent();
        for (int i = 0; i < count; ++i)
            combo->AddString(names[i]);
        combo->SetCurSel(selected);
    }
    int selection(int id) const
    {
        const CDialogItem* combo = GetDlgItem(id);
        return combo ? combo->GetCurSel() : -1;
    }

    KxTextArea& area;
};

} // namespace

KxTextArea::KxTextArea(const char* initial)
    : text(initial ? initial : ""), borderStyle(1), fontSize(DEFAULT_FONT_SIZE), alignment(0)
{
    const int g = gridUnit();
    setSize(6 * g, 2 * g);
    textAreaBounds = CRect(0, 0, 6 * g, 2 * g);
    setForeground(RGB(128, 128, 128));
    setBackground(RGB(255, 255, 255));
    setStretch(2);
    setInsets(CRect(1, 1, 1, 1));
    modified = false;
    if (iCount++ == 0)
        pFont = makeFont(gridUnit() * 4 / 5);
}

KxTextArea::~KxTextArea()
{
    if (--iCount == 0) {
        delete pFont;
        pFont = nullptr;
        sizedFonts().clear();
    }
}

// The class keeps ownership of the result; callers must not delete it or hold it past the life of
// the last text area.
CFont* KxTextArea::getFont() const
{
    if (fontSize == DEFAULT_FONT_SIZE || !pFont)
        return pFont;
    // Sizes scale the default font: 15 is the grid-based height.
    const int height = std::max(1, gridUnit() * 4 / 5 * fontSize / DEFAULT_FONT_SIZE);
    // With a grid of 20 the default height is 16, so size 23 gives 16 * 23 / 15 = 24 and size 10
    // gives 10. operator[] leaves an empty entry on first use, which is filled below.
    std::unique_ptr<CFont>& font = sizedFonts()[height];
    if (!font)
        font.reset(makeFont(height));
    return font.get();
}

void KxTextArea::setText(const char* s)
{
    const KxString replaced(s ? s : "");
    // Case counts: "phase a" edited to "Phase A" is a change.
    if (std::string(replaced.c_str()) == text.c_str())
        return;
    text = replaced;
    // The measure belongs to the old text until updateTextArea runs.
    measuredText = CSize(0, 0);
    setModified(true);
}

void KxTextArea::appendText(const char* s)
{
    std::string joined = text.c_str();
    joined += '\n';
    joined += s ? s : "";
    setText(joined.c_str());
}

void KxTextArea::setBorderStyle(int n)
{
    if (n < 0 || n > 3)
        return;
    const int inset = n == 0 ? 0 : n == 3 ? 2 : 1;
    setInsets(CRect(inset, inset, inset, inset));
    if (n != borderStyle) {
        borderStyle = n;
        setModified(true);
    }
}

void KxTextArea::setAlignment(int n)
{
    if (n < 0 || n > 2 || n == alignment)
        return;
    alignment = n;
    setModified(true);
}

void KxTextArea::setFontSize(int n)
{
    if (n < 10 || n > 23 || n == fontSize)
        return;
    fontSize = n;
    measuredText = CSize(0, 0);
    setModified(true);
}

void KxTextArea::updateTextArea()
{
    // The device context from getGraphics is released by the unique_ptr. Without one, a memory
    // context compatible with the screen does the measuring; if that fails too, the old measure
    // and bounds stay.
    std::unique_ptr<CDC> device(getGraphics(0));
    CDC screen;
    CDC* dc = device.get();
    if (!dc) {
        if (!screen.CreateCompatibleDC(nullptr))
            return;
        dc = &screen;
    }
    CFont* previous = dc->SelectObject(getFont());
    const CRect client = getClientRect();
    CRect measured = client;
    dc->DrawText(text.c_str(), -1, &measured, MEASURE_FORMAT);
    if (previous)
        dc->SelectObject(previous);
    // Taken before the padding below, since paint compares it with the area inside that padding.
    // Text of 100 x 32 with insets of 1 gives bounds of 106 x 38.
    measuredText = measured.Size();
    // The text is drawn 2 pixels inside the client area, which lies inside the
    // insets: the bounds make room for both, so the text fits its own size.
    const CRect in = getInsets();
    measured.right += 4 + in.left + in.right;
    measured.bottom += 4 + in.top + in.bottom;
    textAreaBounds = measured;
}

void KxTextArea::doLayout()
{
    if (parent && parent != getCanvas())
        parent->doLayout();
}

namespace {

// The byte offset where line `line` of text starts (the end when there are fewer).
size_t lineStart(const std::string& text, int line)
{
    size_t at = 0;
    for (int i = 0; i < line && at < text.size(); ++i) {
        const size_t next = text.find('\n', at);
        if (next == std::string::npos)
            return text.size();
        at = next + 1;
    }
    return at;
}

} // namespace

void KxTextArea::paint(KxGraphics& g)
{
    const CRect r = getClientRect();
    switch (borderStyle) {
    case 1:
        g.setColor(getBackground());
        g.fillRect(r);
        g.setColor(getForeground());
        g.drawRect(r);
        break;
    case 2:
        g.setColor(COLORREF(GetSysColor(COLOR_BTNFACE)));
        g.fillRect(r);
        g.draw3DRect(r, true);
        break;
    case 3:
        g.setColor(COLORREF(GetSysColor(COLOR_BTNFACE)));
        g.fillRect(r);
        g.drawMetalRect(r);
        break;
    default:
        break;
    }
    CDC* dc = g.getDC();
    // Font, mode and colour are put back at the end because the device context comes from g and
    // may be drawn with again.
    CFont* previous = dc->SelectObject(getFont());
    const int mode = dc->SetBkMode(TRANSPARENT);
    const COLORREF colour = dc->SetTextColor(RGB(0, 0, 0));
    CRect area = r;
    area.DeflateRect(2, 2);
    static constexpr UINT aligned[3] = {DT_LEFT, DT_CENTER, DT_RIGHT};
    // alignment indexes the array, so it must stay within 0 to 2; setAlignment and Serialize see
    // to that.
    const UINT format = DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX | DT_END_ELLIPSIS | aligned[alignment];
    // Drawn from a copy: ellipsis processing may change the text it is given.
    const std::string copy = text.c_str();
    const CSize measured = measuredText;
    // A width of 0 means no measure is at hand; then, or when the text is too large, it is wrapped
    // instead.
    if (measured.cx > 0 && measured.cx <= area.Width() && measured.cy <= area.Height()) {
        // The text fits unwrapped (a text area in a scroll pane): only the lines
        // the clip shows are drawn, where the whole text would put them.
        const int spacing = std::max(1, int(dc->GetTextExtent("Xg", 2).cy));
        const CRect clip = g.getClipBounds();
        const int first = std::max(0, int(clip.top - area.top) / spacing);
        const int end = std::max(first, int(clip.bottom - area.top) / spacing + 1);
        const size_t from = lineStart(copy, first);
        const size_t to = lineStart(copy, end);
        CRect lines = area;
        lines.top = area.top + first * spacing;
        if (from < to && lines.top < lines.bottom)
            dc->DrawText(copy.c_str() + from, int(to - from), &lines, format);
    } else {
        dc->DrawText(copy.c_str(), int(copy.size()), &area, format);
    }
    dc->SetTextColor(colour);
    dc->SetBkMode(mode);
    if (previous)
        dc->SelectObject(previous);
}

void KxTextArea::mouseWheel(KxEvent& e)
{
    if (!parent)
        return;
    // Turns the point into the parent's coordinates before handing the event on.
    e.point += location;
    parent->dispatchEvent(e);
}

bool KxTextArea::properties(CWnd* parent)
{
    KxTextAreaDialog dialog(*this, parent);
    INT_PTR result = 0;
    try {
        result = dialog.DoModal();
    } catch (CException* e) {
        throwError(e, "Unable to create dialog '%s'", getClassName());
    }
    if (result != IDOK)
        return false;
    // Measured first, so that the layout can use the new bounds.
    updateTextArea();
    layoutAll();
    invalidate(false);
    return true;
}

void KxTextArea::Serialize(CArchive& archive)
{
    KxComponent::Serialize(archive);
    if (archive.IsStoring()) {
        archive << int(TEXT_AREA_VERSION) << fontSize << borderStyle << alignment;
        text.writeObject(archive);
        archive << RECT(textAreaBounds);
        return;
    }
    int version = 0;
    archive >> version;
    if (version < 1)
        return;
    int size = DEFAULT_FONT_SIZE, style = 1, align = 0;
    archive >> size >> style >> align;
    KxString readText;
    readText.readObject(archive);
    RECT bounds{0, 0, 0, 0};
    archive >> bounds;
    // A bad size or alignment falls back to its default, while a bad style keeps the current one.
    fontSize = size >= 10 && size <= 23 ? size : DEFAULT_FONT_SIZE;
    if (style >= 0 && style <= 3)
        borderStyle = style;
    alignment = align >= 0 && align <= 2 ? align : 0;
    text = readText;
    textAreaBounds = CRect(bounds);
}

void KxTextArea::copy(const KxObject& other)
{
    KxComponent::copy(other);
    if (const auto* area = dynamic_cast<const KxTextArea*>(&other)) {
        borderStyle = area->borderStyle;
        fontSize = area->fontSize;
        alignment = area->alignment;
        text = area->text;
        textAreaBounds = area->textAreaBounds;
        // Still valid for the copied text and font size, so the copy needs no measuring of its
        // own.
        measuredText = area->measuredText;
    }
}
