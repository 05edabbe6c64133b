// The four pen shapes, each a rule over continuous cell coordinates (u, v) of
// the 31-cell pen, (0, 0) the middle of its top-left cell. At scale 1 the
// rules meet every cell at its middle, giving the pens cell for cell; at other
// scales they are evaluated at the middles of the finer cells.
#include "pen.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace sinevane {

uint32_t SwapRB(uint32_t v)
{
    return (v & 0xFF00) | (v >> 16) | ((v & 0xFF) << 16);
}

uint8_t DrawnShape(uint8_t shape) { return shape >= 1 && shape <= 4 ? shape : 4; }

namespace {

constexpr uint8_t Ball = 1, Cube = 2, Frame = 3;

// A cell's height before scaling and truncation, and its colour.
struct Cell {
    bool Filled = false;
    double Height = 0;
    uint32_t Colour = White;
};

double Square(double v) { return v * v; }

uint32_t Channel(uint32_t colour, int shift, float d)
{
    return uint32_t(double((colour >> shift) & 0xFF) * d);
}

// Lit from over cell (10, 10), up and to the left of the middle.
uint32_t Shaded(uint32_t colour, double u, double v)
{
    const auto d = float(1.0 - std::sqrt(Square(u - 10) + Square(v - 10) + 0.5) * 0.04);
    return Channel(colour, 16, d) << 16 | Channel(colour, 8, d) << 8 | Channel(colour, 0, d);
}

Cell BallCell(uint32_t a, double u, double v)
{
    const double b = 229 - Square(v - 15) - Square(u - 15);
    if (b < 0) return {};
    return {true, std::sqrt(b) * 0.5 + 0.5, Shaded(a, u, v)};
}

// In oblique view: the front face at the lower left, the top face receding up
// and right row by row, the right face column by column.
Cell CubeCell(uint32_t a, double u, double v)
{
    if (u >= -0.5 && u < 20.5 && v >= 9.5) return {true, 10, a};
    if (v < 9.5 && u + v >= 9.5 && u + v < 30.5) return {true, v * 0.88 + 1, a & 0xB0B0B0};
    if (u >= 20.5 && u + v >= 30.5 && u + v < 50.5) return {true, (31.5 - u) * 0.88, a & 0xB0B0B0 & 0x707070};
    return {};
}

// A border two cells wide, each cell belonging to its nearest edge: the corners
// split along their diagonals, the top edge winning its ties and the bottom
// edge losing its own.
Cell FrameCell(uint32_t a, double u, double v)
{
    const double left = u + 0.5, right = 30.5 - u, top = v + 0.5, bottom = 30.5 - v;
    const double nearest = std::min(std::min(left, right), std::min(top, bottom));
    if (nearest >= 2) return {};
    if (top == nearest) return {true, 0, a & 0xC0C0C0};
    if (left == nearest) return {true, 0, a};
    if (right == nearest) return {true, 0, a & 0x606060};
    return {true, 0, a & 0x808080};
}

Cell RingCell(uint32_t a, double u, double v)
{
    const double d2 = Square(v - 15) + Square(u - 15);
    if (d2 <= 170 || d2 >= 240) return {};
    return {true, 0, Shaded(a, u, v)};
}

Cell ShapeCell(uint8_t shape, uint32_t colour, double u, double v)
{
    switch (shape) {
    case Ball: return BallCell(colour, u, v);
    case Cube: return CubeCell(colour, u, v);
    case Frame: return FrameCell(colour, u, v);
    default: return RingCell(colour, u, v);
    }
}

} // namespace

Pen::Pen(uint8_t shape, uint32_t colour, double scale)
    : side_(0)
    , shape_(shape)
    , colour_(colour)
    , scale_(scale)
    , built_(true)
{
    if (!(scale >= MinScale && scale <= MaxScale)) throw std::invalid_argument("pen scale out of range");
    side_ = PenSideAt(scale);
    const auto cells = std::size_t(side_) * std::size_t(side_);
    heights_.assign(cells, ScaledValue(EmptyHeight, scale));
    colours_.assign(cells, White);
    const uint8_t drawn = DrawnShape(shape);
    // The middle of fine cell k in the 31-cell coordinates; exactly k at scale 1.
    const auto coarse = [this](int k) { return (k + 0.5) * PenSize / side_ - 0.5; };
    for (int c = 0; c < side_; ++c) {
        for (int r = 0; r < side_; ++r) {
            const Cell cell = ShapeCell(drawn, colour, coarse(c), coarse(r));
            if (!cell.Filled) continue;
            heights_[Index(c, r)] = int16_t(cell.Height * scale);
            colours_[Index(c, r)] = cell.Colour;
        }
    }
}

Pen::Pen(int side, std::vector<int16_t> heights, std::vector<uint32_t> colours)
    : side_(side)
    , heights_(std::move(heights))
    , colours_(std::move(colours))
{
    const auto cells = std::size_t(side) * std::size_t(side);
    if (side < 1 || heights_.size() != cells || colours_.size() != cells) {
        throw std::invalid_argument("a pen needs side x side heights and colours");
    }
}

} // namespace sinevane
