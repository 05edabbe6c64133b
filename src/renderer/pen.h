#pragma once
// The pen as a value: a square of cells, each with a height and a colour,
// built from a shape, a colour and a scale.

#include <cstdint>
#include <vector>

#include "renderer/surface.h"

namespace sinevane {

uint32_t SwapRB(uint32_t v);

// The shape a pen request draws. Shapes 1..4 are the ball, cube, frame and
// ring. Any other shape builds no pen of its own and draws the ring: the
// window has always drawn the last pen built before the figure, and its four
// previews build theirs in order, the ring last, in the pen colour, whenever
// the colour or the settings change. This is the one place of that rule.
uint8_t DrawnShape(uint8_t shape);

class Pen {
public:
    // The shape by its own rule on a grid of 31 * scale cells across, its
    // heights in depth units of that scale (DepthUnitAt).
    Pen(uint8_t shape, uint32_t colour, double scale = 1.0);

    // A pen of any cells, `side` x `side`, indexed [column][row]; a cell is
    // empty when its height is too low to win over a cleared surface.
    Pen(int side, std::vector<int16_t> heights, std::vector<uint32_t> colours);

    int Side() const { return side_; }
    uint8_t Shape() const { return shape_; }
    uint32_t Colour() const { return colour_; }
    double Scale() const { return scale_; }

    // True when this pen is what Pen(shape, colour, scale) would build.
    bool Is(uint8_t shape, uint32_t colour, double scale) const
    {
        return built_ && shape == shape_ && colour == colour_ && scale == scale_;
    }

    std::size_t Index(int column, int row) const { return std::size_t(column) * std::size_t(side_) + std::size_t(row); }
    int16_t Height(int column, int row) const { return heights_[Index(column, row)]; }
    uint32_t CellColour(int column, int row) const { return colours_[Index(column, row)]; }

private:
    int side_;
    uint8_t shape_ = 0;
    uint32_t colour_ = 0;
    double scale_ = 1.0;
    bool built_ = false; // from a shape, not from cells
    std::vector<int16_t> heights_;
    std::vector<uint32_t> colours_;
};

} // namespace sinevane
