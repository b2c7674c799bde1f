/*
 * Runs the colour choice through the installed driver or a Qt dialog and stores the result in
 * m_color.
 */
#include "platform/ui/CColorDialog.h"

#include "platform/ui/CModalDriver.h"
#include "platform/ui/ModalWidget.h"
#include "platform/ui/CWnd.h"

#include <QColorDialog>

CColorDialog::CColorDialog(COLORREF initial, DWORD flags, CWnd* parent)
    : m_initial(initial & 0x00FFFFFF), m_color(initial & 0x00FFFFFF), m_flags(flags), m_parent(parent)
{
}

INT_PTR CColorDialog::DoModal()
{
    if (CModalDriver* driver = CModalDriver::current()) {
        // A driver may set a result and then cancel, so the earlier colour is put back.
        const COLORREF before = m_color;
        if (!driver->colorDialog(*this)) {
            m_color = before;
            return IDCANCEL;
        }
        return IDOK;
    }
    QWidget* parent = modalOwnerWidget(m_parent);
    ModalWidget<QColorDialog> dialog(QColor(GetRValue(m_initial), GetGValue(m_initial), GetBValue(m_initial)), parent);
    dialog->setOption(QColorDialog::DontUseNativeDialog, true);
    // The dialog object is tested again after its nested event loop, before its colour is read.
    if (dialog->exec() != QDialog::Accepted || !dialog)
        return IDCANCEL;
    const QColor chosen = dialog->selectedColor();
    m_color = RGB(BYTE(chosen.red()), BYTE(chosen.green()), BYTE(chosen.blue()));
    return IDOK;
}
