/*
 * Writes a painted figure as SVG: the figure is checked first, so with none painted the error
 * comes before the SVG writer is called.
 */
#include "app/drawing_save.h"

#include "core/file_io.h"
#include "export/image_formats.h"
#include "core/quoted.h"
#include "renderer/renderer.h"
#include "export/surface_view.h"
#include "export/svg_writer.h"

namespace sinevane {

// The result refers into `painted` itself, so that optional must outlive it and keep its value.
const DrawingSettings& PaintedFigure(const std::optional<DrawingSettings>& painted, const std::string& path)
{
    if (!painted) throw FileError("Cannot save " + Quoted(path) + ": no figure is painted to draw");
    return *painted;
}

bool NamesDrawing(const std::string& path)
{
    const ImageFormatInfo* format = FormatOfName(path);
    // A null format gives false, before Kind is read.
    return format && format->Kind == FormatKind::Drawing;
}

// The dialog's transparency switch chooses between no background and a white one.
bool SaveDrawing(const std::optional<DrawingSettings>& painted, int size, Background background,
                 const std::string& path, const std::atomic<bool>* stop)
{
    const DrawingSettings& figure = PaintedFigure(painted, path);
    SvgOptions options;
    options.Backdrop = background;
    return SaveSvg(figure, options, size, path, stop);
}

} // namespace sinevane
