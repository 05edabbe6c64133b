// Every stamp kernel against the plain loop, on the same random stamps.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <random>
#include <string>

#include "renderer/renderer.h"
#include "renderer/stamp_kernels.h"

namespace sinevane::test {
namespace {

// Checks the vectorised drawing kernels against simpler references. Stamp kernels replay one
// seeded sequence of stamps beside the plain loop, each on its own pair of depth and pixel
// buffers, and the buffers must end equal word for word. Fill and coverage kernels are compared
// with a direct per-cell formula, with guard values around some outputs. The kernel set in use is
// state shared by the whole process, so tests that switch it remember the name and put it back. A
// kernel runs only after its Supported check.
struct Target {
    explicit Target(int surfaceSide)
        : side(surfaceSide)
    {
    }
    // Must stay declared before the two buffers: members initialise in declaration order, and both
    // buffer sizes are computed from it.
    int side;
    AlignedVector<int16_t> depth = AlignedVector<int16_t>(std::size_t(side) * std::size_t(side));
    AlignedVector<uint32_t> pixels = AlignedVector<uint32_t>(std::size_t(side) * std::size_t(side));
};

// Move-only, because the planes are owned through a unique_ptr; moving a TestPen into or within a
// vector leaves the planes at the same address.
struct TestPen {
    std::string name;
    std::unique_ptr<PenPlanes> planes = std::make_unique<PenPlanes>();
};

TestPen Planes(const std::string& name, const Pen& pen)
{
    // Only the name is given here; the default member initialiser allocates the planes that the
    // next call fills.
    TestPen p{name};
    BuildPenPlanes(pen, *p.planes);
    return p;
}

// Every cell filled at height 0 in black: dense wins everywhere.
Pen FilledPen(int side)
{
    const auto cells = std::size_t(side) * std::size_t(side);
    return Pen(side, std::vector<int16_t>(cells, 0), std::vector<uint32_t>(cells, 0));
}

// Draws from the caller's generator, so the pens depend on its state, and adding or reordering a
// draw changes every later pen, patch and stamp.
std::vector<TestPen> Pens(std::mt19937& random, double scale)
{
    std::vector<TestPen> pens;
    const int side = PenSideAt(scale);
    const auto cells = std::size_t(side) * std::size_t(side);
    pens.push_back(Planes("every cell filled at height 0", FilledPen(side)));
    pens.push_back(Planes("every cell empty", Pen(side, std::vector<int16_t>(cells, EmptyHeight),
                                                  std::vector<uint32_t>(cells, White))));
    const char* names[] = {"ball", "cube", "frame", "ring"};
    for (uint8_t shape = 1; shape <= 4; ++shape) {
        pens.push_back(Planes(names[shape - 1], Pen(shape, random() & 0xFFFFFF, scale)));
    }
    std::vector<int16_t> heights(cells);
    std::vector<uint32_t> colours(cells);
    for (std::size_t i = 0; i < cells; ++i) {
        // Heights from -40 to 19, with no empty cell, so neighbouring cells win or lose
        // independently instead of in the smooth runs of the built shapes.
        heights[i] = int16_t(int(random() % 60) - 40);
        colours[i] = uint32_t(random()); // top bytes included
    }
    pens.push_back(Planes("random heights and colours", Pen(side, std::move(heights), std::move(colours))));
    return pens;
}

// Each kernel of a set against the plain loop, on the same random stamps over
// a surface of `side` with pens of `scale`: the window kernels on the
// window's geometry, the others on any.
void ExpectSameAsPlain(StampFunction kernel, int side, double scale)
{
    // The reference is the Any kernel of the first set, which takes every surface side and pen
    // side used here; the list must keep the plain loop first.
    const StampFunction plain = StampKernels()[0].Any;
    // A fixed seed, renewed on each call, gives every kernel the same pens and stamps for a given
    // side and scale, so a failure repeats.
    std::mt19937 random(20240611);
    auto expected = std::make_unique<Target>(side);
    auto actual = std::make_unique<Target>(side);
    // For side 800 and a pen of 31, last is 769, and a stamp there ends on cell 799. No stamp may
    // start beyond it, as the kernels are handed no clipped pens.
    const int pen = PenSideAt(scale), last = side - pen; // the last top-left position on the surface
    for (TestPen& p : Pens(random, scale)) {
        SCOPED_TRACE(p.name + " on a surface of " + std::to_string(side));
        // A floor with some nearer patches, so that stamps win densely in
        // places and sparsely in others.
        for (std::size_t i = 0; i < expected->depth.size(); ++i) {
            // Runs of 997 cells: 0 to 996 get depths from -20 to 19, 997 to 2990 the floor, and
            // nearer ones start again at 2991. The run length is no multiple of the side, so patch
            // edges shift from line to line.
            expected->depth[i] = (i / 997) % 3 == 0 ? int16_t(int(random() % 40) - 20) : DepthFloor;
            expected->pixels[i] = ToStored(White);
        }
        // Both targets must start equal, since the final comparison also covers cells that no
        // stamp touched.
        actual->depth = expected->depth;
        actual->pixels = expected->pixels;

        struct Stamp {
            int x, y;
            int16_t z;
        };
        // Places span only two pen widths, so the stamps overlap heavily: on 800, mid is 384 and
        // spread 62, giving positions 192 to 253. The lower limit of 2 keeps the modulus useful
        // for tiny pens.
        const int mid = last / 2, spread = std::max(2, pen * 2);
        // At depth -32768 an empty cell of height -1000 sums to -33768, which wraps to 31768,
        // while at 32767 a height of 8 gives -32761. A kernel has to agree with the plain loop on
        // these sums too.
        std::vector<Stamp> stamps = {
            // The corners and edges of the surface.
            {0, 0, 0}, {last, 0, 3}, {0, last, -3}, {last, last, 125}, {mid, last, 7}, {last, mid, -7},
            // Depths whose sum with a height wraps in 16 bits.
            {mid, mid, 32767}, {mid, mid, -32768}, {mid, mid, 600}, {mid, mid, -600},
        };
        for (int n = 0; n < 600; ++n) {
            // Braced initialisers are evaluated left to right, so the three draws always go to x,
            // y and z in that order. The min keeps the whole pen on the surface.
            const Stamp s{std::min(last, mid / 2 + int(random() % unsigned(spread))),
                          std::min(last, mid / 2 + int(random() % unsigned(spread))),
                          int16_t(int(random() % 251) - 125)};
            stamps.push_back(s);
            if (n % 7 == 0) stamps.push_back(s); // a tie: the earlier stamp keeps every cell
            // One column to the right and one unit nearer, so the new stamp beats most of the
            // previous one but leaves a strip of it at the edge.
            if (n % 5 == 0) stamps.push_back({std::min(last, s.x + 1), s.y, int16_t(s.z + 1)});
        }
        for (const Stamp& s : stamps) {
            plain(*p.planes, expected->depth.data(), expected->pixels.data(), side, s.x, s.y, s.z);
            kernel(*p.planes, actual->depth.data(), actual->pixels.data(), side, s.x, s.y, s.z);
        }
        for (std::size_t i = 0; i < expected->depth.size(); ++i) {
            // Compared only after all stamps of a pen, so a mismatch names the cell but not the
            // stamp. A failed assertion leaves this function and skips the remaining pens.
            ASSERT_EQ(actual->depth[i], expected->depth[i]) << "depth cell " << i;
            ASSERT_EQ(actual->pixels[i], expected->pixels[i]) << "pixel " << i;
        }
    }
}

class StampKernelTest : public ::testing::TestWithParam<StampKernel> {};

TEST_P(StampKernelTest, DrawsWhatThePlainLoopDraws)
{
    const StampKernel& kernel = GetParam();
    // The check has to come before the call, as running instructions the processor lacks would end
    // the whole test program. GTEST_SKIP returns from the test.
    if (!kernel.Supported()) GTEST_SKIP() << kernel.Name << " is not available on this processor";
    ExpectSameAsPlain(kernel.Window, SurfaceSize, 1.0);
}

// Pens below, at and above the widths the kernels work in (8, 16 and 32
// rows), on surfaces whose sides are no multiple of them.
TEST_P(StampKernelTest, AnySizeDrawsWhatThePlainLoopDraws)
{
    const StampKernel& kernel = GetParam();
    if (!kernel.Supported()) GTEST_SKIP() << kernel.Name << " is not available on this processor";
    // The scale serves only to size the pen and is independent of the surface side: 0.125 gives a
    // pen of 4 cells, 1.25 one of 39 and 2.0 one of 62.
    const struct {
        int side;
        double scale;
    } cases[] = {{100, 0.125}, {203, 0.25}, {333, 0.5}, {800, 1.0}, {1001, 1.25}, {1600, 2.0}, {2222, 2.6}};
    for (const auto& c : cases) ExpectSameAsPlain(kernel.Any, c.side, c.scale);
}

TEST_P(StampKernelTest, TieKeepsTheEarlierStampsColours)
{
    const StampKernel& kernel = GetParam();
    if (!kernel.Supported()) GTEST_SKIP() << kernel.Name << " is not available on this processor";
    auto target = std::make_unique<Target>(SurfaceSize);
    std::fill(target->depth.begin(), target->depth.end(), DepthFloor);
    std::fill(target->pixels.begin(), target->pixels.end(), ToStored(White));
    // Same shape, hence the same heights in every cell; only the colour can tell which stamp won.
    const TestPen first = Planes("red cube", Pen(2, 0x00FF0000)), second = Planes("green cube", Pen(2, 0x0000FF00));
    for (const StampFunction stamp : {kernel.Window, kernel.Any}) {
        stamp(*first.planes, target->depth.data(), target->pixels.data(), SurfaceSize, 100, 200, 7);
        stamp(*second.planes, target->depth.data(), target->pixels.data(), SurfaceSize, 100, 200, 7);
        // This is cell (0, 30) of the cube, whose height is 10, so the stamp at depth 7 leaves 17
        // there. The tied green stamp must not replace the red.
        EXPECT_EQ(FromStored(target->pixels[PixelOffset(100, 230, SurfaceSize)]), 0x00FF0000u); // front face
        EXPECT_EQ(target->depth[DepthIndex(100, 230, SurfaceSize)], 17);
        // At depth 8 the same cell sums to 18, above the stored 17, so green now wins.
        stamp(*second.planes, target->depth.data(), target->pixels.data(), SurfaceSize, 100, 200, 8);
        EXPECT_EQ(FromStored(target->pixels[PixelOffset(100, 230, SurfaceSize)]), 0x0000FF00u);
        // Resetting the depths is enough for the second kernel: its red stamp wins against the
        // floor and overwrites the green left in the pixels.
        std::fill(target->depth.begin(), target->depth.end(), DepthFloor);
    }
}

// The set's name becomes part of the test name, so names must be unique and hold only characters
// googletest accepts there.
INSTANTIATE_TEST_SUITE_P(Kernels, StampKernelTest, ::testing::ValuesIn(StampKernels().begin(), StampKernels().end()),
                         [](const auto& test) { return std::string(test.param.Name); });

// Without SINEVANE_SIMD the widest set the processor runs is used; every set it
// runs can be switched to, the others and unknown names cannot.
TEST(StampKernelChoice, TheSetInUseIsUsedAndTheWindowsKernelOnlyForItsGeometry)
{
    // The last supported entry is kept, which relies on the list running from the narrowest set to
    // the widest.
    const StampKernel* widest = nullptr;
    for (const StampKernel& k : StampKernels()) {
        if (k.Supported()) widest = &k;
    }
    ASSERT_NE(widest, nullptr);
    EXPECT_EQ(WidestKernelSet(), widest->Name);
    // Copied into a string of its own, because the loop below changes the choice that must be
    // restored at the end.
    const std::string before(ChosenKernelSet());
    for (const StampKernel& k : StampKernels()) {
        SCOPED_TRACE(k.Name);
        ASSERT_EQ(UseKernelSet(k.Name), k.Supported());
        if (!k.Supported()) continue;
        EXPECT_EQ(ChosenKernelSet(), k.Name);
        EXPECT_EQ(ChosenStampKernel(SurfaceSize, PenSize), k.Window);
        EXPECT_EQ(ChosenStampKernel(1600, 62), k.Any);
        // The surface side alone does not select the window kernel; the pen side has to match as
        // well.
        EXPECT_EQ(ChosenStampKernel(SurfaceSize, 1), k.Any);
    }
    EXPECT_FALSE(UseKernelSet("mmx"));
    ASSERT_TRUE(UseKernelSet(before));
    EXPECT_EQ(ChosenKernelSet(), before);
}

TEST(StampKernelChoice, TheFillAndCoverageKernelsFollowTheSetInUse)
{
    const std::string before(ChosenKernelSet());
    // The three lists are parallel, matched by index. Equal sizes are asserted first so that
    // indexing the other two stays in range.
    ASSERT_EQ(BlockFills().size(), StampKernels().size());
    ASSERT_EQ(CoverageKernels().size(), StampKernels().size());
    for (std::size_t i = 0; i < StampKernels().size(); ++i) {
        const StampKernel& k = StampKernels()[i];
        ASSERT_STREQ(BlockFills()[i].Name, k.Name);
        ASSERT_STREQ(CoverageKernels()[i].Name, k.Name);
        if (!UseKernelSet(k.Name)) continue;
        // Addresses are compared, so the choice must be the list's own entry and not a copy of it.
        EXPECT_EQ(&ChosenBlockFill(), &BlockFills()[i]) << k.Name;
        EXPECT_EQ(&ChosenCoverageKernel(), &CoverageKernels()[i]) << k.Name;
    }
    ASSERT_TRUE(UseKernelSet(before));
}

TEST(BlockFillTest, FillsExactlyTheBlockInBothBuffers)
{
    const int side = 203;
    for (const BlockFill& fill : BlockFills()) {
        if (!fill.Supported()) continue;
        SCOPED_TRACE(fill.Name);
        // The blocks include one ending exactly at the far corner (190 + 13 and 171 + 32 are both
        // 203), single rows and columns, one taller than 32 and one over the full width.
        for (const auto& [column, row, width, height] : {std::array{0, 0, 32, 32}, std::array{190, 171, 13, 32},
                                                          std::array{5, 7, 17, 1}, std::array{64, 100, 1, 31},
                                                          std::array{3, 9, 100, 45}, std::array{0, 150, 203, 53}}) {
            // Fresh buffers for each block, prefilled with values that differ from the fill, so a
            // write outside the block shows as well as a missed cell.
            std::vector<uint32_t> pixels(std::size_t(side) * side, 1);
            std::vector<int16_t> depth(std::size_t(side) * side, 2);
            fill.Rows(pixels.data(), side, column, row, width, height, 0xFFFFFFFFu);
            fill.Columns(depth.data(), side, column, row, width, height, -400);
            for (int c = 0; c < side; ++c) {
                for (int r = 0; r < side; ++r) {
                    const bool inside = c >= column && c < column + width && r >= row && r < row + height;
                    ASSERT_EQ(pixels[PixelOffset(c, r, side)], inside ? 0xFFFFFFFFu : 1u) << c << "," << r;
                    ASSERT_EQ(depth[DepthIndex(c, r, side)], inside ? -400 : 2) << c << "," << r;
                }
            }
        }
    }
}

// Patterns whose bytes are all alike go to memset; the others to the set's
// kernel, each of which is tried here.
TEST(FillPatternTest, FillsExactlyTheGivenBytesWithThePattern)
{
    for (const BlockFill& fill : BlockFills()) {
        if (!fill.Supported()) continue;
        SCOPED_TRACE(fill.Name);
        for (const std::size_t words : {1u, 3u, 15u, 16u, 17u, 100u, 160000u}) {
            for (const uint32_t pattern : {0xFE70FE70u, 0xFFFFFFFFu, 0x00102030u}) {
                for (const PatternFillFunction function : {fill.Pattern, &FillPattern}) {
                    // One guard word on each side of the filled range. Starting at the second word
                    // also moves the range off the vector's own alignment.
                    std::vector<uint32_t> memory(words + 2, 0xA5A5A5A5u);
                    function(memory.data() + 1, words * sizeof(uint32_t), pattern);
                    EXPECT_EQ(memory.front(), 0xA5A5A5A5u);
                    EXPECT_EQ(memory.back(), 0xA5A5A5A5u);
                    EXPECT_EQ(std::count(memory.begin() + 1, memory.end() - 1, pattern), std::ptrdiff_t(words))
                        << words << " words of " << std::hex << pattern;
                }
            }
        }
    }
}

// Depths around the floor, bands whole and cut short at the surface's end,
// rows no multiple of the registers' width.
TEST(CoverageKernelTest, MasksAndRowsTellWhichDepthsLieAboveTheFloor)
{
    const int side = 203;
    const int16_t floor = -800;
    std::mt19937 random(5);
    std::vector<int16_t> depth(std::size_t(side) * side);
    // Depths are -801, -800 or -799, and only -799 counts as above: a depth equal to the floor is
    // not covered.
    for (int16_t& d : depth) d = int16_t(floor - 1 + int(random() % 3));
    for (const CoverageKernel& kernel : CoverageKernels()) {
        if (!kernel.Supported()) continue;
        SCOPED_TRACE(kernel.Name);
        std::vector<uint32_t> masks(side);
        // One byte longer than a row; the final 7 must survive every call.
        std::vector<uint8_t> row(side + 1, 7);
        for (int first = 0; first < side; first += 32) {
            // 203 rows make six bands of 32 and a last one of 11 starting at row 192.
            const int rows = std::min(32, side - first);
            // One word per column, where bit r stands for row first + r. The vector is reused
            // between bands, so the kernel must overwrite each word whole, clearing bits of the
            // band before.
            kernel.Masks(depth.data(), side, first, rows, floor, masks.data());
            for (int r = 0; r < rows; ++r) {
                kernel.Row(masks.data(), side, r, row.data());
                for (int c = 0; c < side; ++c) {
                    const bool above = depth[DepthIndex(c, first + r, side)] > floor;
                    ASSERT_EQ((masks[std::size_t(c)] >> r) & 1, above ? 1u : 0u) << c << "," << first + r;
                    ASSERT_EQ(row[std::size_t(c)], above ? 255 : 0) << c << "," << first + r;
                }
                ASSERT_EQ(row[std::size_t(side)], 7) << "nothing beyond the row";
            }
            // Shifting a 32-bit word by 32 is undefined, and a full band has no spare bits to
            // check.
            if (rows == 32) continue;
            for (int c = 0; c < side; ++c) ASSERT_EQ(masks[std::size_t(c)] >> rows, 0u) << "no bits beyond the band";
        }
    }
}

} // namespace
} // namespace sinevane::test
