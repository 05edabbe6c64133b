#include "renderer/figure_samples.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "renderer/numeric.h"
#include "renderer/renderer.h"

namespace sinevane {

namespace {

constexpr double HugeArgument = 9223372036854775808.0; // 2^63

struct Point {
    double X, Y, Z;
};

// Each coordinate in double, in the grouping of its equation; s and c hold the
// sines and cosines of the four angles.
Point Combine(uint8_t figureType, const double* s, const double* c)
{
    switch (figureType) {
    case 1: return {250 * c[0], 250 * s[1], 125 * s[2]};
    case 2: return {(c[0] + c[1]) * 125, (s[0] + s[2]) * 125, 125 * s[3]};
    case 3: return {(125 * s[0]) * (c[1] + 1), (125 * s[0]) * (s[2] + 1), 125 * s[3]};
    default: return {0, 0, 0};
    }
}

SamplePosition Position(int16_t X, int16_t Y, int16_t Z)
{
    return {int16_t(X - Z + 385), int16_t(Y + Z + 385), Z};
}

FigurePoint ToFloat(const Point& p) { return {float(p.X), float(p.Y), float(p.Z)}; }

SamplePosition Rounded(const FigurePoint& p)
{
    return Position(RoundToInt(p.X), RoundToInt(p.Y), RoundToInt(p.Z));
}

// Both values from one call where the library offers it; the tests hold it to
// the separate calls bit for bit.
void LibrarySinCos(double x, double& s, double& c)
{
    if (std::fabs(x) >= HugeArgument) {
        s = 0;
        c = 0;
        return;
    }
    ::sincos(x, &s, &c);
}

} // namespace

std::array<float, 4> RadiansPerSample(float a, float b, float c, float d)
{
    constexpr double DegreesToRadians = 0.017453292519943295769236907684886;
    return {float(a * DegreesToRadians), float(b * DegreesToRadians), float(c * DegreesToRadians),
            float(d * DegreesToRadians)};
}

int AnglesUsed(uint8_t figureType)
{
    switch (figureType) {
    case 1: return 3;
    case 2:
    case 3: return 4;
    default: return 0;
    }
}

void CheckAngles(uint8_t figureType, const std::array<float, 4>& angles)
{
    static const char* const names[] = {"a", "b", "c", "d"};
    for (int k = 0; k < AnglesUsed(figureType); ++k) {
        if (!std::isfinite(angles[std::size_t(k)])) {
            throw RenderError(std::string("Invalid floating point operation: coefficient ") + names[k] +
                              " is not a finite number");
        }
    }
}

double Sin(double x) { return std::fabs(x) >= HugeArgument ? 0.0 : std::sin(x); }
double Cos(double x) { return std::fabs(x) >= HugeArgument ? 0.0 : std::cos(x); }

// The angles are formed exactly from the integer index and the float angles;
// each coordinate is rounded to float, then to an integer.
FigurePoint ExactPoint(uint8_t figureType, uint32_t i, const std::array<float, 4>& angles)
{
    double s[4] = {}, c[4] = {};
    for (int k = 0; k < AnglesUsed(figureType); ++k) {
        const double t = i * double(angles[std::size_t(k)]);
        s[k] = Sin(t);
        c[k] = Cos(t);
    }
    return ToFloat(Combine(figureType, s, c));
}

SamplePosition ExactSample(uint8_t figureType, uint32_t i, const std::array<float, 4>& angles)
{
    return Rounded(ExactPoint(figureType, i, angles));
}

void SinCosBySum(double firstSin, double firstCos, const double* stepSin, const double* stepCos, int count,
                 double* sines, double* cosines)
{
    for (int j = 0; j < count; ++j) {
        sines[j] = firstSin * stepCos[j] + firstCos * stepSin[j];
        cosines[j] = firstCos * stepCos[j] - firstSin * stepSin[j];
    }
}

// RoundToInt after float rounding never decreases as its argument grows, so
// the ends of the interval decide it.
std::optional<int16_t> DecidedRound(double v, double bound)
{
    const int16_t low = RoundToInt(float(v - bound));
    const int16_t high = RoundToInt(float(v + bound));
    if (low != high) return std::nullopt;
    return low;
}

// Visits each sample's point by the angle-sum rule, as (index, point in
// double); false, visiting none, when an angle is too large for the rule.
template <class Visit>
bool FigureSampler::BySum(uint8_t figureType, const std::array<float, 4>& angles, uint16_t steps, Visit&& visit)
{
    const uint32_t count = uint32_t(steps) + 1;
    const int used = AnglesUsed(figureType);

    // The angle-sum rule needs every angle below the huge-argument limit, with
    // room for the sum's rounding.
    bool bySum = used > 0;
    for (int k = 0; k < used; ++k) {
        if (double(steps) * std::fabs(double(angles[std::size_t(k)])) >= HugeArgument / 4) bySum = false;
    }
    if (!bySum) return false;

    // Blocks of about the square root of the count: as many library calls for
    // the steps within a block as for the block starts.
    const int block = std::clamp(int(std::sqrt(double(count))) + 1, 8, 256);
    const auto perAngle = std::size_t(block);
    stepSin_.resize(4 * perAngle);
    stepCos_.resize(4 * perAngle);
    sin_.assign(4 * perAngle, 0.0);
    cos_.assign(4 * perAngle, 0.0);
    for (int k = 0; k < used; ++k) {
        for (int j = 0; j < block; ++j) {
            LibrarySinCos(j * double(angles[std::size_t(k)]), stepSin_[k * perAngle + j], stepCos_[k * perAngle + j]);
        }
    }

    for (uint32_t first = 0; first < count; first += uint32_t(block)) {
        const int n = int(std::min<uint32_t>(uint32_t(block), count - first));
        for (int k = 0; k < used; ++k) {
            double s0, c0;
            LibrarySinCos(first * double(angles[std::size_t(k)]), s0, c0);
            SinCosBySum(s0, c0, &stepSin_[k * perAngle], &stepCos_[k * perAngle], n, &sin_[k * perAngle],
                        &cos_[k * perAngle]);
        }
        for (int j = 0; j < n; ++j) {
            const double s[4] = {sin_[j], sin_[perAngle + j], sin_[2 * perAngle + j], sin_[3 * perAngle + j]};
            const double c[4] = {cos_[j], cos_[perAngle + j], cos_[2 * perAngle + j], cos_[3 * perAngle + j]};
            const Point p = Combine(figureType, s, c);
            visit(first + uint32_t(j), p.X, p.Y, p.Z);
        }
    }
    return true;
}

// Each coordinate is rounded to float, then to an integer.
void FigureSampler::Sample(uint8_t figureType, const std::array<float, 4>& angles, uint16_t steps,
                           std::vector<SamplePosition>& out, std::vector<FigurePoint>* points)
{
    const uint32_t count = uint32_t(steps) + 1;
    out.resize(count);
    if (points) points->resize(count);
    const bool bySum = BySum(figureType, angles, steps, [&](uint32_t i, double x, double y, double z) {
        if (points) (*points)[i] = {float(x), float(y), float(z)};
        const auto X = DecidedRound(x, bound_);
        const auto Y = DecidedRound(y, bound_);
        const auto Z = DecidedRound(z, bound_);
        if (X && Y && Z) {
            out[i] = Position(*X, *Y, *Z);
        } else {
            out[i] = ExactSample(figureType, i, angles);
            ++ExactFallbacks;
        }
    });
    if (bySum) return;
    for (uint32_t i = 0; i < count; ++i) {
        const FigurePoint p = ExactPoint(figureType, i, angles);
        out[i] = Rounded(p);
        if (points) (*points)[i] = p;
    }
    ExactFallbacks += AnglesUsed(figureType) > 0 ? count : 0;
}

std::optional<float> DecidedFloat(double v, double bound)
{
    const float low = float(v - bound), high = float(v + bound);
    if (low != high) return std::nullopt;
    return low;
}

void FigureSampler::ExactPoints(uint8_t figureType, const std::array<float, 4>& angles, uint16_t steps,
                                std::vector<FigurePoint>& out)
{
    const uint32_t count = uint32_t(steps) + 1;
    out.resize(count);
    const bool bySum = BySum(figureType, angles, steps, [&](uint32_t i, double x, double y, double z) {
        const auto X = DecidedFloat(x, bound_), Y = DecidedFloat(y, bound_), Z = DecidedFloat(z, bound_);
        if (X && Y && Z) {
            out[i] = {*X, *Y, *Z};
        } else {
            out[i] = ExactPoint(figureType, i, angles);
            ++ExactFallbacks;
        }
    });
    if (bySum) return;
    for (uint32_t i = 0; i < count; ++i) out[i] = ExactPoint(figureType, i, angles);
    ExactFallbacks += AnglesUsed(figureType) > 0 ? count : 0;
}

} // namespace sinevane
