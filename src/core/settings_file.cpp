#include "core/settings_file.h"

#include <algorithm>

#include "core/file_io.h"
#include "core/little_endian.h"
#include "core/quoted.h"

namespace sinevane {

namespace {

constexpr uint32_t LowByte = 0xFF;
constexpr uint32_t Low16 = 0xFFFF;

} // namespace

SettingsRecord MakeSettingsRecord(const DrawingSettings& settings)
{
    SettingsRecord record;
    for (std::size_t i = 0; i < SettingsSignature.size(); ++i) {
        record.Cells[i] = static_cast<unsigned char>(SettingsSignature[i]);
    }
    record.Cells[FigureTypeCell] = settings.FigureType;
    record.Cells[PenShapeCell] = settings.PenShape;
    record.Cells[PenColorCell] = settings.PenColor;
    record.Cells[SmoothCell] = settings.Smooth ? 1 : 0;
    record.Cells[GridCell] = settings.Grid ? 1 : 0;
    record.Cells[StepCountCell] = settings.StepCount;
    record.Cells[StepIndexCell] = settings.StepIndex;
    for (std::size_t k = 0; k < settings.Coefficients.size(); ++k) {
        record.Cells[CoefficientCell + k] = FloatBits(settings.Coefficients[k]);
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

bool ApplySettingsRecord(const SettingsRecord& record, DrawingSettings& settings)
{
    if (!HasSignature(record)) return false;

    settings.FigureType = uint8_t(record.Cells[FigureTypeCell] & LowByte);
    settings.PenShape = uint8_t(record.Cells[PenShapeCell] & LowByte);
    settings.PenColor = record.Cells[PenColorCell];
    settings.Smooth = record.Cells[SmoothCell] == 1;
    settings.Grid = record.Cells[GridCell] == 1;
    settings.StepCount = uint16_t(record.Cells[StepCountCell] & Low16);
    // Clamped rather than refused: the rest of the file is still good, and the
    // step size must stay an entry of StepSizes, which has none outside 1..13.
    settings.StepIndex =
        std::clamp(uint8_t(record.Cells[StepIndexCell] & LowByte), MinStepIndex, MaxStepIndex);
    settings.StepSize = StepSizes[settings.StepIndex];
    // Bit patterns as they are: NaN payloads and negative zero survive.
    for (std::size_t k = 0; k < settings.Coefficients.size(); ++k) {
        settings.Coefficients[k] = BitsFloat(record.Cells[CoefficientCell + k]);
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
