#pragma once
// The render surface and the pen as Qt images, and the surface saved as an
// image file in the format its name asks for.

#include <QImage>

#include <cstddef>
#include <string>
#include <vector>

namespace sinevane {

class Pen;
class RenderSurface;

// The surface, pixel for pixel, without a copy: the image reads
// the surface's memory, so it shows the surface as it is when it is read and
// must not outlive it. Drawing on the image gives it a copy of its own.
QImage SurfaceImage(const RenderSurface& surface);

// The pen's colours, empty cells white.
QImage PenImage(const Pen& pen);

// Loads Qt's image format plugins on the calling thread. Loaded first by a
// worker thread, they outlive that thread's Qt data and read freed memory as
// the program exits.
void LoadImagePlugins();

// The surface as the bytes of a PNG file.
std::vector<std::byte> EncodePngFile(const RenderSurface& surface);

// Writes PNG for a ".png" name, in any case, and BMP for any other, through
// WriteFileAtomically; throws FileError.
void SaveImageFile(const RenderSurface& surface, const std::string& path);

} // namespace sinevane
