#include "surface_image.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageWriter>

#include <span>

#include "file_io.h"
#include "image_file.h"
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

// Listing the formats asks every plugin for its capabilities, which loads it.
void LoadImagePlugins() { (void)QImageWriter::supportedImageFormats(); }

std::vector<std::byte> EncodePngFile(const RenderSurface& surface)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!SurfaceImage(surface).save(&buffer, "PNG")) throw FileError("Cannot encode the image as PNG");
    const auto data = std::as_bytes(std::span(bytes.constData(), std::size_t(bytes.size())));
    return {data.begin(), data.end()};
}

void SaveImageFile(const RenderSurface& surface, const std::string& path)
{
    if (LowerExtension(path) == "png") WriteFileAtomically(path, EncodePngFile(surface));
    else SaveBitmapFile(surface, path);
}

} // namespace sinevane
