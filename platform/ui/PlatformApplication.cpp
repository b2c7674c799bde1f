/*
 * Creates a QApplication when the process has none, choosing the offscreen platform if the
 * environment names no display.
 */
#include "platform/ui/PlatformApplication.h"

#include <QApplication>

#include <cstdlib>
#include <string>

bool EnsurePlatformApplication(const char* programName)
{
    if (QCoreApplication::instance())
        return false;
    // Must run before the QApplication is constructed, because its constructor selects the
    // platform plugin from this variable.
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Qt keeps references to argc and argv for the application's lifetime.
    static std::string name;
    static char* argv[2] = {nullptr, nullptr};
    static int argc = 1;
    name = programName && *programName ? programName : "wavemill";
    argv[0] = name.data();
    static QApplication* application = new QApplication(argc, argv);
    return application != nullptr;
}
