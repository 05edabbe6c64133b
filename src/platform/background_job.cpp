/*
 * Runs one piece of work at a time on a worker thread and brings its outcome back to the GUI
 * thread. Start launches the worker, which stores its outcome, sets ended_ and posts Finish;
 * Finish joins it, clears the state and calls the caller's function. Cancel and the destructor set
 * stop_ and wake the worker repeatedly until it ends. stop_ and ended_ are atomic because both
 * threads use them; running_, the timers and the dialogs belong to the GUI thread.
 */
#include "platform/background_job.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QEventLoop>
#include <QProgressDialog>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <stdexcept>

#include "core/file_io.h"
#include "core/thread_wake.h"

namespace sinevane {

namespace {

using namespace std::chrono_literals;

constexpr auto WakeInterval = 100ms;

// Shown from the cancel until the worker has ended: it can be neither
// cancelled again nor closed.
class CancellingDialog : public QProgressDialog {
public:
    explicit CancellingDialog(QWidget* parent)
        : QProgressDialog(QStringLiteral("Cancelling\u2026"), QString(), 0, 0, parent) // no button
    {
    }
    // Escape reaches a dialog through reject, so an empty one keeps this dialog open.
    void reject() override {}

protected:
    void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

} // namespace

BackgroundJob::BackgroundJob(QWidget* window) : window_(window)
{
    dialogTimer_.setSingleShot(true);
    dialogTimer_.setTimerType(Qt::PreciseTimer);
    dialogTimer_.setInterval(DialogDelay);
    connect(&dialogTimer_, &QTimer::timeout, this, [this] { ShowDialog(); });
    wakeAgain_.setInterval(WakeInterval);
    connect(&wakeAgain_, &QTimer::timeout, this, [this] { Wake(); });
}

BackgroundJob::~BackgroundJob()
{
    if (!worker_.joinable()) return;
    stop_ = true;
    // One wake may come just before a blocking write begins and so end nothing, hence a new one
    // every 10 ms.
    while (!ended_) {
        Wake();
        std::this_thread::sleep_for(10ms);
    }
    worker_.join(); // its Finish, still posted, goes with this object
}

void BackgroundJob::Start(const QString& label, Work work, Finished finished)
{
    if (running_) throw std::logic_error("a job is already running");
    PrepareThreadWake();
    if (worker_.joinable()) worker_.join();
    stop_ = false;
    ended_ = false;
    outcome_ = {};
    worker_ = std::thread([this, work = std::move(work)] {
        StopWritesWhen(&stop_);
        Outcome outcome;
        try {
            outcome.Done = work(stop_);
        } catch (...) {
            // After a cancel the outcome is Done false with no Error, so the caller can tell a
            // stop from a failure.
            if (!stop_) outcome.Error = std::current_exception(); // else a write the stop interrupted
        }
        outcome_ = std::move(outcome);
        // Set only after outcome_ is in place. From here on Wake leaves the thread alone.
        ended_ = true;
        QMetaObject::invokeMethod(this, [this] { Finish(); }, Qt::QueuedConnection);
    });
    running_ = true;
    label_ = label;
    finished_ = std::move(finished);
    dialogTimer_.start();
}

void BackgroundJob::Cancel()
{
    // A second Cancel changes nothing; the wakes are already repeating.
    if (!running_ || stop_) return;
    stop_ = true;
    Wake();
    wakeAgain_.start();
    ShowCancelling();
}

void BackgroundJob::Wake()
{
    // A worker ending right after this test still has a valid handle, since it stays unjoined
    // until Finish or the destructor.
    if (!ended_) WakeThread(worker_.native_handle());
}

void BackgroundJob::Wait()
{
    if (!running_) return;
    QEventLoop loop;
    // Waits can nest: the first installs the application-wide filter and the last to return
    // removes it.
    if (waits_.empty()) qApp->installEventFilter(this);
    waits_.push_back(&loop);
    loop.exec();
    waits_.erase(std::find(waits_.begin(), waits_.end(), &loop));
    if (waits_.empty()) qApp->removeEventFilter(this);
}

void BackgroundJob::ShowDialog()
{
    dialog_ = std::make_unique<QProgressDialog>(label_, QStringLiteral("Cancel"), 0, 0, window_); // 0, 0: busy
    dialog_->setWindowTitle(QApplication::applicationDisplayName());
    dialog_->setWindowModality(Qt::WindowModal);
    // dialogTimer_ has already waited DialogDelay, so the dialog adds no delay of its own.
    dialog_->setMinimumDuration(0);
    // Queued: the dialog is replaced once its button's click is over.
    connect(dialog_.get(), &QProgressDialog::canceled, this, &BackgroundJob::Cancel, Qt::QueuedConnection);
    dialog_->show();
}

void BackgroundJob::ShowCancelling()
{
    // Otherwise a cancel within the first 500 ms would later have its dialog replaced by the one
    // with a Cancel button.
    dialogTimer_.stop();
    dialog_ = std::make_unique<CancellingDialog>(window_);
    dialog_->setWindowTitle(QApplication::applicationDisplayName());
    dialog_->setWindowModality(Qt::WindowModal);
    dialog_->setMinimumDuration(0);
    dialog_->show();
}

void BackgroundJob::Finish()
{
    worker_.join();
    dialogTimer_.stop();
    wakeAgain_.stop();
    dialog_.reset();
    running_ = false;
    // Moved out and cleared before the call, because a job started by `finished` stores its own
    // function in finished_.
    const Finished finished = std::move(finished_);
    finished_ = {};
    const Outcome outcome = outcome_; // `finished` may start the next job
    // quit only marks the loops; each returns after this call does, so `finished` has run before
    // Wait returns.
    for (QEventLoop* loop : waits_) loop->quit();
    if (finished) finished(outcome);
}

bool BackgroundJob::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::Drop:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
        // True drops the event before its receiver sees it.
        return running_ && InWindow(watched);
    default:
        return false;
    }
}

// The window itself, or any widget or object of it; not the dialog, which is
// a window of its own.
bool BackgroundJob::InWindow(QObject* object) const
{
    // Qt hands input to the native window object before the widget, so both have to be recognised.
    // Shortcuts may arrive at an action, whose parents lead to its widget.
    if (object->isWindowType()) return object == window_->windowHandle();
    for (; object; object = object->parent()) {
        if (object->isWidgetType()) return static_cast<QWidget*>(object)->window() == window_;
    }
    return false;
}

} // namespace sinevane
