#pragma once
// A render job run away from the window's thread, so the window stays
// responsive while an animation is exported: the job's own worker threads
// render the frames, one renderer a core, exactly as sinevane-render does.
// The window's thread polls the progress a few times a second.

#include <QObject>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "export/render_job.h"

namespace sinevane {

class AnimationExport : public QObject {
    Q_OBJECT
public:
    explicit AnimationExport(RenderJob job, QObject* parent = nullptr);
    // Cancels a run still going and waits for its frames in hand.
    ~AnimationExport() override;

    void Start();
    // As Ctrl+C on the command line: frame files in hand are finished, an
    // animation's frames stop at once, and nothing else is written.
    void Cancel();
    bool Cancelled() const { return control_.Stop; }
    bool Running() const { return thread_.joinable(); }
    const RenderJob& Job() const { return job_; }
    int FramesDone() const { return control_.FramesDone; }
    const JobControl& Control() const { return control_; }
    double Seconds() const;

    // On the window's thread: a few times a second while the run goes on,
    // and once at its end with the failure's text (empty when none) and
    // whether it was cancelled.
    std::function<void()> OnProgress;
    std::function<void(const std::string& failure, bool cancelled)> OnFinished;

private:
    void Poll();

    RenderJob job_;
    JobControl control_;
    std::thread thread_;
    std::atomic<bool> over_{false};
    JobResult result_ = JobResult::Done;
    std::string failure_;
    QTimer poll_;
    std::chrono::steady_clock::time_point start_;
};

} // namespace sinevane
