// Surfaces of other sides: the 800 figure scaled, the same drawing finer.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "figure_compare.h"
#include "renderer/renderer.h"

namespace sinevane::test {
namespace {

using ::testing::ElementsAreArray;

TEST(SurfaceScaleTest, SizesOfPenLinesAndDepths)
{
    const struct {
        int side;
        int pen, unit;
        int16_t floor, empty;
        int position760;
    } cases[] = {
        {800, 31, 1, -400, -1000, 760},   {1600, 62, 2, -800, -2000, 1520}, {100, 4, 1, -400, -1000, 95},
        {1000, 39, 1, -400, -1000, 950}, {1201, 47, 2, -800, -2000, 1141}, {8192, 317, 10, -4000, -10000, 7782},
    };
    for (const auto& c : cases) {
        const SurfaceScale s(c.side);
        EXPECT_EQ(s.PenSide, c.pen) << c.side;
        EXPECT_EQ(s.Unit, c.unit) << c.side;
        EXPECT_EQ(s.Floor, c.floor) << c.side;
        EXPECT_EQ(s.Empty, c.empty) << c.side;
        EXPECT_EQ(s.Position(760), c.position760) << c.side;
    }
}

// The tracer keeps stamps within columns and rows 10..760 of the 800 surface
// (top-left cells) and the grid within 25..775: scaled, they stay on every
// surface, and no depth or height of a figure leaves 16 bits.
TEST(SurfaceScaleTest, EverySideKeepsTheFigureOnTheSurfaceAndItsDepthsIn16Bits)
{
    for (int side = MinSurfaceSide; side <= MaxSurfaceSide; ++side) {
        const SurfaceScale s(side);
        ASSERT_GE(s.Position(10), 0) << side;
        ASSERT_LE(s.Position(760) + s.PenSide, side) << side;
        ASSERT_LE(s.Position(775) + s.Unit, side) << side;
        // The nearest cell of the cube at the nearest depth, and an empty cell
        // at the farthest: the sums the kernels form.
        ASSERT_LE(s.Unit * (125 + 10), std::numeric_limits<int16_t>::max()) << side;
        ASSERT_GE(s.Unit * (-125 + EmptyHeight), std::numeric_limits<int16_t>::min()) << side;
        ASSERT_LT(s.Unit * (125 + EmptyHeight), s.Floor) << side << ": an empty cell must never win";
    }
}

TEST(ProjectionTest, PointsLieInTheMiddleOfTheirPixelsScaled)
{
    auto window = std::make_unique<Renderer>();
    const SurfacePoint origin = window->Project(0, 0, 0);
    EXPECT_EQ(origin.Column, 400.5);
    EXPECT_EQ(origin.Row, 400.5);
    EXPECT_EQ(origin.Depth, 0);
    auto large = std::make_unique<Renderer>(1600);
    const SurfacePoint p = large->Project(250, -100, 50);
    EXPECT_EQ(p.Column, (250 - 50 + 400.5) * 2); // pixel 600 of the 800 surface, its block 1200..1201
    EXPECT_EQ(p.Row, (-100 + 50 + 400.5) * 2);
    EXPECT_EQ(p.Depth, 100);
}

// Pixel (2c, 2r) of a figure on 1600 against pixel (c, r) on 800: what agrees
// in colour, and in depth scaled by the depth unit.
struct Agreement {
    double colours, depths;
};

Agreement Agree(const Renderer& window, const Renderer& large)
{
    int colours = 0, depths = 0;
    for (int r = 0; r < SurfaceSize; ++r) {
        for (int c = 0; c < SurfaceSize; ++c) {
            colours += window.FigureBitmap().Pixel(c, r) == large.FigureBitmap().Pixel(2 * c, 2 * r);
            depths += window.Depth(c, r) * 2 == large.Depth(2 * c, 2 * r);
        }
    }
    constexpr double pixels = SurfaceSize * SurfaceSize;
    return {colours / pixels, depths / pixels};
}

struct ScaledCase {
    const char* name;
    Drawing drawing;
};

class ScaledFigureTest : public ::testing::TestWithParam<ScaledCase> {};

// The finer drawing changes the reduced picture only where it is finer: the
// pen between its cells, the lines of smooth mode between their sub-steps,
// the depth axis between its steps.
TEST_P(ScaledFigureTest, ReducedTwoToOneAgreesWithTheWindowsFigure)
{
    const Drawing& f = GetParam().drawing;
    auto window = std::make_unique<Renderer>();
    auto large = std::make_unique<Renderer>(1600);
    Draw(*window, f);
    Draw(*large, f);
    const Agreement a = Agree(*window, *large);
    RecordProperty("colours_agree_percent", std::to_string(a.colours * 100));
    RecordProperty("depths_agree_percent", std::to_string(a.depths * 100));
    EXPECT_GE(a.colours, 0.97) << "colours agree on " << a.colours * 100 << " % of the pixels";
    EXPECT_GE(a.depths, 0.97) << "depths agree on " << a.depths * 100 << " % of the pixels";
}

INSTANTIATE_TEST_SUITE_P(
    Figures, ScaledFigureTest,
    ::testing::Values(ScaledCase{"typical_ball", {1, 3, 5, 7, 0, 400, 1, 0xFF0000, false, false}},
                      ScaledCase{"typical_ball_smooth_grid", {1, 3, 5, 7, 0, 400, 1, 0xFF0000, true, true}},
                      ScaledCase{"figure2_cube_smooth", {2, 3, 5, 7, 11, 400, 2, 0x00FF00, true, false}},
                      ScaledCase{"figure3_ring_grid", {3, 2, 3, 5, 7, 600, 4, 0xFF00FF, false, true}},
                      ScaledCase{"heaviest_frame_smooth_grid", {1, 180, 90, 90, 0, 1000, 3, 0xFFFFFF, true, true}},
                      ScaledCase{"figure1_ring_smooth", {1, 0.3f, 4.7f, 2.9f, 0, 700, 4, 0xFFFFFF, true, false}},
                      ScaledCase{"figure2_frame_grid", {2, 4.7f, 0.3f, 13.1f, 7.7f, 500, 3, 0xFF8040, false, true}},
                      ScaledCase{"figure3_cube_smooth_grid", {3, 1.7f, 2.3f, 0.7f, 5.3f, 900, 2, 0x80FF40, true, true}},
                      ScaledCase{"figure1_ball_smooth_dense", {1, -7.1f, 33.3f, -0.9f, 0, 1000, 1, 0xFF00FF, true, false}}),
    [](const auto& test) { return std::string(test.param.name); });

struct Dot {
    int column, row, depth;
    bool operator==(const Dot&) const = default;
};

void PrintTo(const Dot& d, std::ostream* os) { *os << "(" << d.column << ", " << d.row << ", " << d.depth << ")"; }

// The pixels a line of smooth mode leaves with a pen of one cell, by column.
std::vector<Dot> ConnectDots(int side, int16_t c0, int16_t r0, int16_t d0, int16_t c, int16_t r, int16_t d)
{
    auto renderer = std::make_unique<Renderer>(side);
    const int pen = renderer->Scale().PenSide;
    std::vector<int16_t> heights(std::size_t(pen * pen), renderer->Scale().Empty);
    heights[0] = 0;
    renderer->SetPen(Pen(pen, std::move(heights), std::vector<uint32_t>(std::size_t(pen * pen), 0)));
    renderer->ClearFigure();
    renderer->ConnectSamples({c0, r0, d0}, {c, r, d});
    std::vector<Dot> dots;
    for (int x = 0; x < side; ++x) {
        for (int y = 0; y < side; ++y) {
            if (renderer->FigureBitmap().Pixel(x, y) != White) dots.push_back({x, y, renderer->Depth(x, y)});
        }
    }
    return dots;
}

// Scaled by 2 the sub-steps of the 800 figure land on even pixels at doubled
// depths; one stamp fills each pixel between along the leading axis, on the
// line, one depth unit behind the farther of its two neighbours.
TEST(ScaledTracerTest, SmoothLinesStampEveryPixelAlongTheLeadingAxis)
{
    EXPECT_THAT(ConnectDots(1600, 100, 100, 0, 104, 102, 3),
                ElementsAreArray({Dot{201, 201, -1}, {202, 202, 2}, {203, 202, 1}, {204, 202, 4}, {205, 203, 3},
                                  {206, 204, 4}, {207, 204, 3}, {208, 204, 6}}));
    // The row leads; the column of a stamp between follows the line, 200.3
    // at row 301.5 of the 800 surface, on pixel 401.
    EXPECT_THAT(ConnectDots(1600, 200, 300, 0, 201, 305, -1),
                ElementsAreArray({Dot{400, 601, -1}, {400, 602, 0}, {400, 604, 0}, {401, 603, -1}, {401, 605, -3},
                                  {401, 607, -3}, {402, 606, -2}, {402, 608, -2}, {402, 609, -3}, {402, 610, -2}}));
    // Scaled down, sub-steps share pixels, the nearer winning, and nothing is
    // added.
    EXPECT_THAT(ConnectDots(400, 100, 100, 0, 104, 102, 3), ElementsAreArray({Dot{51, 51, 2}, {52, 51, 3}}));
}

} // namespace
} // namespace sinevane::test
