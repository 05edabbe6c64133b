#pragma once
// Little-endian integers in byte buffers, whatever the machine's own order:
// the settings record and the bitmap header are defined byte by byte.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace sinevane {

inline void PutLE16(std::vector<std::byte>& out, uint16_t v)
{
    out.push_back(std::byte(v & 0xFF));
    out.push_back(std::byte(v >> 8));
}

inline void PutLE32(std::vector<std::byte>& out, uint32_t v)
{
    PutLE16(out, uint16_t(v & 0xFFFF));
    PutLE16(out, uint16_t(v >> 16));
}

// For bulk data written into room already made: the loop stays a plain store.
inline void StoreLE32(std::byte* to, uint32_t v)
{
    for (int i = 0; i < 4; ++i) to[i] = std::byte(v >> (8 * i));
}

// The caller makes sure the bytes are there.
inline uint16_t GetLE16(std::span<const std::byte> in, std::size_t offset)
{
    return uint16_t(std::to_integer<uint16_t>(in[offset]) | std::to_integer<uint16_t>(in[offset + 1]) << 8);
}

inline uint32_t GetLE32(std::span<const std::byte> in, std::size_t offset)
{
    return uint32_t(GetLE16(in, offset)) | uint32_t(GetLE16(in, offset + 2)) << 16;
}

// The bits of a float and back, without std::bit_cast, which the browser's
// library lacks.
inline uint32_t FloatBits(float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

inline float BitsFloat(uint32_t bits)
{
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

} // namespace sinevane
