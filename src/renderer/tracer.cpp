// The curve tracer: samples a figure, projects it and stamps the pen.
#include "renderer.h"

#include <cmath>
#include <string>

#include "numeric.h"

namespace sinevane {

namespace {

constexpr double DegreesToRadians = 0.017453292519943295769236907684886;

// Sine and cosine count an argument of magnitude 2^63 or more as 0: there the
// angle has no meaningful fraction of a turn left, and the figures must not
// depend on how a maths library reduces it.
constexpr double HugeArgument = 9223372036854775808.0;
double Sin(double x) { return std::fabs(x) >= HugeArgument ? 0.0 : std::sin(x); }
double Cos(double x) { return std::fabs(x) >= HugeArgument ? 0.0 : std::cos(x); }

struct Point {
    float x, y, z;
};

// The angles are formed exactly from the integer index and the float angles;
// each coordinate is computed in double in the grouping of its equation and
// then rounded to float.
Point Evaluate(uint8_t figureType, uint32_t i, const std::array<float, 4>& angles)
{
    const double ta = i * double(angles[0]);
    const double tb = i * double(angles[1]);
    const double tc = i * double(angles[2]);
    const double td = i * double(angles[3]);
    switch (figureType) {
    case 1:
        return {float(250 * Cos(ta)), float(250 * Sin(tb)), float(125 * Sin(tc))};
    case 2:
        return {float((Cos(ta) + Cos(tb)) * 125), float((Sin(ta) + Sin(tc)) * 125),
                float(125 * Sin(td))};
    case 3:
        return {float((125 * Sin(ta)) * (Cos(tb) + 1)), float((125 * Sin(ta)) * (Sin(tc) + 1)),
                float(125 * Sin(td))};
    default:
        return {0, 0, 0};
    }
}

// How many of a, b, c, d each figure type reads.
int AnglesUsed(uint8_t figureType)
{
    switch (figureType) {
    case 1: return 3;
    case 2:
    case 3: return 4;
    default: return 0;
    }
}

} // namespace

void Renderer::SetAngles(float a, float b, float c, float d)
{
    Angles = {float(a * DegreesToRadians), float(b * DegreesToRadians),
              float(c * DegreesToRadians), float(d * DegreesToRadians)};
}

// A coefficient that is not a number would make every sample invalid; the
// figure stops before its first stamp and keeps the cleared surface and grid.
void Renderer::CheckAngles(uint8_t figureType) const
{
    static const char* const names[] = {"a", "b", "c", "d"};
    for (int k = 0; k < AnglesUsed(figureType); ++k) {
        if (!std::isfinite(Angles[k])) {
            throw RenderError(std::string("Invalid floating point operation: coefficient ") +
                              names[k] + " is not a finite number");
        }
    }
}

void Renderer::DrawFigure(uint8_t figureType)
{
    ClearFigure();
    if (GridFlag) DrawGrid();
    CheckAngles(figureType);

    int16_t c0 = 0, r0 = 0, d0 = 0;
    for (uint32_t i = 0; i <= Steps; ++i) {
        const Point p = Evaluate(figureType, i, Angles);
        const int16_t X = RoundToInt(p.x), Y = RoundToInt(p.y), Z = RoundToInt(p.z);
        const auto column = int16_t(X - Z + 385);
        const auto row = int16_t(Y + Z + 385);
        const int16_t depth = Z;
        if (i == 0 || !SmoothFlag) {
            StampPen(column, row, depth);
        } else {
            ConnectSamples(c0, r0, d0, column, row, depth);
        }
        c0 = column;
        r0 = row;
        d0 = depth;
    }
}

// A line of stamps one pixel apart along the leading axis, from just after the
// previous sample up to and including this one.
void Renderer::ConnectSamples(int16_t c0, int16_t r0, int16_t d0, int16_t c, int16_t r, int16_t d)
{
    const auto dC = float(c - c0), dR = float(r - r0), dD = float(d - d0);
    const int moveCode = (std::fabs(dC) >= 0.5f ? 1 : 0) | (std::fabs(dR) >= 0.5f ? 2 : 0);

    // Neither column nor row moved: stamp the sample where it is, as without
    // smoothing. Unless it is nearer than its predecessor this changes nothing.
    if (moveCode == 0) {
        StampPen(c, r, d);
        return;
    }

    float n, sC, sR;
    if (moveCode == 1 || (moveCode == 3 && std::fabs(dC) >= std::fabs(dR))) {
        n = std::fabs(dC);
        sC = FloatSign(dC);
        sR = float(dR / double(n));
    } else {
        n = std::fabs(dR);
        sR = FloatSign(dR);
        sC = float(dC / double(n));
    }
    const auto sD = float(dD / double(n));

    const auto steps = uint16_t(n);
    for (uint16_t k = 1; k <= steps; ++k) {
        StampPen(RoundToInt(float(k * double(sC) + c0)), RoundToInt(float(k * double(sR) + r0)),
                 RoundToInt(float(k * double(sD) + d0)));
    }
}

} // namespace sinevane
