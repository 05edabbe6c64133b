#include <vector>

#include "export/image_encoders.h"
#include "core/little_endian.h"

namespace sinevane {

void EncodeBmp(const ImageView& view, ByteSink& out)
{
    const uint32_t rowBytes = uint32_t(view.Width) * 4;
    const uint32_t pixelBytes = rowBytes * uint32_t(view.Height);
    std::vector<std::byte> header;
    header.reserve(BmpHeaderSize);
    header.push_back(std::byte('B'));
    header.push_back(std::byte('M'));
    PutLE32(header, uint32_t(BmpHeaderSize) + pixelBytes); // file size
    PutLE32(header, 0);                                    // reserved
    PutLE32(header, uint32_t(BmpHeaderSize));              // offset of the pixels

    PutLE32(header, 40);                   // information header size
    PutLE32(header, uint32_t(view.Width)); // width
    PutLE32(header, uint32_t(view.Height)); // height; positive means bottom-up rows
    PutLE16(header, 1);                    // planes
    PutLE16(header, 32);                   // bits per pixel
    PutLE32(header, 0);                    // uncompressed
    PutLE32(header, pixelBytes);
    PutLE32(header, 0); // horizontal resolution: unspecified
    PutLE32(header, 0); // vertical resolution: unspecified
    PutLE32(header, 0); // colours used
    PutLE32(header, 0); // important colours
    out.Write(header);

    // The file wants the rows bottom-up; the view holds them top-down.
    std::vector<std::byte> row(rowBytes);
    for (int r = view.Height - 1; r >= 0; --r) {
        const uint32_t* from = view.Row(r);
        std::byte* to = row.data();
        for (int column = 0; column < view.Width; ++column, to += 4) StoreLE32(to, from[column] ^ view.Flip);
        out.Write(row);
    }
}

} // namespace sinevane
