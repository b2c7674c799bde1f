// The Wavemill record viewer: opens COMTRADE records (the bundled sample when
// none is named) and shows their analog channels in a stack of graphs over one
// time axis with the markers X and O. Run with --help for the options. Without
// a display it does what its options ask, writes its window to a PNG file and
// exits; the exit status is 0 only when all of it succeeded.
#include "ViewerWindow.h"

#include "../HostSupport.h"
#include "framework/KxApp.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CModalDriver.h"

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

namespace {

// Goes to stdout for --help and to stderr after a bad option, in both cases whole.
constexpr const char* usageText =
    "Usage: wavemill_viewer [--help] [record.cfg | record.cff | sheet.wmw ...] [--save sheet.wmw]\n"
    "                       [--export out.png|out.emf|out.pdf] [--snapshot out.png]\n"
    "\n"
    "Shows the analog channels of COMTRADE records in graphs over one time axis,\n"
    "with the markers X and O (keys: M markers, R reset zoom, +/- zoom, arrows pan).\n"
    "  record.cfg ...        open these records or worksheets in turn (the last one\n"
    "                        that reads stays open); without any, the bundled sample\n"
    "  --save sheet.wmw      save the arrangement as a worksheet\n"
    "  --export FILE         write the graphs as a PNG picture, EMF metafile or PDF\n"
    "                        (by the file's extension); may be given more than once\n"
    "  --pdf out.pdf         the same as --export out.pdf\n"
    "  --snapshot out.png    render the window into a PNG file and exit\n"
    "  --help                show this text\n"
    "Without a display the program runs off screen: it does what the options ask,\n"
    "writes its window to --snapshot (or wavemill-viewer.png) and exits, with\n"
    "status 1 when any of it failed.\n";

// The pointers refer to argv's own strings, which last as long as the program, so nothing here is
// copied or freed. A null pointer means the option was not given.
struct Options
{
    const char* snapshot = nullptr;
    const char* saveTo = nullptr;
    std::vector<const char*> exports;
    std::vector<const char*> files;
};

// Returns 0 to go on, -1 when the help was shown and 2 for misuse; main turns -1 into exit status
// 0. A repeated --save or --snapshot keeps the last name, while exports and files pile up in
// order: "a.cfg --export x.png --pdf y.pdf" gives one file and two exports.
int parse(int argc, char** argv, Options& options)
{
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (!optionsEnded && (arg == "--help" || arg == "-h")) {
            std::fputs(usageText, stdout);
            return -1;
        }
        // From here on each argument is a file name, so "-- -x.cfg" opens a record whose name
        // begins with a dash.
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
            continue;
        }
        const bool takesFile = !optionsEnded && (arg == "--snapshot" || arg == "--save" || arg == "--export" || arg == "--pdf");
        if (takesFile) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "wavemill_viewer: option '%s' needs a file name\n%s", argv[i], usageText);
                return 2;
            }
            // Stepping i here keeps the loop from reading the value again as a file or an option.
            const char* value = argv[++i];
            if (arg == "--snapshot")
                options.snapshot = value;
            else if (arg == "--save")
                options.saveTo = value;
            else
                options.exports.push_back(value);
        } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            // A lone "-" does not get here, as the size must exceed 1; it counts as a file name.
            std::fprintf(stderr, "wavemill_viewer: unknown option '%s'\n%s", argv[i], usageText);
            return 2;
        } else {
            options.files.push_back(argv[i]);
        }
    }
    return 0;
}


// The bundled record: beside the program when installed, else in the sources.
QString sampleRecord()
{
    // applicationDirPath needs the application object, so call this only after main has built
    // qtApp.
    const QString installed = QCoreApplication::applicationDirPath() + "/data/test1.cfg";
    if (QFileInfo::exists(installed))
        return installed;
    return QString::fromUtf8(WAVEMILL_VIEWER_SAMPLE);
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    // Parsing comes before any Qt object exists, so the help and usage errors work without a
    // display.
    if (int status = parse(argc, argv, options))
        return status < 0 ? 0 : status;
    // Must precede QApplication, whose constructor picks the platform plugin.
    host::useOffscreenWithoutDisplay(options.snapshot != nullptr);

    QApplication qtApp(argc, argv);
    const bool offscreen = host::isOffscreen();
    KxApp app("Wavemill record viewer");
    host::DialogPrinter printer(offscreen, false);

    // Gathers failures without stopping: a file that does not open still lets the later files, the
    // save and the exports run.
    bool ok = true;
    // Declared after qtApp and so destroyed before it, as a widget must not outlive its
    // QApplication.
    ViewerWindow window;
    window.show();
    QApplication::processEvents();
    // The sample stands in only when no file was named, not when a named one fails to open.
    if (options.files.empty()) {
        if (!window.openRecord(sampleRecord()))
            ok = false;
        else
            std::printf("%s\n", window.summary().toUtf8().constData());
    }
    for (const char* file : options.files) {
        // Kept apart from the && below, which would skip opening the remaining files after a first
        // failure.
        const bool opened = window.openFile(QString::fromLocal8Bit(file));
        ok = ok && opened;
        std::printf("%s\n", window.summary().toUtf8().constData());
    }
    // The event loop is not running yet, so pending events and idle work are driven by hand before
    // anything is saved or exported.
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        app.RunIdlePass();
    }
    if (options.saveTo && !window.saveWorksheet(QString::fromLocal8Bit(options.saveTo)))
        ok = false;
    for (const char* target : options.exports)
        if (!window.exportTo(QString::fromLocal8Bit(target)))
            ok = false;

    const char* snapshot = options.snapshot;
    if (!snapshot && offscreen)
        snapshot = "wavemill-viewer.png";
    // With a display and no --snapshot the program turns interactive here. An earlier failure
    // still makes the exit status 1, even if the window is closed normally.
    if (!snapshot) {
        const int status = app.Run();
        return ok ? status : 1;
    }
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
        app.RunIdlePass();
    }
    // The grab renders the window with its child widgets, so a message left standing would show in
    // the picture.
    window.clearStatusMessage();
    std::printf("%s\n", window.layoutSummary().toUtf8().constData());
    const QImage picture = window.grab().toImage();
    // The format is fixed, so the file holds PNG data whatever its extension.
    if (!picture.save(QString::fromLocal8Bit(snapshot), "PNG")) {
        std::fprintf(stderr, "wavemill_viewer: could not write the picture '%s'\n", snapshot);
        return 1;
    }
    std::printf("wrote %s (%dx%d)\n", snapshot, picture.width(), picture.height());
    return ok ? 0 : 1;
}
