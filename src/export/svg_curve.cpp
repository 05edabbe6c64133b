#include "svg_curve.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <numbers>

#include "renderer.h"

namespace sinevane {

namespace {

// Stamps of the 800 figure this close, along either axis, overlap nearly
// whole: a stroke as wide as the pen between them stays on what they drew.
constexpr int JoinedSamples = 4;

// A sample counts as back at the start when each angle is within this
// fraction of a turn of whole turns: a third of a pixel at the figures' reach.
constexpr double WholeTurns = 1.0 / (3 * 2 * std::numbers::pi * 250);

bool Joined(const SamplePosition& a, const SamplePosition& b)
{
    return std::abs(a.Column - b.Column) <= JoinedSamples && std::abs(a.Row - b.Row) <= JoinedSamples;
}

bool AtWholeTurns(uint8_t figureType, const std::array<float, 4>& angles, std::size_t i)
{
    for (int k = 0; k < AnglesUsed(figureType); ++k) {
        const double turns = double(i) * double(angles[std::size_t(k)]) / (2 * std::numbers::pi);
        if (std::fabs(turns - std::round(turns)) > WholeTurns) return false;
    }
    return true;
}

// A stretch of the walk drawn without a break, one point a pixel of the
// surface: where two points fall on one pixel, the later joins the earlier,
// keeping the nearer depth and, for a sample, its place.
struct Piece {
    std::vector<WalkPoint> Points;
    std::vector<bool> AtSample;

    void Add(const WalkPoint& p, bool atSample)
    {
        if (!Points.empty()) {
            WalkPoint& last = Points.back();
            if (last.PixelColumn() == p.PixelColumn() && last.PixelRow() == p.PixelRow()) {
                const int16_t depth = std::max(last.Depth, p.Depth);
                if (atSample) {
                    last = p;
                    AtSample.back() = true;
                }
                last.Depth = depth;
                return;
            }
        }
        Points.push_back(p);
        AtSample.push_back(atSample);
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

void AddRuns(const Renderer& renderer, const Piece& piece, const PenReach& pen, bool keepHidden,
             std::vector<CurveRun>& runs)
{
    const std::vector<WalkPoint>& points = piece.Points;
    const std::vector<int16_t> own = NearestAround(points, std::size_t(std::ceil(pen.Width / 2)));
    const auto visible = [&](std::size_t i) {
        return keepHidden ||
               renderer.Nearer(points[i].PixelColumn(), points[i].PixelRow(), int16_t(own[i] + pen.Height + 1));
    };
    for (std::size_t i = 0; i < points.size();) {
        if (!visible(i)) {
            ++i;
            continue;
        }
        CurveRun run{{points[i].Column, points[i].Row}};
        std::size_t last = i;
        for (std::size_t j = i + 1; j < points.size() && visible(j); ++j) {
            last = j;
            if (piece.AtSample[j]) run.push_back({points[j].Column, points[j].Row});
        }
        if (last != i && !piece.AtSample[last]) run.push_back({points[last].Column, points[last].Row});
        runs.push_back(std::move(run));
        i = last + 1;
    }
}

} // namespace

std::size_t SamplesBeforeRepeat(uint8_t figureType, const std::array<float, 4>& angles,
                                std::span<const SamplePosition> samples)
{
    for (std::size_t i = 1; i < samples.size(); ++i) {
        if (samples[i] == samples[0] && AtWholeTurns(figureType, angles, i)) return i + 1;
    }
    return samples.size();
}

bool SinglePoint(uint8_t figureType, const std::array<float, 4>& angles, uint16_t steps)
{
    for (int k = 0; k < AnglesUsed(figureType); ++k) {
        if (!std::isfinite(angles[std::size_t(k)])) return false;
    }
    const SamplePosition start = ExactSample(figureType, 0, angles);
    for (uint32_t i = 1; i <= steps; ++i) {
        if (!(ExactSample(figureType, i, angles) == start)) return false;
    }
    return true;
}

std::vector<CurveRun> CurveRuns(const Renderer& renderer, uint8_t figureType, bool smooth, bool keepHidden)
{
    const std::span<const SamplePosition> all = renderer.TracedSamples();
    const std::span<const SamplePosition> samples =
        all.first(SamplesBeforeRepeat(figureType, renderer.Angles(), all));
    const SurfaceScale& scale = renderer.Scale();
    const PenReach pen = ReachOf(renderer.FigurePen());

    std::vector<CurveRun> runs;
    if (samples.empty()) return runs;
    Piece piece;
    piece.Add(StampCentre(scale, pen, samples[0]), true);
    std::vector<WalkPoint> segment;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        if (!smooth && !Joined(samples[i - 1], samples[i])) {
            AddRuns(renderer, piece, pen, keepHidden, runs);
            piece = {};
            piece.Add(StampCentre(scale, pen, samples[i]), true);
            continue;
        }
        segment.clear();
        WalkSegment(scale, pen, samples[i - 1], samples[i], segment);
        for (std::size_t k = 0; k < segment.size(); ++k) piece.Add(segment[k], k + 1 == segment.size());
    }
    AddRuns(renderer, piece, pen, keepHidden, runs);
    return runs;
}

} // namespace sinevane
