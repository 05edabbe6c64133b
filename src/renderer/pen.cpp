// The pen sprite: building the four shapes, stamping, and colour conversion.
#include "renderer.h"

#include <cmath>

#include "stamp_kernels.h"

namespace sinevane {

uint32_t SwapRB(uint32_t v)
{
    return (v & 0xFF00) | (v >> 16) | ((v & 0xFF) << 16);
}

void Renderer::SelectPen(uint8_t shape, uint32_t colour)
{
    if (colour == LastPenColor && shape == LastPenShape) return;
    LastPenColor = colour;
    LastPenShape = shape;
    switch (shape) {
    case 1: MakeBallPen(); break;
    case 2: MakeCubePen(); break;
    case 3: MakeFramePen(); break;
    case 4: MakeRingPen(); break;
    default: break; // the planes keep the previous pen
    }
}

void Renderer::ResetPen()
{
    PenHeights.fill(EmptyHeight);
    PenColors.fill(White);
}

namespace {

int Square(int v) { return v * v; }

uint32_t Channel(uint32_t colour, int shift, float d)
{
    return uint32_t(double((colour >> shift) & 0xFF) * d);
}

} // namespace

// Lit from over cell (10, 10), up and to the left of the centre.
uint32_t Renderer::ShadedColour(int column, int row) const
{
    const auto d = float(1.0 - std::sqrt(Square(column - 10) + Square(row - 10) + 0.5) * 0.04);
    return Channel(LastPenColor, 16, d) << 16 | Channel(LastPenColor, 8, d) << 8 |
           Channel(LastPenColor, 0, d);
}

void Renderer::MakeBallPen()
{
    ResetPen();
    for (int c = 0; c < PenSize; ++c) {
        for (int r = 0; r < PenSize; ++r) {
            const int b = 229 - Square(r - 15) - Square(c - 15);
            if (b < 0) continue;
            PenHeights[PenIndex(c, r)] = int16_t(std::sqrt(double(b)) * 0.5 + 0.5);
            PenColors[PenIndex(c, r)] = ShadedColour(c, r);
        }
    }
}

// A cube in oblique view: front face at the lower left, receding up and right.
void Renderer::MakeCubePen()
{
    ResetPen();
    const uint32_t a = LastPenColor;
    for (int c = 0; c <= 20; ++c) {
        for (int r = 10; r <= 30; ++r) {
            PenHeights[PenIndex(c, r)] = 10;
            PenColors[PenIndex(c, r)] = a;
        }
    }
    for (int r = 0; r <= 9; ++r) {
        for (int c = 10 - r; c <= 30 - r; ++c) {
            PenHeights[PenIndex(c, r)] = int16_t(r * 0.88 + 1);
            PenColors[PenIndex(c, r)] = a & 0xB0B0B0;
        }
    }
    for (int c = 21; c <= 30; ++c) {
        for (int r = 31 - c; r <= 50 - c; ++r) {
            PenHeights[PenIndex(c, r)] = int16_t((31.5 - c) * 0.88);
            PenColors[PenIndex(c, r)] = a & 0xB0B0B0 & 0x707070;
        }
    }
}

// A two-cell border; later edges overwrite earlier ones at shared corners.
void Renderer::MakeFramePen()
{
    ResetPen();
    const uint32_t a = LastPenColor;
    auto set = [this](int c, int r, uint32_t colour) {
        PenHeights[PenIndex(c, r)] = 0;
        PenColors[PenIndex(c, r)] = colour;
    };
    for (int r = 0; r <= 30; ++r) set(0, r, a);
    for (int r = 1; r <= 29; ++r) set(1, r, a);
    for (int r = 2; r <= 29; ++r) set(29, r, a & 0x606060);
    for (int r = 1; r <= 30; ++r) set(30, r, a & 0x606060);
    for (int c = 0; c <= 30; ++c) set(c, 0, a & 0xC0C0C0);
    for (int c = 1; c <= 29; ++c) set(c, 1, a & 0xC0C0C0);
    for (int c = 2; c <= 28; ++c) set(c, 29, a & 0x808080);
    for (int c = 1; c <= 29; ++c) set(c, 30, a & 0x808080);
}

void Renderer::MakeRingPen()
{
    ResetPen();
    for (int c = 0; c < PenSize; ++c) {
        for (int r = 0; r < PenSize; ++r) {
            const int d2 = Square(r - 15) + Square(c - 15);
            if (d2 <= 170 || d2 >= 240) continue;
            PenHeights[PenIndex(c, r)] = 0;
            PenColors[PenIndex(c, r)] = ShadedColour(c, r);
        }
    }
}

const PenPlanes& Renderer::PreparedPen()
{
    BuildPenPlanes(PenColors, PenHeights, *planes_);
    return *planes_;
}

void Renderer::StampPen(int16_t x, int16_t y, int16_t z)
{
    ++StampsMade;
    ChosenStampKernel()(PreparedPen(), DepthBuffer.data(), FigureBitmap.Stored(), x, y, z);
}

} // namespace sinevane
