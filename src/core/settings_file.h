#pragma once
// The settings file: one 64-byte record of 16 little-endian 32-bit cells,
// then, only for settings that have no cell in it, an extension block.
//
// The extension block, from byte 64 of the file (all numbers little-endian):
//
//   offset  size  what
//   0       8     signature "sinevext"
//   8       2     version: this program writes and reads 1
//   10      4     N, the byte count of the values that follow
//   14      N     the values, one after another, each:
//                   2  tag
//                   4  L, the byte count of the value
//                   L  the value: a float as its 32 bits, an integer as 4
//                      bytes of two's complement, a text as its UTF-8 bytes
//
// - A file without such settings has no block: it is the record alone.
// - Bytes after the record that do not start with the whole signature are
//   ignored, and so are bytes after the block.
// - New settings take new tags. A reader keeps the values whose tags it does
//   not know, and a save writes them back, so a newer program's settings
//   survive a save by an older one. Values are kept and written in tag order.
// - The version changes only with the layout above, so a block of a newer
//   version cannot be read: it is named in a message, its values are left out
//   (a save does not write them) and the record still loads.
// - A block with the signature that breaks the layout (it ends before its
//   header or its N bytes, a value runs past the block, a tag comes twice, N
//   is beyond MaxExtensionSize, version 0) is damaged: named in a message and
//   not used; the record still loads.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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

// ---- The extension block ----

constexpr std::string_view ExtensionSignature = "sinevext";
constexpr uint16_t ExtensionVersion = 1;
constexpr std::size_t ExtensionHeaderSize = ExtensionSignature.size() + 2 + 4;
constexpr std::size_t ExtensionValueHeaderSize = 2 + 4;
// The most value bytes a block holds; also what bounds a read.
constexpr std::size_t MaxExtensionSize = std::size_t(1) << 20;
constexpr std::size_t MaxSettingsFileRead = SettingsRecordSize + ExtensionHeaderSize + MaxExtensionSize;

struct ExtensionValue {
    uint16_t Tag = 0;
    std::vector<uint8_t> Bytes;

    bool operator==(const ExtensionValue&) const = default;
};

// The values of the block, in tag order, each tag once.
struct SettingsExtension {
    std::vector<ExtensionValue> Values;

    bool Empty() const { return Values.empty(); }
    const ExtensionValue* Find(uint16_t tag) const;
    // Replaces the value of `tag`, or adds it in its place.
    void Set(uint16_t tag, std::vector<uint8_t> bytes);
    // False when there was no such value.
    bool Remove(uint16_t tag);

    // The typed values; nothing when the tag is missing or, for a number, the
    // value is not 4 bytes long.
    void SetFloat(uint16_t tag, float v);
    void SetInt(uint16_t tag, int32_t v);
    void SetText(uint16_t tag, std::string_view v);
    std::optional<float> FindFloat(uint16_t tag) const;
    std::optional<int32_t> FindInt(uint16_t tag) const;
    std::optional<std::string> FindText(uint16_t tag) const;

    bool operator==(const SettingsExtension&) const = default;
};

// The bytes of a value and back, little-endian whatever the machine.
std::vector<uint8_t> FloatValueBytes(float v);
std::vector<uint8_t> IntValueBytes(int32_t v);
std::vector<uint8_t> TextValueBytes(std::string_view v);
std::optional<float> FloatFromValue(std::span<const uint8_t> bytes);
std::optional<int32_t> IntFromValue(std::span<const uint8_t> bytes);
std::string TextFromValue(std::span<const uint8_t> bytes);

// What a file holds, as read.
struct SettingsFileContent {
    SettingsRecord Record;
    SettingsExtension Extension;
    // Set when the bytes after the record start a block that is damaged or of
    // a newer version: it names the file and what is wrong. The record is good.
    std::optional<std::string> Warning;

    bool operator==(const SettingsFileContent&) const = default;
};

// The whole file: the record, then the block unless the extension is empty.
// More than MaxExtensionSize bytes of values is std::length_error.
std::vector<std::byte> SettingsFileBytes(const SettingsRecord& record, const SettingsExtension& extension);

// A file's content from its record and the bytes that follow it (any number,
// none included); `name` is for the warning.
SettingsFileContent ReadSettingsBytes(std::span<const std::byte, SettingsRecordSize> record,
                                      std::span<const std::byte> after, const std::string& name);

// The error for a file that is not a settings file, in the words every way
// in that reports it uses.
FileError NotSettingsFileError(const std::string& path);

// All raise FileError naming the file. Saving follows the rules of
// WriteFileAtomically: a failed save leaves an existing file as it was unless
// the file had to be written in place; a failed load returns nothing to apply.
// LoadSettingsFile reads the record alone; ReadSettingsFile the block too,
// reading no more than MaxSettingsFileRead bytes.
void SaveSettingsFile(const std::string& path, const SettingsRecord& record, const SettingsExtension& extension = {});
void SaveSettingsFile(const std::string& path, const DrawingSettings& settings,
                      const SettingsExtension& extension = {});
SettingsRecord LoadSettingsFile(const std::string& path);
SettingsFileContent ReadSettingsFile(const std::string& path);

// A settings file laid over some settings.
struct LoadedSettings {
    DrawingSettings Settings;
    SettingsExtension Extension;
    std::optional<std::string> Warning; // as in SettingsFileContent
};

// For the readers that report every bad file: FileError naming the file also
// when it lacks the signature.
LoadedSettings ApplySettingsFile(const std::string& path, DrawingSettings settings);

} // namespace sinevane
