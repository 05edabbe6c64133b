#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "renderer/numeric.h"
#include "renderer_fixture.h"

namespace sinevane::test {
namespace {

// Column and row name the pen's corner cell, not its middle: a sample at the origin of the figure
// lies at 385, which is 15 less than 400.
struct Stamp {
    int16_t column, row, depth;
};

void PrintTo(const Stamp& s, std::ostream* os) { *os << "(" << s.column << ", " << s.row << ", " << s.depth << ")"; }

class TracerTest : public RendererTest {
protected:
    void Prepare(float a, float b, float c, float d, uint16_t steps, bool smooth = false, bool grid = false)
    {
        R.SetAngles(a, b, c, d);
        R.SetSmooth(smooth);
        R.SetGrid(grid);
        R.SetSteps(steps);
        R.SelectPen(1, 0xFFFFFF);
    }

    // The same surface and depth buffer made by explicit stamps, for comparison.
    void ExpectSameAsStamps(const std::vector<Stamp>& stamps, bool grid = false)
    {
        auto reference = std::make_unique<Renderer>();
        reference->SetPen(R.FigurePen());
        reference->ClearFigure();
        if (grid) reference->DrawGrid();
        for (const Stamp& s : stamps) reference->StampPen(s.column, s.row, s.depth);
        EXPECT_TRUE(reference->FigureBitmap().Words() == R.FigureBitmap().Words());
        const auto want = reference->DepthBuffer(), got = R.DepthBuffer(); // no std::ranges in the browser's library
        EXPECT_TRUE(std::equal(want.begin(), want.end(), got.begin(), got.end()));
    }

    // Dots left by ConnectSamples with a one-cell pen, as (column, row, depth).
    std::vector<Stamp> Connect(Stamp from, Stamp to)
    {
        UseDotPen();
        R.ClearFigure();
        const uint64_t before = R.StampsMade();
        R.ConnectSamples({from.column, from.row, from.depth}, {to.column, to.row, to.depth});
        std::vector<Stamp> dots;
        for (int c = 0; c < 800; ++c) {
            for (int r = 0; r < 800; ++r) {
                if (R.FigureBitmap().Pixel(c, r) != White) dots.push_back({int16_t(c), int16_t(r), Depth(c, r)});
            }
        }
        EXPECT_EQ(R.StampsMade() - before, dots.size()) << "every sub-step lands on its own pixel here";
        return dots;
    }
};

MATCHER_P3(IsStamp, column, row, depth, "")
{
    return arg.column == column && arg.row == row && arg.depth == depth;
}

using ::testing::ElementsAre;

TEST_F(TracerTest, StepsZeroTracesOneSample)
{
    Prepare(3, 5, 7, 0, 0);
    R.DrawFigure(1);
    EXPECT_EQ(R.StampsMade(), 1u);
    ExpectSameAsStamps({{635, 385, 0}});
}

TEST_F(TracerTest, LargestStepCountTracesEverySampleWithoutWrapping)
{
    // Samples run from 0 to the step count inclusive. With the largest 16-bit count, a 16-bit
    // sample number would wrap to 0 before it could pass the end.
    Prepare(0, 0, 0, 0, 65535);
    R.DrawFigure(1);
    EXPECT_EQ(R.StampsMade(), 65536u);
}

TEST_F(TracerTest, ZeroCoefficientsPutEverySampleOnOnePlace)
{
    // Figure 1 has x = 250 * cos 0 and figure 2 has x = 125 * (1 + 1), both giving column 250 +
    // 385 = 635. Figure 3 has the factor sin 0, and types 0, 4 and 255 stay at the origin, so
    // these give 385.
    const struct {
        uint8_t figure;
        bool smooth;
        Stamp at;
    } cases[] = {
        {1, false, {635, 385, 0}}, {1, true, {635, 385, 0}}, {2, false, {635, 385, 0}},
        {2, true, {635, 385, 0}},  {3, false, {385, 385, 0}}, {3, true, {385, 385, 0}},
        {0, false, {385, 385, 0}}, {4, true, {385, 385, 0}}, {255, false, {385, 385, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "figure " << int(c.figure) << (c.smooth ? " smooth" : ""));
        Prepare(0, 0, 0, 0, 400, c.smooth);
        R.DrawFigure(c.figure);
        ExpectSameAsStamps({c.at});
    }
}

TEST_F(TracerTest, OtherFigureTypesIgnoreEvenNonFiniteCoefficients)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Prepare(nan, 5, 7, nan, 10);
    EXPECT_NO_THROW(R.DrawFigure(4));
    ExpectSameAsStamps({{385, 385, 0}});
}

TEST_F(TracerTest, ReachOfTheFigure)
{
    // Sample 1 has z = -125, which moves it right and up: column 250 + 125 + 385 = 760 and row
    // -125 + 385 = 260.
    Prepare(0, 0, -90, 0, 1);
    R.DrawFigure(1);
    ExpectSameAsStamps({{635, 385, 0}, {760, 260, -125}});

    Prepare(180, 0, 90, 0, 1);
    R.DrawFigure(1);
    ExpectSameAsStamps({{635, 385, 0}, {10, 510, 125}});
}

TEST_F(TracerTest, GridIsDrawnBeforeTheCurve)
{
    Prepare(0, 0, -90, 0, 1, false, true);
    R.DrawFigure(1);
    ExpectSameAsStamps({{635, 385, 0}, {760, 260, -125}}, true);
}

TEST_F(TracerTest, SmoothSubSteps)
{
    // The longer way, 4 columns, sets the number of sub-steps; each adds 0.5 to the row and 0.75
    // to the depth. Sub-step 1 gives row 100.5 and depth 0.75, rounded to 101 and 1. The start is
    // not stamped, as in a figure the step before has already drawn it.
    EXPECT_THAT(Connect({100, 100, 0}, {104, 102, 3}),
                ElementsAre(IsStamp(101, 101, 1), IsStamp(102, 101, 2), IsStamp(103, 102, 2), IsStamp(104, 102, 3)));
    // Column and row move equally far: one pixel a sub-step each, either way.
    EXPECT_THAT(Connect({200, 300, 0}, {203, 297, 1}),
                ElementsAre(IsStamp(201, 299, 0), IsStamp(202, 298, 1), IsStamp(203, 297, 1)));
    EXPECT_THAT(Connect({200, 300, 0}, {201, 305, -1}),
                ElementsAre(IsStamp(200, 301, 0), IsStamp(200, 302, 0), IsStamp(201, 303, -1),
                            IsStamp(201, 304, -1), IsStamp(201, 305, -1)));
    // A half-way depth goes away from zero.
    EXPECT_THAT(Connect({200, 300, -3}, {202, 300, -2}), ElementsAre(IsStamp(201, 300, -3), IsStamp(202, 300, -2)));
    // k * sD is rounded to single precision before the half-way rounding.
    EXPECT_THAT(Connect({100, 100, -10}, {106, 100, -9}),
                ElementsAre(IsStamp(101, 100, -10), IsStamp(102, 100, -10), IsStamp(103, 100, -10),
                            IsStamp(104, 100, -9), IsStamp(105, 100, -9), IsStamp(106, 100, -9)));
    // Moving left and up the half-way row still goes to the larger pixel number
    // (dots are listed by column).
    EXPECT_THAT(Connect({110, 100, 0}, {106, 98, 0}),
                ElementsAre(IsStamp(106, 98, 0), IsStamp(107, 99, 0), IsStamp(108, 99, 0), IsStamp(109, 100, 0)));
}

TEST_F(TracerTest, SampleThatMovesOnlyInDepthIsStampedWhenNearer)
{
    // With no way to go in column or row there are zero sub-steps to divide the depth by, so this
    // case takes one stamp at the new depth.
    EXPECT_THAT(Connect({300, 300, 2}, {300, 300, 5}), ElementsAre(IsStamp(300, 300, 5)));
}

TEST_F(TracerTest, SmoothFigureStampsEverySampleAtItsOwnPosition)
{
    // Figure 1 with a = 180: columns alternate between the two ends of the reach.
    Prepare(180, 0, 0, 0, 2, true);
    R.DrawFigure(1);
    std::vector<Stamp> expected{{635, 385, 0}};
    // Sample 1 lies at x = -250, column 135, which is 500 columns away; sample 2 comes back the
    // same way. With sample 0 that makes 1 + 500 + 500 stamps.
    for (int k = 1; k <= 500; ++k) expected.push_back({int16_t(635 - k), 385, 0});
    for (int k = 1; k <= 500; ++k) expected.push_back({int16_t(135 + k), 385, 0});
    ExpectSameAsStamps(expected);
    EXPECT_EQ(R.StampsMade(), 1001u);
}

TEST_F(TracerTest, NonFiniteCoefficientStopsBeforeTheFirstStampButKeepsTheGrid)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each bad value sits in a coefficient that its figure reads: figure 1 uses a, b and c, while
    // d counts in figures 2 and 3.
    const struct {
        uint8_t figure;
        float a, b, c, d;
        const char* name;
    } cases[] = {
        {1, nan, 0, 0, 0, "coefficient a"}, {1, 0, inf, 0, 0, "coefficient b"},
        {1, 0, 0, -inf, 0, "coefficient c"}, {2, 0, 0, 0, nan, "coefficient d"},
        {3, 0, 0, 0, inf, "coefficient d"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Prepare(c.a, c.b, c.c, c.d, 100, false, true);
        const uint64_t before = R.StampsMade();
        EXPECT_THAT([&] { R.DrawFigure(c.figure); }, ::testing::ThrowsMessage<RenderError>(::testing::HasSubstr(c.name)));
        EXPECT_EQ(R.StampsMade(), before);
        ExpectSameAsStamps({}, true);
    }
}

TEST_F(TracerTest, UnusedNonFiniteCoefficientHasNoEffect)
{
    Prepare(3, 5, 7, 0, 50);
    R.DrawFigure(1);
    const auto words = R.FigureBitmap().Words();
    Prepare(3, 5, 7, std::numeric_limits<float>::quiet_NaN(), 50);
    EXPECT_NO_THROW(R.DrawFigure(1));
    EXPECT_TRUE(words == R.FigureBitmap().Words());
}

TEST_F(TracerTest, HugeArgumentCountsAsZero)
{
    // 1e21 degrees is about 1.7e19 radians per sample, beyond 2^63 from sample 1 on:
    // the sine is 0 there, so every sample lies where sample 0 does.
    Prepare(0, 0, 1e21f, 0, 5);
    R.DrawFigure(1);
    // Stamps at one place and depth change nothing after the first, so the length of this list
    // need not match the six samples.
    ExpectSameAsStamps({{635, 385, 0}, {635, 385, 0}, {635, 385, 0}});
}

// A flag never set changes nothing; a set one stops the drawing before its
// stamps are made, on every side; the next drawing is whole again.
// A flag stops a drawing before most of its stamps and leaves the renderer
// to draw the next figure whole, on `threads` threads.
void ExpectStopped(int threads)
{
    for (const int side : {SurfaceSize, 1600}) {
        SCOPED_TRACE(std::to_string(side) + " on " + std::to_string(threads) + " threads");
        const auto draw = [](Renderer& r, const std::atomic<bool>* stop) {
            r.SetAngles(179, 89, 91, 0);
            r.SetSmooth(true);
            r.SetGrid(true);
            r.SetSteps(1000);
            r.SelectPen(1, 0xFFFFFF);
            r.DrawFigure(1, stop);
        };
        Renderer plain(side);
        draw(plain, nullptr);

        Renderer r(side);
        r.SetThreads(threads);
        const std::atomic<bool> unset{false};
        draw(r, &unset);
        EXPECT_EQ(r.StampsMade(), plain.StampsMade());
        EXPECT_TRUE(r.FigureBitmap().Words() == plain.FigureBitmap().Words()) << "a flag never set";

        const std::atomic<bool> set{true};
        const uint64_t before = r.StampsMade();
        EXPECT_THROW(draw(r, &set), RenderStopped);
        EXPECT_LT(r.StampsMade() - before, plain.StampsMade() / 100) << "stopped before most of its stamps";

        draw(r, nullptr);
        EXPECT_TRUE(r.FigureBitmap().Words() == plain.FigureBitmap().Words()) << "drawn again after the stop";
        const auto want = plain.DepthBuffer(), got = r.DepthBuffer();
        EXPECT_TRUE(std::equal(want.begin(), want.end(), got.begin(), got.end()));
    }
}

TEST(TracerStop, AFlagStopsTheDrawingAndLeavesTheRendererAsGoodAsNew) { ExpectStopped(1); }

// Every band of a picture drawn on several threads stops.
TEST(TracerStop, EveryBandStops) { ExpectStopped(4); }

TEST(RoundingTest, HalvesGoAwayFromZero)
{
    // 0.49999997f is the largest float below one half: adding 0.5 to it in single precision would
    // round the sum up to 1 and give the wrong integer.
    const struct {
        float x;
        int expected;
    } cases[] = {{2.5f, 3},     {-2.5f, -3},   {-0.5f, -1},  {0.5f, 1},     {0.49999997f, 0},
                 {250.0f, 250}, {-250.0f, -250}, {-9.5f, -10}, {1.4999999f, 1}, {0.0f, 0}};
    for (const auto& c : cases) EXPECT_EQ(RoundToInt(c.x), c.expected) << c.x;
}

// The surface's places round as the library's lround does, halves and the
// doubles just short of them included.
TEST(RoundingTest, DoublesRoundAsTheLibraryDoes)
{
    const double justUnderHalf = std::nextafter(0.5, 0.0);
    for (const double x : {0.0, 0.5, -0.5, 1.5, -1.5, 2.5, -2.5, justUnderHalf, -justUnderHalf, 1 + justUnderHalf,
                           799.5, 1599.4999999999998, 1e9 + 0.5, -1e9 - 0.5, 3.0000000000000004, 769 * 2.0425}) {
        EXPECT_EQ(RoundHalfAway(x), std::lround(x)) << x;
    }
    // Every place of the 800 surface, scaled to sides seen in use.
    for (const int side : {40, 799, 1001, 1600, 8000, 16384}) {
        const double factor = side / 800.0;
        for (int p = -64; p < 900; ++p) ASSERT_EQ(RoundHalfAway(p * factor), std::lround(p * factor)) << side << " " << p;
    }
}

TEST(RoundingTest, Signs)
{
    EXPECT_EQ(FloatSign(3.5f), 1.0f);
    EXPECT_EQ(FloatSign(-0.001f), -1.0f);
    EXPECT_EQ(FloatSign(0.0f), 0.0f);
    EXPECT_EQ(FloatSign(-0.0f), 0.0f);
    EXPECT_EQ(IntSign(-7), -1);
    EXPECT_EQ(IntSign(0), 0);
    EXPECT_EQ(IntSign(32767), 1);
}

TEST(AnglesTest, DegreesBecomeSinglePrecisionRadians)
{
    auto r = std::make_unique<Renderer>();
    r->SetAngles(180, -90, 0.001f, 1000);
    EXPECT_EQ(r->Angles()[0], float(3.14159265358979323846));
    EXPECT_EQ(r->Angles()[1], float(-1.57079632679489661923));
    // The argument is a float before the conversion starts, so the expected value widens 0.001f
    // instead of using the double 0.001.
    EXPECT_EQ(r->Angles()[2], float(double(0.001f) * 0.017453292519943295769));
    EXPECT_EQ(r->Angles()[3], float(1000 * 0.017453292519943295769));

    // These two convert differently when the product is formed in single
    // precision: only the double product, rounded once, gives these floats.
    r->SetAngles(0.3f, 4.7f, 0, 0);
    EXPECT_EQ(r->Angles()[0], float(double(0.3f) * 0.017453292519943295769));
    EXPECT_NE(r->Angles()[0], 0.3f * float(0.017453292519943295769));
    EXPECT_EQ(r->Angles()[1], float(double(4.7f) * 0.017453292519943295769));
    EXPECT_NE(r->Angles()[1], 4.7f * float(0.017453292519943295769));
}

} // namespace
} // namespace sinevane::test
