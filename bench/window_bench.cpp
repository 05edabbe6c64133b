// The whole paint command as the window runs it for a held value box, from the
// handler to the pixels on the drawing area's backing store (offscreen
// platform): render, copy the surface to the drawing area, show it. Each one
// reports its speed-up over the plain renderer's render alone, at 800. With
// QT_SCALE_FACTOR=2 the window draws its figure at 1600, and the names end in
// "/2x".
// Playback/heavy_frame: the animation panel's playback, from the tick at which
// a frame is due to its pixels on the drawing area's backing store, for the
// heaviest figure that does not repeat itself, every frame a new value of d,
// which this figure does not use.
// Drag/heavy_frame (at QT_SCALE_FACTOR=2 only, where the window draws at
// 1600): one mouse move of a drag on the drawing area over that figure, from
// the event to the turned figure's pixels on the backing store.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>
#include <QComboBox>
#include <QSpinBox>

#include <chrono>

#include <memory>
#include <string>

#include "app/animation_panel.h"
#include "app/main_window.h"
#include "window_probe.h"
#include "plain_timing.h"
#include "renderer/renderer.h"

namespace {

using namespace sinevane;

void PaintCommand(benchmark::State& state, const std::string& name, const DrawingSettings& figure)
{
    auto renderer = std::make_unique<Renderer>(DrawingAreaSide());
    TForm1 form(*renderer);
    form.show();
    QCoreApplication::processEvents();
    auto& s = test::SettingsOf(form);
    s.FigureType = figure.FigureType;
    s.Coefficients = figure.Coefficients;
    s.StepCount = figure.StepCount;
    s.Smooth = figure.Smooth;
    s.Grid = figure.Grid;
    const double plain = bench::PlainSecondsPerFigure(name, s);
    const double start = bench::CpuSeconds();
    for (auto _ : state) {
        form.PaintFigure();
        QCoreApplication::processEvents(); // the blit of the drawing area
    }
    const double seconds = bench::CpuSeconds() - start;
    state.counters["plain_render_ms"] = plain * 1e3;
    state.counters["speedup"] = plain / (seconds / double(state.iterations()));
}

DrawingSettings Figure(float a, float b, float c, uint16_t steps, bool smooth, bool grid)
{
    DrawingSettings s;
    s.FigureType = 1;
    s.Coefficients = {a, b, c, 0};
    s.StepCount = steps;
    s.Smooth = smooth;
    s.Grid = grid;
    return s;
}

// The window as the program makes it, shown, with the heaviest figure that
// does not repeat itself in its settings.
struct HeavyWindow {
    HeavyWindow()
    {
        form.show();
        auto& s = test::SettingsOf(form);
        s.Coefficients = {179, 89, 91, 0};
        s.StepCount = 1000;
        s.Smooth = true;
        s.Grid = true;
    }
    std::unique_ptr<Renderer> renderer = std::make_unique<Renderer>(DrawingAreaSide());
    TForm1 form{*renderer};
};

void PlaybackFrame(benchmark::State& state)
{
    HeavyWindow window;
    TForm1& form = window.form;
    form.OpenAnimationPanel();
    AnimationPanel& panel = *form.Animation();
    QCoreApplication::processEvents();
    // Figure 1 has no d: each frame is a new value and still this very figure
    // (a swept b would leave it for its slower neighbours).
    panel.Value->setCurrentIndex(3);
    panel.Frames->setValue(100000);
    panel.Fps->setValue(25);
    auto now = AnimationPanel::Clock::now();
    panel.Now = [&now] { return now; };
    panel.Play();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        now += std::chrono::milliseconds(40); // the next frame falls due
        panel.Tick();
        QCoreApplication::processEvents(); // the blit of the drawing area
    }
    panel.Pause();
}

void DragFrame(benchmark::State& state)
{
    HeavyWindow window;
    TForm1& form = window.form;
    form.PaintFigure();
    QCoreApplication::processEvents();
    CanvasWidget* area = test::Parts(form).PaintBox1;
    const auto send = [area](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent event(type, at, area->mapToGlobal(at), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(area, &event);
    };
    const QPoint from(400, 400);
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    int step = 0;
    for (auto _ : state) {
        // Every move a new place, so every move a new view to draw.
        step = step % 200 + 1;
        send(QEvent::MouseMove, from + QPoint(step, step / 2), Qt::NoButton, Qt::LeftButton);
        QCoreApplication::processEvents(); // the blit of the drawing area
    }
    send(QEvent::MouseButtonRelease, from, Qt::LeftButton, Qt::NoButton);
    state.counters["side"] = DrawingAreaSide();
}

void Register(const std::string& figure, const DrawingSettings& settings)
{
    const int scale = DrawingAreaSide() / SurfaceSize;
    const std::string name = "PaintCommand/" + figure + (scale > 1 ? "/" + std::to_string(scale) + "x" : "");
    benchmark::RegisterBenchmark(name.c_str(), [name, settings](benchmark::State& state) {
        PaintCommand(state, name, settings);
    })->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Register("typical", Figure(3, 5, 7, 400, false, false));
    Register("heaviest", Figure(180, 90, 90, 1000, true, true));
    benchmark::RegisterBenchmark("Playback/heavy_frame", PlaybackFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
    if (DrawingAreaSide() == 2 * SurfaceSize) {
        benchmark::RegisterBenchmark("Drag/heavy_frame", DragFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
