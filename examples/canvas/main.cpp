// The Wavemill canvas example: a Qt main window embedding a canvas view with a
// few components to move, resize, cut, copy, paste, zoom, print and save.
//
//   wavemill_canvas_example [file.wmw]            a window (needs a display)
//   wavemill_canvas_example --snapshot out.png    renders the window off screen
//                                                 into a PNG and exits
#include "ExampleWindow.h"

#include "framework/KxApp.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    const char* snapshot = nullptr;
    const char* document = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--snapshot") == 0 && i + 1 < argc)
            snapshot = argv[++i];
        else
            document = argv[i];
    }
    if (snapshot && !std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);

    QApplication qtApp(argc, argv);
    KxApp app("Wavemill canvas example"); // runs the library's idle tasks
    ExampleWindow window;
    if (document)
        window.openFile(QString::fromLocal8Bit(document));
    window.show();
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
