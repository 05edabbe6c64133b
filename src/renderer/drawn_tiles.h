#pragma once
// Which tiles of a surface were drawn on since the last clear, so that a clear
// whitens only those: a figure covers a fraction of its surface, and clearing
// all of a large one costs more than drawing the figure.

#include <algorithm>
#include <cstdint>
#include <vector>

namespace sinevane {

class DrawnTiles {
public:
    static constexpr int Shift = 4;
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

    // Calls fill(column, row, width, height), in pixels, for each run of
    // drawn tiles along a row of tiles: the runs' pixel rows lie each in one
    // piece of memory.
    template <class Fill>
    void ForEachRowRun(Fill fill) const
    {
        for (int r = 0; r < across_; ++r) {
            for (int c = 0; c < across_;) {
                if (!Drawn(c, r)) {
                    ++c;
                    continue;
                }
                const int first = c;
                while (c < across_ && Drawn(c, r)) ++c;
                fill(first * Tile, r * Tile, End(c) - first * Tile, Width(r * Tile));
            }
        }
    }

    // The same for runs down a column of tiles, whose pixel columns lie each in
    // one piece of the column-major depth buffer.
    template <class Fill>
    void ForEachColumnRun(Fill fill) const
    {
        for (int c = 0; c < across_; ++c) {
            for (int r = 0; r < across_;) {
                if (!Drawn(c, r)) {
                    ++r;
                    continue;
                }
                const int first = r;
                while (r < across_ && Drawn(c, r)) ++r;
                fill(c * Tile, first * Tile, Width(c * Tile), End(r) - first * Tile);
            }
        }
    }

    void Forget() { std::fill(marks_.begin(), marks_.end(), 0); }

    // The width of the tile from pixel `start`: narrower at the surface's end.
    int Width(int start) const { return start + Tile <= side_ ? Tile : side_ - start; }

private:
    // The pixel where tile `tile` starts, or the surface's end.
    int End(int tile) const { return std::min(tile * Tile, side_); }

    int side_;
    int across_;
    std::vector<uint8_t> marks_;
};

} // namespace sinevane
