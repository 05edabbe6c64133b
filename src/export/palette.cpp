/*
 * Finds out whether a picture's colours fit one palette exactly, and turns its rows into palette
 * indices. ExactPalette gathers the distinct colours in order of appearance; MapRow then looks
 * each pixel up in the result. Pixels that Coverage leaves unmarked take no colour, only the
 * transparent index.
 */
#include "export/palette.h"

namespace sinevane {

std::optional<Palette> ExactPalette(const ImageView& view)
{
    Palette palette;
    // Starts as ones so that an opaque view, which has no Coverage to fill it, counts every pixel.
    std::vector<uint8_t> touched(std::size_t(view.Width), 1);
    bool anyTransparent = false;
    // No masked colour can equal this, so the first pixel is always looked up.
    uint32_t last = 0xFFFFFFFF;
    const std::size_t limit = view.Transparent() ? MaxPaletteColours - 1 : MaxPaletteColours;
    for (int r = 0; r < view.Height; ++r) {
        const uint32_t* from = view.Row(r);
        if (view.Transparent()) view.Coverage(r, touched.data());
        for (int column = 0; column < view.Width; ++column) {
            if (!touched[std::size_t(column)]) {
                anyTransparent = true;
                continue;
            }
            const uint32_t colour = from[column] & 0x00FFFFFFu;
            if (colour == last) continue;
            last = colour;
            if (palette.Index.Find(colour) >= 0) continue;
            // In an opaque view the 257th distinct colour ends the search; indices 0 to 255 still
            // fit a byte.
            if (palette.Colours.size() == limit) return std::nullopt;
            palette.Index.Insert(colour, uint8_t(palette.Colours.size()));
            palette.Colours.push_back(colour);
        }
    }
    if (anyTransparent) palette.Transparent = int(palette.Colours.size());
    return palette;
}

void MapRow(const ImageView& view, const Palette& palette, int row, uint8_t* touched, uint8_t* to)
{
    const uint32_t* from = view.Row(row);
    if (view.Transparent()) view.Coverage(row, touched);
    uint32_t last = 0xFFFFFFFF;
    uint8_t lastIndex = 0;
    for (std::size_t column = 0; column < std::size_t(view.Width); ++column) {
        if (view.Transparent() && !touched[column]) {
            to[column] = uint8_t(palette.Transparent);
            continue;
        }
        const uint32_t colour = from[column] & 0x00FFFFFFu;
        if (colour != last) {
            last = colour;
            // The palette must hold every drawn colour of the view, as a failed Find is not caught
            // here.
            lastIndex = uint8_t(palette.Index.Find(colour));
        }
        to[column] = lastIndex;
    }
}

} // namespace sinevane
