#pragma once
// A device on a window's client area outside a paint. It draws into the
// window's backing image, so XOR drawings (rubber bands, hair lines) undo
// themselves when drawn twice, and what it changes is shown on screen soon.
#include "platform/core/WavemillExport.h"
#include "platform/gdi/CDC.h"

class CWnd;
class QImage;

class WAVEMILL_EXPORT CClientDC : public CDC
{
public:
    explicit CClientDC(CWnd* window);
    ~CClientDC() override;

    // Schedules what was drawn so far to be shown.
    void Flush();

protected:
    CWnd* m_pWnd;
    std::unique_ptr<QImage> m_scratch;  // windows without a backing image draw here

private:
    // The window if it still exists (it may be destroyed while the device is open).
    CWnd* liveWindow() const;
    struct HWND__* m_hWnd = nullptr;
};
