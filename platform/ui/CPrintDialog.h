#pragma once
// The print dialog. Printing goes to a QPrinter; printing to a file writes PDF
// to the path chosen. Through the modal driver when one is installed
// (CModalDriver::printDialog), else a QPrintDialog.
#include "platform/core/WavemillExport.h"
#include "platform/core/CString.h"
#include "platform/ui/ControlMessages.h"

#include <memory>

class CWnd;
class QPrinter;

constexpr DWORD PD_ALLPAGES = 0x00000000;
constexpr DWORD PD_SELECTION = 0x00000001;
constexpr DWORD PD_PAGENUMS = 0x00000002;
constexpr DWORD PD_NOSELECTION = 0x00000004;
constexpr DWORD PD_NOPAGENUMS = 0x00000008;
constexpr DWORD PD_COLLATE = 0x00000010;
constexpr DWORD PD_PRINTTOFILE = 0x00000020;
constexpr DWORD PD_PRINTSETUP = 0x00000040;
constexpr DWORD PD_RETURNDC = 0x00000100;
constexpr DWORD PD_HIDEPRINTTOFILE = 0x00100000;
constexpr DWORD PD_USEDEVMODECOPIES = 0x00040000;

class WAVEMILL_EXPORT CPrintDialog
{
public:
    explicit CPrintDialog(BOOL printSetupOnly,
                          DWORD flags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE
                                        | PD_NOSELECTION,
                          CWnd* parent = nullptr);
    virtual ~CPrintDialog();

    // IDOK when printing should go ahead, IDCANCEL otherwise.
    virtual INT_PTR DoModal();

    BOOL IsSetupOnly() const { return m_setupOnly; }
    DWORD GetFlags() const { return m_flags; }
    int GetCopies() const { return m_copies; }
    void SetCopies(int copies) { m_copies = copies < 1 ? 1 : copies; }
    BOOL PrintAll() const { return m_fromPage == 0 && m_toPage == 0; }
    int GetFromPage() const { return m_fromPage; }
    int GetToPage() const { return m_toPage; }
    void SetPageRange(int fromPage, int toPage);
    BOOL PrintToFile() const { return m_toFile.GetLength() > 0; }
    // The file a print to file writes (PDF); empty when printing to a printer.
    const CString& GetPrintToFilePath() const { return m_toFile; }
    void SetPrintToFile(LPCTSTR path) { m_toFile = path; }
    CString GetDeviceName() const;
    BOOL IsLandscape() const { return m_landscape; }
    void SetLandscape(BOOL landscape) { m_landscape = landscape; }

    // The printer set up as chosen (created on first use); output goes to the
    // file when printing to a file.
    QPrinter* GetPrinter();

private:
    void applyToPrinter();

    BOOL m_setupOnly;
    DWORD m_flags;
    CWnd* m_parent;
    int m_copies = 1;
    int m_fromPage = 0;
    int m_toPage = 0;
    BOOL m_landscape = FALSE;
    CString m_toFile;
    std::unique_ptr<QPrinter> m_printer;
};
