// A held value box and the ways its press can lose the mouse: a modal dialog
// a key opens while the button is down, another window taking the activation
// or the mouse, a drop. Each counts as the release: the first tick after it
// stops the timer and the press is one undo step. Presses and releases go
// through the window as a pointer sends them, so a modal dialog really keeps
// the release from the box.
#include "window_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QTimer>

#include <functional>
#include <string>

#include "core/settings_file.h"
#include "window_probe.h"

namespace sinevane {
namespace {

class HeldValueBox : public test::WindowTest {
protected:
    QPoint Centre(QWidget* w) const { return w->mapTo(form.get(), w->rect().center()); }

    void PressThroughWindow(QWidget* w, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseMove(form->windowHandle(), Centre(w));
        QTest::mousePress(form->windowHandle(), button, {}, Centre(w));
    }

    void ReleaseThroughWindow(QWidget* w, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseRelease(form->windowHandle(), button, {}, Centre(w));
    }

    // Runs `during` once the modal dialog that `open` brings up is showing:
    // the release of the held box goes to the window then, as the user's
    // finger leaves the button, and the dialog is dismissed.
    void WhileAModalDialogIsUp(const std::function<void()>& open, QWidget* held, bool& seen)
    {
        WhenModal(held, seen, 200);
        open();
        Settle();
    }

    // Polls, since the key may reach the window only after a first turn of
    // the event loop; gives up after `tries` turns.
    void WhenModal(QWidget* held, bool& seen, int tries)
    {
        QTimer::singleShot(10, form.get(), [this, held, &seen, tries] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal && tries > 0) return WhenModal(held, seen, tries - 1);
            seen = modal != nullptr;
            ReleaseThroughWindow(held);
            QCoreApplication::processEvents();
            if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
        });
    }

    // The value stays as the press left it, the next tick stops the timer,
    // and the press is one step to undo, closed by then.
    void ExpectLetGo(float atPress, std::size_t stepsBefore, const std::string& what)
    {
        SCOPED_TRACE(what);
        Tick();
        EXPECT_FALSE(test::Parts(form).Timer1->isActive()) << "the first tick after the loss stops the timer";
        EXPECT_FALSE(test::HistoryOf(form).Open()) << "the undo step is closed";
        Tick();
        Tick();
        EXPECT_EQ(test::SettingsOf(form).Coefficients[0], atPress);
        EXPECT_EQ(test::HistoryOf(form).UndoSteps(), stepsBefore + 1);
    }
};

struct DialogKey {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
};

void PrintTo(const DialogKey& c, std::ostream* os) { *os << c.name; }

class DialogKeys : public HeldValueBox, public ::testing::WithParamInterface<DialogKey> {};

// The toolbar's keys open Qt's own dialogs here, not the test's chooser.
TEST_P(DialogKeys, OpenedWhileABoxIsHeldLetTheBoxGo)
{
    const DialogKey& c = GetParam();
    SetFileChooser({});
    PressThroughWindow(test::Parts(form).StaticText2);
    ASSERT_EQ(test::SettingsOf(form).Coefficients[0], 1.0f);
    ASSERT_TRUE(test::Parts(form).Timer1->isActive());
    bool seen = false;
    WhileAModalDialogIsUp([&] { QTest::keyClick(form->windowHandle(), Qt::Key(c.key), c.modifiers); },
                          test::Parts(form).StaticText2, seen);
    ASSERT_TRUE(seen) << "no modal dialog came up";
    ExpectLetGo(1.0f, 0, c.name);
}

INSTANTIATE_TEST_SUITE_P(Toolbar, DialogKeys,
                         ::testing::Values(DialogKey{"CtrlO", Qt::Key_O, Qt::ControlModifier},
                                           DialogKey{"CtrlS", Qt::Key_S, Qt::ControlModifier},
                                           DialogKey{"CtrlE", Qt::Key_E, Qt::ControlModifier}),
                         [](const ::testing::TestParamInfo<DialogKey>& c) { return std::string(c.param.name); });

// F1 with no browser to open the page: the error box is modal.
TEST_F(HeldValueBox, AnErrorBoxLetsTheBoxGo)
{
    opens = false;
    SetErrorHandler({});
    PressThroughWindow(test::Parts(form).StaticText2);
    bool seen = false;
    WhileAModalDialogIsUp([&] { QTest::keyClick(form->windowHandle(), Qt::Key_F1); }, test::Parts(form).StaticText2, seen);
    ASSERT_TRUE(seen);
    ExpectLetGo(1.0f, 0, "error box");
}

// Ctrl+Q with the held box's change unsaved: the question comes in a modal
// box, and is cancelled.
TEST_F(HeldValueBox, TheQuestionBeforeQuittingLetsTheBoxGo)
{
    SetSaveQuestion({});
    PressThroughWindow(test::Parts(form).StaticText2);
    bool seen = false;
    WhileAModalDialogIsUp([&] { QTest::keyClick(form->windowHandle(), Qt::Key_Q, Qt::ControlModifier); },
                          test::Parts(form).StaticText2, seen);
    ASSERT_TRUE(seen);
    EXPECT_TRUE(form->isVisible());
    ExpectLetGo(1.0f, 0, "question");
}

// F1 with a browser that comes to the front, as a desktop's does.
TEST_F(HeldValueBox, AWindowTakingTheActivationLetsTheBoxGo)
{
    QWidget browser;
    browser.setGeometry(40, 40, 300, 200);
    test::UrlOpenerGuard frontmost{[&browser](const QUrl&) {
        browser.show();
        browser.activateWindow();
        return QTest::qWaitForWindowActive(&browser);
    }};
    PressThroughWindow(test::Parts(form).StaticText2);
    QTest::keyClick(form->windowHandle(), Qt::Key_F1);
    Settle();
    ASSERT_TRUE(browser.isActiveWindow());
    ExpectLetGo(1.0f, 0, "browser in front");
}

TEST_F(HeldValueBox, AnotherWidgetGrabbingTheMouseLetsTheBoxGo)
{
    QWidget other;
    other.setGeometry(40, 40, 100, 100);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    PressThroughWindow(test::Parts(form).StaticText2);
    other.grabMouse();
    Settle();
    ExpectLetGo(1.0f, 0, "mouse grabbed");
    other.releaseMouse();
}

TEST_F(HeldValueBox, APopupLetsTheBoxGo)
{
    QMenu menu;
    menu.addAction("an item");
    PressThroughWindow(test::Parts(form).StaticText2);
    menu.popup(form->mapToGlobal(QPoint(100, 100)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    ExpectLetGo(1.0f, 0, "popup");
    menu.close();
}

TEST_F(HeldValueBox, ADropLetsTheBoxGo)
{
    DrawingSettings dropped;
    dropped.Coefficients = {7.0f, 3.0f, 5.0f, 0.0f};
    const QString file = Path("dropped.q3d");
    SaveSettingsFile(file.toStdString(), dropped);
    PressThroughWindow(test::Parts(form).StaticText2);
    Tick();
    ASSERT_EQ(test::SettingsOf(form).Coefficients[0], 2.0f);

    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(file)});
    const QPoint at = Centre(test::Parts(form).PaintBox1);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form.get(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form.get(), &drop);
    Settle();
    ASSERT_EQ(test::SettingsOf(form).Coefficients[0], 7.0f) << "the file is loaded";

    EXPECT_FALSE(test::HistoryOf(form).Open());
    Tick();
    EXPECT_FALSE(test::Parts(form).Timer1->isActive());
    Tick();
    EXPECT_EQ(test::SettingsOf(form).Coefficients[0], 7.0f) << "no step from the loaded value";
    EXPECT_EQ(test::HistoryOf(form).UndoSteps(), 2u) << "the held press and the drop";
    ReleaseThroughWindow(test::Parts(form).StaticText2);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(test::SettingsOf(form).Coefficients[0], 2.0f);
}

// A release that does reach the box is still the plain release.
TEST_F(HeldValueBox, AReleaseOnTheBoxStopsAtTheNextTick)
{
    PressThroughWindow(test::Parts(form).StaticText2);
    Tick();
    ReleaseThroughWindow(test::Parts(form).StaticText2);
    ExpectLetGo(2.0f, 0, "released");
}

// Every interval the repeat uses is kept to the millisecond, not within the
// few per cent a coarse timer allows.
TEST_F(HeldValueBox, TheRepeatRunsOnAPreciseTimer)
{
    PressThroughWindow(test::Parts(form).StaticText6, Qt::RightButton);
    ASSERT_TRUE(test::Parts(form).Timer1->isActive());
    for (int interval : {500, 450, 400, 350, 300, 300}) {
        EXPECT_EQ(test::Parts(form).Timer1->interval(), interval);
        EXPECT_EQ(test::Parts(form).Timer1->timerType(), Qt::PreciseTimer) << "at " << interval << " ms";
        Tick();
    }
    ReleaseThroughWindow(test::Parts(form).StaticText6, Qt::RightButton);
}

} // namespace
} // namespace sinevane
