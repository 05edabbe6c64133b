#pragma once
// The image file: the render surface as an uncompressed 32-bit BMP.

#include <cstddef>
#include <string>
#include <vector>

namespace sinevane {

class RenderSurface;

constexpr std::size_t BmpHeaderSize = 14 + 40;

// File header, information header and the pixel rows, bottom row first.
std::vector<std::byte> EncodeBitmapFile(const RenderSurface& surface);

// The extension of a path's file name, lower-cased and without the dot;
// empty when the name has none. The image format follows it.
std::string LowerExtension(const std::string& path);

// Saves through WriteFileAtomically and throws FileError; see there when a
// failed save can touch an existing file.
void SaveBitmapFile(const RenderSurface& surface, const std::string& path);

} // namespace sinevane
