// Whole figures, checked by a hash of surface and depth buffer and against the
// plain renderer. The expected hashes were taken from renders that were looked
// at and whose stamp counts follow from the sample rules; a change here means
// every pixel must be looked at again.
#include "figure_compare.h"
#include "renderer_fixture.h"
#include "renderer/stamp_kernels.h"

namespace sinevane::test {
namespace {

uint64_t Fnv1a(uint64_t h, const void* data, std::size_t size)
{
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 0x100000001B3ull;
    return h;
}

// The pixel words bottom row first, as a bitmap file holds them, then the
// depth cells.
uint64_t FigureHash(const Renderer& r)
{
    uint64_t h = 0xCBF29CE484222325ull;
    for (int row = SurfaceSize - 1; row >= 0; --row) {
        for (int column = 0; column < SurfaceSize; ++column) {
            const uint32_t word = r.FigureBitmap().Pixel(column, row);
            h = Fnv1a(h, &word, sizeof word);
        }
    }
    return Fnv1a(h, r.DepthBuffer().data(), r.DepthBuffer().size_bytes());
}

struct FigureCase {
    const char* name;
    Drawing drawing;
    uint64_t stamps;
    uint64_t hash;
};

class FigureTest : public RendererTest, public ::testing::WithParamInterface<FigureCase> {};

// With the kernels of every instruction set the processor runs.
TEST_P(FigureTest, SurfaceAndDepthsMatch)
{
    const FigureCase& f = GetParam();
    const std::string inUse(ChosenKernelSet());
    for (const StampKernel& kernels : StampKernels()) {
        if (!UseKernelSet(kernels.Name)) continue;
        SCOPED_TRACE(kernels.Name);
        const uint64_t before = R.StampsMade();
        Draw(R, f.drawing);
        EXPECT_EQ(R.StampsMade() - before, f.stamps);
        const uint64_t h = FigureHash(R);
        if (h != f.hash) {
            const auto plain = DrawLiterally(f.drawing);
            const std::string differences = Differences(R, *plain, f.name);
            ADD_FAILURE() << std::hex << "hash 0x" << h << ", expected 0x" << f.hash << std::dec << "; "
                          << (differences.empty() ? "the plain renderer draws the same" : differences);
        }
    }
    ASSERT_TRUE(UseKernelSet(inUse));
}

INSTANTIATE_TEST_SUITE_P(
    Figures, FigureTest,
    ::testing::Values(
        FigureCase{"typical", {1, 3, 5, 7, 0, 400, 1, 0xFF0000, false, false}, 401, 0xf21ca07f953fd114},
        FigureCase{"typical_smooth_grid", {1, 3, 5, 7, 0, 400, 1, 0xFF0000, true, true}, 7862, 0x7b7c2689ce8dd470},
        FigureCase{"figure2_cube_smooth", {2, 3, 5, 7, 11, 400, 2, 0x00FF00, true, false}, 8925, 0x6f9be881b3e3f37e},
        FigureCase{"figure3_ring_grid", {3, 2, 3, 5, 7, 600, 4, 0xFF00FF, false, true}, 601, 0x6d3a2e63caa5a344},
        FigureCase{"heaviest_frame", {1, 180, 90, 90, 0, 1000, 3, 0xFFFFFF, true, true}, 500001, 0x038b5312da48fbfa}),
    [](const auto& test) { return std::string(test.param.name); });

// Figures that retrace their samples, so that most stamps are left out, drawn
// against the plain renderer, which leaves nothing out.
struct RetracedCase {
    const char* name;
    Drawing drawing;
};

class RetracedFigureTest : public RendererTest, public ::testing::WithParamInterface<RetracedCase> {};

TEST_P(RetracedFigureTest, LeavesOutOnlyStampsThatChangeNothing)
{
    const Drawing& f = GetParam().drawing;
    Draw(R, f);
    const auto plain = DrawLiterally(f);
    EXPECT_EQ(R.StampsMade(), plain->StampsMade);
    EXPECT_GT(R.StampsSkipped(), R.StampsMade() / 2) << "the figure should retrace most of its stamps";
    EXPECT_EQ(Differences(R, *plain, GetParam().name), "");
}

INSTANTIATE_TEST_SUITE_P(
    Figures, RetracedFigureTest,
    ::testing::Values(
        // Four segments, each retraced 250 times.
        RetracedCase{"square_smooth", {1, 180, 90, 90, 0, 1000, 1, 0xFFFFFF, true, true}},
        // The same samples without smoothing: one plain stamp each.
        RetracedCase{"square_plain", {1, 180, 90, 90, 0, 1000, 2, 0xFF8040, false, false}},
        // A period of 360 samples whose angles are not exact in single
        // precision: later periods drift off the first by a pixel here and there.
        RetracedCase{"drifting_smooth", {1, 179, 89, 91, 0, 2000, 4, 0x40C0FF, true, true}},
        RetracedCase{"drifting_plain", {2, 179, 89, 91, 93, 4000, 1, 0x00FF00, false, true}},
        // Samples that hardly move: most stamps repeat one position.
        RetracedCase{"creeping_smooth", {2, 0.01f, 0.02f, 0.03f, 0.04f, 20000, 1, 0xFFFFFF, true, false}},
        RetracedCase{"creeping_plain", {3, 0.03f, 0.02f, 0.01f, 0.04f, 20000, 3, 0xFFFFFF, false, false}},
        // A ring pen retraced: most of its cells are empty.
        RetracedCase{"ring_smooth", {3, 1, 7, 11, 13, 1000, 4, 0xFFFFFF, true, true}}),
    [](const auto& test) { return std::string(test.param.name); });

// Figures that mostly do not retrace: every kernel path and the sampling shortcut
// meet coefficients whose radians are not exact in single precision.
TEST_F(RendererTest, AssortedFiguresMatchThePlainRenderer)
{
    const Drawing drawings[] = {
        {1, 0.3f, 4.7f, 2.9f, 0, 700, 1, 0xFFFFFF, true, true},
        {2, 4.7f, 0.3f, 13.1f, 7.7f, 500, 2, 0xFF8040, true, false},
        {3, 1.7f, 2.3f, 0.7f, 5.3f, 900, 3, 0x80FF40, false, true},
        {3, 123.456f, 654.321f, 0.001f, 999.9f, 600, 4, 0x123456, true, true},
        {1, -7.1f, 33.3f, -0.9f, 0, 1000, 1, 0xFF00FF, true, false},
    };
    int n = 0;
    for (const Drawing& f : drawings) {
        SCOPED_TRACE(testing::Message() << "drawing " << n);
        Draw(R, f);
        const auto plain = DrawLiterally(f);
        EXPECT_EQ(Differences(R, *plain, "assorted-" + std::to_string(n++)), "");
    }
}

} // namespace
} // namespace sinevane::test
