// The checks a run of SVG drawings makes before its first frame: on the run's
// own threads, naming the first frame that has no line, counted in the
// progress and ended by a stop; and the threads such a run is given.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/value_readers.h"
#include "export/render_job.h"
#include "export/tube_mesh.h"
#include "renderer/curve_walk.h"
#include "temp_folder.h"

namespace sinevane {
namespace {

using ::testing::IsEmpty;
using ::testing::StartsWith;

class SvgRunChecks : public test::TempFolderTest {
protected:
    RenderJob Sweep(SweepRange range, int frames, const DrawingSettings& base, const char* extension = "svg")
    {
        RenderJob job;
        job.Base = base;
        job.Motion.Sweeps = {range};
        job.Frames = frames;
        job.Output = OutputKind::Frames;
        job.Format = FormatOfName(std::string("f.") + extension)->Format;
        job.Size = 100;
        job.Path = Path(std::string("f-%06d.") + extension);
        job.FrameNames = FramePattern::Parse(job.Path);
        job.Jobs = 8;
        return job;
    }

    // The single point's message, or what else happened.
    static std::string Failure(const RenderJob& job, JobControl& control)
    {
        try {
            return RunRenderJob(job, control) == JobResult::Done ? "done" : "stopped";
        } catch (const SinglePointError& e) {
            return e.what();
        }
    }

    std::vector<std::string> Files() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(Dir())) names.push_back(entry.path().filename());
        return names;
    }
};

// Several frames in the middle of the sweep are single points; the threads
// check frames in parallel, and the first of them is named.
TEST_F(SvgRunChecks, TheFirstFrameOfOnePointIsNamedAndNothingIsDrawn)
{
    DrawingSettings base;
    base.StepCount = 1;
    RenderJob job = Sweep({SweptSetting::A, 20, -20}, 41, base);
    int first = -1;
    for (int frame = 0; frame < job.Frames && first < 0; ++frame) {
        const DrawingSettings s = job.Frame(frame);
        const auto& k = s.Coefficients;
        if (SinglePoint(s.FigureType, RadiansPerSample(k[0], k[1], k[2], k[3]), s.StepCount)) first = frame;
    }
    ASSERT_GT(first, 8) << "a single point after the first frames";
    ASSERT_FALSE(SinglePoint(1, RadiansPerSample(-20, 0, 0, 0), 1)) << "and frames that draw after it";

    for (const int jobs : {1, 8}) {
        SCOPED_TRACE(jobs);
        job.Jobs = jobs;
        JobControl control;
        EXPECT_EQ(Failure(job, control),
                  "frame " + std::to_string(first) + ": the figure is a single point; an SVG drawing needs a line");
        EXPECT_EQ(control.FramesDone, 0);
        EXPECT_FALSE(control.Checking);
        EXPECT_THAT(Files(), IsEmpty());
    }

    // One image is named by no frame.
    RenderJob image = job;
    image.Motion = {};
    image.Frames = 1;
    image.Base.Coefficients = {};
    image.Output = OutputKind::Image;
    image.Path = Path("x.svg");
    JobControl control;
    EXPECT_EQ(Failure(image, control), "the figure is a single point; an SVG drawing needs a line");
    EXPECT_THAT(Files(), IsEmpty());
}

// Every frame lingers at its start for thousands of samples, so each check
// samples the whole figure: checking them all would take far longer than the
// first tick, which shows the checks counted and stops the run.
TEST_F(SvgRunChecks, ChecksAreCountedInTheProgressAndEndWithAStop)
{
    DrawingSettings base;
    base.StepCount = 65535;
    const RenderJob job = Sweep({SweptSetting::A, 0.0001, 0.0002}, MaxFrames, base);
    ASSERT_FALSE(SinglePoint(1, RadiansPerSample(0.0001f, 0, 0, 0), 65535));
    JobControl control;
    std::vector<std::string> progress;
    const JobResult result = RunRenderJob(job, control, [&] {
        progress.push_back(ProgressText(control, job.Frames, 1));
        control.Stop = true;
    });
    EXPECT_EQ(result, JobResult::Stopped);
    ASSERT_FALSE(progress.empty());
    EXPECT_THAT(progress.front(), StartsWith("checking "));
    EXPECT_THAT(progress.front(), ::testing::EndsWith("/100000 frames"));
    EXPECT_LT(control.FramesChecked, job.Frames);
    EXPECT_EQ(control.FramesDone, 0);
    EXPECT_THAT(Files(), IsEmpty());
}

// Frames that draw begin as soon as their checks are done, and the progress
// then counts frames.
TEST_F(SvgRunChecks, TheFramesFollowTheChecks)
{
    DrawingSettings base;
    base.FigureType = 2;
    base.Coefficients = {3, 5, 7, 0};
    base.StepCount = 400;
    const RenderJob job = Sweep({SweptSetting::D, 0, 360}, 12, base);
    JobControl control;
    EXPECT_EQ(RunRenderJob(job, control), JobResult::Done);
    EXPECT_EQ(control.FramesChecked, 12);
    EXPECT_FALSE(control.Checking);
    EXPECT_EQ(ProgressText(control, job.Frames, 2), "12/12 frames  6.0 frames/s  0:00 left");
    EXPECT_EQ(Files().size(), 12u);

    // Pictures need no check.
    const RenderJob pictures = Sweep({SweptSetting::D, 0, 360}, 3, base, "png");
    JobControl picturesControl;
    EXPECT_EQ(RunRenderJob(pictures, picturesControl), JobResult::Done);
    EXPECT_EQ(picturesControl.FramesChecked, 0);
}

// A drawing's thread holds no picture: removing hidden lines it holds a
// renderer for the depths, keeping them not even that.
TEST(SvgRunThreads, DrawingsCountInTheMemoryBudget)
{
    RenderJob job;
    job.Output = OutputKind::Frames;
    job.Frames = MaxJobs;
    job.Jobs = MaxJobs;
    for (const int size : {800, 3200, 8192}) {
        SCOPED_TRACE(size);
        job.Size = size;
        job.Format = ImageFormat::Png;
        const int pictures = RenderThreads(job);
        job.Format = ImageFormat::Svg;
        job.Drawing.Hidden = HiddenLines::Remove;
        const int removing = RenderThreads(job);
        job.Drawing.Hidden = HiddenLines::Keep;
        const int keeping = RenderThreads(job);
        EXPECT_GE(removing, pictures);
        EXPECT_LT(removing, MaxJobs);
        EXPECT_GT(keeping, 1);
        EXPECT_GE(keeping, removing);
    }
    job.Size = 8192;
    job.Drawing.Hidden = HiddenLines::Remove;
    EXPECT_EQ(RenderThreads(job), 1) << "a renderer of 8192 x 8192 pixels is more than the budget";
}

} // namespace
} // namespace sinevane
