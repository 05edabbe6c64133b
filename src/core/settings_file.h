#pragma once
// The settings file: one 64-byte record of 16 little-endian 32-bit cells.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/file_io.h"
#include "core/settings.h"

namespace sinevane {

constexpr std::size_t SettingsCellCount = 16;
constexpr std::size_t SettingsRecordSize = SettingsCellCount * 4;

// One character per cell, in the low byte of cells 0..4.
constexpr std::string_view SettingsSignature = "sinev";

// How the file dialogs offer the file type.
constexpr std::string_view SettingsFileDescription = "sinevane";
constexpr std::string_view SettingsFileExtension = "q3d";

// Cells in file order.
enum SettingsCell : std::size_t {
    FigureTypeCell = 5,
    PenShapeCell = 6,
    PenColorCell = 7,
    SmoothCell = 8,
    GridCell = 9,
    StepCountCell = 10,
    StepIndexCell = 11,
    CoefficientCell = 12, // a; b, c, d follow
};

struct SettingsRecord {
    std::array<uint32_t, SettingsCellCount> Cells{};

    bool operator==(const SettingsRecord&) const = default;
};

// The record a save writes: signature, stored settings, every other byte 0.
SettingsRecord MakeSettingsRecord(const DrawingSettings& settings);

std::array<std::byte, SettingsRecordSize> ToBytes(const SettingsRecord& record);
SettingsRecord FromBytes(std::span<const std::byte, SettingsRecordSize> bytes);

// The low bytes of cells 0..4 spell the signature exactly; upper bits are ignored.
bool HasSignature(const SettingsRecord& record);

// Applies a record with the signature to the stored settings and returns true;
// a record without it changes nothing. PaletteIndex is never touched.
bool ApplySettingsRecord(const SettingsRecord& record, DrawingSettings& settings);

// The error for a file that is not a settings file, in the words every way
// in that reports it uses.
FileError NotSettingsFileError(const std::string& path);

// Both raise FileError naming the file. Saving follows the rules of
// WriteFileAtomically: a failed save leaves an existing file as it was unless
// the file had to be written in place; a failed load returns nothing to apply.
void SaveSettingsFile(const std::string& path, const SettingsRecord& record);
void SaveSettingsFile(const std::string& path, const DrawingSettings& settings);
SettingsRecord LoadSettingsFile(const std::string& path);

// A settings file laid over `settings`, for the readers that report every bad
// file: FileError naming the file also when it lacks the signature.
DrawingSettings ApplySettingsFile(const std::string& path, DrawingSettings settings);

} // namespace sinevane
