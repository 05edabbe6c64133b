// The renderer's storage and the pen it holds.
#include "renderer/renderer.h"

#include <string>
#include <utility>

#include "renderer/drawn_tiles.h"
#include "renderer/stamp_kernels.h"
#include "renderer/trace_memory.h"

namespace sinevane {

namespace {

int CheckedSide(int side)
{
    if (side < MinSurfaceSide || side > MaxSurfaceSide) {
        throw std::invalid_argument("surface side " + std::to_string(side) + " is not within " +
                                    std::to_string(MinSurfaceSide) + ".." + std::to_string(MaxSurfaceSide));
    }
    return side;
}

} // namespace

// Until a pen is chosen the renderer holds the one a request for shape 0 in
// black builds, so that such a request keeps it.
Renderer::Renderer(int side)
    : scale_(CheckedSide(side))
    , figureBitmap_(side)
    , depthBuffer_(std::size_t(side) * std::size_t(side), 0)
    , drawn_(std::make_unique<DrawnTiles>(side))
    , clearedTo_(scale_.Floor)
    , pen_(0, 0x000000, scale_.Factor)
    , planes_(std::make_unique<PenPlanes>())
    , scratch_(std::make_unique<TraceScratch>())
{
    BuildPenPlanes(pen_, *planes_);
}

Renderer::~Renderer() = default;

void Renderer::SelectPen(uint8_t shape, uint32_t colour)
{
    if (pen_.Is(shape, colour, scale_.Factor)) return;
    SetPen(Pen(shape, colour, scale_.Factor));
}

void Renderer::SetPen(Pen pen)
{
    if (pen.Side() != scale_.PenSide) {
        throw std::invalid_argument("a pen " + std::to_string(pen.Side()) + " cells across on a surface that takes " +
                                    std::to_string(scale_.PenSide));
    }
    pen_ = std::move(pen);
    BuildPenPlanes(pen_, *planes_);
    ++penBuilds_;
}

} // namespace sinevane
