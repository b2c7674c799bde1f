#pragma once
#include "platform/core/WavemillExport.h"
#include "platform/ui/CDialog.h"

// A modeless diagnostic window that collects text lines in one multi-line
// edit field (the dialog resource "DEBUG", field 100).
class WAVEMILL_EXPORT KxTextWindow : public CDialog
{
    DECLARE_DYNAMIC(KxTextWindow)
public:
    explicit KxTextWindow(CWnd* parentWindow = nullptr);
    ~KxTextWindow() override;

    // Appends the text and a carriage return and line feed; earlier lines stay.
    void println(const char* text);
    // Everything collected so far.
    CString getText() const;

    void OnOK() override;

    static constexpr int IDC_TEXT = 100;
};
