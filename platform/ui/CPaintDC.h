#pragma once
// The device of a WM_PAINT: takes the window's invalid area (which is then
// valid), sends WM_ERASEBKGND when the area asked for erasing, and limits
// drawing to the area. What was painted is shown when the device goes.
#include "platform/core/WavemillExport.h"
#include "platform/gdi/CDC.h"

class CWnd;
class QImage;

struct WAVEMILL_EXPORT PAINTSTRUCT
{
    HDC hdc = nullptr;
    BOOL fErase = FALSE;  // the background still needs erasing (WM_ERASEBKGND declined)
    RECT rcPaint{0, 0, 0, 0};
};

class WAVEMILL_EXPORT CPaintDC : public CDC
{
public:
    explicit CPaintDC(CWnd* window);
    ~CPaintDC() override;

    PAINTSTRUCT m_ps;

protected:
    CWnd* m_pWnd;
    std::unique_ptr<QImage> m_scratch;

private:
    struct HWND__* m_hWnd = nullptr;  // to find out whether the window still exists
};
