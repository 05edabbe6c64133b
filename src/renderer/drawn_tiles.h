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

    bool Drawn(int tileColumn, int tileRow) const { return marks_[std::size_t(tileRow * across_ + tileColumn)] != 0; }

    // A rectangle of pixels, wholly on the surface.
    void Mark(int column, int row, int width, int height)
    {
        // Locals: a store of bytes could alias the members.
        uint8_t* marks = marks_.data();
        const int across = across_;
        const int left = column >> Shift, right = (column + width - 1) >> Shift, bottom = (row + height - 1) >> Shift;
        for (int r = row >> Shift; r <= bottom; ++r) {
            for (int c = left; c <= right; ++c) marks[r * across + c] = 1;
        }
    }

    // Calls fill(column, row, width, height), in pixels, for each run of
    // drawn tiles along a row of tiles: the runs' pixel rows lie each in one
    // piece of memory.
    template <class Fill>
    void ForEachRowRun(Fill fill) const
    {
        ForEachRun(true, fill);
    }

    // The same for runs down a column of tiles, whose pixel columns lie each in
    // one piece of the column-major depth buffer.
    template <class Fill>
    void ForEachColumnRun(Fill fill) const
    {
        ForEachRun(false, fill);
    }

    void Forget() { std::fill(marks_.begin(), marks_.end(), 0); }

    // Pixels in the tiles drawn on, about: edge tiles count whole.
    double Pixels() const { return double(std::count(marks_.begin(), marks_.end(), 1)) * Tile * Tile; }

    // The width of the tile from pixel `start`: narrower at the surface's end.
    int Width(int start) const { return std::min(Tile, side_ - start); }

private:
    template <class Fill>
    void ForEachRun(bool alongRows, Fill fill) const
    {
        for (int line = 0; line < across_; ++line) {
            const auto drawn = [&](int k) { return alongRows ? Drawn(k, line) : Drawn(line, k); };
            for (int k = 0; k < across_;) {
                if (!drawn(k)) {
                    ++k;
                    continue;
                }
                const int first = k;
                while (k < across_ && drawn(k)) ++k;
                const int start = first * Tile, length = End(k) - start;
                const int side = line * Tile, width = Width(side);
                if (alongRows) fill(start, side, length, width);
                else fill(side, start, width, length);
            }
        }
    }

    // The pixel where tile `tile` starts, or the surface's end.
    int End(int tile) const { return std::min(tile * Tile, side_); }

    int side_;
    int across_;
    std::vector<uint8_t> marks_;
};

} // namespace sinevane
