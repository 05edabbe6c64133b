#include "curve_walk.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "sub_steps.h"

namespace sinevane {

namespace {

// Visits what the tracer's stamper would stamp, always placed by the scale:
// on the 800 surface that places every stamp where it is and adds none between.
struct Walker {
    const SurfaceScale& Scale;
    const PenReach& Pen;
    std::vector<WalkPoint>& Out;

    void operator()(int16_t x, int16_t y, int16_t z) { OnSurface(Scale.Position(x), Scale.Position(y), Scale.Depth(z)); }

    void OnSurface(int x, int y, int16_t z)
    {
        Out.push_back({x + Pen.Middle, y + Pen.Middle, z});
    }

    void Between(const SubStepLine& line, int16_t c0, int16_t r0, int16_t d0, int16_t c, int16_t r, int16_t d)
    {
        BetweenSubSteps(Scale, line, c0, r0, d0, c, r, d, [this](int x, int y, int16_t z) { OnSurface(x, y, z); });
    }
};

} // namespace

WalkPoint StampCentre(const SurfaceScale& scale, const PenReach& pen, const SamplePosition& stamp)
{
    std::vector<WalkPoint> one;
    Walker{scale, pen, one}(stamp.Column, stamp.Row, stamp.Depth);
    return one.front();
}

void WalkSegment(const SurfaceScale& scale, const PenReach& pen, const SamplePosition& from, const SamplePosition& to,
                 std::vector<WalkPoint>& out)
{
    Walker walker{scale, pen, out};
    SubSteps(from.Column, from.Row, from.Depth, to.Column, to.Row, to.Depth, walker);
}

// A cell is filled when it can win over a cleared surface at the nearest
// depth a figure reaches. The outline is the edge of the empty cells that
// reach the pen's border.
PenReach ReachOf(const Pen& pen)
{
    const int side = pen.Side();
    const int lowest = (DepthFloor - FigureReachZ) * DepthUnitAt(pen.Scale());
    const auto filled = [&](int c, int r) { return pen.Height(c, r) > lowest; };
    int16_t highest = INT16_MIN;
    int first = side, last = -1;
    for (int c = 0; c < side; ++c) {
        for (int r = 0; r < side; ++r) {
            highest = std::max(highest, pen.Height(c, r));
            if (!filled(c, r)) continue;
            first = std::min({first, c, r});
            last = std::max({last, c, r});
        }
    }
    if (last < first) return {double(side), side / 2.0, highest}; // nothing filled: the block
    const double middle = (first + last + 1) / 2.0;

    // Empty cells joined to the border, and the nearest of them.
    std::vector<uint8_t> outside(std::size_t(side) * std::size_t(side));
    std::vector<std::pair<int, int>> todo;
    const auto reach = [&](int c, int r) {
        if (c < 0 || r < 0 || c >= side || r >= side || filled(c, r)) return;
        uint8_t& seen = outside[pen.Index(c, r)];
        if (!seen) {
            seen = 1;
            todo.emplace_back(c, r);
        }
    };
    for (int k = 0; k < side; ++k) {
        reach(k, 0), reach(k, side - 1), reach(0, k), reach(side - 1, k);
    }
    double radius = std::min(middle - first, last + 1 - middle); // the filled span's own edge
    while (!todo.empty()) {
        const auto [c, r] = todo.back();
        todo.pop_back();
        const double dc = std::max({c - middle, 0.0, middle - (c + 1)});
        const double dr = std::max({r - middle, 0.0, middle - (r + 1)});
        radius = std::min(radius, std::hypot(dc, dr));
        reach(c - 1, r), reach(c + 1, r), reach(c, r - 1), reach(c, r + 1);
    }
    return {2 * radius, middle, highest};
}

} // namespace sinevane
