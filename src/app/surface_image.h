#pragma once
// The render surface and the pen as Qt images, for the screen and the
// clipboard; files are the export layer's.

#include <QImage>

namespace sinevane {

class Pen;
class RenderSurface;

// The surface, pixel for pixel, without a copy, its device pixel ratio its
// scale against the window's 800 x 800 figure: the image reads
// the surface's memory, so it shows the surface as it is when it is read and
// must not outlive it. Drawing on the image gives it a copy of its own.
QImage SurfaceImage(const RenderSurface& surface);

// The pen's colours, empty cells white; the ratio is the pen's scale.
QImage PenImage(const Pen& pen);

} // namespace sinevane
