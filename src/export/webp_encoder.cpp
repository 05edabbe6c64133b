#include <webp/encode.h>
#include <webp/mux.h>

#include <string>
#include <vector>

#include "animation.h"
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

namespace {

// Gathers the encoded frames and writes the file at the end: the container
// states its size at the start.
class WebPAnimation : public AnimationWriter {
public:
    WebPAnimation(const std::string& path, int fps) : path_(path), mux_(WebPMuxNew()), fps_(fps)
    {
        if (!mux_) Fail("out of memory");
    }
    ~WebPAnimation() override { WebPMuxDelete(mux_); }
    WebPAnimation(const WebPAnimation&) = delete;
    WebPAnimation& operator=(const WebPAnimation&) = delete;

    AnimationFrame Prepare(const ImageView& view) const override
    {
        MemorySink picture;
        EncodeWebP(view, picture);
        AnimationFrame frame;
        frame.Picture = std::move(picture.Bytes);
        frame.Transparent = view.Transparent() ? 0 : -1;
        return frame;
    }

    void Add(AnimationFrame frame, int index) override
    {
        if (index == 0) {
            WebPMuxAnimParams params;
            params.bgcolor = frame.Transparent >= 0 ? 0x00FFFFFFu : 0xFFFFFFFFu;
            params.loop_count = 0; // endless
            if (WebPMuxSetAnimationParams(mux_, &params) != WEBP_MUX_OK) Fail("the animation's parameters");
        }
        WebPMuxFrameInfo info{};
        info.bitstream.bytes = reinterpret_cast<const uint8_t*>(frame.Picture.data());
        info.bitstream.size = frame.Picture.size();
        info.duration = int(FrameStart(index + 1, fps_, 1000) - FrameStart(index, fps_, 1000));
        info.id = WEBP_CHUNK_ANMF;
        info.dispose_method = WEBP_MUX_DISPOSE_NONE;
        info.blend_method = WEBP_MUX_NO_BLEND; // each frame is whole
        if (WebPMuxPushFrame(mux_, &info, /*copy_data=*/1) != WEBP_MUX_OK) Fail("frame " + std::to_string(index));
    }

    void Finish() override
    {
        WebPData data;
        WebPDataInit(&data);
        if (WebPMuxAssemble(mux_, &data) != WEBP_MUX_OK) Fail("assembling the animation");
        const auto* bytes = reinterpret_cast<const std::byte*>(data.bytes);
        try {
            WriteFileAtomically(path_, std::span(bytes, data.size));
        } catch (...) {
            WebPDataClear(&data);
            throw;
        }
        WebPDataClear(&data);
    }

private:
    std::string path_;
    WebPMux* mux_;
    int fps_;
};

} // namespace

std::unique_ptr<AnimationWriter> OpenWebPAnimation(const std::string& path, int fps)
{
    return std::make_unique<WebPAnimation>(path, fps);
}

} // namespace sinevane
