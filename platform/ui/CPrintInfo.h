#pragma once
// The record of one print job of a view: the page range, the page being
// printed, the drawing area of the page and where the output goes. The view
// makes one when printing starts and drops it when the job ends.
#include "platform/core/WavemillExport.h"
#include "platform/core/CRect.h"
#include "platform/core/CString.h"

#include <memory>

class CPrintDialog;

class WAVEMILL_EXPORT CPrintInfo
{
public:
    CPrintInfo();
    ~CPrintInfo();
    CPrintInfo(const CPrintInfo&) = delete;
    CPrintInfo& operator=(const CPrintInfo&) = delete;

    void SetMinPage(UINT page) { m_nMinPage = page; }
    void SetMaxPage(UINT page) { m_nMaxPage = page; }
    UINT GetMinPage() const { return m_nMinPage; }
    UINT GetMaxPage() const { return m_nMaxPage; }
    UINT GetFromPage() const { return m_nFromPage ? m_nFromPage : m_nMinPage; }
    UINT GetToPage() const { return m_nToPage ? m_nToPage : m_nMaxPage; }

    // The print dialog of the job (its printer carries the chosen settings);
    // null for a direct job.
    std::unique_ptr<CPrintDialog> m_pPD;
    BOOL m_bDirect = FALSE;           // no print dialog
    BOOL m_bPreview = FALSE;
    BOOL m_bContinuePrinting = TRUE;
    UINT m_nCurPage = 1;
    UINT m_nNumPreviewPages = 1;
    CRect m_rectDraw;                 // the page's drawing area, logical units
    void* m_lpUserData = nullptr;     // for the view that prints
    CString m_strPageDesc;
    // Where the pages go: a PDF file when set, otherwise the printer chosen in
    // the print dialog.
    CString m_strOutputFile;
    CString m_strPrinterName;
    int m_nCopies = 1;
    BOOL m_bLandscape = FALSE;

    UINT m_nMinPage = 1;
    UINT m_nMaxPage = 1;
    UINT m_nFromPage = 0; // 0: from the first page
    UINT m_nToPage = 0;   // 0: to the last page
};
