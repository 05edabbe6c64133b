#include "export/svg_writer.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/decimal_text.h"
#include "core/file_io.h"
#include "renderer/grid_lines.h"
#include "export/image_output.h"
#include "core/quoted.h"
#include "core/settings_link.h"
#include "export/picture_settings.h"
#include "core/render_figure.h"
#include "renderer/renderer.h"
#include "renderer/view_projection.h"
#include "export/svg_curve.h"
#include "export/surface_view.h"
#include "export/text_output.h"

namespace sinevane {

const char* const SinglePointReason = "the figure is a single point";

namespace {

// Fixed to `decimals` places, trailing zeros and a lone minus of zero dropped.
std::string Number(double v, int decimals = 2)
{
    std::string s = FixedText(v, decimals);
    // Zeros are cut only behind a point: with no decimals, "100" would otherwise shrink to "1".
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    // Tested after the trimming, when "-0.00" has already become "-0".
    if (s == "-0") s = "0";
    return s;
}

// The top byte is masked off, so 0xFF3366CC gives "#3366cc" and the text always fits the eight
// bytes with its terminator.
std::string Colour(uint32_t word)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%06x", unsigned(word & 0xFFFFFF));
    return text;
}

std::string Point(double column, double row) { return Number(column) + "," + Number(row); }

// Leaves the group open: the caller writes the closing tag, and `attributes` must start with a
// space of its own.
void Layer(TextOutput& svg, const char* name, const std::string& attributes)
{
    svg << "<g id=\"" << name << "\" inkscape:groupmode=\"layer\" inkscape:label=\"" << name << "\"" << attributes
        << ">\n";
}

// Each line once, as the renderer places it; a depth-axis line's colour
// follows its depth from one end to the other.
void Grid(TextOutput& svg, const SurfaceScale& scale, const FigureView& view)
{
    const std::vector<GridStroke> strokes = view.IsDefault() ? GridStrokes(scale) : TurnedGridStrokes(scale, view);
    Layer(svg, "grid", " fill=\"none\" stroke-width=\"" + Number(scale.Unit) + "\"");
    int gradients = 0;
    for (const GridStroke& s : strokes) {
        std::string stroke = Colour(s.Colour1);
        if (s.Colour1 != s.Colour2) {
            const std::string id = "depth" + std::to_string(++gradients);
            svg << "<linearGradient id=\"" << id << "\" gradientUnits=\"userSpaceOnUse\" x1=\"" << Number(s.Column1)
                << "\" y1=\"" << Number(s.Row1) << "\" x2=\"" << Number(s.Column2) << "\" y2=\"" << Number(s.Row2)
                << "\"><stop offset=\"0\" stop-color=\"" << Colour(s.Colour1)
                << "\"/><stop offset=\"1\" stop-color=\"" << Colour(s.Colour2) << "\"/></linearGradient>\n";
            stroke = "url(#" + id + ")";
        }
        svg << "<path d=\"M" << Point(s.Column1, s.Row1) << "L" << Point(s.Column2, s.Row2) << "\" stroke=\""
            << stroke << "\"/>\n";
    }
    svg << "</g>\n";
}

// Each run as a path written as the walk finds it.
class Paths final : public RunSink {
public:
    explicit Paths(TextOutput& svg) : svg_(svg) {}

    void Start(const CurvePoint& first) override
    {
        svg_ << "<path d=\"M" << Point(first.Column, first.Row);
        points_ = 1;
    }
    void Next(const CurvePoint& point) override
    {
        svg_ << (points_++ == 1 ? "L" : " ") << Point(point.Column, point.Row);
    }
    void End() override
    {
        if (points_ == 1) svg_ << "h0"; // a dot: round caps on a line of no length
        svg_ << "\"/>\n";
    }

private:
    TextOutput& svg_;
    int points_ = 0;
};

// Each band's runs as paths, kept apart until the walk ends.
class BandPaths final : public RunSink {
public:
    explicit BandPaths(std::size_t bands) : paths_(bands) {}

    void StartBand(int band) override { band_ = std::size_t(band); }
    void Start(const CurvePoint& first) override
    {
        paths_[band_] += "<path d=\"M" + Point(first.Column, first.Row);
        points_ = 1;
    }
    void Next(const CurvePoint& point) override
    {
        paths_[band_] += (points_++ == 1 ? "L" : " ") + Point(point.Column, point.Row);
    }
    void End() override { paths_[band_] += points_ == 1 ? "h0\"/>\n" : "\"/>\n"; }

    const std::string& Of(std::size_t band) const { return paths_[band]; }

private:
    std::vector<std::string> paths_;
    std::size_t band_ = 0;
    int points_ = 0;
};

std::string StrokeAttributes(uint32_t colour, double width)
{
    return " fill=\"none\" stroke=\"" + Colour(colour) + "\" stroke-width=\"" + Number(width) +
           "\" stroke-linecap=\"round\" stroke-linejoin=\"round\"";
}

// Lighter inks first, so that a darker pen drawn over them hides least.
double Lightness(uint32_t c)
{
    return 0.2126 * double((c >> 16) & 0xFF) + 0.7152 * double((c >> 8) & 0xFF) + 0.0722 * double(c & 0xFF);
}

// A layer for each band the picture shows, coloured as the band's pen shows
// at its middle, in the order a plotter takes them.
bool BandedCurve(TextOutput& svg, const TracedFigure& figure, const Renderer* depths, double width,
                 std::optional<uint32_t> unlike, const std::atomic<bool>* stop)
{
    const PenReach pen = ReachOf(figure.FigurePen);
    BandPaths paths(figure.BandColours.size());
    if (!WalkRuns(figure, depths, paths, stop)) return false;
    std::vector<std::pair<uint32_t, std::size_t>> layers; // colour, band
    for (std::size_t band = 0; band < figure.BandColours.size(); ++band) {
        if (paths.Of(band).empty()) continue;
        const Pen bandPen(figure.FigurePen.Shape(), figure.BandColours[band], figure.FigurePen.Scale());
        layers.emplace_back(CentreColour(bandPen, pen, unlike), band);
    }
    std::stable_sort(layers.begin(), layers.end(),
                     [](const auto& a, const auto& b) { return Lightness(a.first) > Lightness(b.first); });
    for (const auto& [colour, band] : layers) {
        const std::string name = "band " + std::to_string(band + 1);
        svg << "<g id=\"band" << std::to_string(band + 1) << "\" inkscape:groupmode=\"layer\" inkscape:label=\""
            << name << " " << Colour(colour) << "\"" << StrokeAttributes(colour, width) << ">\n"
            << paths.Of(band) << "</g>\n";
    }
    return true;
}

bool Curve(TextOutput& svg, const TracedFigure& figure, const Renderer* depths, const SvgOptions& options,
           const std::atomic<bool>* stop)
{
    const PenReach pen = ReachOf(figure.FigurePen);
    const double width = options.StrokeWidth.value_or(pen.Width);
    // The colour the picture shows at the pen's middle, never the background's.
    const std::optional<uint32_t> unlike =
        options.Backdrop == Background::Opaque ? std::optional(White) : std::nullopt;
    if (figure.Chooser) return BandedCurve(svg, figure, depths, width, unlike, stop);
    Layer(svg, "curve", StrokeAttributes(CentreColour(figure.FigurePen, pen, unlike), width));
    Paths paths(svg);
    if (!WalkRuns(figure, depths, paths, stop)) return false;
    svg << "</g>\n";
    return true;
}

// The physical size, in millimetres at 96 dots an inch to four places, just
// short of `side` pixels: readers that round the size up to whole pixels
// then make `side`, and so do those that round it to the nearest.
std::string Millimetres(int side)
{
    // side * 25.4 / 96 mm is side * 15875 / 6 ten-thousandths.
    const long long tenThousandths = (static_cast<long long>(side) * 15875 - 1) / 6;
    return Number(double(tenThousandths) / 10000, 4) + "mm";
}

bool Write(const TracedFigure& figure, const Renderer* depths, const DrawingSettings& settings,
           const SvgOptions& options, ByteSink& out, const std::atomic<bool>* stop)
{
    const int side = figure.Scale.Side;
    const std::string mm = Millimetres(side);
    TextOutput svg(out);
    svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" "
           "xmlns:inkscape=\"http://www.inkscape.org/namespaces/inkscape\" version=\"1.1\" width=\""
        << mm << "\" height=\"" << mm << "\" viewBox=\"0 0 " << std::to_string(side) << " " << std::to_string(side)
        << "\">\n";
    svg << "<metadata>" << LinkElement(SettingsLink(settings)) << "</metadata>\n";
    if (options.Backdrop == Background::Opaque) {
        Layer(svg, "background", "");
        svg << "<rect width=\"" << std::to_string(side) << "\" height=\"" << std::to_string(side)
            << "\" fill=\"#ffffff\"/>\n</g>\n";
    }
    if (settings.Grid) Grid(svg, figure.Scale, settings.View);
    if (!Curve(svg, figure, depths, options, stop)) return false;
    svg << "</svg>\n";
    svg.Flush();
    return true;
}

} // namespace

void WriteSvg(const Renderer& rendered, const DrawingSettings& settings, const SvgOptions& options, ByteSink& out)
{
    const bool keep = options.Hidden == HiddenLines::Keep;
    Write(TracedBy(rendered, settings.FigureType, settings.Smooth), keep ? nullptr : &rendered, settings, options, out,
          nullptr);
}

namespace {

// Draws what a drawing needs and hands `out` the writer of its text, which
// returns false when the stop ended it.
template <class Out>
bool Drawing(const DrawingSettings& settings, const SvgOptions& options, int side, const std::string& path,
             const std::atomic<bool>* stop, Renderer* renderer, Out&& out)
{
    const auto& k = settings.Coefficients;
    const std::array<float, 4> angles = RadiansPerSample(k[0], k[1], k[2], k[3]);
    // Removing hidden lines needs the figure's depths; keeping them, its samples.
    std::optional<SampledFigure> sampled;
    std::unique_ptr<Renderer> own;
    if (options.Hidden == HiddenLines::Keep) {
        sampled.emplace(settings, side);
    } else {
        if (!renderer || renderer->Side() != side) renderer = (own = MakeRenderer(side)).get();
        try {
            RenderFigure(*renderer, settings, stop);
        } catch (const RenderStopped&) {
            return false;
        }
    }
    if (SinglePoint(settings.FigureType, angles, settings.StepCount)) {
        throw FileError("Cannot save " + Quoted(path) + ": " + SinglePointReason);
    }
    const TracedFigure figure = sampled ? sampled->Traced() : TracedBy(*renderer, settings.FigureType, settings.Smooth);
    return out([&](ByteSink& sink) { return Write(figure, sampled ? nullptr : renderer, settings, options, sink, stop); });
}

} // namespace

bool SaveSvg(const DrawingSettings& settings, const SvgOptions& options, int side, const std::string& path,
             const std::atomic<bool>* stop, Renderer* renderer)
{
    return Drawing(settings, options, side, path, stop, renderer, [&](const auto& write) {
        // A walk the stop ended leaves the file unfinished, and so no file.
        return WriteWhole(path, stop, [&](FileSink& file) { write(file); });
    });
}

std::vector<std::byte> EncodeSvg(const DrawingSettings& settings, const SvgOptions& options, int side,
                                 const std::string& name)
{
    MemorySink memory;
    Drawing(settings, options, side, name, nullptr, nullptr, [&](const auto& write) { return write(memory); });
    return std::move(memory.Bytes);
}

} // namespace sinevane
