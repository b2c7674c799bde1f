// The Wavemill canvas example: a Qt main window embedding a canvas view with a
// few components to move, resize, cut, copy, paste, zoom, print and save.
//
//   wavemill_canvas_example [file.wmw]            a window (needs a display)
//   wavemill_canvas_example --snapshot out.png    renders the window off screen
//                                                 into a PNG and exits; dialogs
//                                                 and messages go to the output
//   wavemill_canvas_example --save file.wmw       saves the sample worksheet first
//   wavemill_canvas_example --pdf out.pdf         prints the worksheet to a PDF file
#include "ExampleWindow.h"

#include "framework/KxApp.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CModalDriver.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

int main(int argc, char** argv)
{
    const char* snapshot = nullptr;
    const char* document = nullptr;
    const char* saveTo = nullptr;
    const char* pdf = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--snapshot") == 0 && i + 1 < argc)
            snapshot = argv[++i];
        else if (std::strcmp(argv[i], "--save") == 0 && i + 1 < argc)
            saveTo = argv[++i];
        else if (std::strcmp(argv[i], "--pdf") == 0 && i + 1 < argc)
            pdf = argv[++i];
        else
            document = argv[i];
    }
    if (snapshot && !std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);

    QApplication qtApp(argc, argv);
    KxApp app("Wavemill canvas example"); // runs the library's idle tasks
    // Off screen nobody can answer a dialog: they are printed and closed.
    CFunctionModalDriver printer;
    printer.onDialog = [](CDialog& dialog) {
        std::printf("[dialog] %s\n", dialog.GetWindowText().GetString());
        for (const auto& item : dialog.GetItems()) {
            CString text;
            item->GetWindowText(text);
            if (!text.IsEmpty())
                std::printf("  %s\n", text.GetString());
        }
    };
    printer.onMessageBox = [](const MessageBoxRequest& request) {
        std::printf("[message] %s: %s\n", request.caption.c_str(), request.text.c_str());
        return int(IDOK);
    };
    std::unique_ptr<CModalDriverScope> quiet;
    if (snapshot)
        quiet = std::make_unique<CModalDriverScope>(printer);

    ExampleWindow window;
    if (saveTo && !window.saveFile(QString::fromLocal8Bit(saveTo)))
        return 1;
    if (document)
        window.openFile(QString::fromLocal8Bit(document));
    window.show();
    if (pdf && !window.printToPdf(QString::fromLocal8Bit(pdf)))
        return 1;
    if (!snapshot)
        return app.Run();

    // Let the deferred layouts run and the canvas paint, then take the picture.
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
        app.RunIdlePass();
    }
    QImage picture = window.grab().toImage();
    if (!picture.save(QString::fromLocal8Bit(snapshot), "PNG")) {
        std::fprintf(stderr, "could not write %s\n", snapshot);
        return 1;
    }
    std::printf("wrote %s (%dx%d)\n", snapshot, picture.width(), picture.height());
    return 0;
}
