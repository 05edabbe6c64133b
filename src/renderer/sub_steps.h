#pragma once
// The sub-steps of smooth mode, walked the same way by the tracer, which
// stamps at them, and by the curve walk, which visits them.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "renderer/figure_samples.h"
#include "renderer/numeric.h"
#include "renderer/surface.h"

namespace sinevane {

// A line of sub-steps of smooth mode on the 800 surface: sub-step k lies at
// column C0 + k * SC, row R0 + k * SR, each rounded on its own.
struct SubStepLine {
    int16_t C0, R0;
    float SC, SR;
    bool ColumnLeads; // the column moves one pixel a sub-step, else the row
};

// Pen cells First .. End - 1 along the leading axis.
struct LeadCells {
    int First, End;
};

// The cells of a stamp between two sub-steps, `back` pixels after the one
// and `ahead` before the other, that lie nearer its middle than theirs do,
// and a cell more each way: a pen higher in its middle shows nowhere else,
// being one depth unit behind. At least `least` cells, so that the stamp's
// columns of a row-led line stay a register's height.
inline LeadCells BetweenCells(int penSide, int step, int back, int ahead, int least)
{
    const int middle = penSide / 2;
    const int behind = back / 2 + 1, before = ahead / 2 + 1; // toward the sub-steps k - 1 and k
    int first = middle - (step > 0 ? behind : before), end = middle + (step > 0 ? before : behind) + 1;
    while (end - first < least) --first, ++end;
    return {std::max(0, first), std::min(penSide, end)};
}

// Scaled up, sub-steps k - 1 and k of a line lie a few pixels apart along
// the leading axis: one stamp for each pixel between, on the line, one
// depth unit behind the farther of the two. So the line is drawn one
// stamp a pixel, while what the two sub-steps draw stays as it is.
// `onSurface`(x, y, z, lead) takes the surface's own pixels and depth units,
// and the pen's cells along the leading axis where the stamp can show:
// behind both sub-steps, a stamp between shows only where it is nearer its
// own middle than theirs (see BetweenCells). With `spacing`, only every
// spacing-th pixel between has a stamp.
template <class OnSurface>
void BetweenSubSteps(const SurfaceScale& scale, const SubStepLine& line, const SamplePosition& previous,
                     const SamplePosition& next, OnSurface&& onSurface, int spacing = 1)
{
    const int from = scale.Position(line.ColumnLeads ? previous.Column : previous.Row);
    const int to = scale.Position(line.ColumnLeads ? next.Column : next.Row);
    if (std::abs(to - from) < 2) return; // adjacent, or one pixel when scaled down
    const int step = to > from ? 1 : -1;
    const auto depth = int16_t(std::min(scale.Depth(previous.Depth), scale.Depth(next.Depth)) - 1);
    const double lead0 = line.ColumnLeads ? line.C0 : line.R0, minor0 = line.ColumnLeads ? line.R0 : line.C0;
    const double minorStep = line.ColumnLeads ? line.SR : line.SC;
    for (int at = from + step; at != to; at += step) {
        if (std::abs(at - from) % spacing != 0) continue;
        const double t = std::fabs(at / scale.Factor - lead0); // sub-steps along the line, k - 1 .. k
        const auto minor = RoundHalfAway((t * minorStep + minor0) * scale.Factor);
        const LeadCells lead =
            BetweenCells(scale.PenSide, step, std::abs(at - from), std::abs(to - at), line.ColumnLeads ? 8 : 16);
        if (line.ColumnLeads) onSurface(at, minor, depth, lead);
        else onSurface(minor, at, depth, lead);
    }
}

// Sub-steps First .. Last of a segment, 1 .. n being all of them.
struct SubStepRange {
    uint32_t First, Last;
};

// The line of sub-steps from `from` to `to`, and how many there are; none
// when the sample did not move.
struct SubStepPlan {
    SubStepLine Line;
    float SD;
    uint16_t Steps;

    SamplePosition At(uint32_t k, int16_t d0) const
    {
        return {RoundToInt(float(k * double(Line.SC) + Line.C0)), RoundToInt(float(k * double(Line.SR) + Line.R0)),
                RoundToInt(float(k * double(SD) + d0))};
    }
    int16_t RowAt(uint32_t k) const { return RoundToInt(float(k * double(Line.SR) + Line.R0)); }
};

inline SubStepPlan PlanSubSteps(const SamplePosition& from, const SamplePosition& to)
{
    const int16_t c0 = from.Column, r0 = from.Row, d0 = from.Depth;
    const auto dC = float(to.Column - c0), dR = float(to.Row - r0), dD = float(to.Depth - d0);
    const int moveCode = (std::fabs(dC) >= 0.5f ? 1 : 0) | (std::fabs(dR) >= 0.5f ? 2 : 0);
    if (moveCode == 0) return {{c0, r0, 0, 0, true}, 0, 0};
    float n, sC, sR;
    const bool columnLeads = moveCode == 1 || (moveCode == 3 && std::fabs(dC) >= std::fabs(dR));
    if (columnLeads) {
        n = std::fabs(dC);
        sC = FloatSign(dC);
        sR = float(dR / double(n));
    } else {
        n = std::fabs(dR);
        sR = FloatSign(dR);
        sC = float(dC / double(n));
    }
    return {{c0, r0, sC, sR, columnLeads}, float(dD / double(n)), uint16_t(n)};
}

// The sub-steps of a segment whose stamps, and the stamps between them, can
// reach rows first .. end - 1 of the surface: a stamp covers `penSide` rows
// from its own, and the stamps between sub-steps k - 1 and k lie within
// `margin` rows of theirs. Sub-step rows run one way along a segment, so
// these form one range; empty (First > Last) when none does.
inline SubStepRange SubStepsReaching(const SurfaceScale& scale, const SubStepPlan& plan, int first, int end,
                                     int margin)
{
    const uint32_t n = plan.Steps;
    const auto row = [&](uint32_t k) { return scale.Position(plan.RowAt(k)); };
    const bool down = plan.Line.SR >= 0; // rows grow with k
    // Sub-step k's stamps lie in rows low(k) - margin .. high(k) + margin + penSide - 1.
    const auto low = [&](uint32_t k) { return down ? row(k - 1) : row(k); };
    const auto high = [&](uint32_t k) { return down ? row(k) : row(k - 1); };
    const auto below = [&](uint32_t k) { return high(k) + margin + scale.PenSide <= first; }; // above the band
    const auto past = [&](uint32_t k) { return low(k) - margin >= end; };                    // below it
    // The first k that is neither, the last k that is neither: each test
    // holds for a run of k at one end of 1 .. n.
    const auto firstNot = [&](auto&& test) { // test holds for k < answer, if it holds at 1
        uint32_t lo = 1, hi = n + 1;
        while (lo < hi) {
            const uint32_t mid = lo + (hi - lo) / 2;
            if (test(mid)) lo = mid + 1;
            else hi = mid;
        }
        return lo;
    };
    const auto lastNot = [&](auto&& test) { // test holds for k > answer, if it holds at n
        uint32_t lo = 0, hi = n;
        while (lo < hi) {
            const uint32_t mid = hi - (hi - lo) / 2;
            if (test(mid)) hi = mid - 1;
            else lo = mid;
        }
        return lo;
    };
    if (down) return {firstNot(below), lastNot(past)};
    return {firstNot(past), lastNot(below)};
}

// The sub-steps of smooth mode: a line of stamps one pixel apart along the
// leading axis, from just after the previous sample up to and including this
// one. A sample whose column and row did not move is stamped where it is, as
// without smoothing; unless it is nearer than its predecessor this changes
// nothing. With a range, only those sub-steps are stamped; a stamp that
// keeps the place it was last asked for (`Passed`) is told of the sub-step
// before the first and of the last when they are left out.
template <class Stamp>
void SubSteps(const SamplePosition& from, const SamplePosition& to, Stamp& stamp, const SubStepPlan& planned,
              SubStepRange range)
{
    const SubStepPlan plan = planned; // a copy the stamps' stores cannot alias
    const int16_t d0 = from.Depth;
    // A stamp that follows the curve's place, as the tracer's bands do, is
    // told which sub-step comes next.
    constexpr bool placed = requires { stamp.SubStep(1u, 1u, to.Depth); };
    constexpr bool passing = requires { stamp.Passed(to); };
    if (plan.Steps == 0) {
        if constexpr (placed) stamp.SubStep(0, 0, to.Depth);
        stamp(to.Column, to.Row, to.Depth);
        return;
    }
    const uint32_t steps = plan.Steps, last = std::min<uint32_t>(range.Last, steps);
    SamplePosition previous = range.First > 1 ? plan.At(range.First - 1, d0) : from;
    if constexpr (passing) {
        if (range.First > 1 && range.First <= last) stamp.Passed(previous);
    }
    for (uint32_t k = std::max<uint32_t>(range.First, 1); k <= last; ++k) {
        const SamplePosition next = plan.At(k, d0);
        if constexpr (placed) stamp.SubStep(k, steps, next.Depth);
        stamp.Between(plan.Line, previous, next);
        stamp(next.Column, next.Row, next.Depth);
        previous = next;
    }
    if constexpr (passing) {
        if (last < steps || range.First > last) stamp.Passed(to);
    }
}

template <class Stamp>
void SubSteps(const SamplePosition& from, const SamplePosition& to, Stamp& stamp)
{
    const SubStepPlan plan = PlanSubSteps(from, to);
    SubSteps(from, to, stamp, plan, {1, plan.Steps});
}

// How many stamps SubSteps and BetweenSubSteps with `spacing` ask for from
// `from` to `to`, without placing them: the leading axis moves one pixel a
// sub-step, so only its positions matter.
inline uint64_t SubStepStamps(const SurfaceScale& scale, const SamplePosition& from, const SamplePosition& to,
                              int spacing, bool scaled)
{
    const int dC = to.Column - from.Column, dR = to.Row - from.Row;
    if (dC == 0 && dR == 0) return 1;
    const bool columnLeads = std::abs(dC) >= std::abs(dR);
    const int lead0 = columnLeads ? from.Column : from.Row;
    const int n = std::abs(columnLeads ? dC : dR), sign = (columnLeads ? dC : dR) > 0 ? 1 : -1;
    uint64_t stamps = uint64_t(n);
    if (!scaled) return stamps;
    // Scaled up, each sub-step moves at least one pixel: with a stamp on
    // every pixel between, one stamp a pixel of the whole line.
    if (spacing == 1 && scale.Factor >= 1) return uint64_t(std::abs(scale.Position(lead0 + n * sign) - scale.Position(lead0)));
    int before = scale.Position(lead0);
    for (int k = 1; k <= n; ++k) {
        const int at = scale.Position(lead0 + k * sign);
        const int apart = std::abs(at - before);
        if (apart >= 2) stamps += uint64_t((apart - 1) / spacing);
        before = at;
    }
    return stamps;
}

} // namespace sinevane
