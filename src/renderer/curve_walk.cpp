#include "curve_walk.h"

#include <algorithm>

#include "sub_steps.h"

namespace sinevane {

namespace {

// Visits what the tracer's stamper would stamp, always placed by the scale:
// on the 800 surface that places every stamp where it is and adds none between.
struct Walker {
    const SurfaceScale& Scale;
    std::vector<WalkPoint>& Out;

    void operator()(int16_t x, int16_t y, int16_t z) { OnSurface(Scale.Position(x), Scale.Position(y), Scale.Depth(z)); }

    void OnSurface(int x, int y, int16_t z)
    {
        const double half = Scale.PenSide / 2.0;
        Out.push_back({x + half, y + half, z});
    }

    void Between(const SubStepLine& line, int16_t c0, int16_t r0, int16_t d0, int16_t c, int16_t r, int16_t d)
    {
        BetweenSubSteps(Scale, line, c0, r0, d0, c, r, d, [this](int x, int y, int16_t z) { OnSurface(x, y, z); });
    }
};

} // namespace

WalkPoint StampCentre(const SurfaceScale& scale, const SamplePosition& stamp)
{
    std::vector<WalkPoint> one;
    Walker{scale, one}(stamp.Column, stamp.Row, stamp.Depth);
    return one.front();
}

void WalkSegment(const SurfaceScale& scale, const SamplePosition& from, const SamplePosition& to,
                 std::vector<WalkPoint>& out)
{
    Walker walker{scale, out};
    SubSteps(from.Column, from.Row, from.Depth, to.Column, to.Row, to.Depth, walker);
}

PenReach ReachOf(const Pen& pen)
{
    int16_t highest = INT16_MIN;
    for (int c = 0; c < pen.Side(); ++c) {
        for (int r = 0; r < pen.Side(); ++r) highest = std::max(highest, pen.Height(c, r));
    }
    return {pen.Side(), highest};
}

} // namespace sinevane
