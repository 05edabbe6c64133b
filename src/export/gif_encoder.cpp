#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "export/animation.h"
#include "core/file_io.h"
#include "export/image_encoders.h"
#include "export/image_output.h"
#include "export/palette.h"
#include "export/sink_guard.h"

namespace sinevane {

namespace {

// Centiseconds: GIF delays are whole hundredths of a second.
constexpr int DelayUnits = 100;

[[noreturn]] void Fail(const std::string& what)
{
    throw FileError("Cannot encode the image as GIF: " + what);
}

// Where each pixel's index comes from: the exact colours, or the quantiser's
// picture of indices.
struct GifColours {
    // After a reduction only its Colours and Transparent are filled. Index stays empty, so MapRow
    // cannot serve such a palette.
    Palette Exact;
    std::vector<uint8_t> Quantised; // one index a pixel when the colours were reduced
};

// More colours than a GIF holds: giflib's own median-cut quantiser,
// GifQuantizeBuffer, which needs the whole picture as three planes.
GifColours QuantisedPalette(const ImageView& view)
{
    const std::size_t pixels = std::size_t(view.Width) * std::size_t(view.Height);
    std::vector<GifByteType> red(pixels), green(pixels), blue(pixels);
    std::vector<uint8_t> transparent(view.Transparent() ? pixels : 0);
    for (int r = 0; r < view.Height; ++r) {
        const uint32_t* from = view.Row(r);
        const std::size_t at = std::size_t(r) * std::size_t(view.Width);
        if (view.Transparent()) view.Coverage(r, transparent.data() + at);
        for (int column = 0; column < view.Width; ++column) {
            red[at + std::size_t(column)] = GifByteType(from[column] >> 16);
            green[at + std::size_t(column)] = GifByteType(from[column] >> 8);
            blue[at + std::size_t(column)] = GifByteType(from[column]);
        }
    }
    GifColours palette;
    palette.Quantised.resize(pixels);
    std::array<GifColorType, MaxPaletteColours> colours{};
    int size = view.Transparent() ? MaxPaletteColours - 1 : MaxPaletteColours;
    // The quantiser sorts through a static of its own: frames quantised on
    // two threads at once would take each other's axis and differ run to run.
    static std::mutex quantiser;
    const std::lock_guard hold(quantiser);
    if (GifQuantizeBuffer(unsigned(view.Width), unsigned(view.Height), &size, red.data(), green.data(), blue.data(),
                          palette.Quantised.data(), colours.data()) == GIF_ERROR) {
        Fail("the colours could not be reduced");
    }
    if (view.Transparent()) {
        palette.Exact.Transparent = size;
        for (std::size_t i = 0; i < pixels; ++i) {
            if (!transparent[i]) palette.Quantised[i] = uint8_t(size);
        }
    }
    // The quantiser works on five bits a channel, so even a box of pure white
    // comes out grey: each entry becomes the mean of the pixels it stands for.
    std::array<std::array<uint64_t, 4>, MaxPaletteColours> sums{};
    for (std::size_t i = 0; i < pixels; ++i) {
        auto& sum = sums[palette.Quantised[i]];
        sum[0] += red[i];
        sum[1] += green[i];
        sum[2] += blue[i];
        ++sum[3];
    }
    for (int i = 0; i < size; ++i) {
        const auto& sum = sums[std::size_t(i)];
        const GifColorType& c = colours[std::size_t(i)];
        const auto mean = [&](std::size_t channel) { return uint32_t((sum[channel] + sum[3] / 2) / sum[3]); };
        palette.Exact.Colours.push_back(sum[3] == 0 ? uint32_t(c.Red) << 16 | uint32_t(c.Green) << 8 | c.Blue
                                              : mean(0) << 16 | mean(1) << 8 | mean(2));
    }
    return palette;
}

GifColours MakePalette(const ImageView& view)
{
    // Quantised is left empty here, and GifRow takes that as the sign to look colours up through
    // MapRow.
    if (std::optional<Palette> exact = ExactPalette(view)) return {std::move(*exact), {}};
    return QuantisedPalette(view);
}

// One row of indices.
void GifRow(const ImageView& view, const GifColours& palette, int r, uint8_t* touched, uint8_t* to)
{
    const std::size_t width = std::size_t(view.Width);
    if (palette.Quantised.empty()) MapRow(view, palette.Exact, r, touched, to);
    else std::copy_n(palette.Quantised.data() + std::size_t(r) * width, width, to);
}

int WriteToSink(GifFileType* gif, const GifByteType* data, int length)
{
    // giflib counts a write as failed when the number returned differs from `length`, so 0 reports
    // the sink's failure through its C code.
    return static_cast<SinkGuard*>(gif->UserData)->Write(data, std::size_t(length)) ? length : 0;
}

// A GIF file on a sink through giflib: the screen once, then pictures.
class GifWriter {
public:
    explicit GifWriter(ByteSink& out) : sink_(out)
    {
        int error = 0;
        // giflib keeps this address as UserData for every later write, so the writer must stay
        // where it was built; hence the deleted copies.
        gif_ = EGifOpen(&sink_, WriteToSink, &error);
        if (!gif_) Fail(GifErrorString(error));
        // Must precede Screen, which writes the version in the header; the extension blocks used
        // below belong to GIF89a.
        EGifSetGifVersion(gif_, true);
    }
    ~GifWriter()
    {
        // Reached with an open file only when Close was not called, for instance while an
        // exception unwinds. The result is dropped because a destructor must not throw.
        if (gif_) EGifCloseFile(gif_, nullptr);
    }
    GifWriter(const GifWriter&) = delete;
    GifWriter& operator=(const GifWriter&) = delete;

    void Screen(int width, int height, bool looping)
    {
        // No global colour map is given, so each picture has to bring its own, as Picture does.
        Check(EGifPutScreenDesc(gif_, width, height, 8, 0, nullptr));
        if (!looping) return;
        static const GifByteType Application[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
        static const GifByteType Loop[] = {1, 0, 0}; // repeat endlessly
        // The leader, its blocks and the trailer form one extension and must stay in this order,
        // ahead of the first picture.
        Check(EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE));
        Check(EGifPutExtensionBlock(gif_, sizeof Application, Application));
        Check(EGifPutExtensionBlock(gif_, sizeof Loop, Loop));
        Check(EGifPutExtensionTrailer(gif_));
    }

    // `delay` in hundredths of a second, or none for a still picture. Rows
    // come from `row`, which fills its buffer with a row's indices.
    template <class RowSource>
    void Picture(int width, int height, const std::vector<uint32_t>& colours, int transparent,
                 std::optional<int> delay, RowSource row)
    {
        // The control block applies to the picture that follows it, so it goes out before the
        // image description. An opaque still needs none.
        if (delay || transparent >= 0) {
            GraphicsControlBlock control{};
            // Each frame is whole: with transparency the one before must go first.
            control.DisposalMode = transparent >= 0 && delay ? DISPOSE_BACKGROUND : DISPOSE_DO_NOT;
            control.DelayTime = delay.value_or(0);
            control.TransparentColor = transparent >= 0 ? transparent : NO_TRANSPARENT_COLOR;
            GifByteType extension[4];
            const std::size_t size = EGifGCBToExtension(&control, extension);
            Check(EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, int(size), extension));
        }
        // The transparent index takes a slot of its own just past the colours: four colours with
        // transparent index 4 use five entries, and the map grows 2, 4, 8. giflib accepts only
        // powers of two. Spare entries stay black.
        const std::size_t used = colours.size() + (transparent >= 0 && std::size_t(transparent) == colours.size());
        int mapSize = 2;
        while (std::size_t(mapSize) < used) mapSize *= 2;
        std::vector<GifColorType> entries(std::size_t(mapSize), GifColorType{0, 0, 0});
        for (std::size_t i = 0; i < colours.size(); ++i) {
            entries[i] = GifColorType{GifByteType(colours[i] >> 16), GifByteType(colours[i] >> 8),
                                      GifByteType(colours[i])};
        }
        ColorMapObject* map = GifMakeMapObject(mapSize, entries.data());
        if (!map) Fail("out of memory");
        const int described = EGifPutImageDesc(gif_, 0, 0, width, height, false, map);
        // giflib has made its own copy by now. Freeing comes before the check because Check may
        // throw, and the map would leak.
        GifFreeMapObject(map);
        Check(described);
        std::vector<GifPixelType> line(static_cast<std::size_t>(width));
        for (int r = 0; r < height; ++r) {
            row(r, line.data());
            Check(EGifPutLine(gif_, line.data(), width));
        }
    }

    void Close()
    {
        int error = 0;
        // The pointer is cleared before anything can throw, so the destructor cannot close the
        // file a second time. Nothing more may be written through this object afterwards.
        const int closed = EGifCloseFile(std::exchange(gif_, nullptr), &error);
        // Asked before giflib's result is looked at, so a failure held from the sink is raised
        // even if the close reported success.
        sink_.Rethrow();
        if (closed == GIF_ERROR) Fail(GifErrorString(error));
    }

private:
    void Check(int result)
    {
        if (result != GIF_ERROR) return;
        // The sink's own error goes first, since giflib could only say that a write failed.
        sink_.Rethrow();
        Fail(GifErrorString(gif_->Error));
    }

    SinkGuard sink_;
    GifFileType* gif_ = nullptr;
};

// Frames go to the file as they come, so memory stays bounded however long
// the sweep; the file is put in place at the end.
class GifAnimation : public AnimationWriter {
public:
    GifAnimation(std::unique_ptr<FileLikeSink> file, int fps) : file_(std::move(file)), writer_(*file_), fps_(fps) {}

    AnimationFrame Prepare(const ImageView& view) const override
    {
        // Touches neither the writer nor the file. The frame gets its own copy of the indices and
        // colours, so the view is not needed once this returns.
        const GifColours palette = MakePalette(view);
        AnimationFrame frame;
        frame.Width = view.Width;
        frame.Height = view.Height;
        frame.Colours = palette.Exact.Colours;
        frame.Transparent = palette.Exact.Transparent;
        frame.Indices.resize(std::size_t(view.Width) * std::size_t(view.Height));
        std::vector<uint8_t> touched(std::size_t(view.Width));
        for (int r = 0; r < view.Height; ++r) {
            GifRow(view, palette, r, touched.data(), frame.Indices.data() + std::size_t(r) * std::size_t(view.Width));
        }
        return frame;
    }

    void Add(AnimationFrame frame, int index) override
    {
        // The first frame fixes the screen size for the whole file. Frames must come in order from
        // index 0, as each is written at once.
        if (index == 0) writer_.Screen(frame.Width, frame.Height, true);
        // Taking the difference of two start times keeps rounding from piling up: the delays of
        // frames 0, 1 and 2 add up to exactly FrameStart(3) - FrameStart(0).
        const int delay = int(FrameStart(index + 1, fps_, DelayUnits) - FrameStart(index, fps_, DelayUnits));
        const std::size_t width = std::size_t(frame.Width);
        writer_.Picture(frame.Width, frame.Height, frame.Colours, frame.Transparent, delay,
                        [&](int r, uint8_t* to) { std::copy_n(frame.Indices.data() + std::size_t(r) * width, width, to); });
    }

    void Finish() override
    {
        // Closing writes the trailer through the sink, so it must precede Commit. If it throws,
        // the file is not committed.
        writer_.Close();
        file_->Commit();
    }

private:
    std::unique_ptr<FileLikeSink> file_;
    // Must be declared after file_: it is built on *file_, and being destroyed first it can still
    // write to the sink when its destructor closes the GIF.
    GifWriter writer_;
    int fps_;
};

} // namespace

void EncodeGif(const ImageView& view, ByteSink& out)
{
    // Settled before the writer opens, so a failed reduction leaves the sink untouched. The rows
    // are read from the view again below, so its pixels must not change in between.
    const GifColours palette = MakePalette(view);
    GifWriter writer(out);
    writer.Screen(view.Width, view.Height, false);
    std::vector<uint8_t> touched(std::size_t(view.Width));
    writer.Picture(view.Width, view.Height, palette.Exact.Colours, palette.Exact.Transparent, std::nullopt,
                   [&](int r, uint8_t* to) { GifRow(view, palette, r, touched.data(), to); });
    writer.Close();
}

std::unique_ptr<AnimationWriter> OpenGifAnimation(std::unique_ptr<FileLikeSink> sink, int fps)
{
    return std::make_unique<GifAnimation>(std::move(sink), fps);
}

} // namespace sinevane
