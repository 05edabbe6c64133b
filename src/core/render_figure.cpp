/*
 * Fills the renderer with settings and pen first, because DrawFigure itself is handed only the
 * figure type and `stop`.
 */
#include "core/render_figure.h"

#include "renderer/renderer.h"
#include "core/settings.h"

namespace sinevane {

void RenderFigure(Renderer& renderer, const DrawingSettings& settings, const std::atomic<bool>* stop)
{
    HandOverSettings(renderer, settings);
    renderer.SelectPen(settings.PenShape, settings.PenColor);
    renderer.DrawFigure(settings.FigureType, stop);
}

} // namespace sinevane
