#include <spng.h>
#include <zlib.h>

#include <memory>
#include <string>
#include <vector>

#include "file_io.h"
#include "image_encoders.h"
#include "sink_guard.h"

namespace sinevane {

namespace {

// Chosen by the export benchmark on typical figures (long runs of white and
// of the grid's colours): level 1 with the "up" filter alone is about as
// small as the default settings and several times faster; PAETH or an
// adaptive choice costs more than it saves.
constexpr int CompressionLevel = 1;
constexpr int FilterChoice = SPNG_FILTER_CHOICE_UP;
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

} // namespace

void EncodePng(const ImageView& view, ByteSink& out)
{
    const std::unique_ptr<spng_ctx, ContextFree> ctx(spng_ctx_new(SPNG_CTX_ENCODER));
    if (!ctx) throw FileError("Cannot encode the image as PNG: out of memory");
    SinkGuard sink(out);
    const bool alpha = view.Transparent();
    spng_ihdr ihdr{};
    ihdr.width = uint32_t(view.Width);
    ihdr.height = uint32_t(view.Height);
    ihdr.bit_depth = 8;
    ihdr.color_type = alpha ? SPNG_COLOR_TYPE_TRUECOLOR_ALPHA : SPNG_COLOR_TYPE_TRUECOLOR;
    int error = spng_set_png_stream(ctx.get(), WriteToSink, &sink);
    if (!error) error = spng_set_ihdr(ctx.get(), &ihdr);
    if (!error) error = spng_set_option(ctx.get(), SPNG_IMG_COMPRESSION_LEVEL, CompressionLevel);
    if (!error) error = spng_set_option(ctx.get(), SPNG_IMG_COMPRESSION_STRATEGY, CompressionStrategy);
    if (!error) error = spng_set_option(ctx.get(), SPNG_FILTER_CHOICE, FilterChoice);
    if (!error) error = spng_encode_image(ctx.get(), nullptr, 0, SPNG_FMT_PNG,
                                          SPNG_ENCODE_PROGRESSIVE | SPNG_ENCODE_FINALIZE);
    if (error) {
        sink.Rethrow();
        Fail(error);
    }

    const std::size_t channels = alpha ? 4 : 3;
    std::vector<uint8_t> row(std::size_t(view.Width) * channels);
    std::vector<uint8_t> touched(alpha ? std::size_t(view.Width) : 0);
    for (int r = 0; r < view.Height; ++r) {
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
        error = spng_encode_row(ctx.get(), row.data(), row.size());
        if (error && error != SPNG_EOI) {
            sink.Rethrow();
            Fail(error);
        }
    }
    sink.Rethrow();
}

} // namespace sinevane
