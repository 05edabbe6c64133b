#pragma once
// The grid as lines: the ones DrawGrid draws, where each lies on a surface of
// any side, and its colour. The renderer plots them from here, and writers
// that draw the grid as strokes take the same places.

#include <cstdint>
#include <span>
#include <vector>

#include "renderer/surface.h"

namespace sinevane {

// A line of figure space parallel to one axis: only one coordinate differs
// between its ends.
struct GridLinePlan {
    int16_t X1, Y1, Z1, X2, Y2, Z2;
    bool operator==(const GridLinePlan&) const = default;
};

// The twelve calls of DrawGrid in order; one line comes twice.
std::span<const GridLinePlan> GridLinePlans();

// Blue deepens toward the viewer: red and green are 128 - z/2, z the depth of
// the 800 figure, the half truncated toward zero, taken modulo 256.
uint32_t GridColour(double depth800);

// A line across or down: the block of pixels it covers on the surface, each
// pixel of the 800 surface turned into Unit x Unit pixels.
struct PixelBlock {
    int Column, Row, Width, Height;
};
PixelBlock AxisLineBlock(const SurfaceScale& scale, const GridLinePlan& line);

// A depth-axis line: blocks of Unit x Unit pixels from (Column, Row), block k
// at (Column - Step * k, Row + Step * k) for k = 0 .. Last, its depth on the
// 800 figure Z1 + Step * k / scale.
struct DepthAxisRun {
    int Column, Row, Step, Last;
};
DepthAxisRun DepthAxisBlocks(const SurfaceScale& scale, const GridLinePlan& line);

// A grid line as a stroke of Width pixels from the middle of its first block
// to the middle of its last, with the 800 figure's depth at each end.
struct GridStroke {
    double Column1, Row1, Column2, Row2, Width;
    double Depth1, Depth2;
    uint32_t Colour1, Colour2; // at each end
};

// Each line of the grid once.
std::vector<GridStroke> GridStrokes(const SurfaceScale& scale);

} // namespace sinevane
