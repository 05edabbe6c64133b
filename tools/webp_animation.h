#pragma once
// One lossless animated WebP built frame by frame with libwebp's animation
// encoder, looping endlessly.

#include <cstddef>
#include <cstdint>
#include <vector>

struct WebPAnimEncoder;

namespace sinevane {

class WebPAnimation {
public:
    WebPAnimation(int width, int height, int fps);
    ~WebPAnimation();
    WebPAnimation(const WebPAnimation&) = delete;
    WebPAnimation& operator=(const WebPAnimation&) = delete;

    // Frames come in order. Pixels are 0xAARRGGBB words, rows top first,
    // `stride` words apart. Throws FileError when the encoder fails.
    void Add(const uint32_t* argb, int stride, int frame);

    // The whole file, the last frame shown as long as the others.
    std::vector<std::byte> Finish(int frames);

private:
    int Timestamp(int frame) const; // milliseconds, rounded, so no error adds up

    WebPAnimEncoder* encoder_ = nullptr;
    int width_;
    int height_;
    int fps_;
};

} // namespace sinevane
