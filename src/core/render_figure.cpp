#include "render_figure.h"

#include "renderer.h"
#include "settings.h"

namespace sinevane {

void RenderFigure(Renderer& renderer, const DrawingSettings& settings)
{
    const auto& k = settings.Coefficients;
    renderer.SetAngles(k[0], k[1], k[2], k[3]);
    renderer.SetSmooth(settings.Smooth);
    renderer.SetGrid(settings.Grid);
    renderer.SetSteps(settings.StepCount);
    renderer.SelectPen(settings.PenShape, settings.PenColor);
    renderer.DrawFigure(settings.FigureType);
}

} // namespace sinevane
