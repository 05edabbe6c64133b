/*
 * Encodes a picture as PNG through libspng, as many rows at a time as the caller asks for. The
 * constructor chooses between palette and direct colours, sets header, palette, link and options,
 * and starts a progressive encode; Encode then converts rows and hands them over in order, with
 * next_ marking where to go on. The compressed bytes come back through WriteToSink into the
 * SinkGuard. When libspng reports an error, the guard's Rethrow comes before Fail, so that the
 * sink's own error is preferred to a general one.
 */
#include <spng.h>
#include <zlib.h>

#include <algorithm>
#include <memory>
#include <optional>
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

// Frees the libspng context on every way out, a throw from the encoder's constructor included.
struct ContextFree {
    void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};

// Called by libspng, with the Context's SinkGuard as `user`. A failed write becomes an error code,
// which libspng hands back to the call that caused it.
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
        // The colours and the transparent entry together must fit the 256 entries; nothing here
        // checks it. A colour 0x336699 gives 0x33, 0x66, 0x99.
        plte.entries[plte.n_entries++] = {uint8_t(colour >> 16), uint8_t(colour >> 8), uint8_t(colour), 0xFF};
    }
    if (palette.Transparent >= 0) {
        // Added right after the colours, so that its place is the index in palette.Transparent:
        // with three colours at 0 to 2 it is 3.
        plte.entries[plte.n_entries++] = {0xFF, 0xFF, 0xFF, 0};
        // PNG lists palette alphas from entry 0 on, so the opaque entries before the transparent
        // one must be written too.
        for (uint32_t i = 0; i < plte.n_entries; ++i) trns.type3_alpha[i] = i == uint32_t(palette.Transparent) ? 0 : 0xFF;
        trns.n_type3_entries = plte.n_entries;
    }
    if (plte.n_entries == 0) plte.entries[plte.n_entries++] = {0, 0, 0, 0xFF}; // an empty picture
    int error = spng_set_plte(ctx, &plte);
    // The alphas belong to palette entries, so the palette has to be set first.
    if (!error && palette.Transparent >= 0) error = spng_set_trns(ctx, &trns);
    return error;
}

} // namespace

// libspng keeps the address of Sink, so the Context lives on the heap, where it stays put as long
// as Ctx may write.
struct PngEncoder::Context {
    explicit Context(ByteSink& out) : Sink(out) {}
    std::unique_ptr<spng_ctx, ContextFree> Ctx{spng_ctx_new(SPNG_CTX_ENCODER)};
    SinkGuard Sink;
    std::optional<Palette> Colours;
    std::vector<uint8_t> Row;
    std::vector<uint8_t> Touched;
};

PngEncoder::PngEncoder(const ImageView& view, ByteSink& out) : view_(view), context_(std::make_unique<Context>(out))
{
    spng_ctx* ctx = context_->Ctx.get();
    if (!ctx) throw FileError("Cannot encode the image as PNG: out of memory");
    // Settled first, because the colour type, the palette and the size of a row all follow from
    // it.
    context_->Colours = ExactPalette(view);
    const std::optional<Palette>& palette = context_->Colours;
    const bool alpha = view.Transparent();
    spng_ihdr ihdr{};
    ihdr.width = uint32_t(view.Width);
    ihdr.height = uint32_t(view.Height);
    ihdr.bit_depth = 8;
    ihdr.color_type = palette ? SPNG_COLOR_TYPE_INDEXED
                              : alpha ? SPNG_COLOR_TYPE_TRUECOLOR_ALPHA : SPNG_COLOR_TYPE_TRUECOLOR;
    // From here the first error is kept and the remaining calls are skipped, down to the one test
    // at the end.
    int error = spng_set_png_stream(ctx, WriteToSink, &context_->Sink);
    if (!error) error = spng_set_ihdr(ctx, &ihdr);
    if (!error && palette) error = SetPalette(ctx, *palette);
    // The text's fields point to characters that are not const, hence a copy of the link; both
    // strings outlive the calls below that use them.
    std::string link = view.Link;
    std::string none;
    // Zeroed, which ends the keyword with a NUL that the copy does not write and leaves the text
    // uncompressed, as LinkInItxt requires.
    spng_text text{};
    if (!link.empty()) {
        std::copy(LinkKeyword.begin(), LinkKeyword.end(), text.keyword);
        text.type = SPNG_ITXT;
        text.length = link.size();
        text.text = link.data();
        text.language_tag = none.data();
        text.translated_keyword = none.data();
        if (!error) error = spng_set_text(ctx, &text, 1);
    }
    if (!error) error = spng_set_option(ctx, SPNG_IMG_COMPRESSION_LEVEL, CompressionLevel);
    if (!error) error = spng_set_option(ctx, SPNG_IMG_COMPRESSION_STRATEGY, CompressionStrategy);
    if (!error) error = spng_set_option(ctx, SPNG_FILTER_CHOICE, FilterChoice);
    // Without a buffer this only starts the encode: the rows follow through spng_encode_row, and
    // the last one also finishes the file. The options must be set before it.
    if (!error) error = spng_encode_image(ctx, nullptr, 0, SPNG_FMT_PNG, SPNG_ENCODE_PROGRESSIVE | SPNG_ENCODE_FINALIZE);
    if (error) {
        context_->Sink.Rethrow();
        Fail(error);
    }
    // Must agree with the colour type above and with Encode, since libspng is given row.size() as
    // the length. A width of 800 makes 800, 3200 or 2400 bytes.
    const std::size_t channels = palette ? 1 : alpha ? 4 : 3;
    context_->Row.resize(std::size_t(view.Width) * channels);
    context_->Touched.assign(std::size_t(view.Width), 1);
}

// Defined here because unique_ptr needs the whole Context to destroy it.
PngEncoder::~PngEncoder() = default;

// Takes up to `rows` more rows, from where the last call ended. A negative count encodes none, and
// one too large stops at the last row: with a height of 100 and next_ at 96, asking for 16 encodes
// 4.
void PngEncoder::Encode(int rows)
{
    spng_ctx* ctx = context_->Ctx.get();
    const std::optional<Palette>& palette = context_->Colours;
    const bool alpha = view_.Transparent();
    const std::size_t channels = palette ? 1 : alpha ? 4 : 3;
    std::vector<uint8_t>& row = context_->Row;
    std::vector<uint8_t>& touched = context_->Touched;
    for (const int last = std::min(view_.Height, next_ + std::max(rows, 0)); next_ < last; ++next_) {
        const int r = next_;
        if (palette) {
            MapRow(view_, *palette, r, touched.data(), row.data());
        } else {
            const uint32_t* from = view_.Row(r);
            if (alpha) view_.Coverage(r, touched.data());
            uint8_t* to = row.data();
            for (int column = 0; column < view_.Width; ++column, to += channels) {
                const uint32_t word = from[column];
                to[0] = uint8_t(word >> 16);
                to[1] = uint8_t(word >> 8);
                to[2] = uint8_t(word);
                if (alpha) to[3] = touched[std::size_t(column)] ? 0xFF : 0;
            }
        }
        const int error = spng_encode_row(ctx, row.data(), row.size());
        // SPNG_EOI is how libspng answers the last row, an end and not a failure.
        if (error && error != SPNG_EOI) {
            context_->Sink.Rethrow();
            Fail(error);
        }
    }
    // At the end the sink is asked even if libspng reported no error.
    if (Done()) context_->Sink.Rethrow();
}

void EncodePng(const ImageView& view, ByteSink& out)
{
    PngEncoder encoder(view, out);
    encoder.Encode(view.Height);
}

} // namespace sinevane
