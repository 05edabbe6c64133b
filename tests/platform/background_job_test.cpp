// A job on a worker thread: its outcome comes back once, on the GUI thread;
// Cancel ends a write that waits on a pipe nobody reads; a job destroyed while
// it runs is stopped; the window takes no input while the job is waited for.
#include "platform/background_job.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/file_io.h"
#include "qt_printing.h"
#include "silent_pipe.h"

namespace sinevane {
namespace {

// One way for a worker to end. `done` is the value the work returns, and a work that throws is
// expected to report Done as false, with `error` holding the text of its exception.
struct OutcomeCase {
    const char* name;
    BackgroundJob::Work work;
    bool done;
    const char* error; // nullptr: none
};

class BackgroundJobOutcome : public ::testing::TestWithParam<OutcomeCase> {};

TEST_P(BackgroundJobOutcome, ComesBackOnceOnTheGuiThread)
{
    const OutcomeCase& c = GetParam();
    QWidget window;
    BackgroundJob job(&window);
    std::vector<BackgroundJob::Outcome> outcomes;
    bool onGuiThread = false;
    // Outcomes go into a vector so that a second call would show as a size of 2, where a single
    // variable would hide it.
    job.Start(QStringLiteral("Working"), c.work, [&](const BackgroundJob::Outcome& outcome) {
        outcomes.push_back(outcome);
        onGuiThread = QThread::currentThread() == qApp->thread();
    });
    job.Wait();
    EXPECT_FALSE(job.Running());
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_TRUE(onGuiThread);
    EXPECT_EQ(outcomes[0].Done, c.done);
    if (!c.error) {
        EXPECT_FALSE(outcomes[0].Error);
        return;
    }
    // Rethrowing a null exception_ptr is undefined, so the check has to be an ASSERT that leaves
    // the test first.
    ASSERT_TRUE(outcomes[0].Error);
    try {
        std::rethrow_exception(outcomes[0].Error);
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), c.error);
    }
}

// The last argument makes each case's name part of the test's name, so names must be unique and
// made of letters, digits or underscores. The throwing lambda spells out its bool result because,
// with no return statement, it would be deduced as void.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, BackgroundJobOutcome,
    ::testing::Values(OutcomeCase{"Done", [](const std::atomic<bool>&) { return true; }, true, nullptr},
                      OutcomeCase{"Stopped", [](const std::atomic<bool>&) { return false; }, false, nullptr},
                      OutcomeCase{"Failed",
                                  [](const std::atomic<bool>&) -> bool { throw std::runtime_error("disk full"); },
                                  false, "disk full"}),
    [](const ::testing::TestParamInfo<OutcomeCase>& p) { return std::string(p.param.name); });

class BackgroundJobOnAPipe : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no job starts writing
        // without its pipe.
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(pipe.Open());
    }

    // Writes far more than a pipe holds.
    BackgroundJob::Work WriteMuch() const
    {
        // The closure carries its own copy of the path, so the worker thread does not read the
        // fixture. The write is 4,194,304 bytes, while a Linux pipe holds 65,536 by default;
        // `return true` is reached only if the write returns normally.
        return [path = path](const std::atomic<bool>&) {
            WriteFileAtomically(path, std::vector<std::byte>(std::size_t(1) << 22));
            return true;
        };
    }

    // Declaration order matters: the path is built from dir and the pipe from the path, and
    // destruction runs in reverse.
    QTemporaryDir dir;
    std::string path = dir.filePath(QStringLiteral("pipe")).toStdString();
    test::SilentPipe pipe{path};
    QWidget window;
};

TEST_F(BackgroundJobOnAPipe, CancelEndsAWriteThatWaitsAndTheWindowTakesNoInputMeanwhile)
{
    auto* button = new QPushButton(QStringLiteral("press"), &window);
    bool pressed = false;
    QObject::connect(button, &QPushButton::clicked, [&] { pressed = true; });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    BackgroundJob job(&window);
    std::optional<BackgroundJob::Outcome> outcome;
    job.Start(QStringLiteral("Writing"), WriteMuch(), [&](const BackgroundJob::Outcome& o) { outcome = o; });
    // A second Start during a running job is refused, and the first job must go on unharmed, as
    // its outcome shows below.
    EXPECT_THROW(job.Start(QStringLiteral("Again"), WriteMuch(), {}), std::logic_error);
    bool filled = false;
    // The timer needs an event loop, so this body runs inside Wait. The pipe has to fill first, so
    // that Cancel meets a blocked write, and the click comes before Cancel while the job still
    // runs.
    QTimer::singleShot(0, &window, [&] {
        filled = pipe.FillsSoon();
        QTest::mouseClick(button, Qt::LeftButton);
        job.Cancel();
    });
    job.Wait();
    EXPECT_TRUE(filled);
    EXPECT_FALSE(pressed) << "a click while the job was waited for";
    ASSERT_TRUE(outcome);
    EXPECT_FALSE(outcome->Done);
    EXPECT_FALSE(outcome->Error) << "a stopped write is no error";

    // The same click now gets through, which shows that the wait swallowed the earlier one and not
    // some fault in the click itself.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(pressed) << "a click after";
}

// A worker that takes a while to see the stop: the window says so until it
// has ended, and takes no input meanwhile, while the dialog can be neither
// cancelled again nor closed.
TEST(BackgroundJobCancel, TheDialogSaysCancellingUntilTheWorkerHasEnded)
{
    QWidget window;
    auto* button = new QPushButton(QStringLiteral("press"), &window);
    bool pressed = false;
    QObject::connect(button, &QPushButton::clicked, [&] { pressed = true; });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // Both flags are shared between the two threads, hence atomic, and they stand before the job
    // so that they outlive its worker.
    std::atomic<bool> release{false};
    std::atomic<bool> sawStop{false};
    BackgroundJob job(&window);
    std::optional<BackgroundJob::Outcome> outcome;
    job.Start(
        QStringLiteral("Working"),
        [&](const std::atomic<bool>& stop) {
            while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            // Held until `release`, the worker ignores the stop and only then looks at it. It
            // returns false if it was cancelled and true otherwise, which becomes Done.
            sawStop = bool(stop);
            return !stop;
        },
        [&](const BackgroundJob::Outcome& o) { outcome = o; });

    const auto dialog = [] { return qobject_cast<QProgressDialog*>(QApplication::activeModalWidget()); };
    QString before, after;
    // These start at the values the checks reject, so a dialog that never appears fails the test
    // instead of passing unnoticed.
    bool buttonAfter = true, stayedAfterEscape = false, stayedAfterClose = false;
    QTimer::singleShot(0, &window, [&] {
        if (!QTest::qWaitFor([&] { return dialog() != nullptr; }, 5000)) {
            // Without this the worker would loop for good and Wait would not return.
            release = true;
            return;
        }
        before = dialog()->labelText();
        if (auto* cancel = dialog()->findChild<QPushButton*>()) QTest::mouseClick(cancel, Qt::LeftButton);
        QTest::qWait(100); // the worker goes on meanwhile
        if (QProgressDialog* d = dialog(); d && d->isVisible()) {
            after = d->labelText();
            buttonAfter = d->findChild<QPushButton*>() != nullptr;
            QTest::keyClick(d, Qt::Key_Escape);
            // The pointer is compared before it is used, so a dialog that is gone is not touched.
            stayedAfterEscape = d == dialog() && d->isVisible();
            d->close();
            stayedAfterClose = d == dialog() && d->isVisible();
        }
        QTest::mouseClick(button, Qt::LeftButton);
        // Released last, as the worker could otherwise end while the dialog is still being tried.
        release = true;
    });
    job.Wait();

    EXPECT_EQ(before, QStringLiteral("Working"));
    EXPECT_EQ(after, QStringLiteral("Cancelling\u2026")) << "until the worker has ended";
    EXPECT_FALSE(buttonAfter) << "nothing more to cancel";
    EXPECT_TRUE(stayedAfterEscape);
    EXPECT_TRUE(stayedAfterClose);
    EXPECT_FALSE(pressed) << "a click while the job was ending";
    EXPECT_TRUE(sawStop);
    ASSERT_TRUE(outcome);
    EXPECT_FALSE(outcome->Done);
    EXPECT_FALSE(outcome->Error);
    EXPECT_EQ(dialog(), nullptr) << "gone once the worker has ended";
}

TEST_F(BackgroundJobOnAPipe, AJobDestroyedWhileItWaitsIsStopped)
{
    bool finished = false;
    {
        // The inner scope destroys the job while its write is blocked; `finished` lives outside
        // it, so even a late callback would write to a live variable.
        BackgroundJob job(&window);
        job.Start(QStringLiteral("Writing"), WriteMuch(), [&](const BackgroundJob::Outcome&) { finished = true; });
        ASSERT_TRUE(pipe.FillsSoon());
    } // returns only once the worker has ended
    // An outcome still queued for the GUI thread would be delivered here, so `finished` staying
    // false means it was dropped and not merely late.
    QCoreApplication::processEvents();
    EXPECT_FALSE(finished);
}

} // namespace
} // namespace sinevane
