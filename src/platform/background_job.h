#pragma once
// A job run on a worker thread, so that the window goes on serving its events
// while a file is written: a save to a pipe nobody reads must not freeze it.
// The job gets a stop flag, which is also its thread's write stop
// (StopWritesWhen); Cancel sets it and wakes the worker, so that a write that
// waits fails as interrupted and the file layer leaves the old file as it was.
// A job still running after DialogDelay shows a modal progress dialog over the
// window, with Cancel. Once cancelled, the dialog says "Cancelling…" until the
// worker has ended. The outcome comes back on the GUI thread.

#include <QObject>
#include <QString>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

class QEventLoop;
class QProgressDialog;
class QWidget;

namespace sinevane {

class BackgroundJob : public QObject {
public:
    // Runs on the worker; false when it stopped before its end.
    using Work = std::function<bool(const std::atomic<bool>& stop)>;
    struct Outcome {
        bool Done = false;        // ran to its end
        std::exception_ptr Error; // what it threw, unless it was stopped
    };
    using Finished = std::function<void(const Outcome&)>;

    static constexpr std::chrono::milliseconds DialogDelay{500};

    explicit BackgroundJob(QWidget* window);
    // A job still running is stopped and waited for.
    ~BackgroundJob() override;
    BackgroundJob(const BackgroundJob&) = delete;
    BackgroundJob& operator=(const BackgroundJob&) = delete;

    // One job at a time: throws std::logic_error while one runs. `label` is
    // the dialog's text. `finished` runs on the GUI thread once the worker
    // has ended.
    void Start(const QString& label, Work work, Finished finished);
    bool Running() const { return running_; }
    // As the dialog's Cancel.
    void Cancel();
    // Serves events until the running job has ended and its `finished` has
    // run; meanwhile the window takes no new input (clicks, keys, shortcuts,
    // drops), as under the dialog. Returns at once when no job runs.
    void Wait();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowDialog();
    void ShowCancelling();
    void Finish();
    void Wake();
    bool InWindow(QObject* object) const;

    QWidget* window_;
    QString label_;
    Finished finished_;
    bool running_ = false;
    std::thread worker_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> ended_{false};
    Outcome outcome_; // the worker's, read once it has ended
    QTimer dialogTimer_;
    QTimer wakeAgain_; // a wake just before a write began did not end it
    std::unique_ptr<QProgressDialog> dialog_;
    std::vector<QEventLoop*> waits_;
};

} // namespace sinevane
