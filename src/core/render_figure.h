#pragma once
// Hands the drawing settings to the renderer and draws the figure: the work of
// the paint command, shared by the window and the command-line renderer.

#include <atomic>

#include "core/settings.h"

namespace sinevane {

class Renderer;

// The coefficients, smoothing, grid, sample count, view and colours, for any renderer with
// these setters: the plain reference renderer of the tests takes them too.
template <class AnyRenderer>
void HandOverSettings(AnyRenderer& renderer, const DrawingSettings& settings)
{
    const auto& k = settings.Coefficients;
    renderer.SetAngles(k[0], k[1], k[2], k[3]);
    renderer.SetSmooth(settings.Smooth);
    renderer.SetGrid(settings.Grid);
    renderer.SetSteps(settings.StepCount);
    // A mesh is the figure in its own space: its curve takes no view.
    if constexpr (requires { renderer.SetView(settings.View); })
        renderer.SetView(settings.View);
    if constexpr (requires { renderer.SetColours(settings.Colours); })
        renderer.SetColours(settings.Colours);
}

// Throws RenderError when a coefficient the figure uses is not a number, and
// RenderStopped soon after `stop` is set.
void RenderFigure(Renderer& renderer, const DrawingSettings& settings, const std::atomic<bool>* stop = nullptr);

} // namespace sinevane
