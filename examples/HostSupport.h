#pragma once
// What the example host programs share: running without a display, answering
// dialogs nobody can see, and reporting an error everywhere a user may look.
#include "platform/ui/CModalDriver.h"

#include <QString>

#include <memory>

class QMainWindow;

namespace host {

// Without a display Qt would abort looking for one: choose the offscreen
// platform then, or when only a snapshot is wanted (unless one is set).
void useOffscreenWithoutDisplay(bool snapshotOnly);
// The running Qt platform draws nowhere a user sees.
bool isOffscreen();

// Off screen nobody can answer a dialog: while installed, dialogs (with their
// item texts when listItems) and message boxes are printed and answered OK.
class DialogPrinter
{
public:
    DialogPrinter(bool offscreen, bool listItems);

private:
    CFunctionModalDriver driver;
    std::unique_ptr<CModalDriverScope> scope;
};

// On the terminal (prefixed with the program's name), in the window's status
// bar and in the library's error dialog; terminal and status bar get one line.
void reportError(QMainWindow& window, const char* program, const QString& title, const QString& text);

} // namespace host
