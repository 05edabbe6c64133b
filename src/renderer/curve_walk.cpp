#include "renderer/curve_walk.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "renderer/sub_steps.h"

namespace sinevane {

namespace {

// A sample counts as back at the start when each angle is within this
// fraction of a turn of whole turns: a third of a pixel at the figures' reach.
constexpr double WholeTurns = 1.0 / (3 * 2 * std::numbers::pi * 250);

bool AtWholeTurns(uint8_t figureType, const std::array<float, 4>& angles, std::size_t i)
{
    for (int k = 0; k < AnglesUsed(figureType); ++k) {
        const double turns = double(i) * double(angles[std::size_t(k)]) / (2 * std::numbers::pi);
        if (std::fabs(turns - std::round(turns)) > WholeTurns) return false;
    }
    return true;
}

} // namespace

WalkPoint StampCentre(const SurfaceScale& scale, const PenReach& pen, const SamplePosition& stamp)
{
    return {scale.Position(stamp.Column) + pen.Middle, scale.Position(stamp.Row) + pen.Middle, scale.Depth(stamp.Depth)};
}

void WalkSegment(const SurfaceScale& scale, const PenReach& pen, const SamplePosition& from, const SamplePosition& to,
                 std::vector<WalkPoint>& out)
{
    VisitSegment(scale, from, to, [&](int x, int y, int16_t z) { out.push_back({x + pen.Middle, y + pen.Middle, z}); });
}

namespace {

// A cell is filled when it can win over a cleared surface at the nearest
// depth a figure reaches.
auto FilledCells(const Pen& pen)
{
    const int lowest = (DepthFloor - FigureReachZ) * DepthUnitAt(pen.Scale());
    return [&pen, lowest](int c, int r) { return pen.Height(c, r) > lowest; };
}

} // namespace

// The outline is the edge of the empty cells that reach the pen's border.
PenReach ReachOf(const Pen& pen)
{
    const int side = pen.Side();
    const auto filled = FilledCells(pen);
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

uint32_t CentreColour(const Pen& pen, const PenReach& reach, std::optional<uint32_t> unlike)
{
    const auto filled = FilledCells(pen);
    const auto distance = [&](int c, int r) { // squared, exact: the middle lies on half cells
        const double dc = c + 0.5 - reach.Middle, dr = r + 0.5 - reach.Middle;
        return dc * dc + dr * dr;
    };
    const auto better = [&](int c, int r, int bc, int br) {
        const double d = distance(c, r), best = distance(bc, br);
        if (d != best) return d < best;
        if (c + r != bc + br) return c + r < bc + br;
        return c < bc;
    };
    std::optional<std::pair<int, int>> nearest, nearestUnlike;
    for (int c = 0; c < pen.Side(); ++c) {
        for (int r = 0; r < pen.Side(); ++r) {
            if (!filled(c, r)) continue;
            if (!nearest || better(c, r, nearest->first, nearest->second)) nearest.emplace(c, r);
            if (unlike && pen.CellColour(c, r) == *unlike) continue;
            if (!nearestUnlike || better(c, r, nearestUnlike->first, nearestUnlike->second)) nearestUnlike.emplace(c, r);
        }
    }
    if (nearestUnlike) return pen.CellColour(nearestUnlike->first, nearestUnlike->second);
    if (nearest) return pen.CellColour(nearest->first, nearest->second);
    return pen.Colour();
}

namespace {

// The first sample, once the figure has left its start, that repeats it; the
// count of samples if none does. A slow figure stays on its start's pixel for
// its first samples while its angles are still within the whole-turn margin.
std::size_t RepeatOfStart(uint8_t figureType, const std::array<float, 4>& angles,
                          std::span<const SamplePosition> samples)
{
    std::size_t i = 1;
    while (i < samples.size() && samples[i] == samples[0]) ++i;
    for (; i < samples.size(); ++i) {
        if (samples[i] == samples[0] && AtWholeTurns(figureType, angles, i)) return i;
    }
    return samples.size();
}

} // namespace

std::size_t SamplesBeforeRepeat(uint8_t figureType, const std::array<float, 4>& angles,
                                std::span<const SamplePosition> samples)
{
    return std::min(RepeatOfStart(figureType, angles, samples) + 1, samples.size());
}

bool FigureCurve::SinglePoint() const
{
    return std::all_of(Positions.begin(), Positions.end(), [&](const SamplePosition& p) { return p == Positions.front(); });
}

FigureCurve TraceCurve(uint8_t figureType, const std::array<float, 4>& angles, uint16_t steps)
{
    CheckAngles(figureType, angles);
    FigureCurve curve;
    FigureSampler().Sample(figureType, angles, steps, curve.Positions, &curve.Points);
    const std::size_t repeat = RepeatOfStart(figureType, angles, curve.Positions);
    if (repeat < curve.Positions.size()) {
        curve.Points.resize(repeat);
        curve.Positions.resize(repeat);
        curve.Closed = true;
    }
    return curve;
}

bool SinglePoint(uint8_t figureType, const std::array<float, 4>& angles, uint16_t steps)
{
    for (int k = 0; k < AnglesUsed(figureType); ++k) {
        if (!std::isfinite(angles[std::size_t(k)])) return false;
    }
    // Nearly every figure leaves its start at once: its first samples answer,
    // and only a figure that lingers there is sampled whole.
    constexpr uint32_t First = 64;
    const SamplePosition start = ExactSample(figureType, 0, angles);
    for (uint32_t i = 1; i <= std::min<uint32_t>(steps, First); ++i) {
        if (ExactSample(figureType, i, angles) != start) return false;
    }
    if (steps <= First) return true;
    std::vector<SamplePosition> samples;
    FigureSampler().Sample(figureType, angles, steps, samples);
    return std::all_of(samples.begin(), samples.end(), [&](const SamplePosition& p) { return p == start; });
}

} // namespace sinevane
