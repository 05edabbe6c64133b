// Colour along the curve: every stamp in the pen of its band, against the
// plain renderer that builds that pen for each stamp; the gradient's ends on
// the first and last samples; threads and other surfaces alike.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <set>
#include <string>

#include "figure_compare.h"
#include "renderer/curve_colours.h"
#include "renderer/renderer.h"
#include "renderer/stamp_kernels.h"

namespace sinevane::test {
namespace {

DrawingSettings Coloured(const Drawing& d, ColourMode mode, uint32_t gradient, uint8_t bands)
{
    DrawingSettings s = Settings(d);
    s.Colours = {mode, gradient, bands};
    return s;
}

struct ColouredCase {
    const char* name;
    Drawing drawing;
    ColourMode mode;
    uint32_t gradient;
    uint8_t bands;
};

void PrintTo(const ColouredCase& c, std::ostream* os) { *os << c.name; }

class ColouredFigureTest : public ::testing::TestWithParam<ColouredCase> {};

// With the kernels of every instruction set the processor runs, pixel for
// pixel and depth for depth.
TEST_P(ColouredFigureTest, EachStampCarriesItsBandsPen)
{
    const ColouredCase& c = GetParam();
    const DrawingSettings s = Coloured(c.drawing, c.mode, c.gradient, c.bands);
    literal::LiteralRenderer plain;
    literal::RenderFigure(plain, s);

    const std::string inUse(ChosenKernelSet());
    for (const StampKernel& kernels : StampKernels()) {
        if (!UseKernelSet(kernels.Name)) continue;
        SCOPED_TRACE(kernels.Name);
        auto fast = std::make_unique<Renderer>();
        RenderFigure(*fast, s);
        EXPECT_EQ(Differences(*fast, plain, c.name), "");
        // And the bands show: the picture is not the one pen's.
        auto one = std::make_unique<Renderer>();
        RenderFigure(*one, Settings(c.drawing));
        EXPECT_NE(fast->FigureBitmap().Words(), one->FigureBitmap().Words());
    }
    ASSERT_TRUE(UseKernelSet(inUse));
}

constexpr uint32_t Viridis = 0;
constexpr uint32_t Fire = 2u << 24;

INSTANTIATE_TEST_SUITE_P(
    Figures, ColouredFigureTest,
    ::testing::Values(
        ColouredCase{"along_ball", {1, 3, 5, 7, 0, 400, 1, 0xFF0000, false, false}, ColourMode::Along, Viridis, 32},
        ColouredCase{"along_ball_smooth_grid", {1, 3, 5, 7, 0, 400, 1, 0xFF0000, true, true}, ColourMode::Along,
                     Viridis, 32},
        ColouredCase{"along_cube_smooth_two", {2, 3, 5, 7, 11, 400, 2, 0x00FF00, true, false}, ColourMode::Along,
                     PenToWord(0x0000FF), 2},
        ColouredCase{"along_frame_smooth_most", {3, 2, 3, 5, 7, 600, 3, 0xFFFFFF, true, false}, ColourMode::Along,
                     Fire, 64},
        ColouredCase{"along_ring_seven", {3, 2, 3, 5, 7, 600, 4, 0xFF00FF, false, true}, ColourMode::Along,
                     1u << 24, 7},
        ColouredCase{"depth_ball_smooth", {1, 3, 5, 7, 0, 400, 1, 0xFFFFFF, true, false}, ColourMode::Depth, Viridis,
                     32},
        ColouredCase{"depth_cube", {2, 1.5f, 2.5f, 3.5f, 4.5f, 700, 2, 0xFFFFFF, false, true}, ColourMode::Depth,
                     PenToWord(0xFF8000), 5}),
    [](const auto& each) { return std::string(each.param.name); });

// The pen mode keeps the one pen, whatever gradient and bands are set.
TEST(CurveColoursTest, ThePenModeDrawsTheOnePen)
{
    const Drawing d{1, 3, 5, 7, 0, 400, 1, 0xFF0000, true, true};
    auto plain = std::make_unique<Renderer>();
    RenderFigure(*plain, Settings(d));
    auto set = std::make_unique<Renderer>();
    RenderFigure(*set, Coloured(d, ColourMode::Pen, Fire, 5));
    EXPECT_EQ(set->FigureBitmap().Words(), plain->FigureBitmap().Words());
    EXPECT_FALSE(set->Bands());
    EXPECT_TRUE(set->BandColourWords().empty());
}

// Three samples far apart, each stamped once where nothing covers it: the
// cube's front face carries the band's colour as it is.
TEST(CurveColoursTest, TheFirstAndLastSamplesTakeTheGradientsEnds)
{
    const Drawing d{1, 90, 90, 0, 0, 2, 2, 0x336699, false, false};
    struct End {
        uint32_t gradient, first, last;
    };
    const auto viridis = NamedGradients()[0].Stops;
    const auto grey = NamedGradients()[3].Stops;
    for (const End& e : {End{Viridis, viridis.front(), viridis.back()}, End{3u << 24, grey.front(), grey.back()},
                         End{PenToWord(0xFFEE00), 0x336699, 0xFFEE00}}) {
        for (const uint8_t bands : {2, 32, 64}) {
            SCOPED_TRACE(GradientText(e.gradient) + " in " + std::to_string(bands));
            auto r = std::make_unique<Renderer>();
            RenderFigure(*r, Coloured(d, ColourMode::Along, e.gradient, bands));
            const auto samples = r->TracedSamples();
            ASSERT_EQ(samples.size(), 3u);
            const auto front = [&](const SamplePosition& p) { return r->FigureBitmap().Pixel(p.Column + 5, p.Row + 20); };
            EXPECT_EQ(front(samples[0]), e.first);
            EXPECT_EQ(front(samples[2]), e.last);
        }
    }
}

// Depth runs from the farthest sample to the nearest.
TEST(CurveColoursTest, DepthRunsFromTheBackToTheFront)
{
    const Drawing d{1, 90, 0, 90, 0, 4, 2, 0xFFFFFF, false, false}; // depths 0, 125, 0, -125, 0
    auto r = std::make_unique<Renderer>();
    RenderFigure(*r, Coloured(d, ColourMode::Depth, PenToWord(0x000000), 3));
    const auto samples = r->TracedSamples();
    ASSERT_EQ(samples.size(), 5u);
    const auto colour = [&](int i) { return r->FigureBitmap().Pixel(samples[i].Column + 5, samples[i].Row + 20); };
    EXPECT_EQ(colour(3), 0xFFFFFFu); // the back: the pen colour
    EXPECT_EQ(colour(1), 0x000000u); // the front: the gradient's end
    EXPECT_EQ(colour(4), GradientColour(PenToWord(0x000000), 0xFFFFFF, 0.5)); // the middle band
}

// On several threads and on larger surfaces the bands draw what one thread
// draws, and every pixel the curve drew is a cell of one of the band pens.
TEST(CurveColoursTest, ThreadsAndScalesDrawTheSameBands)
{
    const Drawing d{2, 3, 5, 7, 11, 400, 1, 0xFFFFFF, true, false};
    const DrawingSettings s = Coloured(d, ColourMode::Along, Viridis, 32);
    for (const int side : {800, 1600}) {
        SCOPED_TRACE(side);
        auto one = std::make_unique<Renderer>(side);
        RenderFigure(*one, s);
        auto many = std::make_unique<Renderer>(side);
        many->SetThreads(4);
        RenderFigure(*many, s);
        EXPECT_EQ(one->FigureBitmap().Words(), many->FigureBitmap().Words());

        std::set<uint32_t> cells;
        for (const uint32_t colour : one->BandColourWords()) {
            const Pen pen(d.pen, colour, one->Scale().Factor);
            for (int c = 0; c < pen.Side(); ++c) {
                for (int r = 0; r < pen.Side(); ++r) cells.insert(pen.CellColour(c, r));
            }
        }
        ASSERT_EQ(one->BandColourWords().size(), 32u);
        int drawn = 0;
        for (int r = 0; r < side; ++r) {
            for (int c = 0; c < side; ++c) {
                const uint32_t pixel = one->FigureBitmap().Pixel(c, r);
                if (pixel == 0xFFFFFF) continue;
                ++drawn;
                ASSERT_TRUE(cells.count(pixel)) << std::hex << pixel << std::dec << " at " << c << ", " << r;
            }
        }
        EXPECT_GT(drawn, 0);
    }
}

// The words of gradients read back as written, and only those.
TEST(CurveColoursTest, GradientTextsReadBack)
{
    for (const NamedGradient& g : NamedGradients()) {
        const auto word = GradientOfText(g.Name);
        ASSERT_TRUE(word) << g.Name;
        EXPECT_TRUE(GradientWordValid(*word));
        EXPECT_EQ(GradientText(*word), g.Name);
        EXPECT_EQ(GradientColour(*word, 0, 0), g.Stops.front()) << g.Name;
        EXPECT_EQ(GradientColour(*word, 0, 1), g.Stops.back()) << g.Name;
    }
    EXPECT_EQ(GradientOfText("pen-to:00ff80"), PenToWord(0x00FF80));
    EXPECT_EQ(GradientText(PenToWord(0x00FF80)), "pen-to:00FF80");
    for (const char* bad : {"", "Viridis", "pen-to:", "pen-to:12345", "pen-to:1234567", "pen-to:GG0000", "pen"}) {
        EXPECT_FALSE(GradientOfText(bad)) << bad;
    }
    EXPECT_FALSE(GradientWordValid(uint32_t(NamedGradients().size()) << 24));
    EXPECT_FALSE(GradientWordValid(1));
}

} // namespace
} // namespace sinevane::test
