#pragma once
// The curve as the tracer draws it, for writers that follow it as a line
// rather than as pixels: where a stamp's pen is centred on a surface, the
// walk from one sample to the next by the sub-step rule of smooth mode, and
// how wide and high the pen reaches.

#include <cstdint>
#include <vector>

#include "figure_samples.h"
#include "pen.h"
#include "surface.h"

namespace sinevane {

// The middle of a stamp's pen on a surface, in continuous pixel coordinates
// (pixel p spans p .. p + 1), and the stamp's depth in the surface's units.
struct WalkPoint {
    double Column, Row;
    int16_t Depth;

    int PixelColumn() const { return int(Column); }
    int PixelRow() const { return int(Row); }
};

// A pen as a stroke sees it:
// - Middle: the middle of the span of its filled cells, from the pen's first
//   cell, the same across and down for every shape (scaled, a shape's rule
//   does not always fill the pen's last cells, so it is not always half the pen);
// - Width: the widest round stroke about the middle that stays within the
//   pen's outline (hollow shapes count as filled);
// - Height: the height of its highest cell, in depth units.
struct PenReach {
    double Width;
    double Middle;
    int16_t Height;
};

PenReach ReachOf(const Pen& pen);

// Where the middle of the pen of a stamp of the 800 figure at this position lands.
WalkPoint StampCentre(const SurfaceScale& scale, const PenReach& pen, const SamplePosition& stamp);

// Appends the stamps smooth mode makes from sample `from` to sample `to` on a
// surface of this scale, in the order the tracer makes them: every sub-step
// and, scaled up, the stamps between, at least one a pixel along the line;
// the last is `to` itself. `from` is not repeated.
void WalkSegment(const SurfaceScale& scale, const PenReach& pen, const SamplePosition& from, const SamplePosition& to,
                 std::vector<WalkPoint>& out);

} // namespace sinevane
