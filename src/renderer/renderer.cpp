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

const PenPlanes& Renderer::CachedPen(uint8_t shape, uint32_t colour)
{
    for (const CachedPlanes& cached : penCache_) {
        if (cached.Shape == shape && cached.Colour == colour) return *cached.Planes;
    }
    auto planes = std::make_unique<PenPlanes>();
    BuildPenPlanes(Pen(shape, colour, scale_.Factor), *planes);
    penCache_.push_back({shape, colour, std::move(planes)});
    return *penCache_.back().Planes;
}

void Renderer::ChooseBandPens()
{
    bandPens_.clear();
    bandColours_.clear();
    chooser_ = pen_.Is(pen_.Shape(), pen_.Colour(), pen_.Scale()) ? ChooserFor(colours_, scratch_->Samples)
                                                                  : std::nullopt;
    if (!chooser_) return;
    bandColours_ = BandColours(colours_.Gradient, pen_.Colour(), chooser_->Bands);
    // A large surface's pens are large: the cache holds no more than the
    // most bands a figure has, and starts again rather than grow.
    if (penCache_.size() + bandColours_.size() > MaxColourBands) penCache_.clear();
    for (const uint32_t colour : bandColours_) bandPens_.push_back(&CachedPen(pen_.Shape(), colour));
}

} // namespace sinevane
