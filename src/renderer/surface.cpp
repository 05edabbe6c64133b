// Render surface, depth buffer, the grid, and what a figure covered.
#include "renderer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "drawn_tiles.h"
#include "stamp_kernels.h"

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
    , PenOrigin(Origin(PenSide))
    , LineWidth(std::max(1, int(std::lround(Factor))))
    , LineOrigin(Origin(LineWidth))
    , Floor(Fine(DepthFloor))
    , Empty(Fine(EmptyHeight))
{
}

int SurfaceScale::Origin(int width) const
{
    return int(std::floor((SurfaceSize / 2 + 0.5) * Factor - width / 2.0 + 0.5));
}

SurfacePoint Renderer::Project(double x, double y, double z) const
{
    const double f = scale_.Factor, middle = SurfaceSize / 2 + 0.5;
    return {(x - z + middle) * f, (y + z + middle) * f, z * f};
}

// Only the tiles drawn on since the last clear are cleared again.
void Renderer::ClearFigure()
{
    const BlockFillFunction fill = ChosenBlockFill();
    drawn_->ClearEach([&](int column, int row, int width, int height) {
        fill(figureBitmap_.Stored(), depthBuffer_.data(), Side(), column, row, width, height, ToStored(White),
             scale_.Floor);
    });
    depthAxisPixels_.clear();
}

void Renderer::Plot(int column, int row, int16_t depth, uint32_t colour)
{
    PlotBlock(column, row, 1, 1, depth, colour, true);
}

void Renderer::PlotBlock(int column, int row, int width, int height, int16_t depth, uint32_t colour, bool writeDepth)
{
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

// Blue deepens toward the viewer: red and green are 128 - z/2, z the depth of
// the 800 figure truncated toward zero, taken modulo 256.
uint32_t Renderer::GridColour(int16_t fineDepth) const
{
    const uint32_t g = uint8_t(128 - int(fineDepth / (2.0 * scale_.Factor)));
    return g << 16 | g << 8 | 0xFF;
}

// A grid line is LineWidth pixels wide, centred where the figure point is; it
// reaches half its width beyond both end points, as a one-pixel line at
// scale 1 covers both end pixels.
void Renderer::GridLineX(int16_t x1, int16_t x2, int16_t y, int16_t z)
{
    const SurfaceScale& s = scale_;
    const int a = s.Fine(x1), b = s.Fine(x2), Y = s.Fine(y), Z = s.Fine(z);
    PlotBlock(std::min(a, b) - Z + s.LineOrigin, Y + Z + s.LineOrigin, std::abs(b - a) + s.LineWidth, s.LineWidth,
              int16_t(Z), GridColour(int16_t(Z)), true);
}

void Renderer::GridLineY(int16_t x, int16_t y1, int16_t y2, int16_t z)
{
    const SurfaceScale& s = scale_;
    const int X = s.Fine(x), a = s.Fine(y1), b = s.Fine(y2), Z = s.Fine(z);
    PlotBlock(X - Z + s.LineOrigin, std::min(a, b) + Z + s.LineOrigin, s.LineWidth, std::abs(b - a) + s.LineWidth,
              int16_t(Z), GridColour(int16_t(Z)), true);
}

// The depth axis colours the pixels it wins but leaves their depth cells alone,
// so the curve always covers it. One step a depth unit, one pixel left and one
// down.
void Renderer::GridLineZ(int16_t x, int16_t y, int16_t z1, int16_t z2)
{
    const SurfaceScale& s = scale_;
    const int X = s.Fine(x), Y = s.Fine(y), from = s.Fine(z1), to = s.Fine(z2);
    const int step = from <= to ? 1 : -1;
    for (int z = from;; z += step) {
        PlotBlock(X - z + s.LineOrigin, Y + z + s.LineOrigin, s.LineWidth, s.LineWidth, int16_t(z),
                  GridColour(int16_t(z)), false);
        if (z == to) break;
    }
    std::sort(depthAxisPixels_.begin(), depthAxisPixels_.end());
    depthAxisPixels_.erase(std::unique(depthAxisPixels_.begin(), depthAxisPixels_.end()), depthAxisPixels_.end());
}

void Renderer::DrawGrid()
{
    for (int i = -1; i <= 1; ++i) {
        const auto v = int16_t(250 * i);
        GridLineX(-250, 250, v, 0);
        GridLineY(v, -250, 250, 0);
        GridLineY(0, -250, 250, int16_t(v / 2));
        GridLineZ(0, v, -125, 125);
    }
}

// Every stamp and every grid line but the depth axis raises the depth of the
// pixels it colours above the floor; the depth axis's pixels are listed. A
// tile not drawn on since the clear needs no look at its depths.
void Renderer::CoverageRow(int row, uint8_t* out) const
{
    const int side = Side();
    const int tileRow = row >> DrawnTiles::Shift;
    for (int tile = 0; tile < drawn_->Across(); ++tile) {
        const int first = tile * DrawnTiles::Tile, end = first + drawn_->Width(first);
        if (!drawn_->Drawn(tile, tileRow)) {
            std::memset(out + first, 0, std::size_t(end - first));
            continue;
        }
        for (int c = first; c < end; ++c) out[c] = depthBuffer_[DepthIndex(c, row, side)] > scale_.Floor ? 255 : 0;
    }
    const auto rowStart = uint32_t(PixelOffset(0, row, side));
    const auto from = std::lower_bound(depthAxisPixels_.begin(), depthAxisPixels_.end(), rowStart);
    for (auto p = from; p != depthAxisPixels_.end() && *p < rowStart + uint32_t(side); ++p) out[*p - rowStart] = 255;
}

} // namespace sinevane
