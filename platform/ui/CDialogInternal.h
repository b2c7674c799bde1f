#pragma once
// What the dialog's parts (the dialog, its items and the control table) share.
#include "platform/core/CString.h"
#include "platform/core/QtText.h"
#include "platform/core/WinTypes.h"
#include "platform/res/ResourceScript.h"

#include <QString>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

class CDialog;
class CDialogItem;
class QWidget;

namespace wavemill::detail {

// Library text as Qt shows it.
inline QString toQt(const char* text) { return textFromBytes(text); }

// What Qt shows now, as the bytes the library gave when it is unchanged.
inline CString toBytes(const QString& text, const CString& original = CString())
{
    const std::string bytes = textToBytes(text, std::string_view(original.GetString(), size_t(original.GetLength())));
    return CString(bytes.c_str());
}

// Multi-line edits hold LF line ends; the library sees CR LF.
inline QString toCrLf(const QString& text)
{
    QString out = text;
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return out;
}

inline QString fromCrLf(const QString& text)
{
    QString out = text;
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return out;
}

// Copies text into a caller's buffer of maxCount characters; the copied length.
inline LRESULT copyText(const CString& text, WPARAM maxCount, LPARAM buffer)
{
    char* out = reinterpret_cast<char*>(buffer);
    if (!out || maxCount == 0)
        return 0;
    const std::size_t count = std::min<std::size_t>(std::size_t(text.GetLength()), std::size_t(maxCount) - 1);
    std::memcpy(out, text.GetString(), count);
    out[count] = '\0';
    return LRESULT(count);
}

} // namespace wavemill::detail

// The controls a template can hold, one entry per control kind: how its widget
// is made, and which of the widget's signals become the notifications
// (BN_CLICKED, EN_CHANGE, LBN_*, CBN_SELCHANGE, WM_HSCROLL / WM_VSCROLL) the
// dialog receives.
class CDialogControls
{
public:
    // The widget of a template control on the dialog's Qt dialog, showing the
    // template's text; placement is the dialog's.
    static QWidget* create(CDialog& dialog, const wavemill::res::DialogControl& control);
    // Connects the item's widget to the dialog's notifications.
    static void connect(CDialog& dialog, CDialogItem& item);
    // Whether controls of the kind can take the focus at all.
    static bool takesFocus(wavemill::res::ControlKind kind);
    // Whether the widget is no taller than it wants to be (a combo box's
    // template height includes its drop-down list).
    static bool widgetHeight(wavemill::res::ControlKind kind);
};
