#include "export/render_job.h"

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cerrno>
#include <csignal>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "export/animation.h"
#include "core/file_io.h"
#include "export/image_output.h"
#include "core/render_figure.h"
#include "renderer/renderer.h"
#include "export/surface_view.h"
#include "export/svg_curve.h"
#include "export/svg_writer.h"
#include "export/tube_mesh.h"
#include "core/thread_wake.h"
#include "core/value_readers.h"

namespace sinevane {

namespace {

using namespace std::chrono_literals;

constexpr auto TickInterval = 250ms;
constexpr int FramesAheadPerThread = 2;

// What one thread holds at worst, a WebP frame of a transparent picture, as
// measured: a pixel costs the renderer 7 bytes (colour, depth, what was drawn),
// libwebp's working memory 11, the copy a transparent picture needs 4 and the
// frames waiting for the writer 2. Whatever the size, the renderer's tables and
// libwebp's hash table take 2 MiB more. More threads than the budget holds
// would add memory, not speed; one always runs, whatever the size.
constexpr std::size_t ThreadBytesPerPixel = 7 + 11 + 4 + 2;
constexpr std::size_t ThreadBytesFixed = std::size_t(2) << 20;
constexpr std::size_t MemoryBudget = std::size_t(72) << 20;
// An SVG drawing's thread holds a renderer for the depths, when hidden lines
// are removed, and no picture: the walk along the curve holds a pen's width
// of it at a time. As measured at 800, where the renderer also records its
// stamps a byte a pixel: 9 bytes a pixel.
constexpr std::size_t DrawingBytesPerPixel = 9;

bool WritesDrawings(const RenderJob& job)
{
    return FormatInfo(job.Format).Kind == FormatKind::Drawing &&
           (job.Output == OutputKind::Image || job.Output == OutputKind::Frames);
}

// The threads left over when a run has fewer frames than threads, such as
// one picture, draw each frame in bands of rows. A band costs its records
// of what it drew, a few MiB, not a picture. A run the memory budget holds
// to fewer renderers keeps to those.
int BandsPerFrame(const RenderJob& job, int workers)
{
    if (workers < job.Frames) return 1;
    return std::max(1, std::min(job.Jobs, MaxJobs) / std::max(workers, 1));
}

// A frame encoded by its worker, on its way to the stream (a PNG picture) or
// the animation.
using Encoded = AnimationFrame;

class JobRun {
public:
    JobRun(const RenderJob& job, JobControl& control)
        : job_(job), control_(control), workers_(RenderThreads(job)), bands_(BandsPerFrame(job, workers_)),
          inOrder_(job.Output == OutputKind::Stream || job.Output == OutputKind::Animation),
          wholeOrNothing_(job.Output == OutputKind::Image || job.Output == OutputKind::Animation),
          checking_(WritesDrawings(job))
    {
        control_.FramesChecked = 0;
        control_.Checking = checking_;
        if (job.Output == OutputKind::Animation) animation_ = OpenAnimation(job.Format, job.Path, job.Fps, job.Quality, &control_.Stop);
        PrepareThreadWake();
    }

    JobResult Run(const std::function<void()>& tick)
    {
        std::vector<std::jthread> threads;
        running_ = workers_;
        for (int i = 0; i < workers_; ++i) {
            try {
                threads.emplace_back([this] { Work(); });
            } catch (const std::system_error&) {
                // The system allows fewer threads than asked for: go on with those that run.
                if (threads.empty()) throw;
                std::lock_guard lock(mutex_);
                running_ -= workers_ - i;
                break;
            }
        }
        {
            std::unique_lock lock(mutex_);
            auto nextTick = std::chrono::steady_clock::now() + TickInterval;
            while (running_ > 0) {
                changed_.wait_until(lock, nextTick);
                if (control_.Stop) {
                    changed_.notify_all(); // a signal handler cannot notify
                    // Again at every tick: a wake that came just before a
                    // write began did not end it.
                    for (std::jthread& thread : threads) WakeThread(thread.native_handle());
                }
                if (const auto now = std::chrono::steady_clock::now(); now >= nextTick) {
                    nextTick = now + TickInterval;
                    if (!tick) continue;
                    lock.unlock();
                    tick();
                    lock.lock();
                }
            }
        }
        threads.clear();

        // Before the failure: a write the stop interrupted fails too.
        if (control_.Stop) return JobResult::Stopped;
        if (singlePoint_) {
            throw SinglePointError((job_.Motion.Swept() ? "frame " + std::to_string(*singlePoint_) + ": " : std::string()) +
                                   SinglePointReason + "; an SVG drawing needs a line");
        }
        if (failure_) throw *failure_;
        if (animation_) animation_->Finish();
        return JobResult::Done;
    }

private:
    bool Over() const { return failure_ || singlePoint_ || control_.Stop || next_ >= job_.Frames; }

    // Whether the figure of each frame has a line to draw, before any frame
    // is: the threads take the frames in turn, and once a frame fails, only
    // those before it are still checked, to name the first.
    void Check()
    {
        std::unique_lock lock(mutex_);
        while (checking_) {
            if (control_.Stop || failure_ || nextCheck_ >= job_.Frames || (singlePoint_ && nextCheck_ > *singlePoint_)) {
                break;
            }
            const int frame = nextCheck_++;
            ++inCheck_;
            lock.unlock();
            bool single = false;
            std::optional<std::string> failed;
            try {
                const DrawingSettings s = job_.Frame(frame);
                const auto& k = s.Coefficients;
                single = SinglePoint(s.FigureType, RadiansPerSample(k[0], k[1], k[2], k[3]), s.StepCount);
            } catch (const std::exception& e) {
                failed = e.what();
            }
            ++control_.FramesChecked;
            lock.lock();
            --inCheck_;
            if (failed) FailLocked(frame, *failed);
            if (single && (!singlePoint_ || frame < *singlePoint_)) singlePoint_ = frame;
        }
        if (checking_ && inCheck_ == 0) {
            checking_ = false;
            control_.Checking = false;
            changed_.notify_all();
        }
    }

    // The next frame to render, or none when the run is over. In order, no
    // frame runs further ahead of the writer than a few per thread.
    std::optional<int> Claim()
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] {
            if (control_.Stop) return true;
            if (checking_) return false;
            return Over() || !inOrder_ || next_ - written_ < FramesAheadPerThread * workers_;
        });
        if (Over()) return std::nullopt;
        return next_++;
    }

    void Work()
    {
        StopWritesWhen(&control_.Stop);
        if (job_.Niceness > 0) {
            // This thread alone: Linux keeps a nice value for each thread.
            const auto thread = id_t(::gettid());
            errno = 0;
            const int nice = ::getpriority(PRIO_PROCESS, thread);
            if (errno == 0) ::setpriority(PRIO_PROCESS, thread, nice + job_.Niceness);
        }
        Check();
        std::unique_ptr<Renderer> renderer;
        while (const std::optional<int> frame = Claim()) {
            try {
                if (FormatInfo(job_.Format).Kind == FormatKind::Drawing) {
                    const bool image = job_.Output == OutputKind::Image;
                    const std::string path = image ? job_.Path : job_.FrameNames->Name(uint64_t(*frame));
                    // Only the removal of hidden lines needs a picture's depths.
                    if (!renderer && job_.Drawing.Hidden == HiddenLines::Remove) {
                        renderer = MakeRenderer(job_.Size, bands_);
                    }
                    if (SaveSvg(job_.Frame(*frame), job_.Drawing, job_.Size, path, image ? &control_.Stop : nullptr,
                                renderer.get())) {
                        Done();
                    }
                    continue;
                }
                if (!renderer) renderer = MakeRenderer(job_.Size, bands_); // failing, it fails this frame
                // A single image or an animation writes nothing once stopped:
                // its frames in hand stop too.
                RenderFigure(*renderer, job_.Frame(*frame), wholeOrNothing_ ? &control_.Stop : nullptr);
                const ImageView view = SurfaceView(*renderer, job_.Background, job_.Frame(*frame));
                switch (job_.Output) {
                case OutputKind::Image:
                    if (SaveImage(view, job_.Path, &control_.Stop)) Done();
                    break;
                case OutputKind::Frames:
                    SaveImage(view, job_.FrameNames->Name(uint64_t(*frame)));
                    Done();
                    break;
                case OutputKind::Stream: {
                    Encoded png;
                    png.Picture = EncodeImage(ImageFormat::Png, view);
                    Hand(*frame, std::move(png));
                    break;
                }
                case OutputKind::Animation:
                    Hand(*frame, animation_->Prepare(view));
                    break;
                case OutputKind::None:
                    break;
                }
            } catch (const RenderStopped&) {
                // Claim sees the stop: nothing more to do.
            } catch (const std::exception& e) {
                Fail(*frame, e.what());
            }
        }
        std::lock_guard lock(mutex_);
        --running_;
        changed_.notify_all();
    }

    void Done()
    {
        ++control_.FramesDone;
        std::lock_guard lock(mutex_);
        changed_.notify_all();
    }

    void Fail(int frame, const std::string& what)
    {
        std::lock_guard lock(mutex_);
        FailLocked(frame, what);
    }

    void FailLocked(int frame, const std::string& what)
    {
        if (!failure_) failure_.emplace(frame, job_.Motion.Swept() ? "frame " + std::to_string(frame) + ": " + what : what);
        changed_.notify_all();
    }

    // Leaves a finished frame for the writer. Whichever thread finds the writer
    // idle becomes it and writes every frame that is next in order, so the
    // encoding of one frame overlaps the rendering of others.
    void Hand(int frame, Encoded encoded)
    {
        std::unique_lock lock(mutex_);
        waiting_.emplace(frame, std::move(encoded));
        if (writing_) return;
        writing_ = true;
        while (!failure_ && waiting_.contains(written_)) {
            const int next = written_;
            auto node = waiting_.extract(next);
            lock.unlock();
            try {
                Write(next, node.mapped());
            } catch (const std::exception& e) {
                lock.lock();
                FailLocked(next, e.what());
                break;
            }
            lock.lock();
            ++written_;
            ++control_.FramesDone;
            changed_.notify_all();
        }
        writing_ = false;
    }

    void Write(int frame, Encoded& encoded)
    {
        if (animation_) animation_->Add(std::move(encoded), frame);
        else WriteToStream(job_.StreamFd, encoded.Picture, "standard output");
    }

    const RenderJob& job_;
    JobControl& control_;
    const int workers_;
    const int bands_;
    const bool inOrder_;
    const bool wholeOrNothing_;
    std::unique_ptr<AnimationWriter> animation_;

    std::mutex mutex_;
    std::condition_variable changed_;
    int running_ = 0;
    int next_ = 0;    // the next frame to render
    int written_ = 0; // in order: frames written so far
    bool writing_ = false;
    std::map<int, Encoded> waiting_;
    std::optional<FrameError> failure_;
    bool checking_;
    int nextCheck_ = 0; // the next frame to check
    int inCheck_ = 0;   // frames being checked
    std::optional<int> singlePoint_; // the first frame found to be a single point
};

} // namespace

int RenderThreads(const RenderJob& job)
{
    const std::size_t side = std::size_t(std::max(job.Size, 1));
    std::size_t perPixel = ThreadBytesPerPixel;
    if (FormatInfo(job.Format).Kind == FormatKind::Drawing) {
        perPixel = job.Drawing.Hidden == HiddenLines::Remove ? DrawingBytesPerPixel : 0;
    }
    const std::size_t thread = ThreadBytesFixed + side * side * perPixel;
    const auto fit = int(std::min<std::size_t>(MemoryBudget / thread, MaxJobs));
    return std::max(1, std::min({job.Jobs, job.Frames, fit}));
}

JobResult RunRenderJob(const RenderJob& job, JobControl& control, const std::function<void()>& tick)
{
    JobRun run(job, control);
    return run.Run(tick);
}

int DefaultJobs()
{
    return std::clamp(int(std::thread::hardware_concurrency()), 1, MaxJobs);
}

std::string ProgressText(const JobControl& control, int frames, double seconds)
{
    if (control.Checking) {
        return "checking " + std::to_string(control.FramesChecked) + "/" + std::to_string(frames) + " frames";
    }
    return ProgressText(control.FramesDone, frames, seconds);
}

std::string ProgressText(int done, int frames, double seconds)
{
    char text[128];
    int n = std::snprintf(text, sizeof text, "%d/%d frames", done, frames);
    if (done > 0 && seconds > 0) {
        const double rate = done / seconds;
        const long left = long((frames - done) / rate + 0.5);
        n += std::snprintf(text + n, sizeof text - std::size_t(n), "  %.1f frames/s  %ld:%02ld left", rate,
                           left / 60, left % 60);
    }
    return std::string(text, std::size_t(n));
}

} // namespace sinevane
