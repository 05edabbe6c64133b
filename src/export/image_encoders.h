#pragma once
// One encoder per format, each writing the view's rows as it reads them; the
// table in image_formats.cpp picks among them. Each throws FileError when the
// library fails or the sink does.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "export/image_formats.h"
#include "export/image_view.h"

namespace sinevane {

constexpr std::size_t BmpHeaderSize = 14 + 40;

// Uncompressed, 32 bits a pixel, bottom row first. Has no transparency.
void EncodeBmp(const ImageView& view, ByteSink& out);
// RGB, or RGBA for a transparent background.
void EncodePng(const ImageView& view, ByteSink& out);
// The same file a few rows at a time, so that a long save can tell how far
// it is: the header when made, then Encode's rows, the end after the last.
// The view must outlive the encoder.
class PngEncoder {
public:
    PngEncoder(const ImageView& view, ByteSink& out);
    ~PngEncoder();
    PngEncoder(const PngEncoder&) = delete;
    PngEncoder& operator=(const PngEncoder&) = delete;

    // The next `rows` rows, fewer at the end.
    void Encode(int rows);
    int RowsDone() const { return next_; }
    bool Done() const { return next_ == view_.Height; }

private:
    struct Context;
    ImageView view_;
    std::unique_ptr<Context> context_;
    int next_ = 0;
};
// Lossless; alpha for a transparent background.
void EncodeWebP(const ImageView& view, ByteSink& out);
// Exact colours up to 256 a picture (255 and one transparent index), else
// giflib's GifQuantizeBuffer.
void EncodeGif(const ImageView& view, ByteSink& out);

// The animations of the formats that have them; OpenAnimation picks.
class AnimationWriter;
// A WebP file states its size in 32 bits: it holds at most 4 GiB less 2 bytes.
// A smaller limit serves tests.
constexpr std::uint64_t WebPFileLimit = (std::uint64_t(1) << 32) - 2;
std::unique_ptr<AnimationWriter> OpenWebPAnimation(const std::string& path, int fps,
                                                   std::uint64_t sizeLimit = WebPFileLimit);
std::unique_ptr<AnimationWriter> OpenWebPAnimation(std::unique_ptr<FileLikeSink> sink, const std::string& name, int fps,
                                                   std::uint64_t sizeLimit = WebPFileLimit);
std::unique_ptr<AnimationWriter> OpenGifAnimation(std::unique_ptr<FileLikeSink> sink, int fps);
// H.264 in MP4 or VP9 in WebM at the constant rate factor `quality`, through
// FFmpeg's libraries; where the build has none, it throws FileError.
std::unique_ptr<AnimationWriter> OpenVideo(ImageFormat format, std::unique_ptr<FileLikeSink> sink,
                                           const std::string& name, int fps, int quality,
                                           const std::atomic<bool>* stop);

} // namespace sinevane
