#include "surface_image.h"

#include "renderer.h"

namespace sinevane {

// The surface stores its rows top-down with composed colours opaque, which is
// the image format's own layout: the image reads the surface's memory.
QImage SurfaceImage(const RenderSurface& surface)
{
    const int side = surface.Side();
    return QImage(reinterpret_cast<const uchar*>(surface.Stored()), side, side, side * int(sizeof(uint32_t)),
                  QImage::Format_RGB32);
}

QImage PenImage(const Pen& pen)
{
    QImage image(pen.Side(), pen.Side(), QImage::Format_RGB32);
    for (int row = 0; row < pen.Side(); ++row) {
        for (int column = 0; column < pen.Side(); ++column) {
            image.setPixel(column, row, 0xFF000000u | pen.CellColour(column, row));
        }
    }
    return image;
}

} // namespace sinevane
