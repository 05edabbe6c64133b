// The command line the window copies for an animation: each word survives a
// POSIX shell, and the line read back by sinevane-render's parser asks for
// the very job it was made from.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "export/render_command.h"
#include "tools/render_options.h"

namespace sinevane {
namespace {

TEST(ShellWord, QuotesOnlyWhatAShellWouldRead)
{
    // The word as given, then what must stand on the line. Between single quotes a POSIX shell
    // gives no character but the quote itself a meaning, so one pair covers blanks, $, backquotes,
    // * and line breaks. A quote in the word has to close the quotes, stand escaped and open them
    // again, which is how it's.gif gets its '\'' in the middle. The empty word needs '' or it
    // would vanish from the line.
    const std::pair<const char*, const char*> cases[] = {
        {"knot-%04d.png", "knot-%04d.png"},
        {"--sweep", "--sweep"},
        {"a=-1.5:2e-05", "a=-1.5:2e-05"},
        {"", "''"},
        {"my knot.webp", "'my knot.webp'"},
        {"it's.gif", "'it'\\''s.gif'"},
        {"$(rm -rf ~).png", "'$(rm -rf ~).png'"},
        {"`x`;y|z&.png", "'`x`;y|z&.png'"},
        {"~/a.png", "'~/a.png'"},
        {"line\nbreak.png", "'line\nbreak.png'"},
        {"*.png", "'*.png'"},
    };
    for (const auto& [word, quoted] : cases) EXPECT_EQ(ShellWord(word), quoted) << word;
    // Words are quoted one by one and joined by a blank, so the blank within a b.png stays part of
    // its word.
    EXPECT_EQ(ShellLine({"sinevane-render", "-o", "a b.png"}), "sinevane-render -o 'a b.png'");
}

TEST(RenderCommand, ReadsBackAsTheSameJob)
{
    // The line is read back onto fresh DrawingSettings, so a setting the line left out would
    // return as its default. Figure, step count, pen, colour and smoothing here differ from the
    // defaults (1, 400, ball, FFFFFF, off), which makes such a gap show. 1e-7 and 999.99 need
    // enough digits in the text to come back as the same float.
    DrawingSettings base;
    base.FigureType = 3;
    base.Coefficients = {1.1f, -2.25f, 1e-7f, 999.99f};
    base.StepCount = 650;
    base.PenShape = 4;
    base.PenColor = 0xFF00FF;
    base.Smooth = true;

    struct Case {
        SweepMotion motion;
        OutputKind output;
        const char* path;
        int size;
        Background background;
        // Left out by the cases that are not SVG, whose drawing options are not compared.
        SvgOptions drawing = {};
    };
    // An end such as 1.0 / 3 has no short decimal form, so the text of a sweep must carry enough
    // digits to give back the same double.
    const Case cases[] = {
        {{{{SweptSetting::A, 0.1, 1.0 / 3}}}, OutputKind::Animation, "/tmp/a b/x.webp", 800, Background::Opaque},
        {{{{SweptSetting::Steps, 100, 1100.5}}}, OutputKind::Frames, "f-%04d.png", 1600, Background::Transparent},
        {{{{SweptSetting::D, -1000.5, 5}}}, OutputKind::Animation, "it's.gif", 100, Background::Transparent},
        // Drawings go without a background unless one is asked for.
        {{{{SweptSetting::B, 1, 2}}}, OutputKind::Frames, "d-%02d.svg", 800, Background::Opaque,
         {std::nullopt, HiddenLines::Remove, Background::Opaque}},
        {{{{SweptSetting::C, 2, 1}}}, OutputKind::Frames, "e-%02d.svg", 400, Background::Transparent,
         {2.5, HiddenLines::Keep, Background::Transparent}},
        // Several sweeps, and frames that loop or bounce, eased or not.
        {{{{SweptSetting::Steps, 10, 20}, {SweptSetting::A, 1, 2}}, FrameOrder::Loop, Easing::Linear},
         OutputKind::Animation, "l.webp", 800, Background::Opaque},
        {{{{SweptSetting::B, 1, 2}, {SweptSetting::D, 0, 360}, {SweptSetting::C, 5, -5}}, FrameOrder::Bounce,
          Easing::Smooth},
         OutputKind::Frames, "b-%d.png", 800, Background::Opaque},
        {{{{SweptSetting::A, 1, 2}}, FrameOrder::Ends, Easing::Smooth}, OutputKind::Animation, "s.gif", 800,
         Background::Opaque},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        RenderJob job;
        job.Base = base;
        job.Motion = c.motion;
        // An even number, as the parser refuses --bounce with an odd one.
        job.Frames = 8;
        job.Fps = 30;
        job.Size = c.size;
        job.Background = c.background;
        job.Drawing = c.drawing;
        job.Output = c.output;
        job.Path = c.path;
        // The result is used unchecked, so a path in the table must end in an extension that
        // FormatOfName knows.
        job.Format = FormatOfName(c.path)->Format;
        const std::vector<std::string> words = RenderCommand(job);
        ASSERT_EQ(words.front(), "sinevane-render");
        // The first word is the program's name, which the parser does not take among its
        // arguments.
        const RenderOptions options = ParseRenderOptions(std::vector<std::string>(words.begin() + 1, words.end()));
        const RenderJob back = MakeRenderJob(options, ApplyOptions(DrawingSettings{}, options));
        EXPECT_EQ(back.Output, job.Output);
        EXPECT_EQ(back.Format, job.Format);
        EXPECT_EQ(back.Path, job.Path);
        EXPECT_EQ(back.Frames, job.Frames);
        EXPECT_EQ(back.Fps, job.Fps);
        EXPECT_EQ(back.Size, job.Size);
        EXPECT_EQ(back.Background, job.Background);
        // The parser refuses --stroke-width and --hidden for outputs that are not .svg, so there
        // is nothing to read back for those.
        if (FormatInfo(job.Format).Kind == FormatKind::Drawing) {
            EXPECT_EQ(back.Drawing.StrokeWidth, job.Drawing.StrokeWidth);
            EXPECT_EQ(back.Drawing.Hidden, job.Drawing.Hidden);
            EXPECT_EQ(back.Drawing.Backdrop, job.Drawing.Backdrop);
        }
        // Stops on a mismatch, since the loop below indexes both lists by the size of one.
        ASSERT_EQ(back.Motion.Sweeps.size(), c.motion.Sweeps.size());
        for (std::size_t i = 0; i < c.motion.Sweeps.size(); ++i) {
            EXPECT_EQ(back.Motion.Sweeps[i].Setting, c.motion.Sweeps[i].Setting);
            EXPECT_EQ(back.Motion.Sweeps[i].From, c.motion.Sweeps[i].From);
            EXPECT_EQ(back.Motion.Sweeps[i].To, c.motion.Sweeps[i].To);
        }
        EXPECT_EQ(back.Motion.Order, c.motion.Order);
        EXPECT_EQ(back.Motion.Ease, c.motion.Ease);
        // Beyond equal sweeps, the settings a frame is drawn with must agree after rounding. For
        // steps from 100 to 1100.5 in 8 frames, frame 1 is 100 + 1000.5 / 7 = 242.93, kept as 243.
        for (int k = 0; k < job.Frames; ++k) {
            const DrawingSettings mine = job.Frame(k), theirs = back.Frame(k);
            EXPECT_EQ(theirs.FigureType, mine.FigureType);
            EXPECT_EQ(theirs.Coefficients, mine.Coefficients) << "frame " << k;
            EXPECT_EQ(theirs.StepCount, mine.StepCount) << "frame " << k;
            EXPECT_EQ(theirs.PenShape, mine.PenShape);
            EXPECT_EQ(theirs.PenColor, mine.PenColor);
            EXPECT_EQ(theirs.Smooth, mine.Smooth);
            EXPECT_EQ(theirs.Grid, mine.Grid);
        }
    }
}

// The default order and ease add nothing to the line, which stays as it was.
TEST(RenderCommand, SaysAnOrderAndAnEaseOnlyWhenAskedFor)
{
    const struct {
        FrameOrder order;
        Easing ease;
        const char* after;
    } cases[] = {
        {FrameOrder::Ends, Easing::Linear, " --fps 25 -o x.webp"},
        {FrameOrder::Loop, Easing::Linear, " --fps 25 --loop -o x.webp"},
        {FrameOrder::Bounce, Easing::Linear, " --fps 25 --bounce -o x.webp"},
        {FrameOrder::Ends, Easing::Smooth, " --fps 25 --ease smooth -o x.webp"},
        {FrameOrder::Loop, Easing::Smooth, " --fps 25 --loop --ease smooth -o x.webp"},
    };
    for (const auto& c : cases) {
        RenderJob job;
        job.Motion = {{{SweptSetting::A, 1, 2}, {SweptSetting::B, 3, 4}}, c.order, c.ease};
        job.Frames = 60;
        job.Output = OutputKind::Animation;
        job.Format = ImageFormat::WebP;
        job.Path = "x.webp";
        const std::string line = ShellLine(RenderCommand(job));
        // The base's own settings come before the sweeps, so the end of the line is enough to fix
        // the order of what follows them.
        EXPECT_THAT(line, ::testing::EndsWith(" --sweep a=1:2 --sweep b=3:4 --frames 60" + std::string(c.after)));
        EXPECT_THAT(line, ::testing::Not(::testing::HasSubstr("--a "))) << "a swept setting is left to its sweep";
        // The blank after the name matters: without it, --b would also be found in --bounce.
        EXPECT_THAT(line, ::testing::Not(::testing::HasSubstr("--b ")));
    }
}

} // namespace
} // namespace sinevane
