#include "platform/application.h"
#include "platform/canvas_widget.h"
#include "platform/file_dialog.h"
#include "handler_guards.h"
#include "qt_printing.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <fcntl.h>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace sinevane {
namespace {

FileType SettingsType() { return {QStringLiteral("sinevane"), QStringLiteral("*.q3d"), QStringLiteral("q3d")}; }

TEST(Application, RunHandlerPassesErrorsToTheHandlerAndGoesOn)
{
    test::ShownErrors shown;
    bool after = false;
    RunHandler([] { throw std::runtime_error("Cannot create file \"x.bmp\""); });
    RunHandler([&] { after = true; });
    EXPECT_TRUE(after);
    EXPECT_EQ(shown.Texts(), std::vector<QString>{QStringLiteral("Cannot create file \"x.bmp\"")});
}

// Whatever a handler throws ends there; only a std::exception has a text to show.
TEST(Application, RunHandlerReportsAnythingElseAsAnUnknownError)
{
    struct NotAStdException {};
    const struct {
        const char* name;
        void (*body)();
        QString shown;
    } cases[] = {
        {"std::exception", [] { throw std::logic_error("broken"); }, QStringLiteral("broken")},
        {"int", [] { throw 42; }, QStringLiteral("An unknown error occurred.")},
        {"string literal", [] { throw "text"; }, QStringLiteral("An unknown error occurred.")},
        {"class of its own", [] { throw NotAStdException{}; }, QStringLiteral("An unknown error occurred.")},
    };
    for (const auto& c : cases) {
        test::ShownErrors shown;
        bool after = false;
        RunHandler(c.body);
        RunHandler([&] { after = true; });
        EXPECT_TRUE(after) << c.name;
        EXPECT_EQ(shown.Texts(), std::vector<QString>{c.shown}) << c.name;
    }
}

// The same through a real mouse press: the event loop goes on after it.
TEST(Application, ControlHandlerThrowingAnythingReachesTheErrorHandler)
{
    test::ShownErrors shown;
    CanvasWidget widget;
    widget.resize(20, 20);
    int presses = 0;
    widget.OnMouseDown = [&](Qt::MouseButton, QPoint) {
        if (++presses == 1) throw 7;
    };
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    QTest::mouseClick(&widget, Qt::LeftButton);
    QTest::mouseClick(&widget, Qt::LeftButton);
    EXPECT_EQ(presses, 2);
    EXPECT_EQ(shown.Texts(), std::vector<QString>{QStringLiteral("An unknown error occurred.")});
}

TEST(Application, ProcessWaitingEventsRunsWhatIsQueued)
{
    int ran = 0;
    QTimer::singleShot(0, [&] { ++ran; });
    QMetaObject::invokeMethod(qApp, [&] { ++ran; }, Qt::QueuedConnection);
    ProcessWaitingEvents();
    EXPECT_EQ(ran, 2);
}

TEST(Application, OpenUrlGoesThroughTheOpener)
{
    std::vector<QUrl> opened;
    const test::UrlOpenerGuard opener([&](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    OpenUrl(QStringLiteral("https://example.org/help.html"));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl(QStringLiteral("https://example.org/help.html")));
}

TEST(Application, AnAddressTheDesktopCannotOpenIsAnErrorNamingIt)
{
    const test::UrlOpenerGuard opener([](const QUrl&) { return false; });
    EXPECT_THAT([] { OpenUrl(QStringLiteral("file:///usr/share/sinevane/help/index.html")); },
                ::testing::ThrowsMessage<std::runtime_error>(
                    ::testing::HasSubstr("file:///usr/share/sinevane/help/index.html")));
}

// Only a click on the stop button stops: Escape, closing the box and Return
// (the default) all keep what runs.
TEST(Application, AskToStopIsTrueOnlyForItsStopButton)
{
    enum class How { ClickStop, ClickCancel, Escape, Return, Close };
    const struct {
        const char* name;
        How how;
        bool stops;
    } cases[] = {{"click stop", How::ClickStop, true},
                 {"click cancel", How::ClickCancel, false},
                 {"Escape", How::Escape, false},
                 {"Return", How::Return, false},
                 {"close the box", How::Close, false}};
    QWidget window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString text;
        QStringList buttons;
        QTimer::singleShot(0, &window, [&] {
            if (!QTest::qWaitFor([] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); }, 5000)) {
                return;
            }
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            text = box->text();
            for (QAbstractButton* b : box->buttons()) buttons << b->text();
            const auto button = [box](const char* name) {
                for (QAbstractButton* b : box->buttons()) {
                    if (b->text() == QLatin1String(name)) return b;
                }
                return static_cast<QAbstractButton*>(nullptr);
            };
            switch (c.how) {
            case How::ClickStop: QTest::mouseClick(button("Stop and go"), Qt::LeftButton); break;
            case How::ClickCancel: QTest::mouseClick(button("Cancel"), Qt::LeftButton); break;
            case How::Escape: QTest::keyClick(box, Qt::Key_Escape); break;
            case How::Return: QTest::keyClick(box, Qt::Key_Return); break;
            case How::Close: box->close(); break;
            }
        });
        EXPECT_EQ(AskToStop(&window, QStringLiteral("Stop it?"), QStringLiteral("Stop and go")), c.stops);
        EXPECT_EQ(text, "Stop it?");
        buttons.sort();
        EXPECT_EQ(buttons, QStringList({"Cancel", "Stop and go"}));
    }
}

TEST(FileDialog, EachDialogStartsFromItsOwnLastFile)
{
    std::vector<FileRequest> asked;
    std::vector<std::optional<QString>> answers = {QStringLiteral("/tmp/a.q3d"), std::nullopt,
                                                   QStringLiteral("/tmp/b.q3d"), QStringLiteral("/tmp/c.q3d")};
    const test::FileChooserGuard chooser([&](const FileRequest& r) {
        asked.push_back(r);
        return answers[asked.size() - 1];
    });
    FileDialog open(nullptr, QStringLiteral("Open"), {SettingsType()}, false);
    FileDialog save(nullptr, QStringLiteral("Save"), {SettingsType()}, true);

    EXPECT_EQ(open.Execute(), QStringLiteral("/tmp/a.q3d"));
    EXPECT_EQ(open.Execute(), std::nullopt);      // cancelled: keeps the last file
    EXPECT_EQ(save.Execute(), QStringLiteral("/tmp/b.q3d"));
    EXPECT_EQ(open.Execute(), QStringLiteral("/tmp/c.q3d"));

    ASSERT_EQ(asked.size(), 4u);
    EXPECT_EQ(asked[0].StartFile, QString());
    EXPECT_EQ(asked[1].StartFile, QStringLiteral("/tmp/a.q3d"));
    EXPECT_EQ(asked[2].StartFile, QString()); // the save dialog has its own memory
    EXPECT_EQ(asked[3].StartFile, QStringLiteral("/tmp/a.q3d"));
    EXPECT_FALSE(asked[0].Save);
    EXPECT_TRUE(asked[2].Save);
    EXPECT_EQ(asked[2].Title, QStringLiteral("Save"));
    ASSERT_EQ(asked[2].Types.size(), 1u);
    EXPECT_EQ(asked[2].Types[0].Description, QStringLiteral("sinevane"));
    EXPECT_EQ(asked[2].Types[0].Pattern, QStringLiteral("*.q3d"));
    EXPECT_EQ(asked[2].Types[0].Suffix, QStringLiteral("q3d"));
    EXPECT_EQ(open.LastFile(), QStringLiteral("/tmp/c.q3d"));
    EXPECT_EQ(save.LastFile(), QStringLiteral("/tmp/b.q3d"));
}

// Qt holds names as text, in which a byte of no character becomes U+FFFD.
// A dialog accepted as it started gives back the bytes of the last file, and
// a name the Qt dialog lists that way is found again by its text.
TEST(FileDialog, NamesThatAreNotUtf8KeepTheirBytes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string folder = QFile::encodeName(dir.path()).toStdString();
    const FileName odd(folder + "/odd\xFF.q3d");
    std::vector<std::optional<FileName>> answers = {odd};
    std::vector<FileRequest> asked;
    const test::FileChooserGuard chooser([&](const FileRequest& r) {
        asked.push_back(r);
        return asked.size() == 1 ? answers[0] : std::optional<FileName>(r.StartFile);
    });
    FileDialog open(nullptr, QStringLiteral("Open"), {SettingsType()}, false);
    EXPECT_EQ(open.Execute(), odd);
    EXPECT_EQ(open.Execute(), odd) << "accepted as it started";
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_TRUE(asked[1].StartFile.contains(QChar::ReplacementCharacter));

    const QString shown = odd.Text();
    EXPECT_EQ(ChosenFileName(shown), FileName(shown)) << "no such file: the name as Qt encodes it";
    ASSERT_EQ(::close(::creat(odd.Bytes().c_str(), 0644)), 0);
    EXPECT_EQ(ChosenFileName(shown), odd);
    EXPECT_EQ(ChosenFileName(dir.filePath(QStringLiteral("plain.q3d"))), FileName(dir.filePath(QStringLiteral("plain.q3d"))));
}

// Drives Qt's own dialog: types a name without suffix and accepts, then
// checks that the next dialog opens where the last choice was.
TEST(FileDialog, QtDialogAddsTheSuffixAndStartsFromTheLastFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    FileDialog save(nullptr, QStringLiteral("Save"), {SettingsType()}, true);

    QString seenDirectory, seenName;
    bool seenGrip = false;
    auto answer = [&](const QString& typed) {
        QTimer::singleShot(0, [&, typed] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            // QFileDialog hides accept(); through QDialog it still runs its own.
            QDialog* asDialog = dialog;
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (!name || typed.isEmpty()) {
                EXPECT_NE(name, nullptr);
                seenGrip = dialog->isSizeGripEnabled();
                seenDirectory = dialog->directory().absolutePath();
                seenName = name ? name->text() : QString();
                asDialog->reject();
                return;
            }
            name->setText(typed);
            asDialog->accept();
        });
    };

    // The first time the dialog opens with no name and the chooser is
    // cancelled, so the second opening still has no file to start from.
    answer(QString());
    EXPECT_EQ(save.Execute(), std::nullopt);
    EXPECT_TRUE(seenGrip);

    answer(dir.filePath(QStringLiteral("figure")));
    const std::optional<FileName> chosen = save.Execute();
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, dir.filePath(QStringLiteral("figure.q3d")));

    answer(QString());
    EXPECT_EQ(save.Execute(), std::nullopt);
    EXPECT_EQ(seenDirectory, QDir(dir.path()).absolutePath());
    EXPECT_EQ(seenName, QStringLiteral("figure.q3d"));
}

// Drives Qt's own dialog with keys as a user would: the type chosen in the
// dialog decides the suffix of a bare name, a name with an extension keeps
// it, and the next time the type of the last file is chosen again.
TEST(FileDialog, QtDialogGivesABareNameTheSuffixOfTheChosenType)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    FileDialog save(nullptr, QStringLiteral("Save image"),
                    {{QStringLiteral("bitmap"), QStringLiteral("*.bmp"), QStringLiteral("bmp")},
                     {QStringLiteral("PNG image"), QStringLiteral("*.png"), QStringLiteral("png")}},
                    true);

    struct Case {
        const char* typed;
        int keyDowns; // presses of Down on the type list before typing
        const char* chosen;
        const char* typeAtStart; // the type the dialog showed when it opened
    };
    const Case cases[] = {
        {"first", 0, "first.bmp", "bitmap (*.bmp)"},
        {"second", 1, "second.png", "bitmap (*.bmp)"},
        {"third", 0, "third.png", "PNG image (*.png)"},     // the last file was a PNG
        {"fourth.bmp", 0, "fourth.bmp", "PNG image (*.png)"}, // an extension of its own stays
        {"fifth", 0, "fifth.bmp", "bitmap (*.bmp)"},
    };
    for (const Case& c : cases) {
        QString typeAtStart;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(types, nullptr);
            ASSERT_NE(name, nullptr);
            typeAtStart = types->currentText();
            for (int i = 0; i < c.keyDowns; ++i) QTest::keyClick(types, Qt::Key_Down);
            // Set rather than typed, so the completer's list does not take the Return.
            name->setText(QDir(dir.path()).filePath(QString::fromLatin1(c.typed)));
            QTest::keyClick(name, Qt::Key_Return);
            if (dialog->isVisible()) dialog->reject(); // so a failure cannot hang the test
        });
        const std::optional<FileName> chosen = save.Execute();
        EXPECT_EQ(typeAtStart, QString::fromLatin1(c.typeAtStart)) << c.typed;
        ASSERT_TRUE(chosen.has_value()) << c.typed;
        EXPECT_EQ(*chosen, QDir(dir.path()).filePath(QString::fromLatin1(c.chosen))) << c.typed;
    }
}

} // namespace
} // namespace sinevane
