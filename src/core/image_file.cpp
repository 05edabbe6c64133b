#include "image_file.h"

#include <cctype>
#include <filesystem>

#include "file_io.h"
#include "little_endian.h"
#include "renderer.h"

namespace sinevane {

std::vector<std::byte> EncodeBitmapFile(const RenderSurface& surface)
{
    const uint32_t pixelBytes = SurfaceSize * SurfaceSize * 4;
    std::vector<std::byte> out;
    out.reserve(BmpHeaderSize + pixelBytes);

    out.push_back(std::byte('B'));
    out.push_back(std::byte('M'));
    PutLE32(out, uint32_t(BmpHeaderSize) + pixelBytes); // file size
    PutLE32(out, 0);                                    // reserved
    PutLE32(out, uint32_t(BmpHeaderSize));              // offset of the pixels

    PutLE32(out, 40);          // information header size
    PutLE32(out, SurfaceSize); // width
    PutLE32(out, SurfaceSize); // height; positive means bottom-up rows
    PutLE16(out, 1);           // planes
    PutLE16(out, 32);          // bits per pixel
    PutLE32(out, 0);           // uncompressed
    PutLE32(out, pixelBytes);
    PutLE32(out, 0); // horizontal resolution: unspecified
    PutLE32(out, 0); // vertical resolution: unspecified
    PutLE32(out, 0); // colours used
    PutLE32(out, 0); // important colours

    // The file wants the rows bottom-up; the surface holds them top-down.
    const std::size_t start = out.size();
    out.resize(start + pixelBytes);
    std::byte* to = out.data() + start;
    for (int row = SurfaceSize - 1; row >= 0; --row) {
        const uint32_t* from = surface.Stored() + PixelOffset(0, row, SurfaceSize);
        for (int column = 0; column < SurfaceSize; ++column, to += 4) StoreLE32(to, FromStored(from[column]));
    }
    return out;
}

std::string LowerExtension(const std::string& path)
{
    const std::string name = std::filesystem::path(path).filename().string();
    const auto dot = name.find_last_of('.');
    std::string ext = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    for (char& ch : ext) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    return ext;
}

void SaveBitmapFile(const RenderSurface& surface, const std::string& path)
{
    WriteFileAtomically(path, EncodeBitmapFile(surface));
}

} // namespace sinevane
