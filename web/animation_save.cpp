#include "web/animation_save.h"

#include <algorithm>
#include <string>

#include "export/image_formats.h"
#include "core/render_figure.h"
#include "export/surface_view.h"

namespace sinevane {

void PieceSink::Write(std::span<const std::byte> bytes)
{
    if (!appending_ || pieces_.empty()) {
        pieces_.push_back({size_, {}});
        appending_ = true;
    }
    std::vector<std::byte>& last = pieces_.back().Bytes;
    last.insert(last.end(), bytes.begin(), bytes.end());
    size_ += bytes.size();
}

void PieceSink::WriteAt(std::uint64_t offset, std::span<const std::byte> bytes)
{
    pieces_.push_back({offset, {bytes.begin(), bytes.end()}});
    appending_ = false;
}

namespace {

// Bytes a pixel, from the memory sinevane-render takes on one thread for a
// frame of the typical figure at 2048 to 8192 pixels a side, and its files.
constexpr double SurfaceBytes = 6.5;  // colour and depth
constexpr double WebPWorkBytes = 9;   // the lossless encoder's picture, hashes and references
constexpr double GifWorkBytes = 6;    // indices, and the quantiser's planes where the colours are many
constexpr double VideoWorkBytes = 8;  // a frame handed to the browser's encoder, and one waiting
// A file's bytes a pixel of each frame.
constexpr double PngFileBytes = 0.06;
constexpr double WebPFileBytes = 0.09;
constexpr double GifFileBytes = 0.26;
constexpr double VideoFileBytes = 0.05; // the page's bit rate: 0.4 bits a pixel a frame

} // namespace

SaveCost CostOf(ImageFormat format, int side, int frames, bool streamed)
{
    const double pixels = double(side) * double(side);
    double work = 0;
    double file = 0;
    switch (format) {
    case ImageFormat::Png: file = PngFileBytes; break;
    case ImageFormat::WebP: work = WebPWorkBytes, file = WebPFileBytes; break;
    case ImageFormat::Gif: work = GifWorkBytes, file = GifFileBytes; break;
    case ImageFormat::Mp4:
    case ImageFormat::WebM: work = VideoWorkBytes, file = VideoFileBytes; break;
    case ImageFormat::Bmp: file = 4; break;
    case ImageFormat::Svg:
    case ImageFormat::Stl:
    case ImageFormat::Obj: break;
    }
    const double count = std::max(frames, 1);
    const double fileBytes = pixels * file * count;
    // Streamed, a frame's bytes at most wait for the page to take them.
    const double held = streamed ? pixels * file : fileBytes;
    return {pixels * (SurfaceBytes + work) + held, fileBytes};
}

AnimationSave::AnimationSave(ImageFormat format, const DrawingSettings& base, const SweepMotion& motion, int frames,
                             int fps, int side, Background background, bool streamed)
    : base_(base)
    , motion_(motion)
    , frames_(frames)
    , side_(side)
    , background_(background)
    , renderer_(MakeRenderer(side))
{
    std::unique_ptr<FileLikeSink> sink;
    if (streamed) {
        auto pieces = std::make_unique<PieceSink>();
        pieces_ = pieces.get();
        sink = std::move(pieces);
    } else {
        auto memory = std::make_unique<MemorySink>();
        whole_ = memory.get();
        sink = std::move(memory);
    }
    writer_ = OpenAnimation(format, std::move(sink), std::string("sinevane.") + FormatInfo(format).Extension, fps);
}

void AnimationSave::Add(int count)
{
    if (Done()) return;
    for (const int last = std::min(frames_, next_ + std::max(count, 0)); next_ < last; ++next_) {
        const DrawingSettings frame = FrameSettings(base_, motion_, next_, frames_);
        RenderFigure(*renderer_, frame);
        writer_->Add(writer_->Prepare(SurfaceView(*renderer_, background_, frame)), next_);
    }
    if (Done()) writer_->Finish();
}

PictureSave::PictureSave(const DrawingSettings& settings, int side, Background background, int threads)
    : side_(side)
    , renderer_(MakeRenderer(side, threads))
{
    RenderFigure(*renderer_, settings);
    encoder_ = std::make_unique<PngEncoder>(SurfaceView(*renderer_, background, settings), file_);
}

void PictureSave::Add(int rows) { encoder_->Encode(rows); }

} // namespace sinevane
