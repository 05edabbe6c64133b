#include "application.h"
#include "file_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <stdexcept>
#include <vector>

namespace sinevane {
namespace {

TEST(Application, RunHandlerPassesErrorsToTheHandlerAndGoesOn)
{
    std::vector<QString> shown;
    SetErrorHandler([&](const QString& text) { shown.push_back(text); });
    bool after = false;
    RunHandler([] { throw std::runtime_error("Cannot create file \"x.bmp\""); });
    RunHandler([&] { after = true; });
    SetErrorHandler({});
    EXPECT_TRUE(after);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], QStringLiteral("Cannot create file \"x.bmp\""));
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
    SetUrlOpener([&](const QUrl& url) { opened.push_back(url); });
    OpenUrl(QStringLiteral("https://example.org/help.html"));
    SetUrlOpener({});
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl(QStringLiteral("https://example.org/help.html")));
}

TEST(FileDialog, EachDialogStartsFromItsOwnLastFile)
{
    std::vector<FileRequest> asked;
    std::vector<std::optional<QString>> answers = {QStringLiteral("/tmp/a.q3d"), std::nullopt,
                                                   QStringLiteral("/tmp/b.q3d"), QStringLiteral("/tmp/c.q3d")};
    SetFileChooser([&](const FileRequest& r) {
        asked.push_back(r);
        return answers[asked.size() - 1];
    });
    FileDialog open(nullptr, QStringLiteral("Open"), QStringLiteral("sinevane"), QStringLiteral("*.q3d"),
                    QStringLiteral("q3d"), false);
    FileDialog save(nullptr, QStringLiteral("Save"), QStringLiteral("sinevane"), QStringLiteral("*.q3d"),
                    QStringLiteral("q3d"), true);

    EXPECT_EQ(open.Execute(), QStringLiteral("/tmp/a.q3d"));
    EXPECT_EQ(open.Execute(), std::nullopt);      // cancelled: keeps the last file
    EXPECT_EQ(save.Execute(), QStringLiteral("/tmp/b.q3d"));
    EXPECT_EQ(open.Execute(), QStringLiteral("/tmp/c.q3d"));
    SetFileChooser({});

    ASSERT_EQ(asked.size(), 4u);
    EXPECT_EQ(asked[0].startFile, QString());
    EXPECT_EQ(asked[1].startFile, QStringLiteral("/tmp/a.q3d"));
    EXPECT_EQ(asked[2].startFile, QString()); // the save dialog has its own memory
    EXPECT_EQ(asked[3].startFile, QStringLiteral("/tmp/a.q3d"));
    EXPECT_FALSE(asked[0].save);
    EXPECT_TRUE(asked[2].save);
    EXPECT_EQ(asked[2].title, QStringLiteral("Save"));
    EXPECT_EQ(asked[2].description, QStringLiteral("sinevane"));
    EXPECT_EQ(asked[2].pattern, QStringLiteral("*.q3d"));
    EXPECT_EQ(asked[2].defaultSuffix, QStringLiteral("q3d"));
    EXPECT_EQ(open.LastFile(), QStringLiteral("/tmp/c.q3d"));
    EXPECT_EQ(save.LastFile(), QStringLiteral("/tmp/b.q3d"));
}

// Drives Qt's own dialog: types a name without suffix and accepts, then
// checks that the next dialog opens where the last choice was.
TEST(FileDialog, QtDialogAddsTheSuffixAndStartsFromTheLastFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    FileDialog save(nullptr, QStringLiteral("Save"), QStringLiteral("sinevane"), QStringLiteral("*.q3d"),
                    QStringLiteral("q3d"), true);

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
    const std::optional<QString> chosen = save.Execute();
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, dir.filePath(QStringLiteral("figure.q3d")));

    answer(QString());
    EXPECT_EQ(save.Execute(), std::nullopt);
    EXPECT_EQ(seenDirectory, QDir(dir.path()).absolutePath());
    EXPECT_EQ(seenName, QStringLiteral("figure.q3d"));
}

} // namespace
} // namespace sinevane
