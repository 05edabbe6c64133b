#pragma once
// A sweep as one animated file (a looping WebP or GIF, or a video), written in
// frame order.
// The heavy part of each frame is prepared by the thread that rendered it, so
// it runs on every core; the writer only appends prepared frames.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "export/image_formats.h"

namespace sinevane {

// A frame ready to append: a lossless WebP picture, or a GIF palette with one
// index a pixel.
struct AnimationFrame {
    std::vector<std::byte> Picture;
    int Width = 0;
    int Height = 0;
    std::vector<uint32_t> Colours; // 0xRRGGBB
    int Transparent = -1;          // the index of transparent pixels, or none
    std::vector<uint8_t> Indices;  // row by row
    std::string Link;              // the view's, which a WebP animation carries once
};

class AnimationWriter {
public:
    virtual ~AnimationWriter() = default;

    // Safe on any number of threads at once. Throws FileError.
    virtual AnimationFrame Prepare(const ImageView& view) const = 0;
    // Frames come in order, numbered from 0. Throws FileError.
    virtual void Add(AnimationFrame frame, int index) = 0;
    // Puts the whole file in place; a writer destroyed before leaves nothing.
    virtual void Finish() = 0;
};

// Throws FileError when the file cannot be started. `quality` is a video's
// constant rate factor; once `stop` is set, writing the file fails.
std::unique_ptr<AnimationWriter> OpenAnimation(ImageFormat format, const std::string& path, int fps,
                                               int quality = DefaultVideoQuality,
                                               const std::atomic<bool>* stop = nullptr);
// The same file into `sink`, which messages call `name`: the page for the
// browser keeps it in memory.
std::unique_ptr<AnimationWriter> OpenAnimation(ImageFormat format, std::unique_ptr<FileLikeSink> sink,
                                               const std::string& name, int fps, int quality = DefaultVideoQuality,
                                               const std::atomic<bool>* stop = nullptr);

// Whether this build writes video: FFmpeg's libraries are not everywhere.
// Where it does not, why a video format is refused.
bool VideoBuiltIn();
std::string NoVideoReason(ImageFormat format);

// When frame `frame` starts, in whole units of 1/unitsPerSecond s: each start
// is rounded on its own, so the rounding never adds up over the frames.
int64_t FrameStart(int64_t frame, int fps, int unitsPerSecond);

} // namespace sinevane
