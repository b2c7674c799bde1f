/*
 * Renders a window's widget into an image and writes it out as a PNG.
 */
#include "platform/ui/WindowPicture.h"

#include "platform/ui/CWnd.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QWidget>

BOOL SaveWindowPicture(CWnd* window, LPCTSTR pngPath)
{
    QWidget* widget = window ? window->widget() : nullptr;
    if (!widget || !pngPath || !*pngPath)
        return FALSE;
    // Pending events run first, so queued layout changes are in the picture.
    QCoreApplication::processEvents();
    const QImage picture = widget->grab().toImage();
    return picture.save(QFile::decodeName(QByteArray(pngPath)), "PNG") ? TRUE : FALSE;
}
