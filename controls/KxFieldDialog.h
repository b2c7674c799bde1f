#pragma once
#include "foundation/KxString.h"
#include "platform/core/WavemillExport.h"
#include "platform/ui/CDialog.h"

#include <map>
#include <string>

// A template dialog whose text fields remember what they showed, so that OK
// writes back only what the user changed: a value shown rounded keeps its
// full precision when its field is left alone. Numbers are shown and read
// without the process locale. A number field whose text does not read as a
// finite number is refused with a message naming the field, and the OK
// handler keeps the dialog open.
//
// An OK handler reads every field first and applies nothing unless all of
// them read:
//     double value = control.getValue();
//     if (!readNumber(100, "Value", value))
//         return; // the dialog stays open
//     control.setValue(value);
//     CDialog::OnOK();
class WAVEMILL_EXPORT KxFieldDialog : public CDialog
{
    DECLARE_DYNAMIC(KxFieldDialog)
public:
    explicit KxFieldDialog(const char* templateName, CWnd* parent = nullptr);
    explicit KxFieldDialog(const wavemill::res::DialogTemplate& dialogTemplate, CWnd* parent = nullptr);
    ~KxFieldDialog() override;

    // Shows text in field id and remembers it as what the field showed.
    void showField(int id, const char* text);
    // Shows a number in the library's general form (up to 12 significant digits).
    void showNumber(int id, double value);
    void showInteger(int id, long long value);
    // The field's text differs from what showField put there. A field that was
    // never shown counts as changed when it exists.
    bool isFieldChanged(int id) const;

    // Leaves value as it is when the field is unchanged (or missing) and
    // returns true; stores the number the user typed and returns true; or shows
    // the message naming fieldName, gives the field the focus and returns false.
    bool readNumber(int id, const char* fieldName, double& value);
    bool readInteger(int id, const char* fieldName, int& value);
    // Changed text fields are read the same way, for symmetry with the numbers.
    bool readText(int id, CString& text) const;

    // Locale-free conversions of the whole text (blanks around it allowed);
    // false for anything else, an empty text and a number that is not finite
    // or out of range.
    static bool parseNumber(const char* text, double& value);
    static bool parseInteger(const char* text, int& value);
    // The message shown for a refused field.
    static std::string notANumberMessage(const char* fieldName, const char* text);

protected:
    // Shows the refusal; tells the user what to type.
    void refuseField(int id, const char* fieldName, const char* text);
    // A colour swatch: item swatchId shows colour, and button changeId picks
    // another through the colour dialog. colour must live as long as the dialog.
    void attachColorSwatch(int swatchId, int changeId, COLORREF& colour);

private:
    std::map<int, CString> shown;
};
