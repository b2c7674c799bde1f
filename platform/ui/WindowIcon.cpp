/*
 * Loads an icon resource as an image and sets it on the top-level window that holds the widget, so
 * a child window changes its frame's icon.
 */
#include "platform/ui/WindowIcon.h"

#include "platform/res/ResourceImages.h"
#include "platform/ui/CWnd.h"

#include <QIcon>
#include <QPixmap>
#include <QWidget>

BOOL SetWindowIconResource(CWnd* window, LPCTSTR nameOrNumber)
{
    QWidget* widget = window ? window->widget() : nullptr;
    if (!widget || !nameOrNumber)
        return FALSE;
    const QImage image = wavemill::res::loadIconImage(nameOrNumber);
    if (image.isNull())
        return FALSE;
    widget->window()->setWindowIcon(QIcon(QPixmap::fromImage(image)));
    return TRUE;
}
