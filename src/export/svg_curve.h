#pragma once
// The parts of a rendered figure's curve that the picture shows, as lines:
// the curve walked as the tracer stamps it, each point tested against the
// depths the figure left.

#include <cstdint>
#include <span>
#include <vector>

#include "renderer/curve_walk.h"

namespace sinevane {

class Renderer;

// One line of the curve, in the surface's continuous pixel coordinates. A
// single point is a dot.
struct CurvePoint {
    double Column, Row;
    bool operator==(const CurvePoint&) const = default;
};
using CurveRun = std::vector<CurvePoint>;

// The visible runs of the curve the renderer last drew (figure type `figureType`
// with its angles and `smooth`), or every part with `keepHidden`. In smooth
// mode the curve is walked one point a surface pixel; without it, samples are
// joined only where their pens overlap nearly whole, and the others are dots.
// A point is visible unless the depth at its pixel is nearer than the curve's
// own stamps within half a pen of it along the walk, raised by the pen's
// highest cell: so the pen's own relief, and the curve turning toward the
// viewer, never hide the curve, while another part of it or a grid line more
// than the pen's height in front does.
std::vector<CurveRun> CurveRuns(const Renderer& renderer, uint8_t figureType, bool smooth, bool keepHidden);

} // namespace sinevane
