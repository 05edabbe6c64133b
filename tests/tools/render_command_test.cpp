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
    EXPECT_EQ(ShellLine({"sinevane-render", "-o", "a b.png"}), "sinevane-render -o 'a b.png'");
}

TEST(RenderCommand, ReadsBackAsTheSameJob)
{
    DrawingSettings base;
    base.FigureType = 3;
    base.Coefficients = {1.1f, -2.25f, 1e-7f, 999.99f};
    base.StepCount = 650;
    base.PenShape = 4;
    base.PenColor = 0xFF00FF;
    base.Smooth = true;

    struct Case {
        SweepRange sweep;
        OutputKind output;
        const char* path;
        int size;
        Background background;
        SvgOptions drawing = {};
    };
    const Case cases[] = {
        {{SweptSetting::A, 0.1, 1.0 / 3}, OutputKind::Animation, "/tmp/a b/x.webp", 800, Background::Opaque},
        {{SweptSetting::Steps, 100, 1100.5}, OutputKind::Frames, "f-%04d.png", 1600, Background::Transparent},
        {{SweptSetting::D, -1000.5, 5}, OutputKind::Animation, "it's.gif", 100, Background::Transparent},
        // Drawings go without a background unless one is asked for.
        {{SweptSetting::B, 1, 2}, OutputKind::Frames, "d-%02d.svg", 800, Background::Opaque,
         {std::nullopt, HiddenLines::Remove, Background::Opaque}},
        {{SweptSetting::C, 2, 1}, OutputKind::Frames, "e-%02d.svg", 400, Background::Transparent,
         {2.5, HiddenLines::Keep, Background::Transparent}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        RenderJob job;
        job.Base = base;
        job.Motion.Sweeps = {c.sweep};
        job.Frames = 7;
        job.Fps = 30;
        job.Size = c.size;
        job.Background = c.background;
        job.Drawing = c.drawing;
        job.Output = c.output;
        job.Path = c.path;
        job.Format = FormatOfName(c.path)->Format;
        const std::vector<std::string> words = RenderCommand(job);
        ASSERT_EQ(words.front(), "sinevane-render");
        const RenderOptions options = ParseRenderOptions(std::vector<std::string>(words.begin() + 1, words.end()));
        const RenderJob back = MakeRenderJob(options, ApplyOptions(DrawingSettings{}, options));
        EXPECT_EQ(back.Output, job.Output);
        EXPECT_EQ(back.Format, job.Format);
        EXPECT_EQ(back.Path, job.Path);
        EXPECT_EQ(back.Frames, job.Frames);
        EXPECT_EQ(back.Fps, job.Fps);
        EXPECT_EQ(back.Size, job.Size);
        EXPECT_EQ(back.Background, job.Background);
        if (FormatInfo(job.Format).Kind == FormatKind::Drawing) {
            EXPECT_EQ(back.Drawing.StrokeWidth, job.Drawing.StrokeWidth);
            EXPECT_EQ(back.Drawing.Hidden, job.Drawing.Hidden);
            EXPECT_EQ(back.Drawing.Backdrop, job.Drawing.Backdrop);
        }
        ASSERT_EQ(back.Motion.Sweeps.size(), 1u);
        EXPECT_EQ(back.Motion.Sweeps[0].From, c.sweep.From);
        EXPECT_EQ(back.Motion.Sweeps[0].To, c.sweep.To);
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

} // namespace
} // namespace sinevane
