#include "export/svg_writer.h"

#include <cstdio>
#include <span>

#include "core/decimal_text.h"
#include "core/file_io.h"
#include "renderer/grid_lines.h"
#include "export/image_output.h"
#include "core/quoted.h"
#include "core/render_figure.h"
#include "renderer/renderer.h"
#include "export/svg_curve.h"
#include "export/text_output.h"

namespace sinevane {

const char* const SinglePointReason = "the figure is a single point";

namespace {

constexpr double MillimetresPerPixel = 25.4 / 96;

// Fixed to `decimals` places, trailing zeros and a lone minus of zero dropped.
std::string Number(double v, int decimals = 2)
{
    std::string s = FixedText(v, decimals);
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    if (s == "-0") s = "0";
    return s;
}

std::string Colour(uint32_t word)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%06x", unsigned(word & 0xFFFFFF));
    return text;
}

std::string Point(double column, double row) { return Number(column) + "," + Number(row); }

void Layer(TextOutput& svg, const char* name, const std::string& attributes)
{
    svg << "<g id=\"" << name << "\" inkscape:groupmode=\"layer\" inkscape:label=\"" << name << "\"" << attributes
        << ">\n";
}

// Each line once, as the renderer places it; a depth-axis line's colour
// follows its depth from one end to the other.
void Grid(TextOutput& svg, const SurfaceScale& scale)
{
    const std::vector<GridStroke> strokes = GridStrokes(scale);
    Layer(svg, "grid", " fill=\"none\" stroke-width=\"" + Number(scale.Unit) + "\"");
    int gradients = 0;
    for (const GridStroke& s : strokes) {
        std::string stroke = Colour(GridColour(s.Depth1));
        if (s.Depth1 != s.Depth2) {
            const std::string id = "depth" + std::to_string(++gradients);
            svg << "<linearGradient id=\"" << id << "\" gradientUnits=\"userSpaceOnUse\" x1=\"" << Number(s.Column1)
                << "\" y1=\"" << Number(s.Row1) << "\" x2=\"" << Number(s.Column2) << "\" y2=\"" << Number(s.Row2)
                << "\"><stop offset=\"0\" stop-color=\"" << Colour(GridColour(s.Depth1))
                << "\"/><stop offset=\"1\" stop-color=\"" << Colour(GridColour(s.Depth2)) << "\"/></linearGradient>\n";
            stroke = "url(#" + id + ")";
        }
        svg << "<path d=\"M" << Point(s.Column1, s.Row1) << "L" << Point(s.Column2, s.Row2) << "\" stroke=\""
            << stroke << "\"/>\n";
    }
    svg << "</g>\n";
}

void Curve(TextOutput& svg, const Renderer& rendered, const DrawingSettings& settings, const SvgOptions& options)
{
    const double width = options.StrokeWidth.value_or(ReachOf(rendered.FigurePen()).Width);
    Layer(svg, "curve",
          " fill=\"none\" stroke=\"" + Colour(settings.PenColor) + "\" stroke-width=\"" + Number(width) +
              "\" stroke-linecap=\"round\" stroke-linejoin=\"round\"");
    const bool keep = options.Hidden == HiddenLines::Keep;
    for (const CurveRun& run : CurveRuns(rendered, settings.FigureType, settings.Smooth, keep)) {
        svg << "<path d=\"M" << Point(run[0].Column, run[0].Row);
        if (run.size() == 1) svg << "h0"; // a dot: round caps on a line of no length
        for (std::size_t i = 1; i < run.size(); ++i) svg << (i == 1 ? "L" : " ") << Point(run[i].Column, run[i].Row);
        svg << "\"/>\n";
    }
    svg << "</g>\n";
}

} // namespace

void WriteSvg(const Renderer& rendered, const DrawingSettings& settings, const SvgOptions& options, ByteSink& out)
{
    const int side = rendered.Side();
    const std::string mm = Number(side * MillimetresPerPixel, 4) + "mm";
    TextOutput svg(out);
    svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" "
           "xmlns:inkscape=\"http://www.inkscape.org/namespaces/inkscape\" version=\"1.1\" width=\""
        << mm << "\" height=\"" << mm << "\" viewBox=\"0 0 " << std::to_string(side) << " " << std::to_string(side)
        << "\">\n";
    if (options.Backdrop == Background::Opaque) {
        Layer(svg, "background", "");
        svg << "<rect width=\"" << std::to_string(side) << "\" height=\"" << std::to_string(side)
            << "\" fill=\"#ffffff\"/>\n</g>\n";
    }
    if (settings.Grid) Grid(svg, rendered.Scale());
    Curve(svg, rendered, settings, options);
    svg << "</svg>\n";
    svg.Flush();
}

bool SaveSvg(Renderer& renderer, const DrawingSettings& settings, const SvgOptions& options, const std::string& path,
             const std::atomic<bool>* stop)
{
    try {
        RenderFigure(renderer, settings, stop);
    } catch (const RenderStopped&) {
        return false;
    }
    if (SinglePoint(settings.FigureType, renderer.Angles(), settings.StepCount)) {
        throw FileError("Cannot save " + Quoted(path) + ": " + SinglePointReason);
    }
    return WriteWhole(path, stop, [&](FileSink& file) { WriteSvg(renderer, settings, options, file); });
}

} // namespace sinevane
