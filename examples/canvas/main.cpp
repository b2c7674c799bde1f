// The Wavemill canvas example: a Qt main window embedding a canvas view with a
// few components to move, resize, cut, copy, paste, zoom, print and save.
// Run with --help for the options. Without a display (or with the offscreen
// platform) it does the work its options ask for and exits; the exit status
// is 0 only when all of it succeeded.
#include "ExampleWindow.h"

#include "../HostSupport.h"
#include "framework/KxApp.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CModalDriver.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

namespace {

constexpr const char* usageText =
    "Usage: wavemill_canvas_example [--help] [file.wmw] [--save file.wmw] [--pdf out.pdf]\n"
    "                               [--snapshot out.png]\n"
    "\n"
    "Shows a worksheet of components to move, resize, cut, copy, paste, zoom,\n"
    "print and save.\n"
    "  file.wmw             open this worksheet instead of the sample\n"
    "  --save file.wmw      save the sample worksheet to the file first\n"
    "  --pdf out.pdf        print the worksheet to a PDF file\n"
    "  --snapshot out.png   render the window into a PNG file and exit; dialogs\n"
    "                       and messages go to the output\n"
    "  --help               show this text\n"
    "Without a display the program runs off screen: it does what the options ask\n"
    "and exits, with status 1 when any of it failed.\n";

struct Options
{
    const char* snapshot = nullptr;
    const char* document = nullptr;
    const char* saveTo = nullptr;
    const char* pdf = nullptr;
};

// 0: run; otherwise the exit status (after --help or a wrong command line).
int parse(int argc, char** argv, Options& options)
{
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const char** target = nullptr;
        if (!optionsEnded && (arg == "--help" || arg == "-h")) {
            std::fputs(usageText, stdout);
            return -1;
        }
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (!optionsEnded && arg == "--snapshot")
            target = &options.snapshot;
        else if (!optionsEnded && arg == "--save")
            target = &options.saveTo;
        else if (!optionsEnded && arg == "--pdf")
            target = &options.pdf;
        if (target) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "wavemill_canvas_example: option '%s' needs a file name\n%s", argv[i], usageText);
                return 2;
            }
            *target = argv[++i];
        } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            std::fprintf(stderr, "wavemill_canvas_example: unknown option '%s'\n%s", argv[i], usageText);
            return 2;
        } else if (options.document) {
            std::fprintf(stderr, "wavemill_canvas_example: only one worksheet can be opened\n%s", usageText);
            return 2;
        } else {
            options.document = argv[i];
        }
    }
    return 0;
}


} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (int status = parse(argc, argv, options))
        return status < 0 ? 0 : status;
    host::useOffscreenWithoutDisplay(options.snapshot != nullptr);

    QApplication qtApp(argc, argv);
    const bool offscreen = host::isOffscreen();
    KxApp app("Wavemill canvas example"); // runs the library's idle tasks
    host::DialogPrinter printer(offscreen, true);

    bool ok = true;
    ExampleWindow window;
    if (options.saveTo && !window.saveFile(QString::fromLocal8Bit(options.saveTo)))
        ok = false;
    if (options.document && !window.openFile(QString::fromLocal8Bit(options.document)))
        ok = false;
    window.show();
    if (options.pdf && !window.printToPdf(QString::fromLocal8Bit(options.pdf)))
        ok = false;
    if (!options.snapshot) {
        if (offscreen)
            return ok ? 0 : 1;
        const int status = app.Run();
        return ok ? status : 1;
    }

    // Let the deferred layouts run and the canvas paint, then take the picture.
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
        app.RunIdlePass();
    }
    // The picture shows the window, not the last passing message (so the same
    // worksheet gives the same picture however it came to be open).
    window.clearStatusMessage();
    QImage picture = window.grab().toImage();
    if (!picture.save(QString::fromLocal8Bit(options.snapshot), "PNG")) {
        std::fprintf(stderr, "wavemill_canvas_example: could not write the picture '%s'\n", options.snapshot);
        return 1;
    }
    std::printf("wrote %s (%dx%d)\n", options.snapshot, picture.width(), picture.height());
    return ok ? 0 : 1;
}
