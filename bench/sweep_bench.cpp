// Frames per second of a sweep of a heavy figure on one and on two threads,
// for each kind of output. Wall-clock time: the work is spread over threads.
// And the peak memory of a long sweep, which must not grow with its frames.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "export/image_formats.h"
#include "export/render_job.h"

namespace {

using namespace sinevane;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr int SweepFrames = 24;

RenderJob HeavySweep(OutputKind output, const fs::path& dir, const std::string& extension)
{
    RenderJob job;
    job.Base.Coefficients = {180, 90, 90, 0};
    job.Base.StepCount = 1000;
    job.Base.Smooth = true;
    job.Base.Grid = true;
    job.Motion.Sweeps = {SweepRange{SweptSetting::B, 85, 95}};
    job.Frames = SweepFrames;
    job.Output = output;
    job.Format = FormatOfName("sweep." + extension)->Format;
    job.Path = (dir / ("sweep." + extension)).string();
    job.FrameNames = FramePattern::Parse((dir / ("sweep-%02d." + extension)).string());
    return job;
}

void SweepToOutput(benchmark::State& state, OutputKind output, const std::string& extension, int jobs = 0)
{
    const fs::path dir = fs::temp_directory_path() / ("sinevane-sweep-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    RenderJob job = HeavySweep(output, dir, extension);
    job.Jobs = jobs > 0 ? jobs : int(state.range(0));
    job.StreamFd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    for (auto _ : state) {
        JobControl control;
        if (RunRenderJob(job, control) != JobResult::Done) state.SkipWithError("the sweep stopped");
    }
    ::close(job.StreamFd);
    fs::remove_all(dir);
    state.counters["frames_per_second"] =
        benchmark::Counter(double(SweepFrames) * double(state.iterations()), benchmark::Counter::kIsRate);
}

// A whole run in a child process of its own, so that no earlier benchmark's
// peak counts: its peak resident memory in MiB, or none when it failed.
std::optional<double> RunInChild(const RenderJob& job)
{
    const pid_t child = ::fork();
    if (child == 0) {
        JobControl control;
        ::_exit(RunRenderJob(job, control) == JobResult::Done ? 0 : 1);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || ::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return std::nullopt;
    }
    return double(usage.ru_maxrss) / 1024; // kilobytes
}

void JobMemory(benchmark::State& state, const RenderJob& job, const fs::path& dir)
{
    double peakMb = 0;
    for (auto _ : state) {
        const std::optional<double> peak = RunInChild(job);
        if (!peak) {
            state.SkipWithError("the sweep failed");
            break;
        }
        peakMb = std::max(peakMb, *peak);
    }
    fs::remove_all(dir);
    state.counters["peak_rss_mb"] = peakMb;
}

fs::path BenchFolder()
{
    const fs::path dir = fs::temp_directory_path() / ("sinevane-sweep-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir;
}

void SweepMemory(benchmark::State& state, OutputKind output, const std::string& extension, int frames)
{
    const fs::path dir = BenchFolder();
    RenderJob job = HeavySweep(output, dir, extension);
    job.Frames = frames;
    job.Jobs = 2;
    JobMemory(state, job, dir);
}

// 30 SVG drawings of the densest figure at 800 on `jobs` threads, in a
// child process: each thread holds its renderer and a pen's width of the
// curve's walk, within the threads' memory budget.
void SvgSweepMemory(benchmark::State& state, int jobs)
{
    const fs::path dir = BenchFolder();
    RenderJob job = HeavySweep(OutputKind::Frames, dir, "svg");
    job.Base.Coefficients = {179.31f, 89.17f, 91.13f, 0.37f};
    job.Base.StepCount = 65535;
    job.Motion.Sweeps = {SweepRange{SweptSetting::B, 89.17, 90.17}};
    job.Frames = 30;
    job.Jobs = jobs;
    JobMemory(state, job, dir);
}

// The time to the first of 100,000 SVG frames of 65,535 samples each: the
// checks that no frame is a single point come first, on the run's threads.
void SvgFirstFrame(benchmark::State& state)
{
    const fs::path dir = fs::temp_directory_path() / ("sinevane-sweep-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    RenderJob job;
    job.Base.FigureType = 2;
    job.Base.Coefficients = {3, 5, 7, 0};
    job.Base.StepCount = 65535;
    job.Motion.Sweeps = {SweepRange{SweptSetting::D, 0, 360}};
    job.Frames = 100000;
    job.Output = OutputKind::Frames;
    job.Format = ImageFormat::Svg;
    job.Size = 100;
    job.FrameNames = FramePattern::Parse((dir / "f-%06d.svg").string());
    job.Jobs = DefaultJobs();
    double firstMs = 0;
    for (auto _ : state) {
        JobControl control;
        const auto start = std::chrono::steady_clock::now();
        std::jthread watch([&](std::stop_token over) {
            while (!over.stop_requested() && control.FramesDone == 0) std::this_thread::sleep_for(1ms);
            firstMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            control.Stop = true; // the frames in hand are finished
        });
        RunRenderJob(job, control);
        watch.request_stop();
    }
    fs::remove_all(dir);
    state.counters["first_frame_ms"] = firstMs;
}

// The figure the program starts with, its second coefficient swept over
// `frames` frames at 800 on two threads: as a video or as PNG frame files.
RenderJob TypicalSweep(const fs::path& dir, const std::string& extension, int frames)
{
    RenderJob job;
    job.Motion.Sweeps = {SweepRange{SweptSetting::B, 85, 95}};
    job.Frames = frames;
    job.Format = FormatOfName("sweep." + extension)->Format;
    job.Output = FormatInfo(job.Format).Animation ? OutputKind::Animation : OutputKind::Frames;
    job.Path = (dir / ("sweep." + extension)).string();
    job.FrameNames = FramePattern::Parse((dir / ("sweep-%04d." + extension)).string());
    job.Jobs = 2;
    return job;
}

// Whole processes, the video's against the frame files'; and the video's peak
// memory at 300 and at 3,000 frames, which must stay flat.
void TypicalSweepProcess(benchmark::State& state, const std::string& extension, int frames)
{
    const fs::path dir = BenchFolder();
    const RenderJob job = TypicalSweep(dir, extension, frames);
    double peakMb = 0;
    for (auto _ : state) {
        const std::optional<double> peak = RunInChild(job);
        if (!peak) {
            state.SkipWithError("the sweep failed");
            break;
        }
        peakMb = std::max(peakMb, *peak);
        state.PauseTiming();
        fs::remove_all(dir);
        fs::create_directories(dir);
        state.ResumeTiming();
    }
    fs::remove_all(dir);
    state.counters["peak_rss_mb"] = peakMb;
    state.counters["frames_per_second"] =
        benchmark::Counter(double(frames) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void SweepBmpFrames(benchmark::State& state) { SweepToOutput(state, OutputKind::Frames, "bmp"); }
void SweepPngFrames(benchmark::State& state) { SweepToOutput(state, OutputKind::Frames, "png"); }
void SweepPngStream(benchmark::State& state) { SweepToOutput(state, OutputKind::Stream, "png"); }
void SweepWebP(benchmark::State& state) { SweepToOutput(state, OutputKind::Animation, "webp"); }
void SweepGif(benchmark::State& state) { SweepToOutput(state, OutputKind::Animation, "gif"); }

} // namespace

#define SWEEP_BENCHMARK(name) \
    BENCHMARK(name)->ArgName("jobs")->UseRealTime()->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond)

// The frame files on one thread: the pair whose times are compared.
BENCHMARK_CAPTURE(SweepToOutput, png_frames, OutputKind::Frames, std::string("png"), 1)
    ->Name("Sweep/png_frames")->UseRealTime()->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SweepToOutput, bmp_frames, OutputKind::Frames, std::string("bmp"), 1)
    ->Name("Sweep/bmp_frames")->UseRealTime()->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
SWEEP_BENCHMARK(SweepBmpFrames)->Arg(2);
// 300 frames of the typical figure at 800 on two threads, as whole processes:
// the MP4 within twice the PNG frames' time.
BENCHMARK_CAPTURE(TypicalSweepProcess, mp4, std::string("mp4"), 300)
    ->Name("Sweep/mp4_frames")->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TypicalSweepProcess, png, std::string("png"), 300)
    ->Name("Sweep/png_frames_300")->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TypicalSweepProcess, webm, std::string("webm"), 300)
    ->Name("Sweep/webm_frames")->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
// The MP4's peak at 3,000 frames within 1.2 times its peak at 300.
BENCHMARK_CAPTURE(TypicalSweepProcess, mp4_300, std::string("mp4"), 300)
    ->Name("Sweep/mp4_frames_300_memory")->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(TypicalSweepProcess, mp4_3000, std::string("mp4"), 3000)
    ->Name("Sweep/mp4_frames_3000_memory")->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
// A thousand frames on two threads: the animated WebP's peak within 1.5 times the PNG frames'.
BENCHMARK_CAPTURE(SweepMemory, webp, OutputKind::Animation, std::string("webp"), 1000)
    ->Name("Sweep/webp_frames_1000_memory")->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(SweepMemory, png, OutputKind::Frames, std::string("png"), 1000)
    ->Name("Sweep/png_frames_1000_memory")->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
// SVG drawings: 30 frames of the densest figure at 800, on two threads and
// on as many as asked; the first of a long run's frames.
BENCHMARK_CAPTURE(SvgSweepMemory, jobs_2, 2)->Name("Sweep/svg_frames_30_memory/jobs:2")->Iterations(1)->UseRealTime()
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(SvgSweepMemory, jobs_256, 256)->Name("Sweep/svg_frames_30_memory/jobs:256")->Iterations(1)
    ->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK(SvgFirstFrame)->Name("Sweep/svg_first_frame")->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
SWEEP_BENCHMARK(SweepPngFrames)->Arg(2);
SWEEP_BENCHMARK(SweepPngStream)->Arg(1)->Arg(2);
SWEEP_BENCHMARK(SweepWebP)->Arg(1)->Arg(2);
SWEEP_BENCHMARK(SweepGif)->Arg(1)->Arg(2);

BENCHMARK_MAIN();
