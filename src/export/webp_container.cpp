/*
 * Appends WebP container fields to a vector the caller owns, and finds the image data inside an
 * encoded file. A caller begins with the extended header, puts the image chunks after it, and
 * fills in the header's size field once the total is known.
 */
#include "export/webp_container.h"

#include <string>

#include "core/file_io.h"
#include "core/little_endian.h"
#include "export/picture_settings.h"

namespace sinevane {

namespace {

bool TagIs(std::span<const std::byte> bytes, std::size_t at, const char (&tag)[5])
{
    for (std::size_t i = 0; i < 4; ++i) {
        if (bytes[at + i] != std::byte(tag[i])) return false;
    }
    return true;
}

[[noreturn]] void Fail(const std::string& what)
{
    throw FileError("Cannot encode the image as WebP: " + what);
}

} // namespace

// Bits above the 24th are dropped: 0x012345 goes out as 45 23 01.
void PutLE24(std::vector<std::byte>& out, uint32_t v)
{
    PutLE16(out, uint16_t(v & 0xFFFF));
    out.push_back(std::byte(v >> 16));
}

void PutTag(std::vector<std::byte>& out, const char (&tag)[5])
{
    for (int i = 0; i < 4; ++i) out.push_back(std::byte(tag[i]));
}

// Callers patch the size at offset 4 of the vector, so it must be empty on entry.
void PutExtendedHeader(std::vector<std::byte>& out, uint8_t flags, int width, int height)
{
    PutTag(out, "RIFF");
    PutLE32(out, 0); // written over once the size is known
    PutTag(out, "WEBP");
    PutTag(out, "VP8X");
    PutLE32(out, 10);
    out.push_back(std::byte(flags));
    PutLE24(out, 0);
    PutLE24(out, uint32_t(width - 1));
    PutLE24(out, uint32_t(height - 1));
}

std::span<const std::byte> ImageChunks(std::span<const std::byte> file)
{
    if (file.size() < RiffHeaderSize || !TagIs(file, 0, "RIFF") || !TagIs(file, 8, "WEBP")) {
        Fail("the encoder wrote no WebP file");
    }
    std::size_t at = RiffHeaderSize;
    if (file.size() >= at + ChunkHeaderSize && TagIs(file, at, "VP8X")) {
        // Skips the VP8X chunk with its padding: a payload of 10 gives 12 + 8 + 10 = 30, one of 11
        // would give 32.
        at += ChunkHeaderSize + ((GetLE32(file, at + 4) + 1) & ~1u);
    }
    if (at >= file.size() || (file.size() - at) % 2 != 0) Fail("the encoder wrote no image");
    // The span points into the caller's bytes, which must outlive it.
    return file.subspan(at);
}

std::vector<std::byte> XmpChunk(std::string_view link)
{
    const std::string packet = XmpPacket(link);
    std::vector<std::byte> chunk;
    PutTag(chunk, "XMP ");
    // The stated size leaves out the padding: a packet of 5 bytes states 5 but takes 8 + 6.
    PutLE32(chunk, uint32_t(packet.size()));
    for (const char c : packet) chunk.push_back(std::byte(c));
    if (packet.size() % 2 != 0) chunk.push_back(std::byte(0));
    return chunk;
}

} // namespace sinevane
