#include "platform/application.h"
#include "platform/canvas_widget.h"
#include "platform/device_scale.h"
#include "handler_guards.h"
#include "host_window.h"
#include "qt_printing.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPaintEvent>
#include <QScreen>
#include <QTest>

#include <stdexcept>
#include <string>
#include <vector>

namespace sinevane {
namespace {

// Counts every paint event Qt delivers, so a test can wait for the blit of
// its own drawing and still tell it from a paint notification.
class CountingWidget : public CanvasWidget {
public:
    using CanvasWidget::CanvasWidget;
    int paintEvents = 0;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        ++paintEvents;
        CanvasWidget::paintEvent(event);
    }
};

class CanvasWidgetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::MakeHostWindow(window, Background, QSize(200, 150));
        widget = new CountingWidget(&window);
        widget->setGeometry(20, 10, 60, 40);
        widget->OnPaint = [this] {
            ++notifications;
            widget->Canvas().SetPixel(0, 0, PaintMark);
        };
    }

    void ShowAndSettle()
    {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        Settle();
    }

    // Waits until the widget has taken at least one more paint event.
    bool NextPaint()
    {
        const int before = widget->paintEvents;
        return QTest::qWaitFor([&] { return widget->paintEvents > before; }, 2000);
    }

    void Settle() { QCoreApplication::processEvents(); }

    // What the window system shows, without asking the widget to repaint.
    QColor OnScreen(int x, int y)
    {
        const QImage shot = QGuiApplication::primaryScreen()->grabWindow(window.winId()).toImage();
        return QColor(shot.pixel(widget->x() + x, widget->y() + y));
    }

    const QColor Background{10, 120, 30};
    const QColor PaintMark{250, 0, 250};
    QWidget window;
    CountingWidget* widget = nullptr;
    int notifications = 0;
};

TEST_F(CanvasWidgetTest, ImageTakesTheWidgetSizeBeforeShowing)
{
    widget->EnsureSize();
    EXPECT_EQ(widget->Canvas().Size(), QSize(60, 40));
    EXPECT_EQ(widget->Canvas().Pixel(5, 5), Background);
    // Drawing before there is anything on screen does no harm.
    widget->Canvas().SetBrushColor(Qt::red);
    widget->Canvas().FillRect(0, 0, 10, 10);
    EXPECT_EQ(notifications, 0);
}

TEST_F(CanvasWidgetTest, FirstShowNotifies)
{
    ShowAndSettle();
    EXPECT_GE(notifications, 1);
    EXPECT_EQ(OnScreen(0, 0), PaintMark);
    // The notification starts from the bare background.
    EXPECT_EQ(OnScreen(30, 20), Background);
}

TEST_F(CanvasWidgetTest, OwnDrawingShowsWithoutANotification)
{
    ShowAndSettle();
    const int before = notifications;
    widget->Canvas().SetBrushColor(QColor(0, 0, 255));
    widget->Canvas().FillRect(10, 10, 20, 15);
    ASSERT_TRUE(NextPaint());
    Settle();
    EXPECT_EQ(notifications, before);
    EXPECT_EQ(OnScreen(10, 10), QColor(0, 0, 255));
    EXPECT_EQ(OnScreen(19, 14), QColor(0, 0, 255));
    EXPECT_EQ(OnScreen(20, 14), Background);
}

TEST_F(CanvasWidgetTest, DrawingInsideTheNotificationNeedsNoSecondOne)
{
    ShowAndSettle();
    widget->OnPaint = [this] {
        ++notifications;
        widget->Canvas().SetBrushColor(Qt::yellow);
        widget->Canvas().FillRect(0, 0, widget->width(), widget->height());
    };
    const int before = notifications;
    widget->Invalidate();
    ASSERT_TRUE(NextPaint());
    Settle();
    QTest::qWait(50);
    EXPECT_EQ(notifications, before + 1);
    EXPECT_EQ(OnScreen(59, 39), QColor(Qt::yellow));
}

struct RepaintCause {
    const char* name;
    QRect pending; // own drawing not yet shown when the request comes
    void (*cause)(CanvasWidget&);
};

// Own drawing pending over the whole widget must not hide an Invalidate or a
// resize; an expose notifies when it reaches beyond the pending drawing.
TEST_F(CanvasWidgetTest, SystemRequestsNotify)
{
    const RepaintCause causes[] = {
        {"Invalidate", QRect(0, 0, 60, 40), [](CanvasWidget& w) { w.Invalidate(); }},
        {"resize", QRect(0, 0, 60, 40), [](CanvasWidget& w) { w.resize(70, 45); }},
        {"expose", QRect(0, 0, 10, 10), [](CanvasWidget& w) { w.update(); }},
        {"part exposed", QRect(), [](CanvasWidget& w) { w.update(QRect(5, 5, 3, 3)); }},
    };
    ShowAndSettle();
    for (const RepaintCause& rc : causes) {
        widget->Canvas().SetBrushColor(Qt::gray);
        widget->Canvas().FillRect(rc.pending.left(), rc.pending.top(), rc.pending.right() + 1,
                                  rc.pending.bottom() + 1);
        const int before = notifications;
        rc.cause(*widget);
        ASSERT_TRUE(NextPaint()) << rc.name;
        Settle();
        EXPECT_GT(notifications, before) << rc.name;
        EXPECT_EQ(OnScreen(0, 0), PaintMark) << rc.name;
    }
    EXPECT_EQ(widget->Canvas().Size(), QSize(70, 45));
}

// A request for part of the widget still has the owner redraw all of it;
// what the notification drew outside that part must reach the screen too.
TEST_F(CanvasWidgetTest, NotificationForAPartShowsAllItDrew)
{
    const QColor fills[] = {QColor(200, 40, 40), QColor(40, 40, 200), QColor(240, 200, 0)};
    widget->OnPaint = [&] {
        widget->Canvas().SetBrushColor(fills[notifications % 3]);
        widget->Canvas().FillRect(0, 0, widget->width(), widget->height());
        ++notifications;
    };
    ShowAndSettle();
    for (int i = 0; i < 3; ++i) {
        const int before = notifications;
        widget->update(QRect(50, 30, 4, 4));
        ASSERT_TRUE(NextPaint());
        ASSERT_EQ(notifications, before + 1);
        EXPECT_EQ(OnScreen(51, 31), fills[before % 3]) << i;
        EXPECT_TRUE(QTest::qWaitFor([&] { return OnScreen(1, 1) == fills[before % 3]; }, 500))
            << i << ": the drawing beyond the part";
    }
}

TEST_F(CanvasWidgetTest, ColourComesFromTheParentUntilSet)
{
    EXPECT_EQ(widget->Color(), Background);
    ShowAndSettle();
    widget->SetColor(QColor(1, 2, 3));
    EXPECT_EQ(widget->Color(), QColor(1, 2, 3));
    ASSERT_TRUE(NextPaint());
    Settle();
    EXPECT_EQ(OnScreen(30, 20), QColor(1, 2, 3));
}

TEST_F(CanvasWidgetTest, MouseNotificationsCarryButtonAndPosition)
{
    std::vector<std::string> log;
    auto name = [](Qt::MouseButton b) { return b == Qt::LeftButton ? "L" : b == Qt::RightButton ? "R" : "?"; };
    widget->OnMouseDown = [&](Qt::MouseButton b, QPoint p) {
        log.push_back(std::string("down ") + name(b) + " " + std::to_string(p.x()) + "," + std::to_string(p.y()));
    };
    widget->OnMouseUp = [&](Qt::MouseButton b, QPoint p) {
        log.push_back(std::string("up ") + name(b) + " " + std::to_string(p.x()) + "," + std::to_string(p.y()));
    };
    widget->OnMouseMove = [&](QPoint p) {
        log.push_back("move " + std::to_string(p.x()) + "," + std::to_string(p.y()));
    };
    widget->OnMouseEnter = [&] { log.push_back("enter"); };
    widget->OnMouseLeave = [&] { log.push_back("leave"); };
    ShowAndSettle();

    QTest::mouseMove(&window, QPoint(5, 5));
    QTest::mouseMove(widget, QPoint(7, 8)); // no button held: tracking
    QTest::mousePress(widget, Qt::RightButton, {}, QPoint(7, 8));
    QTest::mouseRelease(widget, Qt::RightButton, {}, QPoint(9, 8));
    QTest::mouseMove(&window, QPoint(150, 120));
    Settle();

    const std::vector<std::string> expected = {"enter", "move 7,8", "down R 7,8", "up R 9,8", "leave"};
    EXPECT_EQ(log, expected);
}

TEST_F(CanvasWidgetTest, AnErrorInANotificationReachesTheErrorHandler)
{
    test::ShownErrors shown;
    widget->OnMouseDown = [](Qt::MouseButton, QPoint) { throw std::runtime_error("no such file"); };
    ShowAndSettle();
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(shown.Texts(), std::vector<QString>{QStringLiteral("no such file")});
}

// Whole factors are kept; fractional ones go up to the next whole one, so
// that nothing is drawn coarser than the screen shows it.
TEST(DeviceScale, IsTheScreensRatioRoundedUp)
{
    const struct {
        qreal Ratio;
        int Scale;
    } cases[] = {
        {1.0, 1}, {1.25, 2}, {1.5, 2}, {1.75, 2}, {2.0, 2}, {2.00001, 2}, {2.5, 3}, {3.0, 3},
        {0.5, 1}, {0.0, 1}, {7.5, 8}, {12.0, MaxDeviceScale},
    };
    for (const auto& c : cases) EXPECT_EQ(DeviceScale(c.Ratio), c.Scale) << c.Ratio;
}

} // namespace
} // namespace sinevane
