/*
 * Lays out the grid's twelve lines at compile time and places them on a surface of a given scale.
 * Column and Row project a figure-space point obliquely onto the 800 surface, and the scale's
 * Position carries that to the target surface. A line of constant depth becomes a rectangle, a
 * depth-axis line a diagonal run of blocks, and GridStrokes turns both into strokes.
 */
#include "renderer/grid_lines.h"

#include <algorithm>
#include <cstdlib>

namespace sinevane {

namespace {

constexpr GridLinePlan Plan(int i, int call)
{
    // For i = -1, 0, 1 this is -250, 0, 250; call 3 halves it into a depth of -125, 0 or 125.
    const auto v = int16_t(250 * i);
    switch (call) {
    case 1: return {-250, v, 0, 250, v, 0};
    case 2: return {v, -250, 0, v, 250, 0};
    case 3: return {0, -250, int16_t(v / 2), 0, 250, int16_t(v / 2)};
    default: return {0, v, -125, 0, v, 125};
    }
}

constexpr GridLinePlan Lines[] = {Plan(-1, 1), Plan(-1, 2), Plan(-1, 3), Plan(-1, 4), Plan(0, 1), Plan(0, 2),
                                  Plan(0, 3),  Plan(0, 4),  Plan(1, 1),  Plan(1, 2),  Plan(1, 3), Plan(1, 4)};

// Surface position of a figure-space point on the 800 surface.
int Column(int x, int z) { return x - z + SurfaceSize / 2; }
int Row(int y, int z) { return y + z + SurfaceSize / 2; }

} // namespace

std::span<const GridLinePlan> GridLinePlans() { return Lines; }

uint32_t GridColour(double depth800)
{
    // Depth 125 gives 128 - 62 = 66, so 0x4242FF; depth -125 gives 190, so 0xBEBEFF.
    const uint32_t g = uint8_t(128 - int(depth800 * 0.5));
    return g << 16 | g << 8 | 0xFF;
}

PixelBlock AxisLineBlock(const SurfaceScale& s, const GridLinePlan& line)
{
    const int c1 = Column(line.X1, line.Z1), r1 = Row(line.Y1, line.Z1);
    const int c2 = Column(line.X2, line.Z2), r2 = Row(line.Y2, line.Z2);
    const int left = s.Position(std::min(c1, c2)), top = s.Position(std::min(r1, r2));
    // Adding Unit takes in the whole block of the last pixel.
    return {left, top, s.Position(std::max(c1, c2)) - left + s.Unit, s.Position(std::max(r1, r2)) - top + s.Unit};
}

DepthAxisRun DepthAxisBlocks(const SurfaceScale& s, const GridLinePlan& line)
{
    const int column = s.Position(Column(line.X1, line.Z1)), row = s.Position(Row(line.Y1, line.Z1));
    // Depth shifts column and row equally in opposite directions, so the column distance alone
    // gives the last index.
    return {column, row, line.Z1 <= line.Z2 ? 1 : -1, std::abs(s.Position(Column(line.X2, line.Z2)) - column)};
}

std::vector<GridStroke> GridStrokes(const SurfaceScale& s)
{
    std::vector<GridStroke> strokes;
    const double half = s.Unit / 2.0;
    for (std::size_t i = 0; i < std::size(Lines); ++i) {
        const GridLinePlan& line = Lines[i];
        // Plan(0, 2) and Plan(0, 3) are equal, so the later one is skipped and eleven strokes
        // remain.
        if (std::find(Lines, Lines + i, line) != Lines + i) continue;
        if (line.Z1 != line.Z2) {
            const DepthAxisRun run = DepthAxisBlocks(s, line);
            strokes.push_back({run.Column + half, run.Row + half, run.Column - run.Step * run.Last + half,
                               run.Row + run.Step * run.Last + half, double(s.Unit), double(line.Z1),
                               double(line.Z2), GridColour(line.Z1), GridColour(line.Z2)});
        } else {
            // This stroke spans the block's full length; half centres it across its thickness
            // only.
            const PixelBlock b = AxisLineBlock(s, line);
            const bool across = line.X1 != line.X2;
            strokes.push_back({across ? b.Column : b.Column + half, across ? b.Row + half : b.Row,
                               across ? b.Column + b.Width : b.Column + half, across ? b.Row + half : b.Row + b.Height,
                               double(s.Unit), double(line.Z1), double(line.Z2), GridColour(line.Z1),
                               GridColour(line.Z2)});
        }
    }
    return strokes;
}

} // namespace sinevane
