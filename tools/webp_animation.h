#pragma once
// One lossless animated WebP, looping endlessly. Every frame is encoded as a
// whole lossless picture by the thread that drew it, so encoding runs on every
// core; the animation only gathers the encoded frames in order.

#include <cstddef>
#include <span>
#include <vector>

struct WebPMux;

namespace sinevane {

class RenderSurface;

// The surface as one lossless WebP picture, fully opaque. Throws FileError.
std::vector<std::byte> EncodeWebPFrame(const RenderSurface& surface);

class WebPAnimation {
public:
    explicit WebPAnimation(int fps);
    ~WebPAnimation();
    WebPAnimation(const WebPAnimation&) = delete;
    WebPAnimation& operator=(const WebPAnimation&) = delete;

    // Frames come in order, numbered from 0, each from EncodeWebPFrame.
    // Throws FileError.
    void Add(std::span<const std::byte> picture, int frame);

    // The whole file.
    std::vector<std::byte> Finish();

private:
    int Timestamp(int frame) const; // milliseconds, rounded, so no error adds up

    WebPMux* mux_ = nullptr;
    int fps_;
};

} // namespace sinevane
