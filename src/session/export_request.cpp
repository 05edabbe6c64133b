/*
 * Checks what a front end asks to have written and turns it into a render job. For an animation
 * AimAnimation first settles format, output kind and path; CheckRequest then tests those fields as
 * they stand, and MakeRenderJob copies them into the job. The equivalent command line is made from
 * that same job, so it follows whatever the job holds. The rules throw at the first one broken, so
 * their order decides which message the user sees.
 */
#include "session/export_request.h"

#include <algorithm>

#include "export/animation.h"
#include "export/mesh_output.h"
#include "export/render_command.h"

namespace sinevane {

namespace {

// The number goes between name and extension. A path that already has a field is returned
// unchanged.
std::string FrameNamePattern(const std::string& path, int frames)
{
    if (FramePattern::HasField(path)) return path;
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    // A dot counts only after the last slash: "out.d/knot" has no extension and becomes
    // "out.d/knot-%04d".
    const std::size_t cut = dot != std::string::npos && (slash == std::string::npos || dot > slash) ? dot : path.size();
    std::string escaped;
    // A percent sign in the name is doubled, so that the pattern takes it as a plain character.
    for (std::size_t i = 0; i < cut; ++i) escaped += path[i] == '%' ? "%%" : std::string(1, path[i]);
    // Frames count from 0, so the widest number is frames - 1: 120 frames keep the width of 4,
    // 20000 frames end at 19999 and need 5.
    const int width = std::max(4, int(std::to_string(frames - 1).size()));
    return escaped + "-%0" + std::to_string(width) + "d" + path.substr(cut);
}

} // namespace

void CheckTransparency(const ImageFormatInfo& format, Background background, const std::string& path,
                       const RequestWords& words)
{
    // The bool and the single phrase select another overload, so this does not call itself;
    // CheckMotion below does likewise.
    CheckTransparency(format, background == Background::Transparent, path, words.Transparent);
}

// GIF delays are whole hundredths of a second, and players hold a frame
// shorter than two of them longer than asked.
bool GifTooFast(ImageFormat format, int fps) { return format == ImageFormat::Gif && fps > MaxGifFps; }

void CheckGifRate(ImageFormat format, int fps, const RequestWords& words)
{
    if (GifTooFast(format, fps)) {
        throw UsageError(words.Fps + " takes a whole number from " + std::to_string(MinFps) + " to " +
                         std::to_string(MaxGifFps) + " for a GIF, not " + std::to_string(fps) +
                         ": GIF delays are whole hundredths of a second and players slow down shorter ones");
    }
}

void CheckAnimationFormat(const ImageFormatInfo& format, const std::string& path, const RequestWords& words)
{
    if (IsMesh(format)) {
        throw UsageError(words.Sweep + " writes pictures; " + Quoted(path) + " is a mesh, and a mesh holds one figure");
    }
}

void CheckMotion(const SweepMotion& motion, int frames, const RequestWords& words)
{
    CheckMotion(motion, frames, words.Sweep, words.Bounce);
}

void CheckVideo(const ImageFormatInfo& format, OutputKind output, int size, const std::string& path,
                const RequestWords& words)
{
    if (!IsVideo(format) || output == OutputKind::None || output == OutputKind::Stream) return;
    // Comes before the other two rules, since a sweep or an even size would not help a build that
    // cannot write the format.
    if (!VideoBuiltIn()) throw UsageError("cannot write " + Quoted(path) + ": " + NoVideoReason(format.Format));
    if (output != OutputKind::Animation) {
        throw UsageError(Quoted(path) + " is a video, which holds a sweep, not one picture: give " + words.Sweep);
    }
    // Only MP4 is held to this: 801 is refused there and passes for another video format.
    if (format.Format == ImageFormat::Mp4 && size % 2 != 0) {
        throw UsageError(words.Size + " takes an even number for an MP4 video, not " + std::to_string(size) +
                         ": H.264 halves the colour of the picture in both directions");
    }
}

void CheckRequest(const ExportRequest& request, const RequestWords& words)
{
    // Stands before the early return, so a bad sweep is refused even when nothing is to be
    // written.
    CheckMotion(request.Motion, request.Frames, words);
    if (request.Output == OutputKind::None) return;
    if (request.Motion.Swept() && request.Output != OutputKind::Stream) {
        CheckAnimationFormat(FormatInfo(request.Format), request.Path, words);
    }
    CheckTransparency(FormatInfo(request.Format), request.Background, request.Path, words);
    // Frames in separate files carry no delay, so the rate matters only for one animated file.
    if (request.Output == OutputKind::Animation) CheckGifRate(request.Format, request.Fps, words);
    CheckVideo(FormatInfo(request.Format), request.Output, request.Size, request.Path, words);
}

// Frames must be set before this call, since the width of the number in the frame names comes from
// it. For an unknown extension the path stays as given and only the format becomes WebP.
void AimAnimation(ExportRequest& request, const std::string& path)
{
    const ImageFormatInfo* format = FormatOfName(path);
    request.Format = format ? format->Format : ImageFormat::WebP;
    if (format && !format->Animation) {
        request.Output = OutputKind::Frames;
        request.Path = FrameNamePattern(path, request.Frames);
        request.FrameNames = FramePattern::Parse(request.Path);
    } else {
        request.Output = OutputKind::Animation;
        request.Path = path;
        // Clears the pattern an earlier call may have left when the same request is aimed again at
        // another name.
        request.FrameNames.reset();
    }
}

RenderJob MakeRenderJob(const ExportRequest& request)
{
    RenderJob job;
    job.Base = request.Settings;
    job.Motion = request.Motion;
    // A request without a sweep still carries its default frame count, which must not reach the
    // job.
    job.Frames = request.Motion.Swept() ? request.Frames : 1;
    job.Output = request.Output;
    job.Format = request.Format;
    job.Size = request.Size;
    job.Background = request.Background;
    job.Drawing = request.Drawing;
    // Has to follow the copy of Drawing, which would overwrite it.
    job.Drawing.Backdrop = request.Background; // frames named .svg are drawings
    job.Path = request.Path;
    job.FrameNames = request.FrameNames;
    job.Fps = request.Fps;
    job.Quality = request.Quality;
    job.Jobs = request.Jobs;
    job.Niceness = request.Niceness;
    return job;
}

std::string EquivalentCommandLine(const ExportRequest& request)
{
    return ShellLine(RenderCommand(MakeRenderJob(request)));
}

std::vector<SaveField> PictureSaveFields()
{
    // The order must match SizeField and TransparentField, which index this list. The switch runs
    // from 0 to 1 and starts off.
    return {{"size", DefaultImageSize, MinImageSize, MaxImageSize, false}, {"transparent background", 0, 0, 1, true}};
}

} // namespace sinevane
