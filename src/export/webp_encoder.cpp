#include <webp/encode.h>

#include <string>
#include <vector>

#include "core/file_io.h"
#include "export/image_encoders.h"
#include "export/sink_guard.h"
#include "export/webp_container.h"
#include "core/little_endian.h"

namespace sinevane {

namespace {

// The least effort: even so a frame takes longer to encode than a heavy
// figure takes to draw, which is why each worker encodes its own frames.
constexpr int EncoderMethod = 0;
constexpr float EncoderEffort = 0;

[[noreturn]] void Fail(const std::string& what)
{
    throw FileError("Cannot encode the image as WebP: " + what);
}

int WriteToSink(const uint8_t* data, std::size_t size, const WebPPicture* picture)
{
    return static_cast<SinkGuard*>(picture->custom_ptr)->Write(data, size) ? 1 : 0;
}

// Opaque words whose top byte is already 0xFF are the ARGB words the library
// wants: the renderer keeps every composed colour so.
bool IsOpaqueArgb(const ImageView& view)
{
    if (view.Transparent() || view.Stride < view.Width) return false;
    for (int r = 0; r < view.Height; ++r) {
        const uint32_t* row = view.Row(r);
        uint32_t all = 0xFFFFFFFFu;
        for (int column = 0; column < view.Width; ++column) all &= row[column];
        if ((all >> 24) != 0xFF) return false;
    }
    return true;
}

// The library wants the whole picture as ARGB words. A pen colour from a
// settings file may carry a top byte of its own; the picture shows only the
// colour, as PNG and BMP viewers do.
std::vector<uint32_t> ToArgb(const ImageView& view)
{
    std::vector<uint32_t> argb(std::size_t(view.Width) * std::size_t(view.Height));
    std::vector<uint8_t> touched(std::size_t(view.Width), 1);
    for (int r = 0; r < view.Height; ++r) {
        const uint32_t* from = view.Row(r);
        if (view.Transparent()) view.Coverage(r, touched.data());
        uint32_t* to = argb.data() + std::size_t(r) * std::size_t(view.Width);
        for (int column = 0; column < view.Width; ++column) {
            to[column] = (touched[std::size_t(column)] ? 0xFF000000u : 0) | (from[column] & 0x00FFFFFFu);
        }
    }
    return argb;
}

} // namespace

namespace {

void EncodePixels(const ImageView& view, ByteSink& out);

} // namespace

// With a link the picture needs the extended container, whose header
// states the sizes, so it is encoded first and wrapped.
void EncodeWebP(const ImageView& view, ByteSink& out)
{
    if (view.Link.empty()) return EncodePixels(view, out);
    MemorySink plain;
    EncodePixels(view, plain);
    const std::span<const std::byte> image = ImageChunks(plain.Bytes);
    const std::vector<std::byte> xmp = XmpChunk(view.Link);
    std::vector<std::byte> header;
    PutExtendedHeader(header, uint8_t(XmpFlag | (view.Transparent() ? AlphaFlag : 0)), view.Width, view.Height);
    const uint64_t size = header.size() + image.size() + xmp.size() - ChunkHeaderSize;
    if (size > WebPFileLimit - ChunkHeaderSize) Fail("the picture is too large for a WebP file");
    std::vector<std::byte> riffSize;
    PutLE32(riffSize, uint32_t(size));
    std::copy(riffSize.begin(), riffSize.end(), header.begin() + 4);
    out.Write(header);
    out.Write(image);
    out.Write(xmp);
}

namespace {

void EncodePixels(const ImageView& view, ByteSink& out)
{
    // Read in place where the words serve as they are: a copy would be a
    // picture's worth of memory more on every thread that encodes.
    std::vector<uint32_t> argb;
    const uint32_t* pixels = view.Row0;
    std::ptrdiff_t stride = view.Stride;
    if (!IsOpaqueArgb(view)) {
        argb = ToArgb(view);
        pixels = argb.data();
        stride = view.Width;
    }

    WebPConfig config;
    WebPPicture picture;
    if (!WebPConfigInit(&config) || !WebPPictureInit(&picture)) Fail("the library does not match its header");
    config.lossless = 1;
    config.method = EncoderMethod;
    config.quality = EncoderEffort;
    config.exact = 1; // colours under transparent pixels stay; and the words are only read
    // Only sizes the library's first output buffer, at one byte a pixel
    // rather than two; a figure compresses well below either.
    config.image_hint = WEBP_HINT_GRAPH;
    picture.use_argb = 1;
    picture.width = view.Width;
    picture.height = view.Height;
    picture.argb = const_cast<uint32_t*>(pixels);
    picture.argb_stride = int(stride);
    SinkGuard sink(out);
    picture.writer = WriteToSink;
    picture.custom_ptr = &sink;
    const bool encoded = WebPEncode(&config, &picture) != 0;
    const int error = picture.error_code;
    WebPPictureFree(&picture);
    sink.Rethrow();
    if (!encoded) Fail("error " + std::to_string(error));
}

} // namespace

} // namespace sinevane
