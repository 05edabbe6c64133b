// Saves from the window run off the GUI thread: a save into a pipe whose
// reader never reads leaves the window serving its paints, shows a progress
// dialog after half a second, and ends with its Cancel leaving nothing behind.
// A cancel stops a long drawing too. A window closed during an image save asks
// whether to stop it.
#include "window_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "core/file_io_seam.h"
#include "export/image_output.h"
#include "core/settings_file.h"
#include "qt_printing.h"
#include "silent_pipe.h"
#include "export/surface_view.h"
#include "window_probe.h"

namespace sinevane {
namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Counts the paint events a widget is served, and when a progress dialog
// first shows, in milliseconds of `clock`.
class Watch : public QObject {
public:
    explicit Watch(const QElapsedTimer& clock) : clock_(clock) { qApp->installEventFilter(this); }
    ~Watch() override { qApp->removeEventFilter(this); }

    QWidget* Painted = nullptr;
    int Paints = 0;
    qint64 DialogShownAt = -1;
    QStringList Shown; // the progress dialogs' texts, in the order they showed

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched == Painted) ++Paints;
        if (event->type() == QEvent::Show) {
            if (auto* dialog = qobject_cast<QProgressDialog*>(watched)) {
                if (DialogShownAt < 0) DialogShownAt = clock_.elapsed();
                Shown.push_back(dialog->labelText());
            }
        }
        return false;
    }

private:
    const QElapsedTimer& clock_;
};

class BackgroundSaveTest : public test::WindowTest {
protected:
    static QProgressDialog* ProgressDialog()
    {
        auto* dialog = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
        return dialog && dialog->isVisible() ? dialog : nullptr;
    }

    std::string Pipe() const { return Path("s.bmp").toStdString(); }

    // A figure that takes minutes to draw at 3200 and a moment at 800.
    void PaintDenseFigure()
    {
        test::SettingsOf(form).FigureType = 1;
        test::SettingsOf(form).Coefficients = {179.31f, 89.17f, 91.13f, 0.37f};
        test::SettingsOf(form).StepCount = 65535;
        test::SettingsOf(form).Smooth = true;
        for (uint8_t i = 1; i <= 5; ++i) form->ShowValue(i);
        test::Parts(form).smoothbox->setChecked(true);
        Click(test::Parts(form).paintBtn);
    }

    // The save dialog picks `name` at `size`.
    void ChooseImage(const QString& name, int size)
    {
        SetFileChooser([this, name, size](FileRequest& request) {
            requests.push_back(request);
            request.Settings.at(TForm1::ImageSizeSetting).Value = size;
            return std::optional<FileName>(FileName(name));
        });
    }


    QStringList Entries() const
    {
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }
};

TEST_F(BackgroundSaveTest, APipeNobodyReadsLeavesTheWindowServingUntilTheSaveIsCancelled)
{
    const test::SilentPipe pipe(Pipe());
    ASSERT_TRUE(pipe.Open());
    Click(test::Parts(form).paintBtn);
    const QString status = test::Parts(form).msglabel->text();
    QElapsedTimer clock;
    Watch watch(clock);
    watch.Painted = test::Parts(form).PaintBox1;

    bool blocked = false, served = false, cancelled = false;
    QString label;
    std::size_t stampsWhileSaving = 0;
    QTimer::singleShot(0, form.get(), [&] {
        blocked = pipe.FillsSoon();
        const int before = watch.Paints;
        test::Parts(form).PaintBox1->update();
        served = QTest::qWaitFor([&] { return watch.Paints > before; }, 5000);
        // The window takes no command meanwhile.
        const std::size_t stamps = renderer->StampsMade();
        Click(test::Parts(form).paintBtn);
        stampsWhileSaving = renderer->StampsMade() - stamps;
        if (!QTest::qWaitFor([] { return ProgressDialog() != nullptr; }, 5000)) return;
        label = ProgressDialog()->labelText();
        auto* cancel = ProgressDialog()->findChild<QPushButton*>();
        if (!cancel) return;
        QTest::mouseClick(cancel, Qt::LeftButton);
        cancelled = true;
    });
    nextChoice = Path("s.bmp");
    clock.start();
    Click(test::Parts(form).saveImageBtn); // returns once the save is over

    EXPECT_TRUE(blocked) << "the save waits on the pipe";
    EXPECT_TRUE(served) << "a paint while the save waits";
    EXPECT_EQ(stampsWhileSaving, 0u) << "a click on paint during the save";
    ASSERT_TRUE(cancelled) << "no progress dialog with a Cancel button";
    EXPECT_GE(watch.DialogShownAt, 500) << "the dialog waits half a second";
    EXPECT_THAT(label.toStdString(), HasSubstr("s.bmp"));
    EXPECT_EQ(ProgressDialog(), nullptr);
    EXPECT_THAT(errors, IsEmpty()) << "a cancelled save is no error";
    EXPECT_EQ(test::Parts(form).msglabel->text(), status);
    EXPECT_THAT(Entries(), ElementsAre("s.bmp")) << "nothing but the pipe";

    // The window works as before.
    Click(test::Parts(form).paintBtn);
    Save(Path("after.q3d"));
    EXPECT_THAT(errors, IsEmpty());
    EXPECT_EQ(LoadSettingsFile(Path("after.q3d").toStdString()), MakeSettingsRecord(test::SettingsOf(form)));
    EXPECT_FALSE(form->Unsaved());
}

// Closed while an image is saved, the window asks first; Cancel keeps both the
// save and the window, and the picture is saved whole.
TEST_F(BackgroundSaveTest, AWindowClosedDuringAnImageSaveAsksAndCancelKeepsTheSave)
{
    const test::SilentPipe pipe(Pipe());
    ASSERT_TRUE(pipe.Open());
    Click(test::Parts(form).gridbox);
    Click(test::Parts(form).paintBtn);
    const std::size_t expected = EncodeImage(ImageFormat::Bmp, SurfaceView(*renderer)).size();

    bool stayed = false;
    std::size_t read = 0;
    QTimer reader; // from the close on, the pipe is read
    QObject::connect(&reader, &QTimer::timeout, [&] { read += pipe.Drain(); });
    QTimer::singleShot(0, form.get(), [&] {
        if (!pipe.FillsSoon()) return;
        AnswerBox("Cancel");
        form->close();
        stayed = form->isVisible();
        reader.start(10);
    });
    nextChoice = Path("s.bmp");
    Click(test::Parts(form).saveImageBtn);
    reader.stop();
    Settle();
    read += pipe.Drain();

    EXPECT_THAT(boxQuestions, ElementsAre("Stop the export and quit?"));
    EXPECT_THAT(boxButtons, UnorderedElementsAre("Stop and quit", "Cancel"));
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(form->isVisible()) << "the window stays after the save";
    EXPECT_EQ(read, expected) << "the whole picture";
    EXPECT_THAT(errors, IsEmpty());
    EXPECT_THAT(questions, IsEmpty()) << "no close, so no question about the settings";
}

// Settings are no export: closed while they are saved, the window asks
// nothing and closes once the file is saved.
TEST_F(BackgroundSaveTest, AWindowClosedDuringASettingsSaveClosesOnceTheFileIsSaved)
{
    std::atomic<bool> held{false}, release{false};
    struct SeamGuard {
        ~SeamGuard() { SetSaveSeam({}); }
    } guard;
    SetSaveSeam([&](SaveStep step) {
        if (step == SaveStep::Resolved) {
            held = true;
            while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return 0;
    });
    Click(test::Parts(form).gridbox);
    bool stayed = false;
    QTimer::singleShot(0, form.get(), [&] {
        if (QTest::qWaitFor([&] { return bool(held); }, 5000)) {
            form->close();
            stayed = form->isVisible();
        }
        release = true;
    });
    Save(Path("s.q3d"));
    Settle();

    EXPECT_TRUE(held) << "the save was held";
    EXPECT_TRUE(stayed) << "closed while the save ran";
    EXPECT_FALSE(form->isVisible()) << "closed once saved";
    EXPECT_THAT(boxQuestions, IsEmpty());
    EXPECT_THAT(questions, IsEmpty()) << "the settings were saved";
    EXPECT_THAT(errors, IsEmpty());
    EXPECT_EQ(LoadSettingsFile(Path("s.q3d").toStdString()), MakeSettingsRecord(test::SettingsOf(form)));
}

// Cancel stops the drawing itself, which takes minutes at this size: the
// dialog says "Cancelling…" until the worker has ended, which is soon, and the
// old file stays.
TEST_F(BackgroundSaveTest, CancelStopsALargeRenderAtOnceAndSaysCancellingUntilItHasEnded)
{
    WriteFile(Path("x.png"), "the old picture");
    PaintDenseFigure();
    ChooseImage(Path("x.png"), 3200);
    QElapsedTimer clock;
    Watch watch(clock);
    QElapsedTimer sinceCancel;
    QTimer::singleShot(0, form.get(), [&] {
        if (!QTest::qWaitFor([] { return ProgressDialog() != nullptr; }, 5000)) return;
        QTest::qWait(1000); // well into the drawing
        auto* cancel = ProgressDialog() ? ProgressDialog()->findChild<QPushButton*>() : nullptr;
        if (!cancel) return;
        sinceCancel.start();
        QTest::mouseClick(cancel, Qt::LeftButton);
    });
    clock.start();
    Click(test::Parts(form).saveImageBtn); // returns once the save has ended
    const qint64 took = sinceCancel.isValid() ? sinceCancel.elapsed() : -1;

    ASSERT_GE(took, 0) << "no progress dialog with a Cancel button";
    EXPECT_LT(took, 5000) << "the drawing went on after the cancel";
    ASSERT_EQ(watch.Shown.size(), 2) << watch.Shown.join(" | ").toStdString();
    EXPECT_THAT(watch.Shown[0].toStdString(), HasSubstr("x.png"));
    EXPECT_EQ(watch.Shown[1], QStringLiteral("Cancelling\u2026"));
    EXPECT_EQ(ProgressDialog(), nullptr);
    EXPECT_THAT(errors, IsEmpty()) << "a cancelled save is no error";
    EXPECT_EQ(ReadFile(Path("x.png")), "the old picture");
    EXPECT_THAT(Entries(), ElementsAre("x.png")) << "no temporary file";

    // The window takes clicks again.
    const std::size_t stamps = renderer->StampsMade();
    Click(test::Parts(form).paintBtn);
    EXPECT_GT(renderer->StampsMade(), stamps);
}

// "Stop and quit" stops the drawing, and the window goes once the worker has
// ended, without waiting for the minutes the drawing would take.
TEST_F(BackgroundSaveTest, StopAndQuitDuringALargeRenderClosesOnceTheStoppedSaveHasEnded)
{
    WriteFile(Path("x.png"), "the old picture");
    PaintDenseFigure();
    ChooseImage(Path("x.png"), 3200);
    bool stayed = false;
    QElapsedTimer sinceClose;
    QTimer::singleShot(0, form.get(), [&] {
        if (!QTest::qWaitFor([] { return ProgressDialog() != nullptr; }, 5000)) return;
        AnswerBox("Stop and quit");
        sinceClose.start();
        form->close();
        stayed = form->isVisible(); // until the stopped save has ended
    });
    Click(test::Parts(form).saveImageBtn);
    const bool closed = QTest::qWaitFor([&] { return !form->isVisible(); }, 10000);
    const qint64 took = sinceClose.isValid() ? sinceClose.elapsed() : -1;

    EXPECT_THAT(boxQuestions, ElementsAre("Stop the export and quit?"));
    EXPECT_THAT(boxButtons, UnorderedElementsAre("Stop and quit", "Cancel"));
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(closed) << "closed once stopped";
    EXPECT_GE(took, 0);
    EXPECT_LT(took, 5000) << "the drawing went on after the answer";
    EXPECT_THAT(errors, IsEmpty());
    EXPECT_EQ(ReadFile(Path("x.png")), "the old picture");
    EXPECT_THAT(Entries(), ElementsAre("x.png")) << "no temporary file";
    EXPECT_THAT(questions, ElementsAre("Save the changed settings?")) << "the close goes on as any close";
}

} // namespace
} // namespace sinevane
