#include "platform/ui/CClientDC.h"

#include "platform/ui/CWndHost.h"

CClientDC::CClientDC(CWnd* window) : m_pWnd(window)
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

void CClientDC::Flush()
{
    CRect changed = takeChangedRect();
    CWndHost* host = m_pWnd ? m_pWnd->host() : nullptr;
    if (host && !m_scratch && !changed.IsRectEmpty())
        host->showArea(CWndPlatform::toQRect(changed));
}
