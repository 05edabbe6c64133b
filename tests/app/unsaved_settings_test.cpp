// No unsaved work lost: every way changed settings could be closed or
// replaced asks "Save the changed settings?", each answer does what it says,
// and a save that fails or is cancelled loses nothing. The file dialogs
// remember their folder in the user's configuration, written only when a
// dialog is accepted.
#include "window_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QTimer>

#include <deque>
#include <functional>
#include <string>

#include "core/settings_file.h"
#include "window_probe.h"

namespace sinevane {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Values for the file that gets loaded. They can't be mistaken for the state Change() leaves: that
// clicks only StaticText2, so StaticText3's coefficient stays 0, while here it is 7.
DrawingSettings Loaded()
{
    DrawingSettings s;
    s.FigureType = 3;
    s.Coefficients = {2.0f, 7.0f, 7.0f, 3.0f};
    s.PenShape = 4;
    return s;
}

class UnsavedSettings : public test::WindowTest {
protected:
    // The file is written straight to disk, not through the window, so it leaves no dialog request
    // behind and the window still counts as unchanged when a test starts.
    void SetUp() override
    {
        WindowTest::SetUp();
        file = Path("other.q3d");
        SaveSettingsFile(file.toStdString(), Loaded());
    }

    // A change the user made: settings that differ from the start-up ones.
    void Change() { Click(test::Parts(form).StaticText2); }

    // The file dialogs answer one after the other from `choices`.
    std::deque<std::optional<QString>> choices;
    // Every request is recorded, then answered from the front of the queue. An empty queue answers
    // with no name, just as a cancelled dialog does, so a test that queues nothing cancels every
    // dialog. Declared after `choices`, so that the deque is built before the guard and outlives
    // it.
    test::FileChooserGuard queued_{[this](const FileRequest& request) {
        requests.push_back(request);
        if (choices.empty()) return std::optional<QString>();
        auto next = choices.front();
        choices.pop_front();
        return next;
    }};

    // Hands over the path as a file manager would, as a list with one local file URL.
    void Drop(const QString& path)
    {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        DropOnDrawing(data);
    }

    QString file;
};

// Needed ahead of its definition: Way holds a pointer to a member of EveryWay, and EveryWay in
// turn names Way in its base list.
class EveryWay;

// What goes on once the question is answered, and whether it went on.
struct Way {
    const char* name;
    bool load; // loads `file`; else closes the window
    void (EveryWay::*go)();
};

// One reply to the question. `saveChosen` counts only when `choice` is Save; `goesOn` says whether
// the close or the load then takes place.
struct Answer {
    const char* name;
    SaveChoice choice;
    bool saveChosen; // the save dialog is accepted
    bool goesOn;
};

// Each way takes no arguments and returns nothing, so that one pointer type fits them all. They
// are public because the table below takes their addresses from outside the class.
class EveryWay : public UnsavedSettings, public ::testing::WithParamInterface<std::tuple<Way, Answer>> {
public:
    void Quit() { Key(Qt::Key_Q, Qt::ControlModifier); }
    void OpenByClick()
    {
        // In front, because the open dialog comes before the question: a save path the test has
        // already queued must wait for the save dialog that follows. With Save the queue is
        // `file`, then saved.q3d.
        choices.push_front(file);
        Click(test::Parts(form).openBtn);
    }
    void OpenByKey()
    {
        choices.push_front(file);
        Key(Qt::Key_O, Qt::ControlModifier);
    }
    void DropFile() { Drop(file); }
    void Name() { RunHandler([this] { form->OpenSettingsFile(file, TForm1::ForeignFile::Report); }); }
    void Close() { form->close(); }
};

// Runs one way of leaving the changed settings against one reply, then checks in turn the
// question, the saved file and what became of the window.
TEST_P(EveryWay, AsksAndDoesWhatTheAnswerSays)
{
    const auto& [way, reply] = GetParam();
    Change();
    // Taken before the way runs, since a load replaces the window's settings and the saved file is
    // compared with these.
    const DrawingSettings changed = test::SettingsOf(form);
    ASSERT_TRUE(form->Unsaved());
    answer = reply.choice;
    const QString saved = Path("saved.q3d");
    // A queued nullopt is a save dialog that opens and is cancelled. For the other replies nothing
    // is queued, as no save dialog is expected.
    if (reply.choice == SaveChoice::Save) choices.push_back(reply.saveChosen ? std::optional(saved) : std::nullopt);

    (this->*way.go)();
    Settle();

    // Exactly one question: asking twice on the way out would fail here as well.
    EXPECT_THAT(questions, ElementsAre("Save the changed settings?"));
    EXPECT_THAT(errors, IsEmpty());
    const bool wroteSave = reply.choice == SaveChoice::Save && reply.saveChosen;
    EXPECT_EQ(QFileInfo::exists(saved), wroteSave);
    if (wroteSave) {
        DrawingSettings back;
        ASSERT_TRUE(ApplySettingsRecord(LoadSettingsFile(saved.toStdString()), back));
        EXPECT_EQ(MakeSettingsRecord(back), MakeSettingsRecord(changed)) << "the changed settings were saved";
    }
    if (way.load) {
        if (reply.goesOn) {
            EXPECT_EQ(MakeSettingsRecord(test::SettingsOf(form)), MakeSettingsRecord(Loaded())) << "loaded";
            EXPECT_FALSE(form->Unsaved());
        } else {
            EXPECT_TRUE(SameDrawing(test::SettingsOf(form), changed)) << "nothing replaced";
            EXPECT_TRUE(form->Unsaved());
        }
    } else {
        // A refused close keeps the window: with SaveCancelled `goesOn` is false, so it must still
        // be visible.
        EXPECT_EQ(form->isVisible(), !reply.goesOn);
        EXPECT_TRUE(SameDrawing(test::SettingsOf(form), changed));
    }
}

// Six ways times four replies make 24 tests, each named after both parts, such as
// CtrlQSaveCancelled.
INSTANTIATE_TEST_SUITE_P(
    Paths, EveryWay,
    ::testing::Combine(
        ::testing::Values(Way{"CloseTheWindow", false, &EveryWay::Close}, Way{"CtrlQ", false, &EveryWay::Quit},
                          Way{"OpenSettings", true, &EveryWay::OpenByClick}, Way{"CtrlO", true, &EveryWay::OpenByKey},
                          Way{"Drop", true, &EveryWay::DropFile}, Way{"CommandLine", true, &EveryWay::Name}),
        ::testing::Values(Answer{"Save", SaveChoice::Save, true, true},
                          Answer{"SaveCancelled", SaveChoice::Save, false, false},
                          Answer{"DontSave", SaveChoice::DontSave, false, true},
                          Answer{"Cancel", SaveChoice::Cancel, false, false})),
    [](const auto& param) { return std::string(std::get<0>(param.param).name) + std::get<1>(param.param).name; });

TEST_F(UnsavedSettings, AFailedSaveIsShownAndLosesNothing)
{
    Change();
    const DrawingSettings changed = test::SettingsOf(form);
    answer = SaveChoice::Save;
    // The folder does not exist, so the dialog is accepted but writing the file fails.
    choices.push_back(Path("no-such-folder/saved.q3d"));
    Key(Qt::Key_Q, Qt::ControlModifier);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0].toStdString(), ::testing::HasSubstr("no-such-folder"));
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->Unsaved());

    errors.clear();
    choices.push_back(Path("no-such-folder/saved.q3d"));
    // The open dialog gets `file` and the save dialog the path that fails, although that one was
    // queued first. A load that went on after the failed save would show up as changed settings.
    choices.push_front(file);
    Click(test::Parts(form).openBtn);
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_TRUE(SameDrawing(test::SettingsOf(form), changed)) << "nothing loaded";
}

TEST_F(UnsavedSettings, NothingIsAskedWhenNothingWouldBeLost)
{
    // At the start, after a save, after a load, and back at the saved settings.
    Drop(file);
    Change();
    choices.push_back(Path("saved.q3d"));
    Click(test::Parts(form).saveBtn);
    EXPECT_FALSE(form->Unsaved());
    Change();
    ASSERT_TRUE(form->Unsaved());
    // The undo returns to the values that were saved, so being unsaved depends on the settings
    // themselves and not on whether anything was changed since.
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(form->Unsaved()) << "undone back to what was saved";
    // A file that holds what the window already shows replaces nothing.
    Change();
    // Saved behind the window's back: the window still holds unsaved changes when the file is
    // dropped, but the file's values equal its own. After the drop they count as saved.
    SaveSettingsFile(Path("same.q3d").toStdString(), test::SettingsOf(form));
    Drop(Path("same.q3d"));
    // Painting and clearing change no setting.
    Click(test::Parts(form).paintBtn);
    Click(test::Parts(form).clearBtn);
    EXPECT_FALSE(form->Unsaved());
    form->close();
    EXPECT_FALSE(form->isVisible());
    // Checked once at the end, so it covers every step above, including the close.
    EXPECT_THAT(questions, IsEmpty());
}

// A file that cannot be read, or is not a settings file, replaces nothing
// and is not asked about.
TEST_F(UnsavedSettings, AFileThatReplacesNothingIsNotAskedAbout)
{
    Change();
    QFile foreign(Path("foreign.q3d"));
    ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
    // 64 bytes is the length of a real settings file, so the contents and not the size must give
    // this one away.
    foreign.write(QByteArray(64, 'x'));
    foreign.close();
    Drop(foreign.fileName());
    Drop(Path("missing.q3d"));
    EXPECT_EQ(errors.size(), 2u);
    choices.push_back(Path("missing.q3d"));
    Click(test::Parts(form).openBtn);
    EXPECT_EQ(errors.size(), 3u);
    EXPECT_THAT(questions, IsEmpty());
    EXPECT_TRUE(form->Unsaved());
}

// The real box: its words, its buttons, and Escape for Cancel.
TEST_F(UnsavedSettings, TheQuestionIsAskedInABoxWithSaveDontSaveAndCancel)
{
    // Takes away the fixture's ready answer, so that the real message box opens.
    SetSaveQuestion({});
    Change();
    QString text;
    QStringList buttons;
    bool asked = false;
    // The box runs its own event loop and the key press below does not return until it closes, so
    // a timer has to find and answer it from inside that loop. It looks every 10 ms, up to 200
    // more times after the first, before it fails.
    std::function<void(int)> whenAsked = [&](int tries) {
        QTimer::singleShot(10, [&, tries] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box && tries > 0) return whenAsked(tries - 1);
            ASSERT_NE(box, nullptr);
            asked = true;
            text = box->text();
            for (QAbstractButton* b : box->buttons()) buttons << b->text();
            QTest::keyClick(box, Qt::Key_Escape);
        });
    };
    // Must be started before the key press, which blocks while the box is open.
    whenAsked(200);
    Key(Qt::Key_Q, Qt::ControlModifier);
    ASSERT_TRUE(asked);
    EXPECT_EQ(text, "Save the changed settings?");
    // The order of the buttons depends on the platform's style, so only their words are compared.
    buttons.sort();
    EXPECT_EQ(buttons, QStringList({"Cancel", "Don't Save", "Save"}));
    EXPECT_TRUE(form->isVisible()) << "Escape is Cancel";
}

// ---- Remembered folders ----

QStringList FilesIn(const QString& folder)
{
    // Searches subfolders too, as the configuration may be written below the folder given; folders
    // alone do not count as files.
    QStringList files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) files << it.next();
    return files;
}

TEST_F(UnsavedSettings, TheConfigurationIsTheTestsOwnAndNothingIsWrittenUnlessADialogIsAccepted)
{
    // Built from the application's own names, so it resolves to the place the program would use. A
    // path outside the test's folder would mean that tests touch the user's real configuration.
    EXPECT_TRUE(QSettings(QSettings::NativeFormat, QSettings::UserScope, QCoreApplication::organizationName(),
                          QCoreApplication::applicationName())
                    .fileName()
                    .startsWith(configuration.path()));
    Change();
    Click(test::Parts(form).paintBtn);
    Click(test::Parts(form).saveBtn);      // cancelled
    Click(test::Parts(form).openBtn);      // cancelled
    Click(test::Parts(form).saveImageBtn); // cancelled
    Key(Qt::Key_Z, Qt::ControlModifier);
    form->close();
    EXPECT_THAT(FilesIn(configuration.path()), IsEmpty());
}

TEST_F(UnsavedSettings, EachDialogStartsInItsLastFolderAlsoInALaterRun)
{
    ASSERT_TRUE(QDir(dir.path()).mkpath("settings"));
    ASSERT_TRUE(QDir(dir.path()).mkpath("pictures"));
    // Nothing is queued, so this dialog is cancelled: it must leave no folder behind, which the
    // last check relies on.
    Click(test::Parts(form).openBtn);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].StartFolder, "") << "nothing remembered yet";
    choices.push_back(Path("settings/kept.q3d"));
    Click(test::Parts(form).saveBtn);
    choices.push_back(Path("pictures/figure.bmp"));
    Click(test::Parts(form).saveImageBtn);

    // A later run: a new window, the same configuration.
    form.reset();
    // The old window is destroyed first, so that the two never exist side by side, as in separate
    // runs. Only the configuration carries over.
    form = std::make_unique<TForm1>(*renderer);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    requests.clear();
    Click(test::Parts(form).saveBtn);
    Click(test::Parts(form).saveImageBtn);
    Click(test::Parts(form).openBtn);
    ASSERT_EQ(requests.size(), 3u);
    // The requests come in the order of the clicks: save, save image, open. Each kind of dialog
    // keeps a folder of its own.
    EXPECT_EQ(requests[0].StartFolder, Path("settings"));
    // Only the folder is remembered, not the name kept.q3d.
    EXPECT_EQ(requests[0].StartFile, "");
    EXPECT_EQ(requests[1].StartFolder, Path("pictures"));
    EXPECT_EQ(requests[2].StartFolder, "") << "the open dialog has chosen nothing yet";
}

} // namespace
} // namespace sinevane
