// Whole figures, checked by a hash of surface and depth buffer. The expected
// values were taken from renders that were looked at and whose stamp counts
// follow from the sample rules; a change here means every pixel must be
// looked at again.
#include "renderer_fixture.h"

namespace sinevane::test {
namespace {

uint64_t Fnv1a(uint64_t h, const void* data, std::size_t size)
{
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 0x100000001B3ull;
    return h;
}

struct FigureCase {
    const char* name;
    uint8_t figure;
    float a, b, c, d;
    uint16_t steps;
    uint8_t pen;
    uint32_t colour;
    bool smooth, grid;
    uint64_t stamps;
    uint64_t hash;
};

class FigureTest : public RendererTest, public ::testing::WithParamInterface<FigureCase> {};

TEST_P(FigureTest, SurfaceAndDepthsMatch)
{
    const FigureCase& f = GetParam();
    R.SetAngles(f.a, f.b, f.c, f.d);
    R.SetSmooth(f.smooth);
    R.SetGrid(f.grid);
    R.SetSteps(f.steps);
    R.SelectPen(f.pen, f.colour);
    R.DrawFigure(f.figure);
    EXPECT_EQ(R.StampsMade, f.stamps);
    const auto& words = R.FigureBitmap.Words();
    uint64_t h = Fnv1a(0xCBF29CE484222325ull, words.data(), words.size() * sizeof(words[0]));
    h = Fnv1a(h, R.DepthBuffer.data(), R.DepthBuffer.size() * sizeof(R.DepthBuffer[0]));
    EXPECT_EQ(h, f.hash) << std::hex << "0x" << h;
}

INSTANTIATE_TEST_SUITE_P(
    Figures, FigureTest,
    ::testing::Values(
        FigureCase{"typical", 1, 3, 5, 7, 0, 400, 1, 0xFF0000, false, false, 401, 0xf21ca07f953fd114},
        FigureCase{"typical_smooth_grid", 1, 3, 5, 7, 0, 400, 1, 0xFF0000, true, true, 7862, 0x7b7c2689ce8dd470},
        FigureCase{"figure2_cube_smooth", 2, 3, 5, 7, 11, 400, 2, 0x00FF00, true, false, 8925, 0x6f9be881b3e3f37e},
        FigureCase{"figure3_ring_grid", 3, 2, 3, 5, 7, 600, 4, 0xFF00FF, false, true, 601, 0x6d3a2e63caa5a344},
        FigureCase{"heaviest_frame", 1, 180, 90, 90, 0, 1000, 3, 0xFFFFFF, true, true, 500001, 0x038b5312da48fbfa}),
    [](const auto& test) { return std::string(test.param.name); });

} // namespace
} // namespace sinevane::test
