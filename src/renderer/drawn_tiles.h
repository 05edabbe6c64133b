#pragma once
// Which tiles of a surface were drawn on since the last clear, so that a clear
// whitens only those: a figure covers a fraction of its surface, and clearing
// all of a large one costs more than drawing the figure.

#include <cstdint>
#include <vector>

namespace sinevane {

class DrawnTiles {
public:
    static constexpr int Shift = 5;
    static constexpr int Tile = 1 << Shift; // pixels across and down

    // Every tile counts as drawn: a new surface has not been cleared.
    explicit DrawnTiles(int side)
        : side_(side)
        , across_((side + Tile - 1) / Tile)
        , marks_(std::size_t(across_) * std::size_t(across_), 1)
    {
    }

    int Across() const { return across_; }
    bool Drawn(int tileColumn, int tileRow) const { return marks_[std::size_t(tileRow * across_ + tileColumn)] != 0; }

    // A rectangle of pixels, wholly on the surface.
    void Mark(int column, int row, int width, int height)
    {
        const int right = (column + width - 1) >> Shift, bottom = (row + height - 1) >> Shift;
        for (int r = row >> Shift; r <= bottom; ++r) {
            for (int c = column >> Shift; c <= right; ++c) marks_[std::size_t(r * across_ + c)] = 1;
        }
    }

    // Calls clear(column, row, width, height) for each drawn tile, in pixels,
    // and forgets it.
    template <class Clear>
    void ClearEach(Clear clear)
    {
        for (int r = 0; r < across_; ++r) {
            for (int c = 0; c < across_; ++c) {
                uint8_t& mark = marks_[std::size_t(r * across_ + c)];
                if (mark == 0) continue;
                mark = 0;
                const int column = c * Tile, row = r * Tile;
                clear(column, row, Width(column), Width(row));
            }
        }
    }

    // The width of the tile from pixel `start`: narrower at the surface's end.
    int Width(int start) const { return start + Tile <= side_ ? Tile : side_ - start; }

private:
    int side_;
    int across_;
    std::vector<uint8_t> marks_;
};

} // namespace sinevane
