/*
 * Chooses the writer for an animated format and works out when each frame starts. The overload
 * taking a path wraps it in a FileSink and hands over to the one taking a sink, where the format
 * decides. Formats that hold no animation end in a FileError. Without SINEVANE_WITH_VIDEO, the
 * OpenVideo defined here refuses with the text of NoVideoReason.
 */
#include "export/animation.h"

#include "core/file_io.h"
#include "export/image_encoders.h"
#include "export/image_output.h"
#include "core/quoted.h"

namespace sinevane {

namespace {

[[noreturn]] void NoAnimation(ImageFormat format, const std::string& name)
{
    throw FileError("Cannot save " + Quoted(name) + ": " + FormatInfo(format).Description + " files hold no animation");
}

} // namespace

std::unique_ptr<AnimationWriter> OpenAnimation(ImageFormat format, const std::string& path, int fps, int quality,
                                               const std::atomic<bool>* stop)
{
    // Refused before a FileSink is made for the path.
    if (!FormatInfo(format).Animation) NoAnimation(format, path);
    return OpenAnimation(format, std::make_unique<FileSink>(path, stop), path, fps, quality, stop);
}

std::unique_ptr<AnimationWriter> OpenAnimation(ImageFormat format, std::unique_ptr<FileLikeSink> sink,
                                               const std::string& name, int fps, int quality,
                                               const std::atomic<bool>* stop)
{
    switch (format) {
    // The WebP and GIF writers are not handed stop, so it reaches them only through a sink that
    // was built with it.
    case ImageFormat::WebP: return OpenWebPAnimation(std::move(sink), name, fps);
    case ImageFormat::Gif: return OpenGifAnimation(std::move(sink), fps);
    case ImageFormat::Mp4:
    case ImageFormat::WebM: return OpenVideo(format, std::move(sink), name, fps, quality, stop);
    case ImageFormat::Bmp:
    case ImageFormat::Png:
    case ImageFormat::Svg:
    case ImageFormat::Stl:
    case ImageFormat::Obj: break;
    }
    NoAnimation(format, name);
}

#ifndef SINEVANE_WITH_VIDEO
bool VideoBuiltIn() { return false; }

std::unique_ptr<AnimationWriter> OpenVideo(ImageFormat format, std::unique_ptr<FileLikeSink>, const std::string& name,
                                           int, int, const std::atomic<bool>*)
{
    throw FileError("Cannot save " + Quoted(name) + ": " + NoVideoReason(format));
}
#endif

std::string NoVideoReason(ImageFormat format)
{
    return std::string("this build of Sinevane writes no ") + FormatInfo(format).Description +
           ": it was built without FFmpeg's libraries";
}

int64_t FrameStart(int64_t frame, int fps, int unitsPerSecond)
{
    // Adding half of fps rounds to the nearest unit. At 30 fps in hundredths, frames 1, 2 and 3
    // start at 115/30 = 3, 215/30 = 7 and 315/30 = 10, so the delays 3, 4, 3 still add up to 10.
    // fps must not be 0.
    return (frame * unitsPerSecond + fps / 2) / fps;
}

} // namespace sinevane
