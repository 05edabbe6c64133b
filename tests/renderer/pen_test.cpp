#include <algorithm>
#include <vector>

#include "renderer_fixture.h"

namespace sinevane::test {
namespace {

using PenTest = RendererTest;

struct CellCase {
    int column, row;
    int height; // EmptyHeight for an empty cell
    Rgb colour;
};

class PenShapeTest : public RendererTest {
protected:
    void ExpectCells(uint8_t shape, uint32_t colour, std::initializer_list<CellCase> cells)
    {
        R.SelectPen(shape, colour);
        for (const CellCase& c : cells) {
            SCOPED_TRACE(testing::Message() << "shape " << int(shape) << " cell (" << c.column << ", " << c.row << ")");
            EXPECT_EQ(R.PenHeights[PenIndex(c.column, c.row)], c.height);
            EXPECT_EQ(ToRgb(R.PenColors[PenIndex(c.column, c.row)]), c.colour);
        }
    }
};

constexpr Rgb W{255, 255, 255};

TEST_F(PenShapeTest, WhiteBallIsShadedFromTheUpperLeft)
{
    ExpectCells(1, 0xFFFFFF, {{15, 15, 8, {182, 182, 182}}, {10, 10, 7, {247, 247, 247}},
                              {0, 15, 1, {140, 140, 140}}, {30, 15, 1, {44, 44, 44}}, {3, 3, EmptyHeight, W}});
}

TEST_F(PenShapeTest, WhiteRingIsShadedAndHollow)
{
    ExpectCells(4, 0xFFFFFF, {{15, 1, 0, {149, 149, 149}}, {29, 15, 0, {54, 54, 54}},
                              {15, 2, EmptyHeight, W}, {4, 4, EmptyHeight, W}, {15, 15, EmptyHeight, W}});
}

TEST_F(PenShapeTest, CubeFacesAreMaskedAndStepped)
{
    ExpectCells(2, 0xFF8040, {{0, 30, 10, {255, 128, 64}}, {20, 10, 10, {255, 128, 64}},
                              {10, 0, 1, {176, 128, 0}}, {1, 9, 8, {176, 128, 0}}, {21, 9, 8, {176, 128, 0}},
                              {21, 10, 9, {48, 0, 0}}, {30, 1, 1, {48, 0, 0}}, {28, 22, 3, {48, 0, 0}},
                              {0, 0, EmptyHeight, W}, {30, 30, EmptyHeight, W}});
    const int topHeights[] = {1, 1, 2, 3, 4, 5, 6, 7, 8, 8};
    for (int r = 0; r <= 9; ++r) EXPECT_EQ(R.PenHeights[PenIndex(20 - r, r)], topHeights[r]) << "row " << r;
    const int rightHeights[] = {9, 8, 7, 6, 5, 4, 3, 3, 2, 1};
    for (int c = 21; c <= 30; ++c) EXPECT_EQ(R.PenHeights[PenIndex(c, 40 - c)], rightHeights[c - 21]) << "column " << c;
}

TEST_F(PenShapeTest, FrameEdgesSplitTheCornersAlongTheirDiagonals)
{
    constexpr Rgb left{255, 255, 255}, top{192, 192, 192}, bottom{128, 128, 128}, right{96, 96, 96};
    ExpectCells(3, 0xFFFFFF, {{0, 15, 0, left}, {15, 0, 0, top}, {15, 30, 0, bottom}, {30, 15, 0, right},
                              {0, 0, 0, top}, {1, 1, 0, top}, {30, 0, 0, top}, {29, 1, 0, top},
                              {0, 30, 0, left}, {1, 29, 0, left}, {30, 30, 0, right}, {29, 29, 0, right},
                              {29, 30, 0, bottom}, {1, 30, 0, bottom}, {2, 2, EmptyHeight, W}});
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
                const int16_t h = R.PenHeights[PenIndex(c, r)];
                const int16_t expected = h == EmptyHeight ? DepthFloor : h;
                ASSERT_EQ(Depth(100 + c, 200 + r), expected) << "shape " << int(s.shape) << " cell " << c << "," << r;
                if (h != EmptyHeight) {
                    ASSERT_EQ(R.FigureBitmap.Pixel(100 + c, 200 + r), R.PenColors[PenIndex(c, r)]);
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

TEST_F(PenTest, UnknownShapeKeepsThePlanesButRecordsThePair)
{
    R.SelectPen(1, 0xFFFFFF);
    const auto ballHeights = R.PenHeights;
    R.SelectPen(5, 0xFFFFFF);
    EXPECT_EQ(R.LastPenShape, 5);
    EXPECT_EQ(R.PenHeights, ballHeights);

    // The ball is asked for again: rebuilt although the planes already hold it.
    R.PenHeights[PenIndex(15, 15)] = 99;
    R.SelectPen(1, 0xFFFFFF);
    EXPECT_EQ(R.PenHeights[PenIndex(15, 15)], 8);

    // The same pair twice in a row is not rebuilt.
    R.PenHeights[PenIndex(15, 15)] = 99;
    R.SelectPen(1, 0xFFFFFF);
    EXPECT_EQ(R.PenHeights[PenIndex(15, 15)], 99);
}

TEST_F(PenTest, FreshPenCacheIgnoresShapeZeroInBlack)
{
    R.SelectPen(0, 0);
    EXPECT_EQ(R.PenHeights[PenIndex(15, 15)], 0);
    EXPECT_EQ(R.PenColors[PenIndex(15, 15)], 0u);
    R.SelectPen(2, 0);
    EXPECT_EQ(R.PenHeights[PenIndex(0, 30)], 10);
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
                const auto e = int16_t(z + R.PenHeights[PenIndex(c, r)]);
                const int i = DepthIndex(x + c, y + r);
                if (e > depths[i]) {
                    depths[i] = e;
                    pixels[i] = R.PenColors[PenIndex(c, r)];
                }
            }
        }
    }
    ASSERT_TRUE(std::equal(depths.begin(), depths.end(), R.DepthBuffer.begin()));
    for (int c = 0; c < 800; ++c) {
        for (int r = 0; r < 800; ++r) ASSERT_EQ(R.FigureBitmap.Pixel(c, r), pixels[DepthIndex(c, r)]) << c << "," << r;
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
