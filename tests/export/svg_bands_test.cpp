// SVG drawings in colour bands: a layer for each band the picture shows, as a
// plotter's tools read layers, and, rasterised by rsvg-convert, each stroke in
// the colour of the band the raster shows under it.
#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <ostream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "core/render_figure.h"
#include "export/image_output.h"
#include "export/svg_writer.h"
#include "renderer/curve_walk.h"
#include "renderer/renderer.h"
#include "temp_folder.h"
#include "test_process.h"

namespace sinevane {
namespace {

struct BandedFigure {
    const char* Name;
    int Size;
    uint8_t Type;
    std::array<float, 4> Coefficients;
    uint16_t Steps;
    uint8_t Pen;
    bool Smooth;
    ColourMode Mode;
    uint32_t Gradient;
    uint8_t Bands;

    DrawingSettings Settings() const
    {
        DrawingSettings s;
        s.FigureType = Type;
        s.Coefficients = Coefficients;
        s.StepCount = Steps;
        s.PenShape = Pen;
        s.PenColor = 0xC02010;
        s.Smooth = Smooth;
        s.Colours = {Mode, Gradient, Bands};
        return s;
    }
};

void PrintTo(const BandedFigure& f, std::ostream* os) { *os << f.Name; }

struct SvgLayer {
    int Band; // from 0
    uint32_t Colour;
    bool operator<(const SvgLayer& o) const { return Band < o.Band; }
};

double Lightness(uint32_t c)
{
    return 0.2126 * double((c >> 16) & 0xFF) + 0.7152 * double((c >> 8) & 0xFF) + 0.0722 * double(c & 0xFF);
}

class SvgBands : public ::testing::TestWithParam<BandedFigure> {
protected:
    void SetUp() override
    {
        renderer_ = std::make_unique<Renderer>(GetParam().Size);
        RenderFigure(*renderer_, GetParam().Settings());
        MemorySink sink;
        SvgOptions options;
        options.StrokeWidth = 3; // the middle of the curve, where the pen's middle lies
        WriteSvg(*renderer_, GetParam().Settings(), options, sink);
        svg_.assign(reinterpret_cast<const char*>(sink.Bytes.data()), sink.Bytes.size());
        const std::regex group(
            "<g id=\"band([0-9]+)\" inkscape:groupmode=\"layer\" inkscape:label=\"band ([0-9]+) (#[0-9a-f]{6})\" "
            "fill=\"none\" stroke=\"(#[0-9a-f]{6})\"");
        for (auto it = std::sregex_iterator(svg_.begin(), svg_.end(), group); it != std::sregex_iterator(); ++it) {
            const std::smatch& m = *it;
            EXPECT_EQ(m[1].str(), m[2].str());
            EXPECT_EQ(m[3].str(), m[4].str());
            layers_.push_back({std::stoi(m[1].str()) - 1, uint32_t(std::stoul(m[4].str().substr(1), nullptr, 16))});
        }
    }

    // The bands whose pens have this colour in some cell.
    std::set<int> BandsOfColour(uint32_t colour) const
    {
        std::set<int> bands;
        const auto words = renderer_->BandColourWords();
        for (std::size_t b = 0; b < words.size(); ++b) {
            const Pen pen(renderer_->FigurePen().Shape(), words[b], renderer_->Scale().Factor);
            for (int c = 0; c < pen.Side() && !bands.count(int(b)); ++c) {
                for (int r = 0; r < pen.Side(); ++r) {
                    if (pen.Height(c, r) > -1000 && pen.CellColour(c, r) == colour) {
                        bands.insert(int(b));
                        break;
                    }
                }
            }
        }
        return bands;
    }

    std::unique_ptr<Renderer> renderer_;
    std::string svg_;
    std::vector<SvgLayer> layers_;
    test::TempFolder folder_;
};

// One group a band, each band at most once, the colour on the group, no
// other curve layer, and the lighter inks first.
TEST_P(SvgBands, EachBandDrawnIsALayerOfItsOwn)
{
    const BandedFigure& f = GetParam();
    ASSERT_FALSE(layers_.empty());
    EXPECT_EQ(svg_.find("id=\"curve\""), std::string::npos);
    std::set<int> bands;
    for (const SvgLayer& layer : layers_) {
        EXPECT_TRUE(bands.insert(layer.Band).second) << "band " << layer.Band << " twice";
        EXPECT_GE(layer.Band, 0);
        EXPECT_LT(layer.Band, f.Bands);
        // A colour the picture shows of that band's pen.
        EXPECT_TRUE(BandsOfColour(layer.Colour).count(layer.Band)) << "band " << layer.Band;
    }
    for (std::size_t i = 1; i < layers_.size(); ++i) {
        EXPECT_GE(Lightness(layers_[i - 1].Colour), Lightness(layers_[i].Colour)) << i;
    }
    // The bands the samples took before the figure retraces itself (the
    // stamps after it tie with those before, which stay): every one of them
    // shows in these figures.
    std::set<int> taken;
    const auto samples = renderer_->TracedSamples();
    const std::size_t before = SamplesBeforeRepeat(f.Type, renderer_->Angles(), samples);
    for (std::size_t i = 0; i < before; ++i) {
        taken.insert(renderer_->Bands()->Band(uint32_t(i), 0, 0, samples[i].Depth));
    }
    if (!f.Smooth) EXPECT_EQ(bands, taken);
    else EXPECT_TRUE(std::includes(bands.begin(), bands.end(), taken.begin(), taken.end()));
}

// Wherever the rasterised drawing is wholly stroked, its colour is the layer
// colour of the band the picture shows there, or of a band next to it where
// one band's stroke runs on to the point the next starts from.
TEST_P(SvgBands, RasterisedStrokesTakeThePicturesBands)
{
    const int size = GetParam().Size;
    const std::string svgPath = folder_.Path("bands.svg"), pngPath = folder_.Path("bands.png");
    std::ofstream(svgPath, std::ios::binary) << svg_;
    const auto result = test::RunProcess(
        "rsvg-convert", {"-w", std::to_string(size), "-h", std::to_string(size), "-o", pngPath, svgPath});
    ASSERT_EQ(result.Code, 0) << result.Err;
    const QImage image = QImage(QString::fromStdString(pngPath)).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(image.width(), size);

    std::map<uint32_t, int> bandOfLayer;
    for (const SvgLayer& layer : layers_) bandOfLayer[layer.Colour] = layer.Band;
    std::map<uint32_t, std::set<int>> seen;
    int checked = 0, wrong = 0;
    for (int r = 0; r < size; ++r) {
        for (int c = 0; c < size; ++c) {
            const QRgb p = image.pixel(c, r);
            if (qAlpha(p) != 255) continue;
            const uint32_t colour = uint32_t(qRed(p)) << 16 | uint32_t(qGreen(p)) << 8 | uint32_t(qBlue(p));
            const auto layer = bandOfLayer.find(colour);
            if (layer == bandOfLayer.end()) continue; // where two strokes' edges blend
            const uint32_t under = renderer_->FigureBitmap().Pixel(c, r);
            auto known = seen.find(under);
            if (known == seen.end()) known = seen.emplace(under, BandsOfColour(under)).first;
            ++checked;
            bool near = false;
            for (const int b : known->second) near = near || std::abs(b - layer->second) <= 1;
            wrong += !near;
        }
    }
    EXPECT_GE(checked, 4 * int(layers_.size())); // a dot's middle or more for each layer
    EXPECT_LE(wrong, checked / 50) << wrong << " of " << checked << " stroked pixels";
}

constexpr uint32_t Viridis = 0, Fire = 2u << 24;

INSTANTIATE_TEST_SUITE_P(
    Figures, SvgBands,
    ::testing::Values(
        BandedFigure{"along_smooth", 800, 1, {3, 5, 7, 0}, 400, 1, true, ColourMode::Along, Viridis, 32},
        BandedFigure{"along_beads_two", 800, 2, {3, 5, 7, 11}, 300, 2, false, ColourMode::Along, PenToWord(0x2040FF),
                     2},
        BandedFigure{"along_scaled_fire", 1200, 3, {2, 3, 5, 7}, 600, 4, true, ColourMode::Along, Fire, 12},
        BandedFigure{"depth_three_of_five", 800, 1, {90, 7, 90, 0}, 40, 1, false, ColourMode::Depth, Viridis, 5},
        BandedFigure{"depth_smooth", 800, 2, {3, 5, 7, 11}, 400, 1, true, ColourMode::Depth, Viridis, 16}),
    [](const auto& each) { return std::string(each.param.Name); });

} // namespace
} // namespace sinevane
