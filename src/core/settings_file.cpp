#include "core/settings_file.h"

#include <algorithm>

#include "core/file_io.h"
#include "core/little_endian.h"
#include "core/quoted.h"
#include "core/setting_table.h"

namespace sinevane {

namespace {

constexpr uint32_t LowByte = 0xFF;

} // namespace

SettingsRecord MakeSettingsRecord(const DrawingSettings& settings)
{
    SettingsRecord record;
    for (std::size_t i = 0; i < SettingsSignature.size(); ++i) {
        record.Cells[i] = static_cast<unsigned char>(SettingsSignature[i]);
    }
    for (const SettingRow& row : SettingRows()) {
        if (row.Storage.Cell) record.Cells[*row.Storage.Cell] = ToCell(row, settings);
    }
    return record;
}

std::array<std::byte, SettingsRecordSize> ToBytes(const SettingsRecord& record)
{
    std::vector<std::byte> packed;
    packed.reserve(SettingsRecordSize);
    for (const uint32_t cell : record.Cells) PutLE32(packed, cell);
    std::array<std::byte, SettingsRecordSize> bytes{};
    std::copy(packed.begin(), packed.end(), bytes.begin());
    return bytes;
}

SettingsRecord FromBytes(std::span<const std::byte, SettingsRecordSize> bytes)
{
    SettingsRecord record;
    for (std::size_t i = 0; i < SettingsCellCount; ++i) record.Cells[i] = GetLE32(bytes, 4 * i);
    return record;
}

bool HasSignature(const SettingsRecord& record)
{
    for (std::size_t i = 0; i < SettingsSignature.size(); ++i) {
        if ((record.Cells[i] & LowByte) != static_cast<unsigned char>(SettingsSignature[i])) {
            return false;
        }
    }
    return true;
}

// Taken as stored, without range checks; only the step index is brought
// into the table's range (see its row). Coefficients keep their bit patterns:
// NaN payloads and negative zero survive.
bool ApplySettingsRecord(const SettingsRecord& record, DrawingSettings& settings)
{
    if (!HasSignature(record)) return false;
    for (const SettingRow& row : SettingRows()) {
        if (row.Storage.Cell) FromCell(row, record.Cells[*row.Storage.Cell], settings);
    }
    return true;
}

FileError NotSettingsFileError(const std::string& path)
{
    return FileError(Quoted(path) + " is not a Sinevane settings file");
}

void SaveSettingsFile(const std::string& path, const SettingsRecord& record)
{
    const auto bytes = ToBytes(record);
    WriteFileAtomically(path, bytes);
}

void SaveSettingsFile(const std::string& path, const DrawingSettings& settings)
{
    SaveSettingsFile(path, MakeSettingsRecord(settings));
}

SettingsRecord LoadSettingsFile(const std::string& path)
{
    const std::vector<std::byte> bytes = ReadFileStart(path, SettingsRecordSize);
    return FromBytes(std::span<const std::byte, SettingsRecordSize>(bytes.data(), SettingsRecordSize));
}

DrawingSettings ApplySettingsFile(const std::string& path, DrawingSettings settings)
{
    if (!ApplySettingsRecord(LoadSettingsFile(path), settings)) {
        throw NotSettingsFileError(path);
    }
    return settings;
}

} // namespace sinevane
