/*
 * Runs a render job on a thread of its own and reports on it from the window's thread by a timer.
 * The worker stores the result and the failure text before it sets over_, and Poll reads them only
 * once it has seen that flag and joined the thread, so they need no lock.
 */
#include "app/animation_export.h"

#include <exception>

namespace sinevane {

namespace {

using namespace std::chrono_literals;

constexpr auto PollInterval = 100ms;

} // namespace

AnimationExport::AnimationExport(RenderJob job, QObject* parent) : QObject(parent), job_(std::move(job))
{
    poll_.setInterval(PollInterval);
    connect(&poll_, &QTimer::timeout, this, [this] { Poll(); });
}

AnimationExport::~AnimationExport()
{
    if (!thread_.joinable()) return;
    control_.Stop = true;
    thread_.join();
}

void AnimationExport::Start()
{
    if (thread_.joinable()) return;
    over_ = false;
    failure_.clear();
    start_ = std::chrono::steady_clock::now();
    thread_ = std::thread([this] {
        try {
            result_ = RunRenderJob(job_, control_);
        } catch (const std::exception& e) {
            // A write the cancel interrupted fails too; that is no failure.
            result_ = control_.Stop ? JobResult::Stopped : JobResult::Done;
            if (!control_.Stop) failure_ = e.what();
        }
        over_ = true;
    });
    poll_.start();
}

void AnimationExport::Cancel() { control_.Stop = true; }

double AnimationExport::Seconds() const
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

void AnimationExport::Poll()
{
    if (!over_) {
        if (OnProgress) OnProgress();
        return;
    }
    poll_.stop();
    // Joined before the callbacks, so Running() is already false when OnFinished is called.
    thread_.join();
    if (OnProgress) OnProgress();
    if (OnFinished) OnFinished(failure_, result_ == JobResult::Stopped);
}

} // namespace sinevane
