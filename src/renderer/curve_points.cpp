/*
 * Samples a figure and cuts the result where it starts to retrace itself. The stamp positions find
 * a return to the start, and the finer float points tell a repeat from a mere crossing. A cut
 * shortens both vectors alike.
 */
#include "curve_points.h"

#include <algorithm>

namespace sinevane {

namespace {

// Closer than this to parallel, two steps of the curve go the same way.
constexpr double SameWayCosine = 0.99;

// Comparing squares saves the square roots but loses the sign, hence the test for a positive dot;
// a step of zero length matches nothing.
bool SameWay(const FigurePoint& a0, const FigurePoint& a1, const FigurePoint& b0, const FigurePoint& b1)
{
    const double u[3] = {double(a1.X) - a0.X, double(a1.Y) - a0.Y, double(a1.Z) - a0.Z};
    const double v[3] = {double(b1.X) - b0.X, double(b1.Y) - b0.Y, double(b1.Z) - b0.Z};
    const double dot = u[0] * v[0] + u[1] * v[1] + u[2] * v[2];
    const double uu = u[0] * u[0] + u[1] * u[1] + u[2] * u[2], vv = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    return dot > 0 && dot * dot >= SameWayCosine * SameWayCosine * uu * vv;
}

} // namespace

bool FigureCurve::SinglePoint() const
{
    return std::ranges::all_of(Positions, [&](const SamplePosition& p) { return p == Positions.front(); });
}

FigureCurve TraceCurve(uint8_t figureType, const std::array<float, 4>& angles, uint16_t steps)
{
    CheckAngles(figureType, angles);
    FigureCurve curve;
    FigureSampler().Sample(figureType, angles, steps, curve.Positions, &curve.Points);

    const auto& at = curve.Positions;
    const auto& p = curve.Points;
    std::size_t i = 1;
    while (i < at.size() && at[i] == at[0]) ++i;
    for (; i < at.size(); ++i) {
        // The last sample has no next step, so its position alone decides.
        if (at[i] == at[0] && (i + 1 == at.size() || SameWay(p[0], p[1], p[i], p[i + 1]))) {
            curve.Points.resize(i);
            curve.Positions.resize(i);
            curve.Closed = true;
            break;
        }
    }
    return curve;
}

} // namespace sinevane
