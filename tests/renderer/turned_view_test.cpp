// Figures seen from a turned view, against the plain renderer's rule by
// rule drawing of the same view, with the kernels of every instruction set
// the processor runs, on one thread and on several.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "figure_compare.h"
#include "renderer_fixture.h"
#include "renderer/stamp_kernels.h"
#include "renderer/view_projection.h"

namespace sinevane::test {
namespace {

struct ViewCase {
    const char* name;
    Drawing drawing;
    FigureView view;
};

DrawingSettings Turned(const ViewCase& c)
{
    DrawingSettings s = Settings(c.drawing);
    s.View = c.view;
    return s;
}

constexpr Drawing Knot{1, 3, 5, 7, 0, 400, 1, 0xFF0000, true, true};
constexpr Drawing Dense{2, 3, 5, 7, 11, 900, 2, 0x00FF00, true, true};

const ViewCase Views[] = {
    {"oblique_turned", Knot, {30, 20, 0, 1, Projection::Oblique, 60}},
    {"orthographic", Knot, {0, 0, 0, 1, Projection::Orthographic, 60}},
    {"orthographic_zoomed_out", Knot, {10, 0, 0, 0.1f, Projection::Orthographic, 60}},
    {"perspective", Knot, {15, -25, 5, 1, Projection::Perspective, 60}},
    {"perspective_hides_the_near_part", Dense, {0, 70, 0, 4, Projection::Perspective, 120}},
    {"perspective_narrow", Dense, {200, 10, 0, 2, Projection::Perspective, 10}},
    {"azimuth_full_turn", Knot, {360, 0, 0, 1, Projection::Oblique, 60}},
    {"elevation_full_turn", Knot, {0, -360, 0, 1, Projection::Orthographic, 60}},
    {"roll_full_turn", Knot, {0, 0, 360, 1, Projection::Oblique, 60}},
    {"roll_only", Dense, {0, 0, 135, 1, Projection::Oblique, 60}},
    {"zoom_in_grid_leaves_the_picture", Knot, {45, 30, 0, 4, Projection::Oblique, 60}},
    {"zoom_out", Dense, {0, 0, 0, 0.1f, Projection::Oblique, 60}},
    {"ball_plain", {3, 2, 3, 5, 7, 600, 1, 0xFFFFFF, false, false}, {60, 45, 30, 1.5f, Projection::Oblique, 60}},
    {"cube_plain", {3, 2, 3, 5, 7, 600, 2, 0x0000FF, false, true}, {60, 45, 30, 1.5f, Projection::Orthographic, 60}},
    {"frame_smooth", {1, 1, 2, 3, 0, 500, 3, 0xFFFF00, true, false}, {-80, 5, 0, 2, Projection::Perspective, 75}},
    {"ring_smooth", {1, 1, 2, 3, 0, 500, 4, 0xFF00FF, true, true}, {-80, 5, 0, 3, Projection::Oblique, 60}},
    {"one_pen", {0, 0, 0, 0, 0, 5, 1, 0xFFFFFF, true, true}, {33, 0, 0, 4, Projection::Perspective, 100}},
};

class TurnedViewTest : public RendererTest, public ::testing::WithParamInterface<ViewCase> {};

TEST_P(TurnedViewTest, MatchesThePlainRenderer)
{
    const ViewCase& c = GetParam();
    literal::LiteralRenderer plain;
    literal::RenderFigure(plain, Turned(c));
    const std::string inUse(ChosenKernelSet());
    for (const StampKernel& kernels : StampKernels()) {
        if (!UseKernelSet(kernels.Name)) continue;
#if defined(__EMSCRIPTEN__)
        for (const int threads : {1}) { // the page draws on one thread
#else
        for (const int threads : {1, 4}) {
#endif
            SCOPED_TRACE(std::string(kernels.Name) + " on " + std::to_string(threads) + " threads");
            R.SetThreads(threads);
            RenderFigure(R, Turned(c));
            const std::string differences = Differences(R, plain, c.name);
            EXPECT_EQ(differences, "");
            // The view drew something, and something of its own.
            EXPECT_GT(R.StampsMade(), 0u);
        }
    }
    ASSERT_TRUE(UseKernelSet(inUse));
}

INSTANTIATE_TEST_SUITE_P(Views, TurnedViewTest, ::testing::ValuesIn(Views),
                         [](const ::testing::TestParamInfo<ViewCase>& param) { return std::string(param.param.name); });

// The default view draws through the default path whatever fov holds, and a
// view that differs draws another picture.
class DefaultViewTest : public RendererTest {};

TEST_F(DefaultViewTest, TheDefaultViewIsTheFigureOfBefore)
{
    DrawingSettings s = Settings(Knot);
    RenderFigure(R, s);
    const std::vector<uint32_t> before = R.FigureBitmap().Words();
    s.View.Fov = 100;
    RenderFigure(R, s);
    EXPECT_EQ(R.FigureBitmap().Words(), before);
    s.View.Kind = Projection::Orthographic;
    RenderFigure(R, s);
    EXPECT_NE(R.FigureBitmap().Words(), before);
    // Back to the default after a turned view: the clear leaves the old depths.
    s.View = {};
    RenderFigure(R, s);
    EXPECT_EQ(R.FigureBitmap().Words(), before);
}

// Scaled surfaces: on several threads the picture one thread draws, and a
// default view drawn after a turned one is the default view's again.
TEST(TurnedScaledTest, BandsAndTurnsBackAgree)
{
    for (const int side : {1600, 1001}) {
        SCOPED_TRACE(side);
        for (const ViewCase& c : {Views[0], Views[4], Views[10]}) {
            SCOPED_TRACE(c.name);
            Renderer one(side), many(side);
            many.SetThreads(4);
            RenderFigure(one, Turned(c));
            RenderFigure(many, Turned(c));
            ASSERT_EQ(one.FigureBitmap().Words(), many.FigureBitmap().Words());
            ASSERT_TRUE(std::equal(one.DepthBuffer().begin(), one.DepthBuffer().end(), many.DepthBuffer().begin()));
            EXPECT_EQ(one.StampsMade(), many.StampsMade()) << "the first band counts every stamp";
            Renderer fresh(side);
            RenderFigure(fresh, Settings(c.drawing));
            RenderFigure(one, Settings(c.drawing));
            ASSERT_EQ(one.FigureBitmap().Words(), fresh.FigureBitmap().Words());
        }
    }
}

// A drag: one renderer draws view after view, on one thread and on several,
// and each picture is the one a new renderer draws of that view alone.
TEST(TurnedScaledTest, ViewAfterViewDrawsEachAsANewRendererDoes)
{
    const int side = 1600;
    for (const int threads : {1, 4}) {
        SCOPED_TRACE(threads);
        Renderer dragged(side);
        dragged.SetThreads(threads);
        for (const ViewCase& c : {Views[0], Views[10], Views[3], Views[0], Views[11]}) {
            SCOPED_TRACE(c.name);
            RenderFigure(dragged, Turned(c));
            Renderer fresh(side);
            RenderFigure(fresh, Turned(c));
            ASSERT_EQ(dragged.FigureBitmap().Words(), fresh.FigureBitmap().Words());
            ASSERT_TRUE(std::equal(fresh.DepthBuffer().begin(), fresh.DepthBuffer().end(),
                                   dragged.DepthBuffer().begin()));
        }
    }
}

// A figure shallow enough is drawn over a clear just below its depths by the
// default view's kernels: the same picture and depths as over the deepest
// clear with the kernels of filled cells, at every size.
TEST(TurnedScaledTest, TheShallowClearDrawsWhatTheDeepOneDraws)
{
    for (const int side : {800, 1001, 1600, 333}) {
        for (const ViewCase& c : Views) {
            SCOPED_TRACE(std::to_string(side) + " " + c.name);
            Renderer shallow(side), deep(side);
            deep.AllowShallowClears(false);
            RenderFigure(shallow, Turned(c));
            RenderFigure(deep, Turned(c));
            ASSERT_EQ(shallow.FigureBitmap().Words(), deep.FigureBitmap().Words());
            ASSERT_TRUE(std::equal(shallow.DepthBuffer().begin(), shallow.DepthBuffer().end(),
                                   deep.DepthBuffer().begin()));
        }
    }
}

// Hidden points: behind the eye, or too far out to place.
TEST(ViewProjectionTest, HidesWhatCannotBeSeen)
{
    const ViewProjection near({0, 0, 0, 4, Projection::Perspective, 120});
    // e = 400 / tan(60°) = 230.94; w = 4 * z.
    EXPECT_TRUE(near.Placed(0, 0, 57, StampOffset).has_value());
    EXPECT_FALSE(near.Placed(0, 0, 58, StampOffset).has_value());
    const ViewProjection wide({0, 0, 0, 4, Projection::Orthographic, 60});
    EXPECT_TRUE(wide.Placed(1000, 0, 0, StampOffset).has_value());
    EXPECT_FALSE(wide.Placed(1000.2, 0, 0, StampOffset).has_value());
    const ViewProjection oblique({90, 0, 0, 1, Projection::Oblique, 60});
    // Turned a quarter about the vertical axis: x goes into the depth.
    const auto p = oblique.Placed(100, 0, 0, GridOffset);
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->Depth, -100);
    EXPECT_EQ(p->Column, 500);
    EXPECT_EQ(p->Row, 300);
}

} // namespace
} // namespace sinevane::test
