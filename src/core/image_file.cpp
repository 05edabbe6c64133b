#include "image_file.h"

#include "file_io.h"
#include "renderer.h"

namespace sinevane {

namespace {

void Put16(std::vector<std::byte>& out, uint16_t v)
{
    for (int i = 0; i < 2; ++i) out.push_back(std::byte(v >> (8 * i)));
}

void Put32(std::vector<std::byte>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i) out.push_back(std::byte(v >> (8 * i)));
}

} // namespace

std::vector<std::byte> EncodeBitmapFile(const RenderSurface& surface)
{
    const uint32_t pixelBytes = SurfaceSize * SurfaceSize * 4;
    std::vector<std::byte> out;
    out.reserve(BmpHeaderSize + pixelBytes);

    out.push_back(std::byte('B'));
    out.push_back(std::byte('M'));
    Put32(out, uint32_t(BmpHeaderSize) + pixelBytes); // file size
    Put32(out, 0);                                    // reserved
    Put32(out, uint32_t(BmpHeaderSize));              // offset of the pixels

    Put32(out, 40);          // information header size
    Put32(out, SurfaceSize); // width
    Put32(out, SurfaceSize); // height; positive means bottom-up rows
    Put16(out, 1);           // planes
    Put16(out, 32);          // bits per pixel
    Put32(out, 0);           // uncompressed
    Put32(out, pixelBytes);
    Put32(out, 0); // horizontal resolution: unspecified
    Put32(out, 0); // vertical resolution: unspecified
    Put32(out, 0); // colours used
    Put32(out, 0); // important colours

    // The file wants the rows bottom-up; the surface holds them top-down.
    const std::size_t start = out.size();
    out.resize(start + pixelBytes);
    std::byte* to = out.data() + start;
    for (int row = SurfaceSize - 1; row >= 0; --row) {
        const uint32_t* from = surface.Stored() + PixelOffset(0, row);
        for (int column = 0; column < SurfaceSize; ++column, to += 4) {
            const uint32_t word = FromStored(from[column]);
            for (int i = 0; i < 4; ++i) to[i] = std::byte(word >> (8 * i));
        }
    }
    return out;
}

void SaveBitmapFile(const RenderSurface& surface, const std::string& path)
{
    WriteFileAtomically(path, EncodeBitmapFile(surface));
}

} // namespace sinevane
