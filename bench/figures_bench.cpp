// Time per figure for the figures of the performance targets, and each one's
// speed-up over the plain renderer measured in the same run, both in processor
// time (the "CPU" column).
#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>

#include "plain_timing.h"
#include "core/render_figure.h"
#include "renderer/renderer.h"
#include "core/settings.h"

namespace {

using namespace sinevane;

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

} // namespace

int main(int argc, char** argv)
{
    Register("Figure/typical", Figure(1, 3, 5, 7, 0, 400, false, false));
    Register("Figure/typical_smooth", Figure(1, 3, 5, 7, 0, 400, true, false));
    Register("Figure/heaviest", Figure(1, 180, 90, 90, 0, 1000, true, true));
    Register("Figure/heaviest_unrepeated", Figure(1, 179, 89, 91, 0, 1000, true, true));
    Register("Figure/ring", Figure(3, 1, 7, 11, 13, 1000, true, true, 4));
    Register("Figure/max_steps", Figure(2, 0.01f, 0.02f, 0.03f, 0.04f, 65535, true, false));
    Register("Figure/worst", Figure(1, 179, 89, 91, 0, 65535, true, true));
    Register("Figure/worst_stoppable", Figure(1, 179, 89, 91, 0, 65535, true, true), SurfaceSize, true);
    Register("Figure/typical_size1600", Figure(1, 3, 5, 7, 0, 400, false, false), 1600);
    Register("Figure/typical_size8000", Figure(1, 3, 5, 7, 0, 400, false, false), 8000);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
