#pragma once
// The pieces of the WebP container that the still and the animated writer
// both put together by hand: the extended header and the XMP packet that
// carries the settings' link.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace sinevane {

constexpr std::size_t RiffHeaderSize = 12; // "RIFF", the size, "WEBP"
constexpr std::size_t ChunkHeaderSize = 8; // the tag and the size
constexpr uint8_t AnimationFlag = 0x02;
constexpr uint8_t XmpFlag = 0x04;
constexpr uint8_t AlphaFlag = 0x10;

void PutLE24(std::vector<std::byte>& out, uint32_t v);
void PutTag(std::vector<std::byte>& out, const char (&tag)[5]);

// The RIFF header with a size to fill in, and the VP8X chunk of a canvas.
void PutExtendedHeader(std::vector<std::byte>& out, uint8_t flags, int width, int height);

// The image chunks of a still WebP file as libwebp writes it (VP8L, or ALPH
// and VP8), each padded to an even size. Throws FileError for another file.
std::span<const std::byte> ImageChunks(std::span<const std::byte> file);

// The XMP chunk that holds the link, padded to an even size.
std::vector<std::byte> XmpChunk(std::string_view link);

} // namespace sinevane
