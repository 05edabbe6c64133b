#include "export/svg_curve.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>

#include "renderer/renderer.h"

namespace sinevane {

namespace {

// Stamps of the 800 figure this close, along either axis, overlap nearly
// whole: a stroke as wide as the pen between them stays on what they drew.
constexpr int JoinedSamples = 4;

bool Joined(const SamplePosition& a, const SamplePosition& b)
{
    return std::abs(a.Column - b.Column) <= JoinedSamples && std::abs(a.Row - b.Row) <= JoinedSamples;
}

// The walk, one point a pixel of the surface: where two points fall on one
// pixel, the later joins the earlier, keeping the nearer depth and, for a
// sample, its place. Without smoothing, the walk between samples that are
// not joined only tells what hides what; it is not drawn.
struct Walk {
    std::vector<WalkPoint> Points;
    std::vector<uint8_t> Flags;
    static constexpr uint8_t AtSample = 1, Drawn = 2, FromPrevious = 4; // a line from the point before

    void Add(const WalkPoint& p, uint8_t flags)
    {
        if (!Points.empty()) {
            WalkPoint& last = Points.back();
            if (last.PixelColumn() == p.PixelColumn() && last.PixelRow() == p.PixelRow()) {
                const int16_t depth = std::max(last.Depth, p.Depth);
                uint8_t& kept = Flags.back();
                if (flags & AtSample) {
                    last = p;
                    kept = uint8_t(flags | (kept & Drawn));
                } else {
                    kept |= flags & Drawn;
                }
                last.Depth = depth;
                return;
            }
        }
        Points.push_back(p);
        Flags.push_back(flags);
    }
};

// The nearest depth within `reach` points either side of each point.
std::vector<int16_t> NearestAround(const std::vector<WalkPoint>& points, std::size_t reach)
{
    const std::size_t n = points.size();
    std::vector<int16_t> nearest(n);
    std::deque<std::size_t> window; // indices, their depths falling
    std::size_t next = 0;
    for (std::size_t i = 0; i < n; ++i) {
        for (; next < n && next <= i + reach; ++next) {
            while (!window.empty() && points[window.back()].Depth <= points[next].Depth) window.pop_back();
            window.push_back(next);
        }
        while (window.front() + reach < i) window.pop_front();
        nearest[i] = points[window.front()].Depth;
    }
    return nearest;
}

std::vector<CurveRun> Runs(const Renderer& renderer, const Walk& walk, const PenReach& pen, bool keepHidden)
{
    const std::vector<WalkPoint>& points = walk.Points;
    const std::vector<int16_t> own = NearestAround(points, std::size_t(std::ceil(pen.Width / 2)));
    const auto shown = [&](std::size_t i) {
        return (walk.Flags[i] & Walk::Drawn) &&
               (keepHidden ||
                renderer.Nearer(points[i].PixelColumn(), points[i].PixelRow(), int16_t(own[i] + pen.Height + 1)));
    };
    const auto point = [&](std::size_t i) { return CurvePoint{points[i].Column, points[i].Row}; };
    std::vector<CurveRun> runs;
    for (std::size_t i = 0; i < points.size();) {
        if (!shown(i)) {
            ++i;
            continue;
        }
        CurveRun run{point(i)};
        std::size_t last = i;
        for (std::size_t j = i + 1; j < points.size() && shown(j) && (walk.Flags[j] & Walk::FromPrevious); ++j) {
            last = j;
            if (walk.Flags[j] & Walk::AtSample) run.push_back(point(j));
        }
        if (last != i && !(walk.Flags[last] & Walk::AtSample)) run.push_back(point(last));
        runs.push_back(std::move(run));
        i = last + 1;
    }
    return runs;
}

} // namespace

std::vector<CurveRun> CurveRuns(const Renderer& renderer, uint8_t figureType, bool smooth, bool keepHidden)
{
    const std::span<const SamplePosition> all = renderer.TracedSamples();
    const std::span<const SamplePosition> samples =
        all.first(SamplesBeforeRepeat(figureType, renderer.Angles(), all));
    const SurfaceScale& scale = renderer.Scale();
    const PenReach pen = ReachOf(renderer.FigurePen());

    if (samples.empty()) return {};
    Walk walk;
    walk.Add(StampCentre(scale, pen, samples[0]), Walk::AtSample | Walk::Drawn);
    std::vector<WalkPoint> segment;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        const bool line = smooth || Joined(samples[i - 1], samples[i]);
        segment.clear();
        WalkSegment(scale, pen, samples[i - 1], samples[i], segment);
        for (std::size_t k = 0; k + 1 < segment.size(); ++k) {
            walk.Add(segment[k], line ? Walk::Drawn | Walk::FromPrevious : 0);
        }
        walk.Add(segment.back(), uint8_t(Walk::AtSample | Walk::Drawn | (line ? Walk::FromPrevious : 0)));
    }
    return Runs(renderer, walk, pen, keepHidden);
}

} // namespace sinevane
