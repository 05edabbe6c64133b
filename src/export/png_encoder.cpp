#include <spng.h>
#include <zlib.h>

#include <memory>
#include <string>
#include <vector>

#include "core/file_io.h"
#include "export/image_encoders.h"
#include "export/palette.h"
#include "export/picture_settings.h"
#include "export/sink_guard.h"

namespace sinevane {

namespace {

// Chosen by the export benchmark on the typical figure, long runs of white
// around a few hundred colours. Deflate's time goes with the bytes it is
// given, so a picture whose colours fit a palette is written with one byte a
// pixel: half the size of Qt's file in a seventh of its time. Level 3 costs
// little more than level 1 and is a tenth smaller; level 6 is smaller still
// but a third slower. Every filter made these pictures larger and slower.
constexpr int CompressionLevel = 3;
constexpr int FilterChoice = SPNG_FILTER_CHOICE_NONE;
constexpr int CompressionStrategy = Z_DEFAULT_STRATEGY;

struct ContextFree {
    void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};

int WriteToSink(spng_ctx*, void* user, void* data, std::size_t length)
{
    return static_cast<SinkGuard*>(user)->Write(data, length) ? 0 : SPNG_IO_ERROR;
}

[[noreturn]] void Fail(int error)
{
    throw FileError(std::string("Cannot encode the image as PNG: ") + spng_strerror(error));
}

// The palette, and for a transparent background which entry is transparent.
int SetPalette(spng_ctx* ctx, const Palette& palette)
{
    spng_plte plte{};
    spng_trns trns{};
    for (const uint32_t colour : palette.Colours) {
        plte.entries[plte.n_entries++] = {uint8_t(colour >> 16), uint8_t(colour >> 8), uint8_t(colour), 0xFF};
    }
    if (palette.Transparent >= 0) {
        plte.entries[plte.n_entries++] = {0xFF, 0xFF, 0xFF, 0};
        for (uint32_t i = 0; i < plte.n_entries; ++i) trns.type3_alpha[i] = i == uint32_t(palette.Transparent) ? 0 : 0xFF;
        trns.n_type3_entries = plte.n_entries;
    }
    if (plte.n_entries == 0) plte.entries[plte.n_entries++] = {0, 0, 0, 0xFF}; // an empty picture
    int error = spng_set_plte(ctx, &plte);
    if (!error && palette.Transparent >= 0) error = spng_set_trns(ctx, &trns);
    return error;
}

} // namespace

void EncodePng(const ImageView& view, ByteSink& out)
{
    const std::unique_ptr<spng_ctx, ContextFree> ctx(spng_ctx_new(SPNG_CTX_ENCODER));
    if (!ctx) throw FileError("Cannot encode the image as PNG: out of memory");
    SinkGuard sink(out);
    const std::optional<Palette> palette = ExactPalette(view);
    const bool alpha = view.Transparent();
    spng_ihdr ihdr{};
    ihdr.width = uint32_t(view.Width);
    ihdr.height = uint32_t(view.Height);
    ihdr.bit_depth = 8;
    ihdr.color_type = palette ? SPNG_COLOR_TYPE_INDEXED
                              : alpha ? SPNG_COLOR_TYPE_TRUECOLOR_ALPHA : SPNG_COLOR_TYPE_TRUECOLOR;
    int error = spng_set_png_stream(ctx.get(), WriteToSink, &sink);
    if (!error) error = spng_set_ihdr(ctx.get(), &ihdr);
    if (!error && palette) error = SetPalette(ctx.get(), *palette);
    std::string link = view.Link;
    std::string none;
    spng_text text{};
    if (!link.empty()) {
        std::copy(LinkKeyword.begin(), LinkKeyword.end(), text.keyword);
        text.type = SPNG_ITXT;
        text.length = link.size();
        text.text = link.data();
        text.language_tag = none.data();
        text.translated_keyword = none.data();
        if (!error) error = spng_set_text(ctx.get(), &text, 1);
    }
    if (!error) error = spng_set_option(ctx.get(), SPNG_IMG_COMPRESSION_LEVEL, CompressionLevel);
    if (!error) error = spng_set_option(ctx.get(), SPNG_IMG_COMPRESSION_STRATEGY, CompressionStrategy);
    if (!error) error = spng_set_option(ctx.get(), SPNG_FILTER_CHOICE, FilterChoice);
    if (!error) error = spng_encode_image(ctx.get(), nullptr, 0, SPNG_FMT_PNG,
                                          SPNG_ENCODE_PROGRESSIVE | SPNG_ENCODE_FINALIZE);
    if (error) {
        sink.Rethrow();
        Fail(error);
    }

    const std::size_t channels = palette ? 1 : alpha ? 4 : 3;
    std::vector<uint8_t> row(std::size_t(view.Width) * channels);
    std::vector<uint8_t> touched(std::size_t(view.Width), 1);
    for (int r = 0; r < view.Height; ++r) {
        if (palette) {
            MapRow(view, *palette, r, touched.data(), row.data());
        } else {
            const uint32_t* from = view.Row(r);
            if (alpha) view.Coverage(r, touched.data());
            uint8_t* to = row.data();
            for (int column = 0; column < view.Width; ++column, to += channels) {
                const uint32_t word = from[column];
                to[0] = uint8_t(word >> 16);
                to[1] = uint8_t(word >> 8);
                to[2] = uint8_t(word);
                if (alpha) to[3] = touched[std::size_t(column)] ? 0xFF : 0;
            }
        }
        error = spng_encode_row(ctx.get(), row.data(), row.size());
        if (error && error != SPNG_EOI) {
            sink.Rethrow();
            Fail(error);
        }
    }
    sink.Rethrow();
}

} // namespace sinevane
