#include "platform/ui/CPrintDialog.h"

#include "platform/ui/CModalDriver.h"
#include "platform/ui/ModalWidget.h"
#include "platform/ui/CWnd.h"

#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>

CPrintDialog::CPrintDialog(BOOL printSetupOnly, DWORD flags, CWnd* parent)
    : m_setupOnly(printSetupOnly), m_flags(flags), m_parent(parent)
{
}

CPrintDialog::~CPrintDialog() = default;

void CPrintDialog::SetPageRange(int fromPage, int toPage)
{
    if (fromPage < 0 || toPage < 0 || (toPage && toPage < fromPage))
        return;
    m_fromPage = fromPage;
    m_toPage = toPage;
}

QPrinter* CPrintDialog::GetPrinter()
{
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return m_printer.get();
}

void CPrintDialog::applyToPrinter()
{
    QPrinter* printer = GetPrinter();
    printer->setCopyCount(m_copies);
    printer->setPageOrientation(m_landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    if (m_fromPage || m_toPage)
        printer->setFromTo(m_fromPage, m_toPage);
    if (m_toFile.GetLength()) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(QString::fromUtf8(m_toFile.GetString()));
    }
}

CString CPrintDialog::GetDeviceName() const
{
    if (m_toFile.GetLength())
        return CString("PDF");
    if (m_printer)
        return CString(m_printer->printerName().toUtf8().constData());
    return CString();
}

INT_PTR CPrintDialog::DoModal()
{
    if (CModalDriver* driver = CModalDriver::current()) {
        if (!driver->printDialog(*this))
            return IDCANCEL;
        applyToPrinter();
        return IDOK;
    }
    QPrinter* printer = GetPrinter();
    QWidget* parent = modalOwnerWidget(m_parent);
    ModalWidget<QPrintDialog> dialog(printer, parent);
    QAbstractPrintDialog::PrintDialogOptions options = QAbstractPrintDialog::PrintShowPageSize;
    if (!(m_flags & PD_HIDEPRINTTOFILE))
        options |= QAbstractPrintDialog::PrintToFile;
    if (!(m_flags & PD_NOSELECTION))
        options |= QAbstractPrintDialog::PrintSelection;
    if (!(m_flags & PD_NOPAGENUMS))
        options |= QAbstractPrintDialog::PrintPageRange;
    options |= QAbstractPrintDialog::PrintCollateCopies;
    dialog->setOptions(options);
    if (dialog->exec() != QDialog::Accepted || !dialog)
        return IDCANCEL;
    m_copies = printer->copyCount();
    m_fromPage = printer->fromPage();
    m_toPage = printer->toPage();
    m_landscape = printer->pageLayout().orientation() == QPageLayout::Landscape;
    m_toFile = printer->outputFileName().isEmpty() ? CString() : CString(printer->outputFileName().toUtf8().constData());
    return IDOK;
}
