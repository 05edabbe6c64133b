// The four pen shapes, each a rule over continuous coordinates (u, v) of the
// 31-cell pen, cell (c, r) spanning c..c+1 and r..r+1. At scale 1 the rules
// are taken at (c, r), giving the pens cell for cell; at other scales cell
// (C, R) of the finer pen takes them at (C, R) * 31 / side, so that at a
// scale of 2 cell (2c, 2r) is cell (c, r) of the 31-cell pen.
#include "renderer/pen.h"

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
    if (u < 21 && v >= 10) return {true, 10, a};
    if (v < 10 && u + v >= 10 && u + v < 31) return {true, v * 0.88 + 1, a & 0xB0B0B0};
    if (u >= 21 && u + v >= 31 && u + v < 51) return {true, (31.5 - u) * 0.88, a & 0xB0B0B0 & 0x707070};
    return {};
}

// A border two cells wide, dark on the right and bottom; its corners split
// along their diagonals, each diagonal cell with the top edge at the top and
// with the left or right edge at the bottom.
Cell FrameCell(uint32_t a, double u, double v)
{
    const bool left = u < 2, right = u >= 29, top = v < 2, bottom = v >= 29;
    const Cell leftEdge{true, 0, a}, rightEdge{true, 0, a & 0x606060};
    const Cell topEdge{true, 0, a & 0xC0C0C0}, bottomEdge{true, 0, a & 0x808080};
    if (top) {
        if (left) return u >= v ? topEdge : leftEdge;
        if (right) return u + v <= 30 ? topEdge : rightEdge;
        return topEdge;
    }
    if (bottom) {
        if (left) return u + v <= 30 ? leftEdge : bottomEdge;
        if (right) return u >= v ? rightEdge : bottomEdge;
        return bottomEdge;
    }
    if (left) return leftEdge;
    if (right) return rightEdge;
    return {};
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
    const int unit = DepthUnitAt(scale);
    const auto cells = std::size_t(side_) * std::size_t(side_);
    heights_.assign(cells, int16_t(EmptyHeight * unit));
    colours_.assign(cells, White);
    const uint8_t drawn = DrawnShape(shape);
    const auto at = [this](int k) { return double(k) * PenSize / side_; }; // exactly k at scale 1
    for (int c = 0; c < side_; ++c) {
        for (int r = 0; r < side_; ++r) {
            const Cell cell = ShapeCell(drawn, colour, at(c), at(r));
            if (!cell.Filled) continue;
            // Truncated as at scale 1, then in depth units: the depth order stays.
            heights_[Index(c, r)] = int16_t(int16_t(cell.Height) * unit);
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
