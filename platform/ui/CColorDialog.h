#pragma once
// The colour chooser. Colours are 0x00BBGGRR. Through the modal driver when
// one is installed (CModalDriver::colorDialog), else a QColorDialog.
#include "platform/core/WavemillExport.h"
#include "platform/ui/ControlMessages.h"

class CWnd;

constexpr DWORD CC_RGBINIT = 0x00000001;
constexpr DWORD CC_FULLOPEN = 0x00000002;
constexpr DWORD CC_PREVENTFULLOPEN = 0x00000004;
constexpr DWORD CC_ANYCOLOR = 0x00000100;
constexpr DWORD CC_SOLIDCOLOR = 0x00000080;

class WAVEMILL_EXPORT CColorDialog
{
public:
    explicit CColorDialog(COLORREF initial = 0, DWORD flags = 0, CWnd* parent = nullptr);
    virtual ~CColorDialog() = default;

    // IDOK with a colour chosen (GetColor), IDCANCEL otherwise (the colour is unchanged).
    virtual INT_PTR DoModal();
    COLORREF GetColor() const { return m_color; }
    COLORREF GetInitialColor() const { return m_initial; }
    DWORD GetFlags() const { return m_flags; }
    // For drivers.
    void SetResultColor(COLORREF color) { m_color = color & 0x00FFFFFF; }

private:
    COLORREF m_initial;
    COLORREF m_color;
    DWORD m_flags;
    CWnd* m_parent;
};
