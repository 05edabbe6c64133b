// The main program: the command line first, so that help and usage errors
// need no display; then the renderer's surface, the window and the event loop
// until the window closes.
#include <QApplication>
#include <QIcon>
#include <QScreen>
#include <QStyleFactory>
#include <QTimer>

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "platform/application.h"
#include "core/command_line.h"
#include "app/main_window.h"
#include "app/program_icon.h"
#include "renderer/renderer.h"

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const sinevane::CommandLine line = sinevane::ParseCommandLine(args);
    switch (line.Requested) {
    case sinevane::CommandLine::Action::Help: std::cout << sinevane::HelpText() << std::flush; return 0;
    case sinevane::CommandLine::Action::Version: std::cout << sinevane::VersionText() << std::flush; return 0;
    case sinevane::CommandLine::Action::UsageError:
        std::cerr << sinevane::UsageErrorText(line.Error);
        return sinevane::UsageErrorStatus;
    case sinevane::CommandLine::Action::Run: break;
    }

    // The desktop's scale factor applies (QT_SCALE_FACTOR, Xft.dpi, the
    // platform's own ratio), fractional ones as they are: the layout is in its
    // pixels, and what the window draws itself it draws at the next whole
    // factor (see DeviceScale).
    QApplication app(argc, argv);
    // Error boxes are titled by the program's name. It is not set as the
    // display name: the desktop would then get it appended to every caption.
    QApplication::setApplicationName("Sinevane");
    // The user's configuration folder: the dialogs' last folders.
    QApplication::setOrganizationName("sinevane");
    QApplication::setApplicationVersion(QString::fromStdString(sinevane::ProgramVersion()));
    QGuiApplication::setDesktopFileName("example.sinevane.Sinevane");
    QApplication::setWindowIcon(sinevane::ProgramIcon());
    if (QStyle* style = QStyleFactory::create("Windows")) QApplication::setStyle(style);

    // The figure is drawn as finely as the screen shows it.
    auto renderer = std::make_unique<sinevane::Renderer>(sinevane::DrawingAreaSide());

    sinevane::TForm1 Form1(*renderer);
    Form1.show();
    if (const QScreen* screen = Form1.screen()) {
        const QRect frame = Form1.frameGeometry();
        Form1.move(screen->availableGeometry().center() - QPoint(frame.width() / 2, frame.height() / 2));
    }
    if (line.File) {
        // Once the loop runs, so that an error box has the window to sit on.
        const sinevane::FileName path(*line.File);
        QTimer::singleShot(0, &Form1, [&Form1, path] {
            sinevane::RunHandler([&] { Form1.OpenSettingsFile(path, sinevane::TForm1::ForeignFile::Report); });
        });
    }
    return app.exec();
}
