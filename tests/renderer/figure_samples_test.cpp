// The sampling shortcut: sine and cosine by the angle-sum rule, taken only
// where the pixel it gives is certain, against the library's values.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "renderer/figure_samples.h"

namespace sinevane::test {
namespace {

constexpr double DegreesToRadians = 0.017453292519943295769236907684886;

// Called through pointers the compiler cannot see through, so that it does not
// merge the separate calls into the combined one under test.
double (*volatile librarySin)(double) = std::sin;
double (*volatile libraryCos)(double) = std::cos;

std::vector<double> Arguments()
{
    std::mt19937_64 random(7);
    std::vector<double> xs = {0.0, -0.0, 1e-310, -1e-300, 0.5, 1.0, 3.141592653589793, 1.5707963267948966,
                              1e5, 1e10, 1e15, 1e18, 9.2233720368547748e18, 9.2233720368547758e18, 1e22,
                              1e300, -1e300, std::numeric_limits<double>::max()};
    for (int i = 0; i < 200000; ++i) {
        // Every exponent, and the angles figures are made of.
        double x = std::ldexp(double(random() >> 11) / 9007199254740992.0, int(random() % 2100) - 1070);
        if (random() & 1) x = -x;
        xs.push_back(x);
        const float coefficient = float(int(random() % 2000001) - 1000000) / 1000.0f;
        xs.push_back(double(random() % 65536) * double(float(coefficient * DegreesToRadians)));
    }
    return xs;
}

// Without std::bit_cast, which the browser's library lacks: this suite runs there too.
uint64_t Bits(double v)
{
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

TEST(SampleTrigTest, CombinedSineAndCosineEqualTheSeparateCallsBitForBit)
{
    for (const double x : Arguments()) {
        double s, c;
        ::sincos(x, &s, &c);
        ASSERT_EQ(Bits(s), Bits(librarySin(x))) << x;
        ASSERT_EQ(Bits(c), Bits(libraryCos(x))) << x;
    }
}

TEST(SampleTrigTest, AngleSumStaysWithinItsBoundOfTheLibrary)
{
    std::mt19937 random(11);
    std::vector<float> angles;
    for (const float degrees : {0.3f, 4.7f, 179.0f, 89.0f, 91.0f, 0.01f, -0.001f, 1000.0f, 359.99f, 1e6f}) {
        angles.push_back(float(degrees * DegreesToRadians));
    }
    for (const float radians : {1e9f, 1e12f, 2.3e15f, 3.0e-20f}) angles.push_back(radians);
    for (int i = 0; i < 40; ++i) angles.push_back(float((float(random() % 200000) / 100.0f - 1000.0f) * DegreesToRadians));

    double worst = 0;
    for (const float angle : angles) {
        constexpr int block = 256;
        double stepSin[block], stepCos[block], s[block], c[block];
        for (int j = 0; j < block; ++j) {
            stepSin[j] = Sin(j * double(angle));
            stepCos[j] = Cos(j * double(angle));
        }
        for (uint32_t first = 0; first < 65536; first += block) {
            SinCosBySum(Sin(first * double(angle)), Cos(first * double(angle)), stepSin, stepCos, block, s, c);
            for (int j = 0; j < block; ++j) {
                const double t = (first + uint32_t(j)) * double(angle);
                if (std::fabs(t) >= std::ldexp(1.0, 61)) continue; // the sampler takes the plain way there
                worst = std::max({worst, std::fabs(s[j] - librarySin(t)), std::fabs(c[j] - libraryCos(t))});
            }
        }
    }
    // A coordinate is at most 375 times such an error plus a few roundings of
    // values up to 250, far inside the bound the pixel decision allows for.
    EXPECT_LT(worst, SumRuleError);
    EXPECT_LT(375 * SumRuleError + 1e-12, CoordinateError);
}

TEST(SampleTrigTest, RoundingIsTakenOnlyWhenTheWholeIntervalAgrees)
{
    // Near a half the float rounding decides: 2.5 - 2^-23 lies midway between
    // 2.5 and the float below it, which round to different integers.
    const double belowHalf = 2.5 - std::ldexp(1.0, -23);
    const struct {
        double v, bound;
        std::optional<int16_t> expected;
    } cases[] = {
        {0.3, 1e-9, 0},
        {249.999, 1e-9, 250},
        {-2.5, 1e-9, -3}, // every value this close is the float -2.5
        {124.5, 1e-9, 125},
        {belowHalf, 1e-9, std::nullopt},
        {belowHalf - 1e-8, 1e-9, 2},
        {belowHalf + 1e-8, 1e-9, 3},
        {-belowHalf, 1e-9, std::nullopt},
        {0.5 - std::ldexp(1.0, -26), 1e-9, std::nullopt},
        {0.0, 0.4, 0},
        {0.0, 0.6, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(DecidedRound(c.v, c.bound), c.expected) << c.v << " within " << c.bound;
}

// The sampler against each sample computed the plain way.
void ExpectPlainSamples(FigureSampler& sampler, uint8_t figure, const std::array<float, 4>& angles, uint16_t steps)
{
    std::vector<SamplePosition> samples;
    sampler.Sample(figure, angles, steps, samples);
    ASSERT_EQ(samples.size(), steps + 1u);
    for (uint32_t i = 0; i <= steps; ++i) {
        const SamplePosition e = ExactSample(figure, i, angles);
        ASSERT_EQ(samples[i], e) << "figure " << int(figure) << " sample " << i << " angles " << angles[0] << " "
                                 << angles[1] << " " << angles[2] << " " << angles[3];
    }
}

std::array<float, 4> Radians(float a, float b, float c, float d)
{
    return {float(a * DegreesToRadians), float(b * DegreesToRadians), float(c * DegreesToRadians),
            float(d * DegreesToRadians)};
}

TEST(FigureSamplerTest, EverySampleIsThePlainOne)
{
    FigureSampler sampler;
    std::mt19937 random(3);
    for (uint8_t figure = 0; figure <= 4; ++figure) {
        ExpectPlainSamples(sampler, figure, Radians(0.3f, 4.7f, 0.3f, 4.7f), 65535);
        ExpectPlainSamples(sampler, figure, Radians(179, 89, 91, 93), 65535);
        for (int n = 0; n < 10; ++n) {
            auto value = [&] { return float(int(random() % 200001) - 100000) / 100.0f; };
            ExpectPlainSamples(sampler, figure, Radians(value(), value(), value(), value()),
                               uint16_t(random() % 5000));
        }
        // Radians far beyond a turn, up to where the angle-sum rule gives way
        // to the plain one, and past 2^63 where sine and cosine count as 0.
        ExpectPlainSamples(sampler, figure, {1e9f, 1e12f, 2.3e15f, 7.7e12f}, 1000);
        ExpectPlainSamples(sampler, figure, {2.3e15f, 1e16f, 1e17f, 1e19f}, 1000);
    }
}

TEST(FigureSamplerTest, UndecidedCoordinatesAreComputedThePlainWay)
{
    // A bound of a third of a pixel leaves about two coordinates in three
    // undecided; every sample must still be the plain one.
    FigureSampler sampler(0.33);
    ExpectPlainSamples(sampler, 2, Radians(0.3f, 4.7f, 2.9f, 1.1f), 3000);
    EXPECT_GT(sampler.ExactFallbacks, 1000u);
}

TEST(FigureSamplerTest, AnglesBeyondTheRuleAreSampledThePlainWay)
{
    FigureSampler sampler;
    ExpectPlainSamples(sampler, 1, {1e19f, 0, 0, 0}, 100);
    EXPECT_EQ(sampler.ExactFallbacks, 101u);
}

} // namespace
} // namespace sinevane::test
