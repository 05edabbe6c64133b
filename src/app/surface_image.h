#pragma once
// The render surface and the pen as images the window can show.

#include <QImage>

namespace sinevane {

class RenderSurface;
class Renderer;

// The 800 x 800 surface, pixel for pixel.
QImage SurfaceImage(const RenderSurface& surface);

// The pen's 31 x 31 colour plane, empty cells white.
QImage PenImage(const Renderer& renderer);

} // namespace sinevane
