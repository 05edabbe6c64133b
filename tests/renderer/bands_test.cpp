// One figure drawn on several threads, each taking a band of rows, against
// the same figure on one thread: the same picture, depths and coverage.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "figure_compare.h"
#include "renderer/renderer.h"

namespace sinevane::test {
namespace {

struct BandCase {
    const char* name;
    int side;
    Drawing drawing;
};

void ExpectSameFigure(const Renderer& one, const Renderer& many)
{
    ASSERT_EQ(one.FigureBitmap().Words(), many.FigureBitmap().Words()) << "pixels";
    const auto a = one.DepthBuffer(), b = many.DepthBuffer();
    ASSERT_TRUE(std::equal(a.begin(), a.end(), b.begin(), b.end())) << "depths";
    std::vector<uint8_t> rowOne(std::size_t(one.Side())), rowMany(std::size_t(one.Side()));
    for (int r = 0; r < one.Side(); ++r) {
        one.CoverageRow(r, rowOne.data());
        many.CoverageRow(r, rowMany.data());
        ASSERT_EQ(rowOne, rowMany) << "coverage of row " << r;
    }
}

class BandsTest : public ::testing::TestWithParam<BandCase> {};

// Ties between stamps go to the earlier one on every thread, stamps across
// a band's edge are cut there, and a second figure clears what the first
// drew in every band.
TEST_P(BandsTest, EveryThreadCountDrawsTheOneThreadFigure)
{
    const BandCase& c = GetParam();
    auto one = std::make_unique<Renderer>(c.side);
    Draw(*one, c.drawing);
    const Drawing second{2, 4.7f, 0.3f, 13.1f, 7.7f, 300, c.drawing.pen, 0x102030, !c.drawing.smooth, true};
    for (const int threads : {2, 3, 8}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        auto many = std::make_unique<Renderer>(c.side);
        many->SetThreads(threads);
        Draw(*many, c.drawing);
        ExpectSameFigure(*one, *many);
        EXPECT_EQ(many->StampsMade(), one->StampsMade());

        auto oneAgain = std::make_unique<Renderer>(c.side);
        Draw(*oneAgain, c.drawing);
        Draw(*oneAgain, second);
        Draw(*many, second);
        ExpectSameFigure(*oneAgain, *many);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Figures, BandsTest,
    ::testing::Values(
        BandCase{"window_ball_smooth_grid", 800, {1, 179, 89, 91, 0, 1000, 1, 0xFFFFFF, true, true}},
        BandCase{"window_cube_plain", 800, {1, 3, 5, 7, 0, 400, 2, 0xFF8040, false, false}},
        BandCase{"odd_side_ring_smooth", 1001, {3, 1, 7, 11, 13, 1000, 4, 0xFF00FF, true, true}},
        BandCase{"double_frame_smooth", 1600, {2, 3, 5, 7, 11, 700, 3, 0x00FF00, true, false}},
        BandCase{"double_ball_grid", 1600, {1, 180, 90, 90, 0, 500, 1, 0xFF0000, false, true}},
        BandCase{"large_ball_smooth_grid", 2000, {1, 179, 89, 91, 0, 150, 1, 0xFFFFFF, true, true}},
        BandCase{"large_cube_smooth", 1700, {3, 1.7f, 2.3f, 0.7f, 5.3f, 300, 2, 0x80FF40, true, false}},
        BandCase{"small_ring_plain", 400, {1, -7.1f, 33.3f, -0.9f, 0, 800, 4, 0xFFFFFF, false, false}}),
    [](const auto& test) { return std::string(test.param.name); });

} // namespace
} // namespace sinevane::test
