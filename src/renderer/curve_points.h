#pragma once
// The figure as a curve in figure space, for outputs that follow the curve
// rather than its pixels. Smooth mode joins two samples by the straight line
// between them, so the curve is the line through these points.

#include <array>
#include <cstdint>
#include <vector>

#include "figure_samples.h"
#include "surface.h"

namespace sinevane {

struct FigureCurve {
    std::vector<FigurePoint> Points;       // figure space: x right, y down, z toward the viewer
    std::vector<SamplePosition> Positions; // where the tracer stamps each one
    bool Closed = false;                   // the last point joins the first

    // Every sample at one stamp position: nothing to follow.
    bool SinglePoint() const;
};

// Samples 0 .. steps, with angles in radians per sample as Renderer::Angles
// holds them. A figure that retraces itself is cut at its period: at the
// first sample, once the figure has left its start, whose stamp position is
// that of sample 0 and whose next step goes the way the first one went (a
// crossing of the start in another direction goes on). The curve is then
// Closed. Throws RenderError where DrawFigure does.
FigureCurve TraceCurve(uint8_t figureType, const std::array<float, 4>& angles, uint16_t steps);

// The pen's width in pixels of a surface at `scale`: 31 at the window's 800,
// where a pixel is one unit of figure space.
constexpr double PenWidthAt(double scale) { return PenSize * scale; }

} // namespace sinevane
