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

// Where the pen of a stamp of the 800 figure at this position lands.
WalkPoint StampCentre(const SurfaceScale& scale, const SamplePosition& stamp);

// Appends the stamps smooth mode makes from sample `from` to sample `to` on a
// surface of this scale, in the order the tracer makes them: every sub-step
// and, scaled up, the stamps between, at least one a pixel along the line;
// the last is `to` itself. `from` is not repeated.
void WalkSegment(const SurfaceScale& scale, const SamplePosition& from, const SamplePosition& to,
                 std::vector<WalkPoint>& out);

// A pen as a stroke sees it: cells across, and the height of its highest
// cell in depth units.
struct PenReach {
    int Width;
    int16_t Height;
};

PenReach ReachOf(const Pen& pen);

} // namespace sinevane
