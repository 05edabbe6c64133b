// Treats the input as a small picture (its size, a few or many colours, which
// pixels are drawn), encodes it in every format and reads each file back with
// the libraries' own decoders: what comes back must be the picture.

#include <gif_lib.h>
#include <spng.h>
#include <webp/decode.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include "export/image_encoders.h"
#include "export/image_output.h"
#include "core/little_endian.h"

namespace {

using namespace sinevane;

// Builds one picture from the input, encodes it as PNG, WebP and GIF, and compares the decoded
// pixels with the ones it began with; an opaque picture is also written as BMP and its bytes are
// read directly. The decoders return RGBA, or nothing when they fail, and since a picture has at
// least one pixel, an empty result fails the size check in CheckSame. Alpha must match in each of
// the three decoded formats, while colours may differ only in a GIF with more colours than its
// table holds.
void Check(bool condition)
{
    if (!condition) std::abort();
}

// The view made from a picture points into words, and its Coverage callback keeps this, so the
// picture must stay in place and unchanged for as long as the view is used.
struct Picture {
    int width = 1, height = 1;
    std::vector<uint32_t> words;
    std::vector<uint8_t> drawn; // empty: opaque

    bool Drawn(std::size_t i) const { return drawn.empty() || drawn[i]; }
    ImageView View() const
    {
        ImageView view{width, height, words.data(), width, 0, {}};
        if (!drawn.empty()) {
            view.Coverage = [this](int row, uint8_t* touched) {
                std::copy_n(drawn.data() + std::size_t(row) * std::size_t(width), width, touched);
            };
        }
        return view;
    }
};

// Byte 0 and 1: width and height, 1..64. Byte 2: the number of colours
// (bit 7: transparent background). Then the colours, three bytes each, then
// one byte a pixel: its colour's number, and with bit 7 clear, not drawn.
Picture Read(const uint8_t* data, std::size_t size)
{
    Picture p;
    // Bytes past the end read as 0, so every input gives a picture: an empty one is a single
    // opaque black pixel.
    auto at = [&](std::size_t i) { return i < size ? data[i] : uint8_t(0); };
    p.width = at(0) % 64 + 1;
    p.height = at(1) % 64 + 1;
    const bool transparent = (at(2) & 0x80) != 0;
    // The low seven bits give 1 to 128 colours; 0x83 means four colours with a transparent
    // background.
    const int colours = at(2) % 0x80 + 1;
    std::vector<uint32_t> palette;
    for (int c = 0; c < colours; ++c) {
        const std::size_t i = 3 + 3 * std::size_t(c);
        // The colour's number goes into the top byte, which is no part of the colour. PNG, WebP
        // and GIF must ignore it, and two equal colours can still differ there.
        palette.push_back(uint32_t(at(i)) << 16 | uint32_t(at(i + 1)) << 8 | at(i + 2) | uint32_t(c) << 24);
    }
    const std::size_t pixels = std::size_t(p.width) * std::size_t(p.height);
    const std::size_t start = 3 + 3 * std::size_t(colours);
    for (std::size_t i = 0; i < pixels; ++i) {
        // Bit 7 takes part in the remainder: with three colours, 0x01 picks colour 1 but 0x81,
        // which is 129, picks colour 0. At 128 colours the palette goes unused and the byte only
        // says whether the pixel is drawn; the odd multiplier then gives each of the up to 4096
        // pixels its own colour, far more than a GIF table holds.
        const uint8_t b = at(start + i);
        // Many colours need more than the input holds: the position varies them.
        p.words.push_back(colours == 0x80 ? uint32_t(i * 0x9E3779B1u) & 0x00FFFFFFu : palette[b % colours]);
        if (transparent) p.drawn.push_back(b & 0x80);
    }
    return p;
}

// The decoded picture as RGBA, or empty.
std::vector<uint8_t> DecodePng(const std::vector<std::byte>& file)
{
    std::unique_ptr<spng_ctx, decltype(&spng_ctx_free)> ctx(spng_ctx_new(0), spng_ctx_free);
    std::size_t size = 0;
    if (spng_set_png_buffer(ctx.get(), file.data(), file.size()) ||
        spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &size)) {
        return {};
    }
    std::vector<uint8_t> rgba(size);
    // The flag applies the file's tRNS chunk; without it, transparency stored that way would come
    // back opaque.
    if (spng_decode_image(ctx.get(), rgba.data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS)) return {};
    return rgba;
}

std::vector<uint8_t> DecodeWebP(const std::vector<std::byte>& file)
{
    int width = 0, height = 0;
    uint8_t* pixels = WebPDecodeRGBA(reinterpret_cast<const uint8_t*>(file.data()), file.size(), &width, &height);
    if (!pixels) return {};
    std::vector<uint8_t> rgba(pixels, pixels + std::size_t(width) * std::size_t(height) * 4);
    WebPFree(pixels);
    return rgba;
}

// The read position in a file held elsewhere. It never passes the file's size, so the subtraction
// in ReadGif cannot wrap, and at the end a read returns 0.
struct Reading {
    const std::vector<std::byte>* file;
    std::size_t at = 0;
};

int ReadGif(GifFileType* gif, GifByteType* to, int length)
{
    auto* r = static_cast<Reading*>(gif->UserData);
    const std::size_t n = std::min(std::size_t(length), r->file->size() - r->at);
    std::memcpy(to, r->file->data() + r->at, n);
    r->at += n;
    return int(n);
}

std::vector<uint8_t> DecodeGif(const std::vector<std::byte>& file)
{
    Reading reading{&file};
    int error = 0;
    GifFileType* gif = DGifOpen(&reading, ReadGif, &error);
    if (!gif) return {};
    std::vector<uint8_t> rgba;
    if (DGifSlurp(gif) == GIF_OK && gif->ImageCount == 1) {
        const SavedImage& image = gif->SavedImages[0];
        const ColorMapObject* map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
        GraphicsControlBlock control{};
        // Set beforehand because an image without a graphics control block leaves it as it is; no
        // index equals this value, so every pixel is then opaque.
        control.TransparentColor = NO_TRANSPARENT_COLOR;
        DGifSavedExtensionToGCB(gif, 0, &control);
        const std::size_t pixels = std::size_t(image.ImageDesc.Width) * std::size_t(image.ImageDesc.Height);
        for (std::size_t i = 0; map && i < pixels; ++i) {
            const int index = image.RasterBits[i];
            const GifColorType c = map->Colors[index % map->ColorCount];
            rgba.insert(rgba.end(), {c.Red, c.Green, c.Blue, uint8_t(index == control.TransparentColor ? 0 : 255)});
        }
    }
    DGifCloseFile(gif, &error);
    return rgba;
}

// Alpha must be exactly 0 or 255. The colour under an undrawn pixel is free, as nobody sees it.
void CheckSame(const Picture& p, const std::vector<uint8_t>& rgba, bool exactColours)
{
    Check(rgba.size() == p.words.size() * 4);
    for (std::size_t i = 0; i < p.words.size(); ++i) {
        const uint8_t* got = &rgba[4 * i];
        Check(got[3] == (p.Drawn(i) ? 255 : 0));
        if (!p.Drawn(i) || !exactColours) continue;
        Check(got[0] == uint8_t(p.words[i] >> 16) && got[1] == uint8_t(p.words[i] >> 8) && got[2] == uint8_t(p.words[i]));
    }
}

std::size_t DrawnColours(const Picture& p)
{
    std::set<uint32_t> colours;
    for (std::size_t i = 0; i < p.words.size(); ++i) {
        if (p.Drawn(i)) colours.insert(p.words[i] & 0x00FFFFFFu);
    }
    return colours.size();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const Picture p = Read(data, size);
    const ImageView view = p.View();
    const bool anyTransparent = std::ranges::find(p.drawn, uint8_t(0)) != p.drawn.end();

    CheckSame(p, DecodePng(EncodeImage(ImageFormat::Png, view)), true);
    CheckSame(p, DecodeWebP(EncodeImage(ImageFormat::WebP, view)), true);
    // A GIF table has 256 entries and transparency takes one of them, so colours must be exact up
    // to 255 when some pixel is undrawn, otherwise up to 256.
    CheckSame(p, DecodeGif(EncodeImage(ImageFormat::Gif, view)), DrawnColours(p) <= (anyTransparent ? 255u : 256u));
    if (p.drawn.empty()) {
        const std::vector<std::byte> bmp = EncodeImage(ImageFormat::Bmp, view);
        Check(bmp.size() == BmpHeaderSize + p.words.size() * 4);
        for (int r = 0; r < p.height; ++r) {
            for (int c = 0; c < p.width; ++c) {
                // BMP rows run from the bottom up: in a picture 2 wide and 3 high, row 0, column 1
                // lies 4 * (2 * 2 + 1) = 20 bytes after the header. The whole word is compared,
                // top byte included.
                const std::size_t file = BmpHeaderSize + 4 * (std::size_t(p.height - 1 - r) * std::size_t(p.width) + std::size_t(c));
                Check(GetLE32(bmp, file) == p.words[std::size_t(r) * std::size_t(p.width) + std::size_t(c)]);
            }
        }
    }
    return 0;
}
