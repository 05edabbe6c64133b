// The typical figure's 800 x 800 surface encoded in each format, with Qt's
// PNG writer at its default settings as the base line. Processor time; the
// counter "bytes" is the encoded size, "png_qt_ratio" Encode/png's time and
// size against Qt's, measured in the same run. Export/svg_heavy draws the
// heaviest unrepeated figure and writes its SVG drawing, against the raster
// render alone (Export/svg_heavy_raster); its counter "raster_ratio" is the
// ratio of the two, measured in the same run; Export/svg_dense does the same
// for the densest figure. Export/svg_keep/800 and /8192 keep hidden lines,
// which draws no raster.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <memory>

#include "export/image_output.h"
#include "export/mesh_output.h"
#include "core/render_figure.h"
#include "renderer/renderer.h"
#include "app/surface_image.h"
#include "export/surface_view.h"
#include "export/svg_writer.h"

namespace {

using namespace sinevane;

// The figure is drawn once, on the first call, and kept for the life of the process, so that each
// encoder reads the same pixels. The reference is const because a caller that drew on this
// renderer would change the input of the benchmarks after it.
const Renderer& TypicalFigure()
{
    static const std::unique_ptr<Renderer> renderer = [] {
        auto r = std::make_unique<Renderer>();
        DrawingSettings s;
        s.Coefficients = {3, 5, 7, 0};
        s.StepCount = 400;
        RenderFigure(*r, s);
        return r;
    }();
    return *renderer;
}

// Encodes into memory, so no disk time counts. EncodeQt times this whole function, SurfaceImage
// included; EncodeOurs calls it once for its size.
QByteArray QtPng()
{
    // The buffer writes through a pointer to bytes, so bytes is declared first and outlives it.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    SurfaceImage(TypicalFigure().FigureBitmap()).save(&buffer, "PNG");
    return bytes;
}

void EncodeOurs(benchmark::State& state, ImageFormat format)
{
    // The view is taken before the loop: the loop times the encoding alone, not the drawing of the
    // figure.
    const ImageView view = SurfaceView(TypicalFigure());
    std::size_t size = 0;
    for (auto _ : state) {
        const std::vector<std::byte> bytes = EncodeImage(format, view);
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["bytes"] = double(size);
    // Qt's file is made after the loop, outside the measured time. 90 bytes against Qt's 100 give
    // 0.9, so a value below 1 means the smaller file is ours.
    if (format == ImageFormat::Png) state.counters["size_vs_qt"] = double(size) / double(QtPng().size());
}

void EncodeQt(benchmark::State& state)
{
    qsizetype size = 0;
    for (auto _ : state) {
        const QByteArray bytes = QtPng();
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["bytes"] = double(size);
}

// Both SVG benchmarks take their settings from here, since their times compare only for one and
// the same figure. The coefficients 179, 89 and 91 share no common factor, while 180, 90 and 90
// would share 90.
DrawingSettings HeaviestUnrepeated()
{
    DrawingSettings s;
    s.Coefficients = {179, 89, 91, 0};
    s.StepCount = 1000;
    s.Smooth = true;
    s.Grid = true;
    return s;
}

// Mean elapsed seconds of one call: five calls in 0.4 s give 0.08. The count is the divisor, so it
// must be above zero.
double Seconds(const std::function<void()>& work, int times)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < times; ++i) work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / times;
}

// A figure drawn as an SVG, with the time of its raster alone beside it.
void SvgDrawing(benchmark::State& state, const DrawingSettings& s, int ratioRuns)
{
    Renderer renderer;
    std::size_t size = 0;
    const auto drawing = [&] {
        RenderFigure(renderer, s);
        MemorySink out;
        WriteSvg(renderer, s, {}, out);
        size = out.Bytes.size();
        benchmark::DoNotOptimize(out.Bytes.data());
    };
    for (auto _ : state) drawing();
    state.counters["bytes"] = double(size);
    state.counters["raster_ratio"] =
        Seconds(drawing, ratioRuns) / Seconds([&] { RenderFigure(renderer, s); }, ratioRuns);
}

void SvgHeavy(benchmark::State& state) { SvgDrawing(state, HeaviestUnrepeated(), 5); }

void SvgHeavyRaster(benchmark::State& state)
{
    const DrawingSettings s = HeaviestUnrepeated();
    Renderer renderer;
    for (auto _ : state) RenderFigure(renderer, s);
}

// The densest figure: 65,535 samples, far apart.
DrawingSettings Dense()
{
    DrawingSettings s;
    s.Coefficients = {179.31f, 89.17f, 91.13f, 0.37f};
    s.StepCount = 65535;
    s.Smooth = true;
    s.Grid = true;
    return s;
}

void SvgDense(benchmark::State& state) { SvgDrawing(state, Dense(), 2); }

// Kept hidden lines need no raster: the same time at any size.
void SvgKeep(benchmark::State& state)
{
    const DrawingSettings s = Dense();
    const std::string path = std::filesystem::temp_directory_path() /
                             ("sinevane-export-bench-" + std::to_string(::getpid()) + ".svg");
    for (auto _ : state) SaveSvg(s, {std::nullopt, HiddenLines::Keep, Background::Opaque}, int(state.range(0)), path);
    state.counters["bytes"] = double(std::filesystem::file_size(path));
    std::filesystem::remove(path);
}

// The STL of the 65,535-sample figure against its raster render, both timed
// in the same run: "raster_ratio" is the STL's time over the render's. The
// plain name is the mesh on its flat base; "_round" the tube without one.
DrawingSettings MaxStepsFigure()
{
    DrawingSettings s;
    s.FigureType = 2;
    s.Coefficients = {0.01f, 0.02f, 0.03f, 0.04f};
    // The largest count that 16 bits can hold.
    s.StepCount = 65535;
    s.Smooth = 1;
    return s;
}

void StlMaxSteps(benchmark::State& state, MeshBase base)
{
    const DrawingSettings settings = MaxStepsFigure();
    std::size_t triangles = 0, size = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const TubeMesh mesh = FigureMesh(settings, DefaultMeshSize, base);
        const std::vector<std::byte> bytes = EncodeMesh(ImageFormat::Stl, mesh);
        triangles = mesh.Triangles.size();
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.data());
    }
    const double stl = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() /
                       double(state.iterations());
    Renderer renderer;
    RenderFigure(renderer, settings); // warm
    const double raster = 1000 * Seconds([&] { RenderFigure(renderer, settings); }, 20);
    state.counters["triangles"] = double(triangles);
    state.counters["bytes"] = double(size);
    state.counters["raster_ms"] = raster;
    state.counters["raster_ratio"] = stl / raster;
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::RegisterBenchmark("Encode/png", EncodeOurs, ImageFormat::Png)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Encode/png_qt", EncodeQt)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Encode/gif", EncodeOurs, ImageFormat::Gif)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Encode/webp", EncodeOurs, ImageFormat::WebP)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Encode/bmp", EncodeOurs, ImageFormat::Bmp)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Export/svg_heavy", SvgHeavy)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Export/svg_heavy_raster", SvgHeavyRaster)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Export/stl_max_steps", StlMaxSteps, MeshBase::Flat)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Export/stl_max_steps_round", StlMaxSteps, MeshBase::None)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Export/svg_dense", SvgDense)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Export/svg_keep", SvgKeep)->Arg(800)->Arg(8192)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
