#pragma once
// Where a figure-space point lands in a turned view: rotated about the
// vertical axis, the horizontal axis and the line of sight, zoomed, seen in
// perspective if asked, and placed on the 800 surface. The tracer, the grid
// and the writers that follow the curve take their places from here.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "renderer/figure_samples.h"
#include "renderer/figure_view.h"
#include "renderer/grid_lines.h"

namespace sinevane {

// A point of the view, before it is placed: whole pixels and depth.
struct ViewPixel {
    int X, Y, Z;
};

class ViewProjection {
public:
    explicit ViewProjection(const FigureView& view);

    // The point rotated, zoomed and projected, each coordinate rounded to
    // single precision and then to whole pixels; none when it is hidden:
    // behind the eye in perspective, or too far out to place.
    std::optional<ViewPixel> Rounded(double x, double y, double z) const;

    // The stamp corner of a pen (`offset` 385) or a grid pixel (400).
    std::optional<SamplePosition> Placed(double x, double y, double z, int offset) const;

    // Each of `points` placed with `offset`, the hidden left out; a 1 in
    // `starts` for each placed after a hidden one, and for the first.
    void PlaceAll(std::span<const FigurePoint> points, int offset, std::vector<SamplePosition>& samples,
                  std::vector<uint8_t>& starts) const;

    double Zoom() const { return zoom_; }

private:
    bool Project(double x, double y, double z, ViewPixel& out) const;
    SamplePosition At(const ViewPixel& p, int offset) const;

    double cosA_, sinA_, cosB_, sinB_, cosG_, sinG_;
    double zoom_;
    double eye_; // perspective: the eye's distance in front of the picture
    Projection kind_;
};

// The stamp corner of a pen whose middle lies at the figure's point.
constexpr int StampOffset = 385;
// A grid pixel's.
constexpr int GridOffset = 400;

// Samples 0 .. steps of a figure where the view places them, the hidden
// ones left out; `starts` has a 1 for each sample stamped on its own: the
// first, and each after a hidden one.
// `sampler` and `points` are storage reused from one figure to the next.
void TurnedSamples(uint8_t figureType, const std::array<float, 4>& angles, uint16_t steps, const FigureView& view,
                   std::vector<SamplePosition>& samples, std::vector<uint8_t>& starts, FigureSampler& sampler,
                   std::vector<FigurePoint>& points);

// Each line of the grid once, from the middle of its first end's pixel to
// that of its second's; a line with a hidden end is left out.
std::vector<GridStroke> TurnedGridStrokes(const SurfaceScale& scale, const FigureView& view);

// A grid pixel's colour at the depth `depth` of the 800 figure, zoomed by `zoom`.
uint32_t TurnedGridColour(int depth, double zoom);

} // namespace sinevane
