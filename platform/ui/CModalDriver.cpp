#include "platform/ui/CModalDriver.h"

#include "platform/ui/CMessageBox.h"
#include "platform/ui/CWnd.h"

#include <QWidget>

namespace {
CModalDriver*& slot()
{
    static CModalDriver* driver = nullptr;
    return driver;
}
} // namespace

void CModalDriver::runDialog(CDialog&)
{
}

UINT CModalDriver::trackPopupMenu(CMenu&, UINT, int, int, CWnd*)
{
    return 0;
}

int CModalDriver::messageBox(const MessageBoxRequest& request)
{
    switch (request.type & MB_TYPEMASK) {
    case MB_OKCANCEL:
    case MB_YESNOCANCEL:
    case MB_RETRYCANCEL: return IDCANCEL;
    case MB_YESNO: return IDNO;
    case MB_ABORTRETRYIGNORE: return IDABORT;
    default: return IDOK;
    }
}

bool CModalDriver::fileDialog(CFileDialog&)
{
    return false;
}

bool CModalDriver::colorDialog(CColorDialog&)
{
    return false;
}

bool CModalDriver::printDialog(CPrintDialog&)
{
    return false;
}

void CModalDriver::beep(UINT)
{
}

CModalDriver* CModalDriver::current()
{
    return slot();
}

void CModalDriver::install(CModalDriver* driver)
{
    slot() = driver;
}

void CFunctionModalDriver::runDialog(CDialog& dialog)
{
    if (onDialog)
        onDialog(dialog);
    else
        CModalDriver::runDialog(dialog);
}

UINT CFunctionModalDriver::trackPopupMenu(CMenu& menu, UINT flags, int x, int y, CWnd* owner)
{
    return onPopupMenu ? onPopupMenu(menu, flags, x, y, owner) : CModalDriver::trackPopupMenu(menu, flags, x, y, owner);
}

int CFunctionModalDriver::messageBox(const MessageBoxRequest& request)
{
    return onMessageBox ? onMessageBox(request) : CModalDriver::messageBox(request);
}

bool CFunctionModalDriver::fileDialog(CFileDialog& dialog)
{
    return onFileDialog ? onFileDialog(dialog) : CModalDriver::fileDialog(dialog);
}

bool CFunctionModalDriver::colorDialog(CColorDialog& dialog)
{
    return onColorDialog ? onColorDialog(dialog) : CModalDriver::colorDialog(dialog);
}

bool CFunctionModalDriver::printDialog(CPrintDialog& dialog)
{
    return onPrintDialog ? onPrintDialog(dialog) : CModalDriver::printDialog(dialog);
}

void CFunctionModalDriver::beep(UINT)
{
    ++beeps;
}

CModalDriverScope::CModalDriverScope(CModalDriver& driver) : m_previous(CModalDriver::current())
{
    CModalDriver::install(&driver);
}

CModalDriverScope::~CModalDriverScope()
{
    CModalDriver::install(m_previous);
}

QWidget* modalOwnerWidget(const CWnd* owner)
{
    QWidget* widget = owner ? owner->widget() : nullptr;
    return widget ? widget->window() : nullptr;
}
