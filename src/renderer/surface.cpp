// Render surface, depth buffer, the grid, and what a figure covered.
#include "renderer/renderer.h"

#include <algorithm>
#include <cstdlib>

#include "renderer/drawn_tiles.h"
#include "renderer/grid_lines.h"
#include "renderer/row_bands.h"
#include "renderer/stamp_kernels.h"
#include "renderer/sub_steps.h"
#include "renderer/view_projection.h"

namespace sinevane {

RenderSurface::RenderSurface(int side)
    : side_(side)
    , stored_(std::size_t(side) * std::size_t(side), ToStored(0))
{
}

void RenderSurface::Fill(uint32_t word)
{
    FillPattern(stored_.data(), stored_.size() * sizeof(uint32_t), ToStored(word));
}

std::vector<uint32_t> RenderSurface::Words() const
{
    std::vector<uint32_t> words(stored_.size());
    std::transform(stored_.begin(), stored_.end(), words.begin(), FromStored);
    return words;
}

SurfaceScale::SurfaceScale(int side)
    : Side(side)
    , Factor(double(side) / SurfaceSize)
    , PenSide(PenSideAt(Factor))
    , Unit(DepthUnitAt(Factor))
    , Floor(Depth(DepthFloor))
    , Empty(Depth(EmptyHeight))
{
}

// The middle of the point's pixel on the 800 surface, scaled.
SurfacePoint Renderer::Project(double x, double y, double z) const
{
    const double f = scale_.Factor, middle = SurfaceSize / 2 + 0.5;
    return {(x - z + middle) * f, (y + z + middle) * f, z * scale_.Unit};
}

// The window's surface is cleared whole: its figures cover much of it, and
// marking the tiles a stamp covers would cost more than it saves. On the
// others only the tiles drawn on since the last clear are cleared again: the
// pixels along runs of tiles across, the depth cells along runs down.
void Renderer::ClearFigure()
{
    coverage_.First = -1;
    depthAxisPixels_.clear();
    const int16_t to = ClearDepth();
    if (Side() == SurfaceSize) {
        figureBitmap_.Fill(White);
        const auto floor = uint16_t(to);
        FillPattern(depthBuffer_.data(), depthBuffer_.size() * sizeof(int16_t), uint32_t(floor) << 16 | floor);
        clearedTo_ = to;
        return; // every tile stays marked
    }
    const BlockFill& fill = ChosenBlockFill();
    // Tiles not drawn on still hold the depth of the clear before, which a
    // turn of the view changes: then everything is cleared.
    const bool whole = to != clearedTo_;
    // Clearing megabytes takes a few threads; less, the threads' start costs
    // more than they save.
    constexpr double PixelsAThread = 500e3, PixelsForThreads = 2e6;
    const double pixels = whole ? double(Side()) * Side() : drawn_->Pixels();
    const int bands =
        pixels < PixelsForThreads ? 1 : std::max(1, std::min({int(pixels / PixelsAThread), threads_, Side() / 64}));
    RunBands(bands, [&](int k) {
        const int first = Side() * k / bands, end = Side() * (k + 1) / bands;
        if (whole) {
            fill.Rows(figureBitmap_.Stored(), Side(), 0, first, Side(), end - first, ToStored(White));
            fill.Columns(depthBuffer_.data(), Side(), 0, first, Side(), end - first, to);
            return;
        }
        // The runs' parts within this band's rows.
        const auto within = [&](auto&& clear) {
            return [&, clear](int column, int row, int width, int height) {
                const int top = std::max(row, first), bottom = std::min(row + height, end);
                if (top < bottom) clear(column, top, width, bottom - top);
            };
        };
        drawn_->ForEachRowRun(within([&](int column, int row, int width, int height) {
            fill.Rows(figureBitmap_.Stored(), Side(), column, row, width, height, ToStored(White));
        }));
        drawn_->ForEachColumnRun(within([&](int column, int row, int width, int height) {
            fill.Columns(depthBuffer_.data(), Side(), column, row, width, height, to);
        }));
    });
    clearedTo_ = to;
    drawn_->Forget();
}

void Renderer::FillCoverageBand(int first) const
{
    const int side = Side();
    coverage_.Masks.resize(std::size_t(side));
    ChosenCoverageKernel().Masks(depthBuffer_.data(), side, first, std::min(CoverageBand::Rows, side - first),
                                 clearedTo_, coverage_.Masks.data());
    coverage_.First = first;
}

void Renderer::PlotBlock(int column, int row, int width, int height, int16_t depth, uint32_t colour, bool writeDepth)
{
    coverage_.First = -1;
    drawn_->Mark(column, row, width, height);
    uint32_t* pixels = figureBitmap_.Stored();
    for (int c = column; c < column + width; ++c) {
        for (int r = row; r < row + height; ++r) {
            if (!Nearer(c, r, depth)) continue;
            pixels[PixelOffset(c, r, Side())] = ToStored(colour);
            if (writeDepth) depthBuffer_[DepthIndex(c, r, Side())] = depth;
            else depthAxisPixels_.push_back(uint32_t(PixelOffset(c, r, Side())));
        }
    }
}

// A line across or down, each pixel of the 800 surface turned into its block
// of Unit x Unit pixels.
void Renderer::GridLine(const GridLinePlan& line)
{
    const PixelBlock b = AxisLineBlock(scale_, line);
    PlotBlock(b.Column, b.Row, b.Width, b.Height, scale_.Depth(line.Z1), GridColour(line.Z1), true);
}

void Renderer::GridLineX(int16_t x1, int16_t x2, int16_t y, int16_t z) { GridLine({x1, y, z, x2, y, z}); }

void Renderer::GridLineY(int16_t x, int16_t y1, int16_t y2, int16_t z) { GridLine({x, y1, z, x, y2, z}); }

// The depth axis colours the pixels it wins but leaves their depth cells alone,
// so the curve always covers it. On the 800 surface it steps one pixel left and
// one down per unit of depth; scaled, one pixel of the surface per step, a
// block of Unit x Unit pixels at each, its depth and colour following the line.
void Renderer::GridLineZ(int16_t x, int16_t y, int16_t z1, int16_t z2)
{
    const SurfaceScale& s = scale_;
    const DepthAxisRun run = DepthAxisBlocks(s, {x, y, z1, x, y, z2});
    for (int k = 0; k <= run.Last; ++k) {
        const double depth800 = z1 + run.Step * k / s.Factor;
        PlotBlock(run.Column - run.Step * k, run.Row + run.Step * k, s.Unit, s.Unit,
                  int16_t(std::lround(depth800 * s.Unit)), GridColour(depth800), false);
    }
    std::sort(depthAxisPixels_.begin(), depthAxisPixels_.end());
    depthAxisPixels_.erase(std::unique(depthAxisPixels_.begin(), depthAxisPixels_.end()), depthAxisPixels_.end());
}

void Renderer::DrawGrid()
{
    for (const GridLinePlan& line : GridLinePlans()) {
        if (line.Z1 != line.Z2) GridLineZ(line.X1, line.Y1, line.Z1, line.Z2);
        else GridLine(line);
    }
}

// The grid of a turned view: each line from its first end's pixel to its
// second's by the sub-step rule of smooth mode, taken from the first end on.
// Scaled, each pixel of the 800 surface is a block of Unit x Unit pixels.
void Renderer::DrawTurnedGrid()
{
    const ViewProjection view(view_);
    const SurfaceScale& s = scale_;
    for (const GridLinePlan& line : GridLinePlans()) {
        const auto from = view.Placed(line.X1, line.Y1, line.Z1, GridOffset);
        const auto to = view.Placed(line.X2, line.Y2, line.Z2, GridOffset);
        if (!from || !to) continue;
        const bool depthAxis = line.Z1 != line.Z2;
        const auto plot = [&](int c, int r, int16_t d) {
            if (c < 0 || r < 0 || c >= SurfaceSize || r >= SurfaceSize) return;
            const int column = s.Position(c), row = s.Position(r);
            const int width = std::min(s.Unit, Side() - column), height = std::min(s.Unit, Side() - row);
            PlotBlock(column, row, width, height, s.Depth(d), TurnedGridColour(d, view.Zoom()), !depthAxis);
        };
        struct Walk {
            decltype(plot)& Plot;
            void operator()(int16_t c, int16_t r, int16_t d) { Plot(c, r, d); }
            void Between(const SubStepLine&, const SamplePosition&, const SamplePosition&) {}
        } walk{plot};
        plot(from->Column, from->Row, from->Depth);
        if (from->Column != to->Column || from->Row != to->Row) SubSteps(*from, *to, walk);
    }
    std::sort(depthAxisPixels_.begin(), depthAxisPixels_.end());
    depthAxisPixels_.erase(std::unique(depthAxisPixels_.begin(), depthAxisPixels_.end()), depthAxisPixels_.end());
}

// Every stamp and every grid line but the depth axis raises the depth of the
// pixels it colours above the floor; the depth axis's pixels are listed. The
// depths are read a band of rows at a time, column by column as they lie.
void Renderer::CoverageRow(int row, uint8_t* out) const
{
    const int side = Side();
    const int first = row - row % CoverageBand::Rows;
    if (coverage_.First != first) FillCoverageBand(first);
    ChosenCoverageKernel().Row(coverage_.Masks.data(), side, row - first, out);
    const auto rowStart = uint32_t(PixelOffset(0, row, side));
    const auto from = std::lower_bound(depthAxisPixels_.begin(), depthAxisPixels_.end(), rowStart);
    for (auto p = from; p != depthAxisPixels_.end() && *p < rowStart + uint32_t(side); ++p) out[*p - rowStart] = 255;
}

} // namespace sinevane
