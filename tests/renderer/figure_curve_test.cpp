// The figure as a curve: its points where the tracer stamps them, and a
// figure that retraces itself cut once round.
#include <gtest/gtest.h>

#include <cmath>

#include "renderer/curve_walk.h"
#include "renderer/renderer.h"

namespace sinevane::test {
namespace {

std::array<float, 4> Angles(float a, float b, float c, float d) { return RadiansPerSample(a, b, c, d); }

TEST(FigureCurveTest, PointsAreTheSamplesTheTracerStamps)
{
    const auto angles = Angles(3, 5, 7, 0);
    const FigureCurve curve = TraceCurve(1, angles, 100);
    ASSERT_EQ(curve.Points.size(), 101u);
    ASSERT_EQ(curve.Positions.size(), 101u);
    EXPECT_FALSE(curve.Closed);
    for (uint32_t i = 0; i <= 100; ++i) {
        EXPECT_EQ(curve.Positions[i], ExactSample(1, i, angles)) << i;
        const FigurePoint exact = ExactPoint(1, i, angles);
        EXPECT_NEAR(curve.Points[i].X, exact.X, 1e-4) << i;
        EXPECT_NEAR(curve.Points[i].Y, exact.Y, 1e-4) << i;
        EXPECT_NEAR(curve.Points[i].Z, exact.Z, 1e-4) << i;
    }
}

TEST(FigureCurveTest, ARetracingFigureIsCutAtItsPeriodAndClosed)
{
    const struct {
        uint8_t type;
        std::array<float, 4> degrees;
        uint16_t steps;
        std::size_t points; // a slow figure reaches its start's pixel up to a few samples early
        std::size_t early;
        bool closed;
    } cases[] = {
        {1, {3, 5, 7, 0}, 2000, 360, 0, true},   // back at the start after 360 samples
        {1, {3, 5, 7, 0}, 360, 360, 0, true},    // the last sample is the start again
        {1, {3, 5, 7, 0}, 359, 360, 0, false},   // not yet round
        {1, {1, 1, 0, 0}, 400, 360, 0, true},    // a circle
        {1, {0, 1, 1, 0}, 400, 360, 0, true},    // a line there and back: crosses its start going the other way at 180
        {2, {0.01f, 0.02f, 0.03f, 0.04f}, 65535, 36000, 10, true},
        {1, {0, 0, 0, 0}, 100, 101, 0, false},   // never leaves its start
    };
    for (const auto& c : cases) {
        const auto& k = c.degrees;
        const FigureCurve curve = TraceCurve(c.type, Angles(k[0], k[1], k[2], k[3]), c.steps);
        EXPECT_LE(curve.Points.size(), c.points) << k[0] << " " << k[1] << " " << k[2] << " " << k[3];
        EXPECT_GE(curve.Points.size(), c.points - c.early) << k[0] << " " << k[1] << " " << k[2] << " " << k[3];
        EXPECT_EQ(curve.Closed, c.closed) << k[0] << " " << k[1] << " " << k[2] << " " << k[3];
    }
}

TEST(FigureCurveTest, OnePixelIsASinglePoint)
{
    EXPECT_TRUE(TraceCurve(1, Angles(0, 0, 0, 0), 400).SinglePoint());
    EXPECT_TRUE(TraceCurve(2, Angles(3, 5, 7, 9), 0).SinglePoint());
    EXPECT_TRUE(TraceCurve(9, Angles(3, 5, 7, 9), 400).SinglePoint());
    EXPECT_FALSE(TraceCurve(1, Angles(0, 0, -90, 0), 1).SinglePoint());
}

TEST(FigureCurveTest, ACoefficientThatIsNotANumberFailsAsTheRenderDoes)
{
    EXPECT_THROW(TraceCurve(1, Angles(NAN, 5, 7, 0), 10), RenderError);
    EXPECT_NO_THROW(TraceCurve(1, Angles(3, 5, 7, NAN), 10)); // figure 1 reads no d
}

} // namespace
} // namespace sinevane::test
