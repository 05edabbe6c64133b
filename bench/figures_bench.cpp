// Time per figure and stamps per second for a typical and the heaviest figure.
#include <benchmark/benchmark.h>

#include <memory>

#include "renderer.h"

namespace {

using sinevane::Renderer;

struct Figure {
    uint8_t type;
    float a, b, c, d;
    uint16_t steps;
    uint8_t pen;
    bool smooth, grid;
};

void DrawRepeatedly(benchmark::State& state, const Figure& f)
{
    auto renderer = std::make_unique<Renderer>();
    renderer->SetAngles(f.a, f.b, f.c, f.d);
    renderer->SetSmooth(f.smooth);
    renderer->SetGrid(f.grid);
    renderer->SetSteps(f.steps);
    renderer->SelectPen(f.pen, 0xFFFFFF);
    const uint64_t before = renderer->StampsMade;
    for (auto _ : state) {
        renderer->DrawFigure(f.type);
        benchmark::DoNotOptimize(renderer->FigureBitmap.Words().data());
    }
    const double stamps = double(renderer->StampsMade - before);
    state.counters["stamps_per_figure"] = stamps / double(state.iterations());
    state.counters["stamps_per_second"] = benchmark::Counter(stamps, benchmark::Counter::kIsRate);
}

void TypicalFigure(benchmark::State& state) { DrawRepeatedly(state, {1, 3, 5, 7, 0, 400, 1, false, false}); }
void TypicalFigureSmooth(benchmark::State& state) { DrawRepeatedly(state, {1, 3, 5, 7, 0, 400, 1, true, false}); }
void HeaviestFigure(benchmark::State& state) { DrawRepeatedly(state, {1, 180, 90, 90, 0, 1000, 1, true, true}); }

void StampBall(benchmark::State& state)
{
    auto renderer = std::make_unique<Renderer>();
    renderer->SelectPen(1, 0xFFFFFF);
    renderer->ClearFigure();
    int16_t z = -125;
    for (auto _ : state) {
        renderer->StampPen(385, 385, z);
        z = z >= 125 ? -125 : int16_t(z + 1);
    }
    state.counters["stamps_per_second"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(TypicalFigure)->Unit(benchmark::kMillisecond);
BENCHMARK(TypicalFigureSmooth)->Unit(benchmark::kMillisecond);
BENCHMARK(HeaviestFigure)->Unit(benchmark::kMillisecond);
BENCHMARK(StampBall);

BENCHMARK_MAIN();
