#pragma once
// What both settings-file fuzzers make of an input: the first 64 bytes as a
// settings record, shorter inputs padded with zeros.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/settings_file.h"

namespace sinevane::fuzz {

inline void Check(bool condition)
{
    if (!condition) std::abort();
}

inline std::array<std::byte, SettingsRecordSize> RecordBytes(const uint8_t* data, std::size_t size)
{
    std::array<std::byte, SettingsRecordSize> bytes{};
    std::copy_n(reinterpret_cast<const std::byte*>(data), std::min(size, bytes.size()), bytes.begin());
    return bytes;
}

// Random inputs rarely carry the signature; forcing it lets every input reach
// the code behind it.
inline SettingsRecord WithSignature(SettingsRecord record)
{
    for (std::size_t i = 0; i < SettingsSignature.size(); ++i) {
        record.Cells[i] = (record.Cells[i] & 0xFFFFFF00u) | static_cast<unsigned char>(SettingsSignature[i]);
    }
    return record;
}

// The settings a file with this record loads, signature forced.
inline DrawingSettings LoadedSettings(const uint8_t* data, std::size_t size)
{
    DrawingSettings settings;
    Check(ApplySettingsRecord(WithSignature(FromBytes(RecordBytes(data, size))), settings));
    return settings;
}

} // namespace sinevane::fuzz
