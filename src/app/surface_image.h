#pragma once
// The render surface and the pen as Qt images, for the screen and the
// clipboard; files are the export layer's.

#include <QImage>

namespace sinevane {

class RenderSurface;
class Renderer;

// The 800 x 800 surface, pixel for pixel, without a copy: the image reads
// the surface's memory, so it shows the surface as it is when it is read and
// must not outlive it. Drawing on the image gives it a copy of its own.
QImage SurfaceImage(const RenderSurface& surface);

// The pen's 31 x 31 colour plane, empty cells white.
QImage PenImage(const Renderer& renderer);

} // namespace sinevane
