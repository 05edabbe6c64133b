#pragma once
// Hands the drawing settings to the renderer and draws the figure: the work of
// the paint command, shared by the window and the command-line renderer.

namespace sinevane {

class Renderer;
struct DrawingSettings;

// Throws RenderError when a coefficient the figure uses is not a number.
void RenderFigure(Renderer& renderer, const DrawingSettings& settings);

} // namespace sinevane
