// The session's checks of what a front end asks to have written: one rule,
// one message, in the words of the front end that asked.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "session/export_request.h"
#include "tools/render_options.h"

namespace sinevane {
namespace {

// Returns the text of the UsageError that CheckRequest throws, or an empty string when the request
// passes, so a test compares against "" for accepted requests. An exception of another type isn't
// caught here and fails the test.
std::string Refusal(const ExportRequest& request, const RequestWords& words)
{
    try {
        CheckRequest(request, words);
    } catch (const UsageError& e) {
        return e.what();
    }
    return {};
}

ExportRequest Request(OutputKind output, const std::string& path, Background background, int fps)
{
    ExportRequest request;
    request.Output = output;
    request.Path = path;
    // The result is dereferenced without a check, so a path given here must end in a name
    // FormatOfName knows, such as .gif or .stl.
    request.Format = FormatOfName(path)->Format;
    request.Background = background;
    request.Fps = fps;
    // Every request gets one sweep, whatever its output kind, so the cases below differ only in
    // the output, path, background, rate and size they set.
    request.Motion.Sweeps = {SweepRange{SweptSetting::A, 0, 1}};
    return request;
}

TEST(ExportRequestTest, EachRuleHasOneMessageInTheAskersWords)
{
    // The words stand in the order background, frame rate, sweep, bounce, size. Each message
    // begins with the one its rule concerns, which is why the same request reads differently for
    // line and for panel.
    const RequestWords line{"--background none", "--fps", "--sweep", "--bounce", "--size"};
    const RequestWords& panel = SaveDialogWords;
    const ExportRequest bitmap = Request(OutputKind::Frames, "f-%02d.bmp", Background::Transparent, 25);
    EXPECT_EQ(Refusal(bitmap, line),
              "--background none takes .png, .webp, .gif or .svg output; \"f-%02d.bmp\" is a bitmap, which has no transparency");
    EXPECT_EQ(Refusal(bitmap, panel),
              "a transparent background takes .png, .webp, .gif or .svg output; \"f-%02d.bmp\" is a bitmap, which has no transparency");

    // At 51 frames a second a delay would be 100 / 51 = 1.96 hundredths of a second, just under
    // the 2 that 50 frames give, so 51 is the first rate refused.
    const ExportRequest fast = Request(OutputKind::Animation, "x.gif", Background::Opaque, 51);
    EXPECT_EQ(Refusal(fast, panel), "the frame rate takes a whole number from 1 to 50 for a GIF, not 51: GIF delays are "
                                    "whole hundredths of a second and players slow down shorter ones");
    // GifTooFast sees only format and rate. That single GIF frames are exempt has to come from
    // CheckRequest, as the next request shows.
    EXPECT_TRUE(GifTooFast(ImageFormat::Gif, 51));
    EXPECT_FALSE(GifTooFast(ImageFormat::Gif, 50));
    EXPECT_FALSE(GifTooFast(ImageFormat::WebP, 100));
    // Frames of a GIF each hold one picture: no rate to keep.
    EXPECT_EQ(Refusal(Request(OutputKind::Frames, "f-%02d.gif", Background::Transparent, 100), line), "");
    EXPECT_EQ(Refusal(Request(OutputKind::Animation, "x.webp", Background::Transparent, 100), line), "");

    const ExportRequest mesh = Request(OutputKind::Frames, "f%d.stl", Background::Opaque, 25);
    EXPECT_EQ(Refusal(mesh, line), "--sweep writes pictures; \"f%d.stl\" is a mesh, and a mesh holds one figure");
    EXPECT_EQ(Refusal(mesh, panel), "an animation writes pictures; \"f%d.stl\" is a mesh, and a mesh holds one figure");

    // H.264 halves the colour planes: an MP4 takes even sizes alone, a WebM any.
    ExportRequest odd = Request(OutputKind::Animation, "x.mp4", Background::Opaque, 25);
    odd.Size = 801;
    EXPECT_EQ(Refusal(odd, panel), "the size takes an even number for an MP4 video, not 801: H.264 halves the colour "
                                   "of the picture in both directions");
    // Only the start is compared, since the reason after the colon is already pinned in full by
    // the panel's message.
    EXPECT_THAT(Refusal(odd, line), ::testing::StartsWith("--size takes an even number for an MP4 video, not 801"));
    odd.Size = 800;
    EXPECT_EQ(Refusal(odd, panel), "");
    ExportRequest webm = Request(OutputKind::Animation, "x.webm", Background::Opaque, 25);
    webm.Size = 801;
    EXPECT_EQ(Refusal(webm, panel), "");
    // This request does carry a sweep, yet is told to give one: the rule goes by the output kind,
    // Image, and not by Motion.
    EXPECT_EQ(Refusal(Request(OutputKind::Image, "x.webm", Background::Opaque, 25), line),
              "\"x.webm\" is a video, which holds a sweep, not one picture: give --sweep");
}

TEST(ExportRequestTest, AnAnimationIsOneFileOrAFileAFrame)
{
    const struct {
        // What the user typed. A missing ending means WebP, and the dot in the folder "a.b"
        // doesn't count as one; .MP4 is known in capitals and keeps them in the written path.
        std::string path;
        OutputKind output;
        ImageFormat format;
        // Frames need a number pattern: one is added unless the path has its own, and a plain
        // percent sign is doubled so that formatting gives it back as one.
        std::string written;
    } cases[] = {
        {"knot.webp", OutputKind::Animation, ImageFormat::WebP, "knot.webp"},
        {"knot.gif", OutputKind::Animation, ImageFormat::Gif, "knot.gif"},
        {"knot.MP4", OutputKind::Animation, ImageFormat::Mp4, "knot.MP4"},
        {"knot.webm", OutputKind::Animation, ImageFormat::WebM, "knot.webm"},
        {"knot.png", OutputKind::Frames, ImageFormat::Png, "knot-%04d.png"},
        {"a.b/knot", OutputKind::Animation, ImageFormat::WebP, "a.b/knot"},
        {"k-%03d.bmp", OutputKind::Frames, ImageFormat::Bmp, "k-%03d.bmp"},
        {"100%.png", OutputKind::Frames, ImageFormat::Png, "100%%-%04d.png"},
    };
    for (const auto& c : cases) {
        ExportRequest request;
        // The frame count must be set before AimAnimation, which takes the width of the number
        // from it. 60 frames would fit in two digits, but four is what they get.
        request.Frames = 60;
        AimAnimation(request, c.path);
        EXPECT_EQ(request.Output, c.output) << c.path;
        EXPECT_EQ(request.Format, c.format) << c.path;
        EXPECT_EQ(request.Path, c.written) << c.path;
        EXPECT_EQ(request.FrameNames.has_value(), c.output == OutputKind::Frames) << c.path;
    }
    ExportRequest many;
    // Counted from zero the last frame is 99999, so five digits are enough.
    many.Frames = 100000;
    AimAnimation(many, "knot.png");
    EXPECT_EQ(many.Path, "knot-%05d.png"); // room for the last frame's number
}

// The job the command line runs is the session's, and its equivalent line
// reads back as the same job.
TEST(ExportRequestTest, TheCommandLinesJobAndItsLineAgree)
{
    const RenderOptions options = ParseRenderOptions({"--a", "3", "--sweep", "b=1:2", "--frames", "5", "--fps", "10",
                                                      "--size", "400", "--background", "none", "-o", "x.webp"});
    const DrawingSettings settings = ApplyOptions({}, options);
    const RenderJob job = MakeRenderJob(RequestOf(options, settings));
    EXPECT_EQ(job.Frames, 5);
    EXPECT_EQ(job.Fps, 10);
    EXPECT_EQ(job.Size, 400);
    // No argument names the output kind; it follows from the sweep together with the .webp ending.
    EXPECT_EQ(job.Output, OutputKind::Animation);
    EXPECT_EQ(job.Drawing.Backdrop, Background::Transparent);
    // The line has no --b, because the sweep sets b, while settings left at their defaults are
    // written out.
    EXPECT_EQ(EquivalentCommandLine(RequestOf(options, settings)),
              "sinevane-render --figure 1 --a 3 --c 0 --d 0 --steps 400 --pen ball --color FFFFFF --no-smooth --no-grid "
              "--sweep b=1:2 --frames 5 --fps 10 --size 400 --background none -o x.webp");
    // A video's quality goes to its job and its line, and the default to neither line.
    const struct {
        // Empty leaves the quality unset. An explicit 0 is a different case and must still reach
        // both the job and the line.
        std::vector<std::string> quality;
        const char* output;
        int expected;
        const char* said;
    } videos[] = {
        {{"--quality", "30"}, "x.mp4", 30, " --quality 30 -o x.mp4"},
        {{"--quality", "0"}, "x.webm", 0, " --quality 0 -o x.webm"},
        {{}, "x.mp4", DefaultVideoQuality, " -o x.mp4"},
    };
    for (const auto& v : videos) {
        std::vector<std::string> args = {"--sweep", "b=1:2", "-o", v.output};
        // The quality comes after -o here but before it in the expected line, so the order of the
        // arguments doesn't carry over.
        args.insert(args.end(), v.quality.begin(), v.quality.end());
        const RenderOptions video = ParseRenderOptions(args);
        const ExportRequest request = RequestOf(video, ApplyOptions({}, video));
        EXPECT_EQ(MakeRenderJob(request).Quality, v.expected) << v.said;
        // Matching from --fps 25 onwards also proves that nothing stands between the rate and -o
        // when the quality is the default.
        EXPECT_THAT(EquivalentCommandLine(request), ::testing::EndsWith(std::string("--fps 25") + v.said));
    }
    // Without a sweep a job is one frame, whatever the request's count.
    ExportRequest one;
    one.Frames = 9;
    EXPECT_EQ(MakeRenderJob(one).Frames, 1);
}

} // namespace
} // namespace sinevane
