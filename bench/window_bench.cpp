// The whole paint command as the window runs it for a held value box: render,
// copy the surface to the drawing area, show it.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <memory>

#include "main_window.h"
#include "renderer.h"

namespace {

using sinevane::TForm1;

void PaintCommand(benchmark::State& state, bool heaviest)
{
    auto renderer = std::make_unique<sinevane::Renderer>();
    TForm1 form(*renderer);
    form.show();
    QCoreApplication::processEvents();
    auto& s = form.Settings;
    s.Coefficients = heaviest ? std::array<float, 4>{180, 90, 90, 0} : std::array<float, 4>{3, 5, 7, 0};
    s.StepCount = heaviest ? 1000 : 400;
    s.Smooth = heaviest;
    s.Grid = heaviest;
    for (auto _ : state) {
        form.PaintFigure();
        QCoreApplication::processEvents(); // the blit of the drawing area
    }
}

void PaintTypicalFigure(benchmark::State& state) { PaintCommand(state, false); }
void PaintHeaviestFigure(benchmark::State& state) { PaintCommand(state, true); }

} // namespace

BENCHMARK(PaintTypicalFigure)->Unit(benchmark::kMillisecond);
BENCHMARK(PaintHeaviestFigure)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
