/*
 * Hands over the settings and selects the pen before drawing, so the figure is drawn with them.
 */
#include "render_figure.h"

#include "renderer.h"
#include "settings.h"

namespace sinevane {

void RenderFigure(Renderer& renderer, const DrawingSettings& settings)
{
    HandOverSettings(renderer, settings);
    renderer.SelectPen(settings.PenShape, settings.PenColor);
    renderer.DrawFigure(settings.FigureType);
}

} // namespace sinevane
