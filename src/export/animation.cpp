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

std::unique_ptr<AnimationWriter> OpenAnimation(ImageFormat format, const std::string& path, int fps)
{
    if (!FormatInfo(format).Animation) NoAnimation(format, path);
    return OpenAnimation(format, std::make_unique<FileSink>(path), path, fps);
}

std::unique_ptr<AnimationWriter> OpenAnimation(ImageFormat format, std::unique_ptr<FileLikeSink> sink,
                                               const std::string& name, int fps)
{
    switch (format) {
    case ImageFormat::WebP: return OpenWebPAnimation(std::move(sink), name, fps);
    case ImageFormat::Gif: return OpenGifAnimation(std::move(sink), fps);
    case ImageFormat::Bmp:
    case ImageFormat::Png:
    case ImageFormat::Svg:
    case ImageFormat::Stl:
    case ImageFormat::Obj: break;
    }
    NoAnimation(format, name);
}

int64_t FrameStart(int64_t frame, int fps, int unitsPerSecond)
{
    return (frame * unitsPerSecond + fps / 2) / fps;
}

} // namespace sinevane
