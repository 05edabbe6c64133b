// Render surface, depth buffer and the grid.
#include "renderer.h"

#include <algorithm>
#include <cstdlib>

#include "numeric.h"
#include "stamp_kernels.h"
#include "trace_memory.h"

namespace sinevane {

RenderSurface::RenderSurface()
    : stored_(std::size_t(SurfaceSize) * SurfaceSize, ToStored(0))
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

Renderer::Renderer()
    : DepthBuffer(std::size_t(SurfaceSize) * SurfaceSize, 0)
    , planes_(std::make_unique<PenPlanes>())
    , scratch_(std::make_unique<TraceScratch>())
{
}

Renderer::~Renderer() = default;

void Renderer::ClearFigure()
{
    FigureBitmap.Fill(White);
    static_assert(std::size_t(SurfaceSize) * SurfaceSize % 2 == 0);
    const auto floor = uint16_t(DepthFloor);
    FillPattern(DepthBuffer.data(), DepthBuffer.size() * sizeof(int16_t), uint32_t(floor) << 16 | floor);
}

namespace {

// Blue deepens toward the viewer: red and green are 128 - z/2, taken modulo 256.
uint32_t GridColour(int16_t z)
{
    const uint32_t g = uint8_t(128 - z / 2);
    return g << 16 | g << 8 | 0xFF;
}

// Surface position of a figure-space point.
int Column(int x, int z) { return x - z + SurfaceSize / 2; }
int Row(int y, int z) { return y + z + SurfaceSize / 2; }

} // namespace

// A straight grid line at one depth, from the given pixel, `last` steps on.
void Renderer::GridLine(int column, int row, int columnStep, int rowStep, int last, int16_t z)
{
    const uint32_t colour = GridColour(z);
    for (int k = 0; k <= last; ++k, column += columnStep, row += rowStep) Plot(column, row, z, colour);
}

void Renderer::GridLineX(int16_t x1, int16_t x2, int16_t y, int16_t z)
{
    GridLine(Column(x1, z), Row(y, z), IntSign(int16_t(x2 - x1)), 0, std::abs(x2 - x1), z);
}

void Renderer::GridLineY(int16_t x, int16_t y1, int16_t y2, int16_t z)
{
    GridLine(Column(x, z), Row(y1, z), 0, IntSign(int16_t(y2 - y1)), std::abs(y2 - y1), z);
}

// The depth axis colours the pixels it wins but leaves their depth cells alone,
// so the curve always covers it.
void Renderer::GridLineZ(int16_t x, int16_t y, int16_t z1, int16_t z2)
{
    const int n = std::abs(z2 - z1);
    const int s = IntSign(int16_t(z2 - z1));
    int c = Column(x, z1);
    int r = Row(y, z1);
    for (int k = 0; k <= n; ++k, c -= s, r += s) {
        const auto zk = int16_t(z1 + k * s);
        if (Nearer(c, r, zk)) FigureBitmap.SetPixel(c, r, GridColour(zk));
    }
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

} // namespace sinevane
