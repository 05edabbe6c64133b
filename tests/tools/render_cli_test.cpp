#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <webp/demux.h>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <bit>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <memory>
#include <thread>

#include "core/command_line.h"
#include "core/file_io.h"
#include "export/frame_pattern.h"
#include "export/image_output.h"
#include "core/value_readers.h"
#include "read_all.h"
#include "core/render_figure.h"
#include "renderer/renderer.h"
#include "core/settings_file.h"
#include "silent_pipe.h"
#include "export/surface_view.h"
#include "temp_folder.h"
#include "test_process.h"

namespace sinevane {
namespace {

namespace fs = std::filesystem;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using Args = std::vector<std::string>;

using test::ProcessResult;
using test::ReadText;
using test::ProcessSetup;
using test::SilentPipe;
using test::TestProcess;

ProcessResult RunTool(const Args& args, const ProcessSetup& setup = {})
{
    return test::RunProcess(SINEVANE_RENDER, args, setup);
}

std::vector<std::string> Names(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::ranges::sort(names);
    return names;
}

Args Join(Args a, const Args& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A figure that renders in a few milliseconds, so sweeps stay quick.
const Args LightFigure = {"--b", "5", "--c", "7", "--steps", "120", "--smooth", "--grid", "--pen", "cube"};

// The smallest PNG ends with its IEND chunk; a cut-off one does not.
bool CompletePng(const std::string& bytes)
{
    return bytes.starts_with("\x89PNG") && bytes.size() > 12 && bytes.substr(bytes.size() - 8, 4) == "IEND";
}

class RenderToolTest : public test::TempFolderTest {
protected:
    void SetUp() override
    {
        test::TempFolderTest::SetUp();
        dir_ = Dir();
    }
    std::string In(const std::string& name) const { return Path(name); }

    fs::path dir_;
};

TEST_F(RenderToolTest, WritesBmpPngAndOnePngToStandardOutput)
{
    const ProcessResult bmp = RunTool({"--a", "3", "--b", "5", "--c", "7", "--smooth", "--grid", "-o", In("f.bmp")});
    EXPECT_EQ(bmp.Code, 0);
    EXPECT_EQ(bmp.Err, "");
    EXPECT_EQ(fs::file_size(dir_ / "f.bmp"), 2560054u);

    const Args figure = {"--figure", "2", "--pen", "cube", "--color", "00FF00"};
    EXPECT_EQ(RunTool(Join(figure, {"-o", In("f.png")})).Code, 0);
    const std::string png = ReadText(dir_ / "f.png");
    EXPECT_TRUE(CompletePng(png));
    const ProcessResult stream = RunTool(Join(figure, {"-o", "-"}));
    EXPECT_EQ(stream.Code, 0);
    EXPECT_EQ(stream.Out, png);
}

TEST_F(RenderToolTest, UsageErrorsExitWithTwoAndOneHintAndWriteNothing)
{
    const std::vector<Args> cases = {
        {"--steps", "70000", "-o", "x.bmp"},
        {"--bogus", "-o", "x.bmp"},
        {"-o", "x.bmp", "--save-settings", "x.bmp"},
        {"--settings", "", "-o", "x.bmp"},
        {"--sweep", "z=0:1", "-o", "f%d.png"},
        {"--sweep", "a=0:inf", "-o", "f%d.png"},
        {"--sweep", "a=0:1", "--frames", "100001", "-o", "f%d.png"},
        {"--sweep", "a=0:1", "-o", "f.png"},
        {"--sweep", "a=0:1", "-o", "f%d-%d.png"},
        {"--sweep", "a=0:1", "-o", "f%d.tiff"},
        {"--sweep", "a=0:1", "--fps", "0", "-o", "f.webp"},
        {"--sweep", "a=0:1", "--jobs", "0", "-o", "f.webp"},
        {"--sweep", "a=0:1", "--a", "1", "-o", "f.webp", "--save-settings", "s.q3d"},
        {"--size", "99", "-o", "x.png"},
        {"--size", "8193", "-o", "x.png"},
        {"--background", "none", "-o", "x.bmp"},
        {"--sweep", "a=0:1", "--fps", "51", "-o", "f.gif"},
        {"-o", "x.jpg"},
        {"--save-settings", "x.png"},
        {"--a", "3", "--stroke-width", "0", "-o", "x.svg"},
        {"--a", "3", "--hidden", "keep", "-o", "x.png"},
        {"--zoom", "5", "-o", "x.png", "--save-settings", "s.q3d"},
        {"--fov", "9", "-o", "x.svg"},
        {"--projection", "side", "-o", "x.png"},
        {"--azimuth", "nan", "-o", "x.webp"},
        {"--sweep", "zoom=1:5", "-o", "f%d.png"},
    };
    for (const Args& args : cases) {
        const ProcessResult r = RunTool(args, ProcessSetup().InDir(dir_.string()));
        std::string line;
        for (const auto& a : args) line += a + " ";
        EXPECT_EQ(r.Code, 2) << line;
        EXPECT_THAT(r.Err, StartsWith("sinevane-render: ")) << line;
        EXPECT_THAT(r.Err, EndsWith("\nTry 'sinevane-render --help'\n")) << line;
        EXPECT_EQ(std::ranges::count(r.Err, '\n'), 2) << line;
        EXPECT_EQ(r.Out, "") << line;
        EXPECT_THAT(Names(dir_), ::testing::IsEmpty()) << line;
    }
}

// The view turns pictures and drawings, and rides through a settings file;
// a mesh is the figure in its own space and does not turn.
TEST_F(RenderToolTest, TheViewTurnsPicturesAndDrawingsButNotMeshes)
{
    const Args figure = {"--a", "3", "--b", "5", "--c", "7", "--smooth", "--grid"};
    const Args view = {"--azimuth", "30", "--elevation", "-20", "--zoom", "1.5", "--projection", "perspective"};
    for (const char* ext : {"png", "svg", "stl"}) {
        SCOPED_TRACE(ext);
        const std::string plain = In(std::string("plain.") + ext), turned = In(std::string("turned.") + ext);
        ASSERT_EQ(RunTool(Join(figure, {"-o", plain})).Code, 0);
        ASSERT_EQ(RunTool(Join(Join(figure, view), {"-o", turned, "--save-settings", In("turned.q3d")})).Code, 0);
        if (ext == std::string("stl")) EXPECT_EQ(ReadText(dir_ / "turned.stl"), ReadText(dir_ / "plain.stl"));
        else EXPECT_NE(ReadText(dir_ / ("turned." + std::string(ext))), ReadText(dir_ / ("plain." + std::string(ext))));
    }
    EXPECT_GT(fs::file_size(dir_ / "turned.q3d"), 64u) << "the view goes into the extension block";
    ASSERT_EQ(RunTool({"--settings", In("turned.q3d"), "-o", In("again.png")}).Code, 0);
    EXPECT_EQ(ReadText(dir_ / "again.png"), ReadText(dir_ / "turned.png"));
    ASSERT_EQ(RunTool(Join(figure, {"--save-settings", In("plain.q3d")})).Code, 0);
    EXPECT_EQ(fs::file_size(dir_ / "plain.q3d"), 64u);
}

// Every argument is good, but the figure is a single point, which an SVG
// drawing cannot draw: a render result, checked before any frame is written.
TEST_F(RenderToolTest, AFigureTheFormatCannotDrawExitsWithOneAndWritesNothing)
{
    const std::vector<Args> cases = {
        {"-o", "x.svg"},
        {"--figure", "0", "--a", "3", "-o", "x.svg"},
        {"--a", "3", "--b", "5", "--c", "7", "--steps", "0", "-o", "x.svg"},
        {"--a", "3", "--b", "5", "--c", "7", "--sweep", "steps=5:0", "--frames", "3", "-o", "f%d.svg"},
        {"--a", "3", "--steps", "0", "-o", "x.svg", "--save-settings", "s.q3d"},
    };
    for (const Args& args : cases) {
        const ProcessResult r = RunTool(args, ProcessSetup().InDir(dir_.string()));
        std::string line;
        for (const auto& a : args) line += a + " ";
        EXPECT_EQ(r.Code, 1) << line;
        EXPECT_THAT(r.Err, StartsWith("sinevane-render: ")) << line;
        EXPECT_THAT(r.Err, HasSubstr("the figure is a single point")) << line;
        EXPECT_EQ(std::ranges::count(r.Err, '\n'), 1) << line << ": one line, and no hint to --help";
        EXPECT_EQ(r.Out, "") << line;
        EXPECT_THAT(Names(dir_), ::testing::IsEmpty()) << line;
    }
}

TEST_F(RenderToolTest, ASinglePointSaysWhy)
{
    const ProcessResult r = RunTool({"-o", In("x.svg")});
    EXPECT_EQ(r.Err, "sinevane-render: the figure is a single point; an SVG drawing needs a line\n");
    const ProcessResult frame = RunTool({"--a", "3", "--sweep", "steps=9:0", "--frames", "4", "-o", In("f%d.svg")});
    EXPECT_THAT(frame.Err, StartsWith("sinevane-render: frame 3: the figure is a single point"));
}

// A drawing per frame, named by the pattern, each the drawing of its own value.
TEST_F(RenderToolTest, SvgDrawingsOneAFrameAtTheSizeAskedFor)
{
    const ProcessResult r = RunTool(Join(LightFigure, {"--a", "3", "--size", "400", "--stroke-width", "2.5", "-o",
                                                      In("plot.svg")}));
    EXPECT_EQ(r.Code, 0) << r.Err;
    const std::string svg = ReadText(dir_ / "plot.svg");
    EXPECT_THAT(svg, StartsWith("<?xml"));
    EXPECT_THAT(svg, HasSubstr("width=\"105.8333mm\" height=\"105.8333mm\" viewBox=\"0 0 400 400\""));
    EXPECT_THAT(svg, HasSubstr("stroke-width=\"2.5\""));
    EXPECT_THAT(svg, EndsWith("</svg>\n"));

    const ProcessResult sweep =
        RunTool(Join(LightFigure, {"--sweep", "a=2:4", "--frames", "3", "--size", "400", "--stroke-width", "2.5",
                                   "-j", "2", "-o", In("f-%02d.svg")}));
    EXPECT_EQ(sweep.Code, 0) << sweep.Err;
    EXPECT_THAT(Names(dir_), ::testing::ElementsAre("f-00.svg", "f-01.svg", "f-02.svg", "plot.svg"));
    EXPECT_EQ(ReadText(dir_ / "f-01.svg"), svg);
    EXPECT_NE(ReadText(dir_ / "f-00.svg"), svg);
}

TEST_F(RenderToolTest, HelpAndVersionGoToStandardOutputAndAFailedWriteIsAnError)
{
    const ProcessResult help = RunTool({"--help"});
    EXPECT_EQ(help.Code, 0);
    EXPECT_THAT(help.Out, StartsWith("Usage: sinevane-render [OPTION]... -o OUTPUT\n"));
    EXPECT_THAT(help.Out, EndsWith(BugReportLine()));
    EXPECT_THAT(help.Out, HasSubstr("--sweep NAME=FROM:TO"));
    EXPECT_EQ(help.Err, "");
    const ProcessResult version = RunTool({"--version"});
    EXPECT_EQ(version.Code, 0);
    EXPECT_EQ(version.Out, "sinevane-render 1.1\n");

    for (const char* option : {"--help", "--version"}) {
        const ProcessResult full = RunTool({option}, ProcessSetup().WithStdoutFile("/dev/full"));
        EXPECT_EQ(full.Code, 1) << option;
        EXPECT_EQ(full.Err, "sinevane-render: Cannot write to standard output: No space left on device\n") << option;
    }
}

TEST_F(RenderToolTest, SweepFramesEqualTheSingleRendersOfTheirValues)
{
    const ProcessResult sweep = RunTool(
        Join(LightFigure, {"--sweep", "a=0:10", "--frames", "5", "-j", "2", "-o", In("a-%02d.png")}));
    ASSERT_EQ(sweep.Code, 0) << sweep.Err;
    EXPECT_EQ(sweep.Err, ""); // not a terminal: nothing but errors
    EXPECT_EQ(Names(dir_), (std::vector<std::string>{"a-00.png", "a-01.png", "a-02.png", "a-03.png", "a-04.png"}));
    // Both ends and the middle, and a value that is not a whole number.
    for (const auto& [frame, value] : {std::pair{0, "0"}, {1, "2.5"}, {2, "5"}, {4, "10"}}) {
        ASSERT_EQ(RunTool(Join(LightFigure, {"--a", value, "-o", In("single.png")})).Code, 0);
        EXPECT_EQ(ReadText(dir_ / FramePattern::Parse("a-%02d.png").Name(frame)), ReadText(dir_ / "single.png")) << frame;
    }

    // Sample counts round half away from zero: 0, 1.5 and 3 give 0, 2 and 3.
    const Args figure = {"--a", "40", "--b", "60"};
    ASSERT_EQ(RunTool(Join(figure, {"--sweep", "steps=0:3", "--frames", "3", "-o", In("s%d.bmp")})).Code, 0);
    for (const auto& [frame, steps] : {std::pair{0, "0"}, {1, "2"}, {2, "3"}}) {
        ASSERT_EQ(RunTool(Join(figure, {"--steps", steps, "-o", In("single.bmp")})).Code, 0);
        EXPECT_EQ(ReadText(dir_ / ("s" + std::to_string(frame) + ".bmp")), ReadText(dir_ / "single.bmp")) << frame;
    }
    EXPECT_NE(ReadText(dir_ / "s0.bmp"), ReadText(dir_ / "s1.bmp"));
}

// Sweeps of two settings move across the same frames: each frame is the
// single picture of both values, by whichever rule the frames run.
TEST_F(RenderToolTest, TwoSweepsGiveEachFrameBothValues)
{
    const Args sweeps = {"--sweep", "a=3:4", "--sweep", "d=0:4", "--frames", "4"};
    const struct {
        Args order;
        int frame;
        const char* a;
        const char* d;
    } cases[] = {
        {{}, 0, "3", "0"},
        {{}, 3, "4", "4"},
        {{"--loop"}, 1, "3.25", "1"},
        {{"--loop"}, 3, "3.75", "3"},
        {{"--bounce"}, 2, "4", "4"},
        {{"--bounce"}, 3, "3.5", "2"},
        {{"--ease", "smooth"}, 0, "3", "0"},
        {{"--ease", "smooth", "--bounce"}, 1, "3.5", "2"}, // half of the way, eased, is still half
    };
    for (const auto& c : cases) {
        const fs::path folder = dir_ / std::to_string(&c - cases);
        fs::create_directory(folder);
        const ProcessResult r = RunTool(Join(Join(LightFigure, sweeps), Join(c.order, {"-o", (folder / "f%d.png").string()})));
        ASSERT_EQ(r.Code, 0) << r.Err;
        Args single = LightFigure;
        single.insert(single.end(), {"--a", c.a, "--d", c.d, "-o", (folder / "single.png").string()});
        ASSERT_EQ(RunTool(single).Code, 0);
        EXPECT_EQ(ReadText(folder / ("f" + std::to_string(c.frame) + ".png")), ReadText(folder / "single.png"))
            << Join(c.order, {}).size() << " options, frame " << c.frame;
    }
}

// A full turn that loops: the last frame is not the first, and the frame
// after it would be. Turned off the plain view, so that every frame is drawn
// the same way.
TEST_F(RenderToolTest, ALoopedFullTurnRepeatsNoFrame)
{
    const Args figure = Join(LightFigure, {"--elevation", "20"});
    // Pixels, not bytes: a picture carries its settings, and a turn of 360
    // is written as such.
    const auto pixels = [&](const std::string& name) {
        return QImage(QString::fromStdString((dir_ / name).string())).convertToFormat(QImage::Format_ARGB32);
    };
    const auto single = [&](const Args& values, const char* name) {
        EXPECT_EQ(RunTool(Join(Join(figure, values), {"-o", In(name)})).Code, 0);
        return pixels(name);
    };
    const ProcessResult r = RunTool(Join(figure, {"--sweep", "azimuth=0:360", "--loop", "--frames", "8", "-o", In("t%d.png")}));
    ASSERT_EQ(r.Code, 0) << r.Err;
    EXPECT_NE(pixels("t7.png"), pixels("t0.png"));
    EXPECT_EQ(pixels("t7.png"), single({"--azimuth", "315"}, "last.png"));
    EXPECT_EQ(pixels("t0.png"), single({"--azimuth", "360"}, "after.png")) << "frame 8 would be frame 0";

    // With a coefficient across the same frames: frame 2 is a quarter of the way for both.
    const ProcessResult both = RunTool(
        Join(figure, {"--sweep", "a=3:4", "--sweep", "azimuth=0:360", "--loop", "--frames", "8", "-o", In("b%d.png")}));
    ASSERT_EQ(both.Code, 0) << both.Err;
    EXPECT_EQ(pixels("b2.png"), single({"--a", "3.25", "--azimuth", "90"}, "quarter.png"));
}

TEST_F(RenderToolTest, TheNumberOfThreadsDoesNotChangeAByte)
{
    const Args sweep = Join(LightFigure, {"--sweep", "a=1:4", "--frames", "7"});
    for (const char* jobs : {"1", "3"}) {
        fs::create_directory(dir_ / jobs);
        const ProcessResult frames = RunTool(Join(sweep, {"-j", jobs, "-o", In(std::string(jobs) + "/f%d.png")}));
        ASSERT_EQ(frames.Code, 0) << frames.Err;
        const ProcessResult webp = RunTool(Join(sweep, {"-j", jobs, "-o", In(std::string(jobs) + "/a.webp")}));
        ASSERT_EQ(webp.Code, 0) << webp.Err;
        const ProcessResult stream = RunTool(Join(sweep, {"-j", jobs, "-o", "-"}));
        ASSERT_EQ(stream.Code, 0) << stream.Err;
        std::ofstream(dir_ / jobs / "stream", std::ios::binary) << stream.Out;
    }
    ASSERT_EQ(Names(dir_ / "1").size(), 9u);
    std::string frames;
    for (const std::string& name : Names(dir_ / "1")) {
        EXPECT_EQ(ReadText(dir_ / "1" / name), ReadText(dir_ / "3" / name)) << name;
    }
    // The stream is the frames one after the other, in order.
    for (int k = 0; k < 7; ++k) frames += ReadText(dir_ / "1" / ("f" + std::to_string(k) + ".png"));
    EXPECT_EQ(ReadText(dir_ / "1" / "stream"), frames);
}

// The frames of an animation, decoded with the library's own demuxer.
struct DecodedAnimation {
    int loops = -1;
    std::vector<int> timestamps;
    std::vector<std::vector<uint8_t>> frames; // RGBA, rows top first
};

DecodedAnimation Decode(const std::string& file)
{
    DecodedAnimation result;
    const WebPData data{reinterpret_cast<const uint8_t*>(file.data()), file.size()};
    WebPAnimDecoderOptions options;
    WebPAnimDecoderOptionsInit(&options);
    options.color_mode = MODE_RGBA;
    options.use_threads = 0;
    std::unique_ptr<WebPAnimDecoder, decltype(&WebPAnimDecoderDelete)> decoder(WebPAnimDecoderNew(&data, &options),
                                                                              WebPAnimDecoderDelete);
    if (!decoder) return result;
    WebPAnimInfo info;
    if (!WebPAnimDecoderGetInfo(decoder.get(), &info) || info.canvas_width != 800 || info.canvas_height != 800) {
        return result;
    }
    result.loops = int(info.loop_count);
    while (WebPAnimDecoderHasMoreFrames(decoder.get())) {
        uint8_t* pixels = nullptr;
        int timestamp = 0;
        if (!WebPAnimDecoderGetNext(decoder.get(), &pixels, &timestamp)) break;
        result.frames.emplace_back(pixels, pixels + 800 * 800 * 4);
        result.timestamps.push_back(timestamp);
    }
    return result;
}

// The pixels of a render as RGBA, rows top first.
std::vector<uint8_t> RenderRgba(const DrawingSettings& settings)
{
    auto renderer = std::make_unique<Renderer>();
    RenderFigure(*renderer, settings);
    std::vector<uint8_t> rgba;
    rgba.reserve(800 * 800 * 4);
    for (int row = 0; row < SurfaceSize; ++row) {
        for (int column = 0; column < SurfaceSize; ++column) {
            const uint32_t word = renderer->FigureBitmap().Pixel(column, row);
            rgba.insert(rgba.end(), {uint8_t(word >> 16), uint8_t(word >> 8), uint8_t(word), 0xFF});
        }
    }
    return rgba;
}

// LightFigure in magenta, as the animations below draw it before --sweep a=2:-2.
DrawingSettings MagentaLightFigure()
{
    DrawingSettings s;
    s.Coefficients = {0, 5, 7, 0};
    s.StepCount = 120;
    s.Smooth = s.Grid = true;
    s.PenShape = 2;
    s.PenColor = 0xFF00FF;
    return s;
}

// A pen shape without a pen of its own draws the ring in the pen colour, as the
// window draws it (main_window_test), from the option and from a settings
// file alike.
// One picture, or fewer frames than threads, is drawn in bands of rows on
// the threads left over: the same bytes as on one thread.
TEST_F(RenderToolTest, OnePictureOnSeveralThreadsIsTheOneThreadPicture)
{
    const Args figure = {"--figure", "2",  "--a",     "179", "--b",      "89",
                         "--c",      "91", "--steps", "300", "--smooth", "--grid"};
    for (const char* size : {"800", "1001", "2000"}) {
        for (const char* jobs : {"1", "5"}) {
            const ProcessResult r = RunTool(Join(figure, {"--size", size, "--background", "none", "-j", jobs, "-o",
                                                          In(std::string("p") + size + "-" + jobs + ".png")}));
            ASSERT_EQ(r.Code, 0) << r.Err;
        }
        EXPECT_EQ(ReadText(dir_ / ("p" + std::string(size) + "-1.png")),
                  ReadText(dir_ / ("p" + std::string(size) + "-5.png")))
            << size;
    }
    for (const char* jobs : {"1", "6"}) {
        const ProcessResult r = RunTool(Join(figure, {"--size", "1200", "--sweep", "d=0:10", "--frames", "2", "-j",
                                                      jobs, "-o", In(std::string("s") + jobs + "-%d.bmp")}));
        ASSERT_EQ(r.Code, 0) << r.Err;
    }
    for (const char* frame : {"0", "1"}) {
        EXPECT_EQ(ReadText(dir_ / ("s1-" + std::string(frame) + ".bmp")),
                  ReadText(dir_ / ("s6-" + std::string(frame) + ".bmp")))
            << frame;
    }
}

TEST_F(RenderToolTest, PenShapeWithoutAPenDrawsTheRingInThePenColour)
{
    const Args figure = {"--a", "3", "--b", "5", "--c", "7", "--color", "FF0000"};
    ASSERT_EQ(RunTool(Join(figure, {"--pen", "9", "--save-settings", In("nine.q3d"), "-o", In("nine.bmp")})).Code, 0);
    ASSERT_EQ(RunTool({"--settings", In("nine.q3d"), "-o", In("again.bmp")}).Code, 0);
    ASSERT_EQ(RunTool(Join(figure, {"--pen", "ring", "-o", In("ring.bmp")})).Code, 0);
    const std::string ring = ReadText(dir_ / "ring.bmp");
    EXPECT_TRUE(ReadText(dir_ / "nine.bmp") == ring);
    EXPECT_TRUE(ReadText(dir_ / "again.bmp") == ring);

    DrawingSettings s;
    s.Coefficients = {3, 5, 7, 0};
    s.PenShape = 4;
    s.PenColor = 0xFF0000;
    auto renderer = std::make_unique<Renderer>();
    RenderFigure(*renderer, s);
    const std::vector<std::byte> bmp = EncodeImage(ImageFormat::Bmp, SurfaceView(*renderer));
    EXPECT_TRUE(ring == std::string(reinterpret_cast<const char*>(bmp.data()), bmp.size()));
}

TEST_F(RenderToolTest, WebPFramesDecodeToTheSingleRenders)
{
    const ProcessResult r = RunTool(Join(LightFigure, {"--sweep", "a=2:-2", "--frames", "5", "--fps", "8", "--color",
                                                    "FF00FF", "-o", In("knot.webp")}));
    ASSERT_EQ(r.Code, 0) << r.Err;
    EXPECT_EQ(Names(dir_), std::vector<std::string>{"knot.webp"});
    const DecodedAnimation animation = Decode(ReadText(dir_ / "knot.webp"));
    EXPECT_EQ(animation.loops, 0); // endless
    EXPECT_EQ(animation.timestamps, (std::vector<int>{125, 250, 375, 500, 625})); // each frame ends 1/8 s later
    ASSERT_EQ(animation.frames.size(), 5u);
    DrawingSettings s = MagentaLightFigure();
    const float values[] = {2, 1, 0, -1, -2};
    for (int k = 0; k < 5; ++k) {
        s.Coefficients[0] = values[k];
        EXPECT_TRUE(animation.frames[std::size_t(k)] == RenderRgba(s)) << "frame " << k;
    }
}

// Only a settings file can give the pen colour a top byte of its own; the
// animation still shows an opaque picture of the colour.
TEST_F(RenderToolTest, WebPFramesAreOpaqueWhateverThePenColourCarries)
{
    DrawingSettings s;
    s.Coefficients = {0, 5, 7, 0};
    s.StepCount = 60;
    s.PenShape = 2; // the cube's front face takes the colour word whole
    s.PenColor = 0x40FF8000;
    SaveSettingsFile(In("top.q3d"), s);
    ASSERT_EQ(RunTool({"--settings", In("top.q3d"), "--sweep", "a=1:2", "--frames", "2", "-o", In("top.webp")}).Code,
              0);
    const DecodedAnimation animation = Decode(ReadText(dir_ / "top.webp"));
    ASSERT_EQ(animation.frames.size(), 2u);
    for (int k = 0; k < 2; ++k) {
        s.Coefficients[0] = float(1 + k);
        EXPECT_TRUE(animation.frames[std::size_t(k)] == RenderRgba(s)) << "frame " << k;
    }
}

// A GIF sweep read back by Qt's reader: frame by frame the single render of
// its value, each shown for its whole hundredths of a second.
TEST_F(RenderToolTest, GifFramesEqualTheSingleRendersAndKeepTheirTime)
{
    const ProcessResult r = RunTool(Join(LightFigure, {"--sweep", "a=2:-2", "--frames", "5", "--fps", "30", "--color",
                                                    "FF00FF", "-j", "2", "-o", In("knot.gif")}));
    ASSERT_EQ(r.Code, 0) << r.Err;
    EXPECT_EQ(Names(dir_), std::vector<std::string>{"knot.gif"});
    QImageReader reader(QString::fromStdString(In("knot.gif")));
    EXPECT_EQ(reader.loopCount(), -1) << "endless";
    DrawingSettings s = MagentaLightFigure();
    const float values[] = {2, 1, 0, -1, -2};
    std::vector<int> delays;
    for (int k = 0; k < 5; ++k) {
        QImage frame;
        ASSERT_TRUE(reader.read(&frame)) << "frame " << k;
        delays.push_back(reader.nextImageDelay());
        s.Coefficients[0] = values[k];
        const std::vector<uint8_t> rgba = RenderRgba(s);
        const QImage single(rgba.data(), 800, 800, QImage::Format_RGBA8888);
        EXPECT_TRUE(frame.convertToFormat(QImage::Format_RGBA8888) == single) << "frame " << k;
    }
    EXPECT_EQ(delays, (std::vector<int>{30, 40, 30, 30, 40})); // 3, 4, 3, 3, 4 hundredths: 1/6 s in all
}

// Where no pen or grid line drew, the picture is transparent, in every format
// that has transparency.
TEST_F(RenderToolTest, ABackgroundOfNoneIsTransparent)
{
    for (const char* name : {"t.png", "t.webp", "t.gif"}) {
        ASSERT_EQ(RunTool({"--a", "3", "--b", "5", "--c", "7", "--grid", "--background", "none", "-o", In(name)}).Code,
                  0)
            << name;
        const QImage image(QString::fromStdString(In(name)));
        ASSERT_EQ(image.size(), QSize(800, 800)) << name;
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << name;
        EXPECT_EQ(qAlpha(image.pixel(400, 400)), 255) << name << ": the grid's centre";
    }
}

// A picture at another size is the same figure, finer: every format comes out
// at the size asked for, and one fixed pixel of each 2 x 2 block of a 1600
// picture is, nearly everywhere, the 800 picture's pixel.
TEST_F(RenderToolTest, PicturesComeOutAtTheSizeAskedFor)
{
    const Args figure = {"--a", "3", "--b", "5", "--c", "7", "--smooth", "--grid", "--pen", "cube"};
    const struct {
        const char* name;
        int size;
    } cases[] = {{"s.png", 100}, {"s.bmp", 1234}, {"s.gif", 1600}, {"s.webp", 333}, {"big.png", 1600}};
    for (const auto& c : cases) {
        const ProcessResult r = RunTool(Join(figure, {"--size", std::to_string(c.size), "-o", In(c.name)}));
        ASSERT_EQ(r.Code, 0) << c.name << r.Err;
        EXPECT_EQ(QImage(QString::fromStdString(In(c.name))).size(), QSize(c.size, c.size)) << c.name;
    }
    ASSERT_EQ(RunTool(Join(figure, {"-o", In("small.png")})).Code, 0);
    const QImage small(QString::fromStdString(In("small.png")));
    const QImage big(QString::fromStdString(In("big.png")));
    long same = 0;
    for (int r = 0; r < 800; ++r) {
        for (int c = 0; c < 800; ++c) same += small.pixel(c, r) == big.pixel(2 * c, 2 * r);
    }
    EXPECT_GE(double(same) / (800.0 * 800.0), 0.97);
}

TEST_F(RenderToolTest, ADiskFullInTheMiddleLeavesTheFramesBeforeItComplete)
{
    // Frames grow with the sample count; a file size limit between them stops
    // the sweep part way, as a full disk would.
    const Args sweep = {"--a", "0.5", "--b", "0.7", "--c", "0.3", "--smooth", "--sweep", "steps=0:1000",
                        "--frames", "6", "-j", "1"};
    fs::create_directory(dir_ / "all");
    ASSERT_EQ(RunTool(Join(sweep, {"-o", In("all/f%d.png")})).Code, 0);
    const long limit = long(fs::file_size(dir_ / "all" / "f2.png") + fs::file_size(dir_ / "all" / "f3.png")) / 2;
    int firstTooLarge = 0;
    auto size = [&](int frame) { return long(fs::file_size(dir_ / "all" / ("f" + std::to_string(frame) + ".png"))); };
    while (firstTooLarge < 6 && size(firstTooLarge) <= limit) ++firstTooLarge;
    ASSERT_GT(firstTooLarge, 0);
    ASSERT_LT(firstTooLarge, 6);

    fs::create_directory(dir_ / "full");
    const ProcessResult r = RunTool(Join(sweep, {"-o", In("full/f%d.png")}), ProcessSetup().WithFileSizeLimit(limit));
    EXPECT_EQ(r.Code, 1);
    EXPECT_THAT(r.Err, StartsWith("sinevane-render: frame " + std::to_string(firstTooLarge) + ": "));
    EXPECT_THAT(r.Err, HasSubstr("File too large"));
    std::vector<std::string> written;
    for (int k = 0; k < firstTooLarge; ++k) {
        const std::string name = "f" + std::to_string(k) + ".png";
        written.push_back(name);
        EXPECT_EQ(ReadText(dir_ / "full" / name), ReadText(dir_ / "all" / name)) << name;
    }
    EXPECT_EQ(Names(dir_ / "full"), written); // nothing half-written, no temporary file

    // An animation is one file: all of it or nothing.
    const ProcessResult webp = RunTool(Join(sweep, {"-o", In("full/a.webp")}), ProcessSetup().WithFileSizeLimit(4096));
    EXPECT_EQ(webp.Code, 1);
    EXPECT_THAT(webp.Err, HasSubstr("File too large"));
    EXPECT_EQ(Names(dir_ / "full"), written);
}

TEST_F(RenderToolTest, AStreamToAClosedPipeIsAnError)
{
    const ProcessResult one = RunTool({"-o", "-"}, ProcessSetup().WithStdoutReaderGone());
    EXPECT_EQ(one.Signal, 0);
    EXPECT_EQ(one.Code, 1);
    EXPECT_EQ(one.Err, "sinevane-render: Cannot write to standard output: Broken pipe\n");

    const Args sweepToStream = Join(LightFigure, {"--sweep", "a=0:1", "--frames", "4", "-o", "-"});
    const ProcessResult sweep = RunTool(sweepToStream, ProcessSetup().WithStdoutReaderGone());
    EXPECT_EQ(sweep.Signal, 0);
    EXPECT_EQ(sweep.Code, 1);
    EXPECT_EQ(sweep.Err, "sinevane-render: frame 0: Cannot write to standard output: Broken pipe\n");
}

// Waits until the file exists or the time is up.
bool AppearsSoon(const fs::path& path)
{
    for (int i = 0; i < 600 && !fs::exists(path); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return fs::exists(path);
}

TEST_F(RenderToolTest, InterruptingKeepsTheFinishedFramesAndNothingElse)
{
    const Args heavy = {"--a", "180", "--c", "90", "--steps", "1000", "--smooth", "--grid", "--random", "--seed", "1",
                        "--sweep", "b=80:100", "--frames", "500", "-j", "2"};
    TestProcess frames(SINEVANE_RENDER, Join(heavy, {"-o", In("f%03d.png")}));
    EXPECT_THAT(frames.ReadLine(), HasSubstr("--figure")); // the handlers are in place by now
    ASSERT_TRUE(AppearsSoon(dir_ / "f000.png"));
    frames.Signal(SIGINT);
    const ProcessResult r = frames.Finish();
    EXPECT_EQ(r.Signal, SIGINT); // ends as interrupted, so a calling script stops too
    EXPECT_EQ(r.Err, "");
    const std::vector<std::string> names = Names(dir_);
    ASSERT_FALSE(names.empty());
    EXPECT_LT(names.size(), 500u);
    const FramePattern pattern = FramePattern::Parse("f%03d.png");
    for (std::size_t k = 0; k < names.size(); ++k) {
        EXPECT_EQ(names[k], pattern.Name(k)); // frames from 0 on, no gap, no temporary file
        EXPECT_TRUE(CompletePng(ReadText(dir_ / names[k]))) << names[k];
    }

    TestProcess webp(SINEVANE_RENDER, Join(heavy, {"-o", In("a.webp"), "--save-settings", In("s.q3d")}));
    EXPECT_THAT(webp.ReadLine(), HasSubstr("--figure"));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    webp.Signal(SIGTERM);
    EXPECT_EQ(webp.Finish().Signal, SIGTERM);
    EXPECT_EQ(Names(dir_), names); // no animation, no settings: the run did not finish
}

// A frame that takes a few tenths of a second: a long smooth trace that
// retraces little. --random prints a line once the signal handlers are in place.
// --c is for each test to give or sweep.
const Args SlowFigure = {"--random", "--seed", "1", "--figure", "1", "--a", "179.3", "--b", "89.1",
                         "--d", "0", "--steps", "65535", "--smooth", "--grid", "--pen", "ring"};

// Stopped while its last frame is drawn, a run has not finished: it writes
// neither the animation nor the one picture.
TEST_F(RenderToolTest, InterruptedDuringTheLastFrameWritesNoAnimationAndNoImage)
{
    const std::vector<std::pair<const char*, Args>> cases = {
        // At 800 a fast machine draws these before the signal lands.
        {"animation", {"--sweep", "c=91.7:92", "--frames", "2", "-j", "2", "--size", "1600", "-o", In("a.webp")}},
        {"image", {"--c", "91.7", "--size", "1600", "-o", In("i.png")}},
    };
    for (const auto& [name, output] : cases) {
        TestProcess run(SINEVANE_RENDER, Join(SlowFigure, output));
        EXPECT_THAT(run.ReadLine(), HasSubstr("--figure")) << name;
        std::this_thread::sleep_for(std::chrono::milliseconds(100)); // every frame has started
        run.Signal(SIGINT);
        const ProcessResult r = run.Finish();
        EXPECT_EQ(r.Signal, SIGINT) << name;
        EXPECT_EQ(r.Err, "") << name;
        EXPECT_THAT(Names(dir_), ::testing::IsEmpty()) << name;
    }
}

// One picture of a figure that takes minutes to draw at this size: a signal
// stops the drawing itself, not only what follows it. The old file stays.
TEST_F(RenderToolTest, ASignalStopsASingleLargeRenderAtOnce)
{
    using namespace std::chrono;
    const Args dense = {"--random", "--seed", "1", "--figure", "1", "--a", "179.31", "--b", "89.17", "--c", "91.13",
                        "--d", "0.37", "--steps", "65535", "--smooth", "--size", "3200", "-o", In("x.png")};
    const std::string old = "the old picture";
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        std::ofstream(dir_ / "x.png", std::ios::binary) << old;
        TestProcess run(SINEVANE_RENDER, dense);
        EXPECT_THAT(run.ReadLine(), HasSubstr("--figure")); // the handlers are in place by now
        std::this_thread::sleep_for(milliseconds(500));      // well into the drawing
        const auto sent = steady_clock::now();
        run.Signal(signal);
        const ProcessResult r = run.Finish();
        const auto took = steady_clock::now() - sent;
        EXPECT_EQ(r.Signal, signal) << "ends as interrupted: 128 + the signal in a shell";
        EXPECT_EQ(r.Err, "");
        // Generous for a loaded machine and a sanitized build; the whole
        // drawing takes minutes.
        EXPECT_LT(took, seconds(10)) << duration<double>(took).count() << " s";
        EXPECT_EQ(Names(dir_), std::vector<std::string>{"x.png"}) << "no temporary file";
        EXPECT_EQ(ReadText(dir_ / "x.png"), old);
    }
}

// Whether the process catches the signal, from its status.
bool Catches(long pid, int signal)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("SigCgt:")) return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
    }
    return false;
}

// Both the first signal and the second are either kind: the second ends the
// program at once, while the frame in hand is still being drawn.
TEST_F(RenderToolTest, ASecondSignalOfEitherKindEndsTheProgramAtOnce)
{
    for (const auto& [first, second] : {std::pair{SIGINT, SIGTERM}, {SIGTERM, SIGINT}, {SIGINT, SIGINT}}) {
        TestProcess run(SINEVANE_RENDER,
                        Join(SlowFigure, {"--sweep", "c=91.7:92", "--frames", "5", "-j", "1", "-o", In("f%d.png")}));
        EXPECT_THAT(run.ReadLine(), HasSubstr("--figure"));
        std::this_thread::sleep_for(std::chrono::milliseconds(50)); // the first frame has started
        run.Signal(first);
        // Two signals of a kind sent at once would be one: the first is handled before the second is sent.
        for (int i = 0; i < 200 && Catches(run.Pid(), first); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        run.Signal(second);
        const ProcessResult r = run.Finish();
        EXPECT_EQ(r.Signal, second) << first << " then " << second;
        EXPECT_THAT(Names(dir_), ::testing::IsEmpty()) << "the first frame was not finished";
        for (const std::string& name : Names(dir_)) fs::remove(dir_ / name);
    }
}

// Without SA_RESTART a signal ends a write that waits on a reader who never
// reads; the run then ends as any interrupted run does.
TEST_F(RenderToolTest, ASignalEndsAWriteThatWaitsOnAPipe)
{
    struct Case {
        const char* pipe;
        Args args;
        bool toStandardOutput;
    };
    const Args sweep = Join(LightFigure, {"--sweep", "a=0:1", "--frames", "200", "-j", "2"});
    const std::vector<Case> cases = {
        {"image.bmp", {"-o", In("image.bmp")}, false},
        {"mesh.stl", Join(LightFigure, {"-o", In("mesh.stl")}), false},
        {"animation.gif", Join(sweep, {"-o", In("animation.gif")}), false},
        {"stream", Join(sweep, {"-o", "-"}), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pipe);
        const SilentPipe pipe(dir_ / c.pipe);
        ASSERT_TRUE(pipe.Open());
        ProcessSetup setup;
        if (c.toStandardOutput) setup.WithStdoutFile(In(c.pipe));
        TestProcess run(SINEVANE_RENDER, c.args, setup);
        ASSERT_TRUE(pipe.FillsSoon());
        run.Signal(SIGINT);
        const ProcessResult r = run.Finish(30'000); // a write that goes on waiting is killed
        EXPECT_EQ(r.Signal, SIGINT);
        EXPECT_EQ(r.Err, "");
        EXPECT_EQ(Names(dir_), std::vector<std::string>{c.pipe}); // no temporary file
        fs::remove(dir_ / c.pipe);
    }
}

// The threads of a process, from its status.
int ThreadCount(long pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("Threads:")) return std::stoi(line.substr(8));
    }
    return -1;
}

// Each thread holds a renderer and its frames: their number is bounded by a
// memory budget, not by --jobs. At the default size the budget holds four; at
// the smallest, what a thread holds whatever the size (the renderer's tables,
// libwebp's hash table) still counts, so tens run, not hundreds.
TEST_F(RenderToolTest, ThreadsAreBoundedByMemoryNotByTheJobCount)
{
    struct Case {
        Args Options; // frames that last while the threads are counted, and end soon after
        int MaxRenderers;
    };
    const Case cases[] = {
        {Join(SlowFigure, {"--sweep", "c=91.7:92", "--frames", "300"}), 4},
        {{"--a", "3", "--b", "5", "--c", "7", "--sweep", "d=0:30", "--frames", "100000", "--size", "100"}, 32},
    };
    for (const Case& c : cases) {
        const std::string pattern = "f" + std::to_string(c.MaxRenderers) + "-%05d.png";
        TestProcess run(SINEVANE_RENDER, Join(c.Options, {"-j", "256", "-o", In(pattern)}));
        if (c.Options[0] == "--random") {
            EXPECT_THAT(run.ReadLine(), HasSubstr("--figure"));
        }
        ASSERT_TRUE(AppearsSoon(In("f" + std::to_string(c.MaxRenderers) + "-00000.png")));
        const int threads = ThreadCount(run.Pid());
        run.Signal(SIGINT);
        EXPECT_EQ(run.Finish().Signal, SIGINT);
        EXPECT_GE(threads, 1 + 2) << "the calling thread and at least two renderers";
        EXPECT_LE(threads, 1 + c.MaxRenderers);
    }
}

TEST_F(RenderToolTest, ProgressShowsOnATerminalAndIsClearedAtTheEnd)
{
    if (!test::PseudoTerminalsAvailable()) GTEST_SKIP() << "this machine offers no pseudo-terminal";
    // Frames that take a while even for a fast renderer, so that the progress
    // ticks at least once: a figure that retraces little, encoded as PNG.
    const ProcessResult r = RunTool({"--a", "179", "--b", "89", "--c", "91", "--steps", "1000", "--smooth", "--sweep",
                                  "d=0:1", "--frames", "20", "-j", "1", "-o", In("f%d.png")},
                                 ProcessSetup().WithStderrTerminal());
    ASSERT_EQ(r.Code, 0);
    EXPECT_THAT(r.Err, HasSubstr("/20 frames"));
    EXPECT_THAT(r.Err, HasSubstr(" frames/s "));
    EXPECT_THAT(r.Err, HasSubstr(" left"));
    // The last thing written blanks the line and returns to its start.
    const auto last = r.Err.find_last_not_of(" \r");
    ASSERT_NE(last, std::string::npos);
    EXPECT_THAT(r.Err.substr(last + 1), StartsWith("\r "));
    EXPECT_THAT(r.Err, EndsWith("\r"));
    EXPECT_EQ(r.Err.find('\n'), std::string::npos);
}

TEST_F(RenderToolTest, RandomFiguresPrintTheOptionsThatMakeThemAgain)
{
    const ProcessResult first = RunTool({"--random", "--seed", "2024", "--steps", "300", "-o", In("r.png"),
                                      "--save-settings", In("r.q3d")});
    ASSERT_EQ(first.Code, 0) << first.Err;
    ASSERT_THAT(first.Out, EndsWith("\n"));
    EXPECT_THAT(first.Out, HasSubstr("--steps 300"));
    EXPECT_EQ(RunTool({"--random", "--seed", "2024", "--steps", "300", "-o", In("again.png")}).Out, first.Out);

    Args again;
    std::istringstream words(first.Out);
    for (std::string word; words >> word;) again.push_back(word);
    const ProcessResult replay = RunTool(Join(again, {"-o", In("replay.png"), "--save-settings", In("replay.q3d")}));
    ASSERT_EQ(replay.Code, 0) << replay.Err;
    EXPECT_EQ(ReadText(dir_ / "replay.png"), ReadText(dir_ / "r.png"));
    EXPECT_EQ(ReadText(dir_ / "replay.q3d"), ReadText(dir_ / "r.q3d"));

    // With the pictures on standard output the options go to standard error.
    const ProcessResult stream = RunTool({"--random", "--seed", "2024", "--steps", "300", "-o", "-"});
    EXPECT_EQ(stream.Code, 0);
    EXPECT_EQ(stream.Out, ReadText(dir_ / "r.png"));
    EXPECT_EQ(stream.Err, first.Out);

    // A sweep leaves its setting out of the line.
    const ProcessResult sweep = RunTool({"--random", "--sweep", "b=1:2", "--frames", "2", "-o", In("s%d.png")});
    EXPECT_EQ(sweep.Code, 0);
    EXPECT_THAT(sweep.Out, HasSubstr("--a "));
    EXPECT_THAT(sweep.Out, ::testing::Not(HasSubstr("--b ")));
}

TEST_F(RenderToolTest, SettingsFileIsReadOverriddenAndWritten)
{
    const fs::path in = dir_ / "in.q3d", out = dir_ / "out.q3d";
    DrawingSettings s;
    s.FigureType = 2;
    s.Coefficients = {3, 5, 7, 11};
    s.PenShape = 3;
    s.Smooth = true;
    SaveSettingsFile(in.string(), s);

    ASSERT_EQ(RunTool({"--settings", in.string(), "--b", "6", "--no-smooth", "--save-settings", out.string()}).Code, 0);
    s.Coefficients[1] = 6;
    s.Smooth = false;
    EXPECT_EQ(LoadSettingsFile(out.string()), MakeSettingsRecord(s));

    // The image from the file equals the image from the same options on the line.
    EXPECT_EQ(RunTool({"--settings", out.string(), "-o", In("a.bmp")}).Code, 0);
    EXPECT_EQ(RunTool({"--figure", "2", "--a", "3", "--b", "6", "--c", "7", "--d", "11", "--pen", "frame", "-o",
                       In("b.bmp")}).Code, 0);
    EXPECT_EQ(ReadText(dir_ / "a.bmp"), ReadText(dir_ / "b.bmp"));

    // A sweep saves its first frame, one the animation shows.
    ASSERT_EQ(RunTool({"--settings", out.string(), "--sweep", "c=-4:4", "--frames", "3", "-o", In("f%d.png"),
                       "--save-settings", In("first.q3d")}).Code, 0);
    s.Coefficients[2] = -4;
    EXPECT_EQ(LoadSettingsFile(In("first.q3d")), MakeSettingsRecord(s));
}

// The block after the record rides from --settings to --save-settings, values
// of settings this program does not know included; a damaged one is a warning.
TEST_F(RenderToolTest, SettingsFileExtensionIsKeptAndADamagedOneIsAWarning)
{
    const fs::path in = dir_ / "in.q3d", out = dir_ / "out.q3d";
    DrawingSettings s;
    s.Coefficients = {3, 5, 7, 11};
    SettingsExtension extension;
    extension.SetText(0xABCD, "from a newer program");
    extension.SetInt(2, -7);
    SaveSettingsFile(in.string(), s, extension);

    const ProcessResult kept = RunTool({"--settings", in.string(), "--b", "6", "--save-settings", out.string()});
    EXPECT_EQ(kept.Code, 0);
    EXPECT_EQ(kept.Err, "");
    s.Coefficients[1] = 6;
    const SettingsFileContent read = ReadSettingsFile(out.string());
    EXPECT_EQ(read.Record, MakeSettingsRecord(s));
    EXPECT_EQ(read.Extension, extension);

    std::string cut = ReadText(in);
    cut.pop_back();
    std::ofstream(in, std::ios::binary | std::ios::trunc) << cut;
    const ProcessResult damaged = RunTool({"--settings", in.string(), "--save-settings", out.string()});
    EXPECT_EQ(damaged.Code, 0) << "the record still loads";
    EXPECT_THAT(damaged.Err, StartsWith("sinevane-render: warning: \"" + in.string() +
                                        "\": the extra settings after its first 64 bytes are not used: "));
    EXPECT_EQ(ReadText(out), ReadText(in).substr(0, 64)) << "the record alone is saved";
}

// Each picture the tool writes carries its settings: given back as --settings,
// it makes the same file again, byte for byte; a picture that carries none is
// named.
TEST_F(RenderToolTest, APictureGivesBackTheSettingsItWasMadeFrom)
{
    const Args figure = {"--figure", "2", "--a", "2.5", "--b", "-3", "--c", "7.125", "--steps", "300", "--pen", "frame",
                         "--color", "FF8800", "--smooth", "--grid", "--size", "200"};
    for (const char* name : {"first.png", "first.webp", "first.svg"}) {
        ASSERT_EQ(RunTool(Join(figure, {"-o", In(name)})).Code, 0) << name;
        const std::string again = std::string("again.") + fs::path(name).extension().string().substr(1);
        const ProcessResult r = RunTool({"--settings", In(name), "--size", "200", "-o", In(again)});
        ASSERT_EQ(r.Code, 0) << r.Err;
        EXPECT_EQ(ReadText(dir_ / name), ReadText(dir_ / again)) << name;
    }
    // A sweep's frame carries its own value.
    ASSERT_EQ(RunTool({"--sweep", "a=1:2", "--frames", "2", "--size", "200", "-o", In("f%d.png")}).Code, 0);
    ASSERT_EQ(RunTool({"--settings", In("f1.png"), "--save-settings", In("f1.q3d")}).Code, 0);
    EXPECT_EQ(ReadSettingsFile(In("f1.q3d")).Record.Cells[CoefficientCell], std::bit_cast<uint32_t>(2.0f));

    ASSERT_EQ(RunTool({"-o", In("plain.gif")}).Code, 0);
    const ProcessResult none = RunTool({"--settings", In("plain.gif"), "-o", In("x.png")});
    EXPECT_EQ(none.Code, 1);
    EXPECT_THAT(none.Err, HasSubstr("not a Sinevane settings file")) << "a GIF holds no settings";
    std::string png = ReadText(dir_ / "first.png");
    const std::size_t keyword = png.find("sinevane");
    ASSERT_NE(keyword, std::string::npos);
    png[keyword] = 'S';
    std::ofstream(dir_ / "stripped.png", std::ios::binary) << png;
    const ProcessResult stripped = RunTool({"--settings", In("stripped.png"), "-o", In("x.png")});
    EXPECT_EQ(stripped.Code, 1);
    EXPECT_THAT(stripped.Err, HasSubstr("No settings were found in \"" + In("stripped.png") + "\""));
    EXPECT_FALSE(fs::exists(dir_ / "x.png"));
}

TEST_F(RenderToolTest, WrongSignatureIsAnError)
{
    const fs::path in = dir_ / "bad.q3d";
    std::ofstream(in, std::ios::binary) << std::string(64, 'S');
    const ProcessResult r = RunTool({"--settings", in.string(), "-o", In("x.bmp")});
    EXPECT_EQ(r.Code, 1);
    EXPECT_THAT(r.Err, HasSubstr("not a Sinevane settings file"));
    EXPECT_FALSE(fs::exists(dir_ / "x.bmp"));
}

TEST_F(RenderToolTest, FileErrorExitsWithOneAndOneLine)
{
    const ProcessResult r = RunTool({"-o", In("missing/x.bmp")});
    EXPECT_EQ(r.Code, 1);
    EXPECT_THAT(r.Err, HasSubstr("missing/x.bmp"));
    EXPECT_EQ(std::ranges::count(r.Err, '\n'), 1);

    const ProcessResult frame = RunTool({"--sweep", "a=0:1", "-o", In("missing/f%d.png")});
    EXPECT_EQ(frame.Code, 1);
    EXPECT_THAT(frame.Err, StartsWith("sinevane-render: frame "));
    EXPECT_THAT(frame.Err, HasSubstr("missing/f"));
    EXPECT_EQ(std::ranges::count(frame.Err, '\n'), 1);

    // A line break in a name is escaped (a byte of no character would be too,
    // but the process starter passes arguments as text).
    const ProcessResult odd = RunTool({"-o", In("no\nsuch/x.bmp")});
    EXPECT_EQ(odd.Code, 1);
    EXPECT_THAT(odd.Err, HasSubstr("no\\nsuch/x.bmp\""));
    EXPECT_EQ(std::ranges::count(odd.Err, '\n'), 1);
}

// The image is in place once the rename is done; when the folder cannot be
// flushed after it, the message says so, and the run still ends with 1.
TEST_F(RenderToolTest, AFailingFolderFlushSaysTheImageWasSaved)
{
    const ProcessResult r = test::RunProcess(SINEVANE_RENDER_FAILING_SYNC, {"-o", In("k.png")});
    EXPECT_EQ(r.Code, 1);
    EXPECT_THAT(r.Err, HasSubstr("k.png\" was saved, but may not survive a power loss: Input/output error"));
    EXPECT_TRUE(CompletePng(ReadText(dir_ / "k.png")));
    EXPECT_EQ(Names(dir_), std::vector<std::string>{"k.png"});
}

} // namespace
} // namespace sinevane
