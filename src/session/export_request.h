#pragma once
// A picture, a drawing, a mesh or an animation a front end asks to have
// written, checked by one set of rules whichever front end asks: each rule
// refuses with UsageError and one message, which names the request's parts
// in the words of the front end that asked.

#include <optional>
#include <string>
#include <vector>

#include "core/settings.h"
#include "core/sweep.h"
#include "core/value_readers.h"
#include "export/frame_pattern.h"
#include "export/image_formats.h"
#include "export/render_job.h"

namespace sinevane {

struct ExportRequest {
    DrawingSettings Settings;
    SweepMotion Motion; // an animation when it sweeps
    int Frames = DefaultFrames;
    int Fps = DefaultFps;
    int Quality = DefaultVideoQuality; // a video's
    OutputKind Output = OutputKind::Image;
    ImageFormat Format = ImageFormat::Png;
    std::string Path;                       // a file, a frame pattern, "-"
    std::optional<FramePattern> FrameNames; // Frames
    int Size = DefaultImageSize;
    sinevane::Background Background = sinevane::Background::Opaque;
    SvgOptions Drawing;                     // its backdrop is Background
    int Jobs = 1;
    int Niceness = 0;
};

// How a front end names what a message speaks of.
struct RequestWords {
    std::string Transparent; // a transparent background: "--background none"
    std::string Fps;         // the frame rate: "--fps"
    std::string Sweep;       // an animation: "--sweep"
    std::string Bounce;      // frames forth and back: "--bounce"
    std::string Size;        // the picture's size: "--size"
};

// A transparent background in a format without transparency.
void CheckTransparency(const ImageFormatInfo& format, Background background, const std::string& path,
                       const RequestWords& words);
// An animated GIF faster than its delays can say.
bool GifTooFast(ImageFormat format, int fps);
void CheckGifRate(ImageFormat format, int fps, const RequestWords& words);
// An animation into a mesh, which holds one figure.
void CheckAnimationFormat(const ImageFormatInfo& format, const std::string& path, const RequestWords& words);
// Two sweeps of one setting, or a bounce over an odd number of frames, which
// would show its middle twice.
void CheckMotion(const SweepMotion& motion, int frames, const RequestWords& words);
// A video this build cannot write, a video of one picture, or an MP4 of an
// odd size, which H.264's halved colour planes cannot hold.
void CheckVideo(const ImageFormatInfo& format, OutputKind output, int size, const std::string& path,
                const RequestWords& words);
// What the request's format cannot hold: the rules above.
void CheckRequest(const ExportRequest& request, const RequestWords& words);

// An animation saved under `path`: one animated file where the format has
// animations (an unknown name gives WebP), else one file a frame, named
// after the chosen one unless it already holds a number field:
// knot.png becomes knot-%04d.png.
void AimAnimation(ExportRequest& request, const std::string& path);

// The job that writes the request: the one way a render job is made.
RenderJob MakeRenderJob(const ExportRequest& request);

// The sinevane-render command that writes the same, quoted for a shell.
std::string EquivalentCommandLine(const ExportRequest& request);

// The fields a picture save asks for besides the name, in this order.
struct SaveField {
    const char* Label;
    int Value;
    int Min;
    int Max;
    bool Switch;
};
constexpr std::size_t SizeField = 0;
constexpr std::size_t TransparentField = 1;
std::vector<SaveField> PictureSaveFields();
// How a message names those fields and the animation panel's rate.
inline const RequestWords SaveDialogWords{"a transparent background", "the frame rate", "an animation", "bounce",
                                          "the size"};

} // namespace sinevane
