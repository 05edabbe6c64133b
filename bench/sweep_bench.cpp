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

// The peak resident memory of a whole run, in a child process of its own so
// that no earlier benchmark's peak counts.
void JobMemory(benchmark::State& state, const RenderJob& job, const fs::path& dir)
{
    double peakMb = 0;
    for (auto _ : state) {
        const pid_t child = ::fork();
        if (child == 0) {
            JobControl control;
            ::_exit(RunRenderJob(job, control) == JobResult::Done ? 0 : 1);
        }
        int status = 0;
        rusage usage{};
        if (child < 0 || ::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0) {
            state.SkipWithError("the sweep failed");
            break;
        }
        peakMb = std::max(peakMb, double(usage.ru_maxrss) / 1024); // kilobytes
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
