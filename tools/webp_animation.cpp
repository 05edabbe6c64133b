#include "webp_animation.h"

#include <webp/encode.h>
#include <webp/mux.h>

#include <cstdint>
#include <string>

#include "file_io.h"
#include "renderer.h"

namespace sinevane {

namespace {

// The least effort: even so a frame takes longer to encode than a heavy
// figure takes to draw, which is why each worker encodes its own frames.
constexpr int EncoderMethod = 0;
constexpr float EncoderEffort = 0;

[[noreturn]] void Fail(const std::string& what)
{
    throw FileError("Cannot encode the animation: " + what);
}

} // namespace

std::vector<std::byte> EncodeWebPFrame(const RenderSurface& surface)
{
    // A pen colour from a settings file may carry a top byte of its own; the
    // picture shows only the colour, as PNG and BMP viewers do.
    std::vector<uint32_t> argb(std::size_t(SurfaceSize) * SurfaceSize);
    for (int row = 0; row < SurfaceSize; ++row) {
        for (int column = 0; column < SurfaceSize; ++column) {
            argb[std::size_t(row) * SurfaceSize + std::size_t(column)] = 0xFF000000u | surface.Pixel(column, row);
        }
    }

    WebPConfig config;
    WebPPicture picture;
    if (!WebPConfigInit(&config) || !WebPPictureInit(&picture)) Fail("the library does not match its header");
    config.lossless = 1;
    config.method = EncoderMethod;
    config.quality = EncoderEffort;
    config.exact = 1;
    picture.use_argb = 1;
    picture.width = SurfaceSize;
    picture.height = SurfaceSize;
    picture.argb = argb.data();
    picture.argb_stride = SurfaceSize;
    WebPMemoryWriter writer;
    WebPMemoryWriterInit(&writer);
    picture.writer = WebPMemoryWrite;
    picture.custom_ptr = &writer;
    const bool encoded = WebPEncode(&config, &picture) != 0;
    const int error = picture.error_code;
    WebPPictureFree(&picture);
    if (!encoded) {
        WebPMemoryWriterClear(&writer);
        Fail("a frame could not be encoded (error " + std::to_string(error) + ")");
    }
    const auto* bytes = reinterpret_cast<const std::byte*>(writer.mem);
    std::vector<std::byte> result(bytes, bytes + writer.size);
    WebPMemoryWriterClear(&writer);
    return result;
}

WebPAnimation::WebPAnimation(int fps) : mux_(WebPMuxNew()), fps_(fps)
{
    if (!mux_) Fail("out of memory");
    WebPMuxAnimParams params;
    params.bgcolor = 0xFFFFFFFF;
    params.loop_count = 0; // endless
    if (WebPMuxSetAnimationParams(mux_, &params) != WEBP_MUX_OK) {
        WebPMuxDelete(mux_);
        Fail("the animation's parameters");
    }
}

WebPAnimation::~WebPAnimation() { WebPMuxDelete(mux_); }

int WebPAnimation::Timestamp(int frame) const
{
    return int((int64_t(frame) * 1000 + fps_ / 2) / fps_);
}

void WebPAnimation::Add(std::span<const std::byte> picture, int frame)
{
    WebPMuxFrameInfo info{};
    info.bitstream.bytes = reinterpret_cast<const uint8_t*>(picture.data());
    info.bitstream.size = picture.size();
    info.duration = Timestamp(frame + 1) - Timestamp(frame);
    info.id = WEBP_CHUNK_ANMF;
    info.dispose_method = WEBP_MUX_DISPOSE_NONE;
    info.blend_method = WEBP_MUX_NO_BLEND; // each frame is whole and opaque
    if (WebPMuxPushFrame(mux_, &info, /*copy_data=*/1) != WEBP_MUX_OK) Fail("frame " + std::to_string(frame));
}

std::vector<std::byte> WebPAnimation::Finish()
{
    WebPData data;
    WebPDataInit(&data);
    if (WebPMuxAssemble(mux_, &data) != WEBP_MUX_OK) Fail("assembling the file");
    const auto* bytes = reinterpret_cast<const std::byte*>(data.bytes);
    std::vector<std::byte> file(bytes, bytes + data.size);
    WebPDataClear(&data);
    return file;
}

} // namespace sinevane
