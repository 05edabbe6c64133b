// The main program: the renderer's surface first, then the window and the
// event loop until the window closes.
#include <QApplication>
#include <QScreen>
#include <QStyleFactory>

#include <memory>

#include "main_window.h"
#include "renderer.h"

int main(int argc, char** argv)
{
    auto renderer = std::make_unique<sinevane::Renderer>();

    // The layout is in pixels: a desktop scale factor must not move, resize or
    // blur anything.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qunsetenv("QT_SCALE_FACTOR");
    qunsetenv("QT_SCREEN_SCALE_FACTORS");

    QApplication app(argc, argv);
    QApplication::setApplicationName("sinevane");
    if (QStyle* style = QStyleFactory::create("Windows")) QApplication::setStyle(style);

    sinevane::TForm1 Form1(*renderer);
    Form1.show();
    if (const QScreen* screen = Form1.screen()) {
        const QRect frame = Form1.frameGeometry();
        Form1.move(screen->availableGeometry().center() - QPoint(frame.width() / 2, frame.height() / 2));
    }
    return app.exec();
}
