// Saves from the window run off the GUI thread: a save into a pipe whose
// reader never reads leaves the window serving its paints, shows a progress
// dialog after half a second, and ends with its Cancel leaving nothing behind.
// A window closed during a save closes once the file is saved.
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

#include <string>

#include "export/image_output.h"
#include "core/settings_file.h"
#include "silent_pipe.h"
#include "export/surface_view.h"

namespace sinevane {
namespace {

using ::testing::ElementsAre;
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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched == Painted) ++Paints;
        if (event->type() == QEvent::Show && DialogShownAt < 0 && qobject_cast<QProgressDialog*>(watched)) {
            DialogShownAt = clock_.elapsed();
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

    QStringList Entries() const
    {
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }
};

TEST_F(BackgroundSaveTest, APipeNobodyReadsLeavesTheWindowServingUntilTheSaveIsCancelled)
{
    const test::SilentPipe pipe(Pipe());
    ASSERT_TRUE(pipe.Open());
    Click(form->paintBtn);
    const QString status = form->msglabel->text();
    QElapsedTimer clock;
    Watch watch(clock);
    watch.Painted = form->PaintBox1;

    bool blocked = false, served = false, cancelled = false;
    QString label;
    std::size_t stampsWhileSaving = 0;
    QTimer::singleShot(0, form.get(), [&] {
        blocked = pipe.FillsSoon();
        const int before = watch.Paints;
        form->PaintBox1->update();
        served = QTest::qWaitFor([&] { return watch.Paints > before; }, 5000);
        // The window takes no command meanwhile.
        const std::size_t stamps = renderer->StampsMade();
        Click(form->paintBtn);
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
    Click(form->saveImageBtn); // returns once the save is over

    EXPECT_TRUE(blocked) << "the save waits on the pipe";
    EXPECT_TRUE(served) << "a paint while the save waits";
    EXPECT_EQ(stampsWhileSaving, 0u) << "a click on paint during the save";
    ASSERT_TRUE(cancelled) << "no progress dialog with a Cancel button";
    EXPECT_GE(watch.DialogShownAt, 500) << "the dialog waits half a second";
    EXPECT_THAT(label.toStdString(), HasSubstr("s.bmp"));
    EXPECT_EQ(ProgressDialog(), nullptr);
    EXPECT_THAT(errors, IsEmpty()) << "a cancelled save is no error";
    EXPECT_EQ(form->msglabel->text(), status);
    EXPECT_THAT(Entries(), ElementsAre("s.bmp")) << "nothing but the pipe";

    // The window works as before.
    Click(form->paintBtn);
    Save(Path("after.q3d"));
    EXPECT_THAT(errors, IsEmpty());
    EXPECT_EQ(LoadSettingsFile(Path("after.q3d").toStdString()), MakeSettingsRecord(form->Settings));
    EXPECT_FALSE(form->Unsaved());
}

// What the user asked to save is saved before the window goes; no question
// comes that would not come anyway.
TEST_F(BackgroundSaveTest, AWindowClosedDuringASaveClosesOnceTheFileIsSaved)
{
    const test::SilentPipe pipe(Pipe());
    ASSERT_TRUE(pipe.Open());
    Click(form->gridbox);
    Click(form->paintBtn);
    const std::size_t expected = EncodeImage(ImageFormat::Bmp, SurfaceView(*renderer)).size();

    bool stayed = false;
    std::size_t read = 0;
    QTimer reader; // from the close on, the pipe is read
    QObject::connect(&reader, &QTimer::timeout, [&] { read += pipe.Drain(); });
    QTimer::singleShot(0, form.get(), [&] {
        if (!pipe.FillsSoon()) return;
        form->close();
        stayed = form->isVisible();
        reader.start(10);
    });
    nextChoice = Path("s.bmp");
    Click(form->saveImageBtn);
    reader.stop();
    Settle();
    read += pipe.Drain();

    EXPECT_TRUE(stayed) << "closed while the save ran";
    EXPECT_FALSE(form->isVisible()) << "closed once saved";
    EXPECT_EQ(read, expected) << "the whole picture";
    EXPECT_THAT(errors, IsEmpty());
    EXPECT_THAT(questions, ElementsAre("Save the changed settings?")) << "the one question a close asks";
}

} // namespace
} // namespace sinevane
