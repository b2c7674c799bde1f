#include "platform/ui/CMessageBox.h"

#include "platform/core/QtText.h"
#include "platform/res/ResourceModule.h"
#include "platform/ui/CModalDriver.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/ModalWidget.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

namespace {

struct ButtonSpec {
    QMessageBox::StandardButton button;
    int id;
};

std::vector<ButtonSpec> buttonsOf(UINT type)
{
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_ABORTRETRYIGNORE:
        return {{QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}};
    case MB_YESNOCANCEL: return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_YESNO: return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
    case MB_RETRYCANCEL: return {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
    default: return {{QMessageBox::Ok, IDOK}};
    }
}

QMessageBox::Icon iconOf(UINT type)
{
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONEXCLAMATION: return QMessageBox::Warning;
    case MB_ICONASTERISK: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

} // namespace

int MessageBox(CWnd* owner, LPCTSTR text, LPCTSTR caption, UINT type)
{
    MessageBoxRequest request{text ? text : "", caption ? caption : "Error", type};
    if (CModalDriver* driver = CModalDriver::current())
        return driver->messageBox(request);

    QWidget* parent = modalOwnerWidget(owner);
    ModalWidget<QMessageBox> box(iconOf(type), wavemill::detail::textFromBytes(request.caption),
                                 wavemill::detail::textFromBytes(request.text), QMessageBox::NoButton, parent);
    box->setTextFormat(Qt::PlainText);
    const std::vector<ButtonSpec> buttons = buttonsOf(type);
    std::size_t defaultIndex = (type & MB_DEFMASK) >> 8;
    if (defaultIndex >= buttons.size())
        defaultIndex = 0;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        QPushButton* button = box->addButton(buttons[i].button);
        if (i == defaultIndex)
            box->setDefaultButton(button);
    }
    box->exec();
    const auto clicked = box ? box->standardButton(box->clickedButton()) : QMessageBox::NoButton;
    for (const ButtonSpec& spec : buttons) {
        if (spec.button == clicked)
            return spec.id;
    }
    // Closed without a button: Cancel where there is one, else the only button.
    for (const ButtonSpec& spec : buttons) {
        if (spec.id == IDCANCEL)
            return IDCANCEL;
    }
    return buttons.size() == 1 ? buttons.front().id : IDCANCEL;
}

const char* AfxGetAppName()
{
    CWinApp* app = AfxGetApp();
    if (app && app->m_strAppName.GetLength() > 0)
        return app->m_strAppName.GetString();
    return "Wavemill";
}

int AfxMessageBox(LPCTSTR text, UINT type, UINT)
{
    return MessageBox(nullptr, text, AfxGetAppName(), type);
}

int AfxMessageBox(UINT stringId, UINT type, UINT helpId)
{
    const std::string* text = wavemill::res::findString(int(stringId));
    return AfxMessageBox(text ? text->c_str() : "", type, helpId);
}

BOOL MessageBeep(UINT type)
{
    if (CModalDriver* driver = CModalDriver::current()) {
        driver->beep(type);
        return TRUE;
    }
    if (qApp)
        QApplication::beep();
    return TRUE;
}
