#pragma once
// The figure renderer: one 800 x 800 surface with its depth buffer, the pen
// sprite, and the curve tracer that stamps the pen along a figure.

#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace sinevane {

constexpr int SurfaceSize = 800;
constexpr int16_t DepthFloor = -400;
constexpr int PenSize = 31;
constexpr int PenCells = PenSize * PenSize;
constexpr int16_t EmptyHeight = -1000;
constexpr uint32_t White = 0x00FFFFFF;

// Pixel words are 0x00RRGGBB. Rows lie bottom-up in memory, as in a BMP file,
// so row 0 (the top row) is the highest scan line; every pixel is reached
// through Pixel(), the one address rule.
class RenderSurface {
public:
    RenderSurface();

    uint32_t& Pixel(int column, int row) { return FigureRow0[column - row * FigureStride]; }
    uint32_t Pixel(int column, int row) const { return FigureRow0[column - row * FigureStride]; }

    void Fill(uint32_t word);

    // The pixel words in memory order: bottom row first.
    const std::vector<uint32_t>& Words() const { return words_; }

private:
    std::vector<uint32_t> words_;

public:
    uint32_t* FigureRow0;        // first pixel of row 0
    std::ptrdiff_t FigureStride; // words from row 1 to row 0 (positive: bottom-up)
};

// Raised by DrawFigure when a coefficient the figure needs is not a number.
class RenderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline int DepthIndex(int column, int row) { return column * SurfaceSize + row; }
inline int PenIndex(int column, int row) { return column * PenSize + row; }

uint32_t SwapRB(uint32_t v);

class Renderer {
public:
    Renderer();

    // Surface, depth buffer and grid.
    void ClearFigure();
    void DrawGrid();
    void GridLineX(int16_t x1, int16_t x2, int16_t y, int16_t z);
    void GridLineY(int16_t x, int16_t y1, int16_t y2, int16_t z);
    void GridLineZ(int16_t x, int16_t y, int16_t z1, int16_t z2);

    // Pen.
    void SelectPen(uint8_t shape, uint32_t colour);
    void StampPen(int16_t x, int16_t y, int16_t z);
    void ResetPen();
    void MakeBallPen();
    void MakeCubePen();
    void MakeFramePen();
    void MakeRingPen();

    // Tracer.
    void SetAngles(float a, float b, float c, float d);
    void SetSmooth(uint8_t on) { SmoothFlag = on; }
    void SetGrid(uint8_t on) { GridFlag = on; }
    void SetSteps(uint16_t steps) { Steps = steps; }
    void DrawFigure(uint8_t figureType);
    // The stamps of smooth mode from the previous sample to this one.
    void ConnectSamples(int16_t c0, int16_t r0, int16_t d0, int16_t c, int16_t r, int16_t d);

    RenderSurface FigureBitmap;
    std::vector<int16_t> DepthBuffer; // column-major: DepthIndex()

    std::array<uint32_t, PenCells> PenColors{}; // [column][row]: PenIndex()
    std::array<int16_t, PenCells> PenHeights{};
    uint8_t LastPenShape = 0;
    uint32_t LastPenColor = 0;

    std::array<float, 4> Angles{}; // radians per sample: a, b, c, d
    uint8_t SmoothFlag = 0;
    uint8_t GridFlag = 0;
    uint16_t Steps = 0;

    // Counts every StampPen call; the benchmarks report stamps per second.
    uint64_t StampsMade = 0;

private:
    // The one depth test: a strictly nearer depth wins the pixel.
    bool Nearer(int column, int row, int16_t depth) const
    {
        return depth > DepthBuffer[DepthIndex(column, row)];
    }
    void Plot(int column, int row, int16_t depth, uint32_t colour)
    {
        if (Nearer(column, row, depth)) {
            DepthBuffer[DepthIndex(column, row)] = depth;
            FigureBitmap.Pixel(column, row) = colour;
        }
    }

    uint32_t ShadedColour(int column, int row) const;
    void CheckAngles(uint8_t figureType) const;
};

} // namespace sinevane
