#include <algorithm>
#include <vector>

#include "literal_renderer.h"
#include "renderer_fixture.h"

namespace sinevane::test {
namespace {

using PenTest = RendererTest;

struct CellCase {
    int column, row;
    int height; // EmptyHeight for an empty cell
    Rgb colour;
};

void ExpectCells(const Pen& pen, std::initializer_list<CellCase> cells)
{
    for (const CellCase& c : cells) {
        SCOPED_TRACE(testing::Message() << "shape " << int(pen.Shape()) << " at scale " << pen.Scale() << " cell ("
                                        << c.column << ", " << c.row << ")");
        EXPECT_EQ(pen.Height(c.column, c.row), c.height);
        EXPECT_EQ(ToRgb(pen.CellColour(c.column, c.row)), c.colour);
    }
}

void ExpectCells(uint8_t shape, uint32_t colour, std::initializer_list<CellCase> cells)
{
    ExpectCells(Pen(shape, colour), cells);
}

constexpr Rgb W{255, 255, 255};

TEST(PenShapeTest, WhiteBallIsShadedFromTheUpperLeft)
{
    ExpectCells(1, 0xFFFFFF, {{15, 15, 8, {182, 182, 182}}, {10, 10, 7, {247, 247, 247}},
                              {0, 15, 1, {140, 140, 140}}, {30, 15, 1, {44, 44, 44}}, {3, 3, EmptyHeight, W}});
}

TEST(PenShapeTest, WhiteRingIsShadedAndHollow)
{
    ExpectCells(4, 0xFFFFFF, {{15, 1, 0, {149, 149, 149}}, {29, 15, 0, {54, 54, 54}},
                              {15, 2, EmptyHeight, W}, {4, 4, EmptyHeight, W}, {15, 15, EmptyHeight, W}});
}

TEST(PenShapeTest, CubeFacesAreMaskedAndStepped)
{
    const Pen cube(2, 0xFF8040);
    ExpectCells(cube, {{0, 30, 10, {255, 128, 64}}, {20, 10, 10, {255, 128, 64}},
                       {10, 0, 1, {176, 128, 0}}, {1, 9, 8, {176, 128, 0}}, {21, 9, 8, {176, 128, 0}},
                       {21, 10, 9, {48, 0, 0}}, {30, 1, 1, {48, 0, 0}}, {28, 22, 3, {48, 0, 0}},
                       {0, 0, EmptyHeight, W}, {30, 30, EmptyHeight, W}});
    const int topHeights[] = {1, 1, 2, 3, 4, 5, 6, 7, 8, 8};
    for (int r = 0; r <= 9; ++r) EXPECT_EQ(cube.Height(20 - r, r), topHeights[r]) << "row " << r;
    const int rightHeights[] = {9, 8, 7, 6, 5, 4, 3, 3, 2, 1};
    for (int c = 21; c <= 30; ++c) EXPECT_EQ(cube.Height(c, 40 - c), rightHeights[c - 21]) << "column " << c;
}

TEST(PenShapeTest, FrameEdgesSplitTheCornersAlongTheirDiagonals)
{
    constexpr Rgb left{255, 255, 255}, top{192, 192, 192}, bottom{128, 128, 128}, right{96, 96, 96};
    ExpectCells(3, 0xFFFFFF, {{0, 15, 0, left}, {15, 0, 0, top}, {15, 30, 0, bottom}, {30, 15, 0, right},
                              {0, 0, 0, top}, {1, 1, 0, top}, {30, 0, 0, top}, {29, 1, 0, top},
                              {0, 30, 0, left}, {1, 29, 0, left}, {30, 30, 0, right}, {29, 29, 0, right},
                              {29, 30, 0, bottom}, {1, 30, 0, bottom}, {2, 2, EmptyHeight, W}});
}

// The shapes are rules over continuous cell coordinates; at scale 1 they must
// give every cell the pens built cell by cell have always had.
TEST(PenShapeTest, AtScaleOneEveryCellIsThatOfTheCellByCellRules)
{
    auto plain = std::make_unique<literal::LiteralRenderer>();
    for (const uint32_t colour : {0xFFFFFFu, 0xFF8040u, 0x123456u, 0x00FF00u}) {
        for (uint8_t shape = 1; shape <= 4; ++shape) {
            const Pen pen(shape, colour);
            plain->SelectPen(shape, colour);
            ASSERT_EQ(pen.Side(), PenSize);
            for (int c = 0; c < PenSize; ++c) {
                for (int r = 0; r < PenSize; ++r) {
                    ASSERT_EQ(pen.Height(c, r), plain->PenHeights[std::size_t(c * PenSize + r)])
                        << "shape " << int(shape) << " cell " << c << "," << r;
                    ASSERT_EQ(pen.CellColour(c, r), plain->PenColors[std::size_t(c * PenSize + r)])
                        << "shape " << int(shape) << " cell " << c << "," << r;
                }
            }
        }
    }
}

// At another scale cell (C, R) of the finer pen takes its shape's rule at
// (C, R) * 31 / side of the 31-cell pen, heights in depth units. At a scale of
// 2 (62 cells, depth unit 2) every even cell is the 31-cell pen's, its height
// doubled; the odd cells lie half-way between.
TEST(PenShapeTest, ScaledPenHoldsTheCellsOfTheWindowsPenAtTheBlocksCorners)
{
    for (uint8_t shape = 1; shape <= 4; ++shape) {
        const Pen window(shape, 0xFF8040), scaled(shape, 0xFF8040, 2.0);
        ASSERT_EQ(scaled.Side(), 62);
        for (int c = 0; c < PenSize; ++c) {
            for (int r = 0; r < PenSize; ++r) {
                ASSERT_EQ(scaled.Height(2 * c, 2 * r), window.Height(c, r) * 2) << int(shape) << " " << c << "," << r;
                ASSERT_EQ(scaled.CellColour(2 * c, 2 * r), window.CellColour(c, r)) << int(shape) << " " << c << "," << r;
            }
        }
    }
}

TEST(PenShapeTest, ScaledPenFollowsItsShapesRuleBetween)
{
    // Ball: (15.5, 15) has b = 228.75, height trunc(sqrt(b) / 2 + 0.5) = 8, in
    // depth units 16, and shade 1 - sqrt(5.5^2 + 5^2 + 0.5) * 0.04; (30.5, 15)
    // lies outside the disc, although cell (30, 15) of the 31-cell pen is in.
    ExpectCells(Pen(1, 0xFFFFFF, 2.0), {{31, 30, 16, {178, 178, 178}}, {61, 30, -2000, W}});
    // Cube: the top face's sloping edge u + v >= 10 passes between (9.5, 0)
    // and (10.5, 0); (30.5, 0.5) on the right face is lower than its cell,
    // trunc((31.5 - 30.5) * 0.88) = 0.
    ExpectCells(Pen(2, 0xFF8040, 2.0), {{19, 0, -2000, W}, {21, 0, 2, {176, 128, 0}},
                                        {20, 1, 2, {176, 128, 0}}, {61, 1, 0, {48, 0, 0}}});
    // Ring: (15, 1.5) lies 13.5 from the middle, inside the band 170 < d^2 < 240;
    // (15, 2) at d^2 = 169, in the hole.
    ExpectCells(Pen(4, 0xFFFFFF, 2.0), {{30, 3, 0, {154, 154, 154}}, {30, 4, -2000, W}});
    // Frame at scale 3 (93 cells, depth unit 3): the border is six cells wide
    // on every side, and its corners split along the diagonal u = v.
    ExpectCells(Pen(3, 0xFFFFFF, 3.0), {{5, 50, 0, {255, 255, 255}},
                                        {6, 50, -3000, W},
                                        {87, 50, 0, {96, 96, 96}},
                                        {86, 50, -3000, W},
                                        {4, 5, 0, {255, 255, 255}},
                                        {5, 4, 0, {192, 192, 192}}});
}

TEST(PenShapeTest, SideFollowsTheScale)
{
    const struct {
        double scale;
        int side;
    } cases[] = {{1.0, 31}, {2.0, 62}, {0.125, 4}, {1.5, 47}, {10.24, 317}};
    for (const auto& c : cases) EXPECT_EQ(Pen(1, White, c.scale).Side(), c.side) << c.scale;
    EXPECT_THROW(Pen(1, White, 0.1), std::invalid_argument);
    EXPECT_THROW(Pen(1, White, 10.25), std::invalid_argument);
    EXPECT_THROW(Pen(3, std::vector<int16_t>(8), std::vector<uint32_t>(9)), std::invalid_argument);
}

TEST_F(PenTest, StampOnClearedSurfaceWritesExactlyTheFilledCellsAtTheirHeights)
{
    const struct {
        uint8_t shape;
        int filled;
    } shapes[] = {{1, 725}, {2, 851}, {3, 232}, {4, 204}};
    for (const auto& s : shapes) {
        R.ClearFigure();
        R.SelectPen(s.shape, 0x00FF00);
        R.StampPen(100, 200, 0);
        EXPECT_EQ(ChangedPixels(), s.filled) << "shape " << int(s.shape);
        for (int c = 0; c < PenSize; ++c) {
            for (int r = 0; r < PenSize; ++r) {
                const int16_t h = R.FigurePen().Height(c, r);
                const int16_t expected = h == EmptyHeight ? DepthFloor : h;
                ASSERT_EQ(Depth(100 + c, 200 + r), expected) << "shape " << int(s.shape) << " cell " << c << "," << r;
                if (h != EmptyHeight) {
                    ASSERT_EQ(R.FigureBitmap().Pixel(100 + c, 200 + r), R.FigurePen().CellColour(c, r));
                }
            }
        }
    }
}

TEST_F(PenTest, DepthTestIsStrictSoATieKeepsTheEarlierStamp)
{
    R.ClearFigure();
    R.SelectPen(1, 0xFFFFFF);
    R.StampPen(300, 300, 5);
    R.SelectPen(1, 0x0000FF);
    R.StampPen(300, 300, 5); // same place and depth, other colour
    EXPECT_EQ(PixelRgb(315, 315), (Rgb{182, 182, 182}));
    R.StampPen(300, 300, 6); // one nearer wins everywhere
    EXPECT_EQ(PixelRgb(315, 315), (Rgb{0, 0, 182}));
    EXPECT_EQ(Depth(315, 315), 14);
}

// A shape that builds no pen of its own draws the ring in the pen colour, at
// every scale, whatever pen was held before.
TEST_F(PenTest, EveryOtherShapeDrawsTheRing)
{
    for (const double scale : {1.0, 2.0}) {
        for (const uint8_t shape : {0, 5, 9, 255}) {
            const Pen ring(4, 0xFF8040, scale), other(shape, 0xFF8040, scale);
            EXPECT_EQ(other.Shape(), shape);
            for (int c = 0; c < ring.Side(); ++c) {
                for (int r = 0; r < ring.Side(); ++r) {
                    ASSERT_EQ(other.Height(c, r), ring.Height(c, r)) << int(shape) << " at " << c << "," << r;
                    ASSERT_EQ(other.CellColour(c, r), ring.CellColour(c, r)) << int(shape) << " at " << c << "," << r;
                }
            }
        }
    }
    R.SelectPen(2, 0xFFFFFF);
    R.SelectPen(9, 0xFFFFFF);
    EXPECT_EQ(R.FigurePen().Height(15, 1), 0) << "the ring's top cell";
    EXPECT_EQ(R.FigurePen().Height(0, 30), EmptyHeight) << "not the cube's corner";
}

TEST_F(PenTest, NewRendererHoldsTheBlackRingOfShapeZero)
{
    EXPECT_EQ(R.FigurePen().Shape(), 0);
    EXPECT_EQ(R.FigurePen().Height(15, 1), 0);
    EXPECT_EQ(R.FigurePen().CellColour(15, 1), 0u);
    EXPECT_EQ(R.FigurePen().Height(15, 15), EmptyHeight);
}

TEST_F(PenTest, SelectPenBuildsAtTheSurfacesScaleAndSetPenChecksTheSide)
{
    R.SelectPen(1, 0xFFFFFF);
    R.SetPen(DotPen(0x000000));
    R.SelectPen(1, 0xFFFFFF); // a pen of cells is no built pen: the ball comes back
    EXPECT_EQ(R.FigurePen().Height(15, 15), 8);

    auto large = std::make_unique<Renderer>(1600);
    large->SelectPen(1, 0xFFFFFF);
    EXPECT_EQ(large->FigurePen().Side(), 62);
    EXPECT_EQ(large->FigurePen().Scale(), 2.0);
    EXPECT_THROW(large->SetPen(Pen(1, 0xFFFFFF)), std::invalid_argument);
}

TEST_F(PenTest, OverlappingStampsFollowThePerCellRule)
{
    // A plain model of the rule, cell by cell, against many overlapping stamps of
    // every shape at the depths and places the tracer uses.
    std::vector<uint32_t> pixels(800 * 800, White);
    std::vector<int16_t> depths(800 * 800, DepthFloor);
    R.ClearFigure();
    uint32_t seed = 12345;
    auto next = [&seed](int range) {
        seed = seed * 1664525u + 1013904223u;
        return int(seed >> 8) % range;
    };
    for (int n = 0; n < 400; ++n) {
        R.SelectPen(uint8_t(1 + n % 4), uint32_t(next(0x1000000)));
        const auto x = int16_t(300 + next(40)), y = int16_t(300 + next(40)), z = int16_t(next(251) - 125);
        R.StampPen(x, y, z);
        for (int r = 0; r < PenSize; ++r) {
            for (int c = 0; c < PenSize; ++c) {
                const auto e = int16_t(z + R.FigurePen().Height(c, r));
                const std::size_t i = DepthIndex(x + c, y + r, 800);
                if (e > depths[i]) {
                    depths[i] = e;
                    pixels[i] = R.FigurePen().CellColour(c, r);
                }
            }
        }
    }
    ASSERT_TRUE(std::equal(depths.begin(), depths.end(), R.DepthBuffer().begin()));
    for (int c = 0; c < 800; ++c) {
        for (int r = 0; r < 800; ++r) ASSERT_EQ(R.FigureBitmap().Pixel(c, r), pixels[DepthIndex(c, r, 800)]) << c << "," << r;
    }
}

TEST(SwapRBTest, ExchangesRedAndBlueBothWays)
{
    EXPECT_EQ(SwapRB(0x00123456), 0x00563412u);
    EXPECT_EQ(SwapRB(0x00563412), 0x00123456u);
    EXPECT_EQ(SwapRB(0x0000FF00), 0x0000FF00u);
}

} // namespace
} // namespace sinevane::test
