/*
 * Binds a device to the host's backing image, or to a private white one when there is no host, and
 * on destruction shows what changed before detaching.
 */
#include "platform/ui/CClientDC.h"

#include "platform/ui/CWndHost.h"

CClientDC::CClientDC(CWnd* window) : m_pWnd(window), m_hWnd(window ? window->GetSafeHwnd() : nullptr)
{
    CWndHost* host = window ? window->host() : nullptr;
    if (host) {
        attachImage(&host->backing());
        return;
    }
    QSize size = window && window->widget() ? window->widget()->size() : QSize(1, 1);
    m_scratch = std::make_unique<QImage>(size.expandedTo(QSize(1, 1)), CWndHost::kBackingFormat);
    m_scratch->fill(Qt::white);
    attachImage(m_scratch.get());
}

CClientDC::~CClientDC()
{
    Flush();
    detachImage();
}

CWnd* CClientDC::liveWindow() const
{
    // Looks the window up by handle, since m_pWnd may dangle by now.
    return m_hWnd ? CWnd::FromHandle(m_hWnd) : nullptr;
}

void CClientDC::Flush()
{
    CRect changed = takeChangedRect();
    CWnd* window = liveWindow();
    CWndHost* host = window ? window->host() : nullptr;
    // Scratch drawings have no screen area to refresh.
    if (host && !m_scratch && !changed.IsRectEmpty())
        host->showArea(CWndPlatform::toQRect(changed));
}
