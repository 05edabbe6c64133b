// The window on a real X server without a window manager: another window
// covers it and goes away, and the server asks the window for the uncovered
// part, as a desktop does. What the user sees is read back from the server.
#include "app/main_window.h"
#include "window_probe.h"
#include "window_fixture.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <string>

#include "renderer/renderer.h"
#include "app/surface_image.h"

namespace sinevane {
namespace {

using test::DifferentPixels;
using test::WindowFrameMismatches;

// The server's pixels over the window's client area, in its coordinates.
QImage FromServer(const QWidget& window)
{
    const QPoint at = window.mapToGlobal(QPoint(0, 0));
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, at.x(), at.y(), window.width(), window.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

class MainWindowOnX : public test::WindowTest {
protected:
    std::string FrameProblems(int hovered) const
    {
        return WindowFrameMismatches(FromServer(*form), *form, hovered, test::SettingsOf(form).PenShape);
    }
};

TEST_F(MainWindowOnX, UncoveredWindowDropsTheHoverFrameAndShowsItsFramesAndFigure)
{
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run through run_on_private_x.sh";
    test::SettingsOf(form).Coefficients = {3.0f, 5.0f, 7.0f, 0.0f};
    Click(test::Parts(form).paintBtn);
    ASSERT_EQ(test::Parts(form).msglabel->text(), "done");

    // The real pointer passes over "save image" and leaves the window, so
    // nothing takes the hover frame away.
    QCursor::setPos(test::Parts(form).saveImageBtn->mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return test::HoverToolOf(form) == 3; }, 2000));
    QCursor::setPos(form->mapToGlobal(QPoint(form->width() + 100, form->height() + 50)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return FrameProblems(3).empty(); }, 2000)) << FrameProblems(3);

    {
        QWidget cover;
        QPalette p = cover.palette();
        p.setColor(QPalette::Window, Qt::magenta);
        cover.setPalette(p);
        cover.setAutoFillBackground(true);
        cover.setGeometry(QRect(form->mapToGlobal(QPoint(0, 0)), form->size()));
        cover.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&cover));
        ASSERT_TRUE(QTest::qWaitFor([&] { return FromServer(*form).pixelColor(150, 30) == QColor(Qt::magenta); }))
            << "the form is covered";
    }

    EXPECT_TRUE(QTest::qWaitFor([&] { return FrameProblems(0).empty(); }, 3000)) << FrameProblems(0);
    EXPECT_EQ(test::HoverToolOf(form), 0);
    const QRect area(test::Parts(form).PaintBox1->pos(), test::Parts(form).PaintBox1->size());
    EXPECT_EQ(DifferentPixels(FromServer(*form).copy(area), SurfaceImage(renderer->FigureBitmap())), 0)
        << "the drawing area shows the last figure";
    EXPECT_TRUE(errors.empty());
}

} // namespace
} // namespace sinevane
