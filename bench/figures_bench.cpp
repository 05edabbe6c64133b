// Time per figure for the figures of the performance targets, and each one's
// speed-up over the plain renderer measured in the same run, both in processor
// time (the "CPU" column). Each figure of the targets is timed with the
// kernels the renderer chooses under its own name, and again under
// "<name>/<set>" with those of each instruction set the processor runs.
#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>
#include <string>
#include <string_view>

#include "plain_timing.h"
#include "core/render_figure.h"
#include "renderer/renderer.h"
#include "renderer/stamp_kernels.h"
#include "core/settings.h"

namespace {

using namespace sinevane;

// The two flags stand side by side, smooth before grid, and a swapped pair would still compile.
// Callers that leave out the pen get shape 1.
DrawingSettings Figure(uint8_t type, float a, float b, float c, float d, uint16_t steps, bool smooth, bool grid,
                       uint8_t pen = 1)
{
    DrawingSettings s;
    s.FigureType = type;
    s.Coefficients = {a, b, c, d};
    s.StepCount = steps;
    s.Smooth = smooth;
    s.Grid = grid;
    s.PenShape = pen;
    return s;
}

// The same figure seen from a turned view.
DrawingSettings Turned(DrawingSettings s, Projection kind)
{
    s.View.Azimuth = 30;
    s.View.Elevation = 20;
    s.View.Kind = kind;
    return s;
}

// The plain renderer draws the window's surface only: a figure on a surface
// of another side reports no speed-up.
// With `stoppable`, the figure is drawn as a save draws it, looking at a stop
// flag that is never set.
void DrawFigure(benchmark::State& state, const std::string& name, const DrawingSettings& settings, int side,
                bool stoppable)
{
    const std::atomic<bool> never{false};
    const double plain = side == SurfaceSize ? bench::PlainSecondsPerFigure(name, settings) : 0;
    auto renderer = std::make_unique<Renderer>(side);
    const uint64_t made = renderer->StampsMade(), skipped = renderer->StampsSkipped();
    const double start = bench::CpuSeconds();
    for (auto _ : state) {
        RenderFigure(*renderer, settings, stoppable ? &never : nullptr);
        benchmark::DoNotOptimize(renderer->FigureBitmap().Stored());
    }
    const double seconds = bench::CpuSeconds() - start;
    const auto figures = double(state.iterations());
    if (plain > 0) {
        state.counters["plain_ms"] = plain * 1e3;
        state.counters["speedup"] = plain / (seconds / figures);
    }
    state.counters["stamps_per_figure"] = double(renderer->StampsMade() - made) / figures;
    state.counters["stamps_run_per_figure"] =
        double((renderer->StampsMade() - made) - (renderer->StampsSkipped() - skipped)) / figures;
}

void Register(const char* name, const DrawingSettings& settings, int side = SurfaceSize, bool stoppable = false)
{
    benchmark::RegisterBenchmark(name, [name, settings, side, stoppable](benchmark::State& state) {
        DrawFigure(state, name, settings, side, stoppable);
    })->Unit(benchmark::kMillisecond);
}

// One picture on one thread and split into bands on two: wall-clock time,
// since the processor time of two threads adds up.
void RegisterLarge(const std::string& name, const DrawingSettings& settings, int side)
{
    for (const int threads : {1, 2}) {
        const std::string full = name + "/threads:" + std::to_string(threads);
        benchmark::RegisterBenchmark(full.c_str(), [settings, side, threads](benchmark::State& state) {
            auto renderer = std::make_unique<Renderer>(side);
            renderer->SetThreads(threads);
            const uint64_t made = renderer->StampsMade(), skipped = renderer->StampsSkipped();
            for (auto _ : state) {
                RenderFigure(*renderer, settings);
                benchmark::DoNotOptimize(renderer->FigureBitmap().Stored());
            }
            const auto figures = double(state.iterations());
            state.counters["stamps_per_figure"] = double(renderer->StampsMade() - made) / figures;
            state.counters["stamps_run_per_figure"] =
                double((renderer->StampsMade() - made) - (renderer->StampsSkipped() - skipped)) / figures;
        })->Unit(benchmark::kMillisecond);
    }
}

// With the kernels of one instruction set, whichever the renderer would choose.
void RegisterWithKernels(const std::string& name, const DrawingSettings& settings, const std::string& set)
{
    benchmark::RegisterBenchmark((name + "/" + set).c_str(), [name, settings, set](benchmark::State& state) {
        const std::string chosen(ChosenKernelSet());
        UseKernelSet(set);
        DrawFigure(state, name, settings, SurfaceSize, false);
        UseKernelSet(chosen);
    })->Unit(benchmark::kMillisecond);
}

// A figure in colour bands beside the same figure in its one pen colour,
// the latter timed for as many figures right after: "ratio" is the cost of
// the bands. With a set's name, on the kernels of that set.
void RegisterBands(const std::string& name, const DrawingSettings& oneColour, const CurveColours& colours,
                   const std::string& set = {})
{
    DrawingSettings banded = oneColour;
    banded.Colours = colours;
    const std::string full = set.empty() ? name : name + "/" + set;
    benchmark::RegisterBenchmark(full.c_str(), [banded, oneColour, set](benchmark::State& state) {
        const std::string chosen(ChosenKernelSet());
        if (!set.empty()) UseKernelSet(set);
        auto renderer = std::make_unique<Renderer>();
        RenderFigure(*renderer, banded); // the band pens, built once
        const double start = bench::CpuSeconds();
        for (auto _ : state) {
            RenderFigure(*renderer, banded);
            benchmark::DoNotOptimize(renderer->FigureBitmap().Stored());
        }
        const double bands = bench::CpuSeconds() - start;
        const double oneStart = bench::CpuSeconds();
        for (benchmark::IterationCount i = 0; i < state.iterations(); ++i) {
            RenderFigure(*renderer, oneColour);
            benchmark::DoNotOptimize(renderer->FigureBitmap().Stored());
        }
        const double one = bench::CpuSeconds() - oneStart;
        state.counters["one_colour_ms"] = one * 1e3 / double(state.iterations());
        state.counters["ratio"] = bands / one;
        UseKernelSet(chosen);
    })->Unit(benchmark::kMillisecond);
}

struct TargetFigure {
    const char* Name;
    DrawingSettings Settings;
};

const TargetFigure TargetFigures[] = {
    {"Figure/typical", Figure(1, 3, 5, 7, 0, 400, false, false)},
    {"Figure/typical_smooth", Figure(1, 3, 5, 7, 0, 400, true, false)},
    {"Figure/heaviest", Figure(1, 180, 90, 90, 0, 1000, true, true)},
    {"Figure/heaviest_unrepeated", Figure(1, 179, 89, 91, 0, 1000, true, true)},
    {"Figure/ring", Figure(3, 1, 7, 11, 13, 1000, true, true, 4)},
    {"Figure/max_steps", Figure(2, 0.01f, 0.02f, 0.03f, 0.04f, 65535, true, false)},
    {"Figure/worst", Figure(1, 179, 89, 91, 0, 65535, true, true)},
    // Each beside its default view's twin above, in the same run.
    {"Figure/heaviest_unrepeated_turned", Turned(Figure(1, 179, 89, 91, 0, 1000, true, true), Projection::Oblique)},
    {"Figure/max_steps_turned_perspective",
     Turned(Figure(2, 0.01f, 0.02f, 0.03f, 0.04f, 65535, true, false), Projection::Perspective)},
};

} // namespace

int main(int argc, char** argv)
{
    for (const TargetFigure& f : TargetFigures) Register(f.Name, f.Settings);
    Register("Figure/worst_stoppable", Figure(1, 179, 89, 91, 0, 65535, true, true), SurfaceSize, true);
    Register("Figure/typical_size1600", Figure(1, 3, 5, 7, 0, 400, false, false), 1600);
    Register("Figure/typical_size8000", Figure(1, 3, 5, 7, 0, 400, false, false), 8000);
    Register("Figure/typical_size3200", Figure(1, 3, 5, 7, 0, 400, false, false), 3200);
    // A coefficient with a fraction: the curve never closes, so every one of
    // its steps draws somewhere new.
    const DrawingSettings fractional = Figure(1, 179.01f, 89, 91, 0, 65535, true, true);
    Register("Figure/fractional_heavy", fractional);
    Register("Figure/fractional_heavy_size1600", fractional, 1600);
    Register("Figure/fractional_heavy_size3200", fractional, 3200);
    RegisterLarge("Figure/heaviest_unrepeated_size1600", Figure(1, 179, 89, 91, 0, 1000, true, true), 1600);
    RegisterLarge("Figure/heaviest_unrepeated_turned_size1600",
                  Turned(Figure(1, 179, 89, 91, 0, 1000, true, true), Projection::Oblique), 1600);
    RegisterLarge("Figure/heaviest_unrepeated_size3200", Figure(1, 179, 89, 91, 0, 1000, true, true), 3200);
    RegisterLarge("Figure/heaviest_unrepeated_size6400", Figure(1, 179, 89, 91, 0, 1000, true, true), 6400);
    RegisterLarge("Figure/max_steps_size6400", Figure(2, 0.01f, 0.02f, 0.03f, 0.04f, 65535, true, false), 6400);
    const DrawingSettings heaviest = Figure(1, 179, 89, 91, 0, 1000, true, true);
    const CurveColours along{ColourMode::Along, 0, 32};
    RegisterBands("Figure/heaviest_unrepeated_along", heaviest, along);
    for (const StampKernel& kernels : StampKernels()) {
        if (!kernels.Supported() || kernels.Name == std::string_view("plain")) continue;
        for (const TargetFigure& f : TargetFigures) RegisterWithKernels(f.Name, f.Settings, kernels.Name);
        RegisterBands("Figure/heaviest_unrepeated_along", heaviest, along, kernels.Name);
    }
    benchmark::AddCustomContext("kernels", std::string(ChosenKernelSet()));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
