/*
 * Lets the example programs run with or without a display. useOffscreenWithoutDisplay chooses the
 * Qt platform through the environment, so it has to run before the application object is
 * constructed. isOffscreen asks the running platform afterwards, and its answer suits the
 * offscreen argument of DialogPrinter.
 */
#include "HostSupport.h"

#include "foundation/KxException.h"
#include "platform/ui/CDialog.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QStatusBar>

#include <cstdio>
#include <cstdlib>

namespace host {

namespace {

bool hasDisplay()
{
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as no display.
    return (display && *display) || (wayland && *wayland);
}

} // namespace

void useOffscreenWithoutDisplay(bool snapshotOnly)
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if ((!platform || !*platform) && (snapshotOnly || !hasDisplay()))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

bool isOffscreen()
{
    return QGuiApplication::platformName() == "offscreen" || QGuiApplication::platformName() == "minimal";
}

DialogPrinter::DialogPrinter(bool offscreen, bool listItems)
{
    driver.onDialog = [listItems](CDialog& dialog) {
        std::printf("[dialog] %s\n", dialog.GetWindowText().GetString());
        if (!listItems)
            return;
        for (const auto& item : dialog.GetItems()) {
            CString text;
            item->GetWindowText(text);
            if (!text.IsEmpty())
                std::printf("  %s\n", text.GetString());
        }
    };
    driver.onMessageBox = [](const MessageBoxRequest& request) {
        std::printf("[message] %s: %s\n", request.caption.c_str(), request.text.c_str());
        return int(IDOK);
    };
    // The driver is installed only after both handlers are filled in. On screen the scope stays
    // null and the handlers are not used. The scope is declared after the driver, so it is
    // destroyed first and never refers to a dead driver.
    if (offscreen)
        scope = std::make_unique<CModalDriverScope>(driver);
}

void reportError(QMainWindow& window, const char* program, const QString& title, const QString& text)
{
    const QString line = text.simplified();
    std::fprintf(stderr, "%s: %s\n", program, line.toLocal8Bit().constData());
    window.statusBar()->showMessage(line);
    auto* error = new KxException(title.toUtf8().constData(), text.toUtf8().constData(), nullptr);
    error->ReportError();
    // The exception is on the heap and was not thrown, so it is released here.
    error->Delete();
}

} // namespace host
