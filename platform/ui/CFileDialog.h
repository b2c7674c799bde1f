#pragma once
// The file open and save dialog. Filters are given as "Text (*.txt)|*.txt||":
// pairs of a description and ';'-separated patterns. Through the modal driver
// when one is installed (CModalDriver::fileDialog), else a QFileDialog.
#include "platform/core/WavemillExport.h"
#include "platform/core/CString.h"
#include "platform/ui/ControlMessages.h"

#include <vector>

class CWnd;

constexpr DWORD OFN_READONLY = 0x00000001;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
constexpr DWORD OFN_ALLOWMULTISELECT = 0x00000200;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
constexpr DWORD OFN_CREATEPROMPT = 0x00002000;
constexpr DWORD OFN_NOREADONLYRETURN = 0x00008000;
constexpr DWORD OFN_EXPLORER = 0x00080000;

struct WAVEMILL_EXPORT FileDialogFilter {
    CString description;
    std::vector<CString> patterns; // "*.txt", ...
};

class WAVEMILL_EXPORT CFileDialog
{
public:
    CFileDialog(BOOL openFileDialog, LPCTSTR defaultExt = nullptr, LPCTSTR fileName = nullptr,
                DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR filter = nullptr,
                CWnd* parent = nullptr);
    virtual ~CFileDialog() = default;

    // IDOK with a path chosen, IDCANCEL otherwise.
    virtual INT_PTR DoModal();

    // The request.
    BOOL IsOpenDialog() const { return m_open; }
    const CString& GetDefaultExt() const { return m_defaultExt; }
    const CString& GetInitialFileName() const { return m_initialFileName; }
    DWORD GetFlags() const { return m_flags; }
    const std::vector<FileDialogFilter>& GetFilters() const { return m_filters; }
    CString m_strInitialDir; // empty: the current directory
    CString m_strTitle;      // empty: "Open" or "Save As"
    int m_nFilterIndex = 1;  // 1-based, as chosen

    // The answer: full path, name with extension, extension, name without it.
    CString GetPathName() const { return m_path; }
    CString GetFileName() const;
    CString GetFileExt() const;
    CString GetFileTitle() const;
    // For drivers: the path chosen; the default extension is added to a name without one.
    void SetResultPath(LPCTSTR path);

    // "Text (*.txt)|*.txt||" to its filters; malformed tails are ignored.
    static std::vector<FileDialogFilter> ParseFilter(LPCTSTR filter);

private:
    BOOL m_open;
    CString m_defaultExt;
    CString m_initialFileName;
    DWORD m_flags;
    std::vector<FileDialogFilter> m_filters;
    CWnd* m_parent;
    CString m_path;
};
