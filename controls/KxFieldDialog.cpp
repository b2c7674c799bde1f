/*
 * Remembers, per control id, the text each field held after it was shown, and lets the read
 * methods skip fields whose text is still the same. The show methods end in showField, which fills
 * the map; the number reads go through isFieldChanged, then a parser, then refuseField when
 * parsing fails. Colour swatches bypass the map and work directly on the caller's variable.
 */
#include "controls/KxFieldDialog.h"

#include "foundation/KxDouble.h"
#include "platform/gdi/CDC.h"
#include "platform/ui/CColorDialog.h"
#include "platform/ui/CMessageBox.h"

#include <charconv>
#include <cmath>
#include <cstring>

IMPLEMENT_DYNAMIC(KxFieldDialog, CDialog)

namespace {

constexpr size_t MAX_QUOTED_TEXT = 40;

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The text without the blanks around it.
std::string trimmed(const char* text)
{
    if (!text)
        return {};
    const char* begin = text;
    const char* end = text + std::strlen(text);
    while (begin < end && isBlank(*begin))
        ++begin;
    while (end > begin && isBlank(end[-1]))
        --end;
    return std::string(begin, end);
}

} // namespace

KxFieldDialog::KxFieldDialog(const char* templateName, CWnd* parent) : CDialog(templateName, parent)
{
}

KxFieldDialog::KxFieldDialog(const wavemill::res::DialogTemplate& dialogTemplate, CWnd* parent)
    : CDialog(dialogTemplate, parent)
{
}

KxFieldDialog::~KxFieldDialog() = default;

void KxFieldDialog::showField(int id, const char* text)
{
    SetDlgItemText(id, text ? text : "");
    // What the control holds, which is what a later read compares against
    // (a multi-line edit keeps its own line ends).
    shown[id] = GetDlgItemText(id);
}

void KxFieldDialog::showNumber(int id, double value) { showField(id, KxDouble::toString(value).c_str()); }

void KxFieldDialog::showInteger(int id, long long value)
{
    char buffer[32];
    // to_chars writes no terminator, so one is added; 32 bytes leave room for it after the longest
    // value, 20 characters.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    *result.ptr = '\0';
    showField(id, buffer);
}

bool KxFieldDialog::isFieldChanged(int id) const
{
    // A missing control counts as unchanged, so the read methods leave the caller's value alone.
    if (!GetDlgItem(id))
        return false;
    const auto found = shown.find(id);
    return found == shown.end() || found->second != GetDlgItemText(id);
}

bool KxFieldDialog::parseNumber(const char* text, double& value)
{
    const std::string number = trimmed(text);
    if (number.empty())
        return false;
    unsigned used = 0;
    const double parsed = KxDouble::parse(number.c_str(), &used);
    // The whole trimmed text must be used up: "12.5x" is refused although it starts with a number.
    // value is written only on success.
    if (used != number.size() || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

bool KxFieldDialog::parseInteger(const char* text, int& value)
{
    const std::string number = trimmed(text);
    const char* begin = number.c_str();
    // from_chars takes a minus but no plus, so a leading plus is skipped: "+5" reads as 5. A lone
    // "+" leaves nothing and is refused below.
    const char* end = begin + number.size();
    // One sign at most: "+-4" is not a number.
    if (begin < end && *begin == '+' && !(end - begin > 1 && begin[1] == '-'))
        ++begin;
    int parsed = 0;
    const auto result = std::from_chars(begin, end, parsed);
    // Also refuses "12.5", where reading stops at the point, and numbers that do not fit an int.
    if (begin == end || result.ec != std::errc() || result.ptr != end)
        return false;
    value = parsed;
    return true;
}

std::string KxFieldDialog::notANumberMessage(const char* fieldName, const char* text)
{
    std::string quoted = text ? text : "";
    if (quoted.size() > MAX_QUOTED_TEXT)
        quoted = quoted.substr(0, MAX_QUOTED_TEXT) + "...";
    std::string message = fieldName && *fieldName ? fieldName : "This field";
    message += ": \"" + quoted + "\" is not a number.\n\nPlease type a number such as 12.5 or -3e-6.";
    return message;
}

void KxFieldDialog::refuseField(int id, const char* fieldName, const char* text)
{
    const std::string message = notANumberMessage(fieldName, text);
    CString caption = GetWindowText();
    MessageBox(this, message.c_str(), caption.IsEmpty() ? "Properties" : caption.GetString(),
               MB_OK | MB_ICONEXCLAMATION);
    // The focus moves after the message box has closed, so the user returns to the refused field.
    if (CDialogItem* item = GetDlgItem(id))
        item->SetFocus();
}

bool KxFieldDialog::readNumber(int id, const char* fieldName, double& value)
{
    // Tested before parsing: 1/3 shown as 0.333333333333 and left alone keeps its full precision
    // in value.
    if (!isFieldChanged(id))
        return true;
    const CString text = GetDlgItemText(id);
    if (parseNumber(text, value))
        return true;
    refuseField(id, fieldName, text);
    return false;
}

bool KxFieldDialog::readInteger(int id, const char* fieldName, int& value)
{
    // An untouched field is accepted without being parsed, whatever it shows.
    if (!isFieldChanged(id))
        return true;
    const CString text = GetDlgItemText(id);
    if (parseInteger(text, value))
        return true;
    refuseField(id, fieldName, text);
    return false;
}

bool KxFieldDialog::readText(int id, CString& text) const
{
    // Text has no invalid form, so this read never refuses.
    if (isFieldChanged(id))
        text = GetDlgItemText(id);
    return true;
}

void KxFieldDialog::attachColorSwatch(int swatchId, int changeId, COLORREF& colour)
{
    // The handlers run after this call has returned, so they hold the address of the caller's
    // variable. A chosen colour is written there at once, not when this dialog is accepted.
    COLORREF* target = &colour;
    SetCommandHandler(changeId, [this, target] {
        CColorDialog chooser(*target, CC_RGBINIT, this);
        if (chooser.DoModal() != IDOK)
            return;
        *target = chooser.GetColor();
        Invalidate();
    });
    SetPaintHandler([this, swatchId, target](CDC* dc) {
        CWnd* item = GetDlgItem(swatchId);
        if (dc == nullptr || item == nullptr)
            return;
        CRect box;
        // The item's rectangle comes in screen coordinates and must be converted before drawing in
        // the dialog.
        item->GetWindowRect(&box);
        ScreenToClient(&box);
        dc->FillSolidRect(&box, *target);
        dc->Draw3dRect(&box, 0x808080, 0xFFFFFF);
    });
}
