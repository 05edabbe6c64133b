#include <webp/encode.h>

#include <string>
#include <vector>

#include "file_io.h"
#include "image_encoders.h"
#include "sink_guard.h"

namespace sinevane {

namespace {

// The least effort: even so a frame takes longer to encode than a heavy
// figure takes to draw, which is why each worker encodes its own frames.
constexpr int EncoderMethod = 0;
constexpr float EncoderEffort = 0;

[[noreturn]] void Fail(const std::string& what)
{
    throw FileError("Cannot encode the image as WebP: " + what);
}

int WriteToSink(const uint8_t* data, std::size_t size, const WebPPicture* picture)
{
    return static_cast<SinkGuard*>(picture->custom_ptr)->Write(data, size) ? 1 : 0;
}

} // namespace

void EncodeWebP(const ImageView& view, ByteSink& out)
{
    // The library wants the whole picture as ARGB words. A pen colour from a
    // settings file may carry a top byte of its own; the picture shows only
    // the colour, as PNG and BMP viewers do.
    std::vector<uint32_t> argb(std::size_t(view.Width) * std::size_t(view.Height));
    std::vector<uint8_t> touched(std::size_t(view.Width), 1);
    for (int r = 0; r < view.Height; ++r) {
        const uint32_t* from = view.Row(r);
        if (view.Transparent()) view.Coverage(r, touched.data());
        uint32_t* to = argb.data() + std::size_t(r) * std::size_t(view.Width);
        for (int column = 0; column < view.Width; ++column) {
            to[column] = (touched[std::size_t(column)] ? 0xFF000000u : 0) | (from[column] & 0x00FFFFFFu);
        }
    }

    WebPConfig config;
    WebPPicture picture;
    if (!WebPConfigInit(&config) || !WebPPictureInit(&picture)) Fail("the library does not match its header");
    config.lossless = 1;
    config.method = EncoderMethod;
    config.quality = EncoderEffort;
    config.exact = 1; // colours under transparent pixels stay
    picture.use_argb = 1;
    picture.width = view.Width;
    picture.height = view.Height;
    picture.argb = argb.data();
    picture.argb_stride = view.Width;
    SinkGuard sink(out);
    picture.writer = WriteToSink;
    picture.custom_ptr = &sink;
    const bool encoded = WebPEncode(&config, &picture) != 0;
    const int error = picture.error_code;
    WebPPictureFree(&picture);
    sink.Rethrow();
    if (!encoded) Fail("error " + std::to_string(error));
}

} // namespace sinevane
