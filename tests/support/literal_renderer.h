#pragma once
// The renderer of the window's 800 x 800 surface written the plain way, step
// by step as the drawing rules read, with nothing skipped and nothing
// widened: the reference the fast renderer's figures and pens are compared
// with, and the base line its speed is measured from.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "renderer/curve_colours.h"
#include "renderer/figure_view.h"

namespace sinevane {
struct DrawingSettings;
}

namespace sinevane::literal {

constexpr int Size = 800;
constexpr int PenSize = 31;

class LiteralRenderer {
public:
    LiteralRenderer();
    LiteralRenderer(const LiteralRenderer&) = delete;
    LiteralRenderer& operator=(const LiteralRenderer&) = delete;

    void ClearFigure();
    void DrawGrid();
    void GridLineX(int16_t x1, int16_t x2, int16_t y, int16_t z);
    void GridLineY(int16_t x, int16_t y1, int16_t y2, int16_t z);
    void GridLineZ(int16_t x, int16_t y, int16_t z1, int16_t z2);
    // Builds the pen cell by cell. A shape outside 1..4 draws what the fast
    // renderer's one rule says (DrawnShape).
    void SelectPen(uint8_t shape, uint32_t colour);
    void StampPen(int16_t x, int16_t y, int16_t z);
    void SetAngles(float a, float b, float c, float d);
    void SetSmooth(uint8_t on) { SmoothFlag = on; }
    void SetGrid(uint8_t on) { GridFlag = on; }
    void SetSteps(uint16_t steps) { Steps = steps; }
    // Along the curve or by depth, each stamp is made with the pen of its
    // band, built then and there in the band's colour.
    void SetColours(const CurveColours& colours) { Colours = colours; }
    void SetView(const FigureView& view) { View = view; }
    // Coefficients the figure uses must be finite.
    void DrawFigure(uint8_t figureType);

    uint32_t Pixel(int column, int row) const { return FigureRow0[column - row * FigureStride]; }
    uint32_t& Pixel(int column, int row) { return FigureRow0[column - row * FigureStride]; }

    // Bottom row first, as a bitmap file holds them.
    std::vector<uint32_t> Bitmap;
    uint32_t* FigureRow0;
    std::ptrdiff_t FigureStride;
    std::vector<int16_t> DepthBuffer; // column-major

    std::array<uint32_t, PenSize * PenSize> PenColors{}; // [column][row]
    std::array<int16_t, PenSize * PenSize> PenHeights{};

    std::array<float, 4> Angles{};
    uint8_t SmoothFlag = 0;
    uint8_t GridFlag = 0;
    uint16_t Steps = 0;
    FigureView View;
    CurveColours Colours;
    uint64_t StampsMade = 0;

private:
    // A turned view, rule by rule.
    struct Placed {
        bool Hidden;
        int Column, Row, Depth;
    };
    Placed Place(float x, float y, float z, int offset) const;
    void DrawTurned(uint8_t figureType);
    void TurnedGridLine(int x1, int y1, int z1, int x2, int y2, int z2, bool writeDepth);
    void ClippedStamp(int x, int y, int z);
    void TurnedConnection(int c0, int r0, int d0, int c, int r, int d);
    void ConnectSamples(uint32_t i, int16_t c0, int16_t r0, int16_t d0, int16_t c, int16_t r, int16_t d);
    void BuildPen(uint8_t shape, uint32_t colour);
    // Before a stamp at this place on the curve (in samples) and depth.
    void TakeBandPen(double place, int16_t depth);
    uint8_t ChosenShape = 0;
    uint32_t ChosenColour = 0;
    int16_t Back = 0, Front = 0;
    void Fill(int c, int r, int16_t height, uint32_t colour);
    uint32_t ShadedColour(uint32_t colour, int c, int r) const;
};

// The settings handed over as the paint command hands them to the fast
// renderer, the pen included.
void RenderFigure(LiteralRenderer& renderer, const DrawingSettings& settings);

} // namespace sinevane::literal
