// The window at the desktop's scale factor r (QT_SCALE_FACTOR, 1 when unset),
// read back from the screen in device pixels. Run offscreen at factor 1, where
// everything is as it always was, and on an X server of its own at factor 2.
#include "window_fixture.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

#include <string>
#include <utility>
#include <vector>

#include "core/settings_history.h"
#include "export/render_command.h"
#include "platform/device_scale.h"
#include "renderer/pen.h"
#include "test_process.h"
#include "window_probe.h"

namespace sinevane {
namespace {

using test::DifferentPixels;

int ExpectedScale()
{
    return qEnvironmentVariableIsSet("QT_SCALE_FACTOR") ? qEnvironmentVariableIntValue("QT_SCALE_FACTOR") : 1;
}

// How many pixels of colour `c` lie in a row from `from`, a step `step` apart.
int RunOf(const QImage& image, QPoint from, QPoint step, const QColor& c)
{
    int n = 0;
    for (QPoint p = from; image.valid(p) && image.pixelColor(p).rgb() == c.rgb(); p += step) ++n;
    return n;
}

class WindowScaleTest : public test::WindowTest {
protected:
    void SetUp() override
    {
        test::WindowTest::SetUp();
        r = ExpectedScale();
    }

    // The server's pixels of the whole client area, at the window's own size.
    QImage Window() const
    {
        Settle();
        return form->screen()->grabWindow(form->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    }

    // A control's place in the window, in device pixels.
    QRect DeviceRect(const QWidget* control) const
    {
        return QRect(control->mapTo(form.get(), QPoint(0, 0)) * r, control->size() * r);
    }

    // The frame around `control` as runs of colour outward from the middle of
    // each side: top and left in c1, bottom and right in c2.
    std::string FrameWidths(const QImage& shown, const QWidget* control, const QColor& c1, const QColor& c2) const
    {
        const QRect a = DeviceRect(control);
        const QPoint mid = a.center();
        const int top = RunOf(shown, {mid.x(), a.top() - 1}, {0, -1}, c1);
        const int left = RunOf(shown, {a.left() - 1, mid.y()}, {-1, 0}, c1);
        const int bottom = RunOf(shown, {mid.x(), a.bottom() + 1}, {0, 1}, c2);
        const int right = RunOf(shown, {a.right() + 1, mid.y()}, {1, 0}, c2);
        return std::to_string(top) + " " + std::to_string(left) + " " + std::to_string(bottom) + " " +
               std::to_string(right);
    }

    std::string FrameOf(int width) const
    {
        const std::string w = std::to_string(width);
        return w + " " + w + " " + w + " " + w;
    }

    // What the command-line renderer draws at `size` from the settings the
    // window saves.
    QImage Rendered(int size)
    {
        const QString settings = Path("shown.q3d");
        Save(settings);
        const QString picture = Path(("rendered" + std::to_string(size) + ".png").c_str());
        const test::ProcessResult run = test::RunProcess(
            SINEVANE_RENDER, {"--settings", settings.toStdString(), "--size", std::to_string(size), "-o",
                              picture.toStdString()});
        EXPECT_EQ(run.Code, 0) << run.Err;
        return QImage(picture).convertToFormat(QImage::Format_RGB32);
    }

    // A figure with a grid, smooth lines, the cube and a colour of its own.
    void PaintAFigure()
    {
        Click(test::Parts(form).gridbox);
        Click(test::Parts(form).smoothbox);
        Click(test::Parts(form).PaintBox3);
        ClickPalette(3);
        for (ValueBox* box : {test::Parts(form).StaticText2, test::Parts(form).StaticText3, test::Parts(form).StaticText3, test::Parts(form).StaticText4}) {
            Click(box);
            Tick();
        }
        ASSERT_EQ(test::Parts(form).msglabel->text(), "done");
        ASSERT_TRUE(errors.empty());
    }

    int r = 1;
};

TEST_F(WindowScaleTest, WindowIsTheLayoutTimesTheFactorAndDrawsAtThatScale)
{
    ASSERT_EQ(form->devicePixelRatioF(), r) << "QT_SCALE_FACTOR reaches the window";
    EXPECT_EQ(DeviceScale(*form), r);
    EXPECT_EQ(renderer->Side(), 800 * r);
    EXPECT_EQ(Window().size(), QSize(1007, 883) * r);
    EXPECT_EQ(form->size(), QSize(1007, 883)) << "the layout stays in its own pixels";
}

TEST_F(WindowScaleTest, DrawingAreaShowsTheCommandLineRenderersPictureAtTheFactor)
{
    PaintAFigure();
    const QImage expected = Rendered(800 * r);
    ASSERT_EQ(expected.size(), QSize(800, 800) * r);
    EXPECT_EQ(DifferentPixels(Window().copy(DeviceRect(test::Parts(form).PaintBox1)), expected), 0);

    // The clipboard takes what the drawing area shows.
    form->CopyImage();
    EXPECT_EQ(DifferentPixels(QGuiApplication::clipboard()->image(), expected), 0);
}

// Each move of a drag draws the turned figure at once, at the factor's size:
// what the screen shows after a move is what sinevane-render draws with the
// settings of that moment, view and all.
TEST_F(WindowScaleTest, ADragDrawsEachMoveAtTheFactor)
{
    PaintAFigure();
    CanvasWidget* area = test::Parts(form).PaintBox1;
    std::vector<std::pair<DrawingSettings, QImage>> shown;
    QTest::mousePress(area, Qt::LeftButton, {}, {400, 400});
    for (const QPoint at : {QPoint(440, 420), QPoint(470, 380)}) {
        QTest::mouseMove(area, at);
        shown.emplace_back(form->Session().Settings, Window().copy(DeviceRect(area)));
    }
    QTest::mouseRelease(area, Qt::LeftButton, {}, {470, 380});
    ASSERT_FALSE(SameDrawing(shown[0].first, shown[1].first)) << "each move turns it further";
    for (std::size_t i = 0; i < shown.size(); ++i) {
        std::vector<std::string> args = FigureArguments(shown[i].first, {});
        const QString picture = Path(("move" + std::to_string(i) + ".png").c_str());
        args.insert(args.end(), {"--size", std::to_string(800 * r), "-o", picture.toStdString()});
        const test::ProcessResult run = test::RunProcess(SINEVANE_RENDER, args);
        ASSERT_EQ(run.Code, 0) << run.Err;
        EXPECT_EQ(DifferentPixels(shown[i].second, QImage(picture).convertToFormat(QImage::Format_RGB32)), 0)
            << "move " << i;
    }
}

TEST_F(WindowScaleTest, SavedImageIs800UnlessAnotherSizeIsChosen)
{
    PaintAFigure();
    const QImage expected = Rendered(800);
    nextChoice = Path("figure.png");
    Click(test::Parts(form).saveImageBtn);
    const QImage saved(nextChoice->Text());
    EXPECT_EQ(saved.size(), QSize(800, 800));
    EXPECT_EQ(DifferentPixels(saved.convertToFormat(QImage::Format_RGB32), expected), 0);
    EXPECT_TRUE(errors.empty());
}

TEST_F(WindowScaleTest, FramesAreTwoPixelsOfTheLayoutWide)
{
    // The real pointer too, on an X server, so that no motion of its own
    // over the background takes the hover frame away.
    QCursor::setPos(test::Parts(form).saveImageBtn->mapToGlobal(QPoint(10, 10)));
    QTest::mouseMove(test::Parts(form).saveImageBtn, QPoint(10, 10));
    ASSERT_TRUE(QTest::qWaitFor([&] { return test::HoverToolOf(form) == 3; }, 2000));
    const QImage shown = Window();
    const std::string wide = FrameOf(2 * r);
    EXPECT_EQ(FrameWidths(shown, test::Parts(form).PaintBox1, colors::Black, colors::Gray), wide) << "drawing area";
    EXPECT_EQ(FrameWidths(shown, test::Parts(form).saveImageBtn, colors::Black, colors::Blue), wide) << "hover frame";
    EXPECT_EQ(FrameWidths(shown, test::Parts(form).helpBtn, colors::Silver, colors::Silver), wide) << "toolbar image";
    for (CanvasWidget* preview : test::Parts(form).PenPreviews()) {
        const bool chosen = preview->Tag() == test::SettingsOf(form).PenShape;
        EXPECT_EQ(FrameWidths(shown, preview, chosen ? colors::Black : colors::Silver,
                              chosen ? colors::Blue : colors::Silver),
                  wide)
            << "pen preview " << preview->Tag();
    }
}

TEST_F(WindowScaleTest, PenPreviewsAndPaletteAreDrawnAtTheFactor)
{
    ClickPalette(2);
    const QImage shown = Window();
    for (CanvasWidget* preview : test::Parts(form).PenPreviews()) {
        const QImage pen = PenImage(Pen(preview->Tag(), test::SettingsOf(form).PenColor, r));
        ASSERT_EQ(pen.size(), QSize(31, 31) * r);
        EXPECT_EQ(DifferentPixels(shown.copy(DeviceRect(preview)), pen), 0) << "pen preview " << preview->Tag();
    }

    // Each swatch fills its button less a two-pixel edge.
    for (uint8_t n = 0; n < 7; ++n) {
        const TRect b = test::Parts(form).VornArrayBtn1->BtnRect(n);
        const QPoint at = (test::Parts(form).VornArrayBtn1->mapTo(form.get(), QPoint(b.Left, b.Top)) + QPoint(2, 2)) * r;
        const QColor colour = FromColorRef(SwapRB(Palette[n]));
        const QImage swatch = shown.copy(QRect(at, QSize(18, 18) * r));
        int off = 0;
        for (int y = 0; y < swatch.height(); ++y)
            for (int x = 0; x < swatch.width(); ++x) off += swatch.pixelColor(x, y).rgb() != colour.rgb();
        EXPECT_EQ(off, 0) << "swatch " << int(n);
        EXPECT_NE(shown.pixelColor(at - QPoint(1, 1)).rgb(), colour.rgb()) << "edge of button " << int(n);
    }
}

TEST_F(WindowScaleTest, PicturesAreDrawnAtTheFactor)
{
    for (PictureWidget* image : {test::Parts(form).openBtn, test::Parts(form).saveBtn, test::Parts(form).saveImageBtn, test::Parts(form).helpBtn, test::Parts(form).vorndataBtn}) {
        const QImage picture = image->Picture().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(picture.size(), image->size() * r);
        EXPECT_EQ(picture.devicePixelRatio(), r);
        const QImage shown = Window().copy(DeviceRect(image));
        const QRgb key = picture.pixel(0, picture.height() - 1);
        int off = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                if (picture.pixel(x, y) != key) off += shown.pixel(x, y) != picture.pixel(x, y);
            }
        }
        EXPECT_EQ(off, 0) << image->toolTip().toStdString();
    }
}

} // namespace
} // namespace sinevane
