#include "platform/ui/CPaintDC.h"

#include "platform/ui/CWndHost.h"

CPaintDC::CPaintDC(CWnd* window) : m_pWnd(window), m_hWnd(window ? window->GetSafeHwnd() : nullptr)
{
    m_ps.hdc = m_hDC;
    CWndHost* host = window ? window->host() : nullptr;
    if (!host) {
        m_scratch = std::make_unique<QImage>(1, 1, CWndHost::kBackingFormat);
        attachImage(m_scratch.get());
        setSystemClip(CRect(-2, -2, -1, -1));
        return;
    }
    bool erase = false;
    QRect bounds = host->beginPaint(&erase).boundingRect();
    attachImage(&host->backing());
    // An empty rectangle would lift the limit; a pixel off the surface keeps
    // an empty paint from drawing anything.
    setSystemClip(bounds.isEmpty() ? CRect(-2, -2, -1, -1) : CRect(CWndPlatform::toRect(bounds)));
    m_ps.rcPaint = bounds.isEmpty() ? RECT{0, 0, 0, 0} : CWndPlatform::toRect(bounds);
    if (erase && !bounds.isEmpty())
        m_ps.fErase = window->SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(static_cast<CDC*>(this)), 0)
                          ? FALSE
                          : TRUE;
}

CPaintDC::~CPaintDC()
{
    takeChangedRect();
    // The paint handler may have destroyed (and deleted) the window.
    CWnd* window = m_hWnd && !m_scratch ? CWnd::FromHandle(m_hWnd) : nullptr;
    CWndHost* host = window ? window->host() : nullptr;
    if (host)
        host->showArea(CWndPlatform::toQRect(m_ps.rcPaint));
    detachImage();
}
