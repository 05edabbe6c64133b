#include "surface_image.h"

#include "renderer.h"

namespace sinevane {

// The surface stores its rows top-down with composed colours opaque, which is
// the image format's own layout: the image reads the surface's memory.
QImage SurfaceImage(const RenderSurface& surface)
{
    return QImage(reinterpret_cast<const uchar*>(surface.Stored()), SurfaceSize, SurfaceSize,
                  SurfaceSize * int(sizeof(uint32_t)), QImage::Format_RGB32);
}

QImage PenImage(const Renderer& renderer)
{
    QImage image(PenSize, PenSize, QImage::Format_RGB32);
    for (int row = 0; row < PenSize; ++row) {
        for (int column = 0; column < PenSize; ++column) {
            image.setPixel(column, row, 0xFF000000u | renderer.PenColors[PenIndex(column, row)]);
        }
    }
    return image;
}

} // namespace sinevane
