// Treats the input as a settings file, draws its figure as the window would
// and checks what every figure must leave on the surface.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "fuzz_record.h"
#include "core/render_figure.h"
#include "renderer/renderer.h"
#include "core/settings.h"

namespace {

using namespace sinevane;
using fuzz::Check;

// Rendering costs about one pen stamp per sample, and in smooth mode one per
// pixel between samples, so a file's full 65535 samples would slow the fuzzer
// to a crawl without reaching any new code: every path of the tracer is taken
// within a few dozen samples.
constexpr uint16_t MaxFuzzSteps = 400;
constexpr uint16_t MaxFuzzSmoothSteps = 40;

// Pen stamps and grid stay within these columns and rows.
constexpr int ReachFirst = 10;
constexpr int ReachLast = 790;

// How many of a, b, c, d the figure type reads; the others may be anything.
int CoefficientsUsed(uint8_t figureType)
{
    switch (figureType) {
    case 1: return 3;
    case 2:
    case 3: return 4;
    default: return 0;
    }
}

bool Draw(Renderer& renderer, const DrawingSettings& settings)
{
    try {
        RenderFigure(renderer, settings);
        return true;
    } catch (const RenderError&) {
        return false;
    }
}

// The surface a figure starts from: cleared, with the grid when it is on.
const Renderer& Background(bool grid)
{
    static const auto make = [](bool on) {
        auto renderer = std::make_unique<Renderer>();
        renderer->ClearFigure();
        if (on) renderer->DrawGrid();
        return renderer;
    };
    static const std::unique_ptr<Renderer> withGrid = make(true), withoutGrid = make(false);
    return grid ? *withGrid : *withoutGrid;
}

// The colour of a pixel, whatever the surface keeps in the byte above it.
uint32_t Colour(const Renderer& renderer, int column, int row)
{
    return renderer.FigureBitmap().Pixel(column, row) & White;
}

// Loops over pixels run row by row, the order the surface keeps them in.
std::size_t Cell(int column, int row) { return std::size_t(row) * SurfaceSize + std::size_t(column); }

// A surface and depth buffer as they were at one moment.
struct Snapshot {
    std::vector<uint32_t> Colours = std::vector<uint32_t>(std::size_t(SurfaceSize) * SurfaceSize);
    std::vector<int16_t> Depths = std::vector<int16_t>(std::size_t(SurfaceSize) * SurfaceSize);

    void Take(const Renderer& renderer)
    {
        for (int row = 0; row < SurfaceSize; ++row) {
            for (int column = 0; column < SurfaceSize; ++column) {
                Colours[Cell(column, row)] = Colour(renderer, column, row);
                Depths[Cell(column, row)] = renderer.Depth(column, row);
            }
        }
    }
};

void CheckFigure(const Renderer& figure, const Snapshot& prefix, const DrawingSettings& settings)
{
    const Renderer& background = Background(settings.Grid);
    for (int row = 0; row < SurfaceSize; ++row) {
        for (int column = 0; column < SurfaceSize; ++column) {
            const auto cell = Cell(column, row);
            const int16_t depth = figure.Depth(column, row);
            const uint32_t pixel = Colour(figure, column, row);
            Check(depth >= DepthFloor);
            const bool inReach =
                column >= ReachFirst && column <= ReachLast && row >= ReachFirst && row <= ReachLast;
            if (!inReach) Check(pixel == White && depth == DepthFloor);
            // Nothing colours a pixel without raising its depth but the grid.
            if (!settings.Grid && depth == DepthFloor) Check(pixel == White);

            // Drawing more samples only raises depths, and a pixel whose depth
            // did not rise was not drawn again.
            Check(depth >= prefix.Depths[cell]);
            if (depth == prefix.Depths[cell]) Check(pixel == prefix.Colours[cell]);
            // The figure is drawn over its background.
            Check(depth >= background.Depth(column, row));
        }
    }
}

void CheckUntouched(const Renderer& figure, bool grid)
{
    const Renderer& background = Background(grid);
    for (int row = 0; row < SurfaceSize; ++row) {
        for (int column = 0; column < SurfaceSize; ++column) {
            Check(Colour(figure, column, row) == Colour(background, column, row));
            Check(figure.Depth(column, row) == background.Depth(column, row));
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    // One renderer for the whole run, as in the program: the pen is rebuilt
    // only when shape or colour change (a shape outside 1..4 keeps the pen
    // before it), and every figure starts from a clear.
    static const auto renderer = std::make_unique<Renderer>();
    static Snapshot prefix;

    DrawingSettings settings = fuzz::LoadedSettings(data, size);
    settings.StepCount = std::min(settings.StepCount, settings.Smooth ? MaxFuzzSmoothSteps : MaxFuzzSteps);
    DrawingSettings fewer = settings;
    fewer.StepCount = uint16_t(settings.StepCount / 2);

    bool finite = true;
    for (int k = 0; k < CoefficientsUsed(settings.FigureType); ++k) {
        finite = finite && std::isfinite(settings.Coefficients[std::size_t(k)]);
    }

    // Only a coefficient the figure reads that is no finite number stops it,
    // and then before its first stamp.
    const bool drawn = Draw(*renderer, fewer);
    Check(drawn == finite);
    if (!drawn) {
        CheckUntouched(*renderer, settings.Grid);
        return 0;
    }
    prefix.Take(*renderer);
    Check(Draw(*renderer, settings));
    CheckFigure(*renderer, prefix, settings);
    return 0;
}
