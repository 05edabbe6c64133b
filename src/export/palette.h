#pragma once
// The colours of a picture when one palette of 256 holds them all, one entry
// standing for transparent pixels where there are any; PNG and GIF then write
// a byte a pixel instead of three, and lose nothing.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "export/image_view.h"

namespace sinevane {

constexpr int MaxPaletteColours = 256;

// Up to 256 colours and their indices: open addressing, four times the room.
class ColourIndex {
public:
    int Find(uint32_t colour) const
    {
        for (std::size_t slot = Slot(colour);; slot = (slot + 1) % Slots) {
            if (keys_[slot] == 0) return -1;
            if (keys_[slot] == (colour | Used)) return values_[slot];
        }
    }
    void Insert(uint32_t colour, uint8_t index)
    {
        std::size_t slot = Slot(colour);
        while (keys_[slot] != 0) slot = (slot + 1) % Slots;
        keys_[slot] = colour | Used;
        values_[slot] = index;
    }

private:
    static constexpr std::size_t Slots = 4 * MaxPaletteColours;
    static constexpr uint32_t Used = 0x01000000;
    static std::size_t Slot(uint32_t colour) { return (colour * 2654435761u) >> 22; }

    std::array<uint32_t, Slots> keys_{};
    std::array<uint8_t, Slots> values_{};
};

struct Palette {
    std::vector<uint32_t> Colours; // 0xRRGGBB, in the order first met
    int Transparent = -1;          // the index after the colours, or none
    ColourIndex Index;
};

// None when the picture has more colours than fit.
std::optional<Palette> ExactPalette(const ImageView& view);

// One row's indices; `touched` is room for the row's coverage.
void MapRow(const ImageView& view, const Palette& palette, int row, uint8_t* touched, uint8_t* to);

} // namespace sinevane
