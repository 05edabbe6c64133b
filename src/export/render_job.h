#pragma once
// Renders the frames of a run on several threads and writes them where the
// options say: one image, numbered image files, an animation or a stream of
// PNG images.

#include <atomic>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "export/frame_pattern.h"
#include "export/image_formats.h"
#include "core/settings.h"
#include "export/surface_view.h"
#include "export/svg_writer.h"
#include "core/sweep.h"

namespace sinevane {

// Where the pictures go.
enum class OutputKind {
    None,      // only --save-settings
    Image,     // one picture file
    Frames,    // one picture file per frame, named by a pattern
    Animation, // one animated .webp or .gif file, or a video
    Stream,    // "-": PNG on standard output, one per frame
};

constexpr int MaxJobs = 256;

// The number of cores, within 1..MaxJobs.
int DefaultJobs();

struct RenderJob {
    DrawingSettings Base;
    SweepMotion Motion;
    int Frames = 1;                         // 1 without a sweep
    OutputKind Output = OutputKind::Image;
    ImageFormat Format = ImageFormat::Png;  // Animation; the others go by their names
    int Size = DefaultImageSize;
    sinevane::Background Background = sinevane::Background::Opaque;
    SvgOptions Drawing;                     // an SVG drawing's; its backdrop is Background
    std::string Path;                       // Image and Animation
    std::optional<FramePattern> FrameNames; // Frames
    int StreamFd = 1;                       // Stream
    int Fps = DefaultFps;
    int Quality = DefaultVideoQuality;      // a video's constant rate factor
    int Jobs = 1;
    // Added to the render threads' nice value: a window exporting in the
    // background keeps its own thread ahead of them.
    int Niceness = 0;

    DrawingSettings Frame(int frame) const
    {
        return Motion.Swept() ? FrameSettings(Base, Motion, frame, Frames) : Base;
    }
};

// The first frame that failed: its render, its encoding or its file.
class FrameError : public std::runtime_error {
public:
    FrameError(int frame, const std::string& what) : std::runtime_error(what), Frame(frame) {}
    int Frame;
};

struct JobControl {
    std::atomic<bool> Stop{false}; // set at any time, also from a signal handler
    std::atomic<int> FramesDone{0};
    // While the frames are checked, before any is drawn: how many are.
    std::atomic<bool> Checking{false};
    std::atomic<int> FramesChecked{0};
};

enum class JobResult { Done, Stopped };

// The threads a run renders on: as many as asked, no more than its frames,
// and no more than a fixed memory budget holds at its picture size; at least one.
int RenderThreads(const RenderJob& job);

// A job that writes SVG drawings first checks, on its threads, that no
// frame's figure is a single point, which has no line to draw: it throws
// SinglePointError, naming the first such frame, before any frame is drawn.
// Each thread owns its renderer and renders and encodes whole frames. A stream
// and an animation take the frames in order, with a few per thread held at
// most. After `stop` the frames in hand are finished and nothing else is
// written: no animation and no single image, even one drawn whole, so the
// frames in hand of those two stop at once instead. A write
// that waits (on a pipe nobody reads) is interrupted with the real-time signal
// SIGRTMIN, whose handler does nothing. `tick` runs on the calling thread a
// few times a second. Throws FrameError, or FileError when the finished
// animation cannot be saved.
JobResult RunRenderJob(const RenderJob& job, JobControl& control, const std::function<void()>& tick = {});

// Frames done, frames per second and the time left, as a run's progress shows
// them: "12/60 frames  3.4 frames/s  0:14 left"; while the frames are still
// checked, how many are: "checking 500/60000 frames".
std::string ProgressText(int done, int frames, double seconds);
std::string ProgressText(const JobControl& control, int frames, double seconds);

} // namespace sinevane
