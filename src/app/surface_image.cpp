#include "app/surface_image.h"

#include "renderer/renderer.h"

namespace sinevane {

// The surface stores its rows top-down with composed colours opaque, which is
// the image format's own layout: the image reads the surface's memory. The
// ratio is set while the image is its only owner, when setting it copies nothing.
QImage SurfaceImage(const RenderSurface& surface)
{
    const int side = surface.Side();
    QImage image(reinterpret_cast<const uchar*>(surface.Stored()), side, side, side * int(sizeof(uint32_t)),
                 QImage::Format_RGB32);
    image.setDevicePixelRatio(double(side) / SurfaceSize);
    return image;
}

QImage PenImage(const Pen& pen)
{
    QImage image(pen.Side(), pen.Side(), QImage::Format_RGB32);
    image.setDevicePixelRatio(pen.Scale());
    for (int row = 0; row < pen.Side(); ++row) {
        for (int column = 0; column < pen.Side(); ++column) {
            image.setPixel(column, row, 0xFF000000u | pen.CellColour(column, row));
        }
    }
    return image;
}

} // namespace sinevane
