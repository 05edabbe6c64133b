#include "surface_image.h"

#include "renderer.h"

namespace sinevane {

QImage SurfaceImage(const RenderSurface& surface)
{
    QImage image(SurfaceSize, SurfaceSize, QImage::Format_RGB32);
    for (int row = 0; row < SurfaceSize; ++row) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(row));
        for (int column = 0; column < SurfaceSize; ++column) line[column] = 0xFF000000u | surface.Pixel(column, row);
    }
    return image;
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
