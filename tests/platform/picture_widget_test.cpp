/*
 * Checks how a picture widget sizes itself, lets its key colour through and reports the mouse. The
 * fixture puts the widget at (10, 20) in a host window of known background, so a see-through pixel
 * shows up as that background in a grab of the window. The tests then replace the fixture's
 * picture with a converted copy, a denser one or a callback that makes one for a given scale.
 */
#include "platform/picture_widget.h"
#include "host_window.h"

#include <gtest/gtest.h>

#include <QTest>

#include <string>
#include <vector>

namespace sinevane {
namespace {

class PictureWidgetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::MakeHostWindow(window, Background, QSize(100, 80));

        // 5 x 4: magenta is the bottom-left colour and so the see-through one.
        picture = QImage(5, 4, QImage::Format_RGB32);
        picture.fill(QColor(Qt::red));
        picture.setPixel(0, 3, Key.rgb());
        // A second key pixel, in the corner diagonally opposite the one that sets the key, shows
        // that matching pixels are see-through wherever they lie.
        picture.setPixel(4, 0, Key.rgb());
        picture.setPixel(2, 1, QColor(Qt::blue).rgb());

        // The window is the parent and deletes the widget, so the fixture holds a plain pointer
        // and frees nothing.
        shown = new PictureWidget(&window);
        shown->move(10, 20);
        shown->SetPicture(picture);
    }

    void Show()
    {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    const QColor Background{0, 128, 0};
    const QColor Key{255, 0, 255};
    QWidget window;
    QImage picture;
    PictureWidget* shown = nullptr;
};

// The same picture in each format a picture can come in: the key colour is
// found by value whether the pixels hold colours or palette indices.
class PictureFormatTest : public PictureWidgetTest, public ::testing::WithParamInterface<QImage::Format> {};

TEST_P(PictureFormatTest, SizesItselfAndLetsTheKeyColourThrough)
{
    shown->SetPicture(picture.convertToFormat(GetParam()));
    EXPECT_EQ(shown->size(), QSize(5, 4));
    // The grab renders the window and its children into a pixmap, so this test needs no Show().
    const QImage shot = window.grab().toImage();
    const struct {
        QPoint at;
        QColor seen;
    } pixels[] = {
        {{0, 3}, Background}, {{4, 0}, Background},       {{0, 0}, QColor(Qt::red)},
        {{2, 1}, QColor(Qt::blue)}, {{4, 3}, QColor(Qt::red)},
    };
    for (const auto& p : pixels) {
        // Grab coordinates are the window's, hence the widget's offset: picture pixel (4, 0) is
        // read at (14, 20).
        EXPECT_EQ(QColor(shot.pixel(QPoint(10, 20) + p.at)), p.seen) << p.at.x() << "," << p.at.y();
    }
    EXPECT_EQ(shown->cursor().shape(), Qt::PointingHandCursor);
}

INSTANTIATE_TEST_SUITE_P(Formats, PictureFormatTest, ::testing::Values(QImage::Format_RGB32, QImage::Format_Indexed8),
                         [](const ::testing::TestParamInfo<QImage::Format>& format) {
                             // The returned text becomes part of the test name, so it must be
                             // unique and hold no spaces or punctuation.
                             return format.param == QImage::Format_RGB32 ? std::string("TrueColour")
                                                                       : std::string("Paletted");
                         });

// A picture made for a denser screen sizes the widget by its
// device-independent size; a source is asked for the screen's scale once, not
// at every paint.
TEST_F(PictureWidgetTest, TakesTheDeviceIndependentSizeAndAsksForTheScreensScale)
{
    QImage fine = picture.scaled(10, 8);
    // 10 x 8 pixels at ratio 2 give the 5 x 4 size expected below.
    fine.setDevicePixelRatio(2);
    shown->SetPicture(fine);
    EXPECT_EQ(shown->size(), QSize(5, 4));

    std::vector<int> asked;
    shown->SetPicture([&](int scale) {
        asked.push_back(scale);
        QImage made = picture.scaled(5 * scale, 4 * scale);
        made.setDevicePixelRatio(scale);
        return made;
    });
    Show();
    const QImage shot = window.grab().toImage();
    // The list spans setting the source, showing and grabbing, so a second request at any of these
    // steps would add an entry and fail.
    EXPECT_EQ(asked, std::vector<int>{1}) << "the offscreen screen has ratio 1";
    EXPECT_EQ(shown->size(), QSize(5, 4));
    EXPECT_EQ(QColor(shot.pixel(10, 20)), QColor(Qt::red));
    // Window row 23 is picture row 3, the bottom-left key pixel.
    EXPECT_EQ(QColor(shot.pixel(10, 23)), Background);
}

TEST_F(PictureWidgetTest, ClickNeedsLeftPressAndReleaseInside)
{
    int clicks = 0;
    std::vector<QPoint> moves;
    shown->OnClick = [&] { ++clicks; };
    shown->OnMouseMove = [&](QPoint p) { moves.push_back(p); };
    Show();

    QTest::mouseMove(shown, QPoint(2, 2));
    QTest::mouseClick(shown, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(clicks, 1);

    QTest::mouseClick(shown, Qt::RightButton, {}, QPoint(2, 2));
    EXPECT_EQ(clicks, 1);

    QTest::mousePress(shown, Qt::LeftButton, {}, QPoint(1, 1));
    QTest::mouseRelease(shown, Qt::LeftButton, {}, QPoint(40, 40)); // outside
    EXPECT_EQ(clicks, 1);

    // Stops the test here if no move arrived, since front() on an empty vector is undefined.
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(moves.front(), QPoint(2, 2));
}

} // namespace
} // namespace sinevane
