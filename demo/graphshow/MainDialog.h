#pragma once
// Graphshow's main dialog (one button per graph dialog) and its about box.
#include "platform/ui/CDialog.h"

#include <functional>

namespace graphshow {

inline constexpr UINT kMainDialogId = 102;
inline constexpr UINT kAboutDialogId = 100;
inline constexpr UINT kAboutStringId = 101;
inline constexpr UINT kIconId = 128;
inline constexpr UINT kLogoId = 129;
// The about command, as the window menu of the original system carries it.
inline constexpr UINT kAboutCommand = 0x10;
// The button that stands in for that menu item (no window menu to extend here).
inline constexpr int kAboutButtonId = 0x10;

class CAboutDlg : public CDialog
{
public:
    explicit CAboutDlg(CWnd* parent = nullptr) : CDialog(kAboutDialogId, parent) {}
};

class CGraphshowDlg : public CDialog
{
public:
    explicit CGraphshowDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    // The about command (low four bits ignored) shows the about box.
    void OnSysCommand(UINT command, LPARAM lParam);
    // Buttons 1001 ... 1007 run graph dialog 130 ... 136 modally.
    void OnGraphButton(int buttonId);
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

} // namespace graphshow
