// Every stamp kernel against the plain loop, on the same random stamps.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>

#include "renderer.h"
#include "stamp_kernels.h"

namespace sinevane::test {
namespace {

struct Target {
    AlignedVector<int16_t> depth = AlignedVector<int16_t>(std::size_t(SurfaceSize) * SurfaceSize);
    AlignedVector<uint32_t> pixels = AlignedVector<uint32_t>(std::size_t(SurfaceSize) * SurfaceSize);
};

struct Pen {
    const char* name;
    std::unique_ptr<PenPlanes> planes = std::make_unique<PenPlanes>();
};

std::vector<Pen> Pens(std::mt19937& random)
{
    std::vector<Pen> pens;
    auto renderer = std::make_unique<Renderer>();
    auto add = [&](const char* name) {
        pens.push_back({name});
        BuildPenPlanes(renderer->PenColors, renderer->PenHeights, *pens.back().planes);
    };
    add("fresh planes, all black cells of height 0");
    renderer->SelectPen(5, 0x00FFFFFF);
    add("shape 5 on fresh planes");
    renderer->ResetPen();
    add("every cell empty");
    const char* names[] = {"ball", "cube", "frame", "ring"};
    for (uint8_t shape = 1; shape <= 4; ++shape) {
        renderer->SelectPen(shape, random() & 0xFFFFFF);
        add(names[shape - 1]);
    }
    for (std::size_t i = 0; i < renderer->PenHeights.size(); ++i) {
        renderer->PenHeights[i] = int16_t(int(random() % 60) - 40);
        renderer->PenColors[i] = uint32_t(random()); // top bytes included
    }
    add("random heights and colours");
    return pens;
}

class StampKernelTest : public ::testing::TestWithParam<StampKernel> {};

TEST_P(StampKernelTest, DrawsWhatThePlainLoopDraws)
{
    const StampKernel& kernel = GetParam();
    if (!kernel.Supported()) GTEST_SKIP() << kernel.Name << " is not available on this processor";
    const StampFunction plain = StampKernels()[0].Stamp;

    std::mt19937 random(20240611);
    auto expected = std::make_unique<Target>();
    auto actual = std::make_unique<Target>();
    for (Pen& pen : Pens(random)) {
        SCOPED_TRACE(pen.name);
        // A floor with some nearer patches, so that stamps win densely in
        // places and sparsely in others.
        for (std::size_t i = 0; i < expected->depth.size(); ++i) {
            expected->depth[i] = (i / 997) % 3 == 0 ? int16_t(int(random() % 40) - 20) : DepthFloor;
            expected->pixels[i] = ToStored(White);
        }
        actual->depth = expected->depth;
        actual->pixels = expected->pixels;

        struct Stamp {
            int x, y;
            int16_t z;
        };
        std::vector<Stamp> stamps = {
            // The corners of the surface and the edges of the tracer's reach.
            {0, 0, 0}, {769, 0, 3}, {0, 769, -3}, {769, 769, 125}, {10, 10, -125}, {760, 760, 125},
            {10, 760, 0}, {760, 10, 0},
            // Depths whose sum with a height wraps in 16 bits.
            {400, 400, 32767}, {420, 400, -32768}, {440, 400, 600}, {460, 400, -600},
        };
        for (int n = 0; n < 600; ++n) {
            const Stamp s{int(random() % 60) + 300, int(random() % 60) + 300, int16_t(int(random() % 251) - 125)};
            stamps.push_back(s);
            if (n % 7 == 0) stamps.push_back(s); // a tie: the earlier stamp keeps every cell
            if (n % 5 == 0) stamps.push_back({s.x + 1, s.y, int16_t(s.z + 1)});
        }
        for (const Stamp& s : stamps) {
            plain(*pen.planes, expected->depth.data(), expected->pixels.data(), s.x, s.y, s.z);
            kernel.Stamp(*pen.planes, actual->depth.data(), actual->pixels.data(), s.x, s.y, s.z);
        }
        for (std::size_t i = 0; i < expected->depth.size(); ++i) {
            ASSERT_EQ(actual->depth[i], expected->depth[i]) << "depth cell " << i;
            ASSERT_EQ(actual->pixels[i], expected->pixels[i]) << "pixel " << i;
        }
    }
}

TEST_P(StampKernelTest, TieKeepsTheEarlierStampsColours)
{
    const StampKernel& kernel = GetParam();
    if (!kernel.Supported()) GTEST_SKIP() << kernel.Name << " is not available on this processor";
    auto renderer = std::make_unique<Renderer>();
    auto target = std::make_unique<Target>();
    std::fill(target->depth.begin(), target->depth.end(), DepthFloor);
    std::fill(target->pixels.begin(), target->pixels.end(), ToStored(White));
    auto first = std::make_unique<PenPlanes>(), second = std::make_unique<PenPlanes>();
    renderer->SelectPen(2, 0x00FF0000);
    BuildPenPlanes(renderer->PenColors, renderer->PenHeights, *first);
    renderer->SelectPen(2, 0x0000FF00);
    BuildPenPlanes(renderer->PenColors, renderer->PenHeights, *second);
    kernel.Stamp(*first, target->depth.data(), target->pixels.data(), 100, 200, 7);
    kernel.Stamp(*second, target->depth.data(), target->pixels.data(), 100, 200, 7);
    EXPECT_EQ(FromStored(target->pixels[PixelOffset(100, 230)]), 0x00FF0000u); // front face
    EXPECT_EQ(target->depth[std::size_t(DepthIndex(100, 230))], 17);
    kernel.Stamp(*second, target->depth.data(), target->pixels.data(), 100, 200, 8);
    EXPECT_EQ(FromStored(target->pixels[PixelOffset(100, 230)]), 0x0000FF00u);
}

INSTANTIATE_TEST_SUITE_P(Kernels, StampKernelTest, ::testing::ValuesIn(StampKernels().begin(), StampKernels().end()),
                         [](const auto& test) { return std::string(test.param.Name); });

TEST(StampKernelChoice, TheWidestAvailableKernelIsUsed)
{
    StampFunction widest = nullptr;
    for (const StampKernel& k : StampKernels()) {
        if (k.Supported()) widest = k.Stamp;
    }
    EXPECT_EQ(ChosenStampKernel(), widest);
}

TEST(FillPatternTest, FillsExactlyTheGivenBytesWithThePattern)
{
    for (const std::size_t words : {1u, 15u, 16u, 17u, 100u, 160000u}) {
        for (const uint32_t pattern : {0xFE70FE70u, 0xFFFFFFFFu, 0x00102030u}) {
            std::vector<uint32_t> memory(words + 2, 0xA5A5A5A5u);
            FillPattern(memory.data() + 1, words * sizeof(uint32_t), pattern);
            EXPECT_EQ(memory.front(), 0xA5A5A5A5u);
            EXPECT_EQ(memory.back(), 0xA5A5A5A5u);
            EXPECT_EQ(std::count(memory.begin() + 1, memory.end() - 1, pattern), std::ptrdiff_t(words))
                << words << " words of " << std::hex << pattern;
        }
    }
}

} // namespace
} // namespace sinevane::test
