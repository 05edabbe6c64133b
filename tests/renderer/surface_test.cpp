#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "core/render_figure.h"
#include "renderer_fixture.h"
#include "core/settings.h"

namespace sinevane::test {
namespace {

using SurfaceTest = RendererTest;

// A copy could only be an alias of the pixels or 2.5 MB made by accident.
static_assert(!std::is_copy_constructible_v<RenderSurface> && !std::is_copy_assignable_v<RenderSurface>);

TEST(RenderSurfaceTest, RowZeroLiesFirstAndComposedColoursAreStoredOpaque)
{
    for (const int side : {800, 123}) {
        RenderSurface surface(side);
        EXPECT_EQ(surface.Side(), side);
        surface.SetPixel(3, 0, 0x123456);
        surface.SetPixel(5, side - 1, 0xABCDEF);
        const uint32_t* stored = surface.Stored();
        EXPECT_EQ(stored[3], 0xFF123456u); // what an RGB32 image view reads
        EXPECT_EQ(stored[std::size_t(side - 1) * std::size_t(side) + 5], 0xFFABCDEFu);
        EXPECT_EQ(surface.Pixel(3, 0), 0x123456u);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(stored) % 64, 0u);

        // A word with a top byte of its own comes back as it was written.
        surface.SetPixel(7, 7, 0x5A010203);
        EXPECT_EQ(surface.Pixel(7, 7), 0x5A010203u);
        EXPECT_EQ(surface.Words()[std::size_t(7 * side + 7)], 0x5A010203u);
    }
}

TEST_F(SurfaceTest, BuffersAreAlignedAndTheSideIsChecked)
{
    EXPECT_EQ(R.Side(), 800);
    EXPECT_EQ(R.FigureBitmap().Side(), 800);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(R.FigureBitmap().Stored()) % 64, 0u);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(R.DepthBuffer().data()) % 64, 0u);
    for (const int side : {99, 8193, 0, -800}) EXPECT_THROW(Renderer{side}, std::invalid_argument) << side;
}

TEST_F(SurfaceTest, ClearFigureWhitensEveryPixelAndFloorsEveryDepthAfterAFigure)
{
    R.SetGrid(1);
    R.SetSteps(50);
    R.SetAngles(3, 5, 7, 0);
    R.SelectPen(1, 0xFF0000);
    R.DrawFigure(1);
    ASSERT_GT(ChangedPixels(), 0);

    R.ClearFigure();
    EXPECT_EQ(ChangedPixels(), 0);
    EXPECT_EQ(R.FigureBitmap().Pixel(0, 0), White);
    EXPECT_EQ(R.FigureBitmap().Pixel(799, 799), White);
    // Not std::ranges, which the browser's library lacks: this suite runs there too.
    const auto depths = R.DepthBuffer();
    EXPECT_TRUE(std::all_of(depths.begin(), depths.end(), [](int16_t d) { return d == -400; }));
}

TEST_F(SurfaceTest, GridChangesItsPixelsOnlyInsideItsBox)
{
    R.ClearFigure();
    R.DrawGrid();
    EXPECT_EQ(ChangedPixels(), 4739);
    for (int c = 0; c < 800; ++c) {
        for (int r = 0; r < 800; ++r) {
            if (c < 150 || c > 650 || r < 25 || r > 775) {
                ASSERT_EQ(R.FigureBitmap().Pixel(c, r), White) << c << "," << r;
            }
        }
    }
}

TEST_F(SurfaceTest, GridNamedPixels)
{
    R.ClearFigure();
    R.DrawGrid();
    struct Case {
        int column, row;
        Rgb colour;
        int depth;
    } cases[] = {
        {400, 400, {128, 128, 255}, 0},   // the axes cross; the depth axis leaves it alone
        {275, 400, {66, 66, 255}, 125},   // the near line z = 125 wins over the x axis
        {525, 150, {128, 128, 255}, 0},   // the far line z = -125 loses against y = -250
        {150, 150, {128, 128, 255}, 0},
        {525, 25, {190, 190, 255}, -125}, // top of the far line
        {275, 775, {66, 66, 255}, 125},   // bottom of the near line
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PixelRgb(c.column, c.row), c.colour) << c.column << "," << c.row;
        EXPECT_EQ(Depth(c.column, c.row), c.depth) << c.column << "," << c.row;
    }
}

TEST_F(SurfaceTest, DepthAxisLinesColourWithoutWritingDepth)
{
    R.ClearFigure();
    R.DrawGrid();
    int colouredAtFloor = 0;
    for (int c = 0; c < 800; ++c) {
        for (int r = 0; r < 800; ++r) {
            colouredAtFloor += R.FigureBitmap().Pixel(c, r) != White && Depth(c, r) == -400;
        }
    }
    EXPECT_EQ(colouredAtFloor, 744);
    // Along the axis through the origin the colour follows the depth.
    EXPECT_EQ(PixelRgb(525, 275), (Rgb{190, 190, 255}));
    EXPECT_EQ(PixelRgb(276, 524), (Rgb{66, 66, 255})); // z = 124
    EXPECT_EQ(Depth(276, 524), -400);

    // A filled pen cell at depth 0 covers such a pixel.
    UseDotPen(0x00AA00);
    R.StampPen(276, 524, 0);
    EXPECT_EQ(PixelRgb(276, 524), (Rgb{0, 0xAA, 0}));
}

TEST_F(SurfaceTest, GridColourFollowsDepth)
{
    struct Case {
        int z;
        Rgb colour;
    } cases[] = {
        {-125, {190, 190, 255}}, {-1, {128, 128, 255}}, {0, {128, 128, 255}},
        {1, {128, 128, 255}},    {2, {127, 127, 255}},  {125, {66, 66, 255}},
    };
    for (const Case& c : cases) {
        R.ClearFigure();
        R.GridLineX(0, 0, 0, int16_t(c.z));
        EXPECT_EQ(PixelRgb(400 - c.z, 400 + c.z), c.colour) << "z = " << c.z;
        EXPECT_EQ(Depth(400 - c.z, 400 + c.z), c.z);
    }
}

TEST_F(SurfaceTest, SinglePointLineWritesOnePixel)
{
    R.ClearFigure();
    R.GridLineX(5, 5, 0, 0);
    EXPECT_EQ(ChangedPixels(), 1);
    EXPECT_EQ(PixelRgb(405, 400), (Rgb{128, 128, 255}));
    EXPECT_EQ(Depth(405, 400), 0);
}

TEST_F(SurfaceTest, LinesRunEitherWayAndTieKeepsWhatIsThere)
{
    R.ClearFigure();
    R.GridLineY(0, 10, -10, 0); // upward
    EXPECT_EQ(ChangedPixels(), 21);
    EXPECT_EQ(Depth(400, 390), 0);
    EXPECT_EQ(Depth(400, 410), 0);

    // Equal depth does not overwrite: stamp a dot and draw over it at the same depth.
    R.ClearFigure();
    UseDotPen(0x010203);
    R.StampPen(400, 400, 0);
    R.GridLineX(-3, 3, 0, 0);
    EXPECT_EQ(R.FigureBitmap().Pixel(400, 400), 0x010203u);
    EXPECT_EQ(R.FigureBitmap().Pixel(401, 400), 0x8080FFu);
}

// Coverage row by row, for the whole surface.
std::vector<uint8_t> Coverage(const Renderer& r)
{
    std::vector<uint8_t> all(std::size_t(r.Side()) * std::size_t(r.Side()));
    for (int row = 0; row < r.Side(); ++row) r.CoverageRow(row, all.data() + std::size_t(row) * std::size_t(r.Side()));
    return all;
}

TEST_F(SurfaceTest, CoverageIsEmptyAfterAClear)
{
    R.SelectPen(1, 0xFF0000);
    R.SetGrid(1);
    R.SetSteps(50);
    R.SetAngles(3, 5, 7, 0);
    R.DrawFigure(1);
    R.ClearFigure();
    for (const uint8_t c : Coverage(R)) ASSERT_EQ(c, 0);
}

// A white cube's front face has the colour of the cleared surface, and the
// depth axis colours pixels without raising their depth: neither colour nor
// depth alone tells what was drawn. A red cube, whose every cell differs from
// white, shows the same pixels drawn.
TEST(CoverageTest, MarksWhatAStampOrGridLineDrewWhateverItsColourOrDepth)
{
    for (const int side : {800, 1600, 333}) {
        SCOPED_TRACE(side);
        DrawingSettings s;
        s.Coefficients = {3, 5, 7, 0};
        s.StepCount = 120;
        s.Smooth = true;
        s.Grid = true;
        s.PenShape = 2;
        s.PenColor = 0xFF0000;
        auto red = std::make_unique<Renderer>(side);
        RenderFigure(*red, s);
        s.PenColor = White;
        auto white = std::make_unique<Renderer>(side);
        RenderFigure(*white, s);

        const std::vector<uint8_t> coverage = Coverage(*white);
        int drawn = 0, whiteDrawn = 0, axisAtFloor = 0;
        for (int row = 0; row < side; ++row) {
            for (int column = 0; column < side; ++column) {
                const uint8_t c = coverage[std::size_t(row) * std::size_t(side) + std::size_t(column)];
                const bool redDrew = red->FigureBitmap().Pixel(column, row) != White;
                ASSERT_EQ(c, redDrew ? 255 : 0) << column << "," << row;
                drawn += c != 0;
                whiteDrawn += c != 0 && white->FigureBitmap().Pixel(column, row) == White;
                axisAtFloor += c != 0 && white->Depth(column, row) == white->Scale().Floor;
            }
        }
        EXPECT_GT(drawn, 1000);
        EXPECT_GT(whiteDrawn, 100) << "the white pen's own pixels";
        EXPECT_GT(axisAtFloor, 100) << "the depth axis's pixels";
    }
}

} // namespace
} // namespace sinevane::test
