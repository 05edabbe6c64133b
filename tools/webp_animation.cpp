#include "webp_animation.h"

#include <webp/encode.h>
#include <webp/mux.h>

#include <string>

#include "file_io.h"

namespace sinevane {

namespace {

// The least effort. It encodes a heavy frame in less time than its render
// takes; the library's default took about four times as long for a quarter
// less size, and the encoder is the one part that runs a frame at a time.
constexpr int EncoderMethod = 0;
constexpr float EncoderEffort = 0;

[[noreturn]] void Fail(const std::string& what, WebPAnimEncoder* encoder)
{
    const char* reason = encoder ? WebPAnimEncoderGetError(encoder) : nullptr;
    throw FileError("Cannot encode the animation: " + what + (reason && *reason ? std::string(": ") + reason : ""));
}

} // namespace

WebPAnimation::WebPAnimation(int width, int height, int fps) : width_(width), height_(height), fps_(fps)
{
    WebPAnimEncoderOptions options;
    if (!WebPAnimEncoderOptionsInit(&options)) Fail("the library does not match its header", nullptr);
    options.anim_params.loop_count = 0; // endless
    options.anim_params.bgcolor = 0xFFFFFFFF;
    encoder_ = WebPAnimEncoderNew(width, height, &options);
    if (!encoder_) Fail("out of memory", nullptr);
}

WebPAnimation::~WebPAnimation()
{
    WebPAnimEncoderDelete(encoder_);
}

int WebPAnimation::Timestamp(int frame) const
{
    return int((int64_t(frame) * 1000 + fps_ / 2) / fps_);
}

void WebPAnimation::Add(const uint32_t* argb, int stride, int frame)
{
    WebPConfig config;
    WebPPicture picture;
    if (!WebPConfigInit(&config) || !WebPPictureInit(&picture)) Fail("the library does not match its header", nullptr);
    config.lossless = 1;
    config.method = EncoderMethod;
    config.quality = EncoderEffort;
    picture.use_argb = 1;
    picture.width = width_;
    picture.height = height_;
    picture.argb = const_cast<uint32_t*>(argb); // read only: the encoder copies the frame
    picture.argb_stride = stride;
    if (!WebPAnimEncoderAdd(encoder_, &picture, Timestamp(frame), &config)) {
        Fail("frame " + std::to_string(frame), encoder_);
    }
}

std::vector<std::byte> WebPAnimation::Finish(int frames)
{
    if (!WebPAnimEncoderAdd(encoder_, nullptr, Timestamp(frames), nullptr)) Fail("the end", encoder_);
    WebPData data;
    WebPDataInit(&data);
    if (!WebPAnimEncoderAssemble(encoder_, &data)) Fail("assembling the file", encoder_);
    const auto* bytes = reinterpret_cast<const std::byte*>(data.bytes);
    std::vector<std::byte> file(bytes, bytes + data.size);
    WebPDataClear(&data);
    return file;
}

} // namespace sinevane
