/*
 * Checks how command-line words become RenderOptions, how these turn a base DrawingSettings into
 * the settings of a picture or of a sweep's frames, and which words are refused in which terms.
 * Tables of cases run through the parser, with Line naming the words of a failed case and
 * UsageMessage turning a refusal into text to match. Other tests call the parts beneath directly:
 * sweep arithmetic, frame places, frame names and random figures. The last ones go full circle,
 * writing settings as options and reading them back, and holding a settings link against the same
 * option on the line.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <random>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "export/frame_pattern.h"
#include "core/value_readers.h"
#include "core/random_figure.h"
#include "export/render_command.h"
#include "tools/render_options.h"
#include "core/settings_link.h"
#include "temp_folder.h"

namespace sinevane {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

using Args = std::vector<std::string>;

// Turns a refusal into its text, so that a table can hold arguments beside messages. Only
// UsageError is caught: an exception of another type passes through and fails the test, as a bad
// argument must not end in one.
std::string UsageMessage(const Args& args)
{
    try {
        ParseRenderOptions(args);
    } catch (const UsageError& e) {
        return e.what();
    }
    // Matches none of the expected messages, so arguments taken by mistake fail the case and the
    // failure says that they were accepted.
    return "(accepted)";
}

// The arguments as shown with a failed case. Brackets keep an empty word or a stray blank visible:
// --d followed by an empty value prints as [--d] [].
std::string Line(const Args& args)
{
    std::string line;
    for (const auto& a : args) line += "[" + a + "] ";
    return line;
}

TEST(RenderOptionsTest, DefaultsAreTheStartUpSettings)
{
    const RenderOptions o = ParseRenderOptions({"-o", "x.bmp"});
    EXPECT_EQ(o.Output, "x.bmp");
    EXPECT_EQ(o.Kind, OutputKind::Image);
    // Compared with the function and not with a number; the one fixed promise is that there is at
    // least one job.
    EXPECT_EQ(o.Jobs, DefaultJobs());
    EXPECT_GE(o.Jobs, 1);
    // Options that were not given must leave the base untouched, so applying none to the defaults
    // gives the defaults back.
    const DrawingSettings s = ApplyOptions(DrawingSettings{}, o);
    EXPECT_EQ(s, DrawingSettings{});
}

TEST(RenderOptionsTest, EveryOptionIsReadAndOverridesTheBase)
{
    // Mixes the spellings on purpose: a value as the next word or after =, an exponent, a leading
    // plus, a 0x before the colour and an extension in capitals. --grid comes before --no-grid to
    // show that the later one counts.
    const RenderOptions o = ParseRenderOptions({"--figure", "3", "--a", "0.1", "--b=-2.5", "--c", "1e3", "--d", "+7",
                                                "--steps", "65535", "--pen", "ring", "--color", "0xff8040",
                                                "--smooth", "--grid", "--no-grid", "--output", "x.PNG"});
    // Grid and StepIndex are moved away from what the line would leave behind. Grid must give way
    // to --no-grid, while StepIndex must come through as 3.
    DrawingSettings base;
    base.Grid = true;
    base.StepIndex = 3;
    const DrawingSettings s = ApplyOptions(base, o);
    EXPECT_EQ(s.FigureType, 3);
    EXPECT_EQ(s.Coefficients, (std::array<float, 4>{0.1f, -2.5f, 1000.0f, 7.0f})); // single precision
    EXPECT_EQ(s.StepCount, 65535);
    EXPECT_EQ(s.PenShape, 4);
    EXPECT_EQ(s.PenColor, 0xFF8040u);
    EXPECT_TRUE(s.Smooth);
    EXPECT_FALSE(s.Grid); // the last word wins over the base
    EXPECT_EQ(s.StepIndex, 3); // not an option: kept from the base
    EXPECT_EQ(o.Output, "x.PNG");

    // The four names stand for shapes 1 to 4. A plain number is taken over the whole range of a
    // byte, also where it has no name, as 0 and 255 show.
    const struct {
        const char* name;
        uint8_t shape;
    } pens[] = {{"ball", 1}, {"cube", 2}, {"frame", 3}, {"ring", 4}, {"0", 0}, {"255", 255}};
    for (const auto& p : pens) {
        EXPECT_EQ(ApplyOptions({}, ParseRenderOptions({"--pen", p.name, "-o", "x.bmp"})).PenShape, p.shape) << p.name;
        // PenName and ParsePen must undo each other, since printed options are meant to be read
        // again; this includes shapes without a name.
        EXPECT_EQ(ParsePen(PenName(p.shape)), p.shape) << p.name;
    }
}

// Every value below single precision's range is a zero of its sign, also one
// beyond double precision's range, in a coefficient and in a sweep alike.
TEST(RenderOptionsTest, UnderflowsRoundToZeroOfTheirSign)
{
    // Two depths of underflow. 1e-46 is a normal double but lies below half of the smallest float,
    // about 1.4e-45, so it is lost on rounding to single precision. 1e-400 is already too small
    // for a double, so the reader meets it as a range error or a zero, depending on how it
    // converts the text. Both must give the same result.
    const RenderOptions o =
        ParseRenderOptions({"--a", "1e-46", "--b", "1e-400", "--c", "-1e-400", "--d=-1e-46", "-o", "x.bmp"});
    for (std::size_t i = 0; i < 4; ++i) {
        // Relies on the identifiers of a, b, c and d following one another, so that adding 0 to 3
        // to the first reaches them in turn.
        const std::optional<double> k = o.Value(SettingId(std::size_t(SettingId::A) + i));
        ASSERT_TRUE(k) << i;
        // Negative zero equals zero in a comparison, so this line can't tell the sign and the next
        // one has to ask for it. The values of c and d, at 2 and 3, are the negative ones.
        EXPECT_EQ(*k, 0.0f) << i;
        EXPECT_EQ(std::signbit(*k), i >= 2) << i;
    }
    // The two ends of a sweep are read separately, so each gets a value that underflows, one of
    // either sign.
    const RenderOptions swept = ParseRenderOptions({"--sweep", "d=-1e-400:1", "-o", "f%d.png"});
    ASSERT_EQ(swept.Motion.Sweeps.size(), 1u);
    EXPECT_EQ(swept.Motion.Sweeps.at(0).From, 0.0);
    EXPECT_TRUE(std::signbit(swept.Motion.Sweeps.at(0).From));
    const RenderOptions up = ParseRenderOptions({"--sweep", "d=1:1e-999", "-o", "f%d.png"});
    ASSERT_EQ(up.Motion.Sweeps.size(), 1u);
    EXPECT_EQ(up.Motion.Sweeps.at(0).To, 0.0);
    EXPECT_FALSE(std::signbit(up.Motion.Sweeps.at(0).To));
    // Overflow is treated differently from underflow: there is no finite value to round to, so the
    // number is refused.
    EXPECT_THROW(ParseRenderOptions({"--a", "1e400", "-o", "x.bmp"}), UsageError);
}

TEST(RenderOptionsTest, TheParserTakesEveryUsualSpelling)
{
    // The switch has three states, on, off and not given, hence the optional. The last of these
    // must stay distinct from off, or a base with smoothing on would lose it whenever the option
    // is left out.
    const struct {
        Args args;
        std::string output;
        std::optional<bool> smooth;
        int jobs;
    } cases[] = {
        {{"-ox.bmp", "-j3"}, "x.bmp", std::nullopt, 3},
        {{"--output=x.bmp", "--jobs=2"}, "x.bmp", std::nullopt, 2},
        {{"-o", "a.bmp", "-o", "b.bmp", "-j", "1"}, "b.bmp", std::nullopt, 1}, // the later one wins
        {{"--smooth", "--no-smooth", "--smooth", "-o", "x.bmp", "-j", "4"}, "x.bmp", true, 4},
        {{"--no-smooth", "-o", "x.bmp", "-j", "4"}, "x.bmp", false, 4},
        {{"-o", "-", "-j", "256"}, "-", std::nullopt, 256},
    };
    for (const auto& c : cases) {
        const RenderOptions o = ParseRenderOptions(c.args);
        EXPECT_EQ(o.Output, c.output) << Line(c.args);
        // Values are held as numbers, a switch being zero or not zero. An absent value is passed
        // on as absent instead of being read as false.
        const std::optional<double> smooth = o.Value(SettingId::Smooth);
        EXPECT_EQ(smooth ? std::optional<bool>(*smooth != 0) : std::nullopt, c.smooth) << Line(c.args);
        EXPECT_EQ(o.Jobs, c.jobs) << Line(c.args);
    }
    // A lone dash is a value here and not an option; it selects standard output.
    EXPECT_EQ(ParseRenderOptions({"-o", "-"}).Kind, OutputKind::Stream);
}

TEST(RenderOptionsTest, HelpAndVersionNeedNothingElse)
{
    EXPECT_TRUE(ParseRenderOptions({"--help"}).Help);
    // --frames 1 would be refused twice over, for lack of a sweep and for being below 2. Asking
    // for help has to win over both.
    EXPECT_TRUE(ParseRenderOptions({"-h", "--frames", "1"}).Help);
    EXPECT_TRUE(ParseRenderOptions({"--version"}).Version);
    EXPECT_EQ(RenderVersionText(), "sinevane-render 1.1\n");
    EXPECT_THAT(RenderHelpText(), HasSubstr("--sweep NAME=FROM:TO"));
}

// Each message names the option and what it takes.
TEST(RenderOptionsTest, BadArgumentsAreUsageErrorsThatSayWhy)
{
    // Frames count from 0, which decides two of the cases below. With --frames 12 and f-%03d.png
    // the last file is f-011.png, so saving settings there names the same file twice. f-012.png is
    // not written by the run, yet it is refused too, because it is a picture's name.
    const struct {
        // Where a case means to reach a later check, the rest of its line has to be in order:
        // --frames out of range comes with a sweep, and a sweep into .png has a field in its name.
        // Otherwise another message may come first.
        Args args;
        // A part of the message is enough. Some cases quote just the telling words, so the full
        // wording is fixed only where it is written out. The GIF limit follows from whole
        // hundredths: 50 frames a second is a delay of 2, while 51 would need 1.96.
        const char* message;
    } cases[] = {
        {{"--bogus", "-o", "x.bmp"}, "unknown option \"--bogus\""},
        {{"stray", "-o", "x.bmp"}, "unexpected argument \"stray\""},
        {{"--bo\ngus\x01", "-o", "x.bmp"}, "unknown option \"--bo\\ngus\\x01\""}, // stays one line
        {{"-o", "x.bmp", "--", "-o"}, "unexpected argument \"-o\""},
        {{"-o"}, "--output needs a value"},
        {{"-o", "x.bmp", "--steps"}, "--steps needs a value"},
        {{"--smooth=1", "-o", "x.bmp"}, "--smooth takes no value"},
        {{"--figure", "256", "-o", "x.bmp"}, "--figure takes a whole number from 0 to 255, not \"256\""},
        {{"--figure", "-1", "-o", "x.bmp"}, "--figure takes a whole number from 0 to 255, not \"-1\""},
        {{"--steps", "65536", "-o", "x.bmp"}, "--steps takes a whole number from 0 to 65535, not \"65536\""},
        {{"--steps", "4x", "-o", "x.bmp"}, "--steps takes a whole number from 0 to 65535"},
        {{"--a", "nan", "-o", "x.bmp"}, "--a takes a finite number, not \"nan\""},
        {{"--b", "inf", "-o", "x.bmp"}, "--b takes a finite number"},
        {{"--c", "1e39", "-o", "x.bmp"}, "--c takes a finite number"}, // infinite once rounded
        {{"--d", "", "-o", "x.bmp"}, "--d takes a finite number, not \"\""},
        {{"--pen", "star", "-o", "x.bmp"}, "--pen takes ball, cube, frame, ring or a number 0..255"},
        {{"--pen", "256", "-o", "x.bmp"}, "--pen takes a whole number from 0 to 255"},
        {{"--color", "FFF", "-o", "x.bmp"}, "--color takes six hex digits RRGGBB"},
        {{"--color", "GG0000", "-o", "x.bmp"}, "--color takes six hex digits RRGGBB"},
        {{"--color", "0x-FFFFF", "-o", "x.bmp"}, "--color takes six hex digits RRGGBB"},
        {{"-o", "x.jpg"}, "-o \"x.jpg\": the name must end in .bmp, .png, .webp, .gif, .svg, .stl, .obj, .mp4 or "
                          ".webm, or be - for standard output"},
        {{"-o", "x"}, "-o \"x\": the name must end in .bmp, .png, .webp, .gif, .svg, .stl, .obj, .mp4 or .webm"},
        // Sizes and backgrounds.
        {{"--size", "99", "-o", "x.png"}, "--size takes a whole number from 100 to 8192, not \"99\""},
        {{"--size", "8193", "-o", "x.png"}, "--size takes a whole number from 100 to 8192, not \"8193\""},
        {{"--size", "1e3", "-o", "x.png"}, "--size takes a whole number from 100 to 8192"},
        {{"--background", "black", "-o", "x.png"}, "--background takes white or none, not \"black\""},
        {{"--background", "none", "-o", "x.bmp"},
         "--background none takes .png, .webp, .gif or .svg output; \"x.bmp\" is a bitmap, which has no transparency"},
        {{"--background", "none", "--sweep", "a=0:1", "-o", "f%d.BMP"}, "--background none takes .png, .webp, .gif or .svg"},
        {{"--figure", "2"}, "nothing to write"},
        {{"-o", ""}, "--output needs a file name"},
        {{"--settings", "", "-o", "x.bmp"}, "--settings needs a file name"},
        {{"--save-settings", ""}, "--save-settings needs a file name"},
        {{"--save-settings", "dir/"}, "--save-settings needs a file name, not the folder \"dir/\""},
        {{"--save-settings", "dir/.."}, "--save-settings needs a file name, not the folder"},
        {{"--settings", "/", "-o", "x.bmp"}, "--settings needs a file name, not the folder \"/\""},
        {{"-o", "x.png/"}, "--output needs a file name, not the folder"},
        {{"--seed", "5", "-o", "x.bmp"}, "--seed needs --random"},
        {{"--random", "--seed", "18446744073709551616", "-o", "x.bmp"},
         "--seed takes a whole number from 0 to 18446744073709551615"},
        {{"--frames", "5", "-o", "x.bmp"}, "--frames needs --sweep"},
        {{"--fps", "5", "-o", "x.bmp"}, "--fps needs --sweep"},
        {{"-j", "0", "-o", "x.bmp"}, "--jobs takes a whole number from 1 to 256, not \"0\""},
        {{"-j", "257", "-o", "x.bmp"}, "--jobs takes a whole number from 1 to 256"},
        // Sweeps.
        {{"--sweep", "e=0:1", "-o", "f%d.png"}, "--sweep takes NAME=FROM:TO with NAME one of a, b, c, d, steps, azimuth, elevation, roll, zoom, bands"},
        {{"--sweep", "A=0:1", "-o", "f%d.png"}, "NAME one of a, b, c, d, steps, azimuth, elevation, roll, zoom, bands, not \"A=0:1\""},
        {{"--sweep", "a", "-o", "f%d.png"}, "--sweep takes NAME=FROM:TO"},
        {{"--sweep", "a=1", "-o", "f%d.png"}, "--sweep takes NAME=FROM:TO"},
        {{"--sweep", "a=x:1", "-o", "f%d.png"}, "--sweep a=FROM:TO takes finite numbers, not \"x\""},
        {{"--sweep", "b=0:nan", "-o", "f%d.png"}, "--sweep b=FROM:TO takes finite numbers, not \"nan\""},
        {{"--sweep", "c=-inf:0", "-o", "f%d.png"}, "takes finite numbers, not \"-inf\""},
        {{"--sweep", "d=0:1e39", "-o", "f%d.png"}, "takes finite numbers, not \"1e39\""},
        {{"--sweep", "a=0:1:2", "-o", "f%d.png"}, "takes finite numbers, not \"1:2\""},
        {{"--sweep", "steps=-1:5", "-o", "f%d.png"}, "--sweep steps=FROM:TO takes numbers from 0 to 65535, not \"-1\""},
        {{"--sweep", "steps=0:65536", "-o", "f%d.png"}, "takes numbers from 0 to 65535, not \"65536\""},
        // A sweep of a single value, once rounded as the setting is.
        {{"--sweep", "a=1:1", "-o", "f%d.png"},
         "--sweep a=FROM:TO takes two different values, not \"a=1:1\": from and to are the same"},
        {{"--sweep", "b=0.1:0.1000000001", "-o", "f.webp"}, "takes two different values"},
        {{"--sweep", "d=-1e-400:1e-999", "-o", "f.webp"}, "takes two different values"},
        {{"--sweep", "steps=10.2:9.6", "-o", "-"},
         "--sweep steps=FROM:TO takes two different values, not \"steps=10.2:9.6\""},
        {{"--sweep", "a=0:1", "--frames", "1", "-o", "f%d.png"}, "--frames takes a whole number from 2 to 100000"},
        {{"--sweep", "a=0:1", "--frames", "100001", "-o", "f%d.png"}, "from 2 to 100000, not \"100001\""},
        {{"--sweep", "a=0:1", "--fps", "0", "-o", "f.webp"}, "--fps takes a whole number from 1 to 100, not \"0\""},
        {{"--sweep", "a=0:1", "--fps", "101", "-o", "f.webp"}, "--fps takes a whole number from 1 to 100"},
        {{"--sweep", "a=0:1", "-o", "f.png"}, "-o needs an integer field such as %04d"},
        {{"--sweep", "a=0:1", "-o", "f%%.png"}, "-o needs an integer field"},
        {{"--sweep", "a=0:1", "-o", "f%d-%04d.png"}, "-o needs only one integer field"},
        {{"--sweep", "a=0:1", "-o", "f%s.png"}, "\"%s\" is not one"},
        {{"--sweep", "a=0:1", "-o", "f%x.png"}, "\"%x\" is not one"},
        {{"--sweep", "a=0:1", "-o", "f%123d.png"}, "\"%123d\" is not one"},
        {{"--sweep", "a=0:1", "-o", "f%d%.png"}, "\"%.\" is not one"},
        {{"--sweep", "a=0:1", "-o", "f%d.jpg"},
         "the name must end in .bmp, .png, .webp, .gif, .svg, .stl, .obj, .mp4 or .webm"},
        {{"--sweep", "a=0:1", "--fps", "51", "-o", "f.gif"},
         "--fps takes a whole number from 1 to 50 for a GIF, not 51: GIF delays are whole hundredths of a second"},
        {{"--sweep", "a=0:1", "--save-settings", "s.q3d"}, "--sweep needs -o"},
        {{"--sweep", "a=0:1", "--a", "2", "-o", "f.webp"}, "--sweep a and --a both set a"},
        {{"--sweep", "b=0:1", "--sweep", "a=0:1", "--a", "2", "-o", "f.webp"}, "--sweep a and --a both set a"},
        // Several sweeps, and how their frames run.
        {{"--sweep", "a=0:1", "--sweep", "b=0:1", "--sweep", "a=2:3", "-o", "f.webp"},
         "--sweep names a twice; each setting takes one sweep"},
        {{"--sweep", "steps=0:1", "--sweep", "steps=0:1", "-o", "f.webp"}, "--sweep names steps twice"},
        {{"--sweep", "a=0:1", "--sweep", "b", "-o", "f.webp"}, "--sweep takes NAME=FROM:TO"},
        {{"--sweep", "a=0:1", "--loop", "--bounce", "-o", "f.webp"},
         "--loop and --bounce are two ways to run the frames; give only one"},
        {{"--sweep", "a=0:1", "--bounce", "--frames", "5", "-o", "f.webp"},
         "--bounce takes an even number of frames, not 5: forth and back with each end once"},
        {{"--sweep", "a=0:1", "--bounce", "--frames", "59", "-o", "f.webp"}, "an even number of frames, not 59"},
        {{"--sweep", "a=0:1", "--ease", "fast", "-o", "f.webp"}, "--ease takes linear or smooth, not \"fast\""},
        {{"--sweep", "a=0:1", "--ease", "Smooth", "-o", "f.webp"}, "--ease takes linear or smooth"},
        {{"--sweep", "a=0:1", "--loop=1", "-o", "f.webp"}, "--loop takes no value"},
        {{"--loop", "-o", "x.png"}, "--loop needs --sweep"},
        {{"--bounce", "-o", "x.png"}, "--bounce needs --sweep"},
        {{"--ease", "smooth", "-o", "x.png"}, "--ease needs --sweep"},
        {{"--sweep", "steps=1:2", "--steps", "2", "-o", "f.webp"}, "--sweep steps and --steps both set steps"},
        // SVG drawings.
        {{"--stroke-width", "0.09", "-o", "x.svg"}, "--stroke-width takes a number of pixels from 0.1 to 1000, not \"0.09\""},
        {{"--stroke-width", "1001", "-o", "x.svg"}, "--stroke-width takes a number of pixels from 0.1 to 1000"},
        {{"--stroke-width", "nan", "-o", "x.svg"}, "--stroke-width takes a number of pixels"},
        {{"--stroke-width", "2px", "-o", "x.svg"}, "--stroke-width takes a number of pixels"},
        {{"--hidden", "show", "-o", "x.svg"}, "--hidden takes remove or keep, not \"show\""},
        {{"--hidden", "keep", "-o", "x.png"}, "--hidden takes .svg output; \"x.png\" is not one"},
        {{"--hidden", "remove", "--sweep", "a=0:1", "-o", "f.webp"}, "--hidden takes .svg output"},
        {{"--hidden", "keep", "-o", "-"}, "--hidden takes .svg output"},
        {{"--stroke-width", "2", "-o", "x.bmp"}, "--stroke-width takes .svg output"},
        {{"--stroke-width", "2", "--save-settings", "s.q3d"}, "--stroke-width takes .svg output"},
        // The same file twice.
        {{"-o", "same.bmp", "--save-settings", "same.bmp"}, "-o and --save-settings name the same file"},
        {{"-o", "same.bmp", "--save-settings", "./sub/../same.bmp"}, "name the same file"},
        {{"--sweep", "a=0:1", "-o", "f.webp", "--save-settings", "f.webp"}, "name the same file"},
        {{"--sweep", "a=0:1", "--frames", "12", "-o", "f-%03d.png", "--save-settings", "f-011.png"},
         "name the same file"},
        // A settings file under a picture's name, written by this run or not.
        {{"--save-settings", "pic.png"},
         "--save-settings takes a settings file; \"pic.png\" is a picture's name (.png): settings are saved under a "
         "name that ends in .q3d, so that they never replace a picture"},
        {{"--figure", "2", "--save-settings", "old/Knot.BMP"}, "\"old/Knot.BMP\" is a picture's name (.bmp)"},
        {{"-o", "x.png", "--save-settings", "s.webp"}, "\"s.webp\" is a picture's name (.webp)"},
        {{"--save-settings", "s.q3d.gif"}, "\"s.q3d.gif\" is a picture's name (.gif)"},
        {{"--save-settings", "plot.svg"}, "\"plot.svg\" is a drawing's name (.svg)"},
        {{"--save-settings", "part.Stl"}, "\"part.Stl\" is a mesh's name (.stl): settings are saved under a name that "
                                          "ends in .q3d, so that they never replace a mesh"},
        {{"--save-settings", "part.obj"}, "\"part.obj\" is a mesh's name (.obj)"},
        {{"--save-settings", "clip.mp4"}, "\"clip.mp4\" is a video's name (.mp4)"},
        {{"--quality", "17", "-o", "x.png"}, "--quality needs -o with a .mp4 or .webm file; \"x.png\" is not one"},
        {{"--quality", "52", "--sweep", "a=0:1", "-o", "x.mp4"}, "--quality takes a whole number from 0 to 51"},
        {{"--quality", "1.5", "--sweep", "a=0:1", "-o", "x.webm"}, "--quality takes a whole number from 0 to 51"},
        {{"--sweep", "a=0:1", "--frames", "12", "-o", "f-%03d.png", "--save-settings", "f-012.png"},
         "\"f-012.png\" is a picture's name"},
        {{"--sweep", "a=0:1", "-o", "-", "--save-settings", "f.png"}, "\"f.png\" is a picture's name"},
    };
    for (const auto& c : cases) {
        // The text is matched as well as the refusal, so a case refused for some other reason
        // fails here.
        EXPECT_THAT(UsageMessage(c.args), HasSubstr(c.message)) << Line(c.args);
    }
}

// The extension picks the format in any case; a sweep into a format with
// animations is one file, named as given.
TEST(RenderOptionsTest, OutputsTakeTheirFormatSizeAndBackground)
{
    // Kind follows from the sweep and the format together. Without a sweep a file is an Image;
    // with one, .gif and .webp become one Animation, while .bmp, .png and .svg become Frames and
    // need a field in the name. That is why f%03d.gif is an animation whose name keeps its field
    // as plain text.
    const struct {
        Args args;
        OutputKind kind;
        ImageFormat format;
        int size;
        // The default depends on the format: opaque for pictures, transparent for SVG. A
        // background that is given counts in either case, and the last one given wins.
        Background background;
    } cases[] = {
        {{"-o", "x.bmp"}, OutputKind::Image, ImageFormat::Bmp, 800, Background::Opaque},
        {{"-o", "x.webp"}, OutputKind::Image, ImageFormat::WebP, 800, Background::Opaque},
        {{"-o", "x.GIF", "--size", "100"}, OutputKind::Image, ImageFormat::Gif, 100, Background::Opaque},
        {{"-o", "x.png", "--size=8192", "--background", "none"}, OutputKind::Image, ImageFormat::Png, 8192,
         Background::Transparent},
        {{"-o", "-", "--background", "none"}, OutputKind::Stream, ImageFormat::Png, 800, Background::Transparent},
        {{"-o", "x.png", "--background", "none", "--background", "white"}, OutputKind::Image, ImageFormat::Png, 800,
         Background::Opaque},
        {{"--sweep", "a=0:1", "-o", "a.gif", "--fps", "50"}, OutputKind::Animation, ImageFormat::Gif, 800,
         Background::Opaque},
        {{"--sweep", "a=0:1", "-o", "a.webp", "--fps", "100", "--background", "none"}, OutputKind::Animation,
         ImageFormat::WebP, 800, Background::Transparent},
        {{"--sweep", "a=0:1", "-o", "f%03d.gif"}, OutputKind::Animation, ImageFormat::Gif, 800, Background::Opaque},
        {{"--sweep", "a=0:1", "-o", "f%d.bmp", "--size", "1600"}, OutputKind::Frames, ImageFormat::Bmp, 1600,
         Background::Opaque},
        // A drawing has no background unless one is asked for.
        {{"-o", "x.svg"}, OutputKind::Image, ImageFormat::Svg, 800, Background::Transparent},
        {{"-o", "x.SVG", "--background", "white"}, OutputKind::Image, ImageFormat::Svg, 800, Background::Opaque},
        {{"--sweep", "a=0:1", "-o", "f%d.svg", "--size", "400"}, OutputKind::Frames, ImageFormat::Svg, 400,
         Background::Transparent},
    };
    for (const auto& c : cases) {
        const RenderOptions o = ParseRenderOptions(c.args);
        EXPECT_EQ(o.Kind, c.kind) << Line(c.args);
        EXPECT_EQ(o.Format, c.format) << Line(c.args);
        EXPECT_EQ(o.Size, c.size) << Line(c.args);
        EXPECT_EQ(o.Background, c.background) << Line(c.args);
    }
}

TEST(RenderOptionsTest, MeshesTakeTheirFormatAndAMillimetreSize)
{
    // The size is a number that may have a fraction, unlike --size, which takes whole pixels: 12.5
    // and 1e3 are both taken here, and --size refuses 1e3. It is 100 when not given.
    const struct {
        Args args;
        ImageFormat format;
        double size;
    } cases[] = {
        {{"-o", "x.stl"}, ImageFormat::Stl, 100},
        {{"-o", "x.OBJ", "--mesh-size", "12.5"}, ImageFormat::Obj, 12.5},
        {{"-o", "x.stl", "--mesh-size=10", "--background", "white"}, ImageFormat::Stl, 10},
        {{"--mesh-size", "2000", "-o", "x.stl", "--mesh-size", "1e3"}, ImageFormat::Stl, 1000},
    };
    // --mesh-base is absent from these lines, so the flat base checked below is the default.
    for (const auto& c : cases) {
        const RenderOptions o = ParseRenderOptions(c.args);
        EXPECT_EQ(o.Kind, OutputKind::Image) << Line(c.args);
        EXPECT_EQ(o.Format, c.format) << Line(c.args);
        EXPECT_EQ(o.MeshSize, c.size) << Line(c.args);
        EXPECT_EQ(o.MeshBase, MeshBase::Flat) << Line(c.args);
    }
    EXPECT_EQ(ParseRenderOptions({"-o", "x.stl", "--mesh-base", "none"}).MeshBase, MeshBase::None);
    // The later of two choices wins, also when it merely names the default again.
    EXPECT_EQ(ParseRenderOptions({"--mesh-base=none", "-o", "x.obj", "--mesh-base", "flat"}).MeshBase, MeshBase::Flat);
}

TEST(RenderOptionsTest, DrawingsTakeAStrokeWidthAndWhatToDoWithHiddenLines)
{
    // An absent width stays absent in the options instead of being filled with a number, so the
    // code that draws can still tell that none was asked for.
    const RenderOptions plain = ParseRenderOptions({"-o", "x.svg"});
    EXPECT_FALSE(plain.StrokeWidth);
    EXPECT_EQ(plain.Hidden, HiddenLines::Remove);
    // 0.1 is the lower limit itself and 1e3, further down, the upper one. Both ends belong to the
    // range, while 0.09 and 1001 are refused.
    const RenderOptions given = ParseRenderOptions({"-o", "x.svg", "--stroke-width", "0.1", "--hidden=keep"});
    EXPECT_EQ(given.StrokeWidth, 0.1);
    EXPECT_EQ(given.Hidden, HiddenLines::Keep);
    EXPECT_EQ(ParseRenderOptions({"-o", "x.svg", "--stroke-width", "1e3"}).StrokeWidth, 1000.0);
}

// Settings go under any name that is not a picture's, also one that looks
// like a frame of the sweep or has no extension at all.
TEST(RenderOptionsTest, SettingsTakeEveryNameButAPicturesOne)
{
    // The last extension of the file name decides. knot.png.q3d ends in .q3d, knot.pngx has an
    // unknown ending, png has no dot, and in dir.png/knot the ending belongs to the folder. f-5 is
    // no frame of f-%03d.png either, whose frame 5 is f-005.png.
    for (const Args& args : {
             Args{"--sweep", "a=0:1", "--frames", "12", "-o", "f-%03d.png", "--save-settings", "f-012.q3d"},
             Args{"--sweep", "a=0:1", "-o", "f-%03d.png", "--save-settings", "f-5"},
             Args{"--sweep", "a=0:1", "-o", "-", "--save-settings", "f.q3d"},
             Args{"-o", "a.bmp", "--save-settings", "b.Q3D"},
             Args{"-o", "a.bmp", "--save-settings", "png"},
             Args{"--save-settings", "knot.png.q3d"},
             Args{"--save-settings", "knot.pngx"},
             Args{"--save-settings", "dir.png/knot"},
         }) {
        EXPECT_NO_THROW(ParseRenderOptions(args)) << Line(args);
    }
}

TEST(RenderOptionsTest, LinksAndHardLinksAreTheSameFile)
{
    const test::TempFolder folder;
    const fs::path& dir = folder.Root();
    // An empty root would make the paths below relative, and the test would then write into the
    // current folder.
    ASSERT_FALSE(dir.empty());
    fs::create_directories(dir / "real");
    fs::create_directory_symlink(dir / "real", dir / "link");
    // The stream is a temporary, closed at the end of this statement. The file therefore exists
    // when the hard link is made, which can't be done for a missing one.
    std::ofstream(dir / "real" / "x.png") << "x";
    fs::create_hard_link(dir / "real" / "x.png", dir / "hard.png");
    const std::string real = (dir / "real" / "x.png").string();
    // The texts differ, but the folder link leads to the same file. Both names also end in .png,
    // so the clash has to be reported ahead of the complaint about a picture's name.
    EXPECT_THAT(UsageMessage({"-o", real, "--save-settings", (dir / "link" / "x.png").string()}),
                HasSubstr("name the same file"));
    // Nothing in either path hints at the other, and resolving links in them would not help. Only
    // asking the file system whether both are one file finds this case.
    EXPECT_THAT(UsageMessage({"-o", real, "--save-settings", (dir / "hard.png").string()}),
                HasSubstr("name the same file"));
    // Here neither file exists yet, so there is no file to compare. The folders have to be
    // resolved first and the name put back after them.
    EXPECT_THAT(UsageMessage({"-o", (dir / "link" / "new.bmp").string(), "--save-settings",
                              (dir / "real" / "new.bmp").string()}),
                HasSubstr("name the same file"));
}

// One rule for every number: spaces around it are refused, whichever option
// reads it.
TEST(RenderOptionsTest, NumbersWithSpacesAreRefusedEverywhere)
{
    // The % marks where the number goes. The other words make the option acceptable in itself:
    // --frames and --fps need a sweep, and --seed needs --random. Without them the line would be
    // refused whatever the number looked like.
    const std::vector<Args> numbers = {
        {"--a", "%"}, {"--steps", "%"}, {"--figure", "%"}, {"--pen", "%"},
        {"--sweep", "a=%:1"}, {"--sweep", "steps=1:%"},
        {"--frames", "%", "--sweep", "b=0:1"}, {"--fps", "%", "--sweep", "b=0:1"},
        {"-j", "%"}, {"--seed", "%", "--random"},
    };
    for (const Args& pattern : numbers) {
        // A blank before, after and inside the number, and a tab and a line break as well. Number
        // readers in the standard library commonly skip leading white space, so this has to be
        // refused on purpose.
        for (const char* text : {" 5", "5 ", "\t5", "5\n", "5 5"}) {
            Args args;
            // Taken by value, because the replacement must not change the pattern, which serves
            // all five texts.
            for (std::string a : pattern) {
                if (const auto at = a.find('%'); at != std::string::npos) a.replace(at, 1, text);
                args.push_back(a);
            }
            args.insert(args.end(), {"-o", "f.webp"});
            // A single .bmp can't hold a sweep without a field in its name, so patterns with a
            // sweep keep f.webp; f.bmp there would be refused for its name and hide what is being
            // tested. Writing to the last word works because the output name was added last.
            if (std::ranges::find(args, "--sweep") == args.end()) args.back() = "f.bmp";
            EXPECT_THROW(ParseRenderOptions(args), UsageError) << Line(args);
        }
    }
    // The same digit without blanks is read, so the refusals above are due to the blanks.
    EXPECT_EQ(ParseCoefficient("--a", "5"), 5.0f);
    EXPECT_EQ(ParseWhole("--steps", "5", 0, 9), 5u);
}

TEST(RenderOptionsTest, SweepsAreReadWithTheirDefaults)
{
    // Signs and exponents are allowed in both ends, and the colon parts them: +1e1 reads as 10.
    const RenderOptions o = ParseRenderOptions({"--sweep", "b=-10.5:+1e1", "-o", "k-%04d.png"});
    ASSERT_EQ(o.Motion.Sweeps.size(), 1u);
    EXPECT_EQ(o.Motion.Sweeps.at(0).Setting, SweptSetting::B);
    EXPECT_EQ(o.Motion.Sweeps.at(0).From, -10.5);
    EXPECT_EQ(o.Motion.Sweeps.at(0).To, 10.0);
    EXPECT_EQ(o.Frames, DefaultFrames);
    EXPECT_EQ(o.Fps, DefaultFps);
    EXPECT_EQ(o.Kind, OutputKind::Frames);
    // Numbered files are the case that has a name pattern. The check stops the test before the
    // pattern is used on the next line.
    ASSERT_TRUE(o.FrameNames);
    EXPECT_EQ(o.FrameNames->Name(59), "k-0059.png");

    // Every value is attached to its option here, and the sweep has two = signs. Only the first
    // ends the option's name; the second belongs to steps=400:100.
    const RenderOptions w = ParseRenderOptions({"--sweep=steps=400:100", "--frames=2", "--fps=100", "-oa%d.WebP"});
    EXPECT_EQ(w.Motion.Sweeps.at(0).Setting, SweptSetting::Steps);
    EXPECT_EQ(w.Kind, OutputKind::Animation); // named as given: no field in a single file
    EXPECT_EQ(w.Output, "a%d.WebP");
    EXPECT_EQ(w.Frames, 2);
    EXPECT_EQ(w.Fps, 100);
    EXPECT_EQ(w.Motion.Order, FrameOrder::Ends);
    EXPECT_EQ(w.Motion.Ease, Easing::Linear);
    EXPECT_EQ(ParseRenderOptions({"--sweep", "c=1:2", "-o", "-"}).Kind, OutputKind::Stream);

    // Sweeps in the line's order; an order and an ease once each.
    const RenderOptions several = ParseRenderOptions({"--sweep", "steps=1:9", "--loop", "--sweep=a=2:1", "--ease",
                                                      "linear", "--ease", "smooth", "--frames", "6", "-o", "-"});
    ASSERT_EQ(several.Motion.Sweeps.size(), 2u);
    // The order is that of the line, steps before a, and not that of the settings themselves.
    // --ease is given twice, and the later smooth counts.
    EXPECT_EQ(several.Motion.Settings(), (std::vector{SweptSetting::Steps, SweptSetting::A}));
    EXPECT_EQ(several.Motion.Sweeps[1].From, 2.0);
    EXPECT_EQ(several.Motion.Order, FrameOrder::Loop);
    EXPECT_EQ(several.Motion.Ease, Easing::Smooth);
    // Two is the smallest number of frames and also even, so the shortest bounce is allowed: one
    // frame at each end.
    EXPECT_EQ(ParseRenderOptions({"--sweep", "a=0:1", "--bounce", "--frames", "2", "-o", "-"}).Motion.Order,
              FrameOrder::Bounce);
    EXPECT_EQ(ParseRenderOptions({"--sweep", "c=1:2", "-o", "f%d.BMP"}).Kind, OutputKind::Frames);
}

// One value in every frame: from and to the same once rounded as the setting.
TEST(RenderOptionsTest, ASweepOfOneValueIsFromAndToRoundedAlike)
{
    // Both ends are rounded as the setting is and then compared. Floats near 0.1 lie about 7.5e-9
    // apart, so 0.1 and 0.1000000001 become one; above 1 they lie about 1.2e-7 apart, so 1.0000002
    // stays different. Steps round to whole numbers: 10.2 and 9.6 both give 10, while 10.4 and
    // 10.6 give 10 and 11. The zeros of both signs count as equal.
    const struct {
        SweepRange sweep;
        bool one;
    } cases[] = {
        {{SweptSetting::A, 1, 1}, true},
        {{SweptSetting::A, 1, 2}, false},
        {{SweptSetting::B, 0.1, 0.1000000001}, true},
        {{SweptSetting::C, 1, 1.0000002}, false},
        {{SweptSetting::D, -0.0, 0.0}, true},
        {{SweptSetting::A, 3e38, 3.0000001e38}, true},
        {{SweptSetting::Steps, 10.4, 10.6}, false},
        {{SweptSetting::Steps, 10.2, 9.6}, true},
        {{SweptSetting::Steps, 0, 0.49}, true},
        {{SweptSetting::Steps, 65535, 65534.5}, true},
        {{SweptSetting::Steps, 65535, 65534.4}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SweepsOneValue(c.sweep), c.one) << SweepName(c.sweep.Setting) << "=" << c.sweep.From
                                                  << ":" << c.sweep.To;
        // Every frame then has the value of the first.
        const DrawingSettings first = FrameSettings({}, c.sweep, 0, 5);
        // Checked in both directions. A sweep that counts as one value must not change in any of
        // the five frames, and one that doesn't must differ somewhere, at the latest in frame 4,
        // which stands at the far end.
        bool same = true;
        for (int k = 1; k < 5; ++k) same = same && FrameSettings({}, c.sweep, k, 5) == first;
        EXPECT_EQ(same, c.one);
    }
}

TEST(RenderOptionsTest, FrameValuesRunFromFromToTo)
{
    // With the default order, frame k of n has the value from + (to - from) * k / (n - 1), so the
    // first and last frames stand exactly on the ends. From 100 to 200 in 4 frames, frame 1 is
    // 133.33 and becomes 133 steps, and frame 2 is 166.67 and becomes 167.
    const struct {
        SweepRange sweep;
        int frames;
        int frame;
        // Of this and the next field, the one that does not belong to the swept setting is ignored
        // by the loop below and is written as 0.
        float coefficient; // for a..d
        uint16_t steps;    // for steps
    } cases[] = {
        {{SweptSetting::A, 0, 10}, 5, 0, 0.0f, 0},
        {{SweptSetting::A, 0, 10}, 5, 2, 5.0f, 0},
        {{SweptSetting::A, 0, 10}, 5, 4, 10.0f, 0},
        {{SweptSetting::D, 0.1, 0.3}, 3, 1, float(0.1 + (0.3 - 0.1) * 1 / 2), 0}, // rounded like --d
        {{SweptSetting::D, 0.1, 0.3}, 3, 2, 0.3f, 0},                             // exactly TO
        {{SweptSetting::C, 10, -10}, 3, 1, 0.0f, 0},
        {{SweptSetting::B, 1, 1000}, 100000, 99999, 1000.0f, 0},
        {{SweptSetting::Steps, 0, 3}, 3, 1, 0, 2},     // 1.5 goes away from zero
        {{SweptSetting::Steps, 0, 1}, 3, 1, 0, 1},     // 0.5 too
        {{SweptSetting::Steps, 100, 200}, 4, 1, 0, 133},
        {{SweptSetting::Steps, 100, 200}, 4, 2, 0, 167},
        {{SweptSetting::Steps, 65535, 0}, 2, 0, 0, 65535},
        {{SweptSetting::Steps, 65535, 0}, 2, 1, 0, 0},
        {{SweptSetting::Steps, 10.4, 10.6}, 2, 0, 0, 10},
        {{SweptSetting::Steps, 10.4, 10.6}, 2, 1, 0, 11},
    };
    for (const auto& c : cases) {
        DrawingSettings base;
        // Sevens mark what the sweep must leave alone: a setting that is not swept has to come out
        // as 7 again.
        base.Coefficients = {7, 7, 7, 7};
        base.StepCount = 7;
        const DrawingSettings s = FrameSettings(base, c.sweep, c.frame, c.frames);
        // Used as an index into the coefficients, which needs a to d to be numbered 0 to 3. A
        // sweep of steps lies outside that range, so all four coefficients are then expected to
        // keep their 7.
        const auto swept = std::size_t(c.sweep.Setting);
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(s.Coefficients[i], i == swept ? c.coefficient : 7.0f) << "frame " << c.frame << " index " << i;
        }
        EXPECT_EQ(s.StepCount, c.sweep.Setting == SweptSetting::Steps ? c.steps : 7) << "frame " << c.frame;
    }
    // A coefficient frame is the double value rounded once, as --a would round its text.
    const SweepRange thirds{SweptSetting::A, 0, 1};
    // The value is still a double at this stage. It becomes a float once, when it enters the
    // settings; rounding earlier could shift the result.
    EXPECT_EQ(SweepValue(thirds, 1, 4), 1.0 / 3.0);
    EXPECT_EQ(FrameSettings({}, thirds, 1, 4).Coefficients[0], ParseCoefficient("--a", "0.3333333333333333"));
}

// The default rule is the one frames always had: every value bit for bit.
TEST(RenderOptionsTest, TheDefaultRuleGivesTheValuesItAlwaysGave)
{
    // The fixed seed repeats the same sequence of numbers on each run, so a failure comes back
    // with the same sweep.
    std::mt19937_64 rng(5);
    std::uniform_real_distribution<double> end(-1000, 1000);
    for (int i = 0; i < 2000; ++i) {
        const SweepRange sweep{SweptSetting::B, end(rng), end(rng)};
        // From 2 to 501 frames. At least two are needed, since the formula divides by frames - 1;
        // k then runs from 0 to the last frame.
        const int frames = 2 + int(rng() % 500);
        const int k = int(rng() % uint64_t(frames));
        // The last frame takes the end itself. From + (to - from) need not give back exactly that
        // number in floating point, as the difference is rounded first.
        const double before = k == frames - 1 ? sweep.To : sweep.From + (sweep.To - sweep.From) * double(k) / double(frames - 1);
        const double now = SweepValue(sweep, PlaceOfFrame(FrameOrder::Ends, Easing::Linear, k, frames));
        // Bits are compared, so a difference in the last place or in the sign of a zero fails.
        // Rounding can carry a value slightly past an end, hence the clamp, and the ends are
        // sorted first because half of the sweeps may run downwards and clamp needs its lower
        // bound first.
        ASSERT_EQ(std::bit_cast<uint64_t>(now), std::bit_cast<uint64_t>(std::clamp(before, std::min(sweep.From, sweep.To),
                                                                                   std::max(sweep.From, sweep.To))))
            << sweep.From << ":" << sweep.To << " frame " << k << " of " << frames;
    }
}

// Where frame k of n stands between FROM (0) and TO (1), by each rule.
TEST(RenderOptionsTest, FramesStandWhereTheirOrderAndEaseSay)
{
    // Ends divides by n - 1 and reaches TO. Loop divides by n and stops one step short. Bounce
    // goes up in n / 2 steps and down again: with 6 frames, frame 3 stands at TO and frame 4 is
    // back at 2/3, so each end is shown once. Smooth then bends the place reached, without
    // changing the ends or the middle.
    const struct {
        FrameOrder order;
        Easing ease;
        int frames;
        std::vector<double> places;
    } cases[] = {
        {FrameOrder::Ends, Easing::Linear, 4, {0, 1.0 / 3, 2.0 / 3, 1}},
        {FrameOrder::Loop, Easing::Linear, 4, {0, 0.25, 0.5, 0.75}},
        {FrameOrder::Loop, Easing::Linear, 2, {0, 0.5}},
        {FrameOrder::Bounce, Easing::Linear, 4, {0, 0.5, 1, 0.5}},
        {FrameOrder::Bounce, Easing::Linear, 6, {0, 1.0 / 3, 2.0 / 3, 1, 2.0 / 3, 1.0 / 3}},
        {FrameOrder::Bounce, Easing::Linear, 2, {0, 1}},
        // (1 - cos(pi t)) / 2: a quarter at a third, three quarters at two.
        {FrameOrder::Ends, Easing::Smooth, 4, {0, 0.25, 0.75, 1}},
        {FrameOrder::Ends, Easing::Smooth, 3, {0, 0.5, 1}},
        {FrameOrder::Loop, Easing::Smooth, 4, {0, (1 - std::sqrt(0.5)) / 2, 0.5, (1 + std::sqrt(0.5)) / 2}},
        {FrameOrder::Bounce, Easing::Smooth, 6, {0, 0.25, 0.75, 1, 0.75, 0.25}},
    };
    for (const auto& c : cases) {
        // The list is indexed by frame below, so a case must give one place for each of its
        // frames.
        ASSERT_EQ(c.places.size(), std::size_t(c.frames));
        for (int k = 0; k < c.frames; ++k) {
            // A place is kept as a part of a whole, not as one quotient. A sweep can then multiply
            // before it divides, as the default rule does.
            const FramePlace place = PlaceOfFrame(c.order, c.ease, k, c.frames);
            // The cosine and the division round, so the places are near and not equal. The check
            // that follows is exact: TO must be met in the frames at place 1 and in no other.
            EXPECT_NEAR(place.Part / place.Whole, c.places[std::size_t(k)], 1e-15)
                << OrderName(c.order) << " " << EaseName(c.ease) << " frame " << k << " of " << c.frames;
            // The values of a sweep from 0 to 1 are the places, TO itself at the end.
            EXPECT_EQ(SweepValue({SweptSetting::A, 10, 20}, place) == 20, c.places[std::size_t(k)] == 1);
        }
    }
    // A loop's frame after the last would stand at TO, where the first of
    // the next round begins for a full turn.
    const FramePlace after = PlaceOfFrame(FrameOrder::Loop, Easing::Smooth, 8, 8);
    EXPECT_EQ(SweepValue({SweptSetting::D, 0, 360}, after), 360.0);
    // The loop's own last frame is 360 * 7 / 8 = 315, one step of 45 short of the full turn.
    // Ending on 360 would show the same picture twice in a row when the loop starts again.
    EXPECT_EQ(SweepValue({SweptSetting::D, 0, 360}, PlaceOfFrame(FrameOrder::Loop, Easing::Linear, 7, 8)), 315.0);
}

// Every sweep of a frame takes the same place; the other settings stay.
TEST(RenderOptionsTest, SweepsOfOneFrameShareItsPlace)
{
    // In a bounce of 4 frames, frame 1 is halfway. That makes a 4, steps 50 and d 0, though the
    // three run over different ranges and steps runs downwards.
    SweepMotion motion{{{SweptSetting::A, 0, 8}, {SweptSetting::Steps, 100, 0}, {SweptSetting::D, -1, 1}},
                       FrameOrder::Bounce,
                       Easing::Linear};
    DrawingSettings base;
    base.Coefficients = {7, 7, 7, 7};
    const DrawingSettings s = FrameSettings(base, motion, 1, 4);
    EXPECT_EQ(s.Coefficients, (std::array<float, 4>{4, 7, 7, 0}));
    EXPECT_EQ(s.StepCount, 50);
    // Changing the order alone moves the frames: frame 3 of a loop of 4 is at 3/4, so a is 6,
    // steps 25 and d 0.5.
    motion.Order = FrameOrder::Loop;
    EXPECT_EQ(FrameSettings(base, motion, 3, 4).Coefficients, (std::array<float, 4>{6, 7, 7, 0.5f}));
    EXPECT_EQ(FrameSettings(base, motion, 3, 4).StepCount, 25);
}

TEST(FramePatternTest, NamesFramesAsPrintfWould)
{
    // The width is a minimum, so 123456 is written in full under %04d. Without the zero the field
    // is filled with blanks, as in %5i, and %% stands for one percent sign, also in a folder's
    // name.
    const struct {
        const char* pattern;
        uint64_t frame;
        const char* name;
    } cases[] = {
        {"knot-%04d.png", 7, "knot-0007.png"},
        {"knot-%04d.png", 123456, "knot-123456.png"},
        {"%d.bmp", 0, "0.bmp"},
        {"f%5i.png", 42, "f   42.png"},
        {"100%%-%u.png", 3, "100%-3.png"},
        {"dir%%/%02d/x.png", 9, "dir%/09/x.png"},
        {"%0d.png", 5, "5.png"},
    };
    for (const auto& c : cases) {
        const FramePattern p = FramePattern::Parse(c.pattern);
        EXPECT_EQ(p.Name(c.frame), c.name) << c.pattern;
        // FrameOf is the way back from a name to its number, which has to undo the literal percent
        // signs and the padding.
        EXPECT_EQ(p.FrameOf(c.name), c.frame) << c.pattern;
        EXPECT_TRUE(FramePattern::HasField(c.pattern)) << c.pattern;
    }
    const FramePattern p = FramePattern::Parse("k-%03d.png");
    // A name counts as a frame only if the pattern would write it exactly so. For frame 7 that is
    // k-007.png; fewer or more zeros, a sign, no digits or other text around the field make it
    // some other file.
    for (const char* other : {"k-7.png", "k-0007.png", "k-+07.png", "k--07.png", "k-.png", "x-007.png", "k-007.bmp"}) {
        EXPECT_EQ(p.FrameOf(other), std::nullopt) << other;
    }
    // No field, two fields, a length, a flag, or a percent sign with no conversion after it.
    // HasField and Parse must agree on these, as they do on the good patterns above.
    for (const char* bad : {"k.png", "%%.png", "%d%d.png", "%ld.png", "%-4d.png", "%.png", "%"}) {
        EXPECT_FALSE(FramePattern::HasField(bad)) << bad;
        EXPECT_THROW(FramePattern::Parse(bad), UsageError) << bad;
    }
}

// What a user can reach by stepping: a whole number of steps of one step size.
bool Reachable(float value)
{
    for (int index = MinStepIndex; index <= MaxStepIndex; ++index) {
        // The nearest whole number of steps is the one count worth trying for this step size.
        const double steps = std::round(double(value) / double(StepSizes[index]));
        // The product is formed in double and rounded to float once, then compared exactly. The
        // limit on the count stops tiny steps from passing for large values: to reach 1000 within
        // 100000 steps, a step must be at least 0.01.
        if (std::abs(steps) <= 100000 && float(steps * double(StepSizes[index])) == value) return true;
    }
    return false;
}

TEST(RandomFigureTest, PicksReachableSettingsAndTheSameForTheSameSeed)
{
    // Both settings are checked after the loop body's picks. The step count differs from the
    // default of 400, so a draw that started from fresh settings instead of the base would show.
    DrawingSettings base;
    base.StepCount = 650;
    base.StepIndex = 4;
    // Two neighbouring seeds may happen to give the same figure, so the test asks for one
    // difference over the whole run and not for one at each seed.
    bool differ = false;
    for (uint64_t seed = 0; seed < 200; ++seed) {
        const DrawingSettings s = RandomSettings(base, seed);
        EXPECT_EQ(s, RandomSettings(base, seed)) << seed;
        differ |= s != RandomSettings(base, seed + 1);
        EXPECT_GE(s.FigureType, 1);
        EXPECT_LE(s.FigureType, 3);
        EXPECT_GE(s.PenShape, 1);
        EXPECT_LE(s.PenShape, 4);
        // The colour has to be one of the palette's, not just any 24-bit value.
        EXPECT_NE(std::ranges::find(Palette, s.PenColor), Palette.end()) << seed;
        for (const float k : s.Coefficients) {
            EXPECT_LE(std::abs(k), 1000.0f) << seed;
            EXPECT_TRUE(Reachable(k)) << seed << ": " << k;
        }
        EXPECT_EQ(s.StepCount, 650); // not among the picks
        EXPECT_EQ(s.StepIndex, 4);
    }
    EXPECT_TRUE(differ);
}

TEST(RandomFigureTest, TheOptionsPrintedMakeTheFigureAgain)
{
    for (uint64_t seed = 0; seed < 50; ++seed) {
        DrawingSettings base;
        base.StepCount = 250;
        const DrawingSettings s = RandomSettings(base, seed);
        // The printed options describe a figure and no output, and the parser refuses a line that
        // has nothing to write.
        Args args = {"-o", "x.png"};
        // The empty list means that no setting is swept, so each one is printed.
        const std::string line = EquivalentOptions(s, {});
        // Cuts the line at blanks. At the last word find gives npos, substr takes the rest, and
        // the position is set to the end so that the loop stops. This works because the printed
        // values hold no blanks or quotes.
        for (std::size_t at = 0; at < line.size();) {
            const auto space = line.find(' ', at);
            args.push_back(line.substr(at, space - at));
            at = space == std::string::npos ? line.size() : space + 1;
        }
        // Applied to fresh settings and not to the base, so the 250 steps must have come through
        // the line; a line without them would give 400.
        EXPECT_EQ(ApplyOptions(DrawingSettings{}, ParseRenderOptions(args)), s) << line;
    }
    DrawingSettings s;
    s.Coefficients = {1, 2, 3, 4};
    // A swept setting is left out because the parser refuses it beside its own sweep, as with
    // --sweep a and --a. Switches that are off are written out, so they also override a base that
    // has them on.
    EXPECT_EQ(EquivalentOptions(s, {SweptSetting::C}),
              "--figure 1 --a 1 --b 2 --d 4 --steps 400 --pen ball --color FFFFFF --no-smooth --no-grid");
    EXPECT_THAT(EquivalentOptions(s, {SweptSetting::Steps}), ::testing::Not(HasSubstr("--steps")));
}

// A link names each value as the command line does and reads it with the
// same reader: the same settings, and the same refusal in the same words.
TEST(SettingsLinkTest, ALinkAndACommandLineSayTheSame)
{
    // The first eleven pairs are accepted and the others refused, so both the values and the
    // messages get compared.
    const std::pair<std::string, std::string> values[] = {
        {"figure", "3"}, {"figure", "0"}, {"a", "-31.5"}, {"b", "1e2"}, {"c", "+0.25"}, {"d", "-0"},
        {"steps", "0"}, {"steps", "65535"}, {"pen", "frame"}, {"pen", "200"}, {"color", "0x00ff80"},
        {"figure", "256"}, {"a", "nan"}, {"b", "inf"}, {"c", "1e39"}, {"d", " 1"}, {"steps", "65536"},
        {"steps", "1.5"}, {"pen", "pencil"}, {"pen", "300"}, {"color", "12345"}, {"color", "GGGGGG"}};
    for (const auto& [name, value] : values) {
        const Args args = {"--" + name, value, "-o", "x.png"};
        std::string fromLine, fromLink;
        DrawingSettings lineSettings, linkSettings;
        // Each reader has its own try, so a refusal by the first does not keep the second from
        // running. An empty text afterwards means that the value was accepted.
        try {
            lineSettings = ApplyOptions(DrawingSettings{}, ParseRenderOptions(args));
        } catch (const UsageError& e) {
            fromLine = e.what();
        }
        try {
            // The link part is the same name and value without the dashes, read onto the same
            // defaults.
            linkSettings = ReadSettingsLink(name + "=" + value, DrawingSettings{});
        } catch (const UsageError& e) {
            fromLink = e.what();
        }
        EXPECT_EQ(fromLine.empty(), fromLink.empty()) << Line(args);
        // Accepted values must give settings with the same link. For refused ones the link's
        // message lacks just the two dashes: the line says --steps takes a whole number, the link
        // steps takes a whole number.
        if (fromLine.empty()) EXPECT_EQ(SettingsLink(linkSettings), SettingsLink(lineSettings)) << Line(args);
        else EXPECT_EQ("--" + fromLink, fromLine);
    }
}

} // namespace
} // namespace sinevane
