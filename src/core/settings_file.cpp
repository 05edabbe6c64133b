/*
 * Turns drawing settings into the bytes of a settings file and back. On saving, each table row
 * with a cell fills its place in a fixed-size record, which is written little-endian and followed
 * by a block of tagged values when there are some. Reading splits the bytes the same way, but the
 * two parts fail differently: a record without its signature is refused, while a faulty block is
 * dropped whole with a warning. The tagged values stay sorted by tag, which the lookups depend on.
 * They travel beside the settings and are not laid over them here.
 */
#include "core/settings_file.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "core/file_io.h"
#include "core/little_endian.h"
#include "core/quoted.h"
#include "core/setting_table.h"

namespace sinevane {

namespace {

constexpr uint32_t LowByte = 0xFF;

} // namespace

// The signature takes one cell per character from cell 0, and the rows are laid in after it. A row
// whose cell lay among those would overwrite the signature, and the record could then fail
// HasSignature.
SettingsRecord MakeSettingsRecord(const DrawingSettings& settings)
{
    SettingsRecord record;
    for (std::size_t i = 0; i < SettingsSignature.size(); ++i) {
        // Going through unsigned char keeps a character of 0x80 or above from being sign-extended
        // into the cell's upper bits.
        record.Cells[i] = static_cast<unsigned char>(SettingsSignature[i]);
    }
    for (const SettingRow& row : SettingRows()) {
        if (row.Storage.Cell) record.Cells[*row.Storage.Cell] = ToCell(row, settings);
    }
    return record;
}

// PutLE32 appends to a vector, so the cells are gathered there and copied into the array
// afterwards. The copy fits because the record's size is four bytes for each cell.
std::array<std::byte, SettingsRecordSize> ToBytes(const SettingsRecord& record)
{
    std::vector<std::byte> packed;
    packed.reserve(SettingsRecordSize);
    for (const uint32_t cell : record.Cells) PutLE32(packed, cell);
    std::array<std::byte, SettingsRecordSize> bytes{};
    std::copy(packed.begin(), packed.end(), bytes.begin());
    return bytes;
}

// Cell i starts at byte 4 * i, so cell 3 is bytes 12 to 15. The span's fixed length makes a length
// check needless.
SettingsRecord FromBytes(std::span<const std::byte, SettingsRecordSize> bytes)
{
    SettingsRecord record;
    for (std::size_t i = 0; i < SettingsCellCount; ++i) record.Cells[i] = GetLE32(bytes, 4 * i);
    return record;
}

// Compares the low byte of each signature cell and ignores the rest: a cell of 0xFFFFFF41 matches
// 'A' just as 0x00000041 does.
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
    // Checked before a row touches the settings, so a false result leaves them unchanged.
    if (!HasSignature(record)) return false;
    for (const SettingRow& row : SettingRows()) {
        if (row.Storage.Cell) FromCell(row, record.Cells[*row.Storage.Cell], settings);
    }
    return true;
}

// ---- The extension block ----

const ExtensionValue* SettingsExtension::Find(uint16_t tag) const
{
    // The binary search needs Values sorted by tag. The pointer returned points into Values, so a
    // later Set or Remove can leave it dangling.
    const auto at = std::lower_bound(Values.begin(), Values.end(), tag,
                                     [](const ExtensionValue& v, uint16_t t) { return v.Tag < t; });
    return at != Values.end() && at->Tag == tag ? &*at : nullptr;
}

// Replaces the bytes of a tag already there, or inserts at the place the search found, which keeps
// the tags sorted and unique: setting 3 among 2 and 5 puts it before the 5.
void SettingsExtension::Set(uint16_t tag, std::vector<uint8_t> bytes)
{
    const auto at = std::lower_bound(Values.begin(), Values.end(), tag,
                                     [](const ExtensionValue& v, uint16_t t) { return v.Tag < t; });
    if (at != Values.end() && at->Tag == tag) {
        at->Bytes = std::move(bytes);
    } else {
        Values.insert(at, ExtensionValue{tag, std::move(bytes)});
    }
}

bool SettingsExtension::Remove(uint16_t tag)
{
    const ExtensionValue* found = Find(tag);
    if (!found) return false;
    Values.erase(Values.begin() + (found - Values.data()));
    return true;
}

void SettingsExtension::SetFloat(uint16_t tag, float v) { Set(tag, FloatValueBytes(v)); }
void SettingsExtension::SetInt(uint16_t tag, int32_t v) { Set(tag, IntValueBytes(v)); }
void SettingsExtension::SetText(uint16_t tag, std::string_view v) { Set(tag, TextValueBytes(v)); }

// None means either that the tag is absent or that its value is not four bytes long. The block
// records no types, so a four-byte integer would be read here as a float's bits.
std::optional<float> SettingsExtension::FindFloat(uint16_t tag) const
{
    const ExtensionValue* v = Find(tag);
    return v ? FloatFromValue(v->Bytes) : std::nullopt;
}

std::optional<int32_t> SettingsExtension::FindInt(uint16_t tag) const
{
    const ExtensionValue* v = Find(tag);
    return v ? IntFromValue(v->Bytes) : std::nullopt;
}

std::optional<std::string> SettingsExtension::FindText(uint16_t tag) const
{
    const ExtensionValue* v = Find(tag);
    return v ? std::optional(TextFromValue(v->Bytes)) : std::nullopt;
}

// Lowest byte first, whatever the machine's own order: 400 is 0x190 and gives 90 01 00 00.
std::vector<uint8_t> IntValueBytes(int32_t v)
{
    const auto bits = uint32_t(v);
    return {uint8_t(bits), uint8_t(bits >> 8), uint8_t(bits >> 16), uint8_t(bits >> 24)};
}

std::vector<uint8_t> FloatValueBytes(float v) { return IntValueBytes(int32_t(FloatBits(v))); }

std::vector<uint8_t> TextValueBytes(std::string_view v) { return {v.begin(), v.end()}; }

std::optional<int32_t> IntFromValue(std::span<const uint8_t> bytes)
{
    if (bytes.size() != 4) return std::nullopt;
    return int32_t(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
                   uint32_t(bytes[3]) << 24);
}

std::optional<float> FloatFromValue(std::span<const uint8_t> bytes)
{
    const auto bits = IntFromValue(bytes);
    return bits ? std::optional(BitsFloat(uint32_t(*bits))) : std::nullopt;
}

std::string TextFromValue(std::span<const uint8_t> bytes) { return {bytes.begin(), bytes.end()}; }

// An empty extension adds nothing, not even a header, so such a file is the bare record.
std::vector<std::byte> SettingsFileBytes(const SettingsRecord& record, const SettingsExtension& extension)
{
    const auto cells = ToBytes(record);
    std::vector<std::byte> bytes(cells.begin(), cells.end());
    if (extension.Empty()) return bytes;

    // Counts each value with its own tag and length but not the block's header, as ReadBlock
    // expects. A float and a three-letter text take (6 + 4) + (6 + 3) = 19 bytes.
    std::size_t size = 0;
    for (const ExtensionValue& v : extension.Values) size += ExtensionValueHeaderSize + v.Bytes.size();
    if (size > MaxExtensionSize) {
        throw std::length_error("the extra settings take " + std::to_string(size) + " bytes, more than the " +
                                std::to_string(MaxExtensionSize) + " a settings file holds");
    }
    bytes.reserve(bytes.size() + ExtensionHeaderSize + size);
    for (const char c : ExtensionSignature) bytes.push_back(std::byte(c));
    PutLE16(bytes, ExtensionVersion);
    PutLE32(bytes, uint32_t(size));
    for (const ExtensionValue& v : extension.Values) {
        PutLE16(bytes, v.Tag);
        PutLE32(bytes, uint32_t(v.Bytes.size()));
        for (const uint8_t b : v.Bytes) bytes.push_back(std::byte(b));
    }
    return bytes;
}

namespace {

// What is wrong with a block that has the signature, or nothing.
std::optional<std::string> ReadBlock(std::span<const std::byte> block, SettingsExtension& extension)
{
    // The fields can be read only once the header is known to be complete. The messages finish the
    // warning ReadSettingsBytes begins, so "their" and "they" mean the extra settings.
    if (block.size() < ExtensionHeaderSize) {
        return "the file ends " + std::to_string(block.size()) + " bytes into their " +
               std::to_string(ExtensionHeaderSize) + "-byte header";
    }
    const uint16_t version = GetLE16(block, ExtensionSignature.size());
    const uint32_t size = GetLE32(block, ExtensionSignature.size() + 2);
    if (version == 0) return std::string("their version is 0, which no program writes");
    if (version > ExtensionVersion) {
        return "they are of version " + std::to_string(version) + ", and this program reads version " +
               std::to_string(ExtensionVersion) + " and older";
    }
    if (size > MaxExtensionSize) {
        return "they claim " + std::to_string(size) + " bytes, more than the " + std::to_string(MaxExtensionSize) +
               " a settings file holds";
    }
    const std::span<const std::byte> values = block.subspan(ExtensionHeaderSize);
    // Too few bytes are a fault; bytes beyond the claimed size are ignored, since the loop stops
    // at size.
    if (values.size() < size) {
        return "the file ends after " + std::to_string(values.size()) + " of their " + std::to_string(size) +
               " bytes";
    }
    std::size_t at = 0;
    while (at < size) {
        if (size - at < ExtensionValueHeaderSize) {
            return "a value at byte " + std::to_string(at) + " of " + std::to_string(size) + " has no room for its tag and length";
        }
        const uint16_t tag = GetLE16(values, at);
        const uint32_t length = GetLE32(values, at + 2);
        at += ExtensionValueHeaderSize;
        // Comparing with what is left, rather than adding length to at, cannot wrap around. With
        // size 10 and one header read, 4 bytes are left: a length of 4 fits and 5 is refused. A
        // length of 0 gives an empty value.
        if (length > size - at) {
            return "value " + std::to_string(tag) + " claims " + std::to_string(length) + " bytes where " +
                   std::to_string(size - at) + " are left";
        }
        const auto* first = reinterpret_cast<const uint8_t*>(values.data() + at);
        extension.Values.push_back(ExtensionValue{tag, std::vector<uint8_t>(first, first + length)});
        at += length;
    }
    // A file may hold its tags in any order. Sorting restores the order Find needs and brings
    // equal tags together, so that comparing neighbours finds every duplicate.
    std::stable_sort(extension.Values.begin(), extension.Values.end(),
                     [](const ExtensionValue& a, const ExtensionValue& b) { return a.Tag < b.Tag; });
    const auto twice = std::adjacent_find(extension.Values.begin(), extension.Values.end(),
                                          [](const ExtensionValue& a, const ExtensionValue& b) { return a.Tag == b.Tag; });
    if (twice != extension.Values.end()) return "value " + std::to_string(twice->Tag) + " comes twice";
    return std::nullopt;
}

bool StartsWithSignature(std::span<const std::byte> bytes)
{
    if (bytes.size() < ExtensionSignature.size()) return false;
    for (std::size_t i = 0; i < ExtensionSignature.size(); ++i) {
        if (bytes[i] != std::byte(ExtensionSignature[i])) return false;
    }
    return true;
}

} // namespace

SettingsFileContent ReadSettingsBytes(std::span<const std::byte, SettingsRecordSize> record,
                                      std::span<const std::byte> after, const std::string& name)
{
    SettingsFileContent content;
    content.Record = FromBytes(record);
    // Other bytes after the record, or none, count as no block and give no warning. The record's
    // own signature is left for ApplySettingsRecord to check.
    if (!StartsWithSignature(after)) return content;
    if (const auto fault = ReadBlock(after, content.Extension)) {
        // ReadBlock may have added values before it met the fault; clearing them keeps a damaged
        // block from being used in part.
        content.Extension = {};
        content.Warning = Quoted(name) + ": the extra settings after its first " + std::to_string(SettingsRecordSize) +
                          " bytes are not used: " + *fault;
    }
    return content;
}

FileError NotSettingsFileError(const std::string& path)
{
    return FileError(Quoted(path) + " is not a Sinevane settings file");
}

void SaveSettingsFile(const std::string& path, const SettingsRecord& record, const SettingsExtension& extension)
{
    // The bytes are complete before the file is written, so an oversized extension fails without
    // touching a file already at the path.
    std::vector<std::byte> bytes;
    try {
        bytes = SettingsFileBytes(record, extension);
    } catch (const std::length_error& e) {
        throw FileError("Cannot save " + Quoted(path) + ": " + e.what());
    }
    WriteFileAtomically(path, bytes);
}

// Takes just the cells from the settings. Values kept under a tag must already be in the
// extension, where StoreExtensionValues puts them.
void SaveSettingsFile(const std::string& path, const DrawingSettings& settings, const SettingsExtension& extension)
{
    SaveSettingsFile(path, MakeSettingsRecord(settings), extension);
}

SettingsRecord LoadSettingsFile(const std::string& path)
{
    const std::vector<std::byte> bytes = ReadFileStart(path, SettingsRecordSize);
    // The span relies on ReadFileStart returning at least SettingsRecordSize bytes. The signature
    // is not checked here.
    return FromBytes(std::span<const std::byte, SettingsRecordSize>(bytes.data(), SettingsRecordSize));
}

SettingsFileContent ReadSettingsFile(const std::string& path)
{
    const std::vector<std::byte> bytes = ReadFileStart(path, SettingsRecordSize, MaxSettingsFileRead);
    const std::span<const std::byte> all(bytes);
    return ReadSettingsBytes(all.first<SettingsRecordSize>(), all.subspan(SettingsRecordSize), path);
}

// Works on its own copy of the settings, so a throw leaves the caller's as they were, and settings
// without a cell keep the values passed in. The block's values come back unapplied, for
// ApplyExtensionValues to lay over the result.
LoadedSettings ApplySettingsFile(const std::string& path, DrawingSettings settings)
{
    SettingsFileContent content = ReadSettingsFile(path);
    if (!ApplySettingsRecord(content.Record, settings)) {
        throw NotSettingsFileError(path);
    }
    return {settings, std::move(content.Extension), std::move(content.Warning)};
}

} // namespace sinevane
