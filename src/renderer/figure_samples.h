#pragma once
// The stamp positions of a figure's samples. The library's sine and cosine
// are called for only a few angles; the rest come from the angle-sum rule,
// and a coordinate is taken from that only where it provably rounds to the
// same pixel as the library's value would.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace sinevane {

struct SamplePosition {
    int16_t Column, Row, Depth;
    bool operator==(const SamplePosition&) const = default;
};

// A sample in figure space, each coordinate rounded to float as the equations
// leave it, before the rounding to pixels.
struct FigurePoint {
    float X, Y, Z;
};

// The coefficients, in degrees per sample, as the figures take them: in
// radians, each rounded to single precision.
std::array<float, 4> RadiansPerSample(float a, float b, float c, float d);

// Throws RenderError when an angle the figure type reads is not finite.
void CheckAngles(uint8_t figureType, const std::array<float, 4>& angles);

// How many of the angles a, b, c, d a figure type reads.
int AnglesUsed(uint8_t figureType);

// Sine and cosine count an argument of magnitude 2^63 or more as 0: there the
// angle has no meaningful fraction of a turn left, and the figures must not
// depend on how a maths library reduces it.
double Sin(double x);
double Cos(double x);

// Sample i the plain way: the library's sine and cosine of each angle.
FigurePoint ExactPoint(uint8_t figureType, uint32_t i, const std::array<float, 4>& angles);
SamplePosition ExactSample(uint8_t figureType, uint32_t i, const std::array<float, 4>& angles);

// How far the angle-sum values may stray from the library's: a bound far
// above what the few roundings involved can add up to.
constexpr double SumRuleError = 1e-13;

// How far a coordinate built from such values may stray from the library's:
// a coordinate is at most 375 times a sine's error plus a few roundings of
// values up to 250, so this leaves a margin of thousands.
constexpr double CoordinateError = 1e-9;

// sin and cos of (first + j) * angle for j = 0 .. count - 1, by the angle-sum
// rule from the library's values at first * angle (firstSin, firstCos) and at
// j * angle (stepSin, stepCos). Both products with the integer are exact in
// double, so the rule holds for the very arguments the library would get.
void SinCosBySum(double firstSin, double firstCos, const double* stepSin, const double* stepCos, int count,
                 double* sines, double* cosines);

// RoundToInt(float(u)) for every u within `bound` of v, when that is one value.
std::optional<int16_t> DecidedRound(double v, double bound);
// float(u) for every u within `bound` of v, when that is one value.
std::optional<float> DecidedFloat(double v, double bound);

// Positions of samples 0 .. steps, identical to ExactSample for each one,
// and, when asked, their points: ExactPoint's within a float's rounding.
// Reuses the vectors' storage from one figure to the next.
class FigureSampler {
public:
    // A wider bound than CoordinateError only sends more samples the plain way.
    explicit FigureSampler(double bound = CoordinateError)
        : bound_(bound)
    {
    }

    void Sample(uint8_t figureType, const std::array<float, 4>& angles, uint16_t steps,
                std::vector<SamplePosition>& out, std::vector<FigurePoint>* points = nullptr);

    // The points of samples 0 .. steps, each ExactPoint's bit for bit.
    void ExactPoints(uint8_t figureType, const std::array<float, 4>& angles, uint16_t steps,
                     std::vector<FigurePoint>& out);

    // Samples that had to be computed the plain way; for tests.
    uint32_t ExactFallbacks = 0;

private:
    template <class Visit>
    bool BySum(uint8_t figureType, const std::array<float, 4>& angles, uint16_t steps, Visit&& visit);

    double bound_;
    std::vector<double> stepSin_, stepCos_, sin_, cos_;
};

} // namespace sinevane
