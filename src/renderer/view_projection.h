#pragma once
// Where a figure-space point lands in a turned view: rotated about the
// vertical axis, the horizontal axis and the line of sight, zoomed, seen in
// perspective if asked, and placed on the 800 surface. The tracer, the grid
// and the writers that follow the curve take their places from here.

#include <cstdint>
#include <optional>

#include "renderer/figure_samples.h"
#include "renderer/figure_view.h"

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

    double Zoom() const { return zoom_; }

private:
    double cosA_, sinA_, cosB_, sinB_, cosG_, sinG_;
    double zoom_;
    double eye_; // perspective: the eye's distance in front of the picture
    Projection kind_;
};

// The stamp corner of a pen whose middle lies at the figure's point.
constexpr int StampOffset = 385;
// A grid pixel's.
constexpr int GridOffset = 400;

} // namespace sinevane
