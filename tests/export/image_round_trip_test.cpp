// Every encoder read back by Qt's readers, an independent decoder: pixels,
// transparency and, for animations, the frames' delays.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "export/animation.h"
#include "export/image_formats.h"
#include "export/image_output.h"
#include "literal_renderer.h"
#include "renderer/renderer.h"
#include "export/surface_view.h"
#include "temp_folder.h"
#include "test_pictures.h"

namespace sinevane {
namespace {

using test::TestPicture;

QImage Decode(const std::vector<std::byte>& bytes)
{
    QImage image;
    image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), int(bytes.size()));
    return image.convertToFormat(QImage::Format_ARGB32);
}

// GIF keeps colours exactly while a palette holds them all.
bool ExactIn(ImageFormat format, const TestPicture& p)
{
    if (format != ImageFormat::Gif) return true;
    return p.DrawnColours() <= (p.AnyTransparent() ? 255u : 256u);
}

// Alpha is exact everywhere; colours exactly, or for a reduced palette close
// on the whole.
void ExpectPicture(const QImage& decoded, const TestPicture& p, bool exact)
{
    ASSERT_EQ(decoded.width(), p.Width);
    ASSERT_EQ(decoded.height(), p.Height);
    long wrongAlpha = 0, wrongColour = 0, drawn = 0;
    double error = 0;
    for (int r = 0; r < p.Height; ++r) {
        for (int c = 0; c < p.Width; ++c) {
            const QRgb got = decoded.pixel(c, r);
            const bool isDrawn = p.IsDrawn(c, r);
            if (qAlpha(got) != (isDrawn ? 255 : 0)) ++wrongAlpha;
            if (!isDrawn) continue;
            ++drawn;
            const uint32_t want = p.Colour(c, r);
            if ((got & 0x00FFFFFFu) != want) ++wrongColour;
            error += std::abs(qRed(got) - int(want >> 16 & 0xFF)) + std::abs(qGreen(got) - int(want >> 8 & 0xFF)) +
                     std::abs(qBlue(got) - int(want & 0xFF));
        }
    }
    EXPECT_EQ(wrongAlpha, 0);
    if (exact) EXPECT_EQ(wrongColour, 0);
    // Hundreds of colours scattered over the whole cube leave a palette entry
    // for each box about 40 levels wide; a channel read wrong costs far more.
    else EXPECT_LT(error / double(3 * std::max(drawn, 1L)), 16.0) << "mean error a channel";
}

const DrawingSettings Typical = test::FigureSettings(3, 5, 7, true, true, 1, 0xFF0000);
const DrawingSettings WhitePen = test::FigureSettings(3, 5, 7, false, true, 1, 0xFFFFFF);
const DrawingSettings Rings = test::FigureSettings(1, 7, 11, true, false, 4, 0x00FF00);

std::vector<TestPicture> Pictures()
{
    return {test::Pattern(1, 1, 1, false),
            test::Pattern(7, 3, 5, false),
            test::Pattern(101, 37, 200, false),
            test::Pattern(3, 257, 256, false),
            test::Pattern(101, 37, 255, true),
            test::Pattern(67, 45, 600, false), // more colours than a GIF palette
            test::Pattern(67, 45, 600, true),
            test::Pattern(5, 9, 4, true),
            test::Figure("typical", Typical, false),
            test::Figure("typical", Typical, true),
            test::Figure("white_pen", WhitePen, true),
            test::Figure("rings", Rings, false)};
}

struct RoundTrip {
    ImageFormat format;
    std::shared_ptr<const TestPicture> picture;
};

void PrintTo(const RoundTrip& c, std::ostream* os) { *os << FormatInfo(c.format).Extension << "_" << c.picture->Name; }

std::vector<RoundTrip> RoundTrips()
{
    std::vector<RoundTrip> cases;
    for (const TestPicture& p : Pictures()) {
        const auto shared = std::make_shared<const TestPicture>(p);
        for (const ImageFormatInfo& f : ImageFormats()) {
            if (f.Kind == FormatKind::Picture && (f.Transparency || !p.Transparent())) cases.push_back({f.Format, shared});
        }
    }
    return cases;
}

class EncodeAndDecode : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(EncodeAndDecode, GivesBackEveryPixelAndItsTransparency)
{
    const RoundTrip& c = GetParam();
    const QImage decoded = Decode(EncodeImage(c.format, c.picture->View()));
    ASSERT_FALSE(decoded.isNull()) << "Qt could not read it";
    ExpectPicture(decoded, *c.picture, ExactIn(c.format, *c.picture));
}

INSTANTIATE_TEST_SUITE_P(Pictures, EncodeAndDecode, ::testing::ValuesIn(RoundTrips()),
                         [](const ::testing::TestParamInfo<RoundTrip>& param) {
                             return std::string(FormatInfo(param.param.format).Extension) + "_" +
                                    param.param.picture->Name;
                         });

// The typical figures have about as many colours as a GIF palette holds; a
// figure on either side of the limit, and the quantiser's palette is full.
TEST(GifColours, ExactUpToThePaletteAndReducedBeyond)
{
    const TestPicture few = test::Pattern(40, 40, 256, false);
    const TestPicture many = test::Pattern(40, 40, 257, false);
    ASSERT_EQ(few.DrawnColours(), 256u);
    ASSERT_EQ(many.DrawnColours(), 257u);
    const QImage exact = Decode(EncodeImage(ImageFormat::Gif, few.View()));
    ExpectPicture(exact, few, true);
    const QImage reduced = Decode(EncodeImage(ImageFormat::Gif, many.View()));
    ExpectPicture(reduced, many, false);
    EXPECT_LE(reduced.convertToFormat(QImage::Format_Indexed8).colorCount(), 256);
}

// What a user places on another background: every pixel a stamp or a grid
// line drew is opaque, every other transparent. The drawn pixels come from the
// plain renderer: those whose depth rose above the floor, and the grid's depth
// axis, which colours without writing depth and is never white.
TEST(TransparentPng, AlphaIsTheDrawnMask)
{
    for (const DrawingSettings& s : {Typical, WhitePen, Rings}) {
        const auto renderer = std::make_unique<Renderer>();
        RenderFigure(*renderer, s);
        const QImage png = Decode(EncodeImage(ImageFormat::Png, SurfaceView(*renderer, Background::Transparent)));
        ASSERT_EQ(png.width(), SurfaceSize);

        const auto plain = std::make_unique<literal::LiteralRenderer>();
        literal::RenderFigure(*plain, s);
        long wrong = 0, drawn = 0;
        for (int r = 0; r < literal::Size; ++r) {
            for (int c = 0; c < literal::Size; ++c) {
                const bool mask = plain->DepthBuffer[std::size_t(c * literal::Size + r)] > DepthFloor ||
                                  (plain->Pixel(c, r) & White) != White;
                drawn += mask;
                if ((qAlpha(png.pixel(c, r)) == 255) != mask) ++wrong;
                if (mask && (png.pixel(c, r) & 0x00FFFFFFu) != (plain->Pixel(c, r) & White)) ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_GT(drawn, 1000);
    }
}

// The grid alone changes 4,739 pixels of a cleared surface, among them the
// depth axes, whose depth cells stay at the floor.
TEST(TransparentPng, TheGridAloneIsOpaqueWhereItDrew)
{
    const auto renderer = std::make_unique<Renderer>();
    renderer->ClearFigure();
    const QImage empty = Decode(EncodeImage(ImageFormat::Png, SurfaceView(*renderer, Background::Transparent)));
    renderer->DrawGrid();
    const QImage grid = Decode(EncodeImage(ImageFormat::Png, SurfaceView(*renderer, Background::Transparent)));
    long opaqueEmpty = 0, opaqueGrid = 0;
    for (int r = 0; r < SurfaceSize; ++r) {
        for (int c = 0; c < SurfaceSize; ++c) {
            opaqueEmpty += qAlpha(empty.pixel(c, r)) != 0;
            opaqueGrid += qAlpha(grid.pixel(c, r)) != 0;
        }
    }
    EXPECT_EQ(opaqueEmpty, 0);
    EXPECT_EQ(opaqueGrid, 4739);
    EXPECT_EQ(qAlpha(grid.pixel(500, 50)), 255) << "a pixel of a depth axis";
}

struct Decoded {
    std::vector<QImage> frames;
    std::vector<int> delays; // milliseconds
    int loops = 0;
};

Decoded DecodeAnimation(const std::string& path)
{
    Decoded d;
    QImageReader reader(QString::fromStdString(path));
    d.loops = reader.loopCount();
    for (QImage frame; reader.read(&frame);) {
        d.frames.push_back(frame.convertToFormat(QImage::Format_ARGB32));
        d.delays.push_back(reader.nextImageDelay());
    }
    return d;
}

struct AnimationCase {
    const char* name;
    ImageFormat format;
    int fps;
    std::vector<int> delays; // milliseconds, as the format can hold them
    bool transparent;
};

void PrintTo(const AnimationCase& c, std::ostream* os) { *os << c.name; }

class Animations : public ::testing::TestWithParam<AnimationCase> {
protected:
    test::TempFolder folder_;
};

// Whole hundredths for GIF and milliseconds for WebP, each frame's start
// rounded on its own, so three frames at 30 fps last 1/10 s exactly.
TEST_P(Animations, GiveBackTheirFramesInOrderWithTheirDelaysAndLoopForever)
{
    const AnimationCase& c = GetParam();
    std::vector<TestPicture> frames;
    for (uint32_t k = 0; k < c.delays.size(); ++k) frames.push_back(test::Pattern(51, 23, 40, c.transparent, k + 1));
    const std::string path = folder_.Path(std::string("sweep.") + FormatInfo(c.format).Extension);
    {
        const auto animation = OpenAnimation(c.format, path, c.fps);
        for (std::size_t k = 0; k < frames.size(); ++k) animation->Add(animation->Prepare(frames[k].View()), int(k));
        animation->Finish();
    }
    const Decoded d = DecodeAnimation(path);
    EXPECT_EQ(d.loops, -1) << "endless";
    ASSERT_EQ(d.frames.size(), frames.size());
    EXPECT_EQ(d.delays, c.delays);
    for (std::size_t k = 0; k < frames.size(); ++k) {
        SCOPED_TRACE("frame " + std::to_string(k));
        ExpectPicture(d.frames[k], frames[k], true);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Formats, Animations,
    ::testing::Values(AnimationCase{"Gif30", ImageFormat::Gif, 30, {30, 40, 30}, false},
                      AnimationCase{"Gif50", ImageFormat::Gif, 50, {20, 20, 20, 20}, false},
                      AnimationCase{"GifTransparent", ImageFormat::Gif, 7, {140, 150, 140}, true},
                      AnimationCase{"WebP30", ImageFormat::WebP, 30, {33, 34, 33}, false},
                      AnimationCase{"WebPTransparent", ImageFormat::WebP, 8, {125, 125}, true}),
    [](const ::testing::TestParamInfo<AnimationCase>& param) { return std::string(param.param.name); });

} // namespace
} // namespace sinevane
