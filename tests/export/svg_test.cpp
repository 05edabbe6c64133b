// SVG drawings against the pixels: each written drawing is rasterised by an
// independent reader (rsvg-convert) at the picture's size and laid over the
// raster picture of the same figure.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "renderer/curve_walk.h"
#include "file_error_matcher.h"
#include "export/image_output.h"
#include "core/render_figure.h"
#include "renderer/renderer.h"
#include "export/svg_curve.h"
#include "export/svg_writer.h"
#include "temp_folder.h"
#include "test_process.h"

namespace sinevane {
namespace {

using ::testing::HasSubstr;
using test::ThrowsFileError;

struct Figure {
    const char* Name;
    int Size;
    uint8_t Type;
    std::array<float, 4> Coefficients;
    uint16_t Steps;
    uint8_t Pen;
    bool Smooth;
    bool Grid;
    bool MustCut; // a known part passes behind another
    FigureView View = {};

    DrawingSettings Settings() const
    {
        DrawingSettings s;
        s.FigureType = Type;
        s.Coefficients = Coefficients;
        s.StepCount = Steps;
        s.PenShape = Pen;
        s.PenColor = 0xC02010;
        s.Smooth = Smooth;
        s.Grid = Grid;
        s.View = View;
        return s;
    }
};

void PrintTo(const Figure& f, std::ostream* os) { *os << f.Name; }

// Opacity 0..255 a pixel of the rasterised drawing, row by row.
class Rasterised {
public:
    Rasterised(const std::string& svgPath, const std::string& pngPath, int size)
    {
        const auto result = test::RunProcess(
            "rsvg-convert", {"-w", std::to_string(size), "-h", std::to_string(size), "-o", pngPath, svgPath});
        EXPECT_EQ(result.Code, 0) << result.Err;
        image_ = QImage(QString::fromStdString(pngPath)).convertToFormat(QImage::Format_ARGB32);
    }
    bool Ready(int size) const { return image_.width() == size && image_.height() == size; }
    // At least half covered: the edge of a stroke that only grazes a pixel is not counted.
    bool Stroked(int column, int row) const { return qAlpha(image_.pixel(column, row)) >= 128; }

private:
    QImage image_;
};

class SvgAgainstRaster : public ::testing::TestWithParam<Figure> {
protected:
    void SetUp() override
    {
        const Figure& f = GetParam();
        renderer_ = std::make_unique<Renderer>(f.Size);
        RenderFigure(*renderer_, f.Settings());
    }

    // The grid's layer only with `grid`; the picture has it either way.
    std::string Write(const SvgOptions& options, const std::string& name, bool grid)
    {
        const std::string path = folder_.Path(name + ".svg");
        MemorySink svg;
        DrawingSettings settings = GetParam().Settings();
        settings.Grid = settings.Grid && grid;
        WriteSvg(*renderer_, settings, options, svg);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(svg.Bytes.data()), std::streamsize(svg.Bytes.size()));
        return path;
    }

    Rasterised Draw(const SvgOptions& options, const std::string& name, bool grid = true)
    {
        return Rasterised(Write(options, name, grid), folder_.Path(name + ".png"), GetParam().Size);
    }

    // Whether a point of the walk is on the curve's centre line: without
    // smoothing the picture has only the samples' beads.
    bool OnCentreLine(const WalkPoint& p) const
    {
        if (GetParam().Smooth) return true;
        const auto samples = renderer_->TracedSamples();
        const PenReach pen = ReachOf(renderer_->FigurePen());
        return std::ranges::any_of(samples, [&](const SamplePosition& s) {
            const WalkPoint centre = StampCentre(renderer_->Scale(), pen, s);
            return centre.Column == p.Column && centre.Row == p.Row;
        });
    }

    // The walk along the curve the raster drew, as the renderer's own rule
    // gives it.
    std::vector<WalkPoint> Walk() const
    {
        const auto samples = renderer_->TracedSamples();
        const PenReach pen = ReachOf(renderer_->FigurePen());
        std::vector<WalkPoint> points{StampCentre(renderer_->Scale(), pen, samples[0])};
        for (std::size_t i = 1; i < samples.size(); ++i) {
            WalkSegment(renderer_->Scale(), pen, samples[i - 1], samples[i], points);
        }
        return points;
    }

    // How far the depth the picture holds at each point of the walk lies in
    // front of the curve's own stamps there: those within half a pen along
    // the walk, raised by the pen's highest cell. None for a pixel nothing
    // was drawn on.
    std::vector<std::optional<int>> InFront(const std::vector<WalkPoint>& walk) const
    {
        const PenReach pen = ReachOf(renderer_->FigurePen());
        const auto reach = std::ptrdiff_t(std::ceil(pen.Width / 2));
        const auto n = std::ptrdiff_t(walk.size());
        std::vector<std::optional<int>> inFront(walk.size());
        for (std::ptrdiff_t i = 0; i < n; ++i) {
            const WalkPoint& p = walk[std::size_t(i)];
            if (!Inside(p)) continue; // a turned view's curve may leave the picture
            const int16_t stored = renderer_->Depth(p.PixelColumn(), p.PixelRow());
            // Nothing drawn there: the default view's clear, or a turned one's.
            if (stored == renderer_->Scale().Floor || stored == INT16_MIN) continue;
            int own = INT16_MIN;
            for (std::ptrdiff_t j = std::max<std::ptrdiff_t>(0, i - reach); j <= std::min(n - 1, i + reach); ++j) {
                own = std::max(own, int(walk[std::size_t(j)].Depth));
            }
            inFront[std::size_t(i)] = stored - (own + pen.Height);
        }
        return inFront;
    }

    bool Inside(const WalkPoint& p) const
    {
        const int side = renderer_->Side();
        return p.PixelColumn() >= 0 && p.PixelRow() >= 0 && p.PixelColumn() < side && p.PixelRow() < side;
    }

    std::unique_ptr<Renderer> renderer_;
    test::TempFolder folder_;
};

// No stroke where the picture shows only its background, and the visible
// centre line covered.
TEST_P(SvgAgainstRaster, StrokesOnlyWhatThePictureDrewAndAllItShows)
{
    const Figure& f = GetParam();
    const Rasterised drawing = Draw({}, "drawing");
    ASSERT_TRUE(drawing.Ready(f.Size));

    // Within a pixel of what the picture drew: the edges of strokes are
    // smoothed, and a round stroke as wide as the ball reaches a little
    // further than its disc of radius 15.1 cells.
    std::vector<uint8_t> drawn(std::size_t(f.Size) * std::size_t(f.Size));
    std::vector<uint8_t> coverage(std::size_t(f.Size));
    for (int row = 0; row < f.Size; ++row) {
        renderer_->CoverageRow(row, coverage.data());
        for (int column = 0; column < f.Size; ++column) {
            if (coverage[std::size_t(column)] == 0) continue;
            for (int r = std::max(0, row - 1); r <= std::min(f.Size - 1, row + 1); ++r) {
                for (int c = std::max(0, column - 1); c <= std::min(f.Size - 1, column + 1); ++c) {
                    drawn[std::size_t(r) * std::size_t(f.Size) + std::size_t(c)] = 1;
                }
            }
        }
    }
    int strokedOnBackground = 0;
    for (int row = 0; row < f.Size; ++row) {
        for (int column = 0; column < f.Size; ++column) {
            if (!drawn[std::size_t(row) * std::size_t(f.Size) + std::size_t(column)] && drawing.Stroked(column, row)) {
                if (++strokedOnBackground <= 5) ADD_FAILURE() << "stroked background at " << column << ", " << row;
            }
        }
    }
    EXPECT_EQ(strokedOnBackground, 0);

    int visible = 0, covered = 0;
    const std::vector<WalkPoint> walk = Walk();
    const auto inFront = InFront(walk);
    for (std::size_t i = 0; i < walk.size(); ++i) {
        if (!inFront[i] || *inFront[i] > 0 || !OnCentreLine(walk[i])) continue;
        ++visible;
        covered += drawing.Stroked(walk[i].PixelColumn(), walk[i].PixelRow());
    }
    ASSERT_GT(visible, 50);
    EXPECT_GE(covered, visible * 0.95) << covered << " of " << visible;
}

// Drawn thin, the parts well behind others are left out, and kept only when
// asked to.
TEST_P(SvgAgainstRaster, LeavesOutWhatPassesBehindUnlessKept)
{
    const Figure& f = GetParam();
    const Rasterised removed = Draw({3.0, HiddenLines::Remove}, "removed", false);
    const Rasterised kept = Draw({3.0, HiddenLines::Keep}, "kept", false);
    ASSERT_TRUE(removed.Ready(f.Size) && kept.Ready(f.Size));

    // Points a pen's width behind, away from every point that may show,
    // whose strokes pass nearby.
    const std::vector<WalkPoint> walk = Walk();
    const auto inFront = InFront(walk);
    const int margin = int(ReachOf(renderer_->FigurePen()).Width);
    const auto hiddenAt = [&](std::size_t i) { return inFront[i] && *inFront[i] > margin; };
    std::vector<uint8_t> nearShown(std::size_t(f.Size) * std::size_t(f.Size));
    for (std::size_t i = 0; i < walk.size(); ++i) {
        if (hiddenAt(i)) continue;
        const WalkPoint& p = walk[i];
        for (int r = std::max(0, p.PixelRow() - 5); r <= std::min(f.Size - 1, p.PixelRow() + 5); ++r) {
            for (int c = std::max(0, p.PixelColumn() - 5); c <= std::min(f.Size - 1, p.PixelColumn() + 5); ++c) {
                nearShown[std::size_t(r) * std::size_t(f.Size) + std::size_t(c)] = 1;
            }
        }
    }
    int hidden = 0, drawnWhenRemoved = 0, drawnWhenKept = 0;
    for (std::size_t i = 0; i < walk.size(); ++i) {
        const WalkPoint& p = walk[i];
        if (!Inside(p) || !hiddenAt(i) || nearShown[std::size_t(p.PixelRow()) * std::size_t(f.Size) + std::size_t(p.PixelColumn())] ||
            !OnCentreLine(p)) {
            continue;
        }
        ++hidden;
        drawnWhenRemoved += removed.Stroked(p.PixelColumn(), p.PixelRow());
        drawnWhenKept += kept.Stroked(p.PixelColumn(), p.PixelRow());
    }
    if (f.MustCut) {
        ASSERT_GT(hidden, 10);
    }
    EXPECT_EQ(drawnWhenRemoved, 0) << "of " << hidden;
    EXPECT_GE(drawnWhenKept, hidden * 0.95) << "of " << hidden;
}

INSTANTIATE_TEST_SUITE_P(
    Figures, SvgAgainstRaster,
    ::testing::Values(
        // Two strokes of an X: the second passes behind the first.
        Figure{"Cross", 800, 1, {30, 30, 120, 0}, 3, 1, true, false, true},
        Figure{"Knot", 800, 1, {3, 5, 7, 0}, 400, 1, true, false, true},
        Figure{"KnotLargerWithGrid", 1600, 1, {3, 5, 7, 0}, 400, 2, true, true, true},
        Figure{"FlowerSmaller", 400, 2, {2, 7, 5, 3}, 400, 4, true, false, false},
        Figure{"FrameAt1000", 1000, 3, {1, 3, 2, 5}, 500, 3, true, true, false},
        // Stamps close together without smoothing: joined where they overlap.
        Figure{"DenseBeads", 800, 3, {0.5f, 1.5f, 1, 2}, 1000, 1, false, false, false},
        // Stamps far apart: dots.
        Figure{"SparseBeads", 800, 2, {7, 11, 13, 17}, 150, 1, false, false, false},
        Figure{"HeaviestUnrepeated", 800, 1, {179, 89, 91, 0}, 1000, 1, true, true, true},
        // Turned views: the drawing follows the picture's view.
        Figure{"KnotTurned", 800, 1, {3, 5, 7, 0}, 400, 1, true, true, true, {30, 20, 0, 0.8f, Projection::Oblique, 60}},
        Figure{"KnotInPerspective", 1000, 1, {3, 5, 7, 0}, 400, 2, true, false, true,
               {-40, 25, 10, 0.9f, Projection::Perspective, 60}},
        Figure{"BeadsOrthographic", 800, 3, {0.5f, 1.5f, 1, 2}, 1000, 1, false, false, false,
               {60, -30, 0, 1, Projection::Orthographic, 60}},
        // A perspective so near that part of the figure is hidden, and
        // another part leaves the picture.
        Figure{"KnotNearTheEye", 800, 1, {3, 5, 7, 0}, 400, 1, true, false, true,
               {0, 60, 0, 3, Projection::Perspective, 100}}),
    [](const ::testing::TestParamInfo<Figure>& figure) { return std::string(figure.param.Name); });

// The drawing's frame: millimetres at 96 dots an inch, a matching view box,
// the layers, the pen's colour and width.
TEST(SvgDocument, SizedInMillimetresWithTheGridAndTheCurveInLayers)
{
    for (const int size : {800, 1234}) {
        SCOPED_TRACE(size);
        DrawingSettings s;
        s.Coefficients = {3, 5, 7, 0};
        s.Smooth = true;
        s.Grid = true;
        s.PenColor = 0x12AB34;
        Renderer renderer(size);
        RenderFigure(renderer, s);
        MemorySink out;
        WriteSvg(renderer, s, {}, out);
        const std::string svg(reinterpret_cast<const char*>(out.Bytes.data()), out.Bytes.size());

        std::smatch m;
        ASSERT_TRUE(std::regex_search(svg, m, std::regex(R"re(<svg [^>]*width="([0-9.]+)mm" height="([0-9.]+)mm" viewBox="0 0 (\d+) (\d+)")re")));
        EXPECT_NEAR(std::stod(m[1]), size * 25.4 / 96, 1e-4);
        EXPECT_NEAR(std::stod(m[2]), size * 25.4 / 96, 1e-4);
        EXPECT_EQ(std::stoi(m[3]), size);
        EXPECT_EQ(std::stoi(m[4]), size);
        EXPECT_THAT(svg, HasSubstr("xmlns:inkscape=\"http://www.inkscape.org/namespaces/inkscape\""));
        const auto grid = svg.find("<g id=\"grid\" inkscape:groupmode=\"layer\" inkscape:label=\"grid\"");
        const auto curve = svg.find("<g id=\"curve\" inkscape:groupmode=\"layer\" inkscape:label=\"curve\"");
        ASSERT_NE(grid, std::string::npos);
        ASSERT_NE(curve, std::string::npos);
        EXPECT_LT(grid, curve) << "the grid lies behind";
        // The widest round stroke within the ball's outline: at 800 the ball's
        // disc has a radius of 15.1 cells, its jagged edge 14.6 from the middle.
        std::smatch width;
        ASSERT_TRUE(std::regex_search(svg, width, std::regex(R"re(stroke="#[0-9a-f]{6}" stroke-width="([0-9.]+)")re")));
        EXPECT_NEAR(std::stod(width[1]), 29.2 * size / 800, 0.5);
        EXPECT_EQ(svg.find("<rect"), std::string::npos) << "no background unless asked";
        EXPECT_EQ(svg.find("fill=\"#"), std::string::npos) << "nothing filled";

        // The grid's eleven distinct lines, each once; the three depth axes
        // blue deepening toward the viewer.
        const std::string gridLayer = svg.substr(grid, curve - grid);
        const auto count = [](const std::string& text, const std::string& what) {
            int n = 0;
            for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
            return n;
        };
        EXPECT_EQ(count(gridLayer, "<path "), 11);
        EXPECT_EQ(count(gridLayer, "<linearGradient "), 3);
        EXPECT_EQ(count(gridLayer, "stop-color=\"#bebeff\"/><stop offset=\"1\" stop-color=\"#4242ff\""), 3);
        EXPECT_EQ(count(gridLayer, "stroke=\"#8080ff\""), 6);

        // Coordinates rounded to hundredths.
        const std::string curveLayer = svg.substr(curve);
        EXPECT_FALSE(std::regex_search(curveLayer, std::regex(R"(\d\.\d{3})")));
        EXPECT_TRUE(std::regex_search(curveLayer, std::regex(R"re(<path d="M[0-9.]+,[0-9.]+L)re")));
    }
}

TEST(SvgDocument, AWhiteBackgroundOnlyWhenAskedAndTheStrokeWidthGiven)
{
    DrawingSettings s;
    s.Coefficients = {3, 5, 7, 0};
    Renderer renderer(800);
    RenderFigure(renderer, s);
    MemorySink out;
    WriteSvg(renderer, s, {2.5, HiddenLines::Remove, Background::Opaque}, out);
    const std::string svg(reinterpret_cast<const char*>(out.Bytes.data()), out.Bytes.size());
    EXPECT_THAT(svg, HasSubstr("<rect width=\"800\" height=\"800\" fill=\"#ffffff\"/>"));
    EXPECT_LT(svg.find("<rect"), svg.find("id=\"curve\""));
    EXPECT_THAT(svg, HasSubstr("stroke-width=\"2.5\""));
    EXPECT_EQ(svg.find("id=\"grid\""), std::string::npos) << "no grid layer without the grid";
}

// A figure that comes back to its start is written once: 3, 5 and 7 degrees
// a sample come round together after 360 samples.
TEST(SvgCurve, AFigureThatRetracesItselfIsWrittenOnce)
{
    DrawingSettings s;
    s.Coefficients = {3, 5, 7, 0};
    s.Smooth = true;
    const auto runs = [&](uint16_t steps) {
        s.StepCount = steps;
        Renderer renderer(800);
        RenderFigure(renderer, s);
        return CurveRuns(renderer, s.FigureType, true, true);
    };
    const auto once = runs(360), twice = runs(720);
    ASSERT_EQ(once.size(), 1u);
    EXPECT_EQ(twice, once);
    EXPECT_EQ(runs(359).front().size(), once.front().size() - 1) << "one sample short of the start";

    // A sample that only passes the start's pixel does not end the figure.
    const auto angles = RadiansPerSample(3, 5, 7, 0);
    std::vector<SamplePosition> samples(400);
    for (uint32_t i = 0; i < samples.size(); ++i) samples[i] = ExactSample(1, i, angles);
    EXPECT_EQ(SamplesBeforeRepeat(1, angles, samples), 361u);
    samples[100] = samples[0];
    EXPECT_EQ(SamplesBeforeRepeat(1, angles, samples), 361u);
    EXPECT_EQ(SamplesBeforeRepeat(1, RadiansPerSample(3, 5, 7.5f, 0), samples), 400u);

    // A slow figure lingers on its first pixel near no turn at all: not a return.
    const auto slow = RadiansPerSample(0.05f, 0, 0, 0);
    for (uint32_t i = 0; i < samples.size(); ++i) samples[i] = ExactSample(1, i, slow);
    ASSERT_EQ(samples[1], samples[0]);
    EXPECT_EQ(SamplesBeforeRepeat(1, slow, samples), 400u);
}

TEST(SvgCurve, AFigureOfOnePointHasNoLine)
{
    const struct {
        uint8_t type;
        std::array<float, 4> k;
        uint16_t steps;
        bool single;
    } cases[] = {
        {1, {0, 0, 0, 0}, 400, true},     // the start-up figure
        {1, {3, 5, 7, 0}, 0, true},       // one sample
        {4, {3, 5, 7, 0}, 400, true},     // no figure: every sample at the origin
        {1, {0, 0, 0, 99}, 400, true},    // d is not figure 1's
        {1, {3, 5, 7, 0}, 1, false},
        {1, {0.001f, 0, 0, 0}, 400, true}, // less than a pixel
        {1, {0.1f, 0, 0, 0}, 400, false},  // a pixel only after some samples
        {2, {NAN, 0, 0, 0}, 400, false},  // left to the renderer's own error
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SinglePoint(c.type, RadiansPerSample(c.k[0], c.k[1], c.k[2], c.k[3]), c.steps), c.single)
            << int(c.type) << " " << c.k[0] << " " << c.steps;
    }
}


// The stroke's colour is one the picture shows nearest the pen's middle, on
// a stamp that nothing else covers: the shaded colour where the middle is
// filled, never the white of a white background. Every pen shape, in every
// colour of the palette, on white and on none.
TEST(SvgColour, EachStrokeTakesTheColourThePictureShowsAtThePensMiddle)
{
    for (const int size : {800, 1600}) {
        for (uint8_t shape = 1; shape <= 4; ++shape) {
            for (const uint32_t colour : Palette) {
                for (const Background backdrop : {Background::Opaque, Background::Transparent}) {
                    SCOPED_TRACE(testing::Message() << size << " " << PenName(shape) << " " << std::hex << colour
                                                    << (backdrop == Background::Opaque ? " on white" : " on none"));
                    // Two stamps far apart.
                    DrawingSettings s;
                    s.Coefficients = {90, 90, 90, 0};
                    s.StepCount = 1;
                    s.PenShape = shape;
                    s.PenColor = colour;
                    Renderer renderer(size);
                    RenderFigure(renderer, s);
                    MemorySink out;
                    WriteSvg(renderer, s, {std::nullopt, HiddenLines::Remove, backdrop}, out);
                    const std::string svg(reinterpret_cast<const char*>(out.Bytes.data()), out.Bytes.size());
                    std::smatch m;
                    ASSERT_TRUE(std::regex_search(
                        svg, m, std::regex(R"re(inkscape:label="curve" fill="none" stroke="#([0-9a-f]{6})")re")));
                    const auto stroke = uint32_t(std::stoul(m[1], nullptr, 16));
                    if (backdrop == Background::Opaque) {
                        EXPECT_NE(stroke, White);
                    }

                    // The picture's drawn pixels nearest the first stamp's middle,
                    // passing over white ones on a white background.
                    const WalkPoint middle = StampCentre(renderer.Scale(), ReachOf(renderer.FigurePen()),
                                                         renderer.TracedSamples()[0]);
                    const RenderSurface& picture = renderer.FigureBitmap();
                    double nearest = INFINITY;
                    std::vector<uint32_t> colours;
                    const int reach = renderer.Scale().PenSide;
                    for (int c = middle.PixelColumn() - reach; c <= middle.PixelColumn() + reach; ++c) {
                        for (int r = middle.PixelRow() - reach; r <= middle.PixelRow() + reach; ++r) {
                            if (renderer.Depth(c, r) == renderer.Scale().Floor) continue;
                            const uint32_t shown = picture.Pixel(c, r);
                            if (backdrop == Background::Opaque && shown == White) continue;
                            const double d = std::pow(c + 0.5 - middle.Column, 2) + std::pow(r + 0.5 - middle.Row, 2);
                            if (d < nearest) colours.clear(), nearest = d;
                            if (d == nearest) colours.push_back(shown);
                        }
                    }
                    EXPECT_THAT(colours, ::testing::Contains(stroke)) << std::hex << stroke;
                }
            }
        }
    }
}

// The default pen, the white ball, on white: its middle's shade, (182, 182, 182).
TEST(SvgColour, TheWhiteBallOnWhiteIsDrawnInItsShade)
{
    DrawingSettings s;
    s.Coefficients = {3, 5, 7, 0};
    s.Smooth = true;
    Renderer renderer(800);
    RenderFigure(renderer, s);
    MemorySink out;
    WriteSvg(renderer, s, {std::nullopt, HiddenLines::Remove, Background::Opaque}, out);
    const std::string svg(reinterpret_cast<const char*>(out.Bytes.data()), out.Bytes.size());
    EXPECT_THAT(svg, HasSubstr("inkscape:label=\"curve\" fill=\"none\" stroke=\"#b6b6b6\""));
    EXPECT_THAT(svg, ::testing::Not(HasSubstr("stroke=\"#ffffff\"")));
}

const DrawingSettings KeptFigures[] = {
    // type, coefficients, steps, pen, smooth, grid
    {.FigureType = 1, .Coefficients = {3, 5, 7, 0}, .StepCount = 400, .PenShape = 1, .Smooth = true, .Grid = true, .View = {}, .Colours = {}},
    {.FigureType = 2, .Coefficients = {7, 11, 13, 17}, .StepCount = 150, .PenShape = 3, .View = {}, .Colours = {}},
    // Stamps close together without smoothing, some on one pixel, some joined.
    {.FigureType = 3, .Coefficients = {0.5f, 1.5f, 1, 2}, .StepCount = 1000, .PenShape = 2, .View = {}, .Colours = {}},
    {.FigureType = 3, .Coefficients = {0.05f, 0.15f, 0.1f, 0.2f}, .StepCount = 5000, .PenShape = 4, .View = {}, .Colours = {}},
    {.FigureType = 1, .Coefficients = {0.3f, 2.5f, 9, 0}, .StepCount = 3000, .PenShape = 1, .View = {}, .Colours = {}},
    {.FigureType = 1, .Coefficients = {179, 89, 91, 0}, .StepCount = 1000, .PenShape = 1, .Smooth = true, .View = {}, .Colours = {}},
    {.FigureType = 1, .Coefficients = {3, 5, 7, 0}, .StepCount = 400, .PenShape = 1, .Smooth = true, .Grid = true,
     .View = {30, 20, 0, 0.6f, Projection::Oblique, 60}, .Colours = {}},
    {.FigureType = 3, .Coefficients = {0.5f, 1.5f, 1, 2}, .StepCount = 1000, .PenShape = 2,
     .View = {-70, 10, 45, 0.5f, Projection::Perspective, 40}, .Colours = {}},
};

// Keeping every part, the walk visits the samples alone where it can: its
// runs are those of the walk along every stamp with nothing hidden.
TEST(SvgCurve, KeptRunsAreThoseOfTheWholeWalkWithNothingHidden)
{
    for (const int size : {100, 150, 400, 800, 1234, 1600}) {
        for (const DrawingSettings& s : KeptFigures) {
            SCOPED_TRACE(testing::Message() << size << " figure " << int(s.FigureType) << " a " << s.Coefficients[0]);
            Renderer renderer(size);
            RenderFigure(renderer, s);
            const auto kept = CurveRuns(renderer, s.FigureType, s.Smooth, true);
            renderer.ClearFigure(); // every depth at the floor: nothing hides anything
            ASSERT_EQ(renderer.TracedSamples().size(), s.StepCount + 1u);
            const auto whole = CurveRuns(renderer, s.FigureType, s.Smooth, false);
            ASSERT_FALSE(whole.empty());
            EXPECT_EQ(kept, whole);
        }
    }
}

using SaveSvgTest = test::TempFolderTest;

// Without a raster, the drawing that keeps every part is the one drawn from
// the raster's own samples.
TEST_F(SaveSvgTest, KeepingHiddenLinesDrawsNoRasterAndTheSameDrawing)
{
    for (const int size : {100, 800, 1234, 2400}) {
        for (const DrawingSettings& s : KeptFigures) {
            SCOPED_TRACE(testing::Message() << size << " figure " << int(s.FigureType) << " a " << s.Coefficients[0]);
            const SvgOptions options{std::nullopt, HiddenLines::Keep, Background::Opaque};
            ASSERT_TRUE(SaveSvg(s, options, size, Path("kept.svg")));
            Renderer renderer(size);
            RenderFigure(renderer, s);
            MemorySink drawn;
            WriteSvg(renderer, s, options, drawn);
            std::ifstream in(Path("kept.svg"), std::ios::binary);
            const std::string saved(std::istreambuf_iterator<char>(in), {});
            EXPECT_EQ(saved, std::string(reinterpret_cast<const char*>(drawn.Bytes.data()), drawn.Bytes.size()));
        }
    }
}

// Readers that round a size in millimetres to whole pixels make the picture's
// own size, whichever way they round; the millimetres fall short of it by no
// more than a ten-thousandth.
class SvgSize : public test::TempFolderTest {
protected:
    static constexpr int Sizes[] = {100, 108, 799, 800, 1000, 1234, 3000, 8192};

    std::vector<std::string> Drawings()
    {
        std::vector<std::string> paths;
        DrawingSettings s;
        s.Coefficients = {3, 5, 7, 0};
        s.Smooth = true;
        for (const int size : Sizes) {
            paths.push_back(Path("size-" + std::to_string(size) + ".svg"));
            // Kept hidden lines: no raster of 8192 x 8192 pixels to draw.
            EXPECT_TRUE(SaveSvg(s, {std::nullopt, HiddenLines::Keep, Background::Opaque}, size, paths.back()));
            std::ifstream in(paths.back());
            const std::string svg(std::istreambuf_iterator<char>(in), {});
            std::smatch m;
            EXPECT_TRUE(std::regex_search(svg, m, std::regex(R"re(<svg [^>]*width="([0-9.]+)mm" height="\1mm")re")));
            const double mm = std::stod(m[1]), exact = size * 25.4 / 96;
            EXPECT_LT(mm, exact) << size;
            EXPECT_GE(mm, exact - 1e-4 - 1e-9) << size;
        }
        return paths;
    }

    // From the header: the largest pictures are more than an image reader decodes.
    static QSize SizeOf(const std::string& png) { return QImageReader(QString::fromStdString(png)).size(); }
};

TEST_F(SvgSize, RsvgConvertMakesTheSizeAskedFor)
{
    const std::vector<std::string> drawings = Drawings();
    for (std::size_t k = 0; k < drawings.size(); ++k) {
        const std::string png = drawings[k] + ".png";
        const auto result = test::RunProcess("rsvg-convert", {"-o", png, drawings[k]});
        ASSERT_EQ(result.Code, 0) << result.Err;
        EXPECT_EQ(SizeOf(png), QSize(Sizes[k], Sizes[k]));
        std::filesystem::remove(png);
    }
}

TEST_F(SvgSize, InkscapeMakesTheSizeAskedFor)
{
    const bool there = test::RunProcess("sh", {"-c", "command -v inkscape"}).Code == 0;
    if (!there) {
        // CI installs it; elsewhere it may be missing.
        if (std::getenv("CI")) FAIL() << "inkscape is not installed";
        GTEST_SKIP() << "inkscape is not installed (scripts/setup.sh installs it)";
    }
    const std::vector<std::string> drawings = Drawings();
    // One start for all, its preferences in the test's folder: each
    // drawing's picture is written beside it.
    std::vector<std::string> args = {"HOME=" + Dir().string(), "inkscape", "--export-type=png"};
    args.insert(args.end(), drawings.begin(), drawings.end());
    const auto result = test::RunProcess("env", args);
    ASSERT_EQ(result.Code, 0) << result.Err;
    for (std::size_t k = 0; k < drawings.size(); ++k) {
        const std::string png = drawings[k].substr(0, drawings[k].size() - 4) + ".png";
        EXPECT_EQ(SizeOf(png), QSize(Sizes[k], Sizes[k])) << png;
    }
}

TEST_F(SaveSvgTest, ASinglePointIsRefusedAndTheOldFileKept)
{
    std::ofstream(Path("old.svg")) << "old";
    Renderer renderer(800);
    DrawingSettings s;
    EXPECT_THAT([&] { SaveSvg(s, {}, 800, Path("old.svg"), nullptr, &renderer); },
                ThrowsFileError("the figure is a single point"));
    std::ifstream in(Path("old.svg"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old");

    s.Coefficients = {3, 5, 7, 0};
    EXPECT_TRUE(SaveSvg(s, {}, 800, Path("old.svg"), nullptr, &renderer));
    std::ifstream written(Path("old.svg"));
    EXPECT_THAT(std::string(std::istreambuf_iterator<char>(written), {}), HasSubstr("</svg>"));
}

} // namespace
} // namespace sinevane
