#include "animation.h"

#include "file_io.h"
#include "image_encoders.h"
#include "quoted.h"

namespace sinevane {

std::unique_ptr<AnimationWriter> OpenAnimation(ImageFormat format, const std::string& path, int fps)
{
    switch (format) {
    case ImageFormat::WebP: return OpenWebPAnimation(path, fps);
    case ImageFormat::Gif: return OpenGifAnimation(path, fps);
    case ImageFormat::Bmp:
    case ImageFormat::Png:
    case ImageFormat::Svg:
    case ImageFormat::Stl:
    case ImageFormat::Obj: break;
    }
    throw FileError("Cannot save " + Quoted(path) + ": " + FormatInfo(format).Description + " files hold no animation");
}

int64_t FrameStart(int64_t frame, int fps, int unitsPerSecond)
{
    return (frame * unitsPerSecond + fps / 2) / fps;
}

} // namespace sinevane
